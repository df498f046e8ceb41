#include "core/Timeout.h"

#include <gtest/gtest.h>

#include "core/Progress.h"

namespace {

int64_t fakeNow = 0;
int64_t fakeClock() { return fakeNow; }

} // namespace

TEST(Timeout, NeverStartedIsNoTimeout)
{
    for (int64_t length : {int64_t{0}, int64_t{-5}, int64_t{500}}) {
        fakeNow = 1000000;
        utils::Timeout timeout(length, &fakeClock);
        EXPECT_FALSE(timeout.isTimeout()) << length;
        timeout.stop(); // not started: no stop time either
        timeout.start();
        fakeNow += 1;
        EXPECT_NE(timeout.toString().find("Stop=-1"), std::string::npos);
    }
}

TEST(Timeout, RunningStoppedExtendedAndReset)
{
    fakeNow = 1000;
    utils::Timeout timeout(500, &fakeClock);
    timeout.start();
    fakeNow = 1499;
    EXPECT_FALSE(timeout.isTimeout());
    EXPECT_EQ(timeout.remaining(), 1);
    fakeNow = 1500;
    EXPECT_TRUE(timeout.isTimeout());
    fakeNow = 1700;
    EXPECT_EQ(timeout.toString(), "Timeout data: Start=1000, Stop=-1, Timeout=500, Elapsed=700, IsTimeout=1");
    EXPECT_EQ(timeout.remaining(), 0); // never negative

    timeout.extend(500);
    EXPECT_FALSE(timeout.isTimeout()); // 700 < 1000
    EXPECT_EQ(timeout.remaining(), 300);

    timeout.stop();
    fakeNow = 5000;
    EXPECT_EQ(timeout.elapsed(), 700);
    EXPECT_EQ(timeout.remaining(), 300);
    EXPECT_FALSE(timeout.isTimeout());
    EXPECT_EQ(timeout.toString(),
              "Timeout data: Start=1000, Stop=1700, Timeout=1000, Elapsed=700, IsTimeout=0");

    timeout.reset();
    EXPECT_FALSE(timeout.isTimeout());
    timeout.start();
    fakeNow = 6000;
    EXPECT_TRUE(timeout.isTimeout());
}

TEST(Timeout, DefaultClockIsMonotonic)
{
    utils::Timeout timeout(60000);
    timeout.start();
    EXPECT_GE(timeout.elapsed(), 0);
    EXPECT_LE(timeout.remaining(), 60000);
    EXPECT_FALSE(timeout.isTimeout());
}

TEST(Progress, NotifiesOnlyARegisteredCallback)
{
    notifyProgress({}, 0, 0, "Started download"); // nothing happens
    int calls = 0;
    std::string seen;
    const ProgressCallback callback = [&](int position, int total, std::string text) {
        ++calls;
        seen = std::to_string(position) + "/" + std::to_string(total) + " " + text;
    };
    notifyProgress(callback, 3, 7, "Ended Download");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "3/7 Ended Download");
}
