#include "diag/Protocol_ISO_TP.h"

#include "channel/Channel.h"
#include "diag/ISO_TP_FirstFrameObject.h"

namespace kestrix {
namespace {

std::shared_ptr<ProtocolBase> makeIsoTpProtocol(const std::string& name, Channel& channel)
{
    return std::make_shared<Protocol_ISO_TP>(name, &channel);
}

[[maybe_unused]] const bool kFactoryInstalled = (installIsoTpProtocol(), true);

} // namespace

void installIsoTpProtocol()
{
    ProtocolBase::setIsoTpFactory(&makeIsoTpProtocol);
}

Protocol_ISO_TP::Protocol_ISO_TP(std::string name, const Channel* channel)
    : DerivedPropertyManager(std::move(name), channel),
      nad_(channel && channel->getKind() == ChannelLIN ? 0x7F : -1)
{
}

bool Protocol_ISO_TP::setNAD(int16_t value)
{
    if (value < -2 || value > 511)
        return false;
    nad_.store(value);
    return true;
}

bool Protocol_ISO_TP::setBlockSize(uint8_t value)
{
    if (!busChannel(ChannelCAN))
        return false;
    blockSize_.store(value);
    return true;
}

bool Protocol_ISO_TP::findPayload(const uint8_t* pci, const uint8_t* end, const uint8_t** payload)
{
    if (pci >= end)
        return false;
    const auto left = static_cast<uint64_t>(end - pci);
    uint64_t header = 0;
    uint64_t length = 0;
    switch (*pci >> 4) {
    case 0:
        header = (*pci & 0x0F) ? 1 : 2;
        if (left < header)
            return false;
        length = header == 1 ? (*pci & 0x0F) : pci[1];
        if (length > left - header)
            return false;
        break;
    case 1:
        if (left < 2)
            return false;
        length = (static_cast<uint64_t>(*pci & 0x0F) << 8) | pci[1];
        header = 2;
        if (length == 0) {
            header = 6;
            if (left < header)
                return false;
            length = (uint64_t{pci[2]} << 24) | (uint64_t{pci[3]} << 16) | (uint64_t{pci[4]} << 8) | pci[5];
        }
        if (length <= left - header)
            return false;
        break;
    default: return false;
    }
    if (payload)
        *payload = pci + header;
    return true;
}

bool Protocol_ISO_TP::isFirstFrame(const _KXC_JUMBO_FRAME& frame) const
{
    const uint32_t length = std::min<uint32_t>(frame.length, sizeof frame.data);
    if (length < 2)
        return false;
    const uint8_t* end = frame.data + length;
    const int16_t nad = nad_.load();
    if (nad < 0) {
        if (findPayload(frame.data, end))
            return true;
        if (nad == -2)
            return false;
    }
    if (length == 2)
        return false;
    if (nad >= 256 && frame.data[0] != (nad & 0xFF))
        return false;
    return findPayload(frame.data + 1, end);
}

std::shared_ptr<utils::PropertyManagerInterface>
Protocol_ISO_TP::makeFirstFrameObject(const std::shared_ptr<ProtocolBase>& self, const _KXC_JUMBO_FRAME& frame)
{
    auto object = std::make_shared<ISO_TP_FirstFrameObject>(self, &frame);
    return std::shared_ptr<utils::PropertyManagerInterface>(
        object, static_cast<utils::PropertyManager<ISO_TP_FirstFrameObject>*>(object.get()));
}

} // namespace kestrix
