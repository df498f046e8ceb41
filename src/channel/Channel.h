#pragma once
// One channel of a device connection: a LIN or CAN bus, or the device's own
// channel. Only the identity that the device link reads is here yet.

#include "core/BaseItem.h"
#include "channel/CommandResult.h"
#include "core/LogDumper.h"
#include "kestrix/kx_records.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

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

    // ---- Command methods: one per device command. Each checks the channel's
    // kind (-100002), its arguments (-100008) and, where it needs one, the SDF
    // section (-100010), then runs one device command and answers its result.

    // The device's own channel.
    CommandResult executeVersion();
    CommandResult executeTargetcfgWr(uint32_t index, uint32_t value);
    CommandResult executeTargetcfgRd(uint32_t index);
    CommandResult executePersistentWr(uint32_t variable, uint32_t value);
    CommandResult executePersistentWr(uint32_t variable);
    CommandResult executePersistentRd(uint32_t variable);
    CommandResult executeAscii(uint32_t mode);
    CommandResult executeSilence(uint32_t mode);
    // The command form: the values reach the caller as answer entries only.
    CommandResult executeTargetid();
    CommandResult executeTargetid(_KXC_TARGETID& record);
    // Sent without "chid", whatever the channel's number.
    CommandResult executeSdfinfo();
    CommandResult executeSysinfo(uint32_t selector);
    CommandResult executeHwtype();
    CommandResult executeReboot();
    CommandResult executeOutput(uint32_t first, uint32_t second);
    CommandResult executeFactoryreset();
    CommandResult executeFactoryreset(uint32_t argument);
    CommandResult executeTstampzero();

    // Any channel.
    CommandResult executeReset();
    CommandResult executeStatus();
    CommandResult executeNop();
    CommandResult executeChannel();
    CommandResult executeDebug(uint32_t value);
    CommandResult executeAuxout(uint32_t first, int32_t second);
    CommandResult executeSysvarWr(const std::string& name, uint32_t value);
    CommandResult executeSysvarRd(const std::string& name);
    CommandResult executeRtcset(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f);
    CommandResult executeRtcget();
    // One line at level 4 in the port's debug log; nothing is sent.
    CommandResult executeLog(const std::string& text);
    // "reset", then, when it succeeded, drops this channel's queued reports.
    CommandResult flush();

    void setDownloadActive(bool active) { downloadActive_.store(active); }
    bool isDownloadActive() const { return downloadActive_.load(); }

private:
    Connection* connection_;
    uint16_t number_;
    uint16_t kind_;
    std::string name_;
    std::atomic<bool> downloadActive_{false};
};

} // namespace kestrix
