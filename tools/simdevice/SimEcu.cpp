#include "simdevice/SimEcu.h"

#include "dp/DpCodec.h"
#include "simdevice/SimReports.h"

namespace kxsim {
namespace {

constexpr uint32_t kPollFlag = 0x4;
constexpr uint32_t kSlaveOnlyTriggerId = 0xFFFFFFFFu;

// The elements of an "inject" message; false when it is none.
bool parseInject(const Bytes& bytes, bool withCount, InjectRecord& out)
{
    DP_Context* r = DP_openReader(bytes.data(), static_cast<int>(bytes.size()));
    if (!r)
        return false;
    int chid = -1;
    bool ok = DP_getElements(r, DP_NAME, "inject", DP_NAMED_INT, "chid", &chid, DP_MORE) == 0
              || DP_getElements(r, DP_NAME, "inject", DP_MORE) == 0;
    int flags = 0;
    int id = 0;
    ok = ok && DP_getElements(r, DP_INT, &flags, DP_INT, &id, DP_MORE) == 0;
    int count = -1;
    if (ok && withCount)
        ok = DP_getElements(r, DP_INT, &count, DP_MORE) == 0;
    const uint8_t* data = nullptr;
    unsigned int length = 0;
    int separation = 0;
    int second = 0;
    ok = ok && DP_getElements(r, DP_BIN, &data, &length, DP_INT, &separation, DP_INT, &second, DP_MORE) == 0;
    int fill = -1;
    if (ok && DP_getElements(r, DP_NAMED_INT, "fill", &fill, DP_MORE) != 0)
        fill = -1;
    DP_closeReader(r);
    if (!ok)
        return false;
    out.chid = chid;
    out.flags = static_cast<uint32_t>(flags);
    out.frameId = static_cast<uint32_t>(id);
    out.count = count;
    out.data.assign(data, data + length);
    out.separation = separation;
    out.second = second;
    out.fill = fill;
    return true;
}

bool isFlowControl(const Bytes& frame)
{
    return (!frame.empty() && (frame[0] >> 4) == 3) || (frame.size() > 1 && (frame[1] >> 4) == 3);
}

} // namespace

SimEcu::SimEcu(SimDevice& device, bool withCount) : device_(device), withCount_(withCount)
{
    device_.setCommandHandler("inject", [this](const ReceivedCommand& command) { onInject(command); });
}

SimEcu::~SimEcu()
{
    device_.setCommandHandler("inject", {});
}

void SimEcu::setPeer(uint16_t chid, IsoTpNodeConfig config)
{
    std::lock_guard<std::mutex> guard(mutex_);
    peers_[chid] = std::make_unique<SimIsoTpNode>(std::move(config));
}

void SimEcu::setDropReadBack(DropReadBack mode)
{
    std::lock_guard<std::mutex> guard(mutex_);
    drop_ = mode;
}

std::vector<InjectRecord> SimEcu::injected() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return injected_;
}

void SimEcu::clearInjected()
{
    std::lock_guard<std::mutex> guard(mutex_);
    injected_.clear();
}

bool SimEcu::isLin(int32_t chid) const
{
    for (const ChannelConfig& c : device_.config().channels)
        if (c.number == chid)
            return c.kind == 0;
    return false;
}

void SimEcu::report(int32_t chid, uint32_t frameId, const Bytes& data, bool own, int delayMs)
{
    const bool lin = isLin(chid);
    const uint32_t idField = lin ? reports::linIdField(0, 0, static_cast<uint8_t>(frameId)) : frameId;
    const Bytes block = reports::xBlock(static_cast<uint8_t>(chid & 0x3F), own ? 0x02 : 0x00, idField, 0, data);
    device_.sendAfter(reports::x(chid, block), delayMs);
}

void SimEcu::peerSends(uint16_t chid, const Bytes& message, int delayMs)
{
    std::vector<IsoTpFrame> out;
    withPeer(chid, [&](SimIsoTpNode& peer) { peer.sendMessage(message, delayMs, out); });
    int at = 0;
    for (const IsoTpFrame& f : out)
        report(chid, f.id, f.data, false, at += f.delayMs);
}

void SimEcu::onInject(const ReceivedCommand& command)
{
    InjectRecord record;
    if (!parseInject(command.bytes, withCount_, record))
        return;
    const int32_t chid = record.chid >= 0 ? record.chid : 1;
    std::vector<IsoTpFrame> out;
    Bytes frame = record.data;
    bool readBack = false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        injected_.push_back(record);
        auto found = peers_.find(static_cast<uint16_t>(chid));
        SimIsoTpNode* peer = found != peers_.end() ? found->second.get() : nullptr;
        if (record.frameId == kSlaveOnlyTriggerId)
            return;
        if (record.flags & kPollFlag) {
            Bytes answer;
            if (peer && peer->onPoll(record.frameId, answer))
                out.push_back({record.frameId, std::move(answer), 0});
        } else {
            if (record.fill >= 0 && record.count > static_cast<int32_t>(frame.size()))
                frame.resize(static_cast<std::size_t>(record.count), static_cast<uint8_t>(record.fill));
            readBack = drop_ == DropReadBack::None || (drop_ == DropReadBack::FlowControl && !isFlowControl(frame));
            if (peer)
                peer->onFrame(record.frameId, frame.data(), frame.size(), out);
        }
    }
    if (readBack)
        report(chid, record.frameId, frame, true, 0);
    int at = 0;
    for (const IsoTpFrame& f : out)
        report(chid, f.id, f.data, false, at += f.delayMs);
}

} // namespace kxsim
