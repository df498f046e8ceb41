#include "sdf/model/VeskKeyboard.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"

namespace sdf::model {

namespace {
const std::string kNoName;
}

std::shared_ptr<SDFBaseItem> VeskKeyboard::clone() const
{
    return std::make_shared<VeskKeyboard>();
}

int32_t VeskKeyboard::showValueSignal(int key) const
{
    auto link = getKeyReference(key);
    if (!link)
        return -1;
    auto signal = std::dynamic_pointer_cast<AbstractSignal>(link->getRight());
    return signal ? signal->signalNr() : -1;
}

void VeskKeyboard::setShowValueSignal(int key, int32_t signalNumber)
{
    if (!validKey(key))
        return;
    auto section = std::dynamic_pointer_cast<AbstractSection>(getParent());
    std::shared_ptr<AbstractSignal> signal;
    if (section && signalNumber >= 0)
        signal = section->getSignalByIndex(static_cast<uint64_t>(signalNumber));
    auto& link = keyLinks_[static_cast<size_t>(key - 1)];
    if (link) {
        link->setRight(signal);
    } else if (section) {
        link = createKeyReference(section->getVeskKeyboard(), signal);
        link->setParent(section);
    }
}

std::shared_ptr<KeyboardSignalReference> VeskKeyboard::getKeyReference(int key) const
{
    return validKey(key) ? keyLinks_[static_cast<size_t>(key - 1)] : nullptr;
}

const std::string& VeskKeyboard::getKeyName(int key) const
{
    return validKey(key) ? keyNames_[static_cast<size_t>(key - 1)] : kNoName;
}

void VeskKeyboard::setKeyName(int key, std::string name)
{
    if (validKey(key))
        keyNames_[static_cast<size_t>(key - 1)] = std::move(name);
}

std::shared_ptr<KeyboardSignalReference> VeskKeyboard::createKeyReference(
    const std::shared_ptr<VeskKeyboard>& keyboard, const std::shared_ptr<AbstractSignal>& signal)
{
    return std::make_shared<KeyboardSignalReference>(keyboard, signal);
}

} // namespace sdf::model
