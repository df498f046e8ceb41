/*
 * Checks tables from creation and cell access down to the column, row and cell classes. A 16-bit
 * descriptor for each column decides whether its cells hold integers or byte blocks, and how
 * integers are shown. Table::create builds columns, rows and default cells; writes then go through
 * the table or directly to a cell, and the cell consults its column. Reading the formatted value
 * also changes the stored text, which sets the order of some checks and is the reason for the test
 * with several threads.
 */
#include "ModelFixtures.h"

#include "core/MessageHandler.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/Table.h"
#include "sdf/model/TableCell.h"
#include "sdf/model/TableColumnDescription.h"
#include "sdf/model/TableRowDescription.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kxtest;
using Column = TableColumnDescription;

namespace {

// A table with a single cell, so that the descriptor alone decides how that cell behaves.
std::shared_ptr<Table> oneColumn(uint16_t descriptor)
{
    return Table::create("t", 1, 1, {descriptor});
}

std::string text(const std::shared_ptr<Table>& table, uint64_t row = 0, uint64_t column = 0)
{
    return table->getCell(row, column)->getText();
}

} // namespace

TEST(Table, CreateRepeatsTheLastDescriptor)
{
    // A descriptor holds the width in bits 0 to 6, the sign in bit 7 and the format in bits 8 and
    // 9. So 0x0108 is unsigned, 8 bits wide, format 1. Two descriptors serve three columns: the
    // third reuses 0x0010, which has width 16.
    auto table = Table::create("T", 2, 3, {0x0108, 0x0010});
    ASSERT_NE(table, nullptr);
    struct Expect {
        const char* name;
        uint8_t width;
        uint16_t format;
    };
    const Expect columns[] = {{"0", 8, 1}, {"1", 16, 0}, {"2", 16, 0}};
    ASSERT_EQ(table->getColumnCount(), 3u);
    for (uint64_t i = 0; i < 3; ++i) {
        auto c = table->getColumnDescriptionByIndex(i);
        EXPECT_EQ(c->getName(), columns[i].name);
        EXPECT_EQ(c->getWidth(), columns[i].width);
        EXPECT_FALSE(c->isSigned());
        EXPECT_EQ(c->getFormat(), columns[i].format);
    }
    ASSERT_EQ(table->getRowCount(), 2u);
    for (uint64_t r = 0; r < 2; ++r) {
        auto row = table->getRowDescriptionByIndex(r);
        ASSERT_EQ(row->getCellCount(), 3u);
        for (uint64_t c = 0; c < 3; ++c) {
            EXPECT_EQ(row->getCellByIndex(c)->getText(), "0");
            EXPECT_EQ(row->getCellByIndex(c)->getColumn(), table->getColumnDescriptionByIndex(c));
        }
    }
    // Columns are named after their index until renamed, so the name "2" finds the third one. A
    // row index past the end gives null.
    EXPECT_EQ(table->getColumnDescriptionByName("2"), table->getColumnDescriptionByIndex(2));
    EXPECT_EQ(table->getRowDescriptionByIndex(2), nullptr);

    // Width 0 marks a column of byte blocks, whose cells start out empty instead of as "0".
    auto bytes = oneColumn(0x0000);
    EXPECT_TRUE(bytes->getColumnDescriptionByIndex(0)->isBinary());
    EXPECT_EQ(text(bytes), "");
    auto binary = oneColumn(0x0290)->getColumnDescriptionByIndex(0);
    EXPECT_EQ(binary->getWidth(), 16);
    EXPECT_TRUE(binary->isSigned());
    EXPECT_EQ(binary->getFormat(), 2);
}

TEST(Table, CreateWithoutDescriptorsIsRefused)
{
    // Without a descriptor there is none to repeat, so creation returns null and the error message
    // names the table. With zero columns nothing has to be described, and the same empty list is
    // accepted.
    EXPECT_EQ(Table::create("bad", 2, 3, {}), nullptr);
    EXPECT_NE(debug::getMessageHandler().getLastError().find("bad"), std::string::npos);
    auto empty = Table::create("empty", 2, 0, {});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getRowCount(), 2u);
    EXPECT_EQ(empty->getRowDescriptionByIndex(0)->getCellCount(), 0u);
}

TEST(Table, CellWritesByKindAndPosition)
{
    // Column 0 takes integers and column 1 byte blocks. A write of the wrong kind returns false
    // and keeps the old content.
    auto table = Table::create("T", 2, 2, {0x0010, 0x0000});
    EXPECT_TRUE(table->setCellInteger(1, 0, 42));
    EXPECT_EQ(text(table, 1, 0), "42");
    EXPECT_FALSE(table->setCellInteger(0, 1, 42)); // byte-block column
    EXPECT_EQ(text(table, 0, 1), "");
    EXPECT_FALSE(table->setCellBinary(0, 0, "ab")); // integer column
    EXPECT_EQ(text(table, 0, 0), "0");
    // The explicit length 2 keeps the leading zero byte, which would otherwise end the string at
    // once.
    EXPECT_TRUE(table->setCellBinary(0, 1, std::string("\0\xff", 2)));
    EXPECT_EQ(text(table, 0, 1), std::string("\0\xff", 2));
    // The largest 64-bit index is included because adding one to it wraps to 0, which a careless
    // bounds check would accept.
    for (auto [row, column] : {std::pair<uint64_t, uint64_t>{5, 0}, {0, 2}, {UINT64_MAX, 0}, {0, UINT64_MAX}}) {
        EXPECT_FALSE(table->setCellInteger(row, column, 1));
        EXPECT_FALSE(table->setCellBinary(row, column, "x"));
    }
}

TEST(Table, IntegerTextsAndDisplayForms)
{
    struct Case {
        uint16_t descriptor;
        int64_t value;
        std::string stored;
        std::string shown;
    };
    // The stored text is decimal; the format only affects the shown form. The width does not cut
    // the value: -1 in the unsigned 16-bit column 0x0010 is stored as all 64 bits,
    // 18446744073709551615.
    const Case cases[] = {
        {0x0090, -5, "-5", "-5"},                                     // signed decimal
        {0x0190, -5, "-5", "0xfffffffffffffffb"},                     // signed, hexadecimal
        {0x0010, -1, "18446744073709551615", "18446744073709551615"}, // unsigned decimal
        {0x0110, 255, "255", "0xff"},
        {0x0210, 5, "5", "0b101"},
        {0x0210, 0, "0", "0b0"},
        {0x0110, 0, "0", "0x0"},
        {0x0310, 7, "7", "7"}, // format 3 shows as decimal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.descriptor << " " << std::dec << c.value);
        auto table = oneColumn(c.descriptor);
        EXPECT_TRUE(table->setCellInteger(0, 0, c.value));
        auto cell = table->getCell(0, 0);
        // The stored text has to be checked first, since the next call replaces it with the shown
        // form. getInteger still returns the value afterwards, so it must read prefixed forms such
        // as "0b101" too.
        EXPECT_EQ(cell->getText(), c.stored);
        EXPECT_EQ(cell->getFormatedValue(), c.shown);
        EXPECT_EQ(cell->getText(), c.shown); // reading rewrote the text
        EXPECT_EQ(cell->getInteger(), c.value);
    }
}

TEST(Table, FormattedValueOfOddTexts)
{
    auto bytes = oneColumn(0x0100);
    bytes->setCellBinary(0, 0, "12ab");
    EXPECT_EQ(bytes->getCell(0, 0)->getFormatedValue(), "12ab"); // byte blocks stay as they are

    auto table = oneColumn(0x0010);
    auto cell = table->getCell(0, 0);
    // Leading digits count and the rest is dropped, and a text without digits becomes 0. Setting
    // the text directly does not check it, unlike setFormatedValue.
    cell->setText("12abc");
    EXPECT_EQ(cell->getFormatedValue(), "12");
    cell->setText("nonsense");
    EXPECT_EQ(cell->getFormatedValue(), "0");

    // Without a column the kind is unknown, so formatting changes nothing and setInteger is
    // ignored. The text itself can still be read as a number: "0x10" is 16.
    TableCell orphan("0x10", nullptr);
    EXPECT_EQ(orphan.getFormatedValue(), "0x10");
    orphan.setInteger(3);
    EXPECT_EQ(orphan.getText(), "0x10");
    EXPECT_EQ(orphan.getInteger(), 16);
}

TEST(Table, SetFormattedValueStoresOrRefuses)
{
    auto table = Table::create("T", 1, 2, {0x0190, 0x0000});
    auto number = table->getCell(0, 0);
    // The input may be hexadecimal, but it is stored in decimal: "0x1f" becomes "31".
    EXPECT_TRUE(number->setFormatedValue("0x1f"));
    EXPECT_EQ(number->getText(), "31");
    EXPECT_TRUE(number->setFormatedValue("-7"));
    EXPECT_EQ(number->getInteger(), -7);
    // The whole text must be a number here. Both refused texts leave -7 in place.
    EXPECT_FALSE(number->setFormatedValue("7 apples"));
    EXPECT_FALSE(number->setFormatedValue(""));
    EXPECT_EQ(number->getInteger(), -7);
    auto bytes = table->getCell(0, 1);
    EXPECT_TRUE(bytes->setFormatedValue("raw"));
    EXPECT_EQ(bytes->getText(), "raw");
    TableCell orphan("1", nullptr);
    EXPECT_FALSE(orphan.setFormatedValue("2"));
}

TEST(Table, CloneCopyAndVersion)
{
    BusSection bus;
    // 0x0408 is width 8 plus bit 10, which lies outside width, sign and format. It is there to
    // show below that a copy drops it.
    auto table = Table::create("T", 2, 2, {0x0408, 0x0000});
    table->setParent(bus.section);
    table->getColumnDescriptionByIndex(0)->setName("speed");
    table->setCellInteger(1, 0, 9);
    table->setCellBinary(0, 1, "xy");

    // A clone is an empty table with the same name; Table::copy also brings columns, rows and cell
    // contents. Code that needs the data must use copy.
    auto clone = std::static_pointer_cast<Table>(table->clone());
    EXPECT_EQ(clone->getName(), "T");
    EXPECT_EQ(clone->getColumnCount(), 0u);
    EXPECT_EQ(clone->getRowCount(), 0u);

    auto copy = Table::copy(*table);
    EXPECT_EQ(copy->getColumnDescriptionByIndex(0)->getName(), "speed");
    EXPECT_EQ(copy->getColumnDescriptionByIndex(0)->getDescriptor(), 0x0008); // bit 10 is not copied
    EXPECT_EQ(text(copy, 1, 0), "9");
    EXPECT_EQ(text(copy, 0, 1), "xy");
    EXPECT_EQ(copy->getRowDescriptionByIndex(1)->getCellCount(), 2u);

    // As with signals, repeating the update must leave one record.
    table->updateSDFSupport(bus.section);
    table->updateSDFSupport(bus.section);
    auto records = SDFSupportBase::findByItem(bus.section, table);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->getVersion(), 310);
    EXPECT_EQ(records[0]->getReason(), "Tables do not exist in the SDF V2.");
    EXPECT_EQ(bus.section->getTableByName("T"), table);
    EXPECT_EQ(bus.section->getTableByIndex(0), table);
    EXPECT_EQ(bus.section->getTableCount(), 1u);
    EXPECT_EQ(table->getUnsignedIndex(), 0u);
    // The clone was given no parent, so it has no position; the largest 64-bit number stands for
    // that.
    EXPECT_EQ(clone->getUnsignedIndex(), UINT64_MAX);
}

TEST(TableColumnDescription, DescriptorSetters)
{
    struct Case {
        const char* name;
        uint16_t before;
        void (*change)(Column&);
        uint16_t after;
    };
    // Width 0 with a sign or format would contradict itself, so the setters resolve it. Making
    // bytes signed widens them to 64 bits: 0x40 + 0x80 = 0x00C0. Values too big for their field
    // are masked: width 0xFF becomes 0x7F, and format 6 becomes 2.
    const Case cases[] = {
        {"signed bytes become a 64-bit column", 0x0000, [](Column& c) { c.setSigned(true); }, 0x00C0},
        {"width 0 clears sign and format", 0x0290, [](Column& c) { c.setWidth(0); }, 0x0000},
        {"width of bytes resets the format", 0x0100, [](Column& c) { c.setWidth(12); }, 0x000C},
        {"width keeps sign and format", 0x0290, [](Column& c) { c.setWidth(0xFF); }, 0x02FF},
        {"binary", 0x0290, [](Column& c) { c.setBinary(true); }, 0x0000},
        {"not binary widens bytes", 0x0380, [](Column& c) { c.setBinary(false); }, 0x00C0},
        {"not binary leaves integers", 0x0290, [](Column& c) { c.setBinary(false); }, 0x0290},
        {"type bytes", 0x0290, [](Column& c) { c.setType(Column::COLUMN_TYPE::BYTES); }, 0x0000},
        {"type unsigned", 0x0290, [](Column& c) { c.setType(Column::COLUMN_TYPE::UNSIGNED); }, 0x0210},
        {"type signed of bytes", 0x0000, [](Column& c) { c.setType(Column::COLUMN_TYPE::SIGNED); }, 0x00C0},
        {"other type", 0x0290, [](Column& c) { c.setType(static_cast<Column::COLUMN_TYPE>(7)); }, 0x0290},
        {"format", 0x0010, [](Column& c) { c.setFormat(6); }, 0x0210},
    };
    for (const Case& k : cases) {
        Column column("c", k.before);
        k.change(column);
        EXPECT_EQ(column.getDescriptor(), k.after) << k.name;
    }
    EXPECT_EQ(Column("c", 0x0000).getType(), Column::COLUMN_TYPE::BYTES);
    EXPECT_EQ(Column("c", 0x0088).getType(), Column::COLUMN_TYPE::SIGNED);
    EXPECT_EQ(Column("c", 0x0008).getType(), Column::COLUMN_TYPE::UNSIGNED);
    // 200 is 0xC8 and keeps only its low seven bits, 0x48. The sign adds 0x80 and format 5 is cut
    // to 1, which makes 0x01C8.
    EXPECT_EQ(Column("c", 200, true, 5).getDescriptor(), 0x01C8);
    EXPECT_EQ(std::static_pointer_cast<Column>(Column("c", 0xFC88).clone())->getDescriptor(), 0x0088);
}

TEST(TableRowDescription, ADefaultCellGivesWayToAValue)
{
    auto column = std::make_shared<Column>("c", 0x0010);
    auto other = std::make_shared<Column>("d", 0x0010);
    // The row gets one default cell for each column in the list. The empty row in the middle is
    // there to show that other items are passed over.
    auto row = TableRowDescription::create({column, std::make_shared<TableRowDescription>(), other});
    EXPECT_EQ(row->getCellCount(), 2u); // the non-column item is skipped
    auto first = row->getCellForColumn(column);

    auto seven = std::make_shared<TableCell>("7", column);
    // Setting the parent makes this cell the one for its column, because the current one still
    // holds the default. A third cell is turned away and stays without a parent, since "7" is a
    // real value.
    seven->setParent(row);
    EXPECT_EQ(row->getCellForColumn(column), seven);
    EXPECT_EQ(first->getParent(), row); // the earlier cell stays a child
    auto three = std::make_shared<TableCell>("3", column);
    three->setParent(row);
    EXPECT_EQ(row->getCellForColumn(column), seven); // seven no longer holds the default
    EXPECT_EQ(three->getParent(), nullptr);

    auto viaAdd = std::make_shared<TableCell>("9", other);
    row->addChild(viaAdd);
    EXPECT_EQ(row->getCellForColumn(other), viaAdd);
    // Two default cells plus "7" and "9". Replaced defaults still count, so the cell count can
    // exceed the number of columns.
    EXPECT_EQ(row->getCellCount(), 4u);

    row->addCell(other, std::make_shared<TableCell>("5", nullptr)); // the column has its cell
    EXPECT_EQ(row->getCellForColumn(other), viaAdd);
    // Removing takes away the cell now standing for the column and clears its parent. The older
    // default cell does not move back into its place.
    row->removeCell(other);
    EXPECT_EQ(row->getCellForColumn(other), nullptr);
    EXPECT_EQ(viaAdd->getParent(), nullptr);
    EXPECT_EQ(std::static_pointer_cast<TableRowDescription>(row->clone())->getCellCount(), 0u);
}

TEST(TableCellThreaded, ConcurrentReadersOfOneCell)
{
    auto table = oneColumn(0x0190);
    auto cell = table->getCell(0, 0);
    // In this hexadecimal column a formatted read rewrites "-5", so the readers also write to the
    // shared cell.
    table->setCellInteger(0, 0, -5);
    std::vector<std::thread> readers;
    std::vector<std::string> seen(4);
    // Each thread captures its own copy of i, because the loop variable moves on, and writes only
    // to its own string. The vector is sized beforehand so that no element moves while threads
    // run.
    for (size_t i = 0; i < seen.size(); ++i)
        readers.emplace_back([&, i] {
            for (int n = 0; n < 200; ++n)
                seen[i] = std::string(cell->getFormatedValue());
        });
    // All threads must be joined before their strings are compared.
    for (auto& t : readers)
        t.join();
    for (const auto& s : seen)
        EXPECT_EQ(s, "0xfffffffffffffffb");
}

TEST(Table, EveryTablePartHasAHandleFace)
{
    auto table = Table::create("T", 1, 1, {0x0010});
    std::vector<std::shared_ptr<utils::BaseItem>> items{table, table->getColumnDescriptionByIndex(0),
                                                        table->getRowDescriptionByIndex(0), table->getCell(0, 0)};
    // The property manager of each part must lead back to the very same object, not to a copy.
    for (auto& item : items) {
        auto face = item->getPropertyManager();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getSharedBaseItem(), item);
    }
}
