// Transactions, answer matching and the answer values as command results,
// driven without threads: answers are handed to the queue directly.

#include "WireBytes.h"
#include "core/ErrorCodes.h"
#include "device/Connection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace kxtest {
namespace {

using kestrix::CommandResult;
using kestrix::CommandResultEntry;
using kestrix::Connection;
using kestrix::TransactionPtr;

// A connection without transport: no threads, nothing written.
class Transactions : public ::testing::Test {
protected:
    Transactions() : connection_(std::make_shared<Connection>(nullptr)) {}

    kestrix::TransactionQueue& queue() { return connection_->getTransactionQueue(); }

    TransactionPtr post(uint32_t channel, const std::string& name)
    {
        TransactionPtr t = queue().createTransaction(channel, name);
        EXPECT_EQ(queue().finishCommand(t), 0);
        queue().post(t);
        return t;
    }

    bool answer(const Bytes& message, int32_t chid)
    {
        DP_Context* reader = DP_openReader(message.data(), static_cast<int>(message.size()));
        char name[33] = {};
        DP_getReaderMessageName(reader, name, sizeof(name));
        const bool matched = queue().matchAnswer(name, chid, reader);
        DP_closeReader(reader);
        return matched;
    }

    std::shared_ptr<Connection> connection_;
};

TEST_F(Transactions, ProtocolVersionZeroSendsNoChidAndMatchesWithoutOne)
{
    connection_->setProtocolSupportVersion(0);
    TransactionPtr t = post(3, "status");
    EXPECT_EQ(t->getChannel(), -1);
    EXPECT_EQ(hex(Bytes(t->getMessage(), t->getMessage() + t->getMessageLength())), hex(msg("status")));
    EXPECT_TRUE(answer(msg("status", {i16(0)}), -1));
    EXPECT_TRUE(t->isAnswered());
    EXPECT_EQ(t->getResultCode(), 0);
}

TEST_F(Transactions, AnswersCompleteTheFirstPendingOfTheirNameAndChannel)
{
    connection_->setProtocolSupportVersion(4);
    TransactionPtr first = post(1, "getsig");
    TransactionPtr second = post(1, "getsig");
    TransactionPtr other = post(1, "status");
    EXPECT_EQ(queue().getPendingCount(), 3);

    // Another channel's answer completes nothing.
    EXPECT_FALSE(answer(msg("getsig", {field("chid"), i16(2), i16(0)}), 2));
    EXPECT_TRUE(answer(msg("getsig", {field("chid"), i16(1), i16(11)}), 1));
    EXPECT_TRUE(first->isAnswered());
    EXPECT_FALSE(second->isAnswered());
    EXPECT_EQ(first->getResultCode(), 11);
    EXPECT_TRUE(answer(msg("getsig", {field("chid"), i16(1), i16(12)}), 1));
    EXPECT_EQ(second->getResultCode(), 12);
    EXPECT_FALSE(other->isAnswered());
    EXPECT_EQ(queue().getPendingCount(), 1);
    EXPECT_FALSE(answer(msg("getsig", {field("chid"), i16(1), i16(0)}), 1));
}

TEST_F(Transactions, AnAnswerWithoutCodeCompletesWithCodeUnchanged)
{
    connection_->setProtocolSupportVersion(4);
    TransactionPtr t = post(1, "status");
    EXPECT_TRUE(answer(msg("status", {field("chid"), i16(1), str("x")}), 1));
    EXPECT_TRUE(t->isAnswered());
    EXPECT_EQ(t->getResultCode(), kestrix::KX_ERR_NO_ANSWER);
}

TEST_F(Transactions, RawTransactionKeepsItsChannelOnVersionZero)
{
    connection_->setProtocolSupportVersion(0);
    const Bytes raw = msg("mycmd", {field("chid"), i16(2), i16(9)});
    TransactionPtr t = queue().createRawTransaction("mycmd", raw.data(), static_cast<int32_t>(raw.size()), 2);
    EXPECT_EQ(t->getChannel(), 2);
    EXPECT_TRUE(t->isComplete());
    EXPECT_EQ(hex(Bytes(t->getMessage(), t->getMessage() + t->getMessageLength())), hex(raw));
    queue().post(t);
    EXPECT_FALSE(answer(msg("mycmd", {i16(0)}), -1));
    EXPECT_TRUE(answer(msg("mycmd", {field("chid"), i16(2), i16(0)}), 2));
}

TEST_F(Transactions, AMessageWithoutEndIsNeverSent)
{
    TransactionPtr t = queue().createTransaction(1, "status");
    EXPECT_EQ(queue().execute(t), kestrix::KX_ERR_INVALID_PARAMETER);
    queue().post(t);
    EXPECT_EQ(queue().getPendingCount(), 0);
}

TEST_F(Transactions, AnswerValuesBecomeEntriesThatShareTheLastFieldName)
{
    connection_->setProtocolSupportVersion(4);
    TransactionPtr t = post(1, "q");
    ASSERT_TRUE(answer(msg("q", {field("chid"), i16(1), i16(0), field("v"), u8(5), i16(7), field("name"),
                                 str("abc"), i16(-2), u8(200), i64(-5), bin({1, 2}), {0x86, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}}),
                       1));
    const CommandResult result = t->getCommandResult();
    EXPECT_EQ(result.getCode(), 0);
    ASSERT_TRUE(result.hasResults());
    const std::vector<CommandResultEntry> entries = result.getResults();
    struct Expected {
        uint32_t kind;
        const char* name;
        Bytes data;
    };
    const Expected expected[] = {
        {CommandResultEntry::Integer, "v", {5, 0, 0, 0}},
        {CommandResultEntry::Integer, "v", {7, 0, 0, 0}},
        {CommandResultEntry::Text, "name", {'a', 'b', 'c'}},
        {CommandResultEntry::Integer, "name", {0xFE, 0xFF, 0xFF, 0xFF}},
        {CommandResultEntry::Integer, "name", {200, 0, 0, 0}},
        {CommandResultEntry::Integer64, "name", {0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {CommandResultEntry::Binary, "name", {1, 2}},
        {CommandResultEntry::Double, "name", {}},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].kind, expected[i].kind);
        EXPECT_EQ(entries[i].name, expected[i].name);
        if (expected[i].kind == CommandResultEntry::Double) {
            double d;
            std::memcpy(&d, entries[i].data.data(), 8);
            EXPECT_EQ(entries[i].length, 8u);
            EXPECT_EQ(d, 1.0);
            continue;
        }
        ASSERT_EQ(entries[i].length, expected[i].data.size());
        EXPECT_EQ(Bytes(entries[i].data.begin(), entries[i].data.begin() + entries[i].length), expected[i].data);
    }
    // A text keeps its terminating zero behind the counted characters.
    EXPECT_EQ(entries[2].data[3], 0);
    EXPECT_EQ(entries[2].asText(), "abc");
    EXPECT_EQ(entries[3].asInt32(), -2);
}

TEST_F(Transactions, AnswerReaderStaysOnTheFirstValue)
{
    connection_->setProtocolSupportVersion(4);
    TransactionPtr t = post(1, "q");
    ASSERT_TRUE(answer(msg("q", {field("chid"), i16(1), i16(0), i16(42)}), 1));
    int value = 0;
    EXPECT_EQ(DP_getElements(t->getAnswerReader(), DP_INT, &value, DP_END), 0);
    EXPECT_EQ(value, 42);
}

TEST(CommandResults, CodesEntriesCopiesAndMoves)
{
    EXPECT_EQ(CommandResult(static_cast<const kestrix::Transaction*>(nullptr)).getCode(), -100009);

    CommandResult plain(5);
    EXPECT_FALSE(plain.hasResults());
    EXPECT_TRUE(plain.getResults().empty());

    CommandResultEntry entry;
    entry.name = "x";
    entry.length = 4;
    CommandResult withEntries(0);
    withEntries.addResult(entry);
    withEntries.addResult(entry);
    EXPECT_EQ(withEntries.getResults().size(), 2u);

    CommandResult copy(withEntries);
    EXPECT_EQ(copy.getResults().size(), 2u);
    CommandResult& self = copy; // a self-assignment, written through a reference
    copy = self;
    EXPECT_EQ(copy.getResults().size(), 2u);

    CommandResult moved(std::move(withEntries));
    EXPECT_EQ(moved.getResults().size(), 2u);
    EXPECT_EQ(withEntries.getCode(), 0);
    EXPECT_FALSE(withEntries.hasResults());

    plain = std::move(moved);
    EXPECT_EQ(plain.getCode(), 0);
    EXPECT_EQ(plain.getResults().size(), 2u);

    // An emptied list still counts as a list.
    CommandResult emptied(0);
    emptied.setResults({});
    EXPECT_TRUE(emptied.hasResults());
    EXPECT_TRUE(emptied.getResults().empty());
}

TEST_F(Transactions, ResultOfAnAnswerWithoutValuesHasNoEntries)
{
    connection_->setProtocolSupportVersion(4);
    TransactionPtr t = post(1, "stop");
    ASSERT_TRUE(answer(msg("stop", {field("chid"), i16(1), i16(0)}), 1));
    const CommandResult result = t->getCommandResult();
    EXPECT_EQ(result.getCode(), 0);
    EXPECT_FALSE(result.hasResults());
}

} // namespace
} // namespace kxtest
