/*
 * Checks the tables block of a section, first as the callbacks the reader delivers and then as the
 * tables a full load creates. The helpers write a LIN section with a tables block followed by a
 * macros block, so a test can tell whether reading went on after the tables. Reader tests compare
 * recorded lines, or the first error when a required message or element is absent. Creation tests
 * load the same kind of stream into a model, where table, row and column numbers must exist and
 * the number of cells is limited, and check what remains after a refused message.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/DiagnosticsCapture.h"
#include "support/RecordingSDFHandler.h"
#include "support/SdfBusSection.h"
#include "support/SdfModelLoad.h"
#include "support/SdfReadRun.h"

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/Table.h"
#include "sdf/model/TableCell.h"
#include "sdf/model/TableColumnDescription.h"
#include "sdf/model/TableRowDescription.h"
#include "sdf/reader/SDFDeserializer.h"

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfStreamBuilder;
using Lines = std::vector<std::string>;

E sh(int v)
{
    // Numbers above 32767 wrap: 65535 is written as the 16-bit value -1. The reader delivers it as
    // 65535 again, so counts and indexes cover the unsigned range.
    return E::i16(static_cast<int16_t>(v));
}

void def(SdfStreamBuilder& s, int index, const std::string& name, int rows, int columns, std::vector<int> words)
{
    // The number of words is taken from the vector and is always consistent here; a test that
    // needs a wrong count has to write its "tab_def" by hand.
    std::vector<E> e{sh(index), E::str(name), sh(rows), sh(columns), sh(static_cast<int>(words.size()))};
    for (int w : words)
        e.push_back(sh(w));
    s.message("tab_def", e);
}

// A LIN section whose tables block is written by body between "tab_begin"
// (count) and "tab_end"; a macros block follows so that the next step is seen.
SdfStreamBuilder file(int count, const kxtest::SdfBuild& body, bool withBlock = true)
{
    // The count is written as given and not derived from the body, which lets a test announce more
    // or fewer definitions than it writes. Without the block neither "tab_begin" nor "tab_end"
    // appears, and body is not called.
    SdfStreamBuilder s;
    s.header("3.21", 1);
    kxtest::linSection(s, 0, 0, {}, [&](SdfStreamBuilder& b) {
        if (withBlock) {
            b.message("tab_begin", {sh(count)});
            if (body)
                body(b);
            b.bare("tab_end");
        }
        b.message("macros_begin", {E::i32(0, "max_macros")}).bare("macros_end");
    });
    s.fileEnd();
    return s;
}

Lines tableLines(const kxtest::RecordingSDFHandler& h)
{
    return kxtest::linesStartingWith(h.lines, {"table", "comment", "macrosBegin"});
}

TEST(ReaderV3Tables, AbsentBlockLeavesTheMessageToTheNextStep)
{
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(file(0, {}, false).bytes(), h);
    EXPECT_TRUE(run.result);
    // There is neither tablesBegin nor tablesEnd, and the macros message is still read, so looking
    // for the block must not use up a message that belongs to the next step.
    EXPECT_EQ(tableLines(h), (Lines{"macrosBegin(0, -1)"}));
}

TEST(ReaderV3Tables, CountZeroRequiresTheEndDirectly)
{
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(file(0, {}).bytes(), h);
    EXPECT_TRUE(run.result) << kxtest::firstError(run.errors);
    EXPECT_EQ(tableLines(h), (Lines{"tablesBegin(0)", "tablesEnd()", "macrosBegin(0, -1)"}));
}

TEST(ReaderV3Tables, ContentInAnyOrderWithAttributes)
{
    kxtest::RecordingSDFHandler h;
    const auto s = file(2, [](SdfStreamBuilder& b) {
        // Two descriptor words for five columns are accepted, and 0x0108 and 0x0020 are delivered
        // as 264 and 32.
        def(b, 0, "T0", 2, 5, {0x0108, 0x0020});
        b.comment(0, "on table");
        b.message("tab_val", {sh(0), sh(1), sh(4), E::i64(-5)});
        b.message("tab_rn", {sh(0), sh(1)});
        b.comment(0, "on row");
        // A value may be bytes instead of a number, which selects another callback; an empty block
        // is delivered as an empty value.
        b.message("tab_val", {sh(0), sh(1), sh(0), E::bin({})});
        b.message("tab_cn", {sh(0), sh(3), sh(0), E::str("C3")});
        def(b, 1, "T1", 65535, 0, {});
        // This value belongs to table 0 although table 1 has been defined since. Each message
        // carries its own table number, and INT64_MIN must pass unchanged.
        b.message("tab_val", {sh(0), sh(0), sh(0), E::i64(INT64_MIN)});
    });
    const auto run = kxtest::readSdf(s.bytes(), h);
    EXPECT_TRUE(run.result) << kxtest::firstError(run.errors);
    EXPECT_EQ(tableLines(h), (Lines{"tablesBegin(2)", "tableDef(\"T0\", 2, 5, [264, 32])", "comment(0, \"on table\")",
                                    "tableValue(0, 1, 4, -5)", "tableRow(0, 1)", "comment(0, \"on row\")",
                                    "tableValueBin(0, 1, 0, \"\")", "tableColumn(0, 3, 0, \"C3\")",
                                    "tableDef(\"T1\", 65535, 0, [])",
                                    "tableValue(0, 0, 0, -9223372036854775808)", "tablesEnd()",
                                    "macrosBegin(0, -1)"}));
}

struct FailCase {
    const char* name;
    int count;
    kxtest::SdfBuild body;
    // Text that must occur in the first error: the message or element type the reader required at
    // the point of failure.
    const char* missing;
};

void PrintTo(const FailCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderV3TablesFail : public testing::TestWithParam<FailCase> {};

TEST_P(ReaderV3TablesFail, ReportsWhatWasRequired)
{
    kxtest::RecordingSDFHandler h;
    const auto run = kxtest::readSdf(file(GetParam().count, GetParam().body).bytes(), h);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.error);
    ASSERT_FALSE(run.errors.empty());
    EXPECT_NE(run.errors[0].find(GetParam().missing), std::string::npos) << run.errors[0];
    // After a failure the reader must not go on to the macros block that follows in the stream.
    EXPECT_TRUE(h.from("macrosBegin").empty());
}

// With a count of 2 and one definition, "tab_end" arrives where "tab_def" is required; with a
// count of 1 and two, it is the other way round. The name of 4097 bytes is one above the longest
// accepted. The last case announces two words and writes one. GoogleTest builds the test names
// with the function at the end, so the case names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderV3TablesFail,
    testing::Values(
        FailCase{"OneDefinitionShort", 2, [](SdfStreamBuilder& b) { def(b, 0, "T0", 1, 1, {8}); }, "tab_def"},
        FailCase{"OneDefinitionTooMany", 1,
                 [](SdfStreamBuilder& b) {
                     def(b, 0, "T0", 1, 1, {8});
                     def(b, 1, "T1", 1, 1, {8});
                 },
                 "tab_end"},
        FailCase{"NameOf4097Bytes", 1, [](SdfStreamBuilder& b) { def(b, 0, std::string(4097, 'n'), 1, 1, {8}); },
                 "DP_STR"},
        FailCase{"ValueWithoutBlockOrLLong", 1,
                 [](SdfStreamBuilder& b) {
                     def(b, 0, "T0", 1, 1, {8});
                     b.message("tab_val", {sh(0), sh(0), sh(0)});
                 },
                 "DP_LLONG"},
        FailCase{"DescriptorWordMissing", 1,
                 [](SdfStreamBuilder& b) { b.message("tab_def", {sh(0), E::str("T"), sh(1), sh(1), sh(2), sh(8)}); },
                 "DP_SHORT"}),
    kxtest::caseName<FailCase>);

TEST(ReaderV3Tables, NameOf4096BytesFits)
{
    kxtest::RecordingSDFHandler h;
    const auto run =
        kxtest::readSdf(file(1, [](SdfStreamBuilder& b) { def(b, 0, std::string(4096, 'n'), 0, 0, {}); }).bytes(), h);
    EXPECT_TRUE(run.result);
}



std::string firstComment(const std::shared_ptr<utils::BaseItem>& item)
{
    // A missing item and an item without a comment both give "-".
    const auto c = item ? item->getChild<::SDFComment>(0) : nullptr;
    return c ? c->getText() : std::string("-");
}

TEST(TableCreation, ColumnsRowsCellsAndComments)
{
    const auto s = file(2, [](SdfStreamBuilder& b) {
        def(b, 0, "T0", 2, 5, {0x0108, 0x0020});
        b.comment(0, "table");
        b.message("tab_val", {sh(0), sh(1), sh(0), E::i64(7)});
        // The same cell is written twice and the later value, -3, remains.
        b.message("tab_val", {sh(0), sh(1), sh(0), E::i64(-3)});
        b.message("tab_cn", {sh(0), sh(2), sh(0), E::str("Speed")});
        // A comment goes to the item named last: here column 2, before that the table, and below
        // row 0.
        b.comment(0, "column");
        b.message("tab_rn", {sh(0), sh(0)});
        b.comment(0, "row");
        def(b, 1, "T1", 1, 2, {0x0000, 0x0010});
        b.message("tab_val", {sh(1), sh(0), sh(0), E::bin({1, 0, 2})});
        b.message("tab_val", {sh(1), sh(0), sh(1), E::bin({9})}); // integer column: untouched
        b.message("tab_val", {sh(0), sh(0), sh(4), E::i64(12)});  // the earlier table
    });
    const kxtest::SdfModelLoad l = kxtest::loadModel(s);
    ASSERT_TRUE(l.result) << kxtest::firstError(l.errors);
    const auto section = l.file->getSectionByIndex(0);
    ASSERT_EQ(section->getTableCount(), 2u);
    const auto t0 = section->getTableByIndex(0);
    std::vector<uint16_t> words;
    for (uint64_t c = 0; c < t0->getColumnCount(); ++c)
        words.push_back(t0->getColumnDescriptionByIndex(c)->getDescriptor());
    // The last word is repeated for the columns without their own: two words for five columns give
    // 0x0108 once and 0x0020 four times.
    EXPECT_EQ(words, (std::vector<uint16_t>{0x0108, 0x0020, 0x0020, 0x0020, 0x0020}));
    EXPECT_EQ(t0->getColumnDescriptionByIndex(2)->getName(), "Speed");
    // A column that received no name is called by its index.
    EXPECT_EQ(t0->getColumnDescriptionByIndex(1)->getName(), "1");
    EXPECT_EQ(t0->getCell(1, 0)->getInteger(), -3);
    EXPECT_EQ(t0->getCell(0, 4)->getInteger(), 12);
    EXPECT_EQ(firstComment(t0), "table");
    EXPECT_EQ(firstComment(t0->getColumnDescriptionByIndex(2)), "column");
    EXPECT_EQ(firstComment(t0->getRowDescriptionByIndex(0)), "row");
    const auto t1 = section->getTableByIndex(1);
    // The explicit length is needed because the text contains a zero byte, at which a plain
    // literal would end.
    EXPECT_EQ(t1->getCell(0, 0)->getText(), std::string("\x01\x00\x02", 3));
    EXPECT_EQ(t1->getCell(0, 1)->getInteger(), 0);
}

struct FaultCase {
    const char* name;
    kxtest::SdfBuild body;
    // The complete error text without its "sdf.deserialize: " prefix. It is compared as a whole,
    // so a changed wording must be changed here too.
    const char* text;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class TableCreationFault : public testing::TestWithParam<FaultCase> {};

// Data outside the model fails the load with a report; nothing is written
// outside a table and the comment after it lands nowhere.
TEST_P(TableCreationFault, FailsTheLoadWithAReport)
{
    // Room for a second definition; every case fails before it is due.
    const kxtest::SdfModelLoad l = kxtest::loadModel(file(2, [&](SdfStreamBuilder& b) {
        def(b, 0, "T0", 2, 2, {8});
        GetParam().body(b);
        b.comment(0, "stray");
    }));
    EXPECT_FALSE(l.result);
    ASSERT_FALSE(l.errors.empty());
    // The model may log its own refusal first.
    const std::string expected = std::string("sdf.deserialize: ") + GetParam().text;
    EXPECT_NE(std::find(l.errors.begin(), l.errors.end(), expected), l.errors.end()) << l.errors[0];
    // The file object is available after the failed load, which makes it possible to check that
    // the first table kept its two rows and columns and did not take the stray comment.
    const auto table = l.file->getSectionByIndex(0)->getTableByIndex(0);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->getRowCount(), 2u);
    EXPECT_EQ(table->getColumnCount(), 2u);
    EXPECT_EQ(firstComment(table), "-");
}

// The first table is 2 by 2, so index 2 is the first one outside it. Column 65535 is written as -1
// and must be reported unsigned. In the last case 1024 * 1024 is exactly 1048576, and the 4 cells
// already present bring the sum to 1048580.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableCreationFault,
    testing::Values(
        FaultCase{"NoSuchTable", [](SdfStreamBuilder& b) { b.message("tab_rn", {sh(1), sh(0)}); },
                  "Row for table 1, row 0: no such table."},
        FaultCase{"NoSuchRow", [](SdfStreamBuilder& b) { b.message("tab_val", {sh(0), sh(2), sh(0), E::i64(1)}); },
                  "Value for table 0, row 2, column 0: no such row."},
        FaultCase{"NoSuchColumn",
                  [](SdfStreamBuilder& b) { b.message("tab_cn", {sh(0), sh(65535), sh(0), E::str("X")}); },
                  "Column name for table 0, column 65535: no such column."},
        FaultCase{"NoSuchBinColumn", [](SdfStreamBuilder& b) { b.message("tab_val", {sh(0), sh(0), sh(2), E::bin({1})}); },
                  "Value for table 0, row 0, column 2: no such column."},
        FaultCase{"ColumnsWithoutDescriptor", [](SdfStreamBuilder& b) { def(b, 1, "T1", 1, 3, {}); },
                  "Table \"T1\" has 3 columns and no column descriptor."},
        FaultCase{"TooManyCells", [](SdfStreamBuilder& b) { def(b, 1, "Big", 65535, 65535, {8}); },
                  "Table \"Big\" with 65535 rows and 65535 columns exceeds the limit of 1048576 table cells per "
                  "load."},
        // Alone at the limit, beyond it with the 4 cells of the first table.
        FaultCase{"LimitCountsEveryTableOfTheLoad", [](SdfStreamBuilder& b) { def(b, 1, "Big", 1024, 1024, {8}); },
                  "Table \"Big\" with 1024 rows and 1024 columns exceeds the limit of 1048576 table cells per load."}),
    kxtest::caseName<FaultCase>);

} // namespace
