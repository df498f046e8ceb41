// The SDF query and name-lookup exports on the project's small LDF and on
// models built for one case (duplicate names, emulated signals, CAN ids,
// numbered schedules, a section without a bus description).

#include "api/SdfApiFixture.h"
#include "core/ErrorStream.h"
#include "device/Connection.h"
#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/Macro.h"
#include "support/ModelBuilder.h"

#include <gtest/gtest.h>


using namespace kxtest;

namespace {

// Checks the exports that answer questions about a bus description: counts, names, frame and
// signal details, encoded texts and lookups by name. Tests on the demo LDF start from a
// LoadedDevice and stop early if the load failed; the others build a model, hand it over with
// assign and query it afterwards. Codes matter as much as values, since related exports refuse the
// same input differently. Where a sentinel is written to the last-error text, a different message
// read later must come from the calls in between.
void setSentinel()
{
    debug::ErrorStream("", 0, "", "default") << "sentinel";
}

// Gives the model to the connection and its sections to the channels.
void assign(ApiDevice& api, const std::shared_ptr<sdf::model::SDFFile>& file)
{
    // Lookups have nothing to search before the model is handed over: the macro test gets -100010
    // from KX_SDF_getMacroNr until it has called assign.
    api.object().setSdfFile(file);
    api.object().assignSections(file);
}

} // namespace

TEST(SDFQueries, CountsNamesAndFrameDetails)
{
    LoadedDevice api;
    ASSERT_EQ(api.loaded, 0);
    EXPECT_EQ(KXC_getNodeCount(api.lin), 3);
    EXPECT_EQ(KXC_getFrameCount(api.lin), 3);
    EXPECT_EQ(KXC_getSignalCount(api.lin), 6);
    EXPECT_EQ(KXC_getNodeCount(api.channel0), 0);
    // One channel is answered in three ways: channel0 gives 0 for the node count, -100002 for
    // frame details and -100010 for a signal size. A check shared by these exports would break
    // this.
    EXPECT_EQ(KXC_getFrameDetails(api.channel0, 0, nullptr, nullptr, nullptr, nullptr), -100002);
    EXPECT_EQ(KXC_getSignalSize(api.channel0, 0), -100010);
    EXPECT_EQ(KXC_getFrameCount(api.can), -100010);

    char buffer[32];
    // The fill makes the byte after the name visible. A node name is copied without a terminator:
    // 16 characters, then the '#' that was there before.
    std::memset(buffer, '#', sizeof buffer);
    const int gateway = KXC_SDF_getNodeNr(api.lin, "Gateway");
    ASSERT_GE(gateway, 0);
    EXPECT_EQ(KXC_getNodeName(api.lin, gateway, buffer, 100), 16);
    EXPECT_EQ(std::string(buffer, 17), "Gateway (master)#");
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(KXC_getNodeName(api.lin, gateway, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 5), "Gate#");
    const int temperature = api.signal("Temperature");
    // A signal name, unlike a node name, gets its terminator within the length: 4 bytes hold "Tem"
    // and the zero, and the returned 3 does not count the zero.
    EXPECT_EQ(KXC_getSignalName(api.lin, temperature, buffer, 4), 3);
    EXPECT_STREQ(buffer, "Tem");
    EXPECT_EQ(KXC_getSignalName(api.lin, temperature, buffer, 20), 11);
    EXPECT_STREQ(buffer, "Temperature");
    EXPECT_EQ(KXC_getFrameName(api.lin, api.frame("DoorState"), buffer, 10), 9);
    EXPECT_STREQ(buffer, "DoorState");
    setSentinel();
    // The section has 3 frames, numbered 0 to 2, so 3 is the first number refused.
    EXPECT_EQ(KXC_getFrameName(api.lin, 3, buffer, 10), -100008);
    EXPECT_EQ(KXC_getSignalName(api.lin, 0, nullptr, 10), -100008);
    EXPECT_EQ(lastError(), "dstbuf should not be null");
    EXPECT_EQ(KXC_getSignalName(api.lin, 0, buffer, 0), -100008);
    EXPECT_EQ(lastError(), "buflen should be a positive value");
    EXPECT_EQ(KXC_getNodeName(api.lin, 0, buffer, -1), -100008);
    // A node name needs no room for a terminator, so length 0 is accepted and copies nothing; a
    // signal name refuses it.
    EXPECT_EQ(KXC_getNodeName(api.lin, 0, buffer, 0), 0);

    const int seat = api.frame("SeatState");
    int id = -1, size = -1, node = -1, type = -1;
    EXPECT_EQ(KXC_getFrameDetails(api.lin, seat, &id, &size, &node, &type), 0);
    EXPECT_EQ(id, 0x21);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(node, KXC_SDF_getNodeNr(api.lin, "Seat"));
    EXPECT_GE(type, 0);
    EXPECT_EQ(KXC_getFrameDetails(api.lin, seat, nullptr, nullptr, nullptr, nullptr), 0);
    // Only the low six bits of a LIN id count: 0x60 becomes 0x20 and finds DoorState, while 0x11
    // stays 0x11 and matches no frame.
    EXPECT_EQ(KXC_getFrameNrForFrameId(api.lin, 0x60), api.frame("DoorState"));  // 0x60 AND 63
    EXPECT_EQ(KXC_getFrameNrForFrameId(api.lin, 0x11), -100008);
    EXPECT_EQ(KXC_getFrameIdForFrameNr(api.lin, static_cast<unsigned char>(seat)), 0x21);
    EXPECT_EQ(KXC_getFrameIdForFrameNr(api.lin, 200), -100008);
}

TEST(SDFQueries, MappingsSignalsAndEncodings)
{
    LoadedDevice api;
    ASSERT_EQ(api.loaded, 0);
    const int command = api.frame("Command");
    const int speed = api.signal("Speed");
    const int temperature = api.signal("Temperature");
    EXPECT_EQ(KXC_getSignalsInFrameCount(api.lin, command), 3);
    EXPECT_EQ(KXC_getSignalsInFrameCount(api.lin, 7), -100008);
    EXPECT_EQ(lastError(), "frame number 7 does not exist");
    EXPECT_EQ(KXC_getSignalInFrame(api.lin, command, 1), api.signal("Mode"));
    EXPECT_EQ(KXC_getSignalInFrame(api.lin, command, -1), -100008);
    EXPECT_EQ(KXC_getSignalInFrame(api.lin, command, 3), -100008);

    // Reporting is switched on before the frame is sent, and receive returns only once the channel
    // holds the frame, so the reads below do not race with its arrival.
    ASSERT_TRUE(api.reportEverySignal());
    ASSERT_TRUE(api.receive(0x10, {0x02, 0x01, 0x11}));
    _KXC_SIGNAL records[4];
    std::memset(records, 0x5a, sizeof records);
    // Length 0 returns the count, 3, and writes nothing. With room for 2 the result is 2 and the
    // third record keeps its fill.
    EXPECT_EQ(KXC_getSignalsInFrame(api.lin, command, records, 0), 3);
    EXPECT_EQ(records[0].index, 0x5a5a5a5au);
    EXPECT_EQ(KXC_getSignalsInFrame(api.lin, command, records, 2), 2);
    EXPECT_EQ(records[0].index, uint32_t(speed));
    // Speed has 16 bits, low byte first, so the data bytes 0x02 and 0x01 read as 0x0102.
    EXPECT_EQ(records[0].value, 0x0102u);
    EXPECT_EQ(records[1].value, 1u);
    EXPECT_EQ(records[2].index, 0x5a5a5a5au);
    EXPECT_EQ(KXC_getSignalsInFrame(api.lin, command, nullptr, 3), -100008);
    EXPECT_EQ(lastError(), "signalList should not be null");
    EXPECT_EQ(KXC_getSignalsInFrame(api.lin, command, records, -1), -100008);

    EXPECT_EQ(KXC_getSignalSize(api.lin, speed), 16);
    EXPECT_EQ(KXC_isSignalArray(api.lin, api.signal("Position")), 1);
    EXPECT_EQ(KXC_isSignalArray(api.lin, speed), 0);
    EXPECT_EQ(KXC_isSignalArray(api.lin, 99), -100008);
    EXPECT_EQ(lastError(), "signal number 99 does not exist");
    EXPECT_EQ(KXC_getNodeForSignal(api.lin, temperature), KXC_SDF_getNodeNr(api.lin, "Door"));
    // An unknown signal has a code of its own here, not the -100008 that KXC_isSignalArray gives.
    EXPECT_EQ(KXC_getNodeForSignal(api.lin, 99), -100012);

    // Encoded texts: with and without a unit buffer, a value no range takes,
    // a signal without encoding.
    char text[32];
    char unit[8];
    // The sizes go in as capacity and come back as text length, so they must be set again before
    // another call relies on them.
    size_t textSize = sizeof text;
    size_t unitSize = sizeof unit;
    EXPECT_EQ(KXC_encodeSignal(api.lin, temperature, 0, text, &textSize, unit, &unitSize), 0);
    EXPECT_STREQ(text, "off");
    EXPECT_EQ(textSize, 3u);
    textSize = sizeof text;
    unitSize = sizeof unit;
    EXPECT_EQ(KXC_encodeSignal(api.lin, temperature, 100, text, &textSize, unit, &unitSize), 0);
    EXPECT_STREQ(unit, "C");
    // Taken from the call instead of written out, so the checks below test how number and unit are
    // joined, not the scaling in the LDF.
    const std::string number = text;
    textSize = sizeof text;
    EXPECT_EQ(KXC_encodeSignal(api.lin, temperature, 100, text, &textSize, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(text), number + " C");
    EXPECT_EQ(textSize, number.size() + 2);
    // A buffer too small gets the text cut and the size the whole one needs.
    struct Cut {
        uint64_t value;
        size_t textBytes;  // 0: no unit buffer
        size_t unitBytes;
        int expected;
        std::string text;
        // On success the length without the terminator, on KXC_ERR_BUFFER_TOO_SMALL the bytes
        // needed including it: "off" reports 3 from a buffer of 4, but 4 from a buffer of 3.
        size_t textOut;
        std::string unit;
        size_t unitOut;
    };
    // Without a unit buffer, number, " C" and the terminator need number.size() + 3 bytes. With
    // one, the number needs number.size() + 1 and the unit 2. Value 0 has no unit, so in the last
    // row 1 byte is enough for the empty text.
    const Cut cuts[] = {
        {0, 3, 0, KXC_ERR_BUFFER_TOO_SMALL, "of", 4, "", 0},
        {0, 4, 0, KXC_OK, "off", 3, "", 0},
        {0, 0, 0, KXC_ERR_BUFFER_TOO_SMALL, "", 4, "", 0},
        {100, 4, 0, KXC_ERR_BUFFER_TOO_SMALL, number.substr(0, 3), number.size() + 3, "", 0},
        {100, number.size() + 3, 0, KXC_OK, number + " C", number.size() + 2, "", 0},
        {100, 3, 1, KXC_ERR_BUFFER_TOO_SMALL, number.substr(0, 2), number.size() + 1, "", 2},
        {100, number.size() + 1, 2, KXC_OK, number, number.size(), "C", 1},
        {0, 4, 1, KXC_OK, "off", 3, "", 0},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.textBytes);
        std::memset(text, '#', sizeof text);
        std::memset(unit, '#', sizeof unit);
        textSize = c.textBytes;
        unitSize = c.unitBytes;
        char* unitBuffer = c.unitBytes > 0 ? unit : nullptr;
        EXPECT_EQ(KXC_encodeSignal(api.lin, temperature, c.value, text, &textSize, unitBuffer,
                                   unitBuffer ? &unitSize : nullptr),
                  c.expected);
        EXPECT_EQ(textSize, c.textOut);
        // With 0 bytes there is no room even for a terminator, so there is no string to compare;
        // the '#' check below then covers the first byte.
        if (c.textBytes > 0) {
            EXPECT_EQ(std::string(text), c.text);
        }
        EXPECT_EQ(text[c.textBytes], '#') << "written past the buffer";
        if (unitBuffer) {
            EXPECT_EQ(std::string(unit), c.unit);
            EXPECT_EQ(unitSize, c.unitOut);
        }
    }
    textSize = sizeof text;
    EXPECT_EQ(KXC_encodeSignal(api.lin, temperature, 255, text, &textSize, nullptr, nullptr), -100001);
    EXPECT_STREQ(text, "???");
    EXPECT_EQ(KXC_encodeSignal(api.lin, api.signal("Flag"), 1, text, &textSize, nullptr, nullptr), -100016);
    EXPECT_EQ(KXC_encodeSignal(api.lin, -2, 1, text, &textSize, nullptr, nullptr), -100008);
    EXPECT_EQ(lastError(), "signal number -2 does not exist");
    EXPECT_EQ(KXC_encodeSignal(api.lin, temperature, 0, text, nullptr, nullptr, nullptr), -100008);
    EXPECT_EQ(lastError(), "buffLen0 should not be null");
    EXPECT_EQ(KXC_encodeSignal(api.lin, temperature, 0, text, &textSize, unit, nullptr), -100008);
    EXPECT_EQ(lastError(), "buffLen1 should not be null");
    EXPECT_EQ(KXC_encodeSignal(api.channel0, 0, 0, text, &textSize, nullptr, nullptr), -100002);

    int64_t value = -1;
    EXPECT_EQ(KXC_decodeSignal(api.lin, temperature, "off", &value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(KXC_decodeSignal(api.lin, temperature, number.c_str(), &value), 0);
    EXPECT_EQ(value, 100);
    // The text is still parsed as a plain number: 42 is stored although the call returns -100016,
    // so this failure does not mean an untouched value.
    EXPECT_EQ(KXC_decodeSignal(api.lin, api.signal("Flag"), "42", &value), -100016);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(KXC_decodeSignal(api.lin, temperature, "off", nullptr), -100008);
    EXPECT_EQ(KXC_decodeSignal(api.lin, -1, "1", &value), -100008);
}

TEST(SDFQueries, EmulatedSignalsAndCanIds)
{
    ApiDevice api;
    auto file = sdf::model::SDFFile::create(0, "test", 300);
    // Signals are numbered in the order they are added, and the frame names them by number and
    // start bit: {1, 8} puts Emulated into the second byte. Unmapped is in no frame.
    ModelBuilder::lin("LIN1")
        .inFile(file)
        .master("M")
        .slave("S", 1)
        .signal("Plain", 8)
        .signal("Emulated", 8, 0x60)
        .signal("Unmapped", 8)
        .frame("F", 0x10, 2, 1, {{0, 0}, {1, 8}})
        .build();
    ModelBuilder::can("CAN1")
        .inFile(file)
        .node("N")
        .signal("C", 8)
        .frame("Standard", 0x7FF, 1, 0, {{0, 0}})
        .frame("Extended", 0x800, 1, 0, {{0, 0}}, sdf::model::AbstractFrame::FLAG_EXTENDED)
        .build();
    assign(api, file);
    // An emulated signal has no node and gives -1 even though F carries it. Plain gives 1, the
    // slave, and Unmapped fails with -100009.
    EXPECT_EQ(KXC_getNodeForSignal(api.lin, 1), -1);
    EXPECT_EQ(KXC_isSignalEmulated(api.lin, 1), 1);
    EXPECT_EQ(KXC_getNodeForSignal(api.lin, 0), 1);
    EXPECT_EQ(KXC_getNodeForSignal(api.lin, 2), -100009);
    // CAN ids are matched whole. Cut to six bits as on LIN, 0x800 would become 0 and 0x7FF would
    // become 63.
    EXPECT_EQ(KXC_getFrameNrForFrameId(api.can, 0x800), 1);
    EXPECT_EQ(KXC_getFrameNrForFrameId(api.can, 0x7FF), 0);
    int type = -7;
    EXPECT_EQ(KXC_getFrameDetails(api.can, 0, nullptr, nullptr, nullptr, &type), 0);
    EXPECT_EQ(type, -7);  // LIN channels only
}

TEST(SDFNameLookups, FirstMatchExactNamesAndBothFamilies)
{
    LoadedDevice api;
    ASSERT_EQ(api.loaded, 0);
    EXPECT_EQ(KXC_SDF_getSignalNr(api.lin, "Temperature"), 3);
    EXPECT_EQ(KX_SDF_getSignalNr(api.connection, "Temperature"), 3);
    EXPECT_EQ(KXC_SDF_getSignalNr(api.lin, "temperature"), -1);
    EXPECT_EQ(KXC_SDF_getFrameNr(api.lin, "SeatState"), 2);
    // The lookup knows the plain node name only, without the " (master)" that KXC_getNodeName
    // returns with it.
    EXPECT_EQ(KXC_SDF_getNodeNr(api.lin, "Gateway (master)"), -1);
    EXPECT_EQ(KXC_SDF_getNodeNr(api.lin, "Seat"), 2);
    EXPECT_EQ(KXC_SDF_getNumSchedules(api.lin), 2);
    EXPECT_STREQ(KXC_SDF_getScheduleName(api.lin, 1), "Quiet");
    EXPECT_STREQ(KX_SDF_getScheduleName(api.connection, 0), "Normal");
    // Just below and just above the valid positions 0 and 1: the result is an empty text, not
    // null.
    for (int position : {-1, 2}) {
        const char* name = KXC_SDF_getScheduleName(api.lin, position);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, "");
    }
    EXPECT_STREQ(KXC_SDF_getScheduleName(api.channel0, 0), "");
    EXPECT_EQ(KXC_SDF_getMacroNr(api.lin, "none"), -1);
    EXPECT_EQ(KXC_SDF_getSignalNr(api.channel0, "Speed"), -100002);
    // KXC_ lookups take a channel and KX_ lookups a connection; swapping them gives -100002.
    EXPECT_EQ(KXC_SDF_getSignalNr(api.connection, "Speed"), -100002);
    EXPECT_EQ(KXC_SDF_getSignalNr(api.can, "Speed"), -100010);
    EXPECT_EQ(KX_SDF_getSignalNr(api.lin, "Speed"), -100002);
    setSentinel();
    EXPECT_EQ(KXC_SDF_getSignalNr(api.lin, nullptr), -100008);
    EXPECT_EQ(KX_SDF_getFrameNr(api.connection, nullptr), -100008);
    EXPECT_EQ(lastError(), "name should not be null");

    // Schedules numbered 10, 11, 12, two frames of one name.
    auto file = sdf::model::SDFFile::create(0, "test", 300);
    auto builder = ModelBuilder::lin("LIN1");
    builder.inFile(file).master("M").slave("S", 1).signal("A", 8);
    builder.frame("Twin", 0x10, 1, 0, {{0, 0}}).frame("Twin", 0x11, 1, 0, {});
    builder.schedule("T10", {0}).schedule("T11", {1}).schedule("T12", {0});
    const auto section = builder.build();
    // Makes number and position differ: T11 has number 11 at position 1. KXC_SDF_getScheduleNr
    // returns the number, KXC_SDF_getScheduleName takes the position.
    int number = 10;
    for (const auto& schedule : section->getSchedules())
        schedule->setNumber(number++);
    // Replaces the demo's model, so "Normal" is no longer found.
    assign(api, file);
    EXPECT_EQ(KXC_SDF_getScheduleNr(api.lin, "T11"), 11);
    EXPECT_STREQ(KXC_SDF_getScheduleName(api.lin, 1), "T11");
    EXPECT_EQ(KXC_SDF_getScheduleNr(api.lin, "Normal"), -1);
    EXPECT_EQ(KXC_SDF_getFrameNr(api.lin, "Twin"), 0);
    EXPECT_EQ(KX_SDF_getFrameNr(api.connection, "Twin"), 0);
}

TEST(SDFNameLookups, MacrosWithoutABusDescription)
{
    ApiDevice api;
    auto file = sdf::model::SDFFile::create(0, "test", 300);
    const auto section = ModelBuilder::lin("LIN1").inFile(file).master("M").build();
    // The section has to keep the macro alive, because the shared pointer made here ends with the
    // statement.
    std::make_shared<sdf::model::Macro>("Wake")->setParent(section);
    std::make_shared<sdf::model::Macro>("Sleep")->setParent(section);
    EXPECT_EQ(KX_SDF_getMacroNr(api.connection, "Sleep"), -100010);
    assign(api, file);
    EXPECT_EQ(KXC_SDF_getMacroNr(api.lin, "Sleep"), 1);
    // Without this part the channel lookup fails with -100010, while the connection lookup still
    // finds the macro. Signals need it in both families.
    section->setSimplified(nullptr);
    EXPECT_EQ(KXC_SDF_getMacroNr(api.lin, "Sleep"), -100010);
    EXPECT_EQ(KX_SDF_getMacroNr(api.connection, "Sleep"), 1);
    EXPECT_EQ(KX_SDF_getSignalNr(api.connection, "A"), -100010);
    EXPECT_EQ(KXC_getSignalCount(api.lin), -100010);

    // With no LIN channel the KX_ lookups give -100002, the same code as for a wrong handle,
    // although the connection itself is valid.
    ApiDevice noLin(kxsim::LinkKind::Udp, [](kxsim::DeviceConfig& config) {
        config.channels = {{0, 99, "DEVICE"}, {1, 1, "CAN1", 500000}};
    });
    EXPECT_EQ(KX_SDF_getSignalNr(noLin.connection, "A"), -100002);
    EXPECT_EQ(KX_SDF_getNumSchedules(noLin.connection), -100002);
}
