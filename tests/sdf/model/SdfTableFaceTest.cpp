// The faces of tables, rows, columns and cells of the face model
// (tests/support/SdfFaceModel.h); a cell's "value" in every column form.

#include <gtest/gtest.h>

#include <cstring>

#include "SdfFaceCases.h"
#include "core/SharedObject.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/Table.h"
#include "sdf/model/TableCell.h"
#include "support/SdfFaceModel.h"

namespace kxtest {
namespace {

constexpr uint64_t kAllOnes = ~uint64_t(0);
constexpr int kArgument = KXC_ERR_PATH_PARAMETER;
constexpr int kUnknown = KXC_ERR_PATH_COMPONENT;

struct SdfTableFace : ::testing::Test {
    std::shared_ptr<sdf::model::SDFFile> file = makeFaceModel();
    std::shared_ptr<sdf::model::Table> examples = file->getSectionByIndex(0)->getTableByIndex(1);
    KXC_HANDLE file_ = SharedObject::getHandle(file->getPropertyManager());
    KXC_HANDLE shape = nullptr;
    KXC_HANDLE row = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(KXC_createHandle(file_, "section=0 table=0", &shape), 0);
        ASSERT_EQ(KXC_createHandle(file_, "section=0 table=1 row=0", &row), 0);
    }
    void TearDown() override { KXC_releaseHandle(file_); }

    std::string cellPath(int column) const { return "cell=" + std::to_string(column) + " value"; }
    int write(int column, const void* data, uint32_t length)
    {
        return KXC_setBinary(row, cellPath(column).c_str(), static_cast<const uint8_t*>(data), length);
    }
    std::string read(int column)
    {
        char buffer[128];
        uint32_t length = sizeof buffer;
        const int result = KXC_getBinary(row, cellPath(column).c_str(), reinterpret_cast<uint8_t*>(buffer), &length);
        return result == 0 ? std::string(buffer, length - 1) : "error " + std::to_string(result);
    }
};

TEST_F(SdfTableFace, TablesRowsAndColumns)
{
    checkCases(shape, {
        {Read::Text, "name", 0, 0, "Shape"},
        {Read::Signed, "index", 0, 0},
        {Read::Signed, "column_count", 0, 3},
        {Read::Signed, "row_count", 0, 2},
        {Read::Signed, "row=0 cell_count", 0, 3},
        {Read::Signed, "row=1 index", 0, 1},
        {Read::Text, "row=1 index", 0, 0, "1"},
        {Read::Signed, "row=2 index", kArgument},
        {Read::Signed, "row=\"first\" index", kArgument},
        {Read::Signed, "row index", kArgument},
        {Read::Signed, "row=1 cell=3 value", kArgument - 1},
        {Read::Signed, "row=1 cell=\"first\" value", kArgument - 1},
        {Read::Signed, "row=1 name", kUnknown - 1},
        {Read::Text, "column=2 name", 0, 0, "2"},
        {Read::Signed, "column=2 index", 0, 2},
        {Read::Signed, "column=\"dup\" index", 0, 0},
        {Read::Signed, "column=\"DUP\" index", kArgument},
        {Read::Signed, "column index", kArgument},
        {Read::Signed, "column=3 index", kArgument},
        {Read::Signed, "column=0 type", 0, 0},
        {Read::Signed, "column=0 width", 0, 0},
        {Read::Signed, "column=1 type", 0, 1},
        {Read::Text, "column=1 width", 0, 0, "8"},
        {Read::Signed, "column=1 format", 0, 1},
        {Read::Signed, "column=2 type", 0, 2},
        {Read::Signed, "column=0 cell=0 value", kUnknown - 1},
        {Read::Signed, "row=0 cell=0 index", kUnknown - 2},
        {Read::Signed, "row=0 cell=0 name", kUnknown - 2},
        {Read::Signed, "name", KXC_ERR_NO_GETTER},
        {Read::Signed, "column=1 name", KXC_ERR_NO_GETTER},
    });
    checkCases(file_, {
        {Read::Signed, "section=0 table=1 index", 0, 1},
        {Read::Signed, "section=0 table=\"Examples\" index", 0, 1},
        {Read::Signed, "section=0 table=\"Examples\" column_count", 0, 13},
    });
    for (const char* name : {"index", "row_count", "column_count", "row=0 cell_count", "column=0 width",
                             "column=0 name", "column=0 format", "column=0 type", "column=0 index"})
        EXPECT_EQ(KXC_setUnsignedNumber(shape, name, 1), KXC_ERR_NO_SETTER) << name;

    // A table without a section reads the position -1 as an unsigned number.
    auto alone = sdf::model::Table::create("Alone", 1, 1, {8});
    KXC_HANDLE handle = SharedObject::getHandle(alone->getPropertyManager());
    checkCases(handle, {{Read::Text, "index", 0, 0, "18446744073709551615"}, {Read::Signed, "row=0 index", 0, 0}});
    KXC_releaseHandle(handle);
}

TEST_F(SdfTableFace, CellValuesInTheFormOfTheirColumn)
{
    const char* forms[] = {"200",  "-5",  "18446744073709551611", "0xff", "0xffffffffffffffff", "0xfffffffffffffffb",
                           "0b101", "255", "300", "0x0", "0b0", "ABC", ""};
    for (int i = 0; i < 13; ++i) {
        const int64_t integer = examples->getCell(0, i)->getInteger();
        EXPECT_EQ(read(i), forms[i]) << i;
        EXPECT_EQ(read(i), forms[i]) << i;
        EXPECT_EQ(examples->getCell(0, i)->getText(), forms[i]) << i;
        EXPECT_EQ(examples->getCell(0, i)->getInteger(), integer) << i;
    }
    checkCases(row, {
        {Read::Signed, "cell=0 value", KXC_ERR_NO_GETTER},
        {Read::Unsigned, "cell=0 value", KXC_ERR_NO_GETTER},
        {Read::Signed, "cell_count", 0, 13},
    });
    EXPECT_EQ(KXC_setUnsignedNumber(row, "cell=0 value", 1), KXC_ERR_NO_SETTER);
    EXPECT_EQ(KXC_setSignedNumber(row, "cell=0 value", -1), KXC_ERR_NO_SETTER);
    EXPECT_EQ(KXC_setCallback(row, "cell=0 value", nullptr, nullptr), KXC_ERR_NO_SETTER);
}

TEST_F(SdfTableFace, ASizeQueryAndAShortBufferRewriteTheCellFirst)
{
    uint32_t length = 0;
    EXPECT_EQ(KXC_getBinary(row, "cell=3 value", nullptr, &length), 0);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(examples->getCell(0, 3)->getText(), "0xff");
    EXPECT_EQ(examples->getCell(0, 3)->getInteger(), 255);

    examples->getCell(0, 3)->setText("255");
    char buffer[3];
    length = sizeof buffer;
    EXPECT_EQ(KXC_getBinary(row, "cell=3 value", reinterpret_cast<uint8_t*>(buffer), &length), KXC_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 5u);
    EXPECT_STREQ(buffer, "0x");
    EXPECT_EQ(examples->getCell(0, 3)->getText(), "0xff");
}

TEST_F(SdfTableFace, WrittenTextsAreStoredOrRefused)
{
    // What the cell takes reads back by the column's form; what it refuses
    // (a text that is not wholly an integer) leaves it unchanged and says so.
    struct Case {
        int column;
        std::string written;
        int result;
        std::string reads;
    };
    const Case cases[] = {
        {0, "42", 0, "42"},
        {3, "0x10", 0, "0x10"},
        {3, "16", 0, "0x10"},
        {1, "-7", 0, "-7"},
        {6, "0b11", 0, "0b11"},
        {0, "12abc", KXC_ERR_SET_FAILED, "200"},
        {0, "", KXC_ERR_SET_FAILED, "200"},
        {5, "abc", KXC_ERR_SET_FAILED, "0xfffffffffffffffb"},
        {11, std::string("A\0B", 3), 0, std::string("A\0B", 3)},
        {11, "", 0, ""},
    };
    for (const Case& c : cases) {
        auto fresh = makeFaceModel();
        KXC_HANDLE handle = SharedObject::getHandle(fresh->getPropertyManager());
        const std::string path = "section=0 table=1 row=0 cell=" + std::to_string(c.column) + " value";
        EXPECT_EQ(KXC_setBinary(handle, path.c_str(), reinterpret_cast<const uint8_t*>(c.written.data()),
                                static_cast<uint32_t>(c.written.size())),
                  c.result)
            << c.column << " " << c.written;
        char buffer[64];
        uint32_t length = sizeof buffer;
        ASSERT_EQ(KXC_getBinary(handle, path.c_str(), reinterpret_cast<uint8_t*>(buffer), &length), 0);
        EXPECT_EQ(std::string(buffer, length - 1), c.reads) << c.column << " " << c.written;
        KXC_releaseHandle(handle);
    }
    EXPECT_EQ(write(11, nullptr, 0), 0);
    EXPECT_EQ(read(11), "");
    EXPECT_EQ(write(11, nullptr, 3), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(read(11), "");
}

} // namespace
} // namespace kxtest
