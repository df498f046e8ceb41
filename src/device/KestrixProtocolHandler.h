#pragma once
// The device command builder of a connection: every device command's wire
// form. A command whose arguments do not fit into the message is not sent;
// its transaction carries -100008.

#include "channel/KestrixProtocolHandlerBase.h"

namespace kestrix {

class Connection;

class KestrixProtocolHandler : public KestrixProtocolHandlerBase {
public:
    explicit KestrixProtocolHandler(Connection* connection) : connection_(connection) {}
    ~KestrixProtocolHandler() override = default;

    TransactionPtr version(uint32_t channel) override;
    TransactionPtr reset(uint32_t channel) override;
    TransactionPtr pullupMaster(uint32_t channel) override;
    TransactionPtr pullupSlave(uint32_t channel) override;
    TransactionPtr pullupAuto(uint32_t channel) override;
    TransactionPtr readspeed(uint32_t channel) override;
    TransactionPtr writespeed(uint32_t channel, uint32_t speed) override;
    TransactionPtr status(uint32_t channel) override;
    TransactionPtr targetcfgWr(uint32_t channel, uint32_t index, uint32_t value) override;
    TransactionPtr targetcfgRd(uint32_t channel, uint32_t index) override;
    TransactionPtr persistentWr(uint32_t channel, uint32_t variable, uint32_t value) override;
    TransactionPtr persistentWr(uint32_t channel, uint32_t variable) override;
    TransactionPtr persistentRd(uint32_t channel, uint32_t variable) override;
    TransactionPtr ascii(uint32_t channel, uint32_t mode) override;
    TransactionPtr silence(uint32_t channel, uint32_t mode) override;
    TransactionPtr targetid(_KXC_TARGETID& record) override;
    TransactionPtr sdfinfo(uint32_t channel) override;
    TransactionPtr sysinfo(uint32_t channel, uint32_t selector) override;
    TransactionPtr factoryreset(uint32_t channel) override;
    TransactionPtr factoryreset(uint32_t channel, uint32_t argument) override;
    TransactionPtr hwtype(uint32_t channel) override;
    TransactionPtr reboot(uint32_t channel) override;
    TransactionPtr wakeup(uint32_t channel, uint32_t argument) override;
    TransactionPtr hwstate(uint32_t channel) override;
    TransactionPtr output(uint32_t channel, uint32_t first, uint32_t second) override;
    TransactionPtr sendCommand(uint32_t channel, const std::string& name,
                                       const std::vector<int32_t>& values) override;
    TransactionPtr monInit(uint32_t channel, uint32_t first, uint32_t second,
                                   uint32_t dspeed) override;
    TransactionPtr monOn(uint32_t channel, uint32_t first, uint32_t second) override;
    TransactionPtr monOff(uint32_t channel, uint32_t first) override;
    TransactionPtr monSet(uint32_t channel, uint32_t frameId,
                                  const std::vector<uint32_t>& data) override;
    TransactionPtr monUnset(uint32_t channel, uint32_t first) override;
    TransactionPtr monType(uint32_t channel, uint32_t first, uint32_t second) override;
    TransactionPtr monXmit(uint32_t channel, uint32_t frameId, uint32_t slotTime) override;
    TransactionPtr monFrame(uint32_t channel, uint32_t first, uint32_t second,
                                    const std::vector<uint32_t>& entries) override;
    TransactionPtr monReset(uint32_t channel) override;
    TransactionPtr nop(uint8_t value) override;
    TransactionPtr downloadStart(uint32_t dataSize, uint32_t flags, uint32_t channel) override;
    TransactionPtr downloadEnd(uint32_t crc) override;
    TransactionPtr channel(uint32_t index, _KXC_CHANNELINFO& fields) override;
    TransactionPtr channel(uint32_t channel) override;
    TransactionPtr startSchedule(uint32_t channel, uint32_t schedule) override;
    TransactionPtr stop(uint32_t channel) override;
    TransactionPtr start(uint32_t channel) override;
    TransactionPtr restart(uint32_t channel) override;
    TransactionPtr sleep(uint32_t channel) override;
    TransactionPtr macroExec(uint32_t channel, uint32_t macro,
                                     const std::vector<int64_t>& parameters) override;
    TransactionPtr macroRstr(uint32_t channel, uint32_t macro) override;
    TransactionPtr macroResult(uint32_t channel, uint32_t macro) override;
    TransactionPtr macroAbort(uint32_t channel, int32_t macro) override;
    TransactionPtr macroState(uint32_t channel, uint32_t macro) override;
    TransactionPtr disframe(uint32_t channel, uint32_t first, uint32_t second) override;
    TransactionPtr dissignal(uint32_t channel, uint32_t first, uint32_t second) override;
    TransactionPtr crcsection(uint32_t channel, uint32_t value) override;
    TransactionPtr debug(uint32_t channel, uint32_t value) override;
    TransactionPtr dtlsg(uint32_t channel) override;
    TransactionPtr dtlmode(uint32_t channel, uint32_t mode) override;
    TransactionPtr frameset(uint32_t channel, uint32_t first, uint32_t second) override;
    TransactionPtr freezesig(uint32_t channel, uint32_t signal) override;
    TransactionPtr setsig(uint32_t channel, uint32_t signal,
                                  const std::vector<uint32_t>& bytes) override;
    TransactionPtr setsig(uint32_t channel, uint32_t signal, int64_t value) override;
    TransactionPtr setsig(uint32_t channel, uint32_t signal, int64_t value,
                                  uint32_t third) override;
    TransactionPtr getsig(uint32_t channel, uint32_t signal, uint32_t second) override;
    TransactionPtr varwr(uint32_t channel, uint32_t first, const sdf::model::VarRef& ref,
                                 const uint64_t* values, uint32_t count) override;
    TransactionPtr varwr(uint32_t channel, uint32_t first, const sdf::model::VarRef& ref,
                                 uint32_t count, int64_t value) override;
    TransactionPtr varrd(uint32_t channel, uint32_t first, const sdf::model::VarRef& ref,
                                 uint32_t count) override;
    TransactionPtr addsig(uint32_t channel, uint32_t signal, int64_t value,
                                  const std::vector<uint64_t>& further) override;
    TransactionPtr inject(bool wait, uint32_t channel, uint32_t first, uint32_t second,
                                  uint32_t length, const std::vector<uint32_t>& data,
                                  uint32_t third, uint32_t fourth, int32_t fill) override;
    TransactionPtr sigfuncmodify(uint32_t channel, uint32_t a, uint32_t b, uint32_t c,
                                         uint32_t d, uint32_t e) override;
    TransactionPtr setnodesimu(uint32_t channel, uint32_t node, uint32_t mode) override;
    TransactionPtr getnodesimu(uint32_t channel, uint32_t node) override;
    TransactionPtr schedstate(uint32_t channel) override;
    TransactionPtr schedmode(uint32_t channel, uint32_t schedule) override;
    TransactionPtr schedmode(uint32_t channel, uint32_t schedule, uint32_t mode) override;
    TransactionPtr schedule(uint32_t channel, uint32_t schedule) override;
    TransactionPtr sendmasterreq(uint32_t channel) override;
    TransactionPtr sendslaveresp(uint32_t channel) override;
    TransactionPtr coolresp(uint32_t channel) override;
    TransactionPtr coolnode(uint32_t channel) override;
    TransactionPtr tstampzero(uint32_t channel) override;
    TransactionPtr forcechecksum(uint32_t channel, uint32_t value) override;
    TransactionPtr sysvarRd(uint32_t channel, const std::string& name) override;
    TransactionPtr sysvarWr(uint32_t channel, const std::string& name, uint32_t value) override;
    TransactionPtr rtcset(uint32_t channel, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                  uint32_t e, uint32_t f) override;
    TransactionPtr rtcget(uint32_t channel) override;
    TransactionPtr auxout(uint32_t channel, uint32_t first, uint32_t second) override;
    TransactionPtr dmSend(uint32_t channel, const uint8_t* data, uint32_t length) override;
    TransactionPtr dmConfig(uint32_t channel, uint32_t first, uint32_t second,
                                    uint32_t third, uint32_t fourth) override;
    TransactionPtr dmTimer(uint32_t channel, uint32_t first, uint32_t second) override;
    TransactionPtr dmRep(uint32_t channel, uint32_t bytes, uint32_t timeout) override;
    TransactionPtr dmOpen(uint32_t channel, uint32_t value) override;
    TransactionPtr dmPrepare(uint32_t channel, uint32_t mode) override;

private:
    Connection* connection_;
};

} // namespace kestrix
