// Commands end to end against the simulated device: over the serial
// transport on a pseudo-terminal, over TCP and over UDP.

#include "SimFixture.h"
#include "WireBytes.h"
#include "core/ErrorCodes.h"
#include "core/MessageHandler.h"
#include "simdevice/SimCatalog.h"
#include "simdevice/SimReports.h"
#include "support/ProcessTasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>

namespace kxtest {
namespace {

using kestrix::TransactionPtr;
using kxsim::Element;
using kxsim::LinkKind;
using kxsim::Reply;
using Clock = std::chrono::steady_clock;

// The text belongs to the message handler, not to a connection or transaction, so the tests read
// it right after the call they check, before another failure replaces it.
std::string lastError()
{
    return debug::getMessageHandler().getLastError();
}

// The values differ from one another, so that fields read in the wrong order are noticed, and the
// serial number has its top bit set, which would expose a signed conversion. Channel 0 is given no
// baud rate; the test expects 20000 for it.
kxsim::DeviceConfig identity()
{
    kxsim::DeviceConfig config;
    config.hardwareType = 0x0501;
    config.firmwareVersion = 0x0210;
    config.build = 77;
    config.flags = 3;
    config.serialNumber = 0x89ABCDEF;
    config.heap = 1000;
    config.name = "SimKX";
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1", 20000, 1, 2, 3}, {2, 1, "CAN1", 500000}};
    return config;
}

// Each test of this suite runs once for each link kind, with a device and connection of its own.
class LinkThreaded : public ::testing::TestWithParam<LinkKind> {};

TEST_P(LinkThreaded, IdentityAndChannelAnswersAreRead)
{
    LinkedDevice link(GetParam(), 4, identity());
    _KXC_TARGETID target{};
    TransactionPtr t = link.handler().targetid(target);
    EXPECT_EQ(t->getResultCode(), 0);
    EXPECT_EQ(target.hwtype, 0x0501);
    EXPECT_EQ(target.version, 0x0210);
    EXPECT_EQ(target.build, 77);
    EXPECT_EQ(target.flags, 3);
    EXPECT_EQ(target.snum, 0x89ABCDEFu);
    EXPECT_EQ(target.heap, 1000u);
    EXPECT_EQ(target.spare, 3u);
    EXPECT_STREQ(target.name, "SimKX");

    struct Case {
        uint32_t index;
        uint16_t type;
        const char* name;
        uint32_t baud;
        uint32_t a1;
    };
    // Compares what the library read with the channel list in identity(), including the rate and
    // attribute that the list leaves out.
    for (const Case& c : {Case{0, 99, "DEVICE", 20000, 0}, Case{1, 0, "LIN1", 20000, 1}, Case{2, 1, "CAN1", 500000, 0}}) {
        _KXC_CHANNELINFO info{};
        EXPECT_EQ(link.handler().channel(c.index, info)->getResultCode(), 0);
        EXPECT_EQ(info.id, c.index);
        EXPECT_EQ(info.type, c.type);
        EXPECT_STREQ(info.name, c.name);
        EXPECT_EQ(info.maxbaudrate, c.baud);
        EXPECT_EQ(info.attribute1, c.a1);
    }

    // The "sdfinfo" values arrive as 4-byte blocks, most significant byte first.
    link.device->updateConfig([](kxsim::DeviceConfig& c) {
        c.sdfKind = 2;
        c.sdfCrc = 0xA1B2C3D4;
    });
    const auto entries = link.handler().sdfinfo(0xFFFFFFFFu)->getCommandResult().getResults();
    // Must hold before the second entry is used. That entry is the checksum set above, compared as
    // raw bytes because a converted number would hide their order on the wire.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Bytes(entries[1].data.begin(), entries[1].data.begin() + 4), (Bytes{0xA1, 0xB2, 0xC3, 0xD4}));
}

TEST_P(LinkThreaded, FailingCodesAreReportedAndAnswersMatchedAmidReports)
{
    LinkedDevice link(GetParam(), 4);
    Reply failing;
    // A code chosen by the device comes back to the caller unchanged, and the error text is made
    // from the command's name and that code.
    failing.code = 5;
    link.device->setReply("reset", failing);
    EXPECT_EQ(link.handler().reset(1)->getResultCode(), 5);
    EXPECT_EQ(lastError(), "reset failed with code 5");

    // Reports, garbage and a split answer on the way do not disturb it.
    Reply busy;
    // Two complete reports with three stray bytes between them: the reader has to drop the stray
    // bytes and still find the start of the second report.
    busy.before = {kxsim::buildMessage("sdfhash", {}), {0x00, 0x01, 0x02}, kxsim::buildMessage("sdfhash", {})};
    busy.values = {Element::i32(42, "value")};
    // The answer is cut after bytes 3 and 9 with a pause of 15 ms at each cut, so it arrives in
    // three pieces and the reader must keep an incomplete message until the rest comes.
    busy.splitAt = {3, 9};
    busy.gapMs = 15;
    link.device->setReply("getsig", busy);
    // Kept by value, since the transaction pointer returned by getsig() is a temporary that is
    // gone after this statement.
    const kestrix::CommandResult result = link.handler().getsig(1, 4, 0)->getCommandResult();
    EXPECT_EQ(result.getCode(), 0);
    ASSERT_EQ(result.getResults().size(), 1u);
    EXPECT_EQ(result.getResults()[0].name, "value");
    EXPECT_EQ(result.getResults()[0].asInt32(), 42);
}

TEST_P(LinkThreaded, AnswerForAnotherChannelIsNoAnswer)
{
    if (GetParam() != LinkKind::Pty)
        GTEST_SKIP() << "time-outs are exercised on the serial link (500 ms)";
    LinkedDevice link(GetParam(), 4);
    Reply wrong;
    wrong.mode = Reply::WrongChid;
    link.device->setReply("status", wrong);
    // The device does answer, but an answer with the wrong channel must not complete the command,
    // so the caller waits out the full time-out.
    EXPECT_EQ(link.handler().status(1)->getResultCode(), kestrix::KX_ERR_TIMEOUT);
    EXPECT_TRUE(waitFor([&] { return !errorReports(*link.connection).empty(); }, 500));
    // Only the first report is compared. The mismatched answer arrives at once and is reported
    // with status 4, ahead of anything the time-out half a second later may add.
    EXPECT_EQ(errorReports(*link.connection).front(), (std::pair<int, int>{-1, 4}));
}

TEST_P(LinkThreaded, ReportsThatComeWithAnAnswerKeepTheirOrder)
{
    // Each answer comes right behind three frame reports, so that whichever
    // thread reads the answer often reads them with it: every frame still
    // reaches the queue once, in the order sent.
    LinkedDevice link(GetParam(), 4);
    link.connection->getChannelByNumber(1)->setDefaultModes(1, 1);
    constexpr int kCommands = 200;
    constexpr int kFramesPerAnswer = 3;
    int sent = 0;
    for (int command = 0; command < kCommands; ++command) {
        Reply reply;
        for (int i = 0; i < kFramesPerAnswer; ++i, ++sent)
            reply.before.push_back(kxsim::reports::frep(
                1, sent, 0x04, {0x21, static_cast<uint8_t>(sent), static_cast<uint8_t>(sent >> 8)}));
        // Set anew for every command, so that each answer carries its own three frames and no
        // frame number is sent twice.
        link.device->setReplyOnce("version", reply);
        ASSERT_EQ(link.handler().version(1)->getResultCode(), 0) << "command " << command;
    }
    std::vector<int> order;
    _KXC_FRAME frames[64];
    const auto until = Clock::now() + std::chrono::seconds(10);
    // Takes up to 64 frames at a time and waits at most 100 ms for them. The deadline turns a lost
    // frame into a failed size check below instead of an endless loop.
    while (static_cast<int>(order.size()) < sent && Clock::now() < until) {
        const int n = link.connection->getReportQueues().takeReports(frames, kestrix::ReportFrame, 64, 1, 100);
        // Rebuilds the frame number from its low and high byte; one byte would not do for 600
        // frames. The last one, 599, is sent as 0x57 and 0x02 and read back as 0x57 | 0x02 << 8 =
        // 599.
        for (int i = 0; i < n; ++i)
            order.push_back(frames[i].data[0] | frames[i].data[1] << 8);
    }
    // Stops the test on a missing or surplus frame, which also keeps the index in the loop below
    // within the vector.
    ASSERT_EQ(static_cast<int>(order.size()), sent);
    for (int i = 0; i < sent; ++i)
        ASSERT_EQ(order[i], i) << "frame " << i;
}

TEST_P(LinkThreaded, ErrorReportsKeepTheirPlaceAmongTheFrames)
{
    // Each answer comes behind frames with an invalid message and a message
    // nobody waits for among them: whichever thread frames these bytes, the
    // frames and the library's error reports arrive in the order of the bytes.
    LinkedDevice link(GetParam(), 4);
    kestrix::Connection& connection = *link.connection;
    connection.getChannelByNumber(1)->setDefaultModes(1, 1);
    // The subscribers can be called on a library thread while the test thread looks at the list,
    // so every access to it takes this lock.
    std::mutex mutex;
    std::vector<int> order;  // frame numbers, and minus the status of an error report
    // Both subscribers write to the same list, which is what makes the order between frames and
    // errors visible; two lists would show only the order within each kind.
    connection.getChannelByNumber(1)->subscribers<kestrix::ReportFrame>().add(
        1, [&](const _KXC_FRAME* frame, int32_t) {
            std::lock_guard<std::mutex> guard(mutex);
            order.push_back(frame->data[0] | frame->data[1] << 8);
        });
    connection.getChannelByNumber(0)->subscribers<kestrix::ReportError>().add(
        1, [&](const _KXC_ERROR* error, int32_t) {
            std::lock_guard<std::mutex> guard(mutex);
            // Leaves out errors reported by the device itself; only the library's own, type -1,
            // have a place in the expected order.
            if (error->type == -1)
                order.push_back(-error->status);
        });
    const Bytes invalid{0x80, 0x91, 'a', 0x87, 0x00, 0x8F};
    const Bytes unexpected = kxsim::buildMessage("nobody", {});
    constexpr int kCommands = 100;
    std::vector<int> expected;
    int frame = 0;
    // Records the expected number and builds the report in one step, so it must be called in the
    // order in which the reports are to be sent.
    auto frep = [&] {
        expected.push_back(frame);
        const int n = frame++;
        return kxsim::reports::frep(1, n, 0x04, {0x21, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)});
    };
    for (int command = 0; command < kCommands; ++command) {
        Reply reply;
        // Each command adds five entries: a frame, status 2 for the invalid message, a frame,
        // status 4 for the unexpected one, a frame. The first command gives 0, -2, 1, -4, 2 and
        // the second 3, -2, 4, -4, 5. Frame numbers are never negative where a status stands, so
        // the two cannot be confused.
        reply.before.push_back(frep());
        reply.before.push_back(invalid);
        expected.push_back(-2);
        reply.before.push_back(frep());
        reply.before.push_back(unexpected);
        expected.push_back(-4);
        reply.before.push_back(frep());
        link.device->setReplyOnce("version", reply);
        ASSERT_EQ(link.handler().version(1)->getResultCode(), 0) << "command " << command;
    }
    // The answer to the last command says nothing about the subscribers having finished, hence the
    // wait. It ends at the expected count or above, and the full comparison after it catches
    // surplus entries.
    EXPECT_TRUE(waitFor(
        [&] {
            std::lock_guard<std::mutex> guard(mutex);
            return order.size() >= expected.size();
        },
        10000));
    std::lock_guard<std::mutex> guard(mutex);
    EXPECT_EQ(order, expected);
}

TEST_P(LinkThreaded, ReportsThatComeWhileACallerWaitsReachTheQueueBeforeItsAnswer)
{
    // The caller of a command whose answer is slow sleeps on the link, the
    // receiver kept away from it: a frame that comes meanwhile is read by
    // the caller and still reaches the queue at once, long before the answer.
    LinkedDevice link(GetParam(), 4);
    link.connection->getChannelByNumber(1)->setDefaultModes(1, 1);
    Reply slow;
    // The delay has to stay below the link's time-out, 500 ms on the pseudo-terminal, and yet
    // leave ample time for a frame to overtake the answer. It is also the longest wait for that
    // frame.
    slow.delayMs = GetParam() == LinkKind::Pty ? 300 : 1000;
    link.device->setReply("version", slow);
    for (int command = 0; command < 5; ++command) {
        SCOPED_TRACE(command);
        // Without this the "version" of the round before would satisfy the search below, and the
        // frame could be sent before the caller is waiting.
        link.device->clearReceived();
        std::atomic<bool> answered{false};
        // The command blocks until its answer comes, so it runs on a thread of its own while the
        // test thread sends the frame and takes it from the queue.
        std::thread caller([&] {
            EXPECT_EQ(link.handler().version(1)->getResultCode(), 0);
            answered.store(true);
        });
        // Once the device has the command, the caller is waiting for the delayed answer, and that
        // is the situation the frame must arrive in.
        const bool sent = waitFor(
            [&] {
                const auto received = link.device->received();
                return std::any_of(received.begin(), received.end(),
                                   [](const kxsim::ReceivedCommand& c) { return c.name == "version"; });
            },
            2000);
        link.device->send(kxsim::reports::frep(1, command, 0x04, {0x21, static_cast<uint8_t>(command)}));
        _KXC_FRAME frame{};
        const int taken =
            sent ? link.connection->getReportQueues().takeReports(&frame, kestrix::ReportFrame, 1, 1, slow.delayMs) : 0;
        // Read before the join, after which it would be true in any case.
        const bool answeredFirst = answered.load();
        // The ASSERT checks come after the join on purpose: they return from the test, and
        // destroying a thread that has not been joined ends the process.
        caller.join();
        ASSERT_TRUE(sent);
        ASSERT_EQ(taken, 1);
        EXPECT_FALSE(answeredFirst);
        EXPECT_EQ(frame.data[0], command);
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, LinkThreaded, ::testing::Values(LinkKind::Pty, LinkKind::Tcp, LinkKind::Udp),
                         [](const auto& info) {
                             switch (info.param) {
                             case LinkKind::Pty: return std::string("Pty");
                             case LinkKind::Tcp: return std::string("Tcp");
                             default: return std::string("Udp");
                             }
                         });

// Tests that need a real time-out use the pseudo-terminal, whose 500 ms keep them short.
// GoogleTest builds a new fixture for each test, so replies, reports and buffer sizes set in one
// do not reach the next.
class SerialLinkThreaded : public ::testing::Test {
protected:
    LinkedDevice link_{LinkKind::Pty, 4, identity()};
};

TEST_F(SerialLinkThreaded, ACommandWithoutAnswerTimesOutAndALateAnswerMatchesNothing)
{
    Reply none;
    none.mode = Reply::NoAnswer;
    // For one command only, so that the "status" sent later is answered, if too late.
    link_.device->setReplyOnce("silence", none);
    const auto begin = Clock::now();
    EXPECT_EQ(link_.handler().silence(0xFFFFFFFFu, 0)->getResultCode(), kestrix::KX_ERR_TIMEOUT);
    EXPECT_GE(Clock::now() - begin, std::chrono::milliseconds(490));  // whole milliseconds
    EXPECT_EQ(lastError(), "silence failed with code -100022");

    Reply late;
    // 200 ms past the time-out: the call has already returned when the answer arrives, and no
    // transaction is left for it to complete.
    late.delayMs = 700;
    link_.device->setReplyOnce("status", late);
    EXPECT_EQ(link_.handler().status(1)->getResultCode(), kestrix::KX_ERR_TIMEOUT);
    // The first time-out is the keep-alive supervision's lost connection
    // (status 1, once); the late answer matches nothing (status 4).
    EXPECT_TRUE(waitFor([&] { return errorReports(*link_.connection).size() >= 2; }, 1000));
    EXPECT_EQ(errorReports(*link_.connection),
              (std::vector<std::pair<int, int>>{{-1, 1}, {-1, 4}}));
}

TEST_F(SerialLinkThreaded, AWaitHonoursATimeoutLengthenedMeanwhile)
{
    Reply slow;
    slow.delayMs = 1200;
    link_.device->setReply("status", slow);
    auto& queue = link_.connection->getTransactionQueue();
    // Built step by step instead of through the handler, because the test needs the transaction in
    // hand to lengthen its time-out while execute() is waiting.
    TransactionPtr t = queue.createTransaction(1, "status");
    ASSERT_EQ(queue.finishCommand(t), 0);
    // What the keep-alive thread does on the device's event 7.
    std::thread extender([&] {
        link_.device->waitForReceived(1, 1000);
        // Lands inside the normal 500 ms. An extension made after they had run out would come too
        // late for the waiting caller.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The waiting thread works with the same time-out object, so it is changed only under that
        // object's mutex.
        std::lock_guard<std::mutex> guard(t->getTimeout().getMutex());
        t->getTimeout().extend(1500);
    });
    const auto begin = Clock::now();
    EXPECT_EQ(queue.execute(t), 0);
    extender.join();
    // The answer comes after 1200 ms. A wait that had fixed its end at the start would have given
    // up at about 500 ms.
    EXPECT_GE(Clock::now() - begin, std::chrono::milliseconds(1150));
    // 500 ms + 1500 ms: the extension is added to the time-out and does not replace it. The thread
    // has been joined by now, so no lock is needed to read it.
    EXPECT_EQ(t->getTimeout().getTimeout(), 2000);
}

TEST_F(SerialLinkThreaded, APostedCommandWithoutAnswerIsGivenUpWithoutSpinning)
{
    Reply none;
    none.mode = Reply::NoAnswer;
    link_.device->setReply("inject", none);
    // Returns without waiting for the answer, which is why the command still counts as pending on
    // the next line.
    TransactionPtr t = link_.handler().inject(false, 1, 0x10, 1, 1, {0xAA}, 0, 0, -1);
    EXPECT_EQ(link_.connection->getTransactionQueue().getPendingCount(), 1);

    // While it is pending the receiver sleeps on the port instead of polling.
    timespec cpu0{}, cpu1{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
    // Shorter than the 500 ms time-out, so the command stays pending for the whole measurement.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
    // Processor time of all threads of the process, in milliseconds. A negative nanosecond
    // difference corrects itself: from 1.9 s to 2.1 s gives 1000 - 800 = 200 ms.
    const double cpuMs = (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
    // A single thread spinning through the 300 ms would use up about 300 ms of processor time,
    // twice the limit.
    EXPECT_LT(cpuMs, 150.0);

    // Nobody is waiting for this command, so the count can fall to zero only if the library gives
    // the command up by itself.
    EXPECT_TRUE(waitFor([&] { return link_.connection->getTransactionQueue().getPendingCount() == 0; }, 1000));
    // Asking for the answer after the command was given up still yields the time-out.
    EXPECT_EQ(link_.connection->getTransactionQueue().waitForAnswer(t), kestrix::KX_ERR_TIMEOUT);
}

TEST_F(SerialLinkThreaded, ALargestCommandGoesOutWhole)
{
    auto& queue = link_.connection->getTransactionQueue();
    // Has to come before the transaction is created, since the size in force until then is 512
    // bytes, a tenth of what this message needs.
    queue.setMessageBufferSize(5120);
    // A DP message of exactly 5120 bytes: name, one block, end.
    const Bytes block(5120 - 9, 0x5A);
    const Bytes big = msg("big", {bin(block)});
    // Also protects the call below, which is told 5120 bytes whatever the vector holds: with a
    // shorter message it would read past the end.
    ASSERT_EQ(big.size(), 5120u);
    TransactionPtr t = queue.createRawTransaction("big", big.data(), 5120, 0xFFFFFFFFu);
    EXPECT_EQ(queue.execute(t), 0);
    const auto received = link_.device->received();
    // Exactly one message, compared byte for byte, shows that it was neither cut short nor sent in
    // separate parts.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].bytes, big);
}

TEST_F(SerialLinkThreaded, ArgumentsThatDoNotFitAreNotSent)
{
    // 512-byte messages until the device grants more.
    const std::vector<uint8_t> data(600, 1);
    // 600 bytes of data exceed the 512-byte message, so the command is refused before anything is
    // sent and the result is there without a time-out.
    TransactionPtr t = link_.handler().dmSend(1, data.data(), 600);
    EXPECT_EQ(t->getResultCode(), kestrix::KX_ERR_INVALID_PARAMETER);
    EXPECT_NE(lastError().find("command \"dm_send\" not sent"), std::string::npos) << lastError();
    // Nine values in one command are refused in the same way, and so is a command name that
    // contains a quotation mark.
    EXPECT_EQ(link_.handler().setsig(1, 4, std::vector<uint32_t>(9, 1))->getResultCode(),
              kestrix::KX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(link_.handler().sendCommand(1, "bad\"name", {})->getResultCode(), kestrix::KX_ERR_INVALID_PARAMETER);
    // Gives a command sent by mistake time to reach the device; an immediate look could find the
    // list empty too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(link_.device->received().empty());
}

TEST_F(SerialLinkThreaded, UnreadableIdentityOrChannelAnswersFail)
{
    // One prepared answer with the result expected for it. A null error marks an answer that is
    // accepted and leaves no text to compare.
    struct Case {
        const char* label;
        std::vector<Element> values;
        int32_t code;
        const char* error;
    };
    // Each answer departs from a readable one in a single point: the order of the first two
    // values, an extra value at the end, or the length of the name. The extra value is tolerated;
    // the other two make the command fail although the device answered it.
    const Case targetCases[] = {
        {"version before hwtype",
         {Element::u16(2, "version"), Element::u16(0x501, "hwtype"), Element::u16(1, "build"), Element::u16(0, "flags"),
          Element::long32(1, "snum"), Element::long32(2, "heap"), Element::long32(3, "spare"), Element::str("x", "name")},
         kestrix::KX_ERR_MESSAGE_FORMAT, "parsing of targetid response failed with code 2"},
        {"a value after the name",
         {Element::u16(0x501, "hwtype"), Element::u16(2, "version"), Element::u16(1, "build"), Element::u16(0, "flags"),
          Element::long32(1, "snum"), Element::long32(2, "heap"), Element::long32(3, "spare"), Element::str("x", "name"),
          Element::i32(9, "more")},
         0, nullptr},
        {"a name of 128 characters",
         {Element::u16(0x501, "hwtype"), Element::u16(2, "version"), Element::u16(1, "build"), Element::u16(0, "flags"),
          Element::long32(1, "snum"), Element::long32(2, "heap"), Element::long32(3, "spare"),
          Element::str(std::string(128, 'n'), "name")},
         kestrix::KX_ERR_MESSAGE_FORMAT, "parsing of targetid response failed with code 25"},
    };
    for (const Case& c : targetCases) {
        SCOPED_TRACE(c.label);
        Reply reply;
        reply.values = c.values;
        link_.device->setReplyOnce("targetid", reply);
        _KXC_TARGETID target{};
        // A marker that no answer contains, so that the check below can tell whether the field was
        // written at all.
        target.hwtype = 0xEEEE;
        EXPECT_EQ(link_.handler().targetid(target)->getResultCode(), c.code);
        if (c.error) {
            EXPECT_EQ(lastError(), c.error);
            // Values are stored as they are read, so a failure leaves the earlier ones in the
            // caller's structure. With "version" first nothing has been stored and the marker
            // 0xEEEE remains; with the overlong name, which comes last, the hardware type 0x501 is
            // already there.
            EXPECT_EQ(target.hwtype, c.code ? (c.values[0].field == "hwtype" ? 0x501 : 0xEEEE) : 0x501);
        }
    }

    Reply eighth;
    // An answer with eight values is refused as a format error, yet the type, its second value,
    // has been stored as 99 by then. Callers must go by the result code and not by the contents of
    // the structure.
    eighth.values = {Element::u16(1), Element::u16(99), Element::str("DEV"), Element::long32(1), Element::long32(0),
                     Element::long32(0), Element::long32(0), Element::long32(7)};
    link_.device->setReplyOnce("channel", eighth);
    _KXC_CHANNELINFO info{};
    EXPECT_EQ(link_.handler().channel(1, info)->getResultCode(), kestrix::KX_ERR_MESSAGE_FORMAT);
    EXPECT_EQ(lastError(), "parsing of channel response failed with code 16");
    EXPECT_EQ(info.type, 99);

    Reply refused;
    // A negative code from the device is passed on as it is, with the text of a failed command and
    // not that of a failed parse.
    refused.code = -1;
    link_.device->setReplyOnce("channel", refused);
    EXPECT_EQ(link_.handler().channel(7, info)->getResultCode(), -1);
    EXPECT_EQ(lastError(), "channel failed with code -1");
}

} // namespace
} // namespace kxtest


namespace kxtest {
namespace {

// A round trip: the configuration picks a hardware type and firmware version for the protocol
// version, the library reads both over the link, and mapping them back must give the number the
// loop started with.
TEST(SimulatedDeviceThreaded, IdentitiesGiveEachProtocolVersion)
{
    for (int protocolVersion : {0, 4, 5, 6}) {
        SCOPED_TRACE(protocolVersion);
        kxsim::DeviceConfig config;
        ASSERT_TRUE(kxsim::configureForProtocolVersion(config, protocolVersion));
        LinkedDevice link(kxsim::LinkKind::Udp, 0, config);
        _KXC_TARGETID target{};
        ASSERT_EQ(link.handler().targetid(target)->getResultCode(), 0);
        EXPECT_EQ(target.hwtype, config.hardwareType);
        EXPECT_EQ(target.version, config.firmwareVersion);
        EXPECT_EQ(kxsim::protocolVersionOf(target.hwtype, target.version), protocolVersion);
    }
}


// Commands sent one after another over links whose answers wake only the
// caller sleeping on them: the caller reads its answer itself and the
// receiver sleeps through the round trips, also where the answer comes
// before the caller is asleep (the receiver is kept away from the link from
// before the command leaves), on a quiet machine as on a crowded one.
class QuietRoundTripThreaded : public ::testing::TestWithParam<LinkKind> {};

TEST_P(QuietRoundTripThreaded, AnswersDoNotWakeTheReceiver)
{
    kxsim::SimDevice device(GetParam(), identity());
    device.start();
    // Taken when the device's threads are already running and the connection does not exist yet,
    // so that the threads found later and missing here are the library's own.
    const std::set<int> before = threadIds();
    // The connection is put together by hand: protocol version, state and channels are set here
    // directly, from the device's configuration.
    auto connection = std::make_shared<kestrix::Connection>(makeTransport(GetParam(), device));
    connection->setProtocolSupportVersion(4);
    if (connection->isState(kestrix::ConnectionState::Connected))
        connection->setState(kestrix::ConnectionState::Established);
    for (const kxsim::ChannelConfig& c : device.config().channels)
        connection->addChannel(std::make_shared<kestrix::Channel>(connection.get(), c.number, c.kind));
    std::set<int> library;
    for (int id : threadIds()) {
        if (!before.count(id))
            library.insert(id);
    }
    // With no threads in the set the count of wake-ups would be zero and the test would pass
    // without having measured anything.
    ASSERT_FALSE(library.empty());
    kestrix::KestrixProtocolHandlerBase& handler = connection->getProtocolHandler();
    // One round trip before the measurement, which also shows that the link works.
    ASSERT_EQ(handler.status(1)->getResultCode(), 0);

    constexpr int kCommands = 400;
    // Next to none (a keep-alive "nop" and its answer); a receiver that each
    // answer wakes sleeps once for each. The fewest of a few rounds counts.
    uint64_t wakeups = UINT64_MAX;
    // Up to three rounds, ending with the first that stays within 100 wake-ups for its 400
    // commands. The starting maximum makes sure that the first round runs. A receiver woken by
    // every answer would reach about 400 in each round and fail.
    for (int round = 0; round < 3 && wakeups > kCommands / 4; ++round) {
        // Counts only the library's threads. The calling thread, which does sleep for its answers,
        // is not in the set.
        const uint64_t from = voluntarySwitches(library);
        for (int i = 0; i < kCommands; ++i)
            ASSERT_EQ(handler.status(1)->getResultCode(), 0) << i;
        wakeups = std::min(wakeups, voluntarySwitches(library) - from);
    }
    EXPECT_LE(wakeups, static_cast<uint64_t>(kCommands / 4));
    // The connection goes before the device stops, so the library does not meet a dead link while
    // closing.
    connection.reset();
    device.stop();
    kestrix::setSerialPortPathResolver({});
}

INSTANTIATE_TEST_SUITE_P(Transports, QuietRoundTripThreaded,
                         ::testing::Values(LinkKind::Pty, LinkKind::Tcp, LinkKind::Udp), [](const auto& info) {
                             switch (info.param) {
                             case LinkKind::Pty: return std::string("Pty");
                             case LinkKind::Tcp: return std::string("Tcp");
                             default: return std::string("Udp");
                             }
                         });

} // namespace
} // namespace kxtest
