#pragma once
// The handheld's keyboard: five value keys, each showing one signal of the
// section under a name; labelled buttons are its children.

#include "sdf/model/ModelReferences.h"
#include "sdf/model/SDFBaseItem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace sdf::model {

class VeskKeyboard : public SDFBaseItem {
public:
    static constexpr int kKeyCount = 5;

    VeskKeyboard() = default;

    std::shared_ptr<SDFBaseItem> clone() const override;

    // Signal numbers of the keys, -1 for a key without a live signal.
    int32_t getShowValueSignal1() const { return showValueSignal(1); }
    int32_t getShowValueSignal2() const { return showValueSignal(2); }
    int32_t getShowValueSignal3() const { return showValueSignal(3); }
    int32_t getShowValueSignal4() const { return showValueSignal(4); }
    int32_t getShowValueSignal5() const { return showValueSignal(5); }
    // Links a key to the signal at that position of the section's bus
    // description (none when the number names none); the key's link is made
    // on first use and retargeted afterwards.
    void setShowValueSignal1(int32_t signalNumber) { setShowValueSignal(1, signalNumber); }
    void setShowValueSignal2(int32_t signalNumber) { setShowValueSignal(2, signalNumber); }
    void setShowValueSignal3(int32_t signalNumber) { setShowValueSignal(3, signalNumber); }
    void setShowValueSignal4(int32_t signalNumber) { setShowValueSignal(4, signalNumber); }
    void setShowValueSignal5(int32_t signalNumber) { setShowValueSignal(5, signalNumber); }

    // Keys are numbered 1 to 5; other numbers answer nothing.
    int32_t showValueSignal(int key) const;
    void setShowValueSignal(int key, int32_t signalNumber);
    std::shared_ptr<KeyboardSignalReference> getKeyReference(int key) const;
    const std::string& getKeyName(int key) const;
    void setKeyName(int key, std::string name);

    static std::shared_ptr<KeyboardSignalReference> createKeyReference(
        const std::shared_ptr<VeskKeyboard>& keyboard, const std::shared_ptr<AbstractSignal>& signal);

private:
    static bool validKey(int key) { return key >= 1 && key <= kKeyCount; }

    std::array<std::shared_ptr<KeyboardSignalReference>, kKeyCount> keyLinks_;
    std::array<std::string, kKeyCount> keyNames_;
};

} // namespace sdf::model
