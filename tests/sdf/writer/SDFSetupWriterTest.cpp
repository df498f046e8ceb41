// The menu, JORQ setup, handheld logger and keyboard, cooling and source
// setup: their messages through the traversal in the file form of both
// formats and in the device forms, the count and limit checks of their
// writers, and the round trip through the readers.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "sdf/model/CoolingNode.h"
#include "sdf/model/CoolingResponse.h"
#include "sdf/model/JORQSetup.h"
#include "sdf/model/JORQSignalVisibility.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SourceSetup.h"
#include "sdf/model/SourceSetupCAN.h"
#include "sdf/model/SourceSetupFreq.h"
#include "sdf/model/TovrinUIEditableSignal.h"
#include "sdf/model/TovrinUIMacro.h"
#include "sdf/model/TovrinUIMacroSelection.h"
#include "sdf/model/TovrinUISignal.h"
#include "sdf/model/TovrinUISubmenuEntry.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskKeyboardButton.h"
#include "sdf/model/VeskLogger.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFSerializerFactory.h"
#include "sdf/writer/SDFSerializer_V3.h"
#include "sdf/model/SDFSupportBase.h"
#include "support/CapturingSink.h"
#include "support/DiagnosticsCapture.h"
#include "support/ModelBuilder.h"
#include "support/ModelCompare.h"
#include "support/SdfWriting.h"
#include "support/StreamDump.h"

using namespace sdf::model;
using namespace sdf::serialize;
using kxtest::CapturingSink;
using Lines = std::vector<std::string>;

namespace {

// Passed both as the file's version and as the writer's. With a single LIN section it gives format
// 2; the factory can still choose format 3 for other files.
constexpr uint32_t kFormat2 = 200;

// Keeps the parts of a section that tests refer to by position. The section has to be set before
// entry() or signal() is called, as both go through it.
struct Model {
    std::shared_ptr<SDFFile> file;
    std::shared_ptr<AbstractSection> section;
    std::vector<std::shared_ptr<Macro>> macros;
    std::shared_ptr<MacroSelection> selection;

    // Builds an item from the remaining arguments and hangs it below parent, or below the
    // section's menu root when parent is null. Entries are written in the order in which they are
    // added.
    template <class Entry, class... Args>
    std::shared_ptr<Entry> entry(const std::shared_ptr<utils::BaseItem>& parent, Args&&... args)
    {
        auto item = std::make_shared<Entry>(std::forward<Args>(args)...);
        item->setParent(parent ? parent : section->getMenuRoot());
        return item;
    }
    std::shared_ptr<AbstractSignal> signal(int number) const { return section->getSignalByIndex(uint64_t(number)); }
};

// A LIN (or CAN) section with `signals` 8-bit signals, three macros and one
// selection of all three.
Model model(uint32_t version = 300, int signals = 3, bool can = false)
{
    Model m;
    m.file = SDFFile::create(0, "", version);
    auto builder = can ? kxtest::ModelBuilder::can("C") : kxtest::ModelBuilder::lin("L");
    builder.inFile(m.file);
    for (int i = 0; i < signals; ++i)
        builder.signal("S" + std::to_string(i), 8);
    m.section = builder.build();
    // The macros M0 to M2 get the numbers 0 to 2, so an index into macros is also the macro_nr in
    // the expected lines.
    for (int i = 0; i < 3; ++i) {
        m.macros.push_back(std::make_shared<Macro>("M" + std::to_string(i)));
        m.macros.back()->setParent(m.section);
    }
    m.selection = std::make_shared<MacroSelection>(0, "Sel");
    m.selection->setParent(m.section);
    // The links are children of the section, and their order gives the positions 0 to 2 that
    // aliases refer to.
    for (const auto& macro : m.macros)
        std::make_shared<MacroSelectionMacroReference>(m.selection, macro)->setParent(m.section);
    return m;
}

// lines and lengths run in parallel: lengths[i] is the size of the message shown in lines[i]. An
// empty error means that the writer did not fail.
struct Written {
    Lines lines;
    std::string error; // the first error the sink was given
    std::vector<size_t> lengths;
};

// The stream of the model's file as the factory's writer for version writes
// it (device form for a target of deviceType when device is set).
Written write(const std::shared_ptr<SDFFile>& file, uint32_t version, bool device = false, uint32_t deviceType = 0)
{
    CapturingSink sink(65536);
    // The factory gets the sections because the format depends on them as well as on the version:
    // two sections asked for as 2.00 are written in format 3.
    const auto sections = file->getChildrenCopy(typeid(AbstractSection));
    auto writer = createSerializer(&sink, deviceType, sections, device, 0xFFFFFFFF, version);
    SDFDataSerialize(file, writer.get()).serialize();
    Written out{kxtest::dumpStream(sink.bytes()), "", kxtest::messageLengths(sink.bytes())};
    // A failure without text becomes "<no text>", so a test that compares error with an empty
    // string can't mistake it for success.
    if (writer->hasError())
        out.error = sink.errors().empty() ? "<no text>" : sink.errors().front().text;
    return out;
}

// The lines from the first that starts with first through the next that
// starts with last.
Lines block(const Lines& lines, const std::string& first, const std::string& last)
{
    // Without a match for first the result is empty, which is how tests state that a block is
    // absent. Without a match for last it runs to the end of the stream.
    auto begin = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(first, 0) == 0; });
    auto end = std::find_if(begin, lines.end(), [&](const std::string& l) { return l.rfind(last, 0) == 0; });
    return Lines(begin, end == lines.end() ? end : end + 1);
}

// The form in which the dump shows a text field.
std::string str(const std::string& text) { return "str:\"" + text + "\""; }

// ---- Menu ----

// Two submenus deep, every entry kind, a comment after an entry; the
// selection entry has aliases at positions 0 and 2 of its three macros.
Model menuModel(uint32_t version)
{
    Model m = model(version);
    // The root has four entries (Sub, Edit, Run, Pick), Sub has two (Show, Inner) and Inner one.
    // These are the max_entry numbers 4, 2 and 1 of the expected stream.
    auto sub = m.entry<TovrinUISubmenuEntry>(nullptr, "Sub");
    m.entry<TovrinUISignal>(sub, "Show", m.signal(0));
    auto inner = m.entry<TovrinUISubmenuEntry>(sub, "Inner");
    m.entry<TovrinUIMacro>(inner, "Deep", m.macros[2]);
    m.entry<TovrinUIEditableSignal>(nullptr, "Edit", m.signal(1));
    auto run = m.entry<TovrinUIMacro>(nullptr, "Run", m.macros[1]);
    // A child of the run entry, so format 3 writes it right behind run_macro. Format 2 has no line
    // for it.
    std::make_shared<SDFComment>(0, "runs M1")->setParent(run);
    auto pick = m.entry<TovrinUIMacroSelection>(nullptr, "Pick", m.selection);
    // Set in falling order on purpose of the check: the stream lists the alias of position 0
    // before that of position 2.
    pick->setAlias(2, "third");
    pick->setAlias(0, "first");
    return m;
}

TEST(SDFMenuWriter, NestedTreeOfEveryKindInBothFormats)
{
    // The part that both formats share. A level counts its own entries: a submenu is one entry of
    // its parent, whatever it holds.
    const Lines head{"tovrin_ui_begin max_entry=i16:4",
                     "submenu_begin name=" + str("Sub") + " max_entry=i16:2",
                     "monitored_signal name=" + str("Show") + " signal_nr=i16:0",
                     "submenu_begin name=" + str("Inner") + " max_entry=i16:1",
                     "run_macro name=" + str("Deep") + " macro_nr=i16:2",
                     "submenu_end",
                     "submenu_end",
                     "editable_signal name=" + str("Edit") + " signal_nr=i16:1",
                     "run_macro name=" + str("Run") + " macro_nr=i16:1"};
    Lines v3 = head;
    // max_alias counts the aliases that exist, 2, and alias_nr gives their positions, so the gap
    // at position 1 leaves no line.
    v3.insert(v3.end(), {"com flags=u8:0 text=" + str("runs M1"),
                         "macro_selection_begin name=" + str("Pick") + " nr=i16:0 max_alias=i16:2",
                         "alias name=" + str("first") + " alias_nr=i16:0",
                         "alias name=" + str("third") + " alias_nr=i16:2", "macro_selection_end", "tovrin_ui_end"});
    const auto file = write(menuModel(300).file, 300);
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(block(file.lines, "tovrin_ui_begin", "tovrin_ui_end"), v3);

    // Format 2 names each macro of the selection by the alias of its
    // position; position 1 has none.
    Lines v2 = head;
    // max_macro is 3, the size of the selection, and each macro has a line, with an empty name
    // where no alias is set.
    v2.insert(v2.end(), {"macro_select_begin name=" + str("Pick") + " max_macro=i16:3",
                         "macro name=" + str("first") + " macro_nr=i16:0", "macro name=" + str("") + " macro_nr=i16:1",
                         "macro name=" + str("third") + " macro_nr=i16:2", "macro_select_end", "tovrin_ui_end"});
    const auto legacy = write(menuModel(kFormat2).file, kFormat2);
    ASSERT_EQ(legacy.error, "");
    EXPECT_EQ(block(legacy.lines, "tovrin_ui_begin", "tovrin_ui_end"), v2);

    // No entries, no menu.
    const auto empty = write(model().file, 300);
    EXPECT_TRUE(block(empty.lines, "tovrin_ui_begin", "tovrin_ui_end").empty());
}

TEST(SDFMenuWriter, NamesOfEveryKindButTheMonitoredSignalAreCutTo63)
{
    Model m = model();
    // Seven characters over the length that four of the five kinds are cut to; none of them is
    // refused for it.
    const std::string name(70, 'n');
    m.entry<TovrinUISignal>(nullptr, name, m.signal(0));
    m.entry<TovrinUIEditableSignal>(nullptr, name, m.signal(0));
    m.entry<TovrinUIMacro>(nullptr, name, m.macros[0]);
    m.entry<TovrinUIMacroSelection>(nullptr, name, m.selection);
    auto sub = m.entry<TovrinUISubmenuEntry>(nullptr, name);
    m.entry<TovrinUISignal>(sub, "x", m.signal(0));
    const auto written = write(m.file, 300);
    ASSERT_EQ(written.error, "");
    const Lines menu = block(written.lines, "tovrin_ui_begin", "tovrin_ui_end");
    // Ten lines: begin, four entries, the end of the selection, the submenu with its one entry and
    // its end, and the end of the menu. The indexes below rely on this order.
    ASSERT_EQ(menu.size(), 10u);
    const std::string cut = str(std::string(63, 'n'));
    EXPECT_NE(menu[1].find(str(name)), std::string::npos);
    for (const size_t line : {2u, 3u, 4u, 6u})
        EXPECT_NE(menu[line].find("name=" + cut + " "), std::string::npos) << menu[line];
}

TEST(SDFMenuWriter, EntriesWhoseItemIsGone)
{
    struct Case {
        const char* what;
        std::function<void(Model&)> build;
        std::string error;
    };
    // A level announces its count before its entries are written. With "Kept" and a monitored
    // signal that is gone, 2 are announced and 1 is written, and the end of the level reports the
    // gap. The other kinds fail at the entry itself and name it.
    const Case cases[] = {
        // A monitored signal is skipped, so its level falls short.
        {"signal", [](Model& m) { m.entry<TovrinUISignal>(nullptr, "Gone", nullptr); }, "missing tovrin ui entries"},
        {"signal in a submenu",
         [](Model& m) { m.entry<TovrinUISignal>(m.entry<TovrinUISubmenuEntry>(nullptr, "Sub"), "Gone", nullptr); },
         "missing tovrin ui (submenu) entries"},
        {"editable signal", [](Model& m) { m.entry<TovrinUIEditableSignal>(nullptr, "Edit", nullptr); },
         "The Editable Signal \"Edit\" refers to an item that no longer exists."},
        {"macro", [](Model& m) { m.entry<TovrinUIMacro>(nullptr, "Run", nullptr); },
         "The Macro execution Button \"Run\" refers to an item that no longer exists."},
        {"selection", [](Model& m) { m.entry<TovrinUIMacroSelection>(nullptr, "Pick", nullptr); },
         "The MacroSelection \"Pick\" refers to an item that no longer exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Model m = model();
        // Gives the menu one entry that can be written, so the error comes from the entry added by
        // the case.
        m.entry<TovrinUISignal>(nullptr, "Kept", m.signal(0));
        c.build(m);
        EXPECT_EQ(write(m.file, 300).error, c.error);
        // The device stream holds no menu: nothing to refuse there.
        EXPECT_EQ(write(m.file, 300, true).error, "");
    }
    // Format 2 refuses the same entry with a wording of its own, "Macro Selection" in two words.
    Model legacy = model(kFormat2);
    legacy.entry<TovrinUIMacroSelection>(nullptr, "Pick", nullptr);
    EXPECT_EQ(write(legacy.file, kFormat2).error,
              "The Macro Selection \"Pick\" refers to an item that no longer exists.");
}

TEST(SDFMenuWriter, CountsAndLimitsOfTheWriters)
{
    // calls drives a writer directly, without a model, so counts can disagree with what follows in
    // a way the traversal would not produce by itself.
    struct Case {
        bool format3;
        std::function<void(SDFSerializer&)> calls;
        std::string error;
    };
    // One character over the limit of 256.
    const std::string longName(257, 'a');
    const Case cases[] = {
        {true, [](SDFSerializer& w) { w.menuBegin(1); w.menuRunMacro("a", 0); w.menuRunMacro("b", 1); },
         "trying to serialize more tovrin ui entries than max_entry specifies"},
        {true, [](SDFSerializer& w) { w.menuBegin(2); w.menuSubmenuBegin("s", 1); w.menuRunMacro("a", 0);
                                      // The root announces 2. The submenu is the first and "b" the
                                      // second, so "c" is one too many; "a" counts against the
                                      // submenu's 1 and not against the root.
                                      w.menuSubmenuEnd(); w.menuRunMacro("b", 1); w.menuRunMacro("c", 1); },
         "trying to serialize more tovrin ui entries than max_entry specifies"},
        {true, [](SDFSerializer& w) { w.menuBegin(1); w.menuMacroSelectionBegin("p", 0, 1); w.menuAlias("x", 0);
                                      // One alias is announced, so the second call goes over the
                                      // limit even though its position is a different one.
                                      w.menuAlias("y", 1); },
         "trying to serialize more aliases than max_alias specifies"},
        {false, [](SDFSerializer& w) { w.macroSelection(0, "s", {4}); w.menuBegin(1);
                                       // Two aliases are announced and one is given; the end call
                                       // notices. In format 2 the selection has to be written
                                       // first, since the menu refers to it by number and fails
                                       // with "macro selection does not exist" otherwise.
                                       w.menuMacroSelectionBegin("p", 0, 2); w.menuAlias("x", 0);
                                       w.menuMacroSelectionEnd(); },
         "missing macro selection aliases"},
        {false, [](SDFSerializer& w) { w.menuBegin(1); w.menuMacroSelectionBegin("p", 5, 0); },
         "macro selection does not exist"},
        {true, [&](SDFSerializer& w) { w.menuBegin(1); w.menuSubmenuBegin(longName, 0); },
         "The name of the SubMenu \"" + longName + "\" exeeds the Limit of 256 characters."},
        {true, [&](SDFSerializer& w) { w.menuBegin(1); w.menuMacroSelectionBegin("p", 0, 1); w.menuAlias(longName, 0); },
         "The text of the MacroSelection Macro Alias \"" + longName + "\" exeeds the Limit of 256 characters."},
        {false, [&](SDFSerializer& w) { w.macroSelection(0, "s", {4}); w.menuBegin(1);
                                        w.menuMacroSelectionBegin("p", 0, 1); w.menuAlias(longName, 0);
                                        w.menuMacroSelectionEnd(); },
         "The alias of the Macro Selection \"\" exeeds the Limit of 256 characters."},
    };
    for (const auto& c : cases) {
        CapturingSink sink;
        // Both writers are built on the one sink, but just the chosen one gets calls, so the first
        // error in the sink is its own.
        SDFSerializer_V2 v2(&sink, 0, SDFSerializer_V2::kFirstLINSection);
        SDFSerializer_V3 v3(&sink, 0);
        // The cast gives both branches of the choice the common base type; the two classes have no
        // other type to meet in.
        SDFSerializer& w = c.format3 ? static_cast<SDFSerializer&>(v3) : v2;
        // Opens a section first, as the menu calls belong inside one.
        w.sectionBegin(0, "", "", 0, 0);
        c.calls(w);
        ASSERT_TRUE(w.hasError()) << c.error;
        EXPECT_EQ(sink.errors().front().text, c.error);
    }
}

// ---- JORQ setup ----

TEST(SDFJorqSetupWriter, EntriesValuesAndLimits)
{
    Model m = model();
    auto setup = m.section->getJORQSetup();
    setup->setName("Setup");
    setup->setVersion(3);
    // Exactly the limit, so this comment is accepted and written whole.
    setup->setComment(std::string(4096, 'c'));
    // Name, version and comment alone do not bring the block into the stream; it takes a
    // visibility entry.
    EXPECT_TRUE(block(write(m.file, 300).lines, "jorqsetup_begin", "jorqsetup_end").empty());

    // Added before the entry for signal 0 and written before it too: entries keep their order and
    // are not sorted by signal.
    std::make_shared<JORQSignalVisibility>(m.signal(2), std::vector<int32_t>{1, 0, 2})->setParent(setup);
    // A single value is filled up with zeros to three: {5} is written as 5 0 0.
    std::make_shared<JORQSignalVisibility>(m.signal(0), std::vector<int32_t>{5})->setParent(setup);
    // An entry without a signal is left out and not counted, hence max_mappings=2 for three
    // entries.
    std::make_shared<JORQSignalVisibility>(nullptr, std::vector<int32_t>{7, 7, 7})->setParent(setup);
    const auto written = write(m.file, 300);
    ASSERT_EQ(written.error, "");
    EXPECT_EQ(block(written.lines, "jorqsetup_begin", "jorqsetup_end"),
              (Lines{"jorqsetup_begin max_mappings=i16:2 name=" + str("Setup") + " version=i16:3 comment=" +
                         str(std::string(4096, 'c')),
                     "jorq_signal_visibility signal_nr=i16:2 i16:1 i16:0 i16:2",
                     "jorq_signal_visibility signal_nr=i16:0 i16:5 i16:0 i16:0", "jorqsetup_end"}));

    setup->setComment(std::string(4097, 'c'));
    EXPECT_EQ(write(m.file, 300).error, "The comment of the JORQSetup \"Setup\" exeeds the Limit of 4096 characters.");
    // Undone before the next check, because write reports the first error and the comment would
    // hide the one about the name.
    setup->setComment("");
    setup->setName(std::string(65, 'n'));
    EXPECT_EQ(write(m.file, 300).error,
              "The name of the JORQSetup \"" + std::string(65, 'n') + "\" exeeds the Limit of 64 characters.");
    setup->setName("Setup");
    // Announced, but not written.
    std::make_shared<JORQSignalVisibility>(m.signal(1), std::vector<int32_t>{1, 2, 3, 4})->setParent(setup);
    // The entry with four values is counted in the head but gets no line, so the end of the block
    // finds fewer entries than announced.
    EXPECT_EQ(write(m.file, 300).error, "missing jorq signal visibility entries");
}

// ---- Handheld logger and keyboard ----

void logSignals(Model& m, int count)
{
    // A link is a child of the section and points at the logger and the signal. The logger itself
    // holds no list that a test would have to fill.
    for (int i = 0; i < count; ++i)
        std::make_shared<LoggerSignalReference>(m.section->getVeskLogger(), m.signal(i))->setParent(m.section);
}

TEST(SDFVeskLoggerWriter, FileFormPacksIdsBelow512BytesDeviceFormsByTarget)
{
    // A hundred ids are too many for one message of 512 bytes, so the packed form has to split
    // them.
    Model m = model(300, 100);
    m.section->getVeskLogger()->setFilterType(2);
    m.section->getVeskLogger()->setDestination(1);
    // Filter type and destination alone do not make a logger block; it takes a linked signal.
    EXPECT_TRUE(block(write(m.file, 300).lines, "vesk_logger_begin", "vesk_logger_end").empty());
    logSignals(m, 100);
    // A link whose signal is gone is left out, and not counted.
    std::make_shared<LoggerSignalReference>(m.section->getVeskLogger(), nullptr)->setParent(m.section);

    // Joins the ids of all "signals" lines in stream order. The 7 skips the word "signals" and
    // keeps the blank behind it, so packed and single messages give the same text.
    const auto ids = [](const Lines& logger) {
        std::string all;
        for (const auto& line : logger)
            if (line.rfind("signals", 0) == 0)
                all += line.substr(7);
        return all;
    };
    std::string expected;
    for (int i = 0; i < 100; ++i)
        expected += " id=i16:" + std::to_string(i);
    // max_id is 100 and not 101, as the link without a signal does not count.
    const std::string begin = "vesk_logger_begin filtertype=i16:2 destination=i16:1 max_id=i16:100";

    for (const uint32_t version : {kFormat2, 300u}) {
        for (const bool device : {false, true}) {
            SCOPED_TRACE(std::to_string(version) + (device ? " device" : " file"));
            const auto written = write(m.file, version, device, 0x502);
            ASSERT_EQ(written.error, "");
            // The position of the block in the whole stream, needed because lengths covers the
            // whole stream and not just the block.
            const auto first = size_t(std::find(written.lines.begin(), written.lines.end(), begin) - written.lines.begin());
            const Lines logger = block(written.lines, "vesk_logger_begin", "vesk_logger_end");
            ASSERT_FALSE(logger.empty());
            EXPECT_EQ(logger.back(), "vesk_logger_end");
            EXPECT_EQ(ids(logger), expected);
            // Packed (files, and format 2 devices) or one id per message
            // (format 3 devices).
            const size_t messages = logger.size() - 2;
            // Without the begin and end lines. Format 3 devices need exactly 100 messages for 100
            // ids, the packed forms two or three.
            if (device && version != kFormat2) {
                EXPECT_EQ(messages, 100u);
            } else {
                EXPECT_GT(messages, 1u);
                EXPECT_LT(messages, 4u);
            }
            for (size_t i = 0; i < messages; ++i)
                EXPECT_LE(written.lengths[first + 1 + i], 512u);
            // No logger for a target that is not a handheld.
            EXPECT_TRUE(block(write(m.file, version, device, 0x500).lines, "vesk_logger_begin", "vesk_logger_end")
                            .empty() == device);
        }
    }

    // The two writers share this sink and its errors add up, so each check looks at the last one.
    CapturingSink sink;
    SDFSerializer_V3 w(&sink, 0);
    w.veskLoggerBegin(0, 0, 1);
    w.veskLoggerSignal(1);
    w.veskLoggerSignal(2);
    EXPECT_EQ(sink.errors().back().text, "trying to serialize more vesk logger signal entries than max_id specifies");
    SDFSerializer_V3 fewer(&sink, 0);
    fewer.veskLoggerBegin(0, 0, 2);
    fewer.veskLoggerSignal(1);
    fewer.veskLoggerEnd();
    EXPECT_EQ(sink.errors().back().text, "missing vesk logger signal entries");
}

TEST(SDFVeskKeyboardWriter, KeysButtonsAndMaxButton)
{
    Model m = model();
    auto keyboard = m.section->getVeskKeyboard();
    // Signals on keys 3 and 5 and a name on key 1 are not enough for a keyboard block; the next
    // check expects none.
    keyboard->setShowValueSignal3(0);
    keyboard->setShowValueSignal5(1);
    keyboard->setKeyName(1, "K1");
    EXPECT_TRUE(block(write(m.file, 300).lines, "vesk_keyboard_begin", "vesk_keyboard_end").empty());

    keyboard->setShowValueSignal2(2);
    keyboard->setKeyName(2, "K2");
    keyboard->setKeyName(3, "K3");
    // The button 12 has an empty label and is neither written nor counted: max_btn is 8, the
    // highest labelled id 7 plus one.
    for (const auto& [id, label] : std::vector<std::pair<uint32_t, std::string>>{{3, "A"}, {7, "B"}, {12, ""}})
        std::make_shared<VeskKeyboardButton>(id, label)->setParent(keyboard);
    // Shared by both formats, whose begin lines differ while the button lines are the same.
    const Lines buttons{"btn id=i16:3 text=" + str("A"), "btn id=i16:7 text=" + str("B"), "vesk_keyboard_end"};
    // Format 3: a key without a signal has no name.
    Lines v3{"vesk_keyboard_begin showval1=i16:-1 name=" + str("") + " showval2=i16:2 name=" + str("K2") +
             " showval3=i16:0 name=" + str("K3") + " showval4=i16:-1 name=" + str("") + " showval5=i16:1 name=" +
             str("") + " max_btn=i16:8"};
    v3.insert(v3.end(), buttons.begin(), buttons.end());
    EXPECT_EQ(block(write(m.file, 300).lines, "vesk_keyboard_begin", "vesk_keyboard_end"), v3);
    // Format 2: keys 1 and 2, with their names as they are.
    Lines v2{"vesk_keyboard_begin showval1=i16:-1 name=" + str("K1") + " showval2=i16:2 name=" + str("K2") +
             " max_btn=i16:8"};
    v2.insert(v2.end(), buttons.begin(), buttons.end());
    EXPECT_EQ(block(write(m.file, kFormat2).lines, "vesk_keyboard_begin", "vesk_keyboard_end"), v2);

    // The MENU button is counted, not written.
    std::make_shared<VeskKeyboardButton>(10, "Menu")->setParent(keyboard);
    // The id 10 raises max_btn to 10 + 1 = 11, and no btn line is added. The 13 is the length of
    // "max_btn=i16:8".
    v3.front().replace(v3.front().find("max_btn=i16:8"), 13, "max_btn=i16:11");
    EXPECT_EQ(block(write(m.file, 312).lines, "vesk_keyboard_begin", "vesk_keyboard_end"), v3);

    keyboard->setKeyName(2, std::string(65, 'k'));
    EXPECT_EQ(write(m.file, 312).error,
              "The name2 of the Vesk Key \"" + std::string(65, 'k') + "\" exeeds the Limit of 64 characters.");
    // Restored so that the next write gets as far as the button's text and reports that.
    keyboard->setKeyName(2, "K2");
    std::make_shared<VeskKeyboardButton>(4, std::string(257, 'b'))->setParent(keyboard);
    EXPECT_EQ(write(m.file, 312).error, "The text of the Button \" \" exeeds the Limit of 256 characters.");
}

// ---- Cooling and source setup ----

TEST(SDFCoolingWriter, ResponsesWithoutNodesEmptyValuesAndDuplicateNames)
{
    Model m = model();
    EXPECT_TRUE(block(write(m.file, 300).lines, "cooling_begin", "cooling_end").empty());
    // Responses alone are enough for the block. The node count is then still written, as 0.
    std::make_shared<CoolingResponse>(1, 2, 3, std::vector<uint8_t>{0xAB, 0x01})->setParent(m.section);
    // No values give an empty "bin:" field; the response itself is kept and counted.
    std::make_shared<CoolingResponse>(4, 5, 6, std::vector<uint8_t>{})->setParent(m.section);
    EXPECT_EQ(block(write(m.file, 300).lines, "cooling_begin", "cooling_end"),
              (Lines{"cooling_begin", "clresp respcount=i16:2",
                     "clresp service=i16:1 group=i16:2 index=i16:3 values=bin:AB01",
                     "clresp service=i16:4 group=i16:5 index=i16:6 values=bin:", "clnode nodecount=i16:0",
                     "cooling_end"}));

    // Two nodes with different addresses and the same name, which is allowed: both are written,
    // and the name brings a warning.
    for (int i = 0; i < 2; ++i)
        std::make_shared<CoolingNode>(16 + i, 1, "Fan")->setParent(m.section);
    // Starts after the model is built, so the warnings collected are those of the write below.
    kxtest::DiagnosticsCapture diagnostics;
    const auto written = write(m.file, 300);
    ASSERT_EQ(written.error, "");
    // Starts at the node count and so leaves out the two responses checked above.
    const Lines cooling = block(written.lines, "clnode", "cooling_end");
    EXPECT_EQ(cooling, (Lines{"clnode nodecount=i16:2", "clnode adr=i16:16 flags=i16:1 name=" + str("Fan"),
                              "clnode adr=i16:17 flags=i16:1 name=" + str("Fan"), "cooling_end"}));
    const auto warnings = diagnostics.warnings();
    // Counts this one text, so other warnings of the write would not matter. Two equal names give
    // one warning, for the second of them.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Duplicate Cooling Node name : Fan"), 1);
    std::make_shared<CoolingNode>(1, 1, std::string(65, 'f'))->setParent(m.section);
    EXPECT_EQ(write(m.file, 300).error,
              "The name of the CoolingNode \"" + std::string(65, 'f') + "\" exeeds the Limit of 64 characters.");
}

TEST(SDFSourceSetupWriter, FirstSetupWithTheUnnamedScaleWord)
{
    Model m = model();
    EXPECT_TRUE(block(write(m.file, 300).lines, "source_setup_begin", "source_setup_end").empty());
    auto setup = std::make_shared<SourceSetup>(2, 500000);
    setup->setParent(m.section);
    // The third and fourth values are the two scale words: they appear as "scale=i16:3 i16:4", the
    // second without a field name.
    std::make_shared<SourceSetupFreq>(1, 2, 3, 4, 5, 6)->setParent(setup);
    std::make_shared<SourceSetup>(9, 9)->setParent(m.section); // not written
    EXPECT_EQ(block(write(m.file, 300).lines, "source_setup_begin", "source_setup_end"),
              (Lines{"source_setup_begin device=i16:2 max_freq=i16:1 max_can=i16:0 can_speed=i32:500000",
                     "freq_input src_index=i16:1 input_nr=i16:2 scale=i16:3 i16:4 offset=i16:5 signal_nr=i16:6",
                     "source_setup_end"}));
    // Inputs of both kinds share one block, frequency inputs first. The message ID 0x123 is shown
    // as 291.
    std::make_shared<SourceSetupCAN>(1, 0x123, 11, 8, 16, 10, 20, 30, 2)->setParent(setup);
    const Lines lines = block(write(m.file, 300).lines, "source_setup_begin", "source_setup_end");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "can_input src_index=i16:1 msg_id=i16:291 msg_id_len=i16:11 val_offset=i16:8 val_len=i16:16 "
                        "scale=i16:10 i16:20 offset=i16:30 signal_nr=i16:2");
}

// ---- Every block at once: device forms and the round trip ----

// A LIN and (from format 3 on) a CAN section with every block of this file
// (no MENU button: it is not written; named keys only where they show a
// signal: the format 3 file drops the other names).
std::shared_ptr<SDFFile> everyBlock(uint32_t version)
{
    Model m = menuModel(version);
    // Built for every version, but attached for format 3 alone, since format 2 holds a single
    // section.
    auto can = model(version, 3, true);
    // Points at the local models, so the loop below changes them in place.
    std::vector<Model*> sections{&m};
    if (version != kFormat2) {
        // Moves the section out of the file it was built in and into the file of the LIN section,
        // behind it.
        can.section->setParent(m.file);
        sections.push_back(&can);
    }
    for (Model* section : sections) {
        auto& s = *section;
        // The LIN section has its entries from menuModel; the CAN section gets this one so that it
        // has a menu too.
        if (section == &can)
            s.entry<TovrinUIEditableSignal>(nullptr, "Edit", s.signal(1));
        auto setup = s.section->getJORQSetup();
        setup->setName("J");
        setup->setVersion(2);
        setup->setComment("visibility");
        std::make_shared<JORQSignalVisibility>(s.signal(1), std::vector<int32_t>{1, 0, 2})->setParent(setup);
        logSignals(s, 3);
        auto keyboard = s.section->getVeskKeyboard();
        for (int key = 1; key <= VeskKeyboard::kKeyCount; ++key)
            keyboard->setShowValueSignal(key, -1); // each key's link, as the reader makes them
        // Keys 1 and 4 get signals: 1 is carried by both formats, 4 by format 3 alone, which the
        // format 2 round trip has to correct for.
        keyboard->setShowValueSignal1(0);
        keyboard->setKeyName(1, "Speed");
        keyboard->setShowValueSignal4(2);
        keyboard->setKeyName(4, "Temp");
        std::make_shared<VeskKeyboardButton>(3, "Start")->setParent(keyboard);
    }
    // Cooling and source setup go into the LIN section alone.
    std::make_shared<CoolingResponse>(1, 2, 3, std::vector<uint8_t>{9, 8})->setParent(m.section);
    std::make_shared<CoolingNode>(16, 1, "Fan")->setParent(m.section);
    auto source = std::make_shared<SourceSetup>(2, 250000);
    source->setParent(m.section);
    std::make_shared<SourceSetupFreq>(1, 2, 3, 4, 5, 6)->setParent(source);
    std::make_shared<SourceSetupCAN>(1, 0x123, 11, 8, 16, 10, 20, 30, 2)->setParent(source);
    return m.file;
}

// Matches a message by its whole name, alone or followed by a blank, so that "btn" can't match a
// longer name that begins the same way.
bool holds(const Lines& lines, const char* message)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l == message || l.rfind(std::string(message) + " ", 0) == 0;
    });
}

TEST(SDFSetupBlocksDeviceForm, NoMenuSetupOrKeyboardCoolingAndSourceSetupAsInTheFile)
{
    for (const uint32_t version : {kFormat2, 300u, 312u, 321u}) {
        SCOPED_TRACE(version);
        const auto file = everyBlock(version);
        const auto fileForm = write(file, version);
        ASSERT_EQ(fileForm.error, "");
        for (const uint32_t deviceType : {0u, 0x500u}) {
            const auto device = write(file, version, true, deviceType);
            ASSERT_EQ(device.error, "");
            for (const char* message : {"tovrin_ui_begin", "submenu_begin", "monitored_signal", "editable_signal",
                                        "run_macro", "macro_selection_begin", "macro_select_begin", "jorqsetup_begin",
                                        "jorq_signal_visibility", "vesk_keyboard_begin", "btn"})
                EXPECT_FALSE(holds(device.lines, message)) << message;
            EXPECT_TRUE(holds(fileForm.lines, "tovrin_ui_begin"));
            EXPECT_TRUE(holds(fileForm.lines, "jorqsetup_begin"));
            EXPECT_TRUE(holds(fileForm.lines, "vesk_keyboard_begin"));
            for (const auto& [first, last] : {std::pair{"cooling_begin", "cooling_end"},
                                              std::pair{"source_setup_begin", "source_setup_end"}}) {
                const Lines expected = block(fileForm.lines, first, last);
                // Without this check two missing blocks would compare as equal and the next line
                // would prove nothing.
                EXPECT_EQ(expected.empty(), false);
                EXPECT_EQ(block(device.lines, first, last), expected);
            }
        }
    }
    // Format 2 holds one LIN section: with a second one in front, asked for
    // format 2, the writer writes format 3, with the blocks of the second.
    const auto file = everyBlock(kFormat2);
    auto first = kxtest::ModelBuilder::lin("First").signal("A", 8).build();
    // Put at index 0, so the section that holds the blocks becomes the second one.
    file->addChild(first, 0);
    const auto written = write(file, kFormat2);
    ASSERT_EQ(written.error, "");
    ASSERT_FALSE(written.lines.empty());
    EXPECT_EQ(written.lines.front().rfind("sdf_begin version=str:\"3.0\" ", 0), 0u) << written.lines.front();
    for (const char* message : {"tovrin_ui_begin", "jorqsetup_begin", "vesk_logger_begin", "vesk_keyboard_begin",
                                "cooling_begin", "source_setup_begin"})
        EXPECT_TRUE(holds(written.lines, message)) << message;
}

// The model as text without the version records and the sections' flags,
// which the file form derives, and without the CAN description, whose
// unset bit timing comes back with all five words unset.
std::string content(const std::shared_ptr<SDFFile>& model)
{
    // Filters the description line by line, so both models lose the same kinds of line before they
    // are compared.
    std::istringstream in(kxtest::describeModel(model));
    std::string out, line;
    while (std::getline(in, line))
        if (line.find("SDFSupport<") == std::string::npos && line.find("Section \"") == std::string::npos &&
            line.find("SDFFile \"") == std::string::npos && line.find("SimplifiedDBC \"") == std::string::npos)
            out += line + "\n";
    return out;
}

// Format 2 is read back by the format 2 reader's own tests.
TEST(SDFSetupBlocksRoundTrip, EveryBlockReadsBackWholeAndWritesTheSameBytes)
{
    for (const uint32_t version : {300u, 306u, 312u, 316u, 321u}) {
        SCOPED_TRACE(version);
        const auto original = everyBlock(version);
        const auto first = kxtest::roundTrip(original, version);
        ASSERT_FALSE(first.written.error) << first.written.errors.front();
        ASSERT_FALSE(first.readError);
        EXPECT_EQ(content(first.model), content(original));
        // The second trip starts from the model that was read, so the bytes compared have been
        // through the reader: writing what was read from them must give them again.
        const auto second = kxtest::roundTrip(first.model, version);
        ASSERT_FALSE(second.readError);
        EXPECT_EQ(second.rewritten, second.written.bytes);
    }
}

void dropComments(const utils::BaseItem::Ptr& item)
{
    item->removeChildrenIf(typeid(SDFComment), [](const auto&) { return true; });
    // Goes down the whole tree by passing itself on. Comments are removed at each level before its
    // children are visited.
    item->visitChildren(dropComments);
}

// Format 2: the LIN section's blocks come back in the section that the
// reader makes, after the device section it makes up, but for what format
// 2 does not carry: comments, the keys 3 to 5, a selection name of its own
// (the menu entry's name serves) and the absence of an alias (an empty one
// is written). Written again at 2.00 without the 3.00 record the creator
// gives that device section.
TEST(SDFSetupBlocksRoundTrip, Format2EveryBlockReadsBackWhole)
{
    // The trip runs before the original is changed, so the stream comes from the full model. The
    // changes that follow cut the original down to what format 2 brings back.
    const auto original = everyBlock(kFormat2);
    const auto first = kxtest::roundTrip(original, kFormat2);
    const auto section = original->getSectionByIndex(0);
    dropComments(original);
    // Key 4 is the one beyond the first two that everyBlock fills; keys 3 and 5 are already at -1
    // and have no name.
    section->getVeskKeyboard()->setShowValueSignal(4, -1);
    section->getVeskKeyboard()->setKeyName(4, "");
    section->getMacroSelectionByIndex(0)->setName("Pick");
    section->getMenuRoot()->visitChildren([](const utils::BaseItem::Ptr& entry) {
        // Position 1 is the gap among the aliases; the reader returns it as an alias with empty
        // text.
        if (auto pick = std::dynamic_pointer_cast<TovrinUIMacroSelection>(entry))
            pick->setAlias(1, "");
    });
    ASSERT_FALSE(first.written.error) << first.written.errors.front();
    // The factory may choose format 3 for a file that asks for 2.00, and then the checks below
    // would test the wrong format.
    ASSERT_EQ(first.written.version, kFormat2);
    ASSERT_FALSE(first.readError);
    ASSERT_EQ(first.model->getSectionCount(), 2u);
    const auto device = first.model->getSectionByIndex(0);
    EXPECT_EQ(device->getName(), "DEVICE");
    // Taken out for the comparison, as the original has no such section. The local pointer keeps
    // it alive until it is put back in front, where it was read.
    device->setParent(nullptr);
    EXPECT_EQ(content(first.model), content(original));
    first.model->addChild(device, 0);
    device->removeChildrenIf(typeid(SDFSupportBase), [](const auto&) { return true; });
    EXPECT_EQ(kxtest::writeFileForm(first.model, kFormat2).bytes, first.written.bytes);
}

// Writes the seed of fuzz/sdf_rewrite with every block of this file; run by
// hand with --gtest_also_run_disabled_tests --gtest_filter=*SetupBlocksSeed*.
TEST(SDFSetupBlocksSeed, DISABLED_Write)
{
    // The test is disabled because it replaces a file in the source tree. The seed directory has
    // to exist, since ofstream creates files but no directories.
    const auto written = kxtest::writeFileForm(everyBlock(312), 312);
    ASSERT_FALSE(written.error);
    std::ofstream out(std::string(KX_SOURCE_DIR) + "/fuzz/seeds/sdf_rewrite/setup_blocks_312", std::ios::binary);
    out.write(reinterpret_cast<const char*>(written.bytes.data()), std::streamsize(written.bytes.size()));
}

} // namespace
