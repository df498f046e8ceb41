// The walkers of macros, macro selections, tables and events: each writes
// one block of a LIN or CAN section, nothing for a section without such
// items. The preparation steps have already turned the commands' links into
// numbers in their parameter lists.

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "core/Reference.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/CommandCodes.h"
#include "sdf/model/EventAction.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroCommand.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/Table.h"
#include "sdf/model/TableCell.h"
#include "sdf/model/TableColumnDescription.h"
#include "sdf/model/TableRowDescription.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFSerializer.h"

namespace sdf::serialize {

using namespace sdf::model;

namespace {

constexpr int32_t kNoAutostart = -1; // 0xFFFFFFFF
constexpr int32_t kInjectCode = 0x308;
constexpr int64_t kInjectWithoutData = 0x4;
// Table, row and column numbers travel as 16-bit values.
constexpr size_t kMaxTables = 32767;
constexpr int32_t kRowCommentKind = 100;

// The descriptor list of a table: one per column with a trailing run of
// equal descriptors cut to its first member; {0} without columns.
std::vector<uint16_t> columnDescriptors(const std::vector<std::shared_ptr<TableColumnDescription>>& columns)
{
    std::vector<uint16_t> list;
    list.reserve(columns.size());
    for (const auto& column : columns)
        list.push_back(uint16_t((column->getFormat() << 8) | (column->isSigned() ? 0x80 : 0) | column->getWidth()));
    if (list.empty())
        return {0};
    size_t end = list.size();
    while (end > 1 && list[end - 2] == list.back())
        --end;
    list.resize(end);
    return list;
}

// The label as the writers take it: up to its first NUL.
std::string labelOf(const MacroCommand& command)
{
    const std::string& label = command.getLabel();
    return label.substr(0, label.find('\0'));
}

} // namespace

void SDFDataSerialize::serializeMacros(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    const auto macros = section->getMacros();
    if (macros.empty())
        return;
    const auto& autostart = section->autostartMacro;
    const bool ownAutostart = autostart && autostart->getParent().get() == section.get();
    serializer->macrosBegin(int32_t(macros.size()), ownAutostart ? autostart->getMacroNumber() : kNoAutostart);
    std::vector<uint8_t> noData;
    for (size_t macroNr = 0; macroNr < macros.size(); ++macroNr) {
        const auto& macro = macros[macroNr];
        const auto commands = SDFBaseItem::childrenOf<MacroCommand>(macro);
        serializer->macroBegin(int32_t(macroNr), macro->getName(), int32_t(commands.size()));
        for (size_t position = 0; position < commands.size(); ++position) {
            const auto& command = *commands[position];
            auto parameters = command.getParameters();
            const int32_t code = codeFromCommandType(command.getCommandType(), parameters);
            auto data = command.getData();
            if (code == kInjectCode && !parameters.empty() && (parameters[0] & kInjectWithoutData) != 0)
                data.clear();
            serializer->macroCommand(int32_t(position), code, int32_t(command.getFlags()), parameters, data,
                                     labelOf(command), command.getConditionType(), command.getConditionNumber(),
                                     command.getConditionDescription(), command.getConditionFlags());
            serializeComments(commands[position]);
        }
        serializer->macroEnd();
        serializeComments(macro);
    }
    serializer->macrosEnd();
}

void SDFDataSerialize::serializeMacroSelections(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    const auto selections = section->getMacroSelections();
    if (selections.empty())
        return;
    // Each selection's macros, in the order of the links among the
    // section's children: one walk over the links for all selections.
    std::vector<std::vector<int32_t>> lists(selections.size());
    section->forEachChild<utils::ReferenceBase>([&](const std::shared_ptr<utils::ReferenceBase>& link) {
        const auto left = std::dynamic_pointer_cast<MacroSelection>(link->getLeft());
        const auto right = std::dynamic_pointer_cast<Macro>(link->getRight());
        if (!left || !right || left->getParent().get() != section.get())
            return;
        const int index = left->getIndex();
        if (index >= 0 && size_t(index) < lists.size())
            lists[size_t(index)].push_back(right->getMacroNumber());
    });
    serializer->macroSelectionsBegin(int32_t(selections.size()));
    for (size_t number = 0; number < selections.size(); ++number) {
        serializer->macroSelection(int32_t(number), selections[number]->getName(), lists[number]);
        serializeComments(selections[number]);
    }
    serializer->macroSelectionsEnd();
}

void SDFDataSerialize::serializeTables(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    const auto tables = SDFBaseItem::childrenOf<Table>(section);
    if (tables.empty())
        return;
    if (tables.size() > kMaxTables) {
        // The table numbers would not fit: the device would get none of them.
        const std::string text = "the section \"" + section->getName() + "\" holds " + std::to_string(tables.size()) +
                                 " tables, more than " + std::to_string(kMaxTables);
        serializer->reportSerializeError("", 0, "", text.c_str());
        return;
    }
    serializer->tablesBegin(int32_t(tables.size()));
    char number[24];
    for (size_t t = 0; t < tables.size(); ++t) {
        const auto& table = tables[t];
        const auto rows = SDFBaseItem::childrenOf<TableRowDescription>(table);
        const auto columns = SDFBaseItem::childrenOf<TableColumnDescription>(table);
        serializer->tableDef(table->getName(), uint16_t(rows.size()), uint16_t(columns.size()),
                             columnDescriptors(columns));
        serializeComments(table);
        // Rows with a kind-100 comment that has yet to go out with their
        // first written cell.
        std::vector<bool> rowPending(rows.size());
        for (size_t r = 0; r < rows.size(); ++r)
            rowPending[r] = SDFComment::getCommentByFlag(rows[r], kRowCommentKind) != nullptr;
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto& column = columns[c];
            std::snprintf(number, sizeof number, "%zu", c);
            if (column->getName() != number) {
                serializer->tableColumn(uint16_t(t), uint16_t(c), 0, column->getName());
                serializeComments(column);
            }
            for (size_t r = 0; r < rows.size(); ++r) {
                const bool first = rowPending[r];
                const auto cell = rows[r]->getCellForColumn(column);
                if (!cell)
                    continue;
                bool written = false;
                if (!column->isBinary()) {
                    const int64_t value = cell->getInteger();
                    if (value != 0 || first) {
                        serializer->tableValue(uint16_t(t), uint16_t(r), uint16_t(c), value);
                        written = true;
                    }
                } else {
                    const std::string bytes = cell->getText();
                    if (!bytes.empty() || first) {
                        serializer->tableValueBin(uint16_t(t), uint16_t(r), uint16_t(c), bytes);
                        written = true;
                    }
                }
                if (first && written) {
                    serializeComments(rows[r]);
                    rowPending[r] = false;
                }
            }
        }
    }
    serializer->tablesEnd();
}

void SDFDataSerialize::serializeEvents(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    std::vector<int64_t> values;
    for (const auto& device : section->getEventDevices()) {
        const auto definitions = device->getEventDefinitions();
        if (definitions.empty())
            continue;
        serializer->eventsBegin(int32_t(definitions.size()), int32_t(device->getCategory()));
        for (size_t nr = 0; nr < definitions.size(); ++nr) {
            const auto& definition = definitions[nr];
            for (const auto& action : SDFBaseItem::childrenOf<EventAction>(definition)) {
                const auto code = eventActionFromCommandType(action->getCommandType());
                values = action->getParameters();
                if (code.action == kSignalAction) {
                    uint32_t subCode = code.subCode;
                    if (subCode == kAddSubCode && values.size() >= 2 && values[1] < 0) {
                        subCode = kSubtractSubCode;
                        values[1] = int64_t(0 - uint64_t(values[1]));
                    }
                    values.insert(values.begin(), int64_t(subCode));
                    if (values.size() < kSignalActionValues)
                        values.resize(kSignalActionValues, 0);
                }
                serializer->eventDefinition(int32_t(nr), int32_t(definition->getType()), int32_t(definition->getNum()),
                                            definition->getDescr(), definition->getFlags(), int32_t(code.action),
                                            values);
                serializeComments(action);
            }
            // A plain definition comment goes out with kind 1; the model keeps its kind.
            for (const auto& child : definition->getChildrenCopy(typeid(SDFComment))) {
                const auto& comment = static_cast<const SDFComment&>(*child);
                serializer->comment(int8_t(comment.getFlag() == 0 ? 1 : comment.getFlag()), comment.getText());
            }
        }
        serializer->eventsEnd();
    }
}

} // namespace sdf::serialize
