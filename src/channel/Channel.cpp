#include "channel/Channel.h"

#include "device/Connection.h"

namespace kestrix {
namespace {

const char* defaultName(uint16_t kind)
{
    switch (kind) {
    case ChannelLIN: return "LIN";
    case ChannelCAN: return "CAN";
    case ChannelDevice: return "DEVICE";
    default: return "";
    }
}

} // namespace

Channel::Channel(Connection* connection, uint16_t number, uint16_t kind)
    : connection_(connection), number_(number), kind_(kind), name_(defaultName(kind))
{
}

Channel::~Channel() = default;

void Channel::setConnection(const std::shared_ptr<Connection>& connection)
{
    connection_ = connection.get();
    setParent(connection);
}

std::vector<CommandResultEntry> Channel::getLastAnswer() const
{
    std::lock_guard<std::mutex> guard(lastAnswerMutex_);
    return lastAnswer_;
}

void Channel::setLastAnswer(const std::vector<CommandResultEntry>& entries)
{
    std::lock_guard<std::mutex> guard(lastAnswerMutex_);
    lastAnswer_ = entries;
}

} // namespace kestrix
