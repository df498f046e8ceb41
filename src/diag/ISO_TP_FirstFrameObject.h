#pragma once
// The first-frame object of the ISO-TP protocol: the NAD and the payloads of
// the frame in its two forms.

#include "diag/FirstFrameObject.h"

namespace kestrix {

class ISO_TP_FirstFrameObject : public utils::DerivedPropertyManager<ISO_TP_FirstFrameObject, FirstFrameObject> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    // The value with code 0, or 0 / no bytes with -100095 when the frame gives none.
    uint8_t getFFNAD(int& code) const;
    std::vector<uint8_t> getFFPayLoad(int& code) const;
    std::vector<uint8_t> getFFPayLoadNoNAD(int& code) const;

private:
    // The payload with the PCI at data index pciIndex: every byte from its
    // start to the end of the data, padding included.
    std::vector<uint8_t> extractPayload(uint32_t pciIndex, int& code) const;
};

} // namespace kestrix
