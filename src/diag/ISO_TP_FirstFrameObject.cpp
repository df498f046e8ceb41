#include "diag/ISO_TP_FirstFrameObject.h"

#include "diag/Protocol_ISO_TP.h"

namespace kestrix {
namespace {

constexpr int kNotReadable = -100095;

} // namespace

int ISO_TP_FirstFrameObject::getFFNAD(int32_t& nad) const
{
    const auto* iso = dynamic_cast<const Protocol_ISO_TP*>(protocol().get());
    if (!iso || iso->getNAD() == -2 || dataLength() < 2 || frame().data[1] >= 0x20)
        return kNotReadable;
    nad = frame().data[0];
    return 0;
}

int ISO_TP_FirstFrameObject::getFFPayLoad(std::vector<uint8_t>& payload) const
{
    return extractPayload(1, payload);
}

int ISO_TP_FirstFrameObject::getFFPayLoadNoNAD(std::vector<uint8_t>& payload) const
{
    return extractPayload(0, payload);
}

int ISO_TP_FirstFrameObject::extractPayload(uint32_t pciIndex, std::vector<uint8_t>& payload) const
{
    payload.clear();
    const uint32_t length = dataLength();
    if (!protocol() || pciIndex >= length)
        return kNotReadable;
    const uint8_t* data = frame().data;
    const uint8_t* pci = data + pciIndex;
    const uint8_t* end = data + length;
    // The PCI and the length bytes of its form must lie inside the data.
    const auto left = static_cast<uint32_t>(end - pci);
    uint32_t headerBytes = 0;
    switch (*pci >> 4) {
    case 0: headerBytes = (*pci & 0x0F) ? 1 : 2; break;
    case 1: headerBytes = left >= 2 && (*pci & 0x0F) == 0 && pci[1] == 0 ? 6 : 2; break;
    default: return kNotReadable;
    }
    if (left < headerBytes)
        return kNotReadable;
    payload.assign(pci + headerBytes, end);
    return 0;
}

} // namespace kestrix
