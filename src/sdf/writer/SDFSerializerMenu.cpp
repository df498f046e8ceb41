// The writers' callbacks of the menu and the JORQ setup. The menu messages
// are the same in every version but for the macro-selection entry: format 3
// writes the selection's number and its aliases, format 2 (which has no
// selections of its own) expands the remembered selection into one "macro"
// message per macro, named by the alias of its position.
//
// remaining counts the entries still announced by the open menu level;
// menuStack keeps the remaining of each enclosing level and, in format 2,
// the number of the open selection entry.

#include "sdf/writer/SDFSerializer_V2.h"
#include "sdf/writer/SDFSerializer_V3.h"

namespace sdf::serialize {

namespace {

constexpr size_t kMenuTextLimit = 256;
constexpr size_t kSetupNameLimit = 64;
constexpr size_t kSetupCommentLimit = 4096;
// The number an entry carries when the item it links to is gone; linksNothing turns it into an
// error.
constexpr int32_t kNoItem = -1;
// A named string, so that the choice in the format 2 menuMacroSelectionEnd can bind a reference to
// it or to a stored alias without making a copy.
const std::string kNoAlias;
constexpr const char* kTooManyAliases = "trying to serialize more aliases than max_alias specifies";
constexpr const char* kMissingAliases = "missing macro selection aliases";

} // namespace

// Reports and answers in one step: a caller that gets false only has to return.
bool SDFSerializer_V2::allWritten(uint32_t count, const char* missing)
{
    if (count != 0)
        reportSerializeError("", 0, "", missing);
    return count == 0;
}

// Only tests the counter. Callers lower it themselves once their entry has been handled.
bool SDFSerializer_V2::hasRoom(uint32_t count, const char* tooMany)
{
    if (count == 0)
        reportSerializeError("", 0, "", tooMany);
    return count != 0;
}

// Despite its name it takes nothing off remaining; each entry callback does that after writing.
bool SDFSerializer_V2::takeMenuEntry()
{
    return hasRoom(remaining, "trying to serialize more tovrin ui entries than max_entry specifies");
}

// True means the link is gone and the error has been reported. Callers test it after takeMenuEntry
// in one || chain, so an entry that fails both tests is reported once.
bool SDFSerializer_V2::linksNothing(int32_t number, const char* item, const std::string& name)
{
    if (number != kNoItem)
        return false;
    const std::string text = std::string("The ") + item + " \"" + name + "\" refers to an item that no longer exists.";
    reportSerializeError("", 0, "", text.c_str());
    return true;
}

void SDFSerializer_V2::menuBegin(int32_t maxEntry)
{
    if (!active)
        return;
    beginMessage("tovrin_ui_begin");
    putInt(maxEntry, "max_entry");
    finishMessage();
    remaining = uint32_t(maxEntry);
}

namespace {

// A signal, editable-signal or macro entry: the name (left out when empty)
// and the linked number.
void writeEntry(SDFSerializer& writer, const char* message, const char* item, const std::string& name,
                const char* numberField, int32_t number)
{
    writer.beginMessage(message);
    if (!name.empty()) {
        // A name over the limit leaves the message open. The callers do not learn of it and count
        // the entry as used.
        if (writer.exceedsLimit(name, kMenuTextLimit, "name", item, name))
            return;
        writer.putString(name, "name");
    }
    writer.putInt(number, numberField);
    writer.finishMessage();
}

} // namespace

void SDFSerializer_V2::menuMonitoredSignal(const std::string& name, int32_t signalNr)
{
    // Unlike the editable signal and the macro button, this entry does not go through
    // linksNothing, so a signal number of -1 is written as it is.
    if (!active || !takeMenuEntry())
        return;
    writeEntry(*this, "monitored_signal", "Displayed Signal", name, "signal_nr", signalNr);
    --remaining;
}

void SDFSerializer_V2::menuEditableSignal(const std::string& name, int32_t signalNr)
{
    if (!active || !takeMenuEntry() || linksNothing(signalNr, "Editable Signal", name))
        return;
    writeEntry(*this, "editable_signal", "Editable Signal", name, "signal_nr", signalNr);
    --remaining;
}

void SDFSerializer_V2::menuRunMacro(const std::string& name, int32_t macroNr)
{
    if (!active || !takeMenuEntry() || linksNothing(macroNr, "Macro execution Button", name))
        return;
    writeEntry(*this, "run_macro", "Macro execution Button", name, "macro_nr", macroNr);
    --remaining;
}

void SDFSerializer_V2::menuSubmenuBegin(const std::string& name, int32_t maxEntry)
{
    if (!active || !takeMenuEntry())
        return;
    // In a level with two entries left, 1 is saved here, the submenu then counts its own entries
    // in remaining, and menuSubmenuEnd brings the 1 back. The save has to come before remaining is
    // overwritten below.
    menuStack.push(remaining - 1); // the submenu is one entry of its level
    beginMessage("submenu_begin");
    if (exceedsLimit(name, kMenuTextLimit, "name", "SubMenu", name))
        return;
    putString(name, "name");
    putInt(maxEntry, "max_entry");
    finishMessage();
    remaining = uint32_t(maxEntry);
}

void SDFSerializer_V2::menuSubmenuEnd()
{
    if (!active)
        return;
    // An empty stack is treated as one missing entry. An end without a begin is therefore
    // reported, and top() and pop() below are not reached with nothing on the stack.
    if (!allWritten(menuStack.empty() ? 1 : remaining, "missing tovrin ui (submenu) entries"))
        return;
    writeEmptyMessage("submenu_end");
    remaining = menuStack.top();
    menuStack.pop();
}

void SDFSerializer_V2::menuEnd()
{
    // Checks the top level only; submenu levels have restored their parent's count by now.
    if (active && allWritten(remaining, "missing tovrin ui entries"))
        writeEmptyMessage("tovrin_ui_end");
}

// ---- Macro-selection entry, format 2 ----

void SDFSerializer_V2::menuMacroSelectionBegin(const std::string& name, int32_t selectionNr, int32_t maxAlias)
{
    if (!active || !takeMenuEntry() || linksNothing(selectionNr, "Macro Selection", name))
        return;
    // menuMacroSelectionEnd gets no arguments and reads the number back from here. The stack is
    // shared with the submenu levels, so the entry must be closed before the enclosing submenu is.
    // remaining is left alone, as a selection holds aliases and not menu entries.
    menuStack.push(uint32_t(selectionNr));
    const auto selection = rememberedSelections.find(selectionNr);
    if (selection == rememberedSelections.end()) {
        reportSerializeError("", 0, "", "macro selection does not exist");
        return;
    }
    beginMessage("macro_select_begin");
    if (exceedsLimit(name, kMenuTextLimit, "name", "Macro Selection", name))
        return;
    putString(name, "name");
    // Announces the macros of the remembered selection, not maxAlias, because the end callback
    // writes one "macro" message per macro however many aliases were given.
    putInt(int32_t(selection->second.size()), "max_macro");
    finishMessage();
    subRemaining = uint32_t(maxAlias);
}

void SDFSerializer_V2::menuAlias(const std::string& alias, int32_t aliasNr)
{
    if (!active || !hasRoom(subRemaining, kTooManyAliases))
        return;
    // Nothing is written yet, so aliases may arrive in any order. If a number comes twice the
    // first text stays, and both calls count against max_alias.
    menuAliases.try_emplace(uint32_t(aliasNr), alias);
    --subRemaining;
}

void SDFSerializer_V2::menuMacroSelectionEnd()
{
    if (!active || !allWritten(subRemaining, kMissingAliases))
        return;
    // The stack is tested before top() is read; an empty one takes the same error path as an
    // unknown number.
    const auto selection =
        menuStack.empty() ? rememberedSelections.end() : rememberedSelections.find(int32_t(menuStack.top()));
    if (selection == rememberedSelections.end()) {
        reportSerializeError("", 0, "", "macro selection does not exist");
        return;
    }
    // An alias number is the position of a macro in its selection.
    for (size_t position = 0; position < selection->second.size(); ++position) {
        // For the macros {12, 7, 30} and a single alias "Fan" with number 1, the messages are ""
        // with 12, "Fan" with 7 and "" with 30. An alias whose number is not below the selection's
        // size is never looked up.
        const auto alias = menuAliases.find(uint32_t(position));
        const std::string& text = alias != menuAliases.end() ? alias->second : kNoAlias;
        beginMessage("macro");
        if (exceedsLimit(text, kMenuTextLimit, "alias", "Macro Selection", ""))
            return;
        putString(text, "name");
        putInt(selection->second[position], "macro_nr");
        finishMessage();
    }
    writeEmptyMessage("macro_select_end");
    // Must be emptied here, or the next selection entry would take over these aliases, since
    // try_emplace does not replace existing ones.
    menuAliases.clear();
    menuStack.pop();
    // The whole selection, with all its macro messages, is one entry of its menu level.
    --remaining;
}

// ---- Macro-selection entry, format 3 ----

void SDFSerializer_V3::menuMacroSelectionBegin(const std::string& name, int32_t selectionNr, int32_t maxAlias)
{
    // Format 3 refers to the selection by number, so it needs neither rememberedSelections nor the
    // stack.
    if (!takeMenuEntry() || linksNothing(selectionNr, "MacroSelection", name))
        return;
    beginMessage("macro_selection_begin");
    if (exceedsLimit(name, kMenuTextLimit, "name", "MacroSelection", name))
        return;
    putString(name, "name");
    putInt(selectionNr, "nr");
    putInt(maxAlias, "max_alias");
    finishMessage();
    subRemaining = uint32_t(maxAlias);
}

void SDFSerializer_V3::menuAlias(const std::string& alias, int32_t aliasNr)
{
    if (!hasRoom(subRemaining, kTooManyAliases))
        return;
    beginMessage("alias");
    // Written at once, unlike in format 2. An alias that is too long leaves its message open and
    // is not counted.
    if (exceedsLimit(alias, kMenuTextLimit, "text", "MacroSelection Macro Alias", alias))
        return;
    putString(alias, "name");
    putInt(aliasNr, "alias_nr");
    finishMessage();
    --subRemaining;
}

void SDFSerializer_V3::menuMacroSelectionEnd()
{
    if (!allWritten(subRemaining, kMissingAliases))
        return;
    writeEmptyMessage("macro_selection_end");
    // The entry is charged to its menu level here, not at its begin, so it counts only when all
    // announced aliases were written.
    --remaining;
}

// ---- JORQ setup, the same in every version ----

void SDFSerializer_V2::jorqSetupBegin(int32_t maxMappings, const std::string& name, int32_t version,
                                      const std::string& comment)
{
    if (!active)
        return;
    beginMessage("jorqsetup_begin");
    putInt(maxMappings, "max_mappings");
    if (exceedsLimit(name, kSetupNameLimit, "name", "JORQSetup", name))
        return;
    putString(name, "name");
    putInt(version, "version");
    // The report quotes the setup's name, not the comment.
    if (exceedsLimit(comment, kSetupCommentLimit, "comment", "JORQSetup", name))
        return;
    putString(comment, "comment");
    // Uses the same counter as the menu levels, so a setup must not be started while a menu is
    // open. It is set only after both length checks have passed.
    remaining = uint32_t(maxMappings);
    finishMessage();
}

void SDFSerializer_V2::jorqSignalVisibility(int32_t signalNr, const std::array<int32_t, 3>& visibility)
{
    if (!active ||
        !hasRoom(remaining, "trying to serialize more jorq signal visibility entries than max_mappings specifies"))
        return;
    beginMessage("jorq_signal_visibility");
    putInt(signalNr, "signal_nr");
    // The three values are unnamed and identified by their order in the array.
    for (const int32_t value : visibility)
        putInt(value, nullptr);
    finishMessage();
    --remaining;
}

void SDFSerializer_V2::jorqSetupEnd()
{
    // Mappings that were announced but not written are reported, and the end message is then left
    // out.
    if (active && allWritten(remaining, "missing jorq signal visibility entries"))
        writeEmptyMessage("jorqsetup_end");
}

} // namespace sdf::serialize
