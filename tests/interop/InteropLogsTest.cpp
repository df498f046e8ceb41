// Writes one log of every format through the writers' queues and the log
// writer thread, with the frames that went in as "expected.csv" beside
// them, and has read_logs.py read every file back, frame by frame (the
// ASCII log with python-can when Debian's python3-can is installed).
//
// KX_INTEROP_OUT names a folder that keeps the files; otherwise they go to
// a temporary folder that is removed afterwards.

#include "core/LogsFolderCache.h"
#include "log/LogClock.h"
#include "log/LogConfig.h"
#include "log/LogTargetAbstract.h"
#include "log/LogTargetCSVSignal.h"
#include "log/LogTargetThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace kestrix;

// 2024-03-05 14:07:09.250 UTC.
constexpr uint64_t kStart = 1709647629250000ull;
// These numbers are the keys given to registerChannel and the queue calls, and also the channel
// field of the records. writeExpectation tells CAN rows from LIN rows by them.
constexpr int32_t kLinChannel = 1;
constexpr int32_t kCanChannel = 2;

// Installed as the wall clock while the logs are written, so their start matches the "start" row
// of expected.csv whatever the real time is.
uint64_t fixedClock()
{
    return kStart;
}

// Stands in for local time so that written dates do not depend on the machine's time zone.
// gmtime_r fills the caller's tm instead of a shared static one, which matters while a writer
// thread runs. A time that cannot be converted gives false.
bool utcTime(int64_t seconds, std::tm& out)
{
    const time_t value = static_cast<time_t>(seconds);
    return ::gmtime_r(&value, &out) != nullptr;
}

struct Frame {
    // Held in 64 bits, so it keeps growing where the record's 32-bit device time wraps.
    uint64_t elapsed; // microseconds after the start
    _KXC_JUMBO_FRAME record;
};

struct Signal {
    // An index into FrameSet::frames. The loops that use it stop at the last frame, so a signal
    // needs a frame after it to be written at all.
    size_t beforeFrame; // queued in front of this frame
    uint32_t number;
    int64_t value;
};

// The frames of the run: the named cases, a device-time wrap, then random
// frames.
class FrameSet {
public:
    FrameSet()
    {
        // With the first frame at elapsed 0, the counter passes 0xFFFFFFFF once more than 3000000
        // microseconds have gone by. Steps average about 1100, so that happens some 2700 frames
        // into the run.
        device_ = 0xFFFFFFFFu - 3000000u; // wraps about 3 s in
        // CAN: 11- and 29-bit ids, lengths 0 to 8 and 64, Rx and Tx.
        for (uint32_t length = 0; length <= 8; ++length) {
            // Each length gives two frames: an 11-bit id with both flag fields 0, and a 29-bit id
            // with frame flag 2 (sent) and bus flag 1 (extended id).
            add(kCanChannel, 0x100 + length, length, 0, 0, 0);
            add(kCanChannel, 0x18DAF100 + length, length, 2, 1, 0);
        }
        // The largest 11-bit and 29-bit ids, with 64 bytes each, so both take the jumbo path in
        // writeLog.
        add(kCanChannel, 0x7FF, 64, 0, 0, 0);
        add(kCanChannel, 0x1FFFFFFF, 64, 2, 1, 0);
        // LIN: classic and enhanced checksums, no checksum, a sent frame.
        add(kLinChannel, 0x3C, 8, 0, 1, 0xAB);
        add(kLinChannel, 0x21, 4, 0, 2, 0x5C);
        add(kLinChannel, 0x10, 0, 0, 4, 0);
        add(kLinChannel, 0x22, 2, 2, 2, 0x17);
        // A transmission error.
        add(kLinChannel, 0x3D, 2, 1, 0, 0x11);
        // A fixed seed, so that a failure can be repeated with the same build. Payloads and time
        // steps come from the separate generator bytes_.
        std::mt19937 random(20240305);
        for (int i = 0; i < 10000; ++i) {
            const bool can = (random() & 1u) != 0;
            const bool extended = can && (random() & 1u) != 0;
            // The masks keep ids within 29 bits, 11 bits or, for LIN, 6 bits (0 to 63).
            const uint32_t id = can ? (extended ? random() & 0x1FFFFFFFu : random() & 0x7FFu) : random() & 0x3Fu;
            // About one frame in 50 gets 64 bytes, LIN frames included; the others get 0 to 8.
            const uint32_t length = (random() % 50 == 0) ? 64 : random() % 9;
            add(can ? kCanChannel : kLinChannel, id, length, static_cast<uint16_t>(random() & 2u),
                static_cast<uint16_t>(can ? (extended ? 1 : 0) : 1 + (random() & 1u)),
                can ? 0 : static_cast<uint8_t>(random()));
            // The size is read after add(), so the signal belongs in front of the next frame. For
            // i = 0 there are 25 named frames and one random one, which gives beforeFrame 26. The
            // last signal comes at i = 9991, so a frame still follows it.
            if (i % 97 == 0)
                signals.push_back({frames.size(), static_cast<uint32_t>(1 + (random() & 1u)),
                                   static_cast<int32_t>(random()) - 1000});
        }
    }

    std::vector<Frame> frames;
    // Ascending by beforeFrame because of the order in which they are added; writeExpectation and
    // writeLog rely on that to walk the list once with a single cursor.
    std::vector<Signal> signals;

private:
    // Appends a frame at the current time, then advances both clocks. Length must not exceed the
    // record's data array, as the fill loop has no bound of its own; the constructor passes at
    // most 64.
    void add(int32_t channel, uint32_t id, uint32_t length, uint16_t frameFlags, uint16_t busFlags, uint8_t checksum)
    {
        // The empty braces zero the record, so data bytes past the length are 0. writeLog copies 8
        // bytes whatever the length and depends on this.
        Frame frame{elapsed_, {}};
        _KXC_JUMBO_FRAME& r = frame.record;
        r.channel = static_cast<uint32_t>(channel);
        r.timestamp = device_;
        r.frameId = id;
        r.length = length;
        for (uint32_t i = 0; i < length; ++i)
            r.data[i] = static_cast<uint8_t>(bytes_());
        r.frameFlags = frameFlags;
        r.busFlags = busFlags;
        r.checksum = checksum;
        frames.push_back(frame);
        // Between 100 and 2099 microseconds and never 0, so no two frames share a time. Both
        // clocks take the same step and differ just by the wrap.
        const uint32_t step = 100 + bytes_() % 2000;
        device_ += step; // wraps once, as the device's counter does
        elapsed_ += step;
    }

    std::mt19937 bytes_{7};
    // Has no initial value here; the constructor must set it before the first add().
    uint32_t device_;
    uint64_t elapsed_ = 0;
};

// Writes the frames and signals as rows in the order writeLog queues them: "S" rows stand in front
// of the "F" row they precede. The comment that writeLog queues gets no row.
void writeExpectation(const std::string& path, const FrameSet& set)
{
    std::ofstream out(path);
    out << "start," << kStart << "\n";
    size_t signal = 0;
    for (size_t index = 0; index < set.frames.size(); ++index) {
        for (; signal < set.signals.size() && set.signals[signal].beforeFrame == index; ++signal)
            out << "S," << set.signals[signal].number << "," << set.signals[signal].value << "\n";
        const Frame& frame = set.frames[index];
        const _KXC_JUMBO_FRAME& r = frame.record;
        // The fourth field is 1 for CAN and 0 for LIN. The checksum is widened to unsigned because
        // a stream would print an 8-bit value as a character.
        out << "F," << frame.elapsed << "," << r.channel << "," << (r.channel == kCanChannel ? 1 : 0) << ","
            << r.frameId << "," << r.length << "," << r.frameFlags << "," << r.busFlags << ","
            << unsigned(r.checksum) << "," << r.timestamp << ",";
        for (uint32_t i = 0; i < r.length; ++i) {
            // Two hex digits and the terminating zero.
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", r.data[i]);
            out << hex;
        }
        out << "\n";
    }
}

// One log to write. A format may appear more than once with other settings, so the folder, not the
// format, tells the logs apart. A null apply keeps the common settings.
struct Log {
    const char* folder;
    uint32_t format;
    void (*apply)(LogConfig&);
};

const Log kLogs[] = {
    {"binary", LogFormatBinary, nullptr},
    {"ascii", LogFormatAscii,
     [](LogConfig& c) {
         c.channelMapping = "1\n2\n3\n4\n5\n6\n7\n8\n9";
         c.enableDField = true;
     }},
    {"ascii_default", LogFormatAscii, nullptr},
    {"legacy_binary", LogFormatLegacyBinary, nullptr},
    {"legacy_ascii", LogFormatLegacyAscii, nullptr},
    {"csv_simple", LogFormatCsv, nullptr},
    {"csv_extended", LogFormatCsv,
     [](LogConfig& c) {
         c.isExtended = true;
         c.integerCoding = 0;
     }},
    {"csv_signal", LogFormatCsvSignal,
     [](LogConfig& c) {
         c.signalTrigger = 1;
         c.separator = ",";
     }},
};

// Runs one writer from creation to deletion. Channels and signals are registered before the first
// record is queued, and deletion waits until the writer reports that it may go.
void writeLog(const std::string& folder, const Log& log, const FrameSet& set)
{
    LogConfig config;
    config.filePath = folder;
    config.logFormat = log.format;
    config.blockOnDestruction = true;
    config.enableSignals = true;
    config.enableComments = true;
    config.setMaxFilesize(LogConfig::kMaxFilesize);
    if (log.apply != nullptr)
        log.apply(config);
    LogTargetAbstract* writer = LogTargetAbstract::create(config);
    writer->registerChannel(kLinChannel, 0, {});
    writer->registerChannel(kCanChannel, 1, {});
    // The cast gives null for the other formats, which skip this step. The numbers 1 and 2 are the
    // ones FrameSet draws for its signals.
    if (auto* signals = dynamic_cast<LogTargetCSVSignal*>(writer)) {
        signals->registerSignal(1, "One", kLinChannel);
        signals->registerSignal(2, "Two", kLinChannel);
    }
    writer->updateClock();
    writer->setCurrentChannel(0);
    writer->enableAllReportTypes();
    writer->setFileName("");
    size_t signal = 0;
    for (size_t index = 0; index < set.frames.size(); ++index) {
        for (; signal < set.signals.size() && set.signals[signal].beforeFrame == index; ++signal) {
            _KXC_SIGNAL record{};
            record.index = set.signals[signal].number;
            // Negative values keep their bit pattern in the unsigned field: -1 becomes
            // 0xFFFFFFFFFFFFFFFF.
            record.value = static_cast<uint64_t>(set.signals[signal].value);
            record.channel = kLinChannel;
            // The device time of the frame it comes with.
            record.timestamp = set.frames[index].record.timestamp;
            writer->queueSignal(record, kLinChannel);
        }
        if (index == 5)
            writer->queueComment("a comment between frames", -1);
        const _KXC_JUMBO_FRAME& r = set.frames[index].record;
        // Both queue calls get exercised: up to 8 bytes go as a plain record, the 64-byte frames
        // as a jumbo record.
        if (r.length <= 8) {
            _KXC_FRAME plain{};
            plain.channel = r.channel;
            plain.timestamp = r.timestamp;
            plain.frameId = r.frameId;
            plain.length = static_cast<uint8_t>(r.length);
            std::memcpy(plain.data, r.data, 8);
            plain.frameFlags = r.frameFlags;
            plain.busFlags = r.busFlags;
            plain.checksum = r.checksum;
            writer->queueFrame(plain, static_cast<int32_t>(r.channel));
        } else {
            writer->queueJumboFrame(r, static_cast<int32_t>(r.channel));
        }
        // The writer thread keeps up; the bound is never reached.
        if (index % 2000 == 0)
            while (writer->getQueuedCount() > 1000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    writer->stop();
    // Waits for the writer to finish after stop(); the dropped count is read and the object
    // deleted only after that.
    while (writer->getState() != LogTargetClearToDelete)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A non-fatal check, so that the delete below still runs when it fails.
    EXPECT_EQ(writer->getCountDropped(), 0u) << log.folder;
    delete writer;
}

std::string makeTemporaryFolder()
{
    // mkdtemp replaces the X characters in place, so this has to be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/kx_interop_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made != nullptr ? std::string(made) + "/" : std::string();
}

TEST(InteropLogs, EveryFormatReadsBackFrameByFrame)
{
    const char* kept = std::getenv("KX_INTEROP_OUT");
    const std::string root = kept != nullptr && *kept != '\0' ? std::string(kept) + "/" : makeTemporaryFolder();
    // Empty when mkdtemp failed. Going on would put expected.csv and the log folders into the
    // current directory.
    ASSERT_FALSE(root.empty());
    ::mkdir(root.c_str(), 0700);
    utils::setLogsFolderOverride(root);
    logclock::setWallClock(&fixedClock);
    logclock::setLocalTime(&utcTime);

    const FrameSet set;
    writeExpectation(root + "expected.csv", set);
    for (const Log& log : kLogs) {
        const std::string folder = root + log.folder + "/";
        ::mkdir(folder.c_str(), 0700);
        writeLog(folder, log, set);
    }
    // The hooks are cleared before the skip below, which returns from the test and would otherwise
    // leave them set for later tests in this process.
    logclock::setWallClock(nullptr);
    logclock::setLocalTime(nullptr);
    utils::setLogsFolderOverride("");

    const std::string script = std::string(KX_SOURCE_DIR) + "/tests/interop/read_logs.py";
    if (::access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "no /usr/bin/python3 to read the logs back";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + root + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // Same condition as for choosing the root, so a folder named by the user is not deleted. The
    // checks above are non-fatal, so a temporary folder goes even after a mismatch.
    if (kept == nullptr || *kept == '\0') {
        EXPECT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
    }
}

} // namespace
