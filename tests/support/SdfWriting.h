#pragma once
// Writing models in the file form for tests, and the round trip through the
// readers:
//   auto trip = kxtest::roundTrip(model, 306);
//   EXPECT_EQ(kxtest::compareModels(model, trip.model), "");
//   EXPECT_EQ(trip.rewritten, trip.bytes);

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdf/model/SDFFile.h"

namespace kxtest {

// The versions a round trip runs at, as minimum versions of the file writer.
extern const std::vector<uint32_t> kRoundTripVersions;

struct WrittenStream {
    std::vector<uint8_t> bytes;
    bool error = false;        // the writer reported an error
    std::vector<std::string> errors; // the texts the sink was given
    uint32_t version = 0;      // the writer's version
};

// The file form of the model, written by the writer the factory makes for
// minimumVersion, each message with room bytes.
WrittenStream writeFileForm(const std::shared_ptr<sdf::model::SDFFile>& file, uint32_t minimumVersion,
                            uint32_t room = 65536);

struct ReadStream {
    std::shared_ptr<sdf::model::SDFFile> model; // empty when no reader took the stream
    bool error = true;                          // no reader, a failed read or the error flag
};

// The model a stream reads into (createDeserializer, SDFModelCreator).
ReadStream readFileForm(const std::vector<uint8_t>& bytes);

struct RoundTrip {
    WrittenStream written;
    std::shared_ptr<sdf::model::SDFFile> model; // read back; empty when no reader took the stream
    bool readError = true;
    std::vector<uint8_t> rewritten; // the read model written again at the same version
};

// Writes, reads back (createDeserializer, SDFModelCreator) and writes the
// model that was read again.
RoundTrip roundTrip(const std::shared_ptr<sdf::model::SDFFile>& file, uint32_t minimumVersion);

// Empty when the model, written at minimumVersion and read back, has the same
// content (describeContent) and the model read back writes the same stream
// when it goes round once more; otherwise what differed first.
std::string roundTripDifference(const std::shared_ptr<sdf::model::SDFFile>& file, uint32_t minimumVersion);

// Writes the file form to path for loader tests: under a temporary name in
// the same folder, renamed into place only when the writer reported no error,
// so that a failed write leaves no file (and no partial one). True when the
// file is in place.
// Empty when a model that make builds, written at minimumVersion and read
// back, equals a second one it builds as the file form carries it
// (dropWhatTheFileFormLeavesOut, compared with describeContent), and the
// model read back writes the same bytes as the model read from that write;
// otherwise what differed first.
std::string fileFormTripDifference(const std::function<std::shared_ptr<sdf::model::SDFFile>()>& make,
                                   uint32_t minimumVersion);

// Files the loaders refuse, made from a written stream that holds a LIN
// section (named section) with a bus description, each with the reason the
// loaders give after the text's first line: all of it when exact, else a
// part of it.
struct RefusedStream {
    std::string what;
    std::vector<uint8_t> bytes;
    std::string reason;
    bool exact = false;
};
std::vector<RefusedStream> refusedStreams(const std::vector<uint8_t>& written, const std::string& section);

// Whether text is the loaders' text for the refused file at path: "could not
// load sdf " and the path, then the reason on the lines after it.
bool isLoadFailureText(const std::string& text, const std::string& path, const RefusedStream& refused);

bool writeStreamFile(const std::string& path, const std::shared_ptr<sdf::model::SDFFile>& file,
                     uint32_t minimumVersion);

} // namespace kxtest
