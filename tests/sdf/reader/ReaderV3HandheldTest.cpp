#include <gtest/gtest.h>

#include "support/DiagnosticsCapture.h"
#include "support/RecordingSDFHandler.h"
#include "support/SdfBusSection.h"
#include "support/SdfModelLoad.h"
#include "support/SdfReadRun.h"

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/JORQSetup.h"
#include "sdf/model/JORQSignalVisibility.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskKeyboardButton.h"
#include "sdf/model/VeskLogger.h"
#include "sdf/reader/SDFDeserializer.h"

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfStreamBuilder;
using Lines = std::vector<std::string>;

// A LIN section with two signals "S0", "S1" and the blocks written by body.
SdfStreamBuilder file(const kxtest::SdfBuild& body)
{
    SdfStreamBuilder s;
    s.header("3.21", 1);
    kxtest::linSection(s, 0, 2, {}, body);
    s.fileEnd();
    return s;
}

std::vector<E> ids(std::initializer_list<int32_t> values)
{
    std::vector<E> out;
    for (int32_t v : values)
        out.push_back(E::i32(v, "id"));
    return out;
}

void logger(SdfStreamBuilder& s, int32_t maxId, const std::vector<std::vector<E>>& messages)
{
    s.message("vesk_logger_begin", {E::i32(1, "filtertype"), E::i32(2, "destination"), E::i32(maxId, "max_id")});
    for (const auto& m : messages)
        s.message("signals", m);
    s.bare("vesk_logger_end");
}

std::vector<E> keys(int count)
{
    std::vector<E> e;
    for (int k = 1; k <= count; ++k) {
        e.push_back(E::i32(k - 1, "showval" + std::to_string(k)));
        e.push_back(E::str("K" + std::to_string(k), "name"));
    }
    return e;
}

void keyboard(SdfStreamBuilder& s, std::vector<E> head, std::initializer_list<int32_t> buttons)
{
    head.push_back(E::i32(2, "max_btn"));
    s.message("vesk_keyboard_begin", head);
    for (int32_t id : buttons)
        s.message("btn", {E::i32(id, "id"), E::str("B" + std::to_string(id), "text")});
    s.bare("vesk_keyboard_end");
}

void jorq(SdfStreamBuilder& s, std::initializer_list<int32_t> signals)
{
    s.message("jorqsetup_begin", {E::i32(static_cast<int32_t>(signals.size()), "max_mappings"), E::str("J", "name"),
                                  E::i32(4, "version"), E::str("note", "comment")});
    for (int32_t n : signals)
        s.message("jorq_signal_visibility", {E::i32(n, "signal_nr"), E::i32(1), E::i32(0), E::i32(-1)});
    s.bare("jorqsetup_end");
}

Lines blockLines(const kxtest::RecordingSDFHandler& h)
{
    return kxtest::linesStartingWith(h.lines, {"vesk", "jorq"});
}

TEST(ReaderV3Handheld, BlocksInSectionOrder)
{
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(file([](SdfStreamBuilder& s) {
                                         jorq(s, {1});
                                         logger(s, 3, {ids({0, 1}), ids({5})});
                                         keyboard(s, keys(2), {1, 2, 10, 11, 12});
                                     }).bytes(),
                                     h);
    EXPECT_TRUE(run.result) << kxtest::firstError(run.errors);
    EXPECT_EQ(blockLines(h),
              (Lines{"jorqSetupBegin(1, \"J\", 4, \"note\")", "jorqSignalVisibility(1, [1, 0, -1])", "jorqSetupEnd()",
                     "veskLoggerBegin(1, 2, 3)", "veskLoggerSignal(0)", "veskLoggerSignal(1)", "veskLoggerSignal(5)",
                     "veskLoggerEnd()",
                     "veskKeyboardBegin(0, \"K1\", 1, \"K2\", -1, \"\", -1, \"\", -1, \"\", 2)",
                     "veskKeyboardButton(1, \"B1\")", "veskKeyboardButton(2, \"B2\")", "veskKeyboardButton(10, \"B10\")",
                     "veskKeyboardButton(11, \"B11\")", "veskKeyboardButton(12, \"B12\")", "veskKeyboardEnd()"}));
}

TEST(ReaderV3Handheld, EmptyLoggerAndAllFiveKeys)
{
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(file([](SdfStreamBuilder& s) {
                                         logger(s, 0, {{}});
                                         keyboard(s, keys(5), {});
                                     }).bytes(),
                                     h);
    EXPECT_TRUE(run.result) << kxtest::firstError(run.errors);
    EXPECT_EQ(blockLines(h), (Lines{"veskLoggerBegin(1, 2, 0)", "veskLoggerEnd()",
                                    "veskKeyboardBegin(0, \"K1\", 1, \"K2\", 2, \"K3\", 3, \"K4\", 4, \"K5\", 2)",
                                    "veskKeyboardEnd()"}));
}

struct FailCase {
    const char* name;
    kxtest::SdfBuild body;
    const char* missing;
};

void PrintTo(const FailCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderV3HandheldFail : public testing::TestWithParam<FailCase> {};

TEST_P(ReaderV3HandheldFail, ReportsWhatWasRequired)
{
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(file(GetParam().body).bytes(), h);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.error);
    ASSERT_FALSE(run.errors.empty());
    EXPECT_NE(run.errors[0].find(GetParam().missing), std::string::npos) << run.errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderV3HandheldFail,
    testing::Values(
        FailCase{"ThreeIdsForTwo", [](SdfStreamBuilder& s) { logger(s, 2, {ids({0, 1, 1})}); }, "DP_END"},
        FailCase{"SignalsMessageMissing", [](SdfStreamBuilder& s) { logger(s, 2, {ids({0})}); }, "signals"},
        FailCase{"NoSignalsMessageAtAll", [](SdfStreamBuilder& s) { logger(s, 0, {}); }, "signals"},
        FailCase{"ShowVal4WithoutShowVal3",
                 [](SdfStreamBuilder& s) {
                     auto head = keys(2);
                     head.push_back(E::i32(3, "showval4"));
                     head.push_back(E::str("K4", "name"));
                     keyboard(s, head, {});
                 },
                 "DP_NAMED_INT \"max_btn\""},
        FailCase{"KeyNameMissing",
                 [](SdfStreamBuilder& s) {
                     auto head = keys(2);
                     head.push_back(E::i32(3, "showval3"));
                     keyboard(s, head, {});
                 },
                 "DP_NAMED_STR \"name\""},
        FailCase{"ButtonTextMissing",
                 [](SdfStreamBuilder& s) {
                     auto head = keys(2);
                     head.push_back(E::i32(2, "max_btn"));
                     s.message("vesk_keyboard_begin", head);
                     s.message("btn", {E::i32(1, "id")});
                 },
                 "DP_NAMED_STR \"text\""},
        FailCase{"VisibilityValueMissing",
                 [](SdfStreamBuilder& s) {
                     s.message("jorqsetup_begin", {E::i32(1, "max_mappings"), E::str("J", "name"),
                                                   E::i32(4, "version"), E::str("", "comment")});
                     s.message("jorq_signal_visibility", {E::i32(0, "signal_nr"), E::i32(1), E::i32(0)});
                 },
                 "DP_INT"},
        FailCase{"VisibilityEntryShort",
                 [](SdfStreamBuilder& s) {
                     s.message("jorqsetup_begin", {E::i32(2, "max_mappings"), E::str("J", "name"),
                                                   E::i32(4, "version"), E::str("", "comment")});
                     s.message("jorq_signal_visibility", {E::i32(0, "signal_nr"), E::i32(1), E::i32(0), E::i32(0)});
                     s.bare("jorqsetup_end");
                 },
                 "jorq_signal_visibility"}),
    kxtest::caseName<FailCase>);


std::string nameOf(const std::shared_ptr<utils::BaseItem>& item)
{
    return item ? item->getName() : std::string("-");
}

TEST(HandheldCreation, ItemsOfTheSection)
{
    const auto model = kxtest::loadClean(file([](SdfStreamBuilder& s) {
        jorq(s, {1, 2, -1});
        logger(s, 4, {ids({1, 7}), ids({-1, 0})});
        auto head = keys(2);
        head.push_back(E::i32(9, "showval3"));
        head.push_back(E::str("Far", "name"));
        keyboard(s, head, {1, 2, 10, 11, 12});
    }));
    const auto section = model->getSectionByIndex(0);
    // Numbers beyond the signals (2, 7, 9) and negative ones link nothing.
    const auto jorqSetup = section->getJORQSetup();
    EXPECT_EQ(jorqSetup->getName(), "J");
    EXPECT_EQ(jorqSetup->getVersion(), 4u);
    EXPECT_EQ(jorqSetup->getComment(), "note");
    const auto visible = jorqSetup->getChildrenCopy(typeid(sdf::model::JORQSignalVisibility));
    ASSERT_EQ(visible.size(), 1u);
    const auto entry = std::dynamic_pointer_cast<sdf::model::JORQSignalVisibility>(visible[0]);
    EXPECT_EQ(nameOf(entry->getSignal()), "S1");
    EXPECT_EQ(entry->getValues(), (std::vector<int32_t>{1, 0, -1}));

    EXPECT_EQ(section->getVeskLogger()->getFilterType(), 1u);
    EXPECT_EQ(section->getVeskLogger()->getDestination(), 2u);
    Lines logged;
    for (const auto& link : kxtest::linksOf<sdf::model::LoggerSignalReference>(section))
        logged.push_back(nameOf(link->getRight()));
    EXPECT_EQ(logged, (Lines{"S1", "S0"}));

    const auto keyboardItem = section->getVeskKeyboard();
    Lines keyLines;
    for (int key = 1; key <= 5; ++key) {
        const auto link = keyboardItem->getKeyReference(key);
        keyLines.push_back(nameOf(link ? link->getRight() : nullptr) + "/" + keyboardItem->getKeyName(key));
    }
    EXPECT_EQ(keyLines, (Lines{"S0/K1", "S1/K2", "-/Far", "-/", "-/"}));
    const auto buttons = keyboardItem->getChildrenCopy(typeid(sdf::model::VeskKeyboardButton));
    EXPECT_EQ(buttons.size(), 5u);
    // Labels of the MENU and ESC buttons (10, 11) need 3.12.
    EXPECT_EQ(section->getRequiredVersion(), 312);
}

} // namespace
