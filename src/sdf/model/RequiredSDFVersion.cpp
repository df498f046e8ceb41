/*
 * Raises a running version v over the items of a set and returns it; no step lowers it. Each
 * section first contributes its live records, then its content, where one walk over the macro
 * commands collects flags that the version rules test afterwards. The kinds of section are counted
 * along the way and judged only after the loop, because whether format 2 can hold the set depends
 * on all its sections together.
 */
#include "sdf/model/RequiredSDFVersion.h"

#include <algorithm>
#include <limits>

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/BUSProtocolServiceSignalReference.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/EventAction.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroCommand.h"
#include "sdf/model/SDFSupportBase.h"

namespace sdf::model {

namespace {

using sdf::AbstractCommands;

// The 32-bit limits themselves still fit: 2147483647 gives false and 2147483648 gives true, as
// does an unsigned 32-bit value such as 4294967295.
bool outside32(int64_t value)
{
    return value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max();
}

// What the content rules look at, gathered in one walk over the section.
struct SectionContent {
    bool tableCommand = false;
    bool addSignalWithLimits = false;
    bool mathFunction = false; // SetSignalMath with function 18 to 21
    bool gotoParameters = false;
    bool mathCommand = false;

    explicit SectionContent(const AbstractSection& section)
    {
        for (const auto& macro : section.getMacros())
            for (const auto& command : SDFBaseItem::childrenOf<MacroCommand>(macro))
                look(*command);
    }

    void look(const MacroCommand& command)
    {
        const auto type = command.getCommandType();
        const uint64_t count = command.getParameterCount();
        switch (type) {
        case AbstractCommands::TableRead:
        case AbstractCommands::TableWrite:
        case AbstractCommands::TableCount:
        case AbstractCommands::RowCount:
        case AbstractCommands::ColumnCount:
            tableCommand = true;
            break;
        case AbstractCommands::AddSignal:
            addSignalWithLimits |= count >= 3;
            break;
        case AbstractCommands::SetSignalMath: {
            mathCommand = true;
            // Index 1 exists only from two parameters on, so the count test below keeps a shorter
            // command from setting the flag, whatever this read gives.
            const int64_t function = command.getParameter(1, 0);
            mathFunction |= count >= 2 && function >= 18 && function <= 21;
            break;
        }
        case AbstractCommands::Goto:
        case AbstractCommands::GotoSub:
            // Parameter 0 does not count. The !gotoParameters test ends the loop at the first
            // non-zero value and also keeps a later command from overwriting true with false.
            // Parameters 5, 0, 7 set the flag at i = 2; 5, 0 leave it as it was.
            for (uint64_t i = 1; i < count && !gotoParameters; ++i)
                gotoParameters = command.getParameter(i, 0) != 0;
            break;
        default:
            break;
        }
    }
};

bool has64BitValue(const AbstractSection& section, const std::shared_ptr<AbstractSimplified>& description)
{
    if (description) {
        for (const auto& link : description->getChildrenCopy(typeid(utils::ReferenceBase))) {
            const auto* mapping = dynamic_cast<const BUSProtocolServiceSignalReference*>(link.get());
            if (mapping && outside32(mapping->getValue()) &&
                std::dynamic_pointer_cast<BUSProtocolService>(mapping->getLeft()))
                return true;
        }
        if (section.type() == sdf::SECTION_CAN)
            for (const auto& signal : description->getChildrenCopy(typeid(AbstractSignal)))
                if (const auto* can = dynamic_cast<const CANSignal*>(signal.get());
                    can && outside32(can->getMultiplexerValue()))
                    return true;
    }
    // Event action parameters are checked in every kind of section, even when it has no
    // description.
    for (const auto& device : section.getEventDevices())
        for (const auto& definition : device->getEventDefinitions())
            for (const auto& action : SDFBaseItem::childrenOf<EventAction>(definition))
                for (int64_t value : action->getParameters())
                    if (outside32(value))
                        return true;
    return false;
}

// The rules run from the highest version down, each guarded by v, so the first that holds makes
// the lower ones skip. With v = 300, a non-zero goto parameter and a math command, v becomes 303
// and the rules for 302 and 301 are not tested.
SDFVersion contentVersion(const AbstractSection& section, SDFVersion v)
{
    const auto description = section.getSimplified();
    const auto protocols = SDFBaseItem::childrenOf<BUSProtocol>(description);
    const SectionContent content(section);

    if (v < 310 && (section.getTableCount() != 0 || content.tableCommand))
        v = 310;
    if (v < 307) {
        const bool linTypes = section.type() == sdf::SECTION_LIN &&
                              std::any_of(protocols.begin(), protocols.end(),
                                          [](const auto& p) { return p->getProtocolType() >= 4; });
        // has64BitValue stands last because it walks links, signals and event actions; the ||
        // skips that walk once a cheaper test holds.
        if (linTypes || content.addSignalWithLimits || has64BitValue(section, description))
            v = 307;
    }
    if (v < 305 && content.mathFunction)
        v = 305;
    if (v < 303 && content.gotoParameters)
        v = 303;
    if (v < 302 && !protocols.empty())
        v = 302;
    if (v < 301 && content.mathCommand)
        v = 301;
    return v;
}

// What a format 2 stream holds: one LIN section, with the sequences of at
// most one device section; no CAN section. Its reader makes up the device
// section, so a set without one fits as well.
struct Format2Sections {
    uint32_t lin = 0;
    uint32_t device = 0;
    uint32_t other = 0;
    bool any = false;

    void count(const AbstractSection& section)
    {
        any = true;
        switch (section.type()) {
        case sdf::SECTION_LIN: ++lin; break;
        case sdf::SECTION_DEVICE: ++device; break;
        default: ++other; break;
        }
    }
    // One LIN section with one device section passes; a device section alone fails because lin is
    // 0. Without !any an empty set would fail too and lift the base.
    bool holds() const { return !any || (lin == 1 && device <= 1 && other == 0); }
};

} // namespace

SDFVersion requiredSDFVersion(const std::vector<std::shared_ptr<utils::BaseItem>>& items, SDFVersion base)
{
    SDFVersion v = base;
    Format2Sections format2;
    for (const auto& item : items) {
        const auto* section = dynamic_cast<const AbstractSection*>(item.get());
        if (!section)
            continue;
        format2.count(*section);
        // Records of items that no longer exist are stale and do not count.
        for (const auto& child : section->getChildrenCopy(typeid(SDFSupportBase))) {
            const auto& record = static_cast<const SDFSupportBase&>(*child);
            if (record.itemAlive())
                v = std::max(v, record.getVersion());
        }
        // 310 is the highest version the content rules can give, so from there on a walk could not
        // change v.
        if (v < 310)
            v = contentVersion(*section, v);
    }
    // With a base of 200, two LIN sections end at 300, while a single LIN section without records
    // or matching content stays at 200.
    if (v < 300 && !format2.holds())
        v = 300;
    return v;
}

} // namespace sdf::model
