#pragma once
// The writer output of a download: keeps every finished DP message of the
// device stream in one byte store and sends them to the device afterwards,
// one transaction per message, with at most one message awaiting its answer.

#include "sdf/writer/SDFSerializeHandler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrix {

class Connection;

class SDFSerializeToDevice : public sdf::serialize::SDFSerializeHandler {
public:
    // Messages get the room of the connection's message size (512 without a
    // connection); the connection is not owned.
    explicit SDFSerializeToDevice(Connection* connection);

    DP_Context* getBuffer(const char* messageName) override;
    int messageDone() override;
    void reportError(const char* file, int32_t line, const char* function, uint32_t messageIndex,
                     uint32_t elementIndex, int32_t errorCode, const char* text) override;

    // Sends the messages in order, each once the answer to the one before
    // arrived; 0, or the code of the first failed answer. Writes the
    // statistics in every case.
    int32_t waitForCompletion();

    uint32_t messageCount() const { return static_cast<uint32_t>(messages_.size()); }
    // The sum of the message lengths, start tag through end tag.
    uint32_t totalBytes() const { return totalBytes_; }

private:
    struct Message {
        uint64_t offset;
        uint32_t length;
    };

    Connection* connection_;
    uint32_t room_;
    std::vector<uint64_t> scratch_;  // 8-aligned: the writer context and one message
    DP_Context* current_ = nullptr;
    std::vector<uint8_t> store_;
    std::vector<Message> messages_;
    uint32_t totalBytes_ = 0;
};

// What a download's failure text starts with when the link to the device
// died under it (the failure's own code is then only the end of the wait):
// the lost link and two line ends. Empty while the link holds.
std::string lostLinkLead(const Connection* connection);

} // namespace kestrix
