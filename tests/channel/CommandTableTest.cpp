// The command table against the simulated device over a pseudo-terminal:
// statements in order, the first failure ending the line, the refusals of
// the table, "__raw", the last answer, and the registration error on a
// table of the test's own.

#include "CollectingLogger.h"
#include "channel/KXCCommandLogger.h"
#include "channel/KXCCommandsHandler.h"
#include "channel/RawCommandHandler.h"
#include "core/ErrorCodes.h"
#include "core/MessageHandler.h"
#include "device/SimFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace kxtest {
namespace {

using kestrix::Channel;
using kestrix::CommandResult;
using kestrix::CommandRow;
using kestrix::KXCCommandsHandler;
using kestrix::KXCCommandsHandlerArgs;
using kestrix::utility::CommandArg;
using kestrix::utility::ICommandParserLogger;
using kxsim::Element;
using kxsim::Reply;
using Texts = std::vector<std::string>;
using Arguments = std::vector<CommandArg>;

Texts names(const kxsim::SimDevice& sim)
{
    Texts out;
    for (const kxsim::ReceivedCommand& c : sim.received())
        out.push_back(c.name);
    return out;
}

class CommandTableThreaded : public ::testing::Test {
protected:
    CommandTableThreaded() : link_(kxsim::LinkKind::Pty, 4) {}

    Channel& channel(uint16_t number = 1) { return *link_.connection->getChannelByNumber(number); }
    kxsim::SimDevice& sim() { return *link_.device; }

    int32_t run(const char* line, uint16_t number = 1)
    {
        logger_.messages.clear();
        KXCCommandsHandlerArgs args(&channel(number));
        KXCCommandsHandler::getInstance().executeCommandLine(line, args, logger_);
        return args.getResultCode();
    }

    LinkedDevice link_;
    CollectingLogger logger_;
};

TEST_F(CommandTableThreaded, RunsStatementsInOrderAndKeepsTheLastOutcome)
{
    Reply status;
    status.code = 7;
    status.values = {Element::i32(42, "state")};
    sim().setReply("status", status);
    EXPECT_EQ(run("reset; status"), 7);
    EXPECT_EQ(names(sim()), (Texts{"reset", "status"}));
    const auto answer = channel().getLastAnswer();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].name, "state");
    EXPECT_EQ(answer[0].asInt32(), 42);
    EXPECT_TRUE(logger_.messages.empty());

    // A negative result ends the line; "reset" after it is not sent.
    sim().clearReceived();
    status.code = -5;
    sim().setReply("status", status);
    EXPECT_EQ(run("status; reset"), -5);
    EXPECT_EQ(names(sim()), Texts{"status"});

    // The name is lower-cased before the look-up.
    sim().clearReceived();
    EXPECT_EQ(run("VERSION", 0), 0);
    EXPECT_EQ(names(sim()), Texts{"version"});
}

TEST_F(CommandTableThreaded, RefusesLinesWithMinus100021AndSendsNothing)
{
    struct Case {
        const char* line;
        Texts messages;
    };
    const Case cases[] = {
        {"", {"The commandstring given does not contain a command! ('')"}},
        {"  ; ;", {"The commandstring given does not contain a command! ('  ; ;')"}},
        {"\"reset\"", {"found \" outside the parameter list!"}},
        {"reset ]", {"found array end token \"]\" outside an array"}},
        {"bogus; reset", {"Unknown command 'bogus'"}},
        {"version 1", {"invalid parameter list for command 'version'!"}},
        {"__raw", {"invalid argument list for command '__raw'!"}},
        {"__raw 5", {"invalid argument list for command '__raw'!"}},
        {"__raw \"a\"", {"invalid argument list for command '__raw'!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line, 0), kestrix::KX_ERR_UNKNOWN_COMMAND);
        EXPECT_EQ(logger_.messages, c.messages);
    }
    EXPECT_TRUE(sim().received().empty());
}

TEST_F(CommandTableThreaded, AFailedStatementLeavesTheLastAnswerEmpty)
{
    Reply status;
    status.values = {Element::i32(1, "x")};
    sim().setReply("status", status);
    ASSERT_EQ(run("status"), 0);
    ASSERT_EQ(channel().getLastAnswer().size(), 1u);
    EXPECT_EQ(run("status; version 1"), kestrix::KX_ERR_UNKNOWN_COMMAND);
    EXPECT_TRUE(channel().getLastAnswer().empty());
    ASSERT_EQ(run("status"), 0);
    EXPECT_EQ(run("bogus"), kestrix::KX_ERR_UNKNOWN_COMMAND);
    EXPECT_TRUE(channel().getLastAnswer().empty());
}

TEST_F(CommandTableThreaded, RawSendsTheMessageItsArgumentsDescribe)
{
    Reply reply;
    reply.values = {Element::str("ok", "r")};
    sim().setReply("a", reply);
    EXPECT_EQ(run("__raw a b 5 5000000000 [1 2 300]"), 0);
    // a, chid 1, field name b before INT 5, LLONG 5000000000, block 01 02 2C.
    const std::vector<uint8_t> expected = {0x80, 0x91, 'a',  0xC4, 'c',  'h',  'i',  'd',  0x82, 0x00, 0x01,
                                           0xC1, 'b',  0x82, 0x00, 0x05, 0x8D, 0x00, 0x00, 0x00, 0x01, 0x2A,
                                           0x05, 0xF2, 0x00, 0x8A, 0x03, 0x01, 0x02, 0x2C, 0x8F};
    auto received = sim().received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].bytes, expected);
    const auto answer = channel().getLastAnswer();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].asText(), "ok");

    // A quoted text is a STR; references and text arrays add nothing.
    sim().clearReceived();
    EXPECT_EQ(run("__raw a \"txt\" !ref !\"long ref\" [x y] -1"), 0);
    received = sim().received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].bytes,
              kxsim::buildMessage("a", {Element::i16(1, "chid"), Element::str("txt"), Element::i16(-1)}));
}

TEST_F(CommandTableThreaded, RawRefusesWhatDoesNotFitTheMessageAndSendsNothing)
{
    // A field name the format refuses, a text beyond the message buffer.
    EXPECT_EQ(run("__raw a 1 x\"y\""), kestrix::KX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(logger_.messages,
              Texts{"invalid argument for command '__raw' at position 3, it does not fit into the message!"});
    const std::string longText = "__raw a \"" + std::string(6000, 't') + "\"";
    EXPECT_EQ(run(longText.c_str()), kestrix::KX_ERR_INVALID_PARAMETER);
    // A message name the format refuses.
    EXPECT_EQ(run("__raw a\"b\" 1"), kestrix::KX_ERR_INVALID_PARAMETER);
    EXPECT_TRUE(sim().received().empty());
}

TEST_F(CommandTableThreaded, TheTableLoggerMakesEachMessageTheLastError)
{
    std::mutex mutex;
    std::vector<std::pair<int, std::string>> seen;  // kind and category
    debug::getMessageHandler().registerCallback(
        [&](int kind, const std::string&, int, const std::string&, const std::string& category, const std::string&) {
            std::lock_guard<std::mutex> guard(mutex);
            seen.emplace_back(kind, category);
        });
    kestrix::KXCCommandLogger logger;
    KXCCommandsHandlerArgs args(&channel());
    KXCCommandsHandler::getInstance().executeCommandLine("bogus", args, logger);
    debug::getMessageHandler().registerCallback({});
    EXPECT_EQ(args.getResultCode(), kestrix::KX_ERR_UNKNOWN_COMMAND);
    EXPECT_EQ(debug::getMessageHandler().getLastError(), "Unknown command 'bogus'");
    std::lock_guard<std::mutex> guard(mutex);
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::make_pair(debug::MessageKindError, std::string("kxlib.cparser"))),
              seen.end());
}

TEST(CommandTableRegistration, ADuplicateNameFailsEveryLine)
{
    const CommandRow rows[] = {
        {"reset", 0, {}, [](Channel&, const Arguments&, ICommandParserLogger&) { return CommandResult(0); }},
        {"reset", 0, {}, [](Channel&, const Arguments&, ICommandParserLogger&) { return CommandResult(1); }},
    };
    KXCCommandsHandler table(rows);
    const std::string error =
        "A commandhandler for the command 'reset' is already registered and cannot registered twice!";
    EXPECT_EQ(table.getRegistrationError(), error);
    EXPECT_EQ(table.size(), 1u);

    Channel channel(nullptr, 1, kestrix::ChannelLIN);
    for (const char* line : {"reset", "anything 1 2"}) {
        CollectingLogger logger;
        KXCCommandsHandlerArgs args(&channel);
        table.executeCommandLine(line, args, logger);
        EXPECT_EQ(args.getResultCode(), kestrix::KX_ERR_UNKNOWN_COMMAND);
        EXPECT_EQ(logger.messages, Texts{error});
    }
    table.registerHandler(std::make_unique<kestrix::RawCommandHandler>());
    EXPECT_EQ(table.size(), 2u);
}

} // namespace
} // namespace kxtest
