/*
 * Builds in memory a model whose items each bring out one case for the tests that browse it.
 * makeFaceModel joins the sections to one SDFFile in the order of its calls, and within a section
 * the builder chain sets the positions. Frames name signals, and signals name encoding types, by
 * those positions, so a new item belongs at the end of its kind, or the numbers after it shift.
 * The table texts are set once the LIN section is built.
 */
#include "support/SdfFaceModel.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/Table.h"
#include "sdf/model/TableCell.h"
#include "sdf/model/TableColumnDescription.h"
#include "support/ModelBuilder.h"

namespace kxtest {

using namespace sdf::model;
using sdf::serialize::EEncoding;

namespace {

// The number of values goes with the kind: six for Physical, one for Logical, none for BCD and
// ASCII.
std::shared_ptr<Encoding> plain(EEncoding kind, const std::string& text, const std::vector<int32_t>& values)
{
    return std::make_shared<Encoding>(kind, text, values);
}

// DBC encodings take eight values where the plain physical ones take six. The result is held as
// the base class, so that both can stand in one list.
std::shared_ptr<Encoding> dbc(const std::vector<int32_t>& values)
{
    return std::make_shared<DBCEncoding>(EEncoding::Physical, "km/h", values);
}

// Gives the packed 16-bit form in which the table calls take their columns.
uint16_t column(uint8_t width, bool isSigned, uint16_t format)
{
    return TableColumnDescription::pack(width, isSigned, format);
}

void addLinSection(const std::shared_ptr<SDFFile>& file)
{
    constexpr uint32_t kVirtual = AbstractSignal::FLAG_VIRTUAL;
    // The last argument of U8 and S8 is the position of their encoding type, so Enc must stay
    // first and Empty second. In a frame each pair is a signal's position and its bit offset: F1
    // holds U4 at 0 and Both at 8, and Both (6) comes again in F3. Signals end at position 8, so
    // 99 in F0 finds none, while S8 still has to appear after it. Twin stands twice, so a search
    // by name has two macros to choose from.
    auto section = ModelBuilder::lin("LIN1", 19200)
                       .inFile(file)
                       .master("Master")
                       .slave("Door", 0x10)
                       .slave("Seat", 0x11)
                       .signal("U8", 8, AbstractSignal::FLAG_RESET_ON_BUS, 0, 0) // 0, encoding type Enc
                       .signal("S8", 8, ModelBuilder::kSigned, 0xF0, 1)          // 1, encoding type Empty
                       .signal("U4", 4, 0, 0x1F)                                 // 2
                       .signal("@@SYS_Count", 8, ModelBuilder::kSigned)          // 3
                       .signal("Virt", 8, kVirtual)                              // 4
                       .signal("Wide", 64)                                       // 5
                       .signal("Both", 8)                                        // 6, in F1 and F3
                       .signal("Lonely", 8)                                      // 7, in no frame
                       .signal("Half", 8, AbstractSignal::FLAG_MULTIPLEXER)      // 8, one virtual bit
                       .frame("F0", 0x10, 2, 0, {{0, 0}, {99, 8}, {1, 8}})     // the second pair names nothing
                       .frame("F1", 0x11, 2, 0, {{2, 0}, {6, 8}})
                       .frame("F2", 0x12, 8, 0, {{5, 0}})
                       .frame("F3", 0x13, 2, 1, {{6, 0}, {3, 8}})
                       .encodingType("Enc",
                                     {
                                         plain(EEncoding::Physical, "V", {0, 255, 5, -1, -40, 0}),
                                         plain(EEncoding::Physical, "V", {0, 100, 50, -2, 0, 3}),
                                         plain(EEncoding::Physical, "", {0, 255, 1, 0, 0, 0}),
                                         plain(EEncoding::Physical, "A", {0, 200, 25, -3, 100, 0}),
                                         plain(EEncoding::Physical, "A", {-100, 100, 3, -1, -5, -2}),
                                         plain(EEncoding::Physical, "A", {0, 10, 1, 2, 0, 0}),
                                         plain(EEncoding::Logical, "seven", {7}),
                                         plain(EEncoding::Logical, "minus", {-3}),
                                         plain(EEncoding::BCD, "", {}),
                                         plain(EEncoding::ASCII, "", {}),
                                     })
                       .encodingType("Empty", {})
                       .macro("Params", "a;b")
                       .macro("Twin")
                       .macro("Twin", "x;x")
                       .table("Shape", 2, {column(0, true, 0), column(8, true, 1), column(8, false, 1)},
                              {"dup", "dup"})
                       .table("Examples", 1,
                              {column(8, false, 0), column(8, true, 0), column(8, false, 0), column(8, false, 1),
                               column(16, true, 1), column(8, true, 1), column(8, false, 2), column(8, false, 3),
                               column(4, false, 0), column(8, false, 1), column(8, false, 2), column(0, false, 0),
                               column(0, true, 2)})
                       .build();
    // The texts as loading leaves them; columns 9, 10 and 12 keep their defaults.
    const auto examples = section->getTableByName("Examples");
    // One text per cell from column 0 on. 18446744073709551611 is 2^64 - 5, the value of -5 as an
    // unsigned 64-bit number, and 300 goes into column 8, whose width is 4.
    const char* loaded[] = {"200", "-5", "18446744073709551611", "255", "-1", "-5", "5", "255", "300"};
    for (uint64_t i = 0; i < std::size(loaded); ++i)
        examples->getCell(0, i)->setText(loaded[i]);
    // Column 11 has width 0 and gets letters instead of a number.
    examples->getCell(0, 11)->setText("ABC");
}

void addCanSection(const std::shared_ptr<SDFFile>& file)
{
    // The signal Dbc takes encoding type 0, the one type of this section, whose list mixes a plain
    // encoding with DBC ones, the last of them a float. Emu has node -1, which is no node's
    // position.
    ModelBuilder::can("CAN1", true, 500000, 2000000)
        .inFile(file)
        .node("Ecu")
        .signal("Dbc", 16, 0, 0, 0)
        .frame("Brs", 0x100, 8, 0, {{0, 0}}, AbstractFrame::FLAG_BITRATE_SWITCH)
        .frame("Ext", 0x1ABCDE, 8, 0, {}, AbstractFrame::FLAG_EXTENDED)
        .frame("Emu", 0x101, 8, -1, {}, 0x02)
        .encodingType("Dbc",
                      {
                          plain(EEncoding::Physical, "V", {0, 255, 1, 0, 0, 0}),
                          dbc({0, 0, 100, 0, 4, -1, 0, 0}),
                          dbc({-40, 0, 215, 0, 1, 0, -40, 0}),
                          dbc({0, 0, 255, -2, 1, -2, 0, 0}),
                          dbc({0, 0, 100, 0, -5, -1, 0, 0}),
                          std::make_shared<DBCEncoding>(EEncoding::Float, "V", 2.5, -1.0, 0, 10, -1.0, 24.0),
                      })
        .build();
}

} // namespace

std::shared_ptr<SDFFile> makeFaceModel()
{
    auto file = SDFFile::create(0, "faces", 321);
    // The order of these four steps fixes the section positions, 0 to 3.
    addLinSection(file);
    addCanSection(file);
    ModelBuilder::device("DEVICE").inFile(file).build();
    // Repeats the name of section 0 with another speed, so that the name alone does not tell the
    // two apart.
    ModelBuilder::lin("LIN1", 9600).inFile(file).build();
    return file;
}

} // namespace kxtest
