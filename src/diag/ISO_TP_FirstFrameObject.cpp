#include "diag/ISO_TP_FirstFrameObject.h"

#include "diag/Protocol_ISO_TP.h"

namespace kestrix {
namespace {

constexpr int kNotReadable = -100095;

} // namespace

uint8_t ISO_TP_FirstFrameObject::getFFNAD(int& code) const
{
    const auto* iso = dynamic_cast<const Protocol_ISO_TP*>(protocol().get());
    if (!iso || iso->getNAD() == -2 || dataLength() < 2 || frame().data[1] >= 0x20) {
        code = kNotReadable;
        return 0;
    }
    code = 0;
    return frame().data[0];
}

std::vector<uint8_t> ISO_TP_FirstFrameObject::getFFPayLoad(int& code) const
{
    return extractPayload(1, code);
}

std::vector<uint8_t> ISO_TP_FirstFrameObject::getFFPayLoadNoNAD(int& code) const
{
    return extractPayload(0, code);
}

std::vector<uint8_t> ISO_TP_FirstFrameObject::extractPayload(uint32_t pciIndex, int& code) const
{
    code = kNotReadable;
    const uint32_t length = dataLength();
    if (!protocol() || pciIndex >= length)
        return {};
    const uint8_t* data = frame().data;
    const uint8_t* pci = data + pciIndex;
    const uint8_t* end = data + length;
    // The PCI and the length bytes of its form must lie inside the data.
    const auto left = static_cast<uint32_t>(end - pci);
    uint32_t headerBytes = 0;
    switch (*pci >> 4) {
    case 0: headerBytes = (*pci & 0x0F) ? 1 : 2; break;
    case 1: headerBytes = left >= 2 && (*pci & 0x0F) == 0 && pci[1] == 0 ? 6 : 2; break;
    default: return {};
    }
    if (left < headerBytes)
        return {};
    code = 0;
    return std::vector<uint8_t>(pci + headerBytes, end);
}

} // namespace kestrix
