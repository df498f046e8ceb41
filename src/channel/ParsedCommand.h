#pragma once
// One parsed statement of the device command language: the command name
// (lower case), the channel it is meant for, and its arguments in order.

#include "channel/CommandArg.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrix::utility {

// Kinds of an argument pattern: CommandArg kinds, and CommandArg::Text.
using ArgumentSpec = std::vector<int>;

// True when the arguments are as many as the kinds and each has its kind;
// CommandArg::Text admits a word or a quoted text.
bool matchesSpec(const std::vector<CommandArg>& arguments, const int* kinds, std::size_t count);
inline bool matchesSpec(const std::vector<CommandArg>& arguments, const ArgumentSpec& kinds)
{
    return matchesSpec(arguments, kinds.data(), kinds.size());
}

class ParsedCommand {
public:
    static constexpr uint32_t kNoChannel = 0xFFFFFFFFu;

    explicit ParsedCommand(uint32_t channel = kNoChannel) : channel_(channel) {}

    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    uint32_t getChannel() const { return channel_; }
    void setChannel(uint32_t channel) { channel_ = channel; }

    std::vector<CommandArg>& getArguments() { return arguments_; }
    const std::vector<CommandArg>& getArguments() const { return arguments_; }
    std::size_t getArgumentCount() const { return arguments_.size(); }

    bool matches(const ArgumentSpec& spec) const { return matchesSpec(arguments_, spec); }

    bool operator==(const ParsedCommand& other) const
    {
        return channel_ == other.channel_ && name_ == other.name_ && arguments_ == other.arguments_;
    }
    bool operator!=(const ParsedCommand& other) const { return !(*this == other); }

private:
    std::string name_;
    uint32_t channel_;
    std::vector<CommandArg> arguments_;
};

} // namespace kestrix::utility
