// The writer base: element tags of each primitive, the error flag, state
// save and restore, CRC observers, and the writer factory.

#include <gtest/gtest.h>

#include "sdf/model/LINSection.h"
#include "sdf/model/Macro.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/Table.h"
#include "sdf/writer/SDFDeviceSerializer_V2.h"
#include "sdf/writer/SDFDeviceSerializer_V3.h"
#include "sdf/writer/SDFSerializerFactory.h"
#include "sdf/writer/SDFSerializer_V3_21.h"
#include "support/CapturingSink.h"
#include "support/DiagnosticsCapture.h"
#include "support/ModelBuilder.h"
#include "support/StreamDump.h"

using namespace sdf::serialize;
using kxtest::CapturingSink;
using kxtest::dumpStream;

namespace {

std::vector<std::string> lines(std::initializer_list<std::string> l) { return l; }

TEST(SDFWriterPrimitives, EachPrimitiveWritesItsTagNamedAndUnnamed)
{
    CapturingSink sink(512);
    SDFSerializer_V3 w(&sink, 0);
    const uint8_t block[] = {1, 2, 0xFF};
    w.startMessage("m");
    w.writeInt(5, "a");
    // 70000 does not fit in 16 bits, so the same call that gave i16 for 5 must now give i32.
    // writeLong below takes i32 even for 5.
    w.writeInt(70000, "a");
    w.writeLong(5, "b");
    w.writeBin(block, 3, "c");
    // The byte element is unsigned: -1 is stored as 0xFF and reads back as 255.
    w.writeByte(-1, "d");
    w.writeDouble(1.5);
    w.writeLLong(5, "e");
    w.writeLLong(int64_t(1) << 40, "e");
    w.writeShort(-2, "f");
    w.writeCString("x", "g");
    w.writeString(std::string("yz"), "g");
    w.writeName("h");
    w.writeName(nullptr);
    w.endMessage();
    w.startMessage("u");
    w.writeInt(-1, nullptr);
    w.writeLong(7, nullptr);
    w.writeBin(block, 1, nullptr);
    w.writeByte(3, nullptr);
    // -200 does not fit in an unsigned byte, so writeLLong must take i16 here, where 5 above took
    // u8.
    w.writeLLong(-200, nullptr);
    w.writeShort(300, nullptr);
    w.writeCString("t", nullptr);
    w.endMessage();
    ASSERT_FALSE(w.hasError());
    EXPECT_EQ(dumpStream(sink.bytes()),
              lines({"m a=i16:5 a=i32:70000 b=i32:5 c=bin:0102FF d=u8:255 dbl:1.5 e=u8:5 e=i64:1099511627776 "
                     "f=i16:-2 g=str:\"x\" g=str:\"yz\" h",
                     "u i16:-1 i32:7 bin:01 u8:3 i16:-200 i16:300 str:\"t\""}));
    // The bytes behind two of the lines, as the device receives them.
    const std::vector<uint8_t> second(sink.message(1).begin(), sink.message(1).end());
    // Multi-byte values stand high byte first: -200 is FF 38 and 300 is 01 2C.
    EXPECT_EQ(second, (std::vector<uint8_t>{0x80, 0x91, 'u', 0x82, 0xFF, 0xFF, 0x84, 0, 0, 0, 7, 0x8A, 1, 1,
                                            0x81, 3, 0x82, 0xFF, 0x38, 0x82, 0x01, 0x2C, 0x88, 1, 't', 0x8F}));
}

TEST(SDFWriterPrimitives, AfterAFailedWriteEveryPrimitiveDoesNothing)
{
    kxtest::DiagnosticsCapture diagnostics;
    CapturingSink sink(512);
    SDFSerializer_V3 w(&sink, 0);
    w.startMessage("m");
    // 20000 characters cannot fit in the 512 bytes of room, so this write fails and check below
    // returns its non-zero result.
    w.writeCString(std::string(20000, 'x').c_str(), "toolong");
    EXPECT_NE(w.check("", 0, "", "could not write named string"), 0);
    ASSERT_TRUE(w.hasError());
    w.endMessage();
    // A new message does not reset the writer: this whole second message must vanish too.
    w.startMessage("n");
    w.writeInt(1, "a");
    w.endMessage();
    EXPECT_EQ(sink.messageCount(), 0u);
    // The failure is reported once, although more writer calls follow it. The ASSERT also ends the
    // test before errors()[0] could be read from an empty list.
    ASSERT_EQ(sink.errors().size(), 1u);
    EXPECT_EQ(sink.errors()[0].text, "could not write named string");
    EXPECT_EQ(sink.errors()[0].messageIndex, 0u);
    EXPECT_EQ(sink.errors()[0].elementIndex, 1u); // the name
    EXPECT_EQ(diagnostics.errors(), lines({"serializing: could not write named string"}));
}

// A message that its sink cannot end is reported, and reaches neither the
// CRC observers nor the sink's messages.
TEST(SDFWriterPrimitives, AMessageThatCannotBeEndedIsAWriterError)
{
    struct EndFails : CapturingSink {
        // Replaces the sink's own messageDone, so neither its byte copy nor its message count is
        // reached and messageCount stays 0.
        int messageDone() override { return -1; }
    } sink;
    SDFSerializer_V3 w(&sink, 0);
    auto observer = std::make_shared<utils::crc>();
    w.addCrcObserver(observer);
    w.startMessage("m");
    w.writeInt(1, "a");
    w.endMessage();
    // check returns the stored result itself, here the -1 that came from messageDone.
    EXPECT_EQ(w.check("", 0, "", "could not correctly end message"), -1);
    EXPECT_TRUE(w.hasError());
    EXPECT_EQ(sink.messageCount(), 0u);
    // A fresh crc holds the start value, so equality shows that the observer was fed no bytes.
    EXPECT_EQ(observer->getValue(), utils::crc().getValue());
    ASSERT_EQ(sink.errors().size(), 1u);
    EXPECT_EQ(sink.errors()[0].text, "could not correctly end message");
    EXPECT_EQ(sink.errors()[0].elementIndex, 2u);
}

// clearError clears the latest result only: a reported error stays.
TEST(SDFWriterPrimitives, ClearErrorKeepsAReportedError)
{
    CapturingSink sink(512);
    SDFSerializer_V3 w(&sink, 0);
    w.startMessage("m");
    w.writeCString(std::string(20000, 'x').c_str(), nullptr);
    // check turns the failed result into a reported error. It has to run before clearError, which
    // would otherwise wipe the result it looks at.
    w.check("", 0, "", "could not write string");
    w.clearError();
    EXPECT_EQ(w.getLastError(), 0);
    EXPECT_TRUE(w.hasError());
    // With getLastError back at 0, it is the reported error alone that keeps this message from the
    // sink.
    w.startMessage("n");
    w.endMessage();
    EXPECT_EQ(sink.messageCount(), 0u);
}

TEST(SDFWriterPrimitives, RestoreStateUndoesTheElementsSinceSaveState)
{
    CapturingSink sink(512);
    SDFSerializer_V3 w(&sink, 0);
    w.startMessage("m");
    w.writeInt(1, "a");
    const uint32_t length = w.getMessageLength();
    w.saveState();
    w.writeInt(2, "b");
    w.writeCString("text", "c");
    w.restoreState();
    EXPECT_EQ(w.getMessageLength(), length);
    // d must follow directly after a: the message carries on from the saved point, with no trace
    // of b or c.
    w.writeInt(3, "d");
    w.endMessage();
    EXPECT_EQ(dumpStream(sink.bytes()), lines({"m a=i16:1 d=i16:3"}));
}

TEST(SDFWriterPrimitives, ObserversSeeEachMessageInRegistrationOrderAndRemovalDropsEveryEntry)
{
    CapturingSink sink(512);
    SDFSerializer_V3 w(&sink, 0);
    auto twice = std::make_shared<utils::crc>();
    auto once = std::make_shared<utils::crc>();
    w.addCrcObserver(twice);
    w.addCrcObserver(once);
    // The same observer is entered a second time and must be updated once per entry, so each
    // message counts twice in its CRC.
    w.addCrcObserver(twice);
    w.addCrcObserver(nullptr);
    w.startMessage("m");
    w.endMessage();
    utils::crc expected;
    expected.update(sink.bytes().data(), sink.bytes().size());
    EXPECT_EQ(once->getValue(), expected.getValue());
    // The running CRC now covers the message two times over, as the observer saw it through both
    // of its entries.
    expected.update(sink.bytes().data(), sink.bytes().size());
    EXPECT_EQ(twice->getValue(), expected.getValue());
    // One call must drop both entries. Were one left, message n would change the value compared
    // below.
    w.removeCrcObserver(twice);
    w.startMessage("n");
    w.endMessage();
    EXPECT_EQ(twice->getValue(), expected.getValue());
    // This writer was made without sections, so index 0 holds no section CRC.
    EXPECT_THROW(w.getSectionCrc(0), std::out_of_range);
}

TEST(SDFWriterPrimitives, StartMessageReportsProgressAndWritersKeepNoCurrentItem)
{
    kxtest::ProgressCapture progress;
    CapturingSink sink(512);
    SDFSerializer_V3 w(&sink, 0);
    w.startMessage("sdf_begin");
    EXPECT_EQ(progress.steps(), (std::vector<kxtest::ProgressStep>{{0, 0, "Generating device data (sdf_begin)"}}));
    auto section = kxtest::ModelBuilder::device().build();
    w.setCurrentItem(section);
    EXPECT_EQ(w.getCurrentItem(), nullptr);
}

// ---- Factory ----

struct FactoryCase {
    // Version given to an SDFSupportBase record attached to the section; with 0 the section gets
    // no record.
    uint32_t requirement; // 0: none
    uint32_t minimum;
    bool toDevice;
    uint32_t version;     // of the result, 0 for none
    bool v2;
};

class SDFWriterFactory : public ::testing::TestWithParam<FactoryCase> {};

TEST_P(SDFWriterFactory, ChoosesTheWriterOfTheRequiredVersion)
{
    const FactoryCase c = GetParam();
    auto section = kxtest::ModelBuilder::lin().build();
    if (c.requirement != 0) {
        auto record = std::make_shared<sdf::model::SDFSupportBase>(section, "test", c.requirement);
        // createSerializer is handed only the section, so the record has to hang below it to
        // count.
        record->setParent(section);
    }
    CapturingSink sink;
    auto writer = createSerializer(&sink, 0, {section}, c.toDevice, 0xFFFFFFFF, c.minimum);
    if (c.version == 0) {
        EXPECT_EQ(writer, nullptr);
        return;
    }
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->getVersion(), c.version);
    if (c.v2) {
        // Checks both directions: the device class must appear when writing to a device and must
        // be absent otherwise.
        EXPECT_EQ(dynamic_cast<SDFDeviceSerializer_V2*>(writer.get()) != nullptr, c.toDevice);
        // The version 2 device writer is itself an SDFSerializer_V2, so this holds for both
        // targets.
        EXPECT_NE(dynamic_cast<SDFSerializer_V2*>(writer.get()), nullptr);
    } else if (c.toDevice) {
        auto* device = dynamic_cast<SDFDeviceSerializer_V3*>(writer.get());
        ASSERT_NE(device, nullptr);
        // The version 3 device writer wraps another writer instead, and the two must agree on the
        // version.
        EXPECT_EQ(device->getInner()->getVersion(), c.version);
    } else {
        EXPECT_NE(dynamic_cast<SDFSerializer_V3*>(writer.get()), nullptr);
    }
}

// Versions between the supported ones are mapped: 303 gives 300, while 308 and 309 give 310. A
// minimum of 0 without a record gives 200. Neither 250 nor 322 gives a writer.
INSTANTIATE_TEST_SUITE_P(Versions, SDFWriterFactory,
                         ::testing::Values(FactoryCase{0, 200, false, 200, true}, FactoryCase{0, 200, true, 200, true},
                                           FactoryCase{0, 0, false, 200, true}, FactoryCase{0, 300, false, 300, false},
                                           FactoryCase{303, 200, true, 300, false},
                                           FactoryCase{306, 200, false, 306, false},
                                           FactoryCase{307, 200, true, 307, false},
                                           FactoryCase{308, 200, false, 310, false},
                                           FactoryCase{0, 309, true, 310, false},
                                           FactoryCase{311, 200, false, 311, false},
                                           FactoryCase{321, 200, true, 321, false},
                                           FactoryCase{0, 322, false, 0, false}, FactoryCase{0, 250, false, 0, false}));

TEST(SDFWriterFactoryChain, EachClassOfTheChainBuildsOnTheOneBefore)
{
    CapturingSink sink;
    auto writer = createSerializer(&sink, 0, {kxtest::ModelBuilder::lin().build()}, false, 0xFFFFFFFF, 321);
    EXPECT_NE(dynamic_cast<SDFSerializer_V3_21*>(writer.get()), nullptr);
    // The 321 writer must also be a V3_06, so code that asks for the older class keeps working
    // with the newer one.
    EXPECT_NE(dynamic_cast<SDFSerializer_V3_06*>(writer.get()), nullptr);
    auto one = createSerializer(&sink, 0, {kxtest::ModelBuilder::lin().build()}, false, 0, 312);
    // 312 must stop at its own class: a cast to the next one has to fail.
    EXPECT_EQ(dynamic_cast<SDFSerializer_V3_13*>(one.get()), nullptr);
    EXPECT_NE(dynamic_cast<SDFSerializer_V3_12*>(one.get()), nullptr);
    // The list has one section, so 1 as the fifth argument is out of range, while 0 worked just
    // above.
    EXPECT_THROW(createSerializer(&sink, 0, {kxtest::ModelBuilder::lin().build()}, false, 1, 200), std::out_of_range);
}

} // namespace
