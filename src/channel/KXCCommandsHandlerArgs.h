#pragma once
// The outcome of one command line: the channel it runs on and the code of
// the last result stored; storing a result also makes its answer entries
// the channel's last answer.

#include "channel/CommandResult.h"

#include <cstdint>

namespace kestrix {

class Channel;

class KXCCommandsHandlerArgs {
public:
    explicit KXCCommandsHandlerArgs(Channel* channel) : channel_(channel) {}

    Channel* getChannel() const { return channel_; }
    int32_t getResultCode() const { return resultCode_; }
    // Stores the code and replaces the channel's last answer with the
    // result's entries (none when it has none).
    void setResult(const CommandResult& result);

private:
    Channel* channel_;
    int32_t resultCode_ = 0;
};

} // namespace kestrix
