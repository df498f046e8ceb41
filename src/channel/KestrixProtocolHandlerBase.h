#pragma once
// One operation per device command: each builds the command's DP message
// through the connection's transaction queue, executes it and hands back
// the transaction. Unsigned arguments use 0xFFFFFFFF for "-1".

#include "channel/Transaction.h"
#include "kestrix/kx_records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdf::model {
class VarRef;
}

namespace kestrix {

using TransactionPtr = std::shared_ptr<Transaction>;

class KestrixProtocolHandlerBase {
public:
    virtual ~KestrixProtocolHandlerBase() = default;

    virtual TransactionPtr version(uint32_t channel) = 0;
    virtual TransactionPtr reset(uint32_t channel) = 0;
    virtual TransactionPtr pullupMaster(uint32_t channel) = 0;
    virtual TransactionPtr pullupSlave(uint32_t channel) = 0;
    virtual TransactionPtr pullupAuto(uint32_t channel) = 0;
    virtual TransactionPtr readspeed(uint32_t channel) = 0;
    virtual TransactionPtr writespeed(uint32_t channel, uint32_t speed) = 0;
    virtual TransactionPtr status(uint32_t channel) = 0;
    virtual TransactionPtr targetcfgWr(uint32_t channel, uint32_t index, uint32_t value) = 0;
    virtual TransactionPtr targetcfgRd(uint32_t channel, uint32_t index) = 0;
    virtual TransactionPtr persistentWr(uint32_t channel, uint32_t variable, uint32_t value) = 0;
    virtual TransactionPtr persistentWr(uint32_t channel, uint32_t variable) = 0;
    virtual TransactionPtr persistentRd(uint32_t channel, uint32_t variable) = 0;
    virtual TransactionPtr ascii(uint32_t channel, uint32_t mode) = 0;
    virtual TransactionPtr silence(uint32_t channel, uint32_t mode) = 0;
    // Always for channel 0; fills the record from the answer.
    virtual TransactionPtr targetid(_KXC_TARGETID& record) = 0;
    virtual TransactionPtr sdfinfo(uint32_t channel) = 0;
    virtual TransactionPtr sysinfo(uint32_t channel, uint32_t selector) = 0;
    virtual TransactionPtr factoryreset(uint32_t channel) = 0;
    virtual TransactionPtr factoryreset(uint32_t channel, uint32_t argument) = 0;
    virtual TransactionPtr hwtype(uint32_t channel) = 0;
    virtual TransactionPtr reboot(uint32_t channel) = 0;
    virtual TransactionPtr wakeup(uint32_t channel, uint32_t argument) = 0;
    virtual TransactionPtr hwstate(uint32_t channel) = 0;
    virtual TransactionPtr output(uint32_t channel, uint32_t first, uint32_t second) = 0;
    // The generic form: the given message name and one integer per value.
    virtual TransactionPtr sendCommand(uint32_t channel, const std::string& name,
                                       const std::vector<int32_t>& values) = 0;
    virtual TransactionPtr monInit(uint32_t channel, uint32_t first, uint32_t second,
                                   uint32_t dspeed) = 0;
    virtual TransactionPtr monOn(uint32_t channel, uint32_t first, uint32_t second) = 0;
    virtual TransactionPtr monOff(uint32_t channel, uint32_t first) = 0;
    virtual TransactionPtr monSet(uint32_t channel, uint32_t frameId,
                                  const std::vector<uint32_t>& data) = 0;
    virtual TransactionPtr monUnset(uint32_t channel, uint32_t first) = 0;
    virtual TransactionPtr monType(uint32_t channel, uint32_t first, uint32_t second) = 0;
    virtual TransactionPtr monXmit(uint32_t channel, uint32_t frameId, uint32_t slotTime) = 0;
    virtual TransactionPtr monFrame(uint32_t channel, uint32_t first, uint32_t second,
                                    const std::vector<uint32_t>& entries) = 0;
    virtual TransactionPtr monReset(uint32_t channel) = 0;
    // Never carries "chid"; the value only when it is not 0.
    virtual TransactionPtr nop(uint8_t value) = 0;
    virtual TransactionPtr downloadStart(uint32_t dataSize, uint32_t flags, uint32_t channel) = 0;
    virtual TransactionPtr downloadEnd(uint32_t crc) = 0;
    // The indexed form, without "chid"; fills the channel fields from the answer.
    virtual TransactionPtr channel(uint32_t index, _KXC_CHANNELINFO& fields) = 0;
    virtual TransactionPtr channel(uint32_t channel) = 0;
    virtual TransactionPtr startSchedule(uint32_t channel, uint32_t schedule) = 0;
    virtual TransactionPtr stop(uint32_t channel) = 0;
    virtual TransactionPtr start(uint32_t channel) = 0;
    virtual TransactionPtr restart(uint32_t channel) = 0;
    virtual TransactionPtr sleep(uint32_t channel) = 0;
    virtual TransactionPtr macroExec(uint32_t channel, uint32_t macro,
                                     const std::vector<int64_t>& parameters) = 0;
    virtual TransactionPtr macroRstr(uint32_t channel, uint32_t macro) = 0;
    virtual TransactionPtr macroResult(uint32_t channel, uint32_t macro) = 0;
    virtual TransactionPtr macroAbort(uint32_t channel, int32_t macro) = 0;
    virtual TransactionPtr macroState(uint32_t channel, uint32_t macro) = 0;
    virtual TransactionPtr disframe(uint32_t channel, uint32_t first, uint32_t second) = 0;
    virtual TransactionPtr dissignal(uint32_t channel, uint32_t first, uint32_t second) = 0;
    virtual TransactionPtr crcsection(uint32_t channel, uint32_t value) = 0;
    virtual TransactionPtr debug(uint32_t channel, uint32_t value) = 0;
    virtual TransactionPtr dtlsg(uint32_t channel) = 0;
    virtual TransactionPtr dtlmode(uint32_t channel, uint32_t mode) = 0;
    virtual TransactionPtr frameset(uint32_t channel, uint32_t first, uint32_t second) = 0;
    virtual TransactionPtr freezesig(uint32_t channel, uint32_t signal) = 0;
    // The value as bytes, the first in the lowest byte; at most 8.
    virtual TransactionPtr setsig(uint32_t channel, uint32_t signal,
                                  const std::vector<uint32_t>& bytes) = 0;
    virtual TransactionPtr setsig(uint32_t channel, uint32_t signal, int64_t value) = 0;
    virtual TransactionPtr setsig(uint32_t channel, uint32_t signal, int64_t value,
                                  uint32_t third) = 0;
    virtual TransactionPtr getsig(uint32_t channel, uint32_t signal, uint32_t second) = 0;
    virtual TransactionPtr varwr(uint32_t channel, uint32_t first, const sdf::model::VarRef& ref,
                                 const uint64_t* values, uint32_t count) = 0;
    virtual TransactionPtr varwr(uint32_t channel, uint32_t first, const sdf::model::VarRef& ref,
                                 uint32_t count, int64_t value) = 0;
    virtual TransactionPtr varrd(uint32_t channel, uint32_t first, const sdf::model::VarRef& ref,
                                 uint32_t count) = 0;
    virtual TransactionPtr addsig(uint32_t channel, uint32_t signal, int64_t value,
                                  const std::vector<uint64_t>& further) = 0;
    // Executed with wait set, posted without it. fill -1: no "fill".
    virtual TransactionPtr inject(bool wait, uint32_t channel, uint32_t first, uint32_t second,
                                  uint32_t length, const std::vector<uint32_t>& data,
                                  uint32_t third, uint32_t fourth, int32_t fill) = 0;
    virtual TransactionPtr sigfuncmodify(uint32_t channel, uint32_t a, uint32_t b, uint32_t c,
                                         uint32_t d, uint32_t e) = 0;
    virtual TransactionPtr setnodesimu(uint32_t channel, uint32_t node, uint32_t mode) = 0;
    virtual TransactionPtr getnodesimu(uint32_t channel, uint32_t node) = 0;
    virtual TransactionPtr schedstate(uint32_t channel) = 0;
    virtual TransactionPtr schedmode(uint32_t channel, uint32_t schedule) = 0;
    virtual TransactionPtr schedmode(uint32_t channel, uint32_t schedule, uint32_t mode) = 0;
    virtual TransactionPtr schedule(uint32_t channel, uint32_t schedule) = 0;
    virtual TransactionPtr sendmasterreq(uint32_t channel) = 0;
    virtual TransactionPtr sendslaveresp(uint32_t channel) = 0;
    virtual TransactionPtr coolresp(uint32_t channel) = 0;
    virtual TransactionPtr coolnode(uint32_t channel) = 0;
    virtual TransactionPtr tstampzero(uint32_t channel) = 0;
    virtual TransactionPtr forcechecksum(uint32_t channel, uint32_t value) = 0;
    virtual TransactionPtr sysvarRd(uint32_t channel, const std::string& name) = 0;
    virtual TransactionPtr sysvarWr(uint32_t channel, const std::string& name, uint32_t value) = 0;
    virtual TransactionPtr rtcset(uint32_t channel, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                  uint32_t e, uint32_t f) = 0;
    virtual TransactionPtr rtcget(uint32_t channel) = 0;
    virtual TransactionPtr auxout(uint32_t channel, uint32_t first, uint32_t second) = 0;
    virtual TransactionPtr dmSend(uint32_t channel, const uint8_t* data, uint32_t length) = 0;
    virtual TransactionPtr dmConfig(uint32_t channel, uint32_t first, uint32_t second,
                                    uint32_t third, uint32_t fourth) = 0;
    virtual TransactionPtr dmTimer(uint32_t channel, uint32_t first, uint32_t second) = 0;
    virtual TransactionPtr dmRep(uint32_t channel, uint32_t bytes, uint32_t timeout) = 0;
    virtual TransactionPtr dmOpen(uint32_t channel, uint32_t value) = 0;
    virtual TransactionPtr dmPrepare(uint32_t channel, uint32_t mode) = 0;
};

} // namespace kestrix
