// Fuzzes the legacy and no-struct functions on a channel holding a small
// section of an in-process simulated device over UDP: KX_sendCommandF with
// formats and names from the input, KX_getSignalDataFromFrame with legacy
// frame records from the input, and the KXCns_ array forms with counts from
// the input. Output arrays are heap blocks of exactly the count the call is
// told, so ASan sees every write past them.

#include "core/SharedObject.h"
#include "device/Connection.h"
#include "FuzzReader.h"
#include "kestrix/kestrix.h"
#include "simdevice/SimCatalog.h"
#include "simdevice/SimDevice.h"
#include "simdevice/SimReports.h"
#include "support/ModelBuilder.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {


struct Device {
    kxsim::SimDevice sim{kxsim::LinkKind::Udp, config()};
    KXC_HANDLE connection = nullptr;

    static kxsim::DeviceConfig config()
    {
        kxsim::DeviceConfig c;
        kxsim::configureForProtocolVersion(c, 6);
        c.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}};
        return c;
    }
    Device()
    {
        sim.start();
        connection = KXC_openNet("127.0.0.1", sim.port());
        auto file = sdf::model::SDFFile::create(0, "", 300);
        kxtest::ModelBuilder::device().inFile(file).build();
        kxtest::ModelBuilder::lin("LIN1")
            .master("M")
            .signal("Speed", 8, kxtest::ModelBuilder::kSigned)
            .signal("Temp", 12)
            .signal("Block", 24)
            .signal("Huge", 72)
            .frame("Status", 0x10, 8, 0, {{0, 0}, {1, 8}, {2, 24}})
            .frame("Big", 0x12, 8, 0, {{3, 0}, {0, 60}})
            .inFile(file)
            .build();
        const auto face = SharedObject::lookup(static_cast<SharedObject::Handle>(connection));
        auto* object = dynamic_cast<kestrix::Connection*>(face->getSharedBaseItem().get());
        object->setSdfFile(file);
        object->assignSections(file);
        KX_sendCommand(connection, "disframe 0xff 1");
    }
};

template <class T>
std::vector<T> sized(int count)
{
    return std::vector<T>(count > 0 ? static_cast<std::size_t>(count) : 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static Device* device = new Device;  // lives to the end of the process
    const KXC_HANDLE h = device->connection;
    kxfuzz::Reader in{data, size};
    for (int calls = 0; calls < 8 && !in.empty(); ++calls) {
        switch (in.byte() % 4) {
        case 0: {
            const std::string format = in.text(600);
            const std::string names[4] = {in.text(600), in.text(600), in.text(600), in.text(600)};
            KX_sendCommandF(h, format.c_str(), names[0].c_str(), names[1].c_str(), names[2].c_str(),
                            names[3].c_str());
            break;
        }
        case 1: {
            _KX_FRAME frame;
            for (std::size_t i = 0; i < sizeof frame; ++i)
                reinterpret_cast<uint8_t*>(&frame)[i] = in.byte();
            _KX_SIGNAL signal{};
            KX_getSignalDataFromFrame(h, &frame, static_cast<int8_t>(in.byte()), &signal);
            if (signal.arrayLength > sizeof signal.array)
                __builtin_trap();
            break;
        }
        case 2: {
            // A few frames, then the array forms with the input's count.
            const uint8_t frames = in.byte() % 4;
            for (uint8_t i = 0; i < frames; ++i)
                device->sim.send(kxsim::reports::frep(1, 1, 0, {static_cast<uint8_t>(in.byte() & 0x3F), 1, 2, 0x55}));
            int count = in.int16();
            auto ids = sized<uint32_t>(count);
            auto lengths = sized<uint8_t>(count);
            auto bytes = sized<uint8_t>(count * 8);
            KXCns_getNextFramesTimeout(h, nullptr, nullptr, nullptr, ids.data(), lengths.data(), bytes.data(), nullptr,
                                       nullptr, nullptr, 5, &count);
            count = in.int16();
            auto jumboBytes = sized<uint8_t>(count * 1024);
            auto jumboLengths = sized<uint32_t>(count);
            KXCns_getNextJumboFrames(h, nullptr, nullptr, nullptr, nullptr, jumboLengths.data(), jumboBytes.data(),
                                     nullptr, nullptr, nullptr, &count);
            break;
        }
        default: {
            const int count = in.int16();
            auto index = sized<uint32_t>(count);
            auto values = sized<uint64_t>(count);
            auto arrays = sized<uint8_t>(count * 8);
            KXCns_getNextSignalsForNumber(h, index.data(), nullptr, values.data(), nullptr, arrays.data(), nullptr,
                                          nullptr, count, in.byte());
            int wanted = count;
            KXCns_getNextSignals(h, index.data(), nullptr, values.data(), nullptr, arrays.data(), nullptr, nullptr,
                                 &wanted);
            _KX_SIGNAL list[4];
            KX_getSignalsInFrame(h, in.byte() % 3, list, in.byte() % 5);
            break;
        }
        }
    }
    return 0;
}
