// The receiver's framing, answer matching and report dispatch, one pass at
// a time: the transport does not open, so no receiver thread runs and the
// test drives runPass itself.

#include "DebugLogFolder.h"
#include "FakeTransport.h"
#include "WireBytes.h"
#include "channel/Channel.h"
#include "core/ErrorCodes.h"
#include "device/Connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace kxtest {
namespace {

using kestrix::Channel;
using kestrix::Connection;
using kestrix::ConnectionState;
using kestrix::ReceivedMessage;
using kestrix::ReceiverThread;
using kestrix::TransactionPtr;

class Receiver : public ::testing::Test {
protected:
    // The connection takes the released transport, while transport_ stays a plain pointer for
    // feeding bytes and is valid only as long as connection_ lives. The state is set by hand
    // because no open takes place, and dispatch depends on it.
    Receiver()
    {
        auto fake = std::make_unique<FakeTransport>(false, 500, logs_.place());
        transport_ = fake.get();
        connection_ = std::make_shared<Connection>(fake.release());
        connection_->setState(ConnectionState::Established);
        connection_->setProtocolSupportVersion(4);
    }

    ReceiverThread& receiver() { return connection_->getReceiver(); }

    // Puts a command without parameters in the queue as pending. The returned pointer lets a test
    // ask later whether the receiver has matched an answer to it.
    TransactionPtr post(uint32_t channel, const std::string& name)
    {
        auto& queue = connection_->getTransactionQueue();
        TransactionPtr t = queue.createTransaction(channel, name);
        queue.finishCommand(t);
        queue.post(t);
        return t;
    }

    void addChannel(uint16_t number, uint16_t kind)
    {
        connection_->addChannel(std::make_shared<Channel>(connection_.get(), number, kind));
    }

    // The library's own error reports, as (type, status).
    std::vector<std::pair<int, int>> errorReports()
    {
        // The lock covers the whole copy. The static_cast relies on this queue holding nothing but
        // _KXC_ERROR reports.
        auto& queue = connection_->getReportQueues().getQueue(kestrix::ReportError);
        std::lock_guard<std::mutex> guard(queue.mutex);
        std::vector<std::pair<int, int>> out;
        for (const auto& report : queue.reports) {
            const auto& record = static_cast<kestrix::ReceivedReport<_KXC_ERROR>&>(*report).getRecord();
            out.emplace_back(record.type, record.status);
        }
        return out;
    }

    // A record for the message as the receiver makes it.
    std::unique_ptr<ReceivedMessage> record(const Bytes& message)
    {
        auto m = std::make_unique<ReceivedMessage>();
        m->raw = message;
        // HandleNewReport fills in channel, time and reader from the raw bytes, so a record can go
        // to dispatchReport without passing through the framing.
        EXPECT_TRUE(receiver().HandleNewReport(*m));
        return m;
    }

    bool logged(const std::string& text) { return logs_.contains("debug_port99", text); }

    DebugLogFolder logs_;
    FakeTransport* transport_;
    std::shared_ptr<Connection> connection_;
};

// An answer is matched by name and "chid", so both are parameters; the code follows as the next
// 16-bit value.
Bytes answerFor(const char* name, int16_t chid, int16_t code = 0)
{
    return msg(name, {field("chid"), i16(chid), i16(code)});
}

TEST_F(Receiver, GarbageBeforeAMessageIsSkipped)
{
    TransactionPtr t = post(1, "status");
    // The five stray bytes and the answer come in one chunk. A single pass must log the former in
    // hex and still match the latter, without an error report.
    transport_->feed(join({{'x', 'y', 'z', 0x00, 0xFF}, answerFor("status", 1)}));
    EXPECT_TRUE(receiver().runPass());
    EXPECT_TRUE(t->isAnswered());
    EXPECT_TRUE(errorReports().empty());
    EXPECT_TRUE(logged("Communication garbage between DPMsgs:"));
    EXPECT_TRUE(logged("BIN 78 79 7a 00 ff"));
}

TEST_F(Receiver, AMessageSplitAcrossReadsIsCutWhenComplete)
{
    TransactionPtr t = post(1, "status");
    const Bytes answer = answerFor("status", 1);
    // The two parts are fed as separate chunks and a pass takes one of them, so the first five
    // bytes must survive in the buffer until the second pass completes the message.
    transport_->feed(Bytes(answer.begin(), answer.begin() + 5));
    transport_->feed(Bytes(answer.begin() + 5, answer.end()));
    EXPECT_TRUE(receiver().runPass());
    EXPECT_FALSE(t->isAnswered());
    EXPECT_TRUE(receiver().runPass());
    EXPECT_TRUE(t->isAnswered());
}

TEST_F(Receiver, AnInvalidMessageCostsItsStartByteAndOneErrorReport)
{
    TransactionPtr t = post(1, "status");
    // The bad bytes begin like a message, so they are no plain garbage. After the refusal the
    // search goes on behind the start byte, and the good answer in the same chunk is still found.
    transport_->feed(join({{0x80, 0x91, 'a', 0x87, 0x00, 0x8F}, answerFor("status", 1)}));
    receiver().runPass();
    EXPECT_EQ(errorReports(), (std::vector<std::pair<int, int>>{{-1, 2}}));
    EXPECT_TRUE(t->isAnswered());
}

TEST_F(Receiver, AnAnswerNobodyWaitsForIsReported)
{
    TransactionPtr t = post(1, "status");
    // The name fits the pending command but channel 3 does not fit channel 1. The answer gives an
    // error report of status 4, and the command stays pending.
    transport_->feed(answerFor("status", 3));
    receiver().runPass();
    EXPECT_EQ(errorReports(), (std::vector<std::pair<int, int>>{{-1, 4}}));
    EXPECT_TRUE(logged("Received message was no report and not an answer to a transaction: \"status\" on "
                       "channel \"3\":"));
    EXPECT_FALSE(t->isAnswered());
    EXPECT_EQ(connection_->getTransactionQueue().getPendingCount(), 1);
}

TEST_F(Receiver, APendingCommandCutsTheReportPassShort)
{
    // Thirty messages of 10 bytes make the 300 bytes that the log line below counts as read.
    Bytes reports;
    for (int i = 0; i < 30; ++i)
        reports = join({reports, msg("sdfhash")});

    // Nothing pending: all thirty in one pass, accepted without a line.
    transport_->feed(reports);
    receiver().runPass();
    EXPECT_EQ(receiver().getQueuedReportCount(), 0u);
    EXPECT_FALSE(logged("sdfhash\" on channel"));
    EXPECT_TRUE(logged("DataRead: 0300, DPMsgParsed: 030, CMDResp: 0, RepQueued: 030, RepProc: 030, RepLeft: 000"));

    TransactionPtr t = post(1, "status");
    transport_->feed(reports);
    transport_->feed(answerFor("status", 1));
    receiver().runPass();
    // With a command pending, the pass stops after 11 of the 30 reports and leaves 19. The answer
    // is in the next chunk, so it is matched in the second pass, which also works off the rest.
    EXPECT_EQ(receiver().getQueuedReportCount(), 19u);
    EXPECT_FALSE(t->isAnswered());
    receiver().runPass();
    EXPECT_TRUE(t->isAnswered());
    EXPECT_EQ(receiver().getQueuedReportCount(), 0u);
}

TEST_F(Receiver, DispatchFollowsTheConnectionState)
{
    addChannel(0, kestrix::ChannelDevice);
    addChannel(1, kestrix::ChannelLIN);
    addChannel(2, kestrix::ChannelLIN);
    // The same records are dispatched again and again below, with only the connection's state
    // changed in between, so a different result comes from the state and not from the message.
    auto srep = record(msg("srep", {field("chid"), i16(1), i16(4), i16(1)}));
    auto erep = record(msg("erep", {field("chid"), i16(1), i32(0), i16(1), i16(2)}));
    auto evrep = record(msg("evrep", {field("chid"), i16(2), i32(0), i16(1), u8(0)}));
    auto hash = record(msg("sdfhash"));
    auto other = record(msg("status", {field("chid"), i16(2)}));

    EXPECT_TRUE(ReceiverThread::isReport(*srep));
    EXPECT_FALSE(ReceiverThread::isReport(*other));
    // "sdfhash" carries no "chid" and goes to the first LIN channel, number 1. That matters for
    // the section download below, which blocks this very channel.
    EXPECT_EQ(receiver().dispatchReport(*hash), ReceiverThread::DispatchHandled);
    EXPECT_EQ(receiver().dispatchReport(*other), ReceiverThread::DispatchNoHandler);

    connection_->setState(ConnectionState::SdfDownloading);
    EXPECT_EQ(receiver().dispatchReport(*srep), ReceiverThread::DispatchWrongState);
    EXPECT_EQ(receiver().dispatchReport(*hash), ReceiverThread::DispatchWrongState);
    // Errors and events still pass during an SDF download, unlike signals. Only the refusal is
    // ruled out here; what the handler makes of the message is left open.
    EXPECT_NE(receiver().dispatchReport(*erep), ReceiverThread::DispatchWrongState);
    EXPECT_NE(receiver().dispatchReport(*evrep), ReceiverThread::DispatchWrongState);

    // A section download stops the reports of its own channel only.
    connection_->setState(ConnectionState::SectionDownloading);
    // The state alone does not stop a report: the channel's own flag decides, so channel 1 is
    // refused while channel 2 is served.
    connection_->getChannelByNumber(1)->setDownloadActive(true);
    EXPECT_EQ(receiver().dispatchReport(*srep), ReceiverThread::DispatchWrongState);
    auto otherChannel = record(msg("sdfhash", {field("chid"), i16(2)}));
    EXPECT_EQ(receiver().dispatchReport(*otherChannel), ReceiverThread::DispatchHandled);

    for (auto state : {ConnectionState::Uninitialized, ConnectionState::Closing, ConnectionState::Closed,
                       ConnectionState::Error})
    {
        connection_->setState(state);
        EXPECT_EQ(receiver().dispatchReport(*hash), ReceiverThread::DispatchWrongState);
    }
}

TEST_F(Receiver, MessagesFindTheirChannel)
{
    // Without a LIN channel a message without "chid" has none.
    auto bare = record(msg("sdfhash"));
    // -1 stands for a message that names no channel, since 0 is a valid channel number.
    EXPECT_EQ(bare->channelNumber, -1);
    EXPECT_EQ(bare->channel, nullptr);

    addChannel(0, kestrix::ChannelDevice);
    addChannel(1, kestrix::ChannelCAN);
    addChannel(2, kestrix::ChannelLIN);
    bare = record(msg("sdfhash"));
    ASSERT_NE(bare->channel, nullptr);
    // The default is the LIN channel, not the lowest number: channels 0 and 1 exist but are of
    // other kinds.
    EXPECT_EQ(bare->channel->getNumber(), 2);

    auto withChid = record(msg("srep", {field("chid"), i16(1)}));
    EXPECT_EQ(withChid->channelNumber, 1);
    ASSERT_NE(withChid->channel, nullptr);
    EXPECT_EQ(withChid->channel->getKind(), kestrix::ChannelCAN);
    // 65536 cut to 16 bits would be 0, and channel 0 exists here, so a narrowing lookup would
    // wrongly find it.
    EXPECT_EQ(connection_->getChannelByNumber(65536), nullptr);

    // "m": channel in header bits 48 to 53, device time in bits 0 to 31.
    auto m = record(msg("m", {bin({0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFE, 0xAB})}));
    // The header is read as one big-endian 64-bit value: its second byte 0x01 gives the channel,
    // its last four bytes FF FF FF FE give the signed time -2. The ninth byte is all that is left
    // as data.
    EXPECT_EQ(m->channelNumber, 1);
    EXPECT_EQ(m->deviceTime, -2);
    EXPECT_EQ(m->recordLength, 1u);
    EXPECT_EQ(m->recordData[0], 0xAB);
    // The reader stands after the header, in the message's own storage.
    auto parked = record(msg("srep", {field("chid"), i16(1), i16(4), i16(-7)}));
    // "chid" has already been consumed, so a handler's first read yields the 4 and not the channel
    // number. The reader points into the message itself, which must therefore outlive it.
    EXPECT_EQ(parked->reader, &parked->readerStorage);
    int number = 0, value = 0;
    EXPECT_EQ(DP_getElements(parked->reader, DP_INT, &number, DP_INT, &value, DP_END), 0);
    EXPECT_EQ(number, 4);
    EXPECT_EQ(value, -7);

    ReceivedMessage shortM;
    // Seven bytes are one short of the 8-byte header, so the message is refused before its header
    // is used.
    shortM.raw = msg("m", {bin({1, 2, 3, 4, 5, 6, 7})});
    EXPECT_FALSE(receiver().HandleNewReport(shortM));
}

// The pending count matters only in the settled states: Established waits 10 with none and 1 with
// two. A download never waits, and a connection in error or closing waits 50 whatever is pending.
TEST_F(Receiver, WaitTimeFollowsTheState)
{
    struct Case {
        ConnectionState state;
        int pending;
        int wait;
    };
    const Case cases[] = {
        {ConnectionState::Uninitialized, 0, 50}, {ConnectionState::Error, 1, 50},
        {ConnectionState::Closing, 0, 50},       {ConnectionState::Closed, 0, 50},
        {ConnectionState::SdfDownloading, 0, 0}, {ConnectionState::SectionDownloading, 1, 0},
        {ConnectionState::Connected, 0, 10},     {ConnectionState::Established, 0, 10},
        {ConnectionState::Established, 2, 1},
    };
    for (const Case& c : cases) {
        connection_->setState(c.state);
        EXPECT_EQ(receiver().getWaitTime(c.pending), c.wait) << static_cast<int>(c.state);
    }
    // A value outside the known states falls back to the short wait of 1.
    connection_->setState(42);
    EXPECT_EQ(receiver().getWaitTime(0), 1);
}

TEST_F(Receiver, AFullBufferWithoutAMessageNeverWedgesTheReceiver)
{
    struct Case {
        const char* label;
        Bytes head;
    };
    // Both cases fill the buffer with 20000 bytes that hold no complete message: one offers
    // nothing to start from, the other starts a message whose announced block never comes in full.
    const Case cases[] = {
        {"garbage without a start", {}},
        {"a block that can never arrive", {0x80, 0x91, 'a', 0x8C, 0x00, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TransactionPtr t = post(1, "status");
        transport_->feed(join({c.head, Bytes(4000, 0x00)}));
        for (int i = 0; i < 4; ++i)
            transport_->feed(Bytes(4000, 0x01));
        transport_->feed(answerFor("status", 1));
        // The bound of ten passes turns a stuck receiver into a failed check and not an endless
        // loop.
        for (int pass = 0; pass < 10 && !t->isAnswered(); ++pass)
            receiver().runPass();
        EXPECT_TRUE(t->isAnswered());
        ASSERT_FALSE(errorReports().empty());
        EXPECT_EQ(errorReports().back(), (std::pair<int, int>{-1, 2}));
        // Emptying the queues keeps the error of this case from satisfying the checks of the next
        // one.
        connection_->getReportQueues().flush(-1);
    }
}

TEST_F(Receiver, FrameDataStoreKeepsTheLastBlockPerKey)
{
    const uint8_t a[] = {1, 2, 3};
    const uint8_t b[] = {9};
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(receiver().lookupFrameData(1, 2, bytes, length), kestrix::KX_ERR_DATA_NOT_AVAILABLE);
    EXPECT_EQ(receiver().storeFrameData(1, 2, a, 3), 0);
    EXPECT_EQ(receiver().storeFrameData(1, 3, b, 1), 0);
    // Storing under (1, 2) again replaces the three bytes by one. The lookup must then report
    // length 1, with (1, 3) kept as a separate entry.
    EXPECT_EQ(receiver().storeFrameData(1, 2, b, 1), 0);
    ASSERT_EQ(receiver().lookupFrameData(1, 2, bytes, length), 0);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(bytes[0], 9);
}

} // namespace
} // namespace kxtest

namespace kxtest {
namespace {

// Reuses the fixture under a suite name of its own, so the tests with real threads can be selected
// separately.
class ReceiverThreaded : public Receiver {};

// The receive path looks channels up while channels are added: a lookup
// finds nothing or the channel of that number, below 64 and above.
TEST_F(ReceiverThreaded, ChannelsAddedWhileLookedUp)
{
    // 63 and 64 stand on either side of the boundary. Number 5 is the only LIN channel, which
    // makes the default channel known at the end.
    constexpr uint16_t kNumbers[] = {0, 1, 2, 5, 63, 64, 200};
    std::atomic<bool> done{false};
    // The lookup thread only counts mismatches; the test thread judges the sum after the join.
    std::atomic<int> wrong{0};
    std::thread lookups([&] {
        while (!done.load()) {
            for (const uint16_t number : kNumbers) {
                const Channel* channel = connection_->findChannelByNumber(number);
                // Null is no mismatch, because the channel may not have been added yet.
                if (channel && channel->getNumber() != number)
                    ++wrong;
            }
            if (const Channel* lin = connection_->findDefaultChannel(); lin && lin->getKind() != kestrix::ChannelLIN)
                ++wrong;
        }
    });
    for (const uint16_t number : kNumbers)
        addChannel(number, number == 5 ? kestrix::ChannelLIN : kestrix::ChannelCAN);
    // Set only after the last add, so the lookups run during all the additions.
    done.store(true);
    lookups.join();
    EXPECT_EQ(wrong, 0);
    for (const uint16_t number : kNumbers)
        EXPECT_EQ(connection_->findChannelByNumber(number)->getNumber(), number);
    EXPECT_EQ(connection_->findDefaultChannel()->getNumber(), 5u);
}

} // namespace
} // namespace kxtest
