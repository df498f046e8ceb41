#pragma once
// A small model of the tests' own for the SDF handle, internal, legacy and
// no-struct functions: a device section with a command sequence, and a LIN
// section "LIN1" with three macros (the second one autostarts), the signals
// Speed (8 bits, signed, initial 0xFF), Temp (12 bits) and Block (24 bits,
// a byte array), the frame Status (0x10: Speed at 0, Temp at 8, Block at 24)
// and the frame Other (0x11: Temp at 0).

#include "api/ApiFixture.h"
#include "api/SdfHandles.h"
#include "core/ErrorStream.h"
#include "channel/Channel.h"
#include "device/Connection.h"
#include "sdf/model/Macro.h"
#include "sdf/model/Sequence.h"
#include "sdf/model/SequenceCommand.h"
#include "support/ModelBuilder.h"
#include "support/SdfWriting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kxtest {

inline std::shared_ptr<sdf::model::SDFFile> companionModel()
{
    auto file = sdf::model::SDFFile::create(0, "tests", 300);
    auto device = ModelBuilder::device("DEVICE").inFile(file).build();
    auto init = std::make_shared<sdf::model::Sequence>("Init", "");
    init->setParent(device);
    std::make_shared<sdf::model::SequenceCommand>("version", "ok")->setParent(init);
    std::make_shared<sdf::model::SequenceCommand>("status", "")->setParent(init);
    auto lin = ModelBuilder::lin("LIN1")
                   .master("Master")
                   .slave("Door", 0x10)
                   .signal("Speed", 8, ModelBuilder::kSigned, 0xFF)
                   .signal("Temp", 12)
                   .signal("Block", 24)
                   .frame("Status", 0x10, 8, 0, {{0, 0}, {1, 8}, {2, 24}})
                   .frame("Other", 0x11, 2, 1, {{1, 0}})
                   .inFile(file)
                   .build();
    for (const char* name : {"Start", "Stop", "Third"})
        std::make_shared<sdf::model::Macro>(name)->setParent(lin);
    lin->autostartMacro = lin->getMacroByName("Stop");
    return file;
}

// A file of the test's own below the temporary folder, removed with it.
class TempFile {
public:
    explicit TempFile(const std::string& name)
        : path_((std::filesystem::temp_directory_path() / ("kx_a3_" + std::to_string(getpid()) + "_" + name)).string())
    {
    }
    ~TempFile() { std::filesystem::remove(path_); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    const char* c_str() const { return path_.c_str(); }
    void write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }

private:
    std::string path_;
};

// The companion model written as an SDF file.
inline void writeCompanionSdf(const TempFile& file)
{
    ASSERT_TRUE(writeStreamFile(file.path(), companionModel(), 300));
}

const std::string kCompanionLdf =
    "LIN_description_file;\nLIN_protocol_version = \"2.1\";\nLIN_language_version = \"2.1\";\n"
    "LIN_speed = 19.2 kbps;\nNodes { Master: M, 5 ms, 0.1 ms; Slaves: S; }\n"
    "Signals { A: 8, 0, M, S; B: 4, 3, S, M; }\nFrames { F: 0x10, M, 2 { A, 0; B, 8; } G: 0x11, S, 1 { B, 0; } }\n"
    "Schedule_tables { T { F delay 10 ms; } }\n";

// The companion model given to the device's connection without a download:
// LIN1 lands on channel 1.
inline void assignCompanionModel(ApiDevice& api)
{
    auto model = companionModel();
    api.object().setSdfFile(model);
    api.object().assignSections(model);
}

} // namespace kxtest
