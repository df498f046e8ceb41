// The format 2 reader's blocks after the events: the menu with its macro
// selection entries, JORQ setup, source setup, handheld logger and
// keyboard, cooling and sequences.

#include <gtest/gtest.h>

#include "support/RecordingSDFHandler.h"
#include "support/SdfBusSection.h"
#include "support/SdfModelLoad.h"
#include "support/SdfReadRun.h"
#include "support/SdfStreamBuilder.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/Sequence.h"

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfBuild;
using kxtest::SdfStreamBuilder;
using Lines = std::vector<std::string>;

SdfStreamBuilder file(const SdfBuild& body)
{
    SdfStreamBuilder s;
    s.message("SDF", {E::str("2.13", "version")});
    body(s);
    return s;
}

SdfStreamBuilder menu(int32_t entries, const SdfBuild& body, const SdfBuild& before = {})
{
    return file([&](SdfStreamBuilder& s) {
        if (before)
            before(s);
        s.message("tovrin_ui_begin", {E::i32(entries, "max_entry")});
        body(s);
        s.bare("tovrin_ui_end");
    });
}

void modeEntry(SdfStreamBuilder& s)
{
    s.message("macro_select_begin", {E::str("Mode", "name"), E::i32(2, "max_macro")});
    s.message("macro", {E::str("Slow", "name"), E::i32(3, "macro_nr")});
    s.message("macro", {E::str("Fast", "name"), E::i32(1, "macro_nr")});
    s.bare("macro_select_end");
}

Lines run(const SdfStreamBuilder& s, kxtest::SdfReadRun& result, std::initializer_list<const char*> prefixes)
{
    kxtest::RecordingSDFHandler h;
    result = kxtest::readSdf(s.bytes(), h);
    return kxtest::linesStartingWith(h.lines, prefixes);
}

TEST(ReaderV2Menu, MacroSelectionEntriesMakeTheirSelectionsUnderTheSharedCounter)
{
    const Lines mode = {"macroSelectionsBegin(2)", "macroSelection(0, \"Mode\", [3, 1])",
                        "menuMacroSelectionBegin(\"Mode\", 0, 2)", "menuAlias(\"Slow\", 0)",
                        "menuAlias(\"Fast\", 1)", "menuMacroSelectionEnd()"};
    kxtest::SdfReadRun r;
    Lines expected = mode;
    // max_macro 0, and unnamed macro and signal entries.
    expected.insert(expected.end(), {"macroSelectionsBegin(0)", "macroSelection(1, \"Empty\", [])",
                                     "menuMacroSelectionBegin(\"Empty\", 1, 0)", "menuMacroSelectionEnd()",
                                     "macroSelectionsBegin(1)", "macroSelection(2, \"Anon\", [4])",
                                     "menuMacroSelectionBegin(\"Anon\", 2, 1)", "menuAlias(\"\", 0)",
                                     "menuMacroSelectionEnd()", "menuMonitoredSignal(\"\", 1)"});
    EXPECT_EQ(run(menu(4,
                       [](SdfStreamBuilder& s) {
                           modeEntry(s);
                           s.message("macro_select_begin", {E::str("Empty", "name"), E::i32(0, "max_macro")});
                           s.bare("macro_select_end");
                           s.message("macro_select_begin", {E::str("Anon", "name"), E::i32(1, "max_macro")});
                           s.message("macro", {E::i32(4, "macro_nr")});
                           s.bare("macro_select_end");
                           s.message("monitored_signal", {E::i32(1, "signal_nr")});
                       }),
                  r, {"macroSelection", "menuM", "menuAlias"}),
              expected);
    EXPECT_TRUE(r.result && !r.error) << kxtest::firstError(r.errors);

    // The events' selections come first: the menu's numbers go on from them.
    const auto withEvents = menu(1, modeEntry, [](SdfStreamBuilder& s) {
        s.message("events_begin", {E::i32(1, "max_events")});
        s.message("event_def", {E::i32(1, "nr"), E::i32(1, "type"), E::i32(2, "num"), E::i32(0, "descr"),
                                E::i32(0, "flags"), E::i32(4, "action"), E::i32(0), E::i32(0), E::i32(0),
                                E::i32(-1), E::i32(0)});
        s.bare("events_end");
    });
    EXPECT_EQ(run(withEvents, r, {"macroSelection(", "menuMacroSelectionBegin"}),
              (Lines{"macroSelection(0, \"Ported from event category 0 event 1\", [0])",
                     "macroSelection(1, \"Mode\", [3, 1])", "menuMacroSelectionBegin(\"Mode\", 1, 2)"}));
}

TEST(ReaderV2Menu, Failures)
{
    struct Case {
        int32_t entries;
        SdfBuild body;
        std::string report;
        Lines made;
    };
    const auto nest = [](int depth) {
        return [depth](SdfStreamBuilder& s) {
            for (int i = 0; i < depth; ++i)
                s.message("submenu_begin", {E::str("L" + std::to_string(i), "name"), E::i32(1, "max_entry")});
            s.message("run_macro", {E::i32(0, "macro_nr")});
            for (int i = 0; i < depth; ++i)
                s.bare("submenu_end");
        };
    };
    const std::vector<Case> cases = {
        // Format 3's entry is none of format 2.
        {1,
         [](SdfStreamBuilder& s) {
             s.message("macro_selection_begin", {E::i32(0, "nr"), E::i32(0, "max_alias")});
             s.bare("macro_selection_end");
         },
         "sdf.deserialize: required expected a valid tovrin ui entry", {}},
        // The selection is made before its end message is checked.
        {1,
         [](SdfStreamBuilder& s) {
             s.message("macro_select_begin", {E::str("Sel", "name"), E::i32(0, "max_macro")});
             s.message("macro", {E::i32(0, "macro_nr")});
         },
         "sdf.deserialize: required macro_select_end", {"macroSelection(0, \"Sel\", [])"}},
        {1, nest(33), "sdf.deserialize: Menu \"L32\" nests submenus deeper than 32 levels.", {}},
    };
    for (const Case& c : cases) {
        kxtest::SdfReadRun r;
        EXPECT_EQ(run(menu(c.entries, c.body), r, {"macroSelection(", "menuMacroSelectionBegin"}), c.made);
        EXPECT_TRUE(r.error);
        ASSERT_EQ(r.errors.size(), 2u);
        EXPECT_EQ(r.errors[0].rfind(c.report, 0), 0u) << r.errors[0];
        EXPECT_EQ(r.errors[1], "sdf.deserialize: Could not load Tovrin configuration.");
    }
    kxtest::SdfReadRun r;
    EXPECT_EQ(run(menu(1, nest(32)), r, {"menuRunMacro"}), (Lines{"menuRunMacro(\"\", 0)"}));
    EXPECT_TRUE(r.result && !r.error);
}

TEST(ReaderV2Blocks, HandheldSourceCoolingAndSequences)
{
    const auto s = file([](SdfStreamBuilder& b) {
        b.message("source_setup_begin", {E::i32(5, "device")}).bare("source_setup_end");
        b.message("vesk_logger_begin", {E::i32(1, "filtertype"), E::i32(2, "destination"), E::i32(3, "max_id")});
        b.message("signals", {E::i32(7, "id"), E::i32(8, "id")});
        b.message("signals", {E::i32(9, "id")});
        b.bare("vesk_logger_end");
        b.message("vesk_keyboard_begin", {E::i32(1, "showval1"), E::str("A", "name"), E::i32(2, "showval2"),
                                          E::str("B", "name"), E::i32(3, "max_btn")});
        b.message("btn", {E::i32(10, "id"), E::str("Go", "text")});
        b.bare("vesk_keyboard_end");
        b.bare("cooling_begin");
        b.message("clresp", {E::i32(0, "respcount")});
        b.message("clnode", {E::i32(0, "nodecount")});
        b.bare("cooling_end");
        b.message("sequences_begin", {E::i32(9, "max_sequences")});
        b.message("sequence_begin", {E::i32(0, "sequence_nr"), E::i32(5, "max_commands"), E::str("First", "name")});
        b.message("sequence_command", {E::i32(0, "command_nr"), E::str("start", "command"), E::str("ok", "expect")});
        b.message("sequence_command", {E::i32(1, "command_nr"), E::str("stop", "command")});
        b.bare("sequence_end");
        b.message("sequence_begin", {E::i32(1, "sequence_nr"), E::i32(0, "max_commands"), E::str("Second", "name"),
                                     E::str("none", "description")});
        b.bare("sequence_end");
        b.bare("sequences_end");
    });
    kxtest::SdfReadRun r;
    EXPECT_EQ(run(s, r, {"source", "vesk", "cooling", "sequence"}),
              (Lines{"sourceSetupBegin(5, 0, 0, 0)", "sourceSetupEnd()", "veskLoggerBegin(1, 2, 3)",
                     "veskLoggerSignal(7)", "veskLoggerSignal(8)", "veskLoggerSignal(9)", "veskLoggerEnd()",
                     "veskKeyboardBegin(1, \"A\", 2, \"B\", -1, \"\", -1, \"\", -1, \"\", 3)",
                     "veskKeyboardButton(10, \"Go\")", "veskKeyboardEnd()", "coolingBegin()",
                     "coolingResponsesBegin(0)", "coolingResponsesEnd()", "coolingNodesBegin(0)", "coolingNodesEnd()",
                     "coolingEnd()", "sequencesBegin(9)", "sequenceBegin(0, 5, \"First\", \"\")",
                     "sequenceCommand(0, \"start\", \"ok\")", "sequenceCommand(1, \"stop\", \"\")", "sequenceEnd()",
                     "sequenceBegin(1, 0, \"Second\", \"none\")", "sequenceEnd()", "sequencesEnd()"}));
    EXPECT_TRUE(r.result && !r.error) << kxtest::firstError(r.errors);

    // The sequences go to the device section.
    const auto model = kxtest::loadClean(s);
    ASSERT_TRUE(model);
    const auto device = model->getSectionByIndex(0);
    EXPECT_EQ(device->getName(), "DEVICE");
    EXPECT_EQ(device->getChildrenCopy(typeid(sdf::model::Sequence)).size(), 2u);
    EXPECT_TRUE(model->getSectionByIndex(1)->getChildrenCopy(typeid(sdf::model::Sequence)).empty());
}

TEST(ReaderV2Blocks, FormatTwoFailures)
{
    struct Case {
        SdfBuild body;
        std::string report;
        std::string text;
        Lines made;
    };
    const std::vector<Case> cases = {
        {[](SdfStreamBuilder& b) {
             b.message("vesk_keyboard_begin", {E::i32(1, "showval1"), E::str("A", "name"), E::i32(2, "showval2"),
                                               E::str("B", "name"), E::i32(3, "showval3"), E::str("C", "name"),
                                               E::i32(3, "max_btn")});
         },
         "sdf.deserialize: required DP_NAMED_INT \"max_btn\"", "Could not load Keyboard configuration.", {}},
        // The end is read before the entry is handed on.
        {[](SdfStreamBuilder& b) {
             b.message("source_setup_begin", {E::i32(5, "device"), E::i32(1, "max_freq")});
             b.message("freq_input", {E::i32(0, "src_index"), E::i32(1, "input_nr"), E::i32(2, "scale"), E::i32(3),
                                      E::i32(4, "offset"), E::i32(5, "signal_nr"), E::i32(6)});
         },
         "sdf.deserialize: required DP_END", "Could not load JORQ Source configuration.",
         {"sourceSetupBegin(5, 1, 0, 0)"}},
    };
    for (const Case& c : cases) {
        kxtest::SdfReadRun r;
        EXPECT_EQ(run(file(c.body), r, {"source", "vesk"}), c.made);
        ASSERT_EQ(r.errors.size(), 2u);
        EXPECT_EQ(r.errors[0].rfind(c.report, 0), 0u) << r.errors[0];
        EXPECT_EQ(r.errors[1], "sdf.deserialize: " + c.text);
    }
}

} // namespace
