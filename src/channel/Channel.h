#pragma once
// One channel of a device connection: a LIN or CAN bus, or the device's own
// channel. Only the identity that the device link reads is here yet.

#include "channel/CommandResult.h"
#include "core/BaseItem.h"
#include "core/LogDumper.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrix {

class Connection;

// The kind of a channel.
enum ChannelType : uint16_t {
    ChannelLIN = 0,
    ChannelCAN = 1,
    ChannelDevice = 99,
};

class Channel : public utils::BaseItem, public ChannelIdentity {
public:
    // Kind 0 is named "LIN", 1 "CAN", 99 "DEVICE".
    Channel(Connection* connection, uint16_t number, uint16_t kind);
    ~Channel() override;

    uint16_t getNumber() const { return number_; }
    uint16_t getKind() const { return kind_; }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    Connection* getConnection() const { return connection_; }

    uint16_t channelNumber() const override { return number_; }
    uint16_t channelKind() const override { return kind_; }

    // Attaches the channel as a child of the connection.
    void setConnection(const std::shared_ptr<Connection>& connection);

    void setDownloadActive(bool active) { downloadActive_.store(active); }
    bool isDownloadActive() const { return downloadActive_.load(); }

    // The answer entries of the last command run on the channel.
    std::vector<CommandResultEntry> getLastAnswer() const;
    void setLastAnswer(const std::vector<CommandResultEntry>& entries);

private:
    Connection* connection_;
    uint16_t number_;
    uint16_t kind_;
    std::string name_;
    std::atomic<bool> downloadActive_{false};
    mutable std::mutex lastAnswerMutex_;
    std::vector<CommandResultEntry> lastAnswer_;
};

} // namespace kestrix
