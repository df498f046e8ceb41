/*
 * Reads menus from SDF streams built in memory and checks them at two levels. The helper file
 * wraps a menu body in a complete LIN section, so a test writes only its entries. Tests with the
 * recording handler compare the callbacks or the first error text. Tests with loadModel walk the
 * finished tree and check the links to signals, macros and macro selections, including what
 * happens when a number refers to nothing. The nesting limit of 32 is tested from both sides: 33
 * levels are refused, and 32 must load on a small thread stack.
 */
#include <gtest/gtest.h>

#include "support/DiagnosticsCapture.h"
#include "support/RecordingSDFHandler.h"
#include "support/SdfBusSection.h"
#include "support/SdfModelLoad.h"
#include "support/SdfReadRun.h"

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/TovrinUIMacro.h"
#include "sdf/model/TovrinUIMacroSelection.h"
#include "sdf/model/TovrinUISignal.h"
#include "sdf/model/TovrinUISubmenuEntry.h"
#include "sdf/reader/SDFDeserializer.h"

#include <pthread.h>

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfStreamBuilder;
using Lines = std::vector<std::string>;

// A LIN section with two signals, one macro "M0", one macro selection
// "Sel" and a menu of maxEntry entries written by body.
SdfStreamBuilder file(int32_t maxEntry, const kxtest::SdfBuild& body)
{
    SdfStreamBuilder s;
    s.header("3.21", 1);
    kxtest::linSection(s, 0, 2, {}, [&](SdfStreamBuilder& b) {
        b.message("macros_begin", {E::i32(1, "max_macros")});
        b.message("macro_begin", {E::i32(0, "macro_nr"), E::str("M0", "name"), E::i32(0, "max_command")});
        b.bare("macro_end").bare("macros_end");
        b.message("macro_sel_begin", {E::i32(1, "max_sel")});
        b.message("macro_select", {E::i32(0, "nr"), E::str("Sel", "name"), E::i32(1, "count"), E::i32(0)});
        b.bare("macro_sel_end");
        // The count is the caller's, not derived from the body, so that a test can announce more
        // entries than it writes.
        b.message("tovrin_ui_begin", {E::i32(maxEntry, "max_entry")});
        body(b);
        b.bare("tovrin_ui_end");
    });
    s.fileEnd();
    return s;
}

void signalEntry(SdfStreamBuilder& s, const std::string& name, int32_t nr)
{
    s.message("monitored_signal", {E::str(name, "name"), E::i32(nr, "signal_nr")});
}

// depth nested submenus "L1" ... with one monitored signal in the innermost.
void nested(SdfStreamBuilder& s, int depth)
{
    // Level i is named "L" plus i, so an error can be traced to its depth: with 33 levels the
    // refused submenu is L33. Each level announces one entry, which is the next level or, at the
    // bottom, the signal.
    for (int i = 1; i <= depth; ++i)
        s.message("submenu_begin", {E::str("L" + std::to_string(i), "name"), E::i32(1, "max_entry")});
    signalEntry(s, "Deep", 0);
    for (int i = 0; i < depth; ++i)
        s.bare("submenu_end");
}

Lines menuLines(const kxtest::RecordingSDFHandler& h)
{
    // Drops the lines of the fixed section, macro and selection parts, leaving the menu with its
    // comments and attributes.
    return kxtest::linesStartingWith(h.lines, {"menu", "comment", "alias"});
}

TEST(ReaderV3Menu, EveryEntryKindWithAttributes)
{
    kxtest::RecordingSDFHandler h;
    // The four entries are the signal, the macro, the selection and the submenu. The editable
    // signal counts towards the submenu's own single entry.
    const auto run = kxtest::readSdf(file(4,
                                          [](SdfStreamBuilder& s) {
                                              // A missing name is accepted here and arrives as an
                                              // empty string, unlike for a submenu.
                                              s.message("monitored_signal", {E::i32(1, "signal_nr")});
                                              s.alias(0, "attr");
                                              s.message("run_macro", {E::str("Go", "name"), E::i32(0, "macro_nr")});
                                              s.message("macro_selection_begin", {E::i32(0, "nr"),
                                                                                  E::i32(2, "max_alias")});
                                              s.message("alias", {E::str("Low", "name"), E::i32(1, "alias_nr")});
                                              // Repeats number 1 on purpose. The reader reports
                                              // both aliases; it is the model that keeps one of
                                              // them.
                                              s.message("alias", {E::str("High", "name"), E::i32(1, "alias_nr")});
                                              s.bare("macro_selection_end");
                                              s.message("submenu_begin", {E::str("Sub", "name"), E::i32(1, "max_entry")});
                                              s.message("editable_signal", {E::str("E", "name"), E::i32(0, "signal_nr")});
                                              s.bare("submenu_end");
                                              s.comment(0, "on sub");
                                          })
                                         .bytes(),
                                     h);
    EXPECT_TRUE(run.result) << kxtest::firstError(run.errors);
    EXPECT_EQ(menuLines(h), (Lines{"menuBegin(4)", "menuMonitoredSignal(\"\", 1)", "alias(0, \"attr\")",
                                   "menuRunMacro(\"Go\", 0)", "menuMacroSelectionBegin(\"\", 0, 2)",
                                   "menuAlias(\"Low\", 1)", "menuAlias(\"High\", 1)", "menuMacroSelectionEnd()",
                                   "menuSubmenuBegin(\"Sub\", 1)", "menuEditableSignal(\"E\", 0)", "menuSubmenuEnd()",
                                   "comment(0, \"on sub\")", "menuEnd()"}));
}

// One malformed menu, with a piece of text that the first error must contain.
struct FailCase {
    const char* name;
    int32_t maxEntry;
    kxtest::SdfBuild body;
    const char* text;
};

void PrintTo(const FailCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderV3MenuFail : public testing::TestWithParam<FailCase> {};

TEST_P(ReaderV3MenuFail, ReportsWhatWasRequired)
{
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(file(GetParam().maxEntry, GetParam().body).bytes(), h);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.error);
    ASSERT_FALSE(run.errors.empty());
    // Searches anywhere in the message, since the expected text need not stand at its start.
    EXPECT_NE(run.errors[0].find(GetParam().text), std::string::npos) << run.errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderV3MenuFail,
    testing::Values(
        FailCase{"EntryMissing", 2, [](SdfStreamBuilder& s) { signalEntry(s, "A", 0); },
                 "required expected a valid tovrin ui entry"},
        FailCase{"SubmenuWithoutName", 1,
                 [](SdfStreamBuilder& s) {
                     // The name is left out and, for a submenu, is required.
                     s.message("submenu_begin", {E::i32(0, "max_entry")});
                     s.bare("submenu_end");
                 },
                 "DP_NAMED_STR \"name\""},
        FailCase{"SubmenuEndMissing", 1,
                 [](SdfStreamBuilder& s) { s.message("submenu_begin", {E::str("S", "name"), E::i32(0, "max_entry")}); },
                 "submenu_end"},
        FailCase{"AliasMissing", 1,
                 [](SdfStreamBuilder& s) {
                     // Announces one alias, so the reader meets macro_selection_end where an alias
                     // must stand.
                     s.message("macro_selection_begin", {E::i32(0, "nr"), E::i32(1, "max_alias")});
                     s.bare("macro_selection_end");
                 },
                 "alias"},
        FailCase{"ThirtyThreeLevels", 1, [](SdfStreamBuilder& s) { nested(s, 33); },
                 "Menu \"L33\" nests submenus deeper than 32 levels."}),
    kxtest::caseName<FailCase>);

TEST(ReaderV3Menu, EntryErrorCodeIsMinusOne)
{
    kxtest::RecordingSDFHandler h;
    // One entry is announced and none written, so the reader finds the end of the menu instead of
    // an entry.
    const auto run = kxtest::readSdf(file(1, [](SdfStreamBuilder&) {}).bytes(), h);
    ASSERT_FALSE(run.errors.empty());
    const std::string& text = run.errors[0];
    EXPECT_TRUE(text.ends_with("errorcode: -1")) << text;
}



// Gives the text of the item's first comment. A missing item and an item without comment both give
// "-", which keeps them distinct from a comment with empty text.
std::string commentOf(const std::shared_ptr<utils::BaseItem>& item)
{
    const auto c = item ? item->getChild<::SDFComment>(0) : nullptr;
    return c ? c->getText() : std::string("-");
}

TEST(MenuCreation, TreeLinksAndWhereCommentsGo)
{
    // Six entries are written at the top level, but two of them refer to things that do not exist
    // and are not created, which leaves four under the root.
    const kxtest::SdfModelLoad l = kxtest::loadModel(file(6, [](SdfStreamBuilder& s) {
        s.message("submenu_begin", {E::str("Outer", "name"), E::i32(2, "max_entry")});
        s.message("submenu_begin", {E::str("Inner", "name"), E::i32(1, "max_entry")});
        signalEntry(s, "Sig", 1);
        s.bare("submenu_end");
        signalEntry(s, "After", 7); // no such signal: made without one
        s.comment(0, "after");
        s.bare("submenu_end");
        s.message("run_macro", {E::str("Go", "name"), E::i32(0, "macro_nr")});
        // There is no macro 5, so this entry is dropped. The comment after it then goes to the
        // last entry that was made, Go.
        s.message("run_macro", {E::str("None", "name"), E::i32(5, "macro_nr")});
        s.comment(0, "lands on Go");
        s.message("macro_selection_begin", {E::str("Pick", "name"), E::i32(0, "nr"), E::i32(2, "max_alias")});
        s.message("alias", {E::str("Low", "name"), E::i32(1, "alias_nr")});
        s.message("alias", {E::str("High", "name"), E::i32(1, "alias_nr")});
        s.bare("macro_selection_end");
        // There is no selection 3. Its aliases are dropped with it, and Pick receives the comment
        // that follows.
        s.message("macro_selection_begin", {E::str("Gone", "name"), E::i32(3, "nr"), E::i32(1, "max_alias")});
        s.message("alias", {E::str("X", "name"), E::i32(0, "alias_nr")});
        s.bare("macro_selection_end");
        s.comment(0, "lands on Pick");
        s.message("editable_signal", {E::i32(0, "signal_nr")});
    }));
    ASSERT_TRUE(l.result) << kxtest::firstError(l.errors);
    const auto section = l.file->getSectionByIndex(0);
    const auto root = section->getMenuRoot();
    ASSERT_EQ(root->getChildrenCopy(typeid(sdf::model::TovrinUIElementBase)).size(), 4u);
    const auto outer = std::dynamic_pointer_cast<sdf::model::TovrinUISubmenuEntry>(root->getEntryByIndex(0));
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->getName(), "Outer");
    const auto inner = std::dynamic_pointer_cast<sdf::model::TovrinUISubmenuEntry>(outer->getEntryByIndex(0));
    ASSERT_TRUE(inner);
    const auto sig = std::dynamic_pointer_cast<sdf::model::TovrinUISignal>(inner->getEntryByIndex(0));
    ASSERT_TRUE(sig && sig->getSignal());
    // The entry is called "Sig", but the linked signal keeps its own name; number 1 is the second
    // signal, S1.
    EXPECT_EQ(sig->getSignal()->getName(), "S1");
    EXPECT_EQ(sig->getKind(), 1u);
    const auto after = std::dynamic_pointer_cast<sdf::model::TovrinUISignal>(outer->getEntryByIndex(1));
    ASSERT_TRUE(after);
    // Unlike a macro or selection entry, a signal entry with an unknown number stays in the menu,
    // without a link.
    EXPECT_FALSE(after->getSignal());
    EXPECT_EQ(commentOf(after), "after");

    const auto go = std::dynamic_pointer_cast<sdf::model::TovrinUIMacro>(root->getEntryByIndex(1));
    ASSERT_TRUE(go);
    EXPECT_EQ(go->getMacro(), section->getMacroByIndex(0));
    EXPECT_EQ(commentOf(go), "lands on Go");
    // Index 2 rather than 3, because the dropped entry "None" takes up no place.
    const auto pick = std::dynamic_pointer_cast<sdf::model::TovrinUIMacroSelection>(root->getEntryByIndex(2));
    ASSERT_TRUE(pick);
    // Aliases are keyed by number, so "High" replaces "Low", which was written first with the same
    // number 1.
    EXPECT_EQ(pick->getAliases(), (std::map<int32_t, std::string>{{1, "High"}}));
    EXPECT_EQ(commentOf(pick), "lands on Pick");
    const auto editable = std::dynamic_pointer_cast<sdf::model::TovrinUISignal>(root->getEntryByIndex(3));
    ASSERT_TRUE(editable);
    // Editable signals have kind 2, monitored ones kind 1.
    EXPECT_EQ(editable->getKind(), 2u);
    EXPECT_EQ(editable->getName(), "");
}

// The library's own threads have 256 KiB of stack: a menu of the deepest
// nesting accepted loads on one (under the sanitizers too).
TEST(MenuCreation, ThirtyTwoLevelsLoadOnA256KiBStack)
{
    // A thread function takes a single pointer, so input and result travel in one object. The
    // stream is built here, on the test's own stack, leaving just the load to run on the small
    // one.
    struct Job {
        SdfStreamBuilder stream = file(1, [](SdfStreamBuilder& s) { nested(s, 32); });
        kxtest::SdfModelLoad result;
    } job;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* p) -> void* {
                      auto* j = static_cast<Job*>(p);
                      // The thread stores the result without checking it; the checks follow on the
                      // test's thread after the join.
                      j->result = kxtest::loadModel(j->stream);
                      return nullptr;
                  },
                  &job),
              0);
    // The result may be read only after the join. It also keeps job, a local variable the thread
    // writes to, alive for as long as the thread runs.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    ASSERT_TRUE(job.result.result) << kxtest::firstError(job.result.errors);
    std::shared_ptr<sdf::model::TovrinUIElementBase> at = job.result.file->getSectionByIndex(0)->getMenuRoot();
    int depth = 0;
    // Follows the first entry downwards until the cast fails. The root is itself a submenu entry,
    // so it is counted too. Holding sub keeps the parent alive while at is replaced.
    while (const auto sub = std::dynamic_pointer_cast<sdf::model::TovrinUISubmenuEntry>(at)) {
        at = sub->getEntryByIndex(0);
        ++depth;
    }
    EXPECT_EQ(depth, 33); // the root and 32 levels
    // The cast also fails on null, so the loop would end the same way if the innermost entry were
    // missing; this tells the two apart.
    ASSERT_TRUE(at);
    EXPECT_EQ(at->getName(), "Deep");
}

} // namespace
