// The walkers of the menu, the JORQ setup, the handheld logger and keyboard,
// cooling and the source setup. A section without such a block writes
// nothing for it. An entry whose signal no longer exists is left out of the
// logger and the JORQ setup (and not counted); a menu entry of a signal,
// macro or selection that no longer exists is handed on with the number -1,
// which the file writers refuse.

#include <algorithm>
#include <array>
#include <map>

#include "core/ReferenceBase.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/CoolingNode.h"
#include "sdf/model/CoolingResponse.h"
#include "sdf/model/JORQSetup.h"
#include "sdf/model/JORQSignalVisibility.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/SourceSetup.h"
#include "sdf/model/SourceSetupCAN.h"
#include "sdf/model/SourceSetupFreq.h"
#include "sdf/model/TovrinUIMacroSelection.h"
#include "sdf/model/TovrinUISubmenuEntry.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskKeyboardButton.h"
#include "sdf/model/VeskLogger.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFSerializer.h"

namespace sdf::serialize {

using namespace sdf::model;

namespace {

constexpr size_t kMenuNameLength = 63;
constexpr int32_t kGone = -1;
constexpr uint32_t kMenuButton = 10; // counted for max_btn, never written

int32_t signalNumber(const std::shared_ptr<utils::BaseItem>& item)
{
    const auto signal = std::dynamic_pointer_cast<AbstractSignal>(item);
    return signal ? signal->signalNr() : kGone;
}

// The number of the item a menu entry links to, kGone when it is gone.
int32_t linkedNumber(const TovrinUIElementBase& entry)
{
    const auto item = entry.getLinkedItem();
    switch (entry.getKind()) {
    case TovrinUIElementBase::KIND_SIGNAL:
    case TovrinUIElementBase::KIND_EDITABLE_SIGNAL: return signalNumber(item);
    case TovrinUIElementBase::KIND_MACRO: {
        const auto macro = std::dynamic_pointer_cast<Macro>(item);
        return macro ? macro->getMacroNumber() : kGone;
    }
    case TovrinUIElementBase::KIND_MACRO_SELECTION: {
        const auto selection = std::dynamic_pointer_cast<MacroSelection>(item);
        return selection ? selection->getIndex() : kGone;
    }
    default: return kGone;
    }
}

SDFDataSerialize::Items menuEntries(const std::shared_ptr<utils::BaseItem>& submenu)
{
    return submenu ? submenu->getChildrenCopy(typeid(TovrinUIElementBase)) : SDFDataSerialize::Items{};
}

} // namespace

void SDFDataSerialize::serializeMenu(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    const auto entries = menuEntries(section->getMenuRoot());
    if (entries.empty())
        return;
    serializer->menuBegin(int32_t(entries.size()));
    serializeMenuEntry(entries);
    serializer->menuEnd();
}

void SDFDataSerialize::serializeMenuEntry(const Items& entries)
{
    for (const auto& item : entries) {
        const auto& entry = static_cast<const TovrinUIElementBase&>(*item);
        const std::string name = entry.getName().substr(0, kMenuNameLength);
        const int32_t number = linkedNumber(entry);
        switch (entry.getKind()) {
        case TovrinUIElementBase::KIND_SIGNAL:
            // Written whole; skipped once its signal is gone.
            if (number != kGone)
                serializer->menuMonitoredSignal(entry.getName(), number);
            break;
        case TovrinUIElementBase::KIND_EDITABLE_SIGNAL: serializer->menuEditableSignal(name, number); break;
        case TovrinUIElementBase::KIND_MACRO: serializer->menuRunMacro(name, number); break;
        case TovrinUIElementBase::KIND_MACRO_SELECTION: {
            static const std::map<int32_t, std::string> kNoAliases;
            const auto* selection = dynamic_cast<const TovrinUIMacroSelection*>(&entry);
            const auto& aliases = selection ? selection->getAliases() : kNoAliases;
            serializer->menuMacroSelectionBegin(name, number, int32_t(aliases.size()));
            for (const auto& [aliasNr, text] : aliases)
                serializer->menuAlias(text, aliasNr);
            serializer->menuMacroSelectionEnd();
            break;
        }
        case TovrinUIElementBase::KIND_SUBMENU: {
            const auto children = menuEntries(item);
            serializer->menuSubmenuBegin(name, int32_t(children.size()));
            serializeMenuEntry(children);
            serializer->menuSubmenuEnd();
            break;
        }
        default: break;
        }
        serializeComments(item);
    }
}

void SDFDataSerialize::serializeJorqSetup(const std::shared_ptr<AbstractSection>& section)
{
    const auto setup = section ? section->getJORQSetup() : nullptr;
    if (!setup)
        return;
    const auto entries = SDFBaseItem::childrenOf<JORQSignalVisibility>(setup);
    const auto live =
        std::count_if(entries.begin(), entries.end(), [](const auto& entry) { return entry->getSignal() != nullptr; });
    if (live == 0)
        return;
    serializer->jorqSetupBegin(int32_t(live), setup->getName(), int32_t(setup->getVersion()), setup->getComment());
    for (const auto& entry : entries) {
        const auto signal = entry->getSignal();
        const auto list = entry->getValues();
        // A longer list is not written (the count then falls short); a
        // shorter one is written with 0 in the missing places.
        if (!signal || list.size() > 3)
            continue;
        std::array<int32_t, 3> values{};
        std::copy(list.begin(), list.end(), values.begin());
        serializer->jorqSignalVisibility(signal->signalNr(), values);
    }
    serializer->jorqSetupEnd();
}

void SDFDataSerialize::serializeSourceSetup(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    const auto setups = SDFBaseItem::childrenOf<SourceSetup>(section);
    if (setups.empty())
        return;
    // Only the first source setup of a section is written.
    const auto& setup = setups.front();
    const auto frequencyInputs = setup->getFreqInputs();
    const auto canInputs = setup->getCANInputs();
    serializer->sourceSetupBegin(int32_t(setup->getDevice()), int32_t(frequencyInputs.size()),
                                 int32_t(canInputs.size()), int32_t(setup->getCanSpeed()));
    for (const auto& input : frequencyInputs)
        serializer->sourceSetupFreqInput(int32_t(input->getSrcIndex()), int32_t(input->getInputNr()),
                                         int32_t(input->getScale()), int32_t(input->getScale2()),
                                         int32_t(input->getOffset()), int32_t(input->getSignalNr()));
    for (const auto& input : canInputs)
        serializer->sourceSetupCanInput(int32_t(input->getSrcIndex()), int32_t(input->getMsgId()),
                                        int32_t(input->getMsgIdLen()), int32_t(input->getValOffset()),
                                        int32_t(input->getValLen()), int32_t(input->getScale()),
                                        int32_t(input->getScale2()), int32_t(input->getOffset()),
                                        int32_t(input->getSignalNr()));
    serializer->sourceSetupEnd();
}

void SDFDataSerialize::serializeVeskLogger(const std::shared_ptr<AbstractSection>& section)
{
    const auto logger = section ? section->getVeskLogger() : nullptr;
    if (!logger)
        return;
    // The logged signals are the right ends of the section's links that
    // start at the logger.
    std::vector<int32_t> signals;
    section->forEachChild<utils::ReferenceBase>([&](const std::shared_ptr<utils::ReferenceBase>& link) {
        if (link->getLeft().get() != logger.get())
            return;
        const int32_t number = signalNumber(link->getRight());
        if (number != kGone)
            signals.push_back(number);
    });
    if (signals.empty())
        return;
    serializer->veskLoggerBegin(int32_t(logger->getFilterType()), int32_t(logger->getDestination()),
                                int32_t(signals.size()));
    for (const int32_t signal : signals)
        serializer->veskLoggerSignal(signal);
    serializer->veskLoggerEnd();
}

void SDFDataSerialize::serializeVeskKeyboard(const std::shared_ptr<AbstractSection>& section)
{
    const auto keyboard = section ? section->getVeskKeyboard() : nullptr;
    if (!keyboard)
        return;
    const auto buttons = SDFBaseItem::childrenOf<VeskKeyboardButton>(keyboard);
    int32_t shown[VeskKeyboard::kKeyCount];
    for (int key = 1; key <= VeskKeyboard::kKeyCount; ++key)
        shown[key - 1] = keyboard->showValueSignal(key);
    if (shown[0] < 0 && shown[1] < 0 && buttons.empty())
        return;
    int64_t maxButton = 1;
    for (const auto& button : buttons)
        if (!button->getLabel().empty())
            maxButton = std::max(maxButton, int64_t(button->getId()) + 1);
    serializer->veskKeyboardBegin(shown[0], keyboard->getKeyName(1), shown[1], keyboard->getKeyName(2), shown[2],
                                  keyboard->getKeyName(3), shown[3], keyboard->getKeyName(4), shown[4],
                                  keyboard->getKeyName(5), int32_t(maxButton));
    for (const auto& button : buttons)
        if (!button->getLabel().empty() && button->getId() != kMenuButton)
            serializer->veskKeyboardButton(int32_t(button->getId()), button->getLabel());
    serializer->veskKeyboardEnd();
}

void SDFDataSerialize::serializeCooling(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    const auto responses = SDFBaseItem::childrenOf<CoolingResponse>(section);
    const auto nodes = SDFBaseItem::childrenOf<CoolingNode>(section);
    if (responses.empty() && nodes.empty())
        return;
    serializer->coolingBegin();
    serializer->coolingResponsesBegin(int32_t(responses.size()));
    for (const auto& response : responses)
        serializer->coolingResponse(int32_t(response->getService()), int32_t(response->getGroup()),
                                    int32_t(response->getIndex()), response->getValues());
    serializer->coolingResponsesEnd();
    serializer->coolingNodesBegin(int32_t(nodes.size()));
    for (const auto& node : nodes)
        serializer->coolingNode(int32_t(node->getAddress()), int32_t(node->getFlags()), node->getNameCopy());
    serializer->coolingNodesEnd();
    serializer->coolingEnd();
}

} // namespace sdf::serialize
