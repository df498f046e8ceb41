// The simulated device plays what was downloaded, seen through the C API
// alone: every LDF of the project and of the public corpus, loaded and
// downloaded, gets the initial values of a schedule's signals from
// the bus within two schedule cycles (what the LDF declares is read with the
// LDF parser); signal writes change the frames that come back, with the
// direction and checksum a device reports; the report times count
// microseconds.

#include "api/SdfApiFixture.h"
#include "ldf/Frames.h"
#include "ldf/LINDescriptionFile.h"
#include "ldf/ParseLDF.h"
#include "ldf/ScheduleTables.h"
#include "ldf/Signals.h"
#include "support/LdfCorpus.h"
#include "support/ModelBuilder.h"
#include "support/SdfWriting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

using namespace kxtest;

namespace {

// Handed to ApiDevice as its setup step. The fields are assigned after
// configureForProtocolVersion, so the SDF version and the channel list set here hold whatever that
// call chose.
void linOnly(kxsim::DeviceConfig& config)
{
    kxsim::configureForProtocolVersion(config, 6);
    config.sdfVersion = 321;
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}};
}

int command(KXC_HANDLE channel, const std::string& text)
{
    return KXC_sendCommand(channel, text.c_str());
}

// The first schedule table with unconditional frames (diagnostic frames
// aside): its number, its frames and the length of one cycle in microseconds.
struct Played {
    std::size_t table = 0;
    std::vector<const ldf::Frame*> frames;
    uint64_t cycleUs = 0;
};

// Stops at the first table that yields a frame. If no table does, frames is empty and table equals
// the number of tables, so a caller must check frames before it uses the number. The frame
// pointers belong to root, which has to outlive the result.
Played firstSchedule(const ldf::LINDescriptionFile& root)
{
    Played played;
    for (; played.table < root.scheduleTables.size(); ++played.table) {
        const ldf::ScheduleTable& table = *root.scheduleTables[played.table];
        // A table without usable frames must not add its time to the next one.
        played.cycleUs = 0;
        for (auto item = table.getItemsBegin(); item != table.getItemsEnd(); ++item) {
            // Delays are milliseconds; one below 1 counts as 1, so a delay of 0 adds 1000 us and a
            // delay of 10 adds 10000 us. Diagnostic items add their time too, as they take up a
            // slot in the cycle.
            played.cycleUs += static_cast<uint64_t>(std::max(item->getDelay(), 1.0) * 1000);
            const auto* frame = dynamic_cast<const ldf::Frame*>(item->frame());
            // Identifiers from 0x3C up are the diagnostic and reserved ones of LIN. The cast gives
            // null for an item whose frame is of another kind.
            if (item->getType() == ldf::SCHEDULE_FRAME && frame && frame->getId() < 0x3C)
                played.frames.push_back(frame);
        }
        if (!played.frames.empty())
            break;
    }
    return played;
}

// The LIN enhanced checksum, over the protected identifier and the data.
uint8_t enhancedChecksum(uint8_t id, const uint8_t* data, int length)
{
    const auto b = [id](int n) { return (id >> n) & 1; };
    // The protected identifier is the six identifier bits with the parity bits P0 at bit 6 and P1,
    // which is inverted, at bit 7. For id 0x10 only b(4) is set: P0 is 1, P1 is 1 ^ 1 = 0, and the
    // sum starts at 0x50.
    unsigned sum = (id & 0x3Fu) | unsigned(b(0) ^ b(1) ^ b(2) ^ b(4)) << 6 |
                   unsigned(1 ^ b(1) ^ b(3) ^ b(4) ^ b(5)) << 7;
    for (int i = 0; i < length; ++i) {
        sum += data[i];
        // Taking off 0xFF adds the carry back into the low byte: 0x50 + 0xF0 = 0x140 becomes 0x41.
        // The sum therefore fits in one byte after each step.
        if (sum > 0xFF)
            sum -= 0xFF;
    }
    // The checksum is the inverted sum. Id 0x10 with the data 0x34 0x12 sums to 0x50 + 0x34 + 0x12
    // = 0x96 and gives 0x69.
    return static_cast<uint8_t>(~sum);
}

} // namespace

// Each LDF is read twice, by the parser for what should come and by the C API for what does come.
// Timing is checked on the device's timestamps and not on the host's clock, so a slow host does
// not distort it.
TEST(SimulatedBus, EveryFileGetsItsScheduledInitialValuesWithinTwoCycles)
{
    // Counts the files that really had a schedule to play; the check at the end keeps the test
    // from passing when no file was found or all were skipped.
    int played = 0;
    for (const std::string& path : ldfFiles()) {
        SCOPED_TRACE(path);
        // Declared outside the block below because the schedule and its signals point into it
        // until the end of the iteration.
        ldf::LINDescriptionFile root;
        {
            std::ifstream in(path, std::ios::binary);
            ASSERT_EQ(ldf::parseLDF(&in, &root), 0);
        }
        const Played schedule = firstSchedule(root);
        if (schedule.frames.empty())
            continue;
        ++played;
        // A new device for each file, so no value or queued frame of the previous LDF can satisfy
        // the checks of this one.
        ApiDevice api(kxsim::LinkKind::Udp, linOnly);
        ASSERT_EQ(KXC_loadLDF(api.connection, path.c_str(), 1), 0);
        // Signal and frame reports are requested before the schedule starts, so that its first
        // cycle is already reported.
        const int signals = KXC_getSignalCount(api.lin);
        for (int i = 0; i < signals; ++i)
            ASSERT_EQ(command(api.lin, "dissignal " + std::to_string(i) + " 1"), 0);
        ASSERT_EQ(command(api.lin, "disframe 0xff 1"), 0);
        // The index in the parsed file serves as the schedule number of the device, so both have
        // to count the tables in the same order.
        ASSERT_EQ(command(api.lin, "start schedule=" + std::to_string(schedule.table)), 0);

        // The first time each frame of the schedule comes, in device time.
        std::set<uint32_t> wanted;
        // A frame may stand in several slots of one table; the set asks for it once.
        for (const ldf::Frame* frame : schedule.frames)
            wanted.insert(static_cast<uint32_t>(frame->getId()));
        std::map<uint32_t, uint32_t> firstSeen;
        std::optional<uint32_t> start;
        ASSERT_TRUE(waitFor(
            [&] {
                _KXC_FRAME frame;
                while (KXC_getNextFrame(api.lin, &frame) == 0) {
                    // The first frame read sets the start, whatever its identifier, and value_or
                    // keeps that time afterwards. In the same way emplace ignores an identifier
                    // that is already in the map, so later repeats do not move its first time.
                    start = start.value_or(frame.timestamp);
                    firstSeen.emplace(frame.frameId, frame.timestamp);
                }
                return std::all_of(wanted.begin(), wanted.end(), [&](uint32_t id) { return firstSeen.count(id); });
            },
            10000));
        // The wait above has made sure that each wanted identifier has an entry and that start is
        // set. The difference is taken in 32 unsigned bits, so it stays right if the microsecond
        // counter wraps in between. With a cycle of 50 ms the limit is 100000.
        for (uint32_t id : wanted)
            EXPECT_LE(firstSeen[id] - *start, 2 * schedule.cycleUs) << "frame " << id;
        ASSERT_EQ(command(api.lin, "stop"), 0);

        for (const ldf::Frame* frame : schedule.frames) {
            for (const ldf::SignalOffset& entry : frame->getSignals()) {
                // A frame entry can refer to something other than a plain signal; those have no
                // initial value to compare here.
                const auto* signal = dynamic_cast<const ldf::Signal*>(entry.signal());
                if (!signal)
                    continue;
                SCOPED_TRACE(frame->getName() + "." + signal->getName());
                // The number is looked up by name, since the order of signals in a frame says
                // nothing about their numbers in the API.
                const int number = KXC_SDF_getSignalNr(api.lin, signal->getName().c_str());
                ASSERT_GE(number, 0);
                uint8_t initial[8] = {};
                // n stays 0 for a scalar initial value, and this decides below which of the two
                // forms is compared.
                const std::size_t n =
                    signal->isInitValueArray() ? std::min<std::size_t>(signal->getInitValueArraySize(), 8) : 0;
                if (n > 0)
                    signal->getInitValueArray(initial);
                if (KXC_isSignalArray(api.lin, number) == 1) {
                    uint8_t bytes[8] = {};
                    ASSERT_EQ(KXC_getSignalArray(api.lin, number, bytes), 0);
                    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + n), std::vector<uint8_t>(initial, initial + n));
                } else {
                    // A BCD or ASCII signal is read as one value: its bytes
                    // in frame order, the first the lowest.
                    uint64_t expected = signal->getInitValue();
                    if (n > 0) {
                        expected = 0;
                        // Runs from the last byte to the first, so the first ends up lowest: the
                        // bytes 0x12 0x34 give 0x3412. The test of i before its decrement ends the
                        // loop at 0 without wrapping the unsigned index.
                        for (std::size_t i = n; i-- > 0;)
                            expected = expected << 8 | initial[i];
                    }
                    // Shifting a 64-bit value by 64 is undefined, so the full width has its own
                    // case. A signal of 10 bits gets the mask 0x3FF.
                    const uint64_t mask = signal->getSize() >= 64 ? ~0ull : (1ull << signal->getSize()) - 1;
                    // Starts with all bits set, which no signal narrower than 64 bits can hold, so
                    // a call that reported success without writing would show.
                    uint64_t value = ~0ull;
                    ASSERT_EQ(KXC_getSignalValue(api.lin, number, &value), 0);
                    EXPECT_EQ(value, expected & mask);
                }
            }
        }
    }
    EXPECT_GT(played, 0);
}

// Each write is followed from the command to the value read back and then to the frame that
// carried it. The cases cover both directions and one array signal.
TEST(SimulatedBus, SignalWritesComeBackWithTheDirectionAndChecksumOfTheirFrame)
{
    ApiDevice api(kxsim::LinkKind::Udp, linOnly);
    ASSERT_EQ(KXC_loadLDF(api.connection, kDemoLdf.c_str(), 1), 0);
    for (int i = 0; i < KXC_getSignalCount(api.lin); ++i)
        ASSERT_EQ(command(api.lin, "dissignal " + std::to_string(i) + " 1"), 0);
    ASSERT_EQ(command(api.lin, "start"), 0);

    // Published by the master (sent by the device) and by the slaves.
    struct Case {
        const char* signal;
        // Put into the setsig command as it stands; an array is written in brackets.
        const char* values;
        // For an array the first byte is the lowest, so [1 2 3] is expected as 0x030201.
        uint64_t expected;
        const char* frame;
        // Expected state of bit 1 of frameFlags: set for frames the device sends, clear for those
        // it receives.
        bool sent;
    };
    const Case cases[] = {
        {"Speed", "4660", 0x1234, "Command", true},
        {"Flag", "1", 1, "Command", true},
        {"Temperature", "85", 85, "DoorState", false},
        {"SeatCounter", "7", 7, "SeatState", false},
        {"Position", "[1 2 3]", 0x030201, "SeatState", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        const int number = KXC_SDF_getSignalNr(api.lin, c.signal);
        ASSERT_GE(number, 0);
        ASSERT_EQ(command(api.lin, "setsig " + std::to_string(number) + " " + c.values), 0);
        // The command's answer does not mean that the bus has carried the value yet, so the value
        // is polled until it shows the write. Only then is the last frame read, which should be
        // one with the new data.
        EXPECT_TRUE(waitFor(
            [&] {
                if (KXC_isSignalArray(api.lin, number) == 1) {
                    uint8_t bytes[8] = {};
                    // Joins the first three bytes with the first lowest, as in the expected value;
                    // further bytes are not looked at.
                    return KXC_getSignalArray(api.lin, number, bytes) == 0 &&
                           (bytes[0] | bytes[1] << 8 | bytes[2] << 16) == static_cast<int>(c.expected);
                }
                uint64_t value = 0;
                return KXC_getSignalValue(api.lin, number, &value) == 0 && value == c.expected;
            },
            5000));
        _KXC_FRAME last;
        ASSERT_EQ(KXC_getLastFrame(api.lin, KXC_SDF_getFrameNr(api.lin, c.frame), &last), 0);
        EXPECT_EQ((last.frameFlags & 2) != 0, c.sent);
        // Computed again from the identifier and data of this very frame, so a checksum left from
        // before the write would not match.
        EXPECT_EQ(last.checksum, enhancedChecksum(static_cast<uint8_t>(last.frameId), last.data, last.length));
        EXPECT_EQ(last.busFlags & 3, 2);  // the enhanced checksum of LIN 2.1 held
    }
    // The signals not written keep their initial values.
    uint64_t mode = 9;
    ASSERT_EQ(KXC_getSignalValueByName(api.lin, "Mode", &mode), 0);
    EXPECT_EQ(mode, 0u);
}

// Timing is judged only from the distance between the timestamps of neighbouring frames, with a
// lower limit and no upper one.
TEST(SimulatedBus, ANamedScheduleIsPlayedWithItsDelaysInMicroseconds)
{
    ApiDevice api(kxsim::LinkKind::Udp, linOnly);
    ASSERT_EQ(KXC_loadLDF(api.connection, kDemoLdf.c_str(), 1), 0);
    ASSERT_EQ(command(api.lin, "disframe 0xff 1"), 0);
    // "Quiet": the frame Command every 50 ms.
    ASSERT_EQ(command(api.lin, "start schedule=1"), 0);
    std::vector<_KXC_FRAME> frames;
    ASSERT_TRUE(waitFor(
        [&] {
            _KXC_FRAME frame;
            while (KXC_getNextFrame(api.lin, &frame) == 0)
                frames.push_back(frame);
            // Six frames give at least five gaps to measure.
            return frames.size() >= 6;
        },
        10000));
    ASSERT_EQ(command(api.lin, "stop"), 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].frameId, 0x10u) << i;
        if (i > 0) {
            // A late slot is late on the device's clock too: never early.
            EXPECT_GE(frames[i].timestamp - frames[i - 1].timestamp, 49000u) << i;
        }
    }
}

// Builds an SDF in memory, writes it to a temporary file and loads that, so the signal layout, the
// cycle flag and the extended identifier are all checked after a download.
TEST(SimulatedBus, ADownloadedCanSectionSendsItsCyclicMessagesWithTheirSignals)
{
    using sdf::model::AbstractFrame;
    auto file = sdf::model::SDFFile::create(0, "can", 300);
    auto builder = ModelBuilder::can("CAN1");
    // Speed: Intel order, bits 8 to 23; Gear: Motorola order, its most
    // significant bit at bit 7.
    builder.inFile(file).node("Ecu").signal("Speed", 16, ModelBuilder::kIntel, 0x1234).signal("Gear", 4, 0, 5);
    // Each pair is a signal number and its start bit.
    builder.frame("Drive", 0x123, 8, 0, {{0, 8}, {1, 7}}, AbstractFrame::FLAG_CYCLIC);
    builder.frame("Quiet", 0x124, 8, 0, {{0, 0}});
    builder.frame("Wide", 0x18FF0010, 2, 0, {{1, 7}}, AbstractFrame::FLAG_CYCLIC | AbstractFrame::FLAG_EXTENDED);
    builder.build();
    // The process number in the name keeps test processes that run at the same time from
    // overwriting each other's file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kx_simbus_can" + std::to_string(::getpid()))).string();
    ASSERT_TRUE(writeStreamFile(path, file, 306));

    ApiDevice api;
    ASSERT_EQ(KXC_loadSDF(api.connection, path.c_str(), 1), 0);
    std::filesystem::remove(path);
    ASSERT_EQ(command(api.can, "dissignal 0 1"), 0);
    ASSERT_EQ(command(api.can, "dissignal 1 1"), 0);
    ASSERT_EQ(command(api.can, "disframe 0xc0000000 1"), 0);
    ASSERT_EQ(command(api.can, "start"), 0);
    std::map<uint32_t, std::vector<_KXC_FRAME>> byId;
    // Empties the queue into byId. Both waits call it, so frames that arrive while a signal is
    // polled are collected as well.
    const auto take = [&] {
        _KXC_FRAME frame;
        while (KXC_getNextFrame(api.can, &frame) == 0)
            byId[frame.frameId].push_back(frame);
    };
    ASSERT_TRUE(waitFor(
        [&] {
            take();
            // The index operator creates an empty entry for these two identifiers only. The
            // message that must not appear is therefore looked up with count, which adds nothing.
            return byId[0x123].size() >= 3 && byId[0x18FF0010].size() >= 3;
        },
        10000));
    EXPECT_EQ(byId.count(0x124), 0u) << "a message without cycle time is not sent";
    // Gear is 5 with its highest bit at bit 7, so it fills the upper half of byte 0: 0x50. Speed
    // 0x1234 starts at bit 8 with the low byte first: 0x34 in byte 1, 0x12 in byte 2.
    const std::vector<uint8_t> drive{0x50, 0x34, 0x12, 0, 0, 0, 0, 0};
    for (const auto& [id, frames] : byId) {
        SCOPED_TRACE(id);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // Bit 0 of busFlags marks the 29-bit identifier, which only the message Wide has.
            EXPECT_EQ((frames[i].busFlags & 1) != 0, id == 0x18FF0010);
            if (id == 0x123) {
                EXPECT_EQ(std::vector<uint8_t>(frames[i].data, frames[i].data + frames[i].length), drive);
            } else {
                EXPECT_EQ(std::vector<uint8_t>(frames[i].data, frames[i].data + frames[i].length),
                          (std::vector<uint8_t>{0x50, 0}));
            }
            // The builder's cycle time is 100 ms.
            if (i > 0) {
                // One millisecond of tolerance below the nominal 100000 us.
                EXPECT_GE(frames[i].timestamp - frames[i - 1].timestamp, 99000u) << i;
            }
        }
    }
    uint64_t value = 0;
    ASSERT_EQ(KXC_getSignalValue(api.can, 0, &value), 0);
    EXPECT_EQ(value, 0x1234u);
    ASSERT_EQ(KXC_getSignalValue(api.can, 1, &value), 0);
    EXPECT_EQ(value, 5u);

    // Gear has 4 bits, so 9 fits without being cut.
    ASSERT_EQ(command(api.can, "setsig 1 9"), 0);
    EXPECT_TRUE(waitFor(
        [&] {
            take();
            return KXC_getSignalValue(api.can, 1, &value) == 0 && value == 9;
        },
        5000));
    ASSERT_EQ(command(api.can, "stop"), 0);
}
