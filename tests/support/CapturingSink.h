#pragma once
// A writer output for tests and benchmarks: each message gets a chosen room
// (512, 5120, 64 KiB …) in one scratch buffer that every message reuses, the
// completed messages are kept back to back, and every reportError is recorded.
//
//   kxtest::CapturingSink sink(512);
//   … write through a writer made with &sink …
//   EXPECT_EQ(kxtest::dumpStream(sink.bytes()), (std::vector<std::string>{"sdf_begin …", …}));

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sdf/writer/SDFSerializeHandler.h"

namespace kxtest {

struct ReportedError {
    uint32_t messageIndex;
    uint32_t elementIndex;
    int32_t errorCode;
    std::string text;
};

class CapturingSink : public sdf::serialize::SDFSerializeHandler {
public:
    // room: the bytes a message may take, start and end tag included.
    // keep false counts the messages and bytes without keeping them.
    explicit CapturingSink(uint32_t room = 512, bool keep = true);

    DP_Context* getBuffer(const char* messageName) override;
    int messageDone() override;
    void reportError(const char* file, int32_t line, const char* function, uint32_t messageIndex,
                     uint32_t elementIndex, int32_t errorCode, const char* text) override;

    // The completed messages, back to back.
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::span<const uint8_t> message(size_t index) const;
    size_t messageCount() const { return count_; }
    uint64_t byteCount() const { return byteCount_; }
    const std::vector<ReportedError>& errors() const { return errors_; }
    // Forgets the messages and errors; the room stays.
    void clear();

private:
    uint32_t room_;
    bool keep_;
    std::vector<uint64_t> scratch_; // 8-aligned: the writer context and one message
    DP_Context* current_ = nullptr;
    std::vector<uint8_t> bytes_;
    std::vector<size_t> starts_;
    size_t count_ = 0;
    uint64_t byteCount_ = 0;
    std::vector<ReportedError> errors_;
};

} // namespace kxtest
