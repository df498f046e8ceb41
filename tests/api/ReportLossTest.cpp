// What the application is told about lost reports, through the C API
// against the simulated device streaming frames over TCP: a polling queue
// that nobody reads drops without a loss report, one that is read reports
// every frame it drops, and a log whose "write" failed keeps what it holds
// for the next good "write".

#include "api/ApiFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace kxtest;

namespace {

// The LIN channel's schedule sends 10 frames every millisecond while started.
struct StreamingDevice : ApiDevice {
    StreamingDevice()
        : ApiDevice(kxsim::LinkKind::Tcp,
                    [](kxsim::DeviceConfig& c) { c.schedule = {{1, 0x10, {0, 1, 2, 3, 4, 5, 6, 7}, 1, 10}}; })
    {
        KXC_sendCommand(lin, "disframe 0xff 1");
    }
    // Streams at least count frames; answers how many were sent.
    uint64_t stream(uint64_t count)
    {
        const uint64_t first = device->scheduledFramesSent();
        EXPECT_EQ(KXC_sendCommand(lin, "start"), 0);
        EXPECT_TRUE(waitFor([&] { return device->scheduledFramesSent() >= first + count; }, 20000));
        EXPECT_EQ(KXC_sendCommand(lin, "stop"), 0);
        return device->scheduledFramesSent();
    }
};

// A new folder, removed with what it holds at the end of its scope.
struct Folder {
    explicit Folder(const std::string& name)
        : path((std::filesystem::temp_directory_path() / ("kx_loss_" + name + "_" + std::to_string(::getpid())))
                   .string() +
               "/")
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    const std::string path;
};

// The LIN frame lines of an ASCII log file.
uint64_t frameLines(const std::string& path)
{
    std::ifstream file(path);
    uint64_t count = 0;
    for (std::string line; std::getline(file, line);)
        count += line.find(" Li ") != std::string::npos;
    return count;
}

// A log file of the LIN channel in the ASCII format, started, in memory.
struct Log {
    Log(KXC_HANDLE lin, const std::string& folder, uint64_t memory = 0)
    {
        EXPECT_EQ(KXC_createHandle(nullptr, "", &root), 0);
        const std::string config = "new_logfile=loss log_format=1 block_on_destruction=1 file_path=" + folder;
        EXPECT_EQ(KXC_createHandle(root, config.c_str(), &handle), 0);
        const std::string assign = "assign_channel handle=" + std::to_string(reinterpret_cast<uintptr_t>(lin));
        EXPECT_EQ(KXC_execute(handle, assign.c_str()), 0);
        if (memory) {
            EXPECT_EQ(KXC_setUnsignedNumber(handle, "max_memorysize", memory), 0);
        }
        EXPECT_EQ(KXC_execute(handle, "start"), 0);
    }
    ~Log() { KXC_destroy(handle); }
    int write(const std::string& path) { return KXC_execute(handle, ("write filename=" + path).c_str()); }
    uint64_t counter(const char* name) const
    {
        uint64_t value = 0;
        EXPECT_EQ(KXC_getUnsignedNumber(handle, name, &value), 0);
        return value;
    }

    KXC_HANDLE root = nullptr;
    KXC_HANDLE handle = nullptr;
};

void countLoss(KXC_HANDLE, _KXC_ERROR error, void* user)
{
    if (error.type == -1 && error.status == 3)
        static_cast<std::atomic<uint64_t>*>(user)->fetch_add(1);
}

// The loss reports in the device channel's error polling queue, taken.
uint64_t takeQueuedLosses(KXC_HANDLE channel0)
{
    uint64_t losses = 0;
    _KXC_ERROR error;
    while (KXC_getNextBusError(channel0, &error) == 0)
        losses += error.type == -1 && error.status == 3;
    return losses;
}

} // namespace

// The frames go to a log file, which holds every one. The frame queues drop
// without a loss report until the application takes a frame; from then on
// every frame is taken or reported lost, to the error callback or into the
// error polling queue.
TEST(ReportLossThreaded, OnlyAQueueTheApplicationReadsReportsItsDrops)
{
    struct Case {
        const char* name;
        bool polled;
        bool errorCallback;
    };
    const Case cases[] = {
        {"nothing polled, error callback", false, true},
        {"nothing polled, error queue", false, false},
        {"frames polled, error callback", true, true},
        {"frames polled, error queue", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamingDevice api;
        const Folder made("queues");
        const std::string& folder = made.path;
        Log log(api.lin, folder);
        ASSERT_EQ(log.write(folder + "bus.asc"), 0);
        std::atomic<uint64_t> calledBack{0};
        if (c.errorCallback) {
            ASSERT_EQ(KXC_registerUserDataErrorCallback(api.channel0, &countLoss, &calledBack), 0);
        }
        _KXC_FRAME frame;
        uint64_t taken = 0;
        if (c.polled) {
            EXPECT_EQ(KXC_getNextFrame(api.lin, &frame), KXC_ERR_NOT_AVAILABLE);
        }
        // Past the queues' bound of 2000, and less than it beyond: the loss
        // reports fit into the error queue.
        const uint64_t sent = api.stream(3500);
        uint64_t reported = 0;
        EXPECT_TRUE(waitFor(
            [&] {
                while (c.polled && KXC_getNextFrame(api.lin, &frame) == 0)
                    ++taken;
                reported += c.errorCallback ? 0 : takeQueuedLosses(api.channel0);
                return log.counter("count_frame") == sent && frameLines(folder + "bus.asc") == sent &&
                       (!c.polled || taken + reported + calledBack == sent);
            },
            20000))
            << log.counter("count_frame") << " logged, " << frameLines(folder + "bus.asc") << " in the file, "
            << taken << " taken, " << reported + calledBack << " reported of " << sent;
        EXPECT_EQ(log.counter("count_dropped"), 0u);
        reported += c.errorCallback ? 0 : takeQueuedLosses(api.channel0);
        if (c.polled) {
            EXPECT_GT(reported + calledBack, 0u) << "the frame queue overflowed";
        } else {
            EXPECT_EQ(reported + calledBack, 0u) << "no queue that is read lost a report";
        }
    }
}

// "write" into a missing folder fails; the log keeps what it holds, and the
// next good "write" puts all of it into the file. Only what its memory
// budget cannot hold is dropped, counted.
TEST(ReportLossThreaded, AFailedWriteKeepsWhatTheLogHolds)
{
    struct Case {
        const char* name;
        uint64_t memory; // max_memorysize; 0: the default
        bool drops;
    };
    for (const Case& c : {Case{"within the budget", 0, false}, Case{"a budget too small", 10240, true}}) {
        SCOPED_TRACE(c.name);
        StreamingDevice api;
        const Folder made("write");
        const std::string& folder = made.path;
        Log log(api.lin, folder, c.memory);
        api.stream(1000);
        EXPECT_EQ(log.write(folder + "missing/bus.asc"), -100007);
        api.stream(1000);
        ASSERT_EQ(log.write(folder + "bus.asc"), 0);
        const uint64_t sent = api.stream(500);
        EXPECT_TRUE(waitFor(
            [&] {
                return log.counter("count_frame") == sent &&
                       frameLines(folder + "bus.asc") + log.counter("count_dropped") == sent;
            },
            20000))
            << log.counter("count_frame") << " logged, " << frameLines(folder + "bus.asc") << " in the file, "
            << log.counter("count_dropped") << " dropped of " << sent;
        if (c.drops) {
            EXPECT_GT(log.counter("count_dropped"), 0u);
        } else {
            EXPECT_EQ(log.counter("count_dropped"), 0u);
        }
    }
}
