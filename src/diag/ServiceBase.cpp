#include "diag/ServiceBase.h"

#include "channel/Channel.h"
#include "channel/ProtocolBase.h"
#include "core/BitField.h"
#include "core/ErrorStream.h"
#include "core/NumberConversion.h"
#include "diag/ServiceDataCollector.h"

#include <algorithm>
#include <limits>

namespace kestrix {
namespace {

constexpr int kInvalidHandle = -100002;
constexpr int kTimeout = -100022;
constexpr int kNotFound = -100100;
constexpr uint64_t kReservedBytes = 4096;

// The lowest and highest byte a field touches; false when it reaches below
// byte 0, its width is 0 or its order is above 3.
bool fieldBytes(uint64_t p, uint64_t n, uint32_t order, uint64_t& low, uint64_t& high)
{
    if (n < 1 || order > 3)
        return false;
    const uint64_t B = p / 8;
    const uint64_t b = p % 8;
    switch (order) {
    case BitOrderIntelSawtooth:
        if (p > std::numeric_limits<uint64_t>::max() - (n - 1))
            return false;
        low = B;
        high = (p + n - 1) / 8;
        return true;
    case BitOrderIntelSequential:
        low = B;
        high = n <= b + 1 ? B : B + (n - b - 1 + 7) / 8;
        return high >= B;
    case BitOrderMotorolaSawtooth: {
        high = B;
        const uint64_t below = n <= 8 - b ? 0 : (n - 8 + b + 7) / 8;
        if (below > B)
            return false;
        low = B - below;
        return true;
    }
    default:
        if (p + 1 < n)
            return false;
        low = (p - n + 1) / 8;
        high = B;
        return true;
    }
}

bool motorola(uint32_t order) { return (order & 2) != 0; }
bool sequential(uint32_t order) { return (order & 1) != 0; }

int64_t timeoutArgument(const utils::PropertyTokenList& arguments)
{
    for (const auto& token : arguments) {
        if (token.key == "timeout" && token.kind == utils::PropertyToken::Number) {
            bool ok = false;
            const int64_t value = utils::toInteger(token.value, &ok);
            return ok ? value : -1;
        }
    }
    return -1;
}

} // namespace

ServiceBase::ServiceBase(std::string name, const ProtocolBase& protocol)
    : padding_(protocol.getPaddingByte()),
      flags_(protocol.getFlags()),
      timeoutResponse_(protocol.getTimeoutResponse()),
      timeoutFrame_(protocol.getTimeoutFrame()),
      requestSlotTime_(protocol.getRequestSlotTime()),
      responseSlotTime_(protocol.getResponseSlotTime()),
      requestFrameId_(protocol.getRequestFrameID()),
      responseFrameId_(protocol.getResponseFrameID()),
      name_(std::move(name))
{
    request_.reserve(kReservedBytes);
    response_.reserve(kReservedBytes);
}

ServiceBase::~ServiceBase() = default;

int32_t ServiceBase::transfer(const std::shared_ptr<Channel>&)
{
    return kNotFound;
}

void ServiceBase::receiveFrame(const _KXC_JUMBO_FRAME&) {}

std::shared_ptr<ProtocolBase> ServiceBase::getProtocol() const
{
    return std::dynamic_pointer_cast<ProtocolBase>(getParent());
}

std::shared_ptr<Channel> ServiceBase::getChannel() const
{
    std::shared_ptr<ProtocolBase> protocol = getProtocol();
    return protocol ? protocol->getChannel() : std::shared_ptr<Channel>();
}

std::shared_ptr<Channel> ServiceBase::busChannel(int kind) const
{
    std::shared_ptr<Channel> channel = getChannel();
    if (!channel || !channel->isBusChannel() || (kind >= 0 && channel->getKind() != kind))
        return {};
    return channel;
}

// ---- actions ---------------------------------------------------------------------

int ServiceBase::executeService(utils::PropertyTokenList&)
{
    return executeService();
}

int32_t ServiceBase::executeService()
{
    std::shared_ptr<Channel> channel = getChannel();
    std::shared_ptr<ProtocolBase> protocol = getProtocol();
    std::shared_ptr<utils::BaseItem> item = getSharedPtr();
    if (!channel || !protocol || !item) {
        debug::ErrorStream("", 0, "", "diag") << "service \"" << name_ << "\": it runs on no channel's protocol";
        return kInvalidHandle;
    }
    protocol->addRunningService(std::static_pointer_cast<ServiceBase>(item));
    const int32_t result = transfer(channel);
    protocol->removeRunningService(this);
    return result;
}

ServiceBase::Clock::time_point ServiceBase::deadlineAfter(uint64_t ms)
{
    constexpr uint64_t kLongest = uint64_t{1} << 40;  // about 35 years
    return Clock::now() + std::chrono::milliseconds(std::min(ms, kLongest));
}

int ServiceBase::waitFor(bool running, int64_t timeoutMs)
{
    WaitLock lock(waitMutex_);
    const auto holds = [&] { return ((state_.load() & ServiceRunning) != 0) == running; };
    if (!holds() && timeoutMs > 0)
        stateSignal_.wait_until(lock, deadlineAfter(static_cast<uint64_t>(timeoutMs)), holds);
    return holds() ? 0 : kTimeout;
}

int ServiceBase::waitStart(utils::PropertyTokenList& arguments)
{
    return waitFor(true, timeoutArgument(arguments));
}

int ServiceBase::waitComplete(utils::PropertyTokenList& arguments)
{
    return waitFor(false, timeoutArgument(arguments));
}

int ServiceBase::waitStart(int64_t timeoutMs)
{
    return waitFor(true, timeoutMs);
}

int ServiceBase::waitComplete(int64_t timeoutMs)
{
    return waitFor(false, timeoutMs);
}

void ServiceBase::changeState(uint32_t clear, uint32_t set)
{
    state_.store((state_.load() & ~clear) | set);
    stateSignal_.notify_all();
}

std::shared_ptr<ServiceDataCollector> ServiceBase::getServiceDataColector()
{
    std::shared_ptr<utils::BaseItem> item = getSharedPtr();
    if (!item)
        return {};
    return std::make_shared<ServiceDataCollector>(std::static_pointer_cast<ServiceBase>(item));
}

// ---- settings --------------------------------------------------------------------

bool ServiceBase::changeFlags(uint32_t clear, uint32_t set, int kind)
{
    if (kind != -2 && !busChannel(kind))
        return false;
    FlagWord::change(flags_, clear, set);
    return true;
}

bool ServiceBase::setSDFIsolated(bool on)
{
    return changeFlags(FlagIsolatedFromSdf, on ? uint32_t{FlagIsolatedFromSdf} : 0u, -2);
}

bool ServiceBase::setUse29BitIDs(bool on)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    return changeFlags(FlagExtendedId, on ? uint32_t{FlagExtendedId} : 0u, ChannelCAN);
}

bool ServiceBase::setLinVersion(uint8_t version)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    return version <= 3 && changeFlags(FlagLinVersionMask, version, ChannelLIN);
}

bool ServiceBase::setLinSlaveOnly(bool on)
{
    return changeFlags(FlagSlaveOnlyMask, on ? uint32_t{FlagSlaveOnlyPattern} : 0u, ChannelLIN);
}

bool ServiceBase::setSimulating(uint32_t bit, bool on)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    std::lock_guard<std::mutex> wait(waitMutex_);
    changeState(bit, on ? bit : 0);
    return true;
}

bool ServiceBase::setIsSimulatingRequest(bool on)
{
    return setSimulating(ServiceSimulateRequest, on);
}

bool ServiceBase::setIsSimulatingResponse(bool on)
{
    return setSimulating(ServiceSimulateResponse, on);
}

void ServiceBase::setPaddingByte(uint8_t value)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    padding_.store(value);
}

#define KX_SERVICE_SETTER(Name, field)                                  \
    void ServiceBase::Name(uint32_t ms)                                 \
    {                                                                   \
        std::lock_guard<std::recursive_mutex> guard(dataLock_);         \
        field.store(ms);                                                \
    }
KX_SERVICE_SETTER(setTimeoutResponse, timeoutResponse_)
KX_SERVICE_SETTER(setTimeoutFrame, timeoutFrame_)
KX_SERVICE_SETTER(setRequestSlotTime, requestSlotTime_)
KX_SERVICE_SETTER(setResponseSlotTime, responseSlotTime_)
#undef KX_SERVICE_SETTER

bool ServiceBase::setFrameId(std::atomic<uint32_t>& field, uint32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    std::shared_ptr<Channel> channel = getChannel();
    if (!channel || !channel->isValidFrameId(&id, FlagWord::extendedIds(flags_.load())))
        return false;
    field.store(id);
    return true;
}

bool ServiceBase::setRequestFrameID(uint32_t id)
{
    return setFrameId(requestFrameId_, id);
}

bool ServiceBase::setResponseFrameID(uint32_t id)
{
    return setFrameId(responseFrameId_, id);
}

void ServiceBase::setRequestCompleteCB(Callback callback)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    requestComplete_ = std::move(callback);
}

void ServiceBase::setResponseCompleteCB(Callback callback)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    responseComplete_ = std::move(callback);
}

// ---- byte strings ----------------------------------------------------------------

ServiceBase::Bytes ServiceBase::copyBytes(const Bytes& message) const
{
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    std::lock_guard<std::mutex> wait(waitMutex_);
    return message;
}

uint64_t ServiceBase::sizeOf(const Bytes& message) const
{
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    std::lock_guard<std::mutex> wait(waitMutex_);
    return message.size();
}

void ServiceBase::assignBytes(Bytes& message, const Bytes& bytes)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    std::lock_guard<std::mutex> wait(waitMutex_);
    message.assign(bytes.begin(), bytes.end());
}

bool ServiceBase::resizeBytes(Bytes& message, uint64_t size)
{
    if (size > kMaxMessageBytes)
        return false;
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    std::lock_guard<std::mutex> wait(waitMutex_);
    message.resize(size, 0);
    return true;
}

bool ServiceBase::replaceBytes(Bytes& message, const Bytes& bytes, uint64_t q, uint64_t c)
{
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    std::lock_guard<std::mutex> wait(waitMutex_);
    const uint64_t m = bytes.size();
    if (q > message.size() || c > message.size() - q) {
        if (q > kMaxMessageBytes || m > kMaxMessageBytes - q)
            return false;
        message.resize(q + m, 0);
        std::copy(bytes.begin(), bytes.end(), message.begin() + static_cast<std::ptrdiff_t>(q));
        return true;
    }
    const auto at = message.begin() + static_cast<std::ptrdiff_t>(q);
    if (m <= c) {
        std::copy(bytes.begin(), bytes.end(), at);
        message.erase(at + static_cast<std::ptrdiff_t>(m), at + static_cast<std::ptrdiff_t>(c));
    } else {
        if (message.size() - c > kMaxMessageBytes - m)
            return false;
        std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c), at);
        message.insert(at + static_cast<std::ptrdiff_t>(c), bytes.begin() + static_cast<std::ptrdiff_t>(c), bytes.end());
    }
    return true;
}

ServiceBase::Bytes ServiceBase::getRequestData() const { return copyBytes(request_); }
ServiceBase::Bytes ServiceBase::getResponseData() const { return copyBytes(response_); }
void ServiceBase::setRequestData(const Bytes& bytes) { assignBytes(request_, bytes); }
void ServiceBase::setResponseData(const Bytes& bytes) { assignBytes(response_, bytes); }
uint64_t ServiceBase::getRequestDataSize() const { return sizeOf(request_); }
uint64_t ServiceBase::getResponseDataSize() const { return sizeOf(response_); }
bool ServiceBase::setRequestDataSize(uint64_t size) { return resizeBytes(request_, size); }
bool ServiceBase::setResponseDataSize(uint64_t size) { return resizeBytes(response_, size); }

bool ServiceBase::replaceRequestBytes(const Bytes& bytes, uint64_t position, uint64_t count)
{
    return replaceBytes(request_, bytes, position, count);
}

bool ServiceBase::replaceResponseBytes(const Bytes& bytes, uint64_t position, uint64_t count)
{
    return replaceBytes(response_, bytes, position, count);
}

// ---- bit fields ------------------------------------------------------------------

uint64_t ServiceBase::readValue(const Bytes& message, uint64_t p, uint32_t n, uint32_t order, bool* ok) const
{
    if (ok)
        *ok = false;
    if (n > 64)
        return 0;
    bool read = false;
    const Bytes value = readBytes(message, p, n, order, &read);
    if (!read)
        return 0;
    uint64_t result = 0;
    for (std::size_t i = 0; i < value.size(); ++i)
        result |= uint64_t{value[i]} << (8 * i);
    if (ok)
        *ok = true;
    return result;
}

ServiceBase::Bytes ServiceBase::readBytes(const Bytes& message, uint64_t p, uint64_t n, uint32_t order,
                                          bool* ok) const
{
    if (ok)
        *ok = false;
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    std::lock_guard<std::mutex> wait(waitMutex_);
    uint64_t low = 0;
    uint64_t high = 0;
    // The fit is checked before anything is reserved, so a huge width fails
    // without memory.
    if (!fieldBytes(p, n, order, low, high) || high >= message.size()
        || n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return {};
    Bytes value((n + 7) / 8, 0);
    if (!utils::extractBitsOrdered(message, value, static_cast<int64_t>(p), static_cast<int32_t>(n),
                                   motorola(order), sequential(order)))
        return {};
    if (ok)
        *ok = true;
    return value;
}

bool ServiceBase::writeBits(Bytes& message, const uint8_t* value, uint8_t padding, uint64_t p, uint64_t n,
                            uint32_t order, bool grow)
{
    uint64_t low = 0;
    uint64_t high = 0;
    if (!fieldBytes(p, n, order, low, high) || n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return false;
    if (high >= message.size()) {
        if (!grow || high >= kMaxMessageBytes)
            return false;
        message.resize(high + 1, padding);
    }
    return utils::copyBitsOrdered(message, std::span<const uint8_t>(value, (n + 7) / 8), static_cast<int64_t>(p),
                                  static_cast<int32_t>(n), motorola(order), sequential(order));
}

bool ServiceBase::writeValue(Bytes& message, uint64_t value, uint64_t p, uint32_t n, uint32_t order, bool grow)
{
    if (n > 64)
        return false;
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    std::lock_guard<std::mutex> wait(waitMutex_);
    return writeBits(message, bytes, padding_.load(), p, n, order, grow);
}

bool ServiceBase::writeFieldBytes(Bytes& message, const Bytes& value, uint64_t p, uint64_t n, uint32_t order,
                                  bool grow)
{
    if (n < 1 || value.size() < (n + 7) / 8)
        return false;
    std::lock_guard<std::recursive_mutex> guard(dataLock_);
    std::lock_guard<std::mutex> wait(waitMutex_);
    return writeBits(message, value.data(), padding_.load(), p, n, order, grow);
}

namespace {

int64_t signExtend(uint64_t value, uint32_t n)
{
    if (n >= 1 && n < 64 && (value >> (n - 1)) & 1)
        value |= ~uint64_t{0} << (n - 1);
    return static_cast<int64_t>(value);
}

} // namespace

uint64_t ServiceBase::getRequestValue(uint64_t p, uint32_t n, uint32_t order, bool* ok) const
{
    return readValue(request_, p, n, order, ok);
}

uint64_t ServiceBase::getResponseValue(uint64_t p, uint32_t n, uint32_t order, bool* ok) const
{
    return readValue(response_, p, n, order, ok);
}

int64_t ServiceBase::getRequestSignedValue(uint64_t p, uint32_t n, uint32_t order, bool* ok) const
{
    return signExtend(readValue(request_, p, n, order, ok), n);
}

int64_t ServiceBase::getResponseSignedValue(uint64_t p, uint32_t n, uint32_t order, bool* ok) const
{
    return signExtend(readValue(response_, p, n, order, ok), n);
}

ServiceBase::Bytes ServiceBase::getRequestBytes(uint64_t p, uint64_t n, uint32_t order, bool* ok) const
{
    return readBytes(request_, p, n, order, ok);
}

ServiceBase::Bytes ServiceBase::getResponseBytes(uint64_t p, uint64_t n, uint32_t order, bool* ok) const
{
    return readBytes(response_, p, n, order, ok);
}

bool ServiceBase::setRequestValue(uint64_t value, uint64_t p, uint32_t n, uint32_t order, bool grow)
{
    return writeValue(request_, value, p, n, order, grow);
}

bool ServiceBase::setResponseValue(uint64_t value, uint64_t p, uint32_t n, uint32_t order, bool grow)
{
    return writeValue(response_, value, p, n, order, grow);
}

bool ServiceBase::setRequestBytes(const Bytes& value, uint64_t p, uint64_t n, uint32_t order, bool grow)
{
    return writeFieldBytes(request_, value, p, n, order, grow);
}

bool ServiceBase::setResponseBytes(const Bytes& value, uint64_t p, uint64_t n, uint32_t order, bool grow)
{
    return writeFieldBytes(response_, value, p, n, order, grow);
}

} // namespace kestrix
