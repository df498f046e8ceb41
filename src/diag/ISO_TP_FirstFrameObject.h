#pragma once
// The first-frame object of the ISO-TP protocol: the NAD and the payloads of
// the frame in its two forms.

#include "diag/FirstFrameObject.h"

namespace kestrix {

class ISO_TP_FirstFrameObject : public utils::DerivedPropertyManager<ISO_TP_FirstFrameObject, FirstFrameObject> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    // 0 and the value, or -100095 when the frame gives none.
    int getFFNAD(int32_t& nad) const;
    int getFFPayLoad(std::vector<uint8_t>& payload) const;
    int getFFPayLoadNoNAD(std::vector<uint8_t>& payload) const;

private:
    // The payload with the PCI at data index pciIndex: every byte from its
    // start to the end of the data, padding included.
    int extractPayload(uint32_t pciIndex, std::vector<uint8_t>& payload) const;
};

} // namespace kestrix
