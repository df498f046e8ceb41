// "disframe" and "dissignal" with their reporting modes, the signal value
// commands, and the reshaping of "varrd" answers and the text form of
// "varwr".

#include "ChannelLink.h"

#include "sdf/model/LINEventFrame.h"
#include "sdf/model/SimplifiedLDF.h"
#include "sdf/model/VarRef.h"
#include "support/ModelBuilder.h"

#include "channel/ReportQueueThread.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kxtest {
namespace {

// Ten LIN frames 0x10.. of one byte; frame n carries signal n; frame 0 is
// also carried by the event-triggered frame 0x3A.
std::shared_ptr<sdf::model::AbstractSection> tenFrames()
{
    ModelBuilder b = ModelBuilder::lin();
    b.master("Master").slave("Door", 0x10);
    for (int i = 0; i < 10; ++i)
        b.signal("S" + std::to_string(i), 8);
    // Frame i has the id 0x10 + i and holds signal i at bit 0, so the frame number, the signal
    // number and the low digit of the id agree. Frame 3, for example, is id 0x13 with signal 3.
    // The tests below use this to tell from the sent bytes which frame was meant.
    for (int i = 0; i < 10; ++i)
        b.frame("F" + std::to_string(i), 0x10 + i, 1, 1, {{i, 0}});
    auto section = b.build();
    auto event = std::make_shared<sdf::model::LINEventFrame>(0, "E", 0xFFFFFFFF, 0x3A, std::vector<uint32_t>{0});
    // Ties the event-triggered frame to the section's model. Nothing else here connects the two,
    // and EventTriggeredFramesFollowTheirFrames relies on the channel finding it.
    event->setParent(section->getSimplified());
    return section;
}

class ChannelSignalThreaded : public ::testing::Test {
protected:
    // Throws away what the device received while the link was set up, so the first sentHex() of a
    // test shows that test's own commands.
    void SetUp() override { link.takeReceived(); }

    // Returns the commands received since the last call and empties the record. Calling it twice
    // in a row gives an empty second list, and calling it as a bare statement discards earlier
    // traffic.
    std::vector<std::string> sentHex()
    {
        std::vector<std::string> out;
        for (const auto& r : link.takeReceived())
            out.push_back(hex(r.bytes));
        return out;
    }

    // Declared before errors, so the link is built first and destroyed last.
    ChannelLink link{4};
    ErrorTexts errors;
};

// Builds the bytes expected for a "disframe" command. The id is written as a 16-bit element when
// it fits and as a 32-bit one otherwise.
Bytes disframe(int16_t chid, int32_t id, int16_t mode)
{
    // The test is on the signed value. 0xFF fits into 16 bits, 0x20000010 is too large, and
    // 0xC0000000 arrives here as -1073741824, which is too small, so the last two become 32-bit
    // elements.
    const E idElement = id >= -32768 && id <= 32767 ? E::i16(static_cast<int16_t>(id)) : E::i32(id);
    return command("disframe", chid, {idElement, E::i16(mode)});
}

// Three special ids address groups of frames: 0xFF sets both default modes, 0xC0000000 the one for
// known frames and 0x80000000 the one for unknown frames. The channel takes over a mode once the
// device has answered with code 0.
TEST_F(ChannelSignalThreaded, AllFramesFormsSetTheDefaultModesWhenAnswered)
{
    Channel& lin = link.lin();
    EXPECT_EQ(lin.executeDisframe(0xFF, 1).getCode(), 0);
    EXPECT_EQ(lin.getUnknownFrameMode(), 1u);
    EXPECT_EQ(lin.getKnownFrameMode(), 1u);
    EXPECT_EQ(lin.executeDisframe(0xC0000000u, 3).getCode(), 0);
    EXPECT_EQ(lin.getKnownFrameMode(), 3u);
    EXPECT_EQ(lin.executeDisframe(0x80000000u, 0).getCode(), 0);
    EXPECT_EQ(lin.getUnknownFrameMode(), 0u);
    EXPECT_EQ(lin.getKnownFrameMode(), 3u);
    // The device refuses the next "disframe" with code 9. The command returns that code and the
    // stored mode stays 0 instead of becoming 2.
    link.answerOnce("disframe", 9);
    EXPECT_EQ(lin.executeDisframe(0xFF, 2).getCode(), 9);
    EXPECT_EQ(lin.getUnknownFrameMode(), 0u);
    // Mode 4 is turned down before anything is sent, which is why the list of sent commands below
    // has four entries for five successful or refused attempts with modes 1, 3, 0, 2 and 4.
    EXPECT_EQ(lin.executeDisframe(0xFF, 4).getCode(), -100008);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"Reporting mode 4 is not supported"});
    EXPECT_EQ(sentHex(), (std::vector<std::string>{hex(disframe(1, 0xFF, 1)), hex(disframe(1, int32_t(0xC0000000u), 3)),
                                                   hex(disframe(1, int32_t(0x80000000u), 0)), hex(disframe(1, 0xFF, 2))}));
}

// The same calls take another form on the wire depending on the protocol version. Version 0
// addresses the channel as -1 and has no group ids beyond 0xFF; version 4 uses the channel number
// and marks plain frame ids with 0x20000000.
TEST(ChannelSignalVersionsThreaded, DeviceFormsOfIdsFollowTheProtocolVersion)
{
    ChannelLink v0(0);
    v0.takeReceived();
    EXPECT_EQ(v0.lin().executeDisframe(0xC0000000u, 1).getCode(), 0);
    EXPECT_EQ(v0.lin().executeDisframe(0x110, 1).getCode(), 0);
    EXPECT_EQ(v0.lin().executeMonOn(0xFF, 1).getCode(), 0);
    EXPECT_EQ(v0.lin().executeMonOn(0x110, 1).getCode(), 0);
    EXPECT_EQ(v0.lin().executeMonOn(0x40000000u, 2).getCode(), 0);
    EXPECT_EQ(v0.lin().executeMonOn(0x1234, 2).getCode(), 0);
    std::vector<std::string> sent0;
    for (const auto& r : v0.takeReceived())
        sent0.push_back(hex(r.bytes));
    // At version 0 the group ids 0xC0000000 and 0x40000000 are both sent as 0xFF. "disframe"
    // passes 0x110 through unchanged, while "mon_on" shortens ids: 0x110 becomes 0x10 and 0x1234
    // becomes 0x34.
    EXPECT_EQ(sent0, (std::vector<std::string>{
                         hex(disframe(-1, 0xFF, 1)), hex(disframe(-1, 0x110, 1)),
                         hex(command("mon_on", -1, {E::i16(0xFF), E::i16(1)})),
                         hex(command("mon_on", -1, {E::i16(0x10), E::i16(1)})),
                         hex(command("mon_on", -1, {E::i16(0xFF), E::i16(2)})),
                         hex(command("mon_on", -1, {E::i16(0x34), E::i16(2)}))}));
    EXPECT_EQ(v0.lin().getKnownFrameMode(), 2u);
    // The unknown mode is still 1 after the two calls with mode 2, although 0x40000000 went out as
    // 0xFF. The stored modes follow the id the caller gave, not the one that was sent.
    EXPECT_EQ(v0.lin().getUnknownFrameMode(), 1u);

    ChannelLink v4(4);
    v4.takeReceived();
    EXPECT_EQ(v4.lin().executeDisframe(0x110, 1).getCode(), 0);
    EXPECT_EQ(v4.lin().executeDisframe(0x20000011u, 1).getCode(), 0);
    EXPECT_EQ(v4.can().executeDisframe(0x20000123u, 1).getCode(), 0);
    EXPECT_EQ(v4.lin().executeMonOn(0xFF, 1).getCode(), 0);
    EXPECT_EQ(v4.lin().executeMonOn(0x110, 1).getCode(), 0);
    EXPECT_EQ(v4.can().executeMonOn(0x123, 3).getCode(), 0);
    std::vector<std::string> sent4;
    for (const auto& r : v4.takeReceived())
        sent4.push_back(hex(r.bytes));
    // At version 4 the LIN id 0x110 is cut to 0x10 and sent as 0x20000010, and an id that already
    // has the mark is not marked again. "mon_on" turns 0xFF into 0xC0000000, and on CAN it sends
    // 0x123 as a plain 16-bit id.
    EXPECT_EQ(sent4, (std::vector<std::string>{
                         hex(disframe(1, 0x20000010, 1)), hex(disframe(1, 0x20000011, 1)),
                         hex(disframe(2, 0x20000123, 1)),
                         hex(command("mon_on", 1, {E::i32(int32_t(0xC0000000u)), E::i16(1)})),
                         hex(command("mon_on", 1, {E::i32(0x20000010), E::i16(1)})),
                         hex(command("mon_on", 2, {E::i16(0x123), E::i16(3)}))}));
}

// Small ids such as 3 are frame numbers and can't be resolved without a section, unlike the id
// forms of the tests above. The test then checks when a command can be left out because it would
// change nothing or weaken a signal's mode.
TEST_F(ChannelSignalThreaded, FrameNumbersNeedTheSectionAndRespectStrongerSignalModes)
{
    Channel& lin = link.lin();
    EXPECT_EQ(lin.executeDisframe(3, 1).getCode(), -100010);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"can not disframe without a loaded sdf"});
    lin.setSection(tenFrames());
    EXPECT_EQ(lin.executeDisframe(99, 1).getCode(), -100008);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"frame \"99\" not found"});

    // Signal 3 (in frame 3) reported on every reception.
    ASSERT_TRUE(lin.setSignalMode(3, 1));
    EXPECT_EQ(lin.executeDisframe(3, 1).getCode(), 0);
    EXPECT_EQ(sentHex(), std::vector<std::string>{hex(disframe(1, 3, 1))});
    // The same mode again: nothing to do.
    EXPECT_EQ(lin.executeDisframe(3, 1).getCode(), 0);
    // A weaker mode for the frame would lose the signal's reports.
    EXPECT_EQ(lin.executeDisframe(3, 3).getCode(), 0);
    // Covers both calls since the last sentHex(): they return 0 although nothing went to the
    // device, so code 0 does not prove that a command was sent.
    EXPECT_TRUE(sentHex().empty());
}

TEST_F(ChannelSignalThreaded, EventTriggeredFramesFollowTheirFrames)
{
    Channel& lin = link.lin();
    lin.setSection(tenFrames());
    EXPECT_EQ(lin.executeDisframe(0, 1).getCode(), 0);
    // Frame 0 needs a second command for the event-triggered id 0x3A, sent as 0x20000000 | 0x3A,
    // because its data can also arrive under that id. Frame 1 is not part of the event-triggered
    // frame and gets one command.
    EXPECT_EQ(sentHex(), (std::vector<std::string>{hex(disframe(1, 0, 1)), hex(disframe(1, 0x2000003A, 1))}));
    EXPECT_EQ(lin.executeDisframe(1, 1).getCode(), 0);
    EXPECT_EQ(sentHex(), std::vector<std::string>{hex(disframe(1, 1, 1))});
}

// "dissignal" is normally carried out by sending "disframe" for the signal's frame. The test
// covers the argument checks, the case where nothing has to be sent, a refusal by the device, and
// the two cases in which the real "dissignal" command goes out.
TEST_F(ChannelSignalThreaded, DissignalChecksAndItsTwoPaths)
{
    Channel& lin = link.lin();
    EXPECT_EQ(lin.executeDissignal(0, 1).getCode(), -100010);
    lin.setSection(tenFrames());
    // The section has the signals 0 to 9, so 10 is the first number past the end.
    EXPECT_EQ(lin.executeDissignal(10, 1).getCode(), -100008);
    EXPECT_EQ(lin.executeDissignal(2, 4).getCode(), -100008);
    EXPECT_EQ(errors.take(), (std::vector<std::string>{"can not execute dissignal without a loaded SDF",
                                                       "signal number 10 not found in sdf",
                                                       "Reporting mode 4 is not supported"}));
    // The library path: "disframe" for the frame that carries the signal.
    EXPECT_EQ(lin.executeDissignal(2, 2).getCode(), 0);
    EXPECT_EQ(sentHex(), std::vector<std::string>{hex(disframe(1, 2, 2))});
    // A frame already reported on every reception is left as it is.
    ASSERT_EQ(lin.executeDisframe(4, 1).getCode(), 0);
    // Discards the "disframe" that prepared frame 4, so the check two steps later sees just what
    // executeDissignal sent.
    sentHex();
    EXPECT_EQ(lin.executeDissignal(4, 3).getCode(), 0);
    EXPECT_TRUE(sentHex().empty());
    // A refused disframe ends the command with its code.
    link.answerOnce("disframe", 6);
    EXPECT_EQ(lin.executeDissignal(5, 1).getCode(), 6);
    EXPECT_EQ(sentHex(), std::vector<std::string>{hex(disframe(1, 5, 1))});

    // The device path: a signal that is multiplexer and multiplexed at once,
    // and every signal below protocol version 1.
    lin.setSection(ModelBuilder::lin().signal("V", 8, 0x60).frame("F", 0x10, 1, -1, {{0, 0}}).build());
    EXPECT_EQ(lin.executeDissignal(0, 1).getCode(), 0);
    EXPECT_EQ(sentHex(), std::vector<std::string>{hex(command("dissignal", 1, {E::i16(0), E::i16(1)}))});

    ChannelLink v0(0);
    // Version 0 goes straight to the device path even for a plain signal. The section is set
    // before takeReceived(), so traffic caused by the assignment would not be counted.
    v0.lin().setSection(tenFrames());
    v0.takeReceived();
    EXPECT_EQ(v0.lin().executeDissignal(2, 1).getCode(), 0);
    const auto sent = v0.takeReceived();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hex(sent[0].bytes), hex(command("dissignal", -1, {E::i16(2), E::i16(1)})));
}

// A frame of the LIN section as the receiver hands it to the channel.
void receive(Channel& lin, uint32_t id, uint8_t byte, uint32_t deviceTime, uint16_t frameFlags = 0)
{
    _KXC_FRAME frame{};
    frame.channel = lin.getNumber();
    frame.timestamp = deviceTime;
    frame.frameId = id;
    frame.length = 1;
    frame.data[0] = byte;
    frame.frameFlags = frameFlags;
    lin.processFrameReport(new kestrix::ReceivedReport<_KXC_FRAME>(kestrix::ReportFrame, lin.getNumber(), frame),
                           false);
}

// Uses the system clock because the result is compared with the arrival times the channel stores;
// a steady clock has another starting point and could not be compared.
int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A signal switched on reports at once from the frame already received; its
// stored time is the wall-clock time the frame arrived, not the device's
// microsecond stamp of the frame.
TEST_F(ChannelSignalThreaded, DissignalReportsAtOnceFromTheStoredFrameWithItsArrivalTime)
{
    Channel& lin = link.lin();
    lin.setSection(tenFrames());
    // The times before and after enclose both receive() calls, so a stored arrival time must lie
    // between them, whatever the exact moment was.
    const int64_t before = nowMs();
    receive(lin, 0x12, 0x5A, 123456);
    receive(lin, 0x13, 0x6B, 999, 0x01);  // a transmission error: not used
    const int64_t after = nowMs();
    kestrix::ReportQueueThread& queues = link.connection->getReportQueues();
    _KXC_SIGNAL drained[4];
    // No reporting mode is set yet, so the received frames are stored but give no signal reports.
    // This shows that the report found later comes from executeDissignal.
    EXPECT_EQ(queues.takeSignalReports(drained, 4, kLinChannel, -1), 0);

    EXPECT_EQ(lin.executeDissignal(2, 1).getCode(), 0);
    _KXC_SIGNAL value{};
    int64_t time = 0;
    ASSERT_EQ(lin.getSignal(2, &value, &time), 0);
    EXPECT_EQ(value.value, 0x5Au);
    // The two times stay separate: the device's stamp is part of the signal, and the arrival time
    // comes back through the third argument of getSignal.
    EXPECT_EQ(value.timestamp, 123456u);
    EXPECT_GE(time, before);
    EXPECT_LE(time, after);
    _KXC_SIGNAL queued[4];
    ASSERT_EQ(queues.takeSignalReports(queued, 4, kLinChannel, 2), 1);
    EXPECT_EQ(queued[0].value, 0x5Au);

    EXPECT_EQ(lin.executeDissignal(3, 1).getCode(), 0);
    // The one frame that carried signal 3 was marked as faulty, so there is still no value and
    // getSignal answers -100009.
    EXPECT_EQ(lin.getSignal(3, &value, &time), -100009);
    // Mode 0 reports nothing.
    receive(lin, 0x14, 0x01, 5);
    EXPECT_EQ(lin.executeDissignal(4, 0).getCode(), 0);
    EXPECT_EQ(lin.getSignal(4, &value, &time), -100009);
}

// Without a section the three commands end with -100010, and with a section but an unknown signal
// they end with -100008. Neither case sends anything, as the final list of two commands shows.
TEST_F(ChannelSignalThreaded, SignalValueCommandsNeedTheSignal)
{
    Channel& can = link.can();
    EXPECT_EQ(can.executeSetsig(0, int64_t{1}).getCode(), -100010);
    EXPECT_EQ(can.executeGetsig(0, 0).getCode(), -100010);
    EXPECT_EQ(can.executeFreezesig(0).getCode(), -100010);
    can.setSection(ModelBuilder::can().signal("A", 16).frame("F", 0x100, 8, -1, {{0, 0}}).build());
    EXPECT_EQ(can.executeSetsig(1, int64_t{1}, 2).getCode(), -100008);
    EXPECT_EQ(can.executeGetsig(1, 0).getCode(), -100008);
    EXPECT_EQ(can.executeFreezesig(1).getCode(), -100008);
    EXPECT_EQ(errors.take(), (std::vector<std::string>{
                                 "can not set signal without a loaded sdf", "can not get signal without a loaded sdf",
                                 "can not freeze signal without a loaded sdf", "can not set signal 1: signal does not exist",
                                 "can not get signal 1: signal does not exist",
                                 "can not freeze signal 1: signal does not exist"}));
    // The list holds the bytes of the value with the lowest first: 0x34 and 0x12 are joined to
    // 0x1234 and sent as one number.
    EXPECT_EQ(can.executeSetsig(0, std::vector<int64_t>{0x34, 0x12}).getCode(), 0);
    EXPECT_EQ(can.executeGetsig(0, 1).getCode(), 0);
    EXPECT_EQ(sentHex(), (std::vector<std::string>{hex(command("setsig", 2, {E::i16(0), E::i16(0x1234)})),
                                                   hex(command("getsig", 2, {E::i16(0), E::i16(1)}))}));
}

// A varrd answer: the block, then what each mode makes of it.
struct VarrdCase {
    const char* label;
    // The first byte tells how the rest is coded: 0 for plain bytes, 1 for varints. Another value
    // leaves the answer as it came.
    std::vector<uint8_t> block;
    uint32_t mode;
    std::vector<std::string> texts;  // mode 1 to 3: the text entries
    std::vector<int64_t> numbers;    // mode 0: the 64-bit entries
};

// Codes the values seven bits at a time, lowest group first, with the top bit set while more
// groups follow. 300 gives 0xAC 0x02: the low seven bits are 0x2C plus 0x80, and the remainder is
// 2.
std::vector<uint8_t> varintBlock(std::initializer_list<uint64_t> values)
{
    std::vector<uint8_t> block{1};
    for (uint64_t v : values) {
        // The loop tests at its end so that the value 0 still produces one byte.
        do {
            uint8_t b = v & 0x7F;
            // Shifting before the byte is stored lets the next line see whether bits remain and
            // the continuation bit is due.
            v >>= 7;
            block.push_back(static_cast<uint8_t>(b | (v ? 0x80 : 0)));
        } while (v);
    }
    return block;
}

TEST_F(ChannelSignalThreaded, VarrdReshapesTheAnswerByMode)
{
    Channel& lin = link.lin();
    EXPECT_EQ(lin.executeVarrd(0, 0, 2).getCode(), -100010);
    lin.setSection(tenFrames());
    // One coding byte and 5000 characters, well past the limit, so the expected text of 4096
    // characters shows the cut.
    std::vector<uint8_t> many(1 + 5000, 'x');
    many[0] = 0;
    // Plain bytes are read as signed, so 0x80 becomes -128. For varints the first value is not
    // part of the result: 3, 300, 5 yields 300 and 5. The hex width follows the largest value, so
    // 1 next to 0x100 is written as 0001. Mode 2 escapes the byte 10 as \0A, and mode 3 puts a dot
    // in its place.
    const VarrdCase cases[] = {
        {"bytes as numbers", {0, 1, 0x80, 0x7F}, 0, {}, {1, -128, 127}},
        {"varints as numbers", varintBlock({3, 300, 5}), 0, {}, {300, 5}},
        {"hex width 2", {0, 1, 0x7F}, 1, {"01", "7f"}, {}},
        {"hex width 4", varintBlock({2, 0x100, 1}), 1, {"0100", "0001"}, {}},
        {"hex width 8", varintBlock({1, 0x10000}), 1, {"00010000"}, {}},
        {"hex width 16", varintBlock({1, 0x100000000ull}), 1, {"0000000100000000"}, {}},
        {"escaped text", {0, 65, 10, '"', '\\'}, 2, {"A\\0A\\\"\\\\"}, {}},
        {"dotted text", {0, 65, 10, 66}, 3, {"A.B"}, {}},
        {"text cut at 4096", many, 3, {std::string(4096, 'x')}, {}},
    };
    for (const VarrdCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The scripted answer serves one command, so it has to be set again for each case.
        link.answerOnce("varrd", 0, {E::bin(c.block)});
        const CommandResult result = lin.executeVarrd(c.mode, 3, 4);
        EXPECT_EQ(result.getCode(), 0);
        const std::vector<CommandResultEntry> entries = result.getResults();
        if (c.mode == 0) {
            ASSERT_EQ(entries.size(), c.numbers.size());
            for (std::size_t i = 0; i < entries.size(); ++i) {
                EXPECT_EQ(entries[i].kind, CommandResultEntry::Integer64);
                EXPECT_EQ(entries[i].length, 8u);
                EXPECT_EQ(entries[i].asInt64(), c.numbers[i]);
            }
        } else {
            // An ASSERT, because the loop below indexes c.texts and would run past its end if
            // there were more entries than expected.
            ASSERT_EQ(entries.size(), c.texts.size());
            for (std::size_t i = 0; i < entries.size(); ++i) {
                EXPECT_EQ(entries[i].kind, CommandResultEntry::Text);
                EXPECT_EQ(entries[i].asText(), c.texts[i]);
                EXPECT_EQ(entries[i].length, c.texts[i].size());
            }
        }
    }
    // Nothing to reshape: the answer stays as the device gave it.
    link.answerOnce("varrd", 0, {E::bin({2, 1, 2})});
    EXPECT_EQ(lin.executeVarrd(0, 3, 4).getResults()[0].kind, CommandResultEntry::Binary);
    const auto sent = link.takeReceived();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(hex(sent.back().bytes), hex(command("varrd", 1, {E::i16(0), E::i16(1), E::i16(3), E::i16(4)})));
}

TEST_F(ChannelSignalThreaded, VarwrTextsAndTheirEscapes)
{
    Channel& lin = link.lin();
    EXPECT_EQ(lin.executeVarwr(0, 3, std::string("a")).getCode(), -100010);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"can not get array without a loaded sdf"});
    lin.setSection(tenFrames());
    // After C++ unescaping the text is a\41\"\\. The channel turns \41 into the byte 65 and the
    // other two escapes into a quote and a backslash, then puts the coding byte 0 in front.
    EXPECT_EQ(lin.executeVarwr(0, 3, std::string("a\\41\\\"\\\\")).getCode(), 0);
    EXPECT_EQ(sentHex(), std::vector<std::string>{hex(command(
                             "varwr", 1, {E::i16(0), E::i16(1), E::i16(3), E::bin({0, 97, 65, '"', '\\'})}))});
    // An escape needs a quote, a backslash or two hex digits after the backslash. The samples have
    // one digit, nothing, a first character that is no hex digit, and a second one that is none.
    for (const char* bad : {"\\4", "\\", "x\\g1", "\\1z"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(lin.executeVarwr(0, 3, std::string(bad)).getCode(), -100008);
        EXPECT_EQ(errors.take(), std::vector<std::string>{"invalid escape sequence in varwr text"});
    }
    EXPECT_TRUE(sentHex().empty());
    // A small number is sent as a single byte element after the index and the third argument,
    // without the coding byte that the text form has.
    EXPECT_EQ(lin.executeVarwr(0, 3, 2, int64_t{5}).getCode(), 0);
    EXPECT_EQ(sentHex(), std::vector<std::string>{
                             hex(command("varwr", 1, {E::i16(0), E::i16(1), E::i16(3), E::i16(2), E::byte(5)}))});
}

} // namespace
} // namespace kxtest
