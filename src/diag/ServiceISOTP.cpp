#include "diag/ServiceISOTP.h"

#include "channel/Channel.h"
#include "channel/ChannelHost.h"
#include "core/ErrorStream.h"
#include "diag/ChannelIsoTpLink.h"
#include "diag/Protocol_ISO_TP.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>

namespace kestrix {
namespace {

constexpr int32_t kInvalidHandle = -100002;
constexpr int32_t kRequestEmpty = -100201;
constexpr int32_t kFrameOrder = -100202;
constexpr int32_t kNoReadBack = -100203;
constexpr int32_t kNoFrame = -100204;
constexpr int32_t kNoFlowReadBack = -100205;
constexpr int32_t kInvalidFlowState = -100206;
constexpr int32_t kFlowWaitExceeded = -100207;
constexpr int32_t kFlowOverflow = -100208;
constexpr int32_t kNoFlowControl = -100209;
constexpr int32_t kFrameLength = -100210;
constexpr uint32_t kMaxFrameBytes = 1024;
constexpr uint8_t kNegativeResponse = 0x7F;
constexpr uint8_t kResponsePending = 0x78;
constexpr uint32_t kSlaveOnlyTriggerFlags = 0x9000;
constexpr uint32_t kSlaveOnlyTriggerId = 0xFFFFFFFFu;

const std::vector<uint32_t> kNoData;

// How long a wait whose deadline passed waits at most for the frames that
// reached the library to be handed over.
constexpr uint64_t kDeliveryLimitMs = 1000;

// What sets each time-out, as the service's properties name it.
constexpr const char* kFrameTimeoutKey = "timeout_frame";
constexpr const char* kResponseTimeoutKey = "timeout_response";

std::string withinMs(uint64_t ms, const char* key)
{
    return " within " + std::to_string(ms) + " ms (property \"" + key + "\")";
}

// A device answer code c as a transfer result: 1 to 255 negated, every other
// code (the library's negative codes included) unchanged.
int32_t injectResult(int32_t code)
{
    return code >= 1 && code <= 255 ? -code : code;
}

// STmin as a CAN separation time in ms.
uint32_t canSeparation(uint32_t slotTime)
{
    if (slotTime <= 127)
        return slotTime;
    return slotTime < 250 ? 0 : 127;
}

int16_t nadOfProtocol(int16_t nad)
{
    return nad < 0 ? -1 : static_cast<int16_t>(nad & 0xFF);
}

} // namespace

// One direction of a transfer, as the table of the four calls gives it.
struct ServiceISOTP::Leg {
    Message message;
    Bytes& bytes;
    uint32_t& frames;
    uint32_t& byteCount;
    uint32_t& expected;
    uint32_t ownId;
    uint32_t otherId;
    int16_t ownNad;
    int16_t otherNad;
    uint32_t inProgress;
    uint32_t frameAwaited;
    uint32_t otherFrameAwaited;
    uint32_t flowAwaited;
    uint32_t otherInProgress;
    uint32_t roleBit;
    std::atomic<uint32_t>& slotTime;
    std::atomic<uint8_t>& flowState;
    std::atomic<uint8_t>& blockSize;
};

ServiceISOTP::ServiceISOTP(std::string name, const Protocol_ISO_TP& protocol)
    : DerivedPropertyManager(std::move(name), protocol),
      maxFlowWait_(protocol.getMaxFlowWait()),
      maxContinueCount_(protocol.getMaxContinueCount()),
      frameLength_(protocol.getFrameLength()),
      requestNad_(nadOfProtocol(protocol.getNAD())),
      responseNad_(nadOfProtocol(protocol.getNAD())),
      responseBlockSize_(protocol.getBlockSize()),
      requestBlockSize_(protocol.getBlockSize()),
      optimize_(protocol.getOptimize())
{
    frame_.reserve(kMaxFrameBytes);
    flowFrame_.reserve(kMaxFrameBytes);
    kept_ = std::make_unique<std::array<_KXC_JUMBO_FRAME, kKeptFrames>>();
}

// ---- settings --------------------------------------------------------------------

void ServiceISOTP::setLink(std::shared_ptr<IsoTpLink> link)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock());
    link_ = std::move(link);
}

void ServiceISOTP::setReceivedFlowControlCB(Callback callback)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock());
    receivedFlow_ = std::move(callback);
}

void ServiceISOTP::setFlowControlRequiredCB(Callback callback)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock());
    flowRequired_ = std::move(callback);
}

#define KX_LOCKED_SETTER(Name, Type, field)                             \
    void ServiceISOTP::Name(Type value)                                 \
    {                                                                   \
        std::lock_guard<std::recursive_mutex> guard(dataLock());        \
        field.store(value);                                             \
    }
KX_LOCKED_SETTER(setMaxFlowWait, uint32_t, maxFlowWait_)
KX_LOCKED_SETTER(setMaxContinueCount, uint32_t, maxContinueCount_)
KX_LOCKED_SETTER(setFrameLength, uint32_t, frameLength_)
KX_LOCKED_SETTER(setResponseBlockSize, uint8_t, responseBlockSize_)
KX_LOCKED_SETTER(setRequestBlockSize, uint8_t, requestBlockSize_)
KX_LOCKED_SETTER(setOptimize, bool, optimize_)
#undef KX_LOCKED_SETTER

namespace {

template <class Field>
bool storeInRange(std::recursive_mutex& lock, Field& field, int64_t value, int64_t low, int64_t high)
{
    if (value < low || value > high)
        return false;
    std::lock_guard<std::recursive_mutex> guard(lock);
    field.store(static_cast<typename Field::value_type>(value));
    return true;
}

} // namespace

bool ServiceISOTP::setRequestNAD(int16_t nad) { return storeInRange(dataLock(), requestNad_, nad, -1, 255); }
bool ServiceISOTP::setResponseNAD(int16_t nad) { return storeInRange(dataLock(), responseNad_, nad, -1, 255); }
bool ServiceISOTP::setRequestFlowControlState(uint8_t s) { return storeInRange(dataLock(), requestFlowState_, s, 0, 15); }
bool ServiceISOTP::setResponseFlowControlState(uint8_t s) { return storeInRange(dataLock(), responseFlowState_, s, 0, 15); }

void ServiceISOTP::setServiceID(int16_t id)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock());
    serviceId_.store(id);
    if (id >= 0)
        setRequestValue(static_cast<uint64_t>(id), 0, 8, BitOrderIntelSawtooth, true);
}

void ServiceISOTP::setResponseServiceID(int16_t id)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock());
    responseServiceId_.store(id);
    if (id >= 0)
        setResponseValue(static_cast<uint64_t>(id), nrc_.load() != 0 ? 8 : 0, 8, BitOrderIntelSawtooth, true);
}

void ServiceISOTP::setNegativeResponse(uint8_t code)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock());
    nrc_.store(code);
    const int16_t sid = serviceId_.load();
    const int16_t rsid = responseServiceId_.load();
    if (code != 0)
        setResponseData({kNegativeResponse, static_cast<uint8_t>(sid & 0xFF), code});
    else
        setResponseData({static_cast<uint8_t>(rsid >= 0 ? rsid : (sid ^ 0x40))});
}

// ---- the four legs ---------------------------------------------------------------

ServiceISOTP::Leg ServiceISOTP::sendRequestLeg()
{
    return {Message::Request, request_, requestFrameCount_, requestByteCount_, requestExpected_,
            requestFrameId_.load(), responseFrameId_.load(), requestNad_.load(), responseNad_.load(),
            ServiceRequestInProgress, ServiceRequestFrameAwaited, ServiceResponseFrameAwaited,
            ServiceFlowAwaitedOnResponseId, ServiceResponseInProgress, ServiceSimulateResponse,
            requestSlotTime_, requestFlowState_, requestBlockSize_};
}

ServiceISOTP::Leg ServiceISOTP::receiveRequestLeg()
{
    return {Message::Request, request_, requestFrameCount_, requestByteCount_, requestExpected_,
            requestFrameId_.load(), responseFrameId_.load(), requestNad_.load(), responseNad_.load(),
            0, ServiceRequestFrameAwaited, 0, ServiceFlowAwaitedOnResponseId, 0, ServiceSimulateResponse,
            requestSlotTime_, requestFlowState_, requestBlockSize_};
}

ServiceISOTP::Leg ServiceISOTP::sendResponseLeg()
{
    return {Message::Response, response_, responseFrameCount_, responseByteCount_, responseExpected_,
            responseFrameId_.load(), requestFrameId_.load(), responseNad_.load(), requestNad_.load(),
            ServiceResponseInProgress, ServiceResponseFrameAwaited, 0, ServiceFlowAwaitedOnRequestId, 0,
            ServiceSimulateRequest, responseSlotTime_, responseFlowState_, responseBlockSize_};
}

ServiceISOTP::Leg ServiceISOTP::receiveResponseLeg()
{
    return {Message::Response, response_, responseFrameCount_, responseByteCount_, responseExpected_,
            responseFrameId_.load(), requestFrameId_.load(), responseNad_.load(), requestNad_.load(),
            0, ServiceResponseFrameAwaited, 0, ServiceFlowAwaitedOnRequestId, 0, ServiceSimulateRequest,
            responseSlotTime_, responseFlowState_, responseBlockSize_};
}

// ---- transfer --------------------------------------------------------------------

int32_t ServiceISOTP::transfer(const std::shared_ptr<Channel>& channel)
{
    int32_t result = 0;
    std::string text;
    {
        std::lock_guard<std::recursive_mutex> data(dataLock());
        failure_.clear();
        droppedBetweenPhases_ = 0;
        result = transferLocked(channel);
        if (result != 0)
            text = failureText(result);
    }
    // Written with no lock of the service held: the message callback may
    // read the service.
    if (!text.empty())
        debug::ErrorStream("", 0, "", "diag") << text;
    return result;
}

int32_t ServiceISOTP::transferLocked(const std::shared_ptr<Channel>& channel)
{
    std::optional<ChannelIsoTpLink> channelLink;
    IsoTpLink* link = link_.get();
    if (!link) {
        ChannelHost* connection = channel ? channel->getConnection() : nullptr;
        if (!connection)
            return fail(kInvalidHandle, "its channel belongs to no connection");
        channelLink.emplace(*connection, *channel);
        link = &*channelLink;
    }
    // Frames must hold a flow-control frame and fit the record's data.
    const uint32_t nadBytes = requestNad_.load() >= 0 || responseNad_.load() >= 0 ? 1 : 0;
    const uint32_t length = frameLength_.load();
    if (length < 4 + nadBytes || length > kMaxFrameBytes)
        return fail(kFrameLength, "a frame of " + std::to_string(length) + " bytes is below " +
                                      std::to_string(4 + nadBytes) + " or above " + std::to_string(kMaxFrameBytes) +
                                      " bytes (property \"frame_length\")");
    const bool can = channel && channel->getKind() == ChannelCAN;
    self_ = getPropertyManager();
    WaitLock lock(waitMutex());
    keptCount_ = 0;
    keptDropped_ = 0;
    const int32_t result = runTransfer(*link, can, lock);
    droppedBetweenPhases_ = keptDropped_;
    keptCount_ = 0;
    changeState(~uint32_t{ServiceSettingBits}, 0);
    lock.unlock();
    self_.reset();
    return result;
}

// ---- failure texts ---------------------------------------------------------------

int32_t ServiceISOTP::fail(int32_t code, std::string text)
{
    failure_ = std::move(text);
    return code;
}

std::string ServiceISOTP::failureText(int32_t result) const
{
    std::string text = "service \"" + getName() + "\": ";
    if (!failure_.empty()) {
        text += failure_;
    } else if (result == kResponsePending) {
        text += "the response was still pending (0x78) after " + std::to_string(maxContinueCount_.load()) +
                " responses (property \"max_continue_count\")";
    } else if (result >= 1 && result <= 255) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(result));
        text += std::string("negative response code ") + code;
    } else {
        text += "failed with code " + std::to_string(result);
    }
    if (droppedBetweenPhases_ > 0)
        text += "; " + std::to_string(droppedBetweenPhases_) +
                (droppedBetweenPhases_ == 1 ? " frame was" : " frames were") + " dropped between phases (" +
                std::to_string(kKeptFrames) + " are kept)";
    return text;
}

std::string ServiceISOTP::frameOf(Message message, uint32_t frame, uint32_t frames, uint32_t last) const
{
    const std::string which = last > frame ? "s " + std::to_string(frame) + " to " + std::to_string(last)
                                           : " " + std::to_string(frame);
    return std::string(message == Message::Request ? "request" : "response") + " frame" + which + " of " +
           std::to_string(std::max({frame, last, frames}));
}

uint32_t ServiceISOTP::framesOfMessage(uint64_t m, int16_t nad) const
{
    const uint64_t length = frameLength_.load();
    const uint64_t nadBytes = nad >= 0 ? 1 : 0;
    if (length < 3 + nadBytes)
        return 1;
    if (m + 2 + nadBytes <= length)
        return 1;
    const uint64_t first = length - nadBytes - (m > 4095 ? 6 : 2);
    const uint64_t perFrame = length - nadBytes - 1;
    return static_cast<uint32_t>(1 + (m - std::min(m, first) + perFrame - 1) / perFrame);
}

uint32_t ServiceISOTP::framesOfReceived(const Leg& leg) const
{
    const uint64_t perFrame = frameLength_.load() - (leg.ownNad >= 0 ? 2 : 1);
    if (leg.frames == 0 || perFrame == 0 || leg.byteCount >= leg.expected)
        return leg.frames;
    return static_cast<uint32_t>(leg.frames + (leg.expected - leg.byteCount + perFrame - 1) / perFrame);
}

std::string ServiceISOTP::injectFailure(int32_t code, const std::string& what)
{
    if (code == -100022)
        return "the device did not answer the inject of " + what + " within its command time-out";
    return "the device answered the inject of " + what + " with code " + std::to_string(code);
}

int32_t ServiceISOTP::runTransfer(IsoTpLink& link, bool can, WaitLock& lock)
{
    requestFrameCount_ = requestByteCount_ = responseFrameCount_ = responseByteCount_ = 0;
    requestExpected_ = responseExpected_ = 0;
    const bool simulateRequest = getIsSimulatingRequest();
    const bool simulateResponse = getIsSimulatingResponse();
    changeState(~uint32_t{ServiceSettingBits},
                ServiceRunning | (simulateRequest ? 0u : uint32_t{ServiceRequestInProgress}));

    if (simulateRequest) {
        if (request_.empty()) {
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
            return fail(kRequestEmpty, "the request data are empty (property \"req_data\")");
        }
        const int16_t sid = serviceId_.load();
        if (sid >= 0 && sid <= 255)
            request_[0] = static_cast<uint8_t>(sid);
    } else {
        request_.clear();
    }
    if (!simulateResponse)
        response_.clear();

    int32_t result = 0;
    if (simulateRequest) {
        result = sendMessage(link, sendRequestLeg(), can, lock);
    } else {
        changeState(0, ServiceResponseInProgress);
        result = receiveMessage(link, receiveRequestLeg(), can, lock);
    }
    if (result != 0)
        return result;
    callUnlocked(requestComplete_, lock);
    if (timeoutResponse_.load() == 0)
        return 0;

    const uint32_t passes = maxContinueCount_.load();
    for (uint32_t pass = 0; pass < passes; ++pass) {
        if (simulateResponse) {
            putResponseServiceByte();
            changeState(0, ServiceResponseInProgress);
            result = sendMessage(link, sendResponseLeg(), can, lock);
        } else {
            // After a pending response the next one is listened for only now:
            // what came meanwhile (during the callback, too) was kept, and
            // is taken first, in order.
            if (pass > 0)
                listen(ServiceResponseInProgress);
            result = receiveMessage(link, receiveResponseLeg(), can, lock);
        }
        if (nrc_.load() == kResponsePending) {
            responseFrameCount_ = responseByteCount_ = responseExpected_ = 0;
            if (simulateResponse)
                changeState(0, ServiceResponseInProgress);
        }
        if (result != 0)
            return result;
        callUnlocked(responseComplete_, lock);
        if (nrc_.load() != kResponsePending)
            break;
    }
    return nrc_.load();
}

void ServiceISOTP::putResponseServiceByte()
{
    const int16_t sid = serviceId_.load();
    const int16_t rsid = responseServiceId_.load();
    const bool negative = nrc_.load() != 0;
    const std::size_t at = negative ? 1 : 0;
    if (at >= response_.size())
        return;
    if (rsid >= 0 && rsid <= 255)
        response_[at] = static_cast<uint8_t>(negative ? sid & 0xFF : rsid);
    else if (rsid == -1 && sid >= 0 && sid <= 255)
        response_[at] = static_cast<uint8_t>(negative ? sid : sid ^ 0x40);
}

void ServiceISOTP::callUnlocked(const Callback& callback, WaitLock& lock)
{
    if (!callback)
        return;
    lock.unlock();
    callback(self_);
    lock.lock();
}

int32_t ServiceISOTP::injectUnlocked(IsoTpLink& link, uint32_t flags, uint32_t frameId, uint32_t length,
                                     const std::vector<uint32_t>& data, uint32_t separation, int32_t fill,
                                     WaitLock& lock)
{
    lock.unlock();
    const int32_t code = link.inject(flags, frameId, length, data, separation, fill);
    lock.lock();
    return code;
}

// ---- sender ----------------------------------------------------------------------

int32_t ServiceISOTP::sendMessage(IsoTpLink& link, const Leg& leg, bool can, WaitLock& lock)
{
    const uint64_t m = leg.bytes.size();
    if (m == 0)
        return 0;
    const uint32_t length = frameLength_.load();
    const uint32_t nadBytes = leg.ownNad >= 0 ? 1 : 0;
    const bool optimize = optimize_.load();
    const uint8_t padding = padding_.load();
    // Single frames on frames longer than 8 bytes take the escape form.
    const bool plain = m <= 15 && m + 1 + nadBytes <= length && (length <= 8 || (optimize && m + 1 + nadBytes <= 8));
    const bool escaped = !plain && m + 2 + nadBytes <= length;
    const bool longFirst = !plain && !escaped && m > 4095;
    if (m > std::numeric_limits<uint32_t>::max() || (longFirst && length < 7 + nadBytes))
        return fail(kFrameLength, std::string("the ") + (leg.message == Message::Request ? "request" : "response") +
                                      " of " + std::to_string(m) + " bytes does not fit frames of " +
                                      std::to_string(length) + " bytes (property \"frame_length\")");
    const uint32_t total = framesOfMessage(m, leg.ownNad);

    changeState(0, leg.inProgress);
    uint32_t sent = 0;
    uint32_t due = 1;
    uint64_t taken = 0;
    IsoTpLink::Ticket pending;
    const bool slaveOnly = slaveOnlyPattern();
    for (;;) {
        frame_.resize(length);
        uint32_t at = 0;
        if (nadBytes)
            frame_[at++] = static_cast<uint8_t>(leg.ownNad);
        if (sent == 0) {
            if (plain) {
                frame_[at++] = static_cast<uint32_t>(m);
            } else if (escaped) {
                frame_[at++] = 0x00;
                frame_[at++] = static_cast<uint32_t>(m);
            } else if (longFirst) {
                frame_[at++] = 0x10;
                frame_[at++] = 0x00;
                for (int shift = 24; shift >= 0; shift -= 8)
                    frame_[at++] = static_cast<uint8_t>(m >> shift);
            } else {
                frame_[at++] = 0x10 | static_cast<uint32_t>(m >> 8);
                frame_[at++] = static_cast<uint8_t>(m);
            }
        } else {
            frame_[at++] = 0x20 | (sent & 0x0F);
        }
        ++sent;
        const uint64_t take = std::min<uint64_t>(length - at, m - taken);
        for (uint64_t i = 0; i < take; ++i)
            frame_[at++] = leg.bytes[taken + i];
        taken += take;
        const bool more = taken < m;
        if (!more && optimize)
            frame_.resize(at);
        else
            std::fill(frame_.begin() + at, frame_.end(), padding);

        uint32_t set = leg.frameAwaited;
        if (more && can && sent == due)
            set |= leg.flowAwaited;
        if (!more && leg.otherInProgress)
            set |= leg.otherInProgress | leg.otherFrameAwaited;
        changeState(0, set);
        const uint32_t slot = leg.slotTime.load();
        const uint32_t separation = slaveOnly ? 0 : can ? canSeparation(slot) : slot;
        IsoTpLink::Ticket posted = link.post(flags_.load(), leg.ownId, frame_, separation, padding);

        if (sent >= 3) {
            const int32_t readBack = awaitReadBack(link, leg, sent - 2, total, timeoutFrame_.load(), lock);
            if (readBack != 0)
                return readBack;
        }
        if (can && more && sent == due) {
            const int32_t flow = awaitFlowControl(link, leg, due, sent, total, lock);
            if (flow != 0)
                return flow;
        }
        if (pending) {
            lock.unlock();
            const int32_t code = link.waitForAnswer(pending);
            lock.lock();
            if (code != 0)
                return fail(injectResult(code), injectFailure(code, frameOf(leg.message, sent - 1, total)));
        }
        pending = std::move(posted);
        if (!more)
            break;
    }
    lock.unlock();
    const int32_t code = link.waitForAnswer(pending);
    lock.lock();
    if (code != 0)
        return fail(injectResult(code), injectFailure(code, frameOf(leg.message, sent, total)));
    if (leg.frames >= sent)
        return 0;
    const uint64_t missing = sent - leg.frames;
    const uint64_t frameTimeout = timeoutFrame_.load();
    const uint64_t deadline = frameTimeout > std::numeric_limits<uint64_t>::max() / missing
                                  ? std::numeric_limits<uint64_t>::max()
                                  : frameTimeout * missing;
    return awaitReadBack(link, leg, sent, total, deadline, lock);
}

int32_t ServiceISOTP::awaitReadBack(IsoTpLink& link, const Leg& leg, uint32_t target, uint32_t total,
                                    uint64_t timeoutMs, WaitLock& lock)
{
    if (leg.frames >= target)
        return 0;
    if (awaitState(link, timeoutMs, lock, [&] { return leg.frames >= target; }))
        return 0;
    fail(kNoReadBack, "the read-back of " + frameOf(leg.message, leg.frames + 1, total, target) + " did not come" +
                          withinMs(timeoutMs, kFrameTimeoutKey));
    // A slave-only device is told before the transfer gives up.
    if (slaveOnlyPattern())
        injectUnlocked(link, kSlaveOnlyTriggerFlags, kSlaveOnlyTriggerId, 0, kNoData, 0, -1, lock);
    return kNoReadBack;
}

int32_t ServiceISOTP::awaitFlowControl(IsoTpLink& link, const Leg& leg, uint32_t& due, uint32_t sent,
                                       uint32_t total, WaitLock& lock)
{
    // Texts are made only for a failure: this runs once per block.
    const auto after = [&] { return " after " + frameOf(leg.message, sent, total); };
    const bool libraryReceives = (state_.load() & leg.roleBit) != 0;
    const auto sendOwn = [&] {
        if (!libraryReceives)
            return;
        callUnlocked(flowRequired_, lock);
        sendFlowControl(link, leg.otherId, leg.flowState.load(), leg.blockSize.load(),
                        static_cast<uint8_t>(leg.slotTime.load()), leg.otherNad, lock);
    };
    int64_t allowance = maxFlowWait_.load();
    sendOwn();
    for (;;) {
        const uint64_t timeout = timeoutResponse_.load();
        if (!awaitState(link, timeout, lock, [&] { return (state_.load() & leg.flowAwaited) == 0; }))
            return fail(kNoFlowControl, "no flow-control frame came" + after() + withinMs(timeout, kResponseTimeoutKey));
        const auto status = static_cast<uint8_t>((state_.load() & ServiceFlowStatusMask) >> kServiceFlowStatusShift);
        changeState(ServiceFlowStatusMask, 0);
        leg.flowState.store(status);
        callUnlocked(receivedFlow_, lock);
        if (status == IsoTpContinueToSend) {
            due += leg.blockSize.load();
            return 0;
        }
        if (status > IsoTpOverflow)
            return fail(kInvalidFlowState, "the flow-control frame" + after() + " has the state " +
                                               std::to_string(status) + ", which is not valid");
        if (status == IsoTpOverflow)
            return fail(kFlowOverflow, "the flow-control frame" + after() + " has the state overflow");
        if (--allowance < 1)
            return fail(kFlowWaitExceeded, "the flow-control frames" + after() + " had the state wait " +
                                               std::to_string(maxFlowWait_.load()) +
                                               " times in a row (property \"max_flow_wait\")");
        // The next flow-control frame may have come already: it was kept.
        listen(leg.flowAwaited);
        sendOwn();
    }
}

int32_t ServiceISOTP::sendFlowControl(IsoTpLink& link, uint32_t frameId, uint8_t status, uint8_t blockSize,
                                      uint8_t stMin, int16_t nad, WaitLock& lock)
{
    const uint32_t length = frameLength_.load();
    const uint8_t padding = padding_.load();
    flowFrame_.assign(length, padding);
    uint32_t at = 0;
    if (nad >= 0)
        flowFrame_[at++] = static_cast<uint8_t>(nad);
    flowFrame_[at++] = 0x30 | (status & 0x0F);
    flowFrame_[at++] = blockSize;
    flowFrame_[at++] = stMin;
    return injectUnlocked(link, flags_.load(), frameId, length, flowFrame_, 0, padding, lock);
}

// ---- receiver --------------------------------------------------------------------

int32_t ServiceISOTP::receiveMessage(IsoTpLink& link, const Leg& leg, bool can, WaitLock& lock)
{
    Clock::time_point start = Clock::now();
    uint32_t seen = 0;
    uint32_t due = 1;
    uint32_t waits = 0;
    const auto complete = [&] { return leg.frames != 0 && leg.byteCount >= leg.expected; };
    const char* name = leg.message == Message::Request ? "request" : "response";
    takeKeptFrames();
    for (;;) {
        if (complete())
            return 0;
        bool flowSent = false;
        if (!can) {
            if (!slaveOnlyPattern()) {
                const int32_t code = injectUnlocked(link, flags_.load() | FlagLinPoll, leg.ownId, frameLength_.load(), kNoData,
                                                    leg.slotTime.load(), -1, lock);
                if (code != 0)
                    return fail(injectResult(code),
                                injectFailure(code, std::string("the header poll for ") + name + " frame " +
                                                        std::to_string(leg.frames + 1)));
            }
        } else if (leg.frames >= due && (state_.load() & leg.roleBit)) {
            const auto after = [&] { return " after " + frameOf(leg.message, leg.frames, framesOfReceived(leg)); };
            for (;;) {
                callUnlocked(flowRequired_, lock);
                changeState(0, leg.flowAwaited);
                const uint8_t flowState = leg.flowState.load();
                sendFlowControl(link, leg.otherId, flowState, leg.blockSize.load(),
                                static_cast<uint8_t>(leg.slotTime.load()), leg.otherNad, lock);
                flowSent = true;
                const uint64_t frameTimeout = timeoutFrame_.load();
                if (!awaitState(link, frameTimeout, lock, [&] { return (state_.load() & leg.flowAwaited) == 0; }))
                    return fail(kNoFlowReadBack, "the read-back of its flow-control frame" + after() + " did not come" +
                                                     withinMs(frameTimeout, kFrameTimeoutKey));
                changeState(ServiceFlowStatusMask, 0);
                if (flowState == IsoTpContinueToSend) {
                    const uint8_t blockSize = leg.blockSize.load();
                    due = blockSize ? due + blockSize : std::numeric_limits<uint32_t>::max();
                    start = Clock::now();
                    break;
                }
                const char* key = leg.message == Message::Request ? "req_flowstate" : "rsp_flowstate";
                if (flowState == IsoTpOverflow)
                    return fail(kFlowOverflow, "its flow-control frame" + after() + " has the state overflow (property \"" +
                                                   key + "\")");
                // A state the receiver may not send would be repeated forever.
                if (flowState > IsoTpOverflow)
                    return fail(kInvalidFlowState, "its flow-control frame" + after() + " has the state " +
                                                       std::to_string(flowState) + ", which is not valid (property \"" +
                                                       key + "\")");
                if (++waits >= maxFlowWait_.load())
                    return fail(kFlowWaitExceeded, "it sent the flow-control state wait" + after() + " " +
                                                       std::to_string(waits) + " times (property \"max_flow_wait\")");
            }
        }
        const uint64_t frameTimeout = timeoutFrame_.load();
        const bool came = awaitState(link, frameTimeout, lock, [&] { return leg.frames > seen || complete(); });
        if (came && leg.frames > seen) {
            ++seen;
        } else if (!came) {
            if (leg.frames > 0 && !complete() && !flowSent)
                return fail(kFrameOrder, frameOf(leg.message, leg.frames + 1, framesOfReceived(leg)) + " did not come" +
                                             withinMs(frameTimeout, kFrameTimeoutKey));
            const uint64_t responseTimeout = timeoutResponse_.load();
            if (Clock::now() - start > std::chrono::milliseconds(responseTimeout))
                return fail(kNoFrame, std::string(leg.frames > 0 ? "no further frame of the " : "no frame of the ") +
                                          name + " came" + withinMs(responseTimeout, kResponseTimeoutKey));
        }
        changeState(0, leg.frameAwaited);
    }
}

template <class Ready>
bool ServiceISOTP::awaitState(IsoTpLink& link, uint64_t timeoutMs, WaitLock& lock, Ready ready)
{
    if (stateSignal().wait_until(lock, deadlineAfter(timeoutMs), ready))
        return true;
    lock.unlock();
    link.awaitDelivery(kDeliveryLimitMs);
    lock.lock();
    return ready();
}

void ServiceISOTP::listen(uint32_t bits)
{
    changeState(0, bits);
    takeKeptFrames();
}

// ---- frame receiver --------------------------------------------------------------

int ServiceISOTP::expectedServiceByte(Message message) const
{
    const int16_t sid = serviceId_.load();
    if (sid < 0)
        return -1;
    return message == Message::Request ? sid : sid ^ 0x40;
}

void ServiceISOTP::receiveFrame(const _KXC_JUMBO_FRAME& frame)
{
    const uint32_t length = frame.length;
    if (length < 2 || length > frameLength_.load() || length > kMaxFrameBytes)
        return;
    std::lock_guard<std::mutex> guard(waitMutex());
    if (!takeFrame(frame))
        keepFrame(frame);
}

void ServiceISOTP::keepFrame(const _KXC_JUMBO_FRAME& frame)
{
    // Only a frame on an id of the transfer under way is kept for it.
    if (!(state_.load() & ServiceRunning) ||
        (frame.frameId != requestFrameId_.load() &&
         (timeoutResponse_.load() == 0 || frame.frameId != responseFrameId_.load())))
        return;
    auto& kept = *kept_;
    if (keptCount_ == kKeptFrames) {
        // The oldest goes: the newest are the likelier to be awaited.
        std::move(kept.begin() + 1, kept.end(), kept.begin());
        --keptCount_;
        ++keptDropped_;
    }
    _KXC_JUMBO_FRAME& slot = kept[keptCount_++];
    slot.frameId = frame.frameId;
    slot.length = frame.length;
    slot.frameFlags = frame.frameFlags;
    std::memcpy(slot.data, frame.data, frame.length);
}

void ServiceISOTP::takeKeptFrames()
{
    auto& kept = *kept_;
    std::size_t left = 0;
    for (std::size_t i = 0; i < keptCount_; ++i) {
        if (!takeFrame(kept[i])) {
            if (left != i)
                kept[left] = kept[i];
            ++left;
        }
    }
    keptCount_ = left;
}

bool ServiceISOTP::takeFrame(const _KXC_JUMBO_FRAME& frame)
{
    const uint32_t length = frame.length;
    const uint32_t state = state_.load();
    Message message;
    if (frame.frameId == requestFrameId_.load() && (state & (ServiceRequestInProgress | ServiceFlowAwaitedOnRequestId)))
        message = Message::Request;
    else if (timeoutResponse_.load() != 0 && frame.frameId == responseFrameId_.load()
             && (state & (ServiceResponseInProgress | ServiceFlowAwaitedOnResponseId)))
        message = Message::Response;
    else
        return false;
    const bool request = message == Message::Request;
    const uint32_t bits = request ? ServiceRequestInProgress | ServiceRequestFrameAwaited | ServiceFlowAwaitedOnRequestId
                                  : ServiceResponseInProgress | ServiceResponseFrameAwaited | ServiceFlowAwaitedOnResponseId;
    const bool own = (state & (request ? ServiceSimulateRequest : ServiceSimulateResponse)) || (frame.frameFlags & 0x2);
    std::atomic<int16_t>& nad = request ? requestNad_ : responseNad_;
    const uint8_t* data = frame.data;
    const int16_t expectedNad = nad.load();
    if (expectedNad >= 0 && data[0] != (expectedNad & 0xFF) && data[0] != 0x7F && expectedNad != 0x7F)
        return true;
    if (own && (!(state & bits) || (!optimize_.load() && length < frameLength_.load())))
        return true;
    uint32_t pciAt = 0;
    if (expectedNad >= 0) {
        if (length < 3)
            return true;
        nad.store(data[0]);
        pciAt = 1;
    }
    switch (data[pciAt] >> 4) {
    case IsoTpSingleFrame: takeSingleFrame(message, data, pciAt, length, own); break;
    case IsoTpFirstFrame: takeFirstFrame(message, data, pciAt, length, own); break;
    case IsoTpConsecutiveFrame: takeConsecutiveFrame(message, data, pciAt, length, own); break;
    case IsoTpFlowControl: takeFlowControl(message, data, pciAt, length, own); break;
    default: break;
    }
    return true;
}

void ServiceISOTP::takeSingleFrame(Message message, const uint8_t* data, uint32_t pciAt, uint32_t length, bool own)
{
    const bool request = message == Message::Request;
    uint32_t& frames = request ? requestFrameCount_ : responseFrameCount_;
    const uint8_t nibble = data[pciAt] & 0x0F;
    const uint32_t start = pciAt + (nibble ? 1 : 2);
    if (start > length)
        return;
    const uint32_t k = nibble ? nibble : data[pciAt + 1];
    if (k > length - start || frames != 0)
        return;
    if (!own) {
        const uint8_t* payload = data + start;
        if (k >= 1 && payload[0] == kNegativeResponse) {
            const int16_t sid = serviceId_.load();
            if (request) {
                if (sid >= 0 && sid != kNegativeResponse)
                    return;
            } else {
                // A negative response names its service: one of another
                // service (a tester present's, say) is not this one's.
                if (k < 3 || (sid >= 0 && sid <= 255 && payload[1] != sid))
                    return;
                responseServiceId_.store(payload[1]);
                nrc_.store(payload[2]);
            }
        } else {
            const int expected = expectedServiceByte(message);
            if (expected >= 0 && (k == 0 || payload[0] != expected))
                return;
            if (!request) {
                if (k >= 1)
                    responseServiceId_.store(payload[0]);
                nrc_.store(0);
            }
        }
        Bytes& bytes = request ? request_ : response_;
        bytes.assign(payload, payload + k);
    }
    (request ? requestByteCount_ : responseByteCount_) = k;
    (request ? requestExpected_ : responseExpected_) = k;
    frames = 1;
    changeState((request ? ServiceRequestInProgress : ServiceResponseInProgress)
                    | (request ? ServiceRequestFrameAwaited : ServiceResponseFrameAwaited),
                0);
}

void ServiceISOTP::takeFirstFrame(Message message, const uint8_t* data, uint32_t pciAt, uint32_t length, bool own)
{
    const bool request = message == Message::Request;
    uint32_t& frames = request ? requestFrameCount_ : responseFrameCount_;
    if (length < frameLength_.load() || frames != 0 || pciAt + 2 > length)
        return;
    uint64_t k = (uint64_t{data[pciAt] & 0x0Fu} << 8) | data[pciAt + 1];
    uint32_t start = pciAt + 2;
    if (k == 0) {
        if (pciAt + 6 > length)
            return;
        k = (uint64_t{data[pciAt + 2]} << 24) | (uint64_t{data[pciAt + 3]} << 16) | (uint64_t{data[pciAt + 4]} << 8)
            | data[pciAt + 5];
        start = pciAt + 6;
    }
    const uint32_t inFrame = length - start;
    if (inFrame >= k || k > kMaxReceivedBytes)
        return;
    if (!own) {
        const int expected = expectedServiceByte(message);
        if (expected >= 0 && (inFrame == 0 || data[start] != expected))
            return;
        if (!request && inFrame > 0) {
            responseServiceId_.store(data[start]);
            nrc_.store(0);
        }
        // The message grows as its frames come; the announced length
        // reserves nothing.
        Bytes& bytes = request ? request_ : response_;
        bytes.assign(data + start, data + length);
    }
    (request ? requestByteCount_ : responseByteCount_) = inFrame;
    (request ? requestExpected_ : responseExpected_) = static_cast<uint32_t>(k);
    frames = 1;
    changeState(request ? ServiceRequestFrameAwaited : ServiceResponseFrameAwaited, 0);
}

void ServiceISOTP::takeConsecutiveFrame(Message message, const uint8_t* data, uint32_t pciAt, uint32_t length,
                                        bool own)
{
    const bool request = message == Message::Request;
    uint32_t& frames = request ? requestFrameCount_ : responseFrameCount_;
    uint32_t& byteCount = request ? requestByteCount_ : responseByteCount_;
    const uint32_t expected = request ? requestExpected_ : responseExpected_;
    // A consecutive frame belongs to a message that a first frame began.
    if (frames == 0 || (data[pciAt] & 0x0F) != (frames & 0x0F))
        return;
    const uint32_t start = pciAt + 1;
    const uint32_t take = std::min(length - start, expected > byteCount ? expected - byteCount : 0);
    if (!own) {
        Bytes& bytes = request ? request_ : response_;
        bytes.insert(bytes.end(), data + start, data + start + take);
    }
    byteCount += take;
    ++frames;
    uint32_t clear = request ? ServiceRequestFrameAwaited : ServiceResponseFrameAwaited;
    if (byteCount >= expected)
        clear |= request ? ServiceRequestInProgress : ServiceResponseInProgress;
    changeState(clear, 0);
}

void ServiceISOTP::takeFlowControl(Message message, const uint8_t* data, uint32_t pciAt, uint32_t length, bool own)
{
    if (pciAt + 3 > length)
        return;
    const bool request = message == Message::Request;
    const uint8_t status = data[pciAt] & 0x0F;
    if (status == IsoTpContinueToSend && !own) {
        // A flow-control frame on one id sets the message sent on the other.
        (request ? responseBlockSize_ : requestBlockSize_).store(data[pciAt + 1]);
        (request ? responseSlotTime_ : requestSlotTime_).store(data[pciAt + 2]);
    }
    changeState(ServiceFlowStatusMask | (request ? ServiceFlowAwaitedOnRequestId : ServiceFlowAwaitedOnResponseId),
                uint32_t{status} << kServiceFlowStatusShift);
}

} // namespace kestrix
