// Command lines, raw messages, the answer functions and the macro results
// through the C API.

#include "api/ApiFixture.h"
#include "channel/Channel.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kxtest;
using kxsim::Element;

namespace {

// Runs the command, answer and macro calls of the C API against a simulated device and checks the
// returned codes, the output memory and the traffic the device saw. Each test builds its own
// ApiDevice and programs replies by command name with setReply; a later call stores the answer
// that the reading functions then look at. Where traffic is judged, clearReceived has to come
// first, so that earlier messages are not counted. The macro tests reach through a handle to the
// channel's result store and fill it directly, so no macro has to run.
kestrix::Channel& channelOf(KXC_HANDLE handle)
{
    // A handle value is not the object's address, so it has to be looked up and cannot be cast.
    return objectBehind<kestrix::Channel>(handle);
}

// "version" answers "chid" 5, a text and three bytes.
void answerVersionWithValues(kxsim::SimDevice& device)
{
    kxsim::Reply reply;
    // The order fixes the indexes the tests use: 0 is the number, 1 the text, 2 the bytes. Index 3
    // is therefore the first one past the end.
    reply.values = {Element::i32(5, "chid"), Element::str("abc", "name"), Element::bin({1, 2, 3}, "raw")};
    device.setReply("version", reply);
}

} // namespace

TEST(CommandFunctions, SendCommandRefusedDuringDownloadAndOnClosedConnection)
{
    ApiDevice api;
    api.device->clearReceived();
    // The state is set by hand; no download runs. The refusal thus depends on the state alone.
    api.object().setState(kestrix::ConnectionState::SdfDownloading);
    EXPECT_EQ(KXC_sendCommand(api.lin, "status"), KXC_ERR_DOWNLOADING);
    api.object().setState(kestrix::ConnectionState::Closing);
    EXPECT_EQ(KXC_sendCommand(api.lin, "status"), KXC_ERR_INVALID_HANDLE);
    // One check after both refusals: neither may have put a message on the link.
    EXPECT_TRUE(api.device->received().empty());
    // Without this the connection would stay in Closing and the commands below would be refused
    // for their handle.
    api.object().setState(kestrix::ConnectionState::Established);

    // Command names match in any case, unlike the names of answer values further down.
    EXPECT_EQ(KXC_sendCommand(api.lin, "STATUS"), 0);
    EXPECT_EQ(KXC_sendCommand(api.lin, "nosuchcommand"), KXC_ERR_UNKNOWN_COMMAND);
    EXPECT_FALSE(lastError().empty());
    // The device's own code comes back unchanged.
    kxsim::Reply refused;
    // A non-zero code from the device is passed through as the call's result, so callers see
    // device codes and the API's own codes in one return value.
    refused.code = 42;
    api.device->setReply("start", refused);
    EXPECT_EQ(KXC_sendCommand(api.lin, "start"), 42);
}

TEST(CommandFunctions, AnswerFunctionsReadTheChannelsLastAnswer)
{
    ApiDevice api;
    answerVersionWithValues(*api.device);
    ASSERT_EQ(KXC_sendCommand(api.channel0, "version"), 0);
    // 0 means that there is data; this is a result code and not a boolean.
    EXPECT_EQ(KXC_lastAnswerHasData(api.channel0), 0);
    // Another channel keeps its own (empty) answer.
    EXPECT_EQ(KXC_lastAnswerHasData(api.lin), KXC_ERR_NO_ANSWER_DATA);

    // Start values that no lookup below yields, so an output the call left alone can be told from
    // a written one.
    int type = -1;
    uint64_t length = 99;
    // An empty name counts as success but finds nothing: type and length keep -1 and 99.
    EXPECT_EQ(KXC_getAnswerTypeByName(api.channel0, "", &type, &length), 0);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(length, 99u);
    ASSERT_EQ(KXC_getAnswerTypeByName(api.channel0, "name", &type, &length), 0);
    EXPECT_EQ(type, KXC_ANSWER_TEXT);
    // The length is that of the text alone, without a closing zero byte.
    EXPECT_EQ(length, 3u);
    // Names of values are compared with their case, so "Name" does not find "name".
    EXPECT_EQ(KXC_getAnswerTypeByName(api.channel0, "Name", &type, &length), KXC_ERR_NO_ANSWER_ENTRY);
    ASSERT_EQ(KXC_getAnswerTypeByIndex(api.channel0, 2, &type, &length), 0);
    EXPECT_EQ(type, KXC_ANSWER_BINARY);
    EXPECT_EQ(KXC_getAnswerTypeByIndex(api.channel0, 3, &type, &length), KXC_ERR_NO_ANSWER_ENTRY);

    // Exactly the length: no zero byte; one more: a zero byte; one less: refused.
    uint8_t buffer[8];
    std::memset(buffer, 0x5a, sizeof buffer);
    ASSERT_EQ(KXC_getAnswerByIndex(api.channel0, 1, buffer, 3), 0);
    // Four bytes are compared although three were asked for: the fourth must still be the fill
    // byte.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abc\x5a");
    ASSERT_EQ(KXC_getAnswerByName(api.channel0, "name", buffer, 4), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "abc");
    std::memset(buffer, 0x5a, sizeof buffer);
    // Value 0 is a 32-bit number and needs four bytes. A number is not cut to fit, and the refused
    // call leaves the buffer as it was.
    EXPECT_EQ(KXC_getAnswerByIndex(api.channel0, 0, buffer, 3), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "size of buffer too small (is: 3 needed: 4)");
    EXPECT_EQ(buffer[0], 0x5a);
    int32_t chid = 0;
    ASSERT_EQ(KXC_getAnswerByName(api.channel0, "chid", &chid, sizeof chid), 0);
    EXPECT_EQ(chid, 5);

    char name[8];
    std::memset(name, 0x5a, sizeof name);
    // The length goes in as the number of characters wanted and comes out as the number written.
    // The zero byte comes on top, so "chid" with 3 gives "chi" and uses four bytes of the buffer.
    int nameLength = 3;
    ASSERT_EQ(KXC_getAnswerNameByIndex(api.channel0, 0, name, &nameLength), 0);
    EXPECT_STREQ(name, "chi");
    EXPECT_EQ(nameLength, 3);
    // 7 is the largest value that still leaves room for the zero byte in name[8].
    nameLength = 7;
    ASSERT_EQ(KXC_getAnswerNameByIndex(api.channel0, 2, name, &nameLength), 0);
    EXPECT_STREQ(name, "raw");
    EXPECT_EQ(nameLength, 3);
    EXPECT_EQ(KXC_getAnswerNameByIndex(api.channel0, -1, name, &nameLength), KXC_ERR_NO_ANSWER_ENTRY);

    // A command without named values empties the answer.
    ASSERT_EQ(KXC_sendCommand(api.channel0, "status"), 0);
    EXPECT_EQ(KXC_lastAnswerHasData(api.channel0), KXC_ERR_NO_ANSWER_DATA);
    // With an empty answer the code says that there is no data, even for index 0; the "no entry"
    // code is kept for an answer that has values.
    EXPECT_EQ(KXC_getAnswerTypeByIndex(api.channel0, 0, &type, &length), KXC_ERR_NO_ANSWER_DATA);
    EXPECT_EQ(KXC_getAnswerByName(api.channel0, "chid", buffer, 8), KXC_ERR_NO_ANSWER_DATA);
    EXPECT_EQ(KXC_getAnswerNameByIndex(api.channel0, 0, name, &nameLength), KXC_ERR_NO_ANSWER_DATA);
}

TEST(CommandFunctions, SendRawCarriesTheBytesAndKeepsTheConnectionsAnswer)
{
    ApiDevice api;
    answerVersionWithValues(*api.device);
    const std::vector<uint8_t> message = kxsim::buildMessage("version", {Element::i16(1, "chid")});
    const auto length = static_cast<uint32_t>(message.size());
    api.device->clearReceived();
    ASSERT_EQ(KXC_sendRaw(api.connection, message.data(), &length), 0);
    const auto received = api.device->received();
    ASSERT_EQ(received.size(), 1u);
    // The raw message must arrive byte for byte, not decoded and built anew.
    EXPECT_EQ(received[0].bytes, message);
    EXPECT_EQ(received[0].chid, 1);
    // The connection's answer, not the channel's.
    EXPECT_EQ(KXC_lastAnswerHasData(api.connection), 0);
    // The message names channel 1, which is this one, yet its answer is kept with the connection.
    EXPECT_EQ(KXC_lastAnswerHasData(api.lin), KXC_ERR_NO_ANSWER_DATA);
    int32_t chid = 0;
    ASSERT_EQ(KXC_getAnswerByName(api.connection, "chid", &chid, sizeof chid), 0);
    // 5 comes from the device's reply; the message itself carried 1.
    EXPECT_EQ(chid, 5);

    // Not a DP message, no name, or a length past the bytes: nothing is sent.
    api.device->clearReceived();
    // The bytes spell a value name and end in the tag of a 16-bit number with no number behind it.
    const std::vector<uint8_t> garbage = {'c', 'h', 'i', 'd', 0x82};
    const auto garbageLength = static_cast<uint32_t>(garbage.size());
    EXPECT_EQ(KXC_sendRaw(api.connection, garbage.data(), &garbageLength), KXC_ERR_INVALID_PARAMETER);
    const uint32_t cut = 2;
    EXPECT_EQ(KXC_sendRaw(api.connection, message.data(), &cut), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXC_sendRaw(api.connection, nullptr, &length), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "command should not be null");
    EXPECT_EQ(KXC_sendRaw(api.connection, message.data(), nullptr), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "length should not be null");
    // Bytes and length are good here, so only the channel handle can be the reason: raw messages
    // need the connection's handle.
    EXPECT_EQ(KXC_sendRaw(api.lin, message.data(), &length), KXC_ERR_INVALID_HANDLE);
    EXPECT_TRUE(api.device->received().empty());
}

TEST(CommandFunctions, RawChannelScanStopsAtTheGivenLength)
{
    ApiDevice api;
    // A message whose "chid" value lies beyond *length: the scan must not
    // read it (the heap block ends where *length says, for ASan to see).
    std::vector<uint8_t> message = kxsim::buildMessage("version", {Element::i16(1, "chid")});
    // Counted from the end: one end tag, two value bytes and the tag itself make 4.
    const std::size_t chidAt = message.size() - 4;  // 0x82, two bytes, end tag
    ASSERT_EQ(message[chidAt], 0x82);
    // Keeps the tag and the first of the two value bytes, so a scan that trusts the tag would read
    // one byte too far.
    const auto length = static_cast<uint32_t>(chidAt + 2);
    std::unique_ptr<uint8_t[]> exact(new uint8_t[length]);
    std::memcpy(exact.get(), message.data(), length);
    kxsim::Reply none;
    none.mode = kxsim::Reply::NoAnswer;
    api.device->setReply("version", none);
    // An incomplete message is never answered (or not even sent).
    EXPECT_NE(KXC_sendRaw(api.connection, exact.get(), &length), 0);
}

TEST(MacroResultThreaded, FromTheStoreAndFromTheDevice)
{
    ApiDevice api;
    kestrix::MacroResultStore& store = channelOf(api.lin).getMacroResultStore();
    int64_t value = -1;
    // The arguments are macro number, state, value and text. State 7 comes back as "start failed"
    // and leaves the caller's value alone.
    store.set(3, 7, 0, "");
    EXPECT_EQ(KXC_macro_result(api.lin, 3, &value, 1000), KXC_MACRO_START_FAILED);
    EXPECT_EQ(value, -1);
    store.set(4, 3, 17, "");
    // Unlike a failed start, state 3 hands over the stored value, here 17.
    EXPECT_EQ(KXC_macro_result(api.lin, 4, &value, 0), KXC_MACRO_ERROR_VALUE);
    EXPECT_EQ(value, 17);
    store.set(5, 0, 0, "");
    api.device->clearReceived();
    // A timeout of 0 reports the running macro at once and does not wait.
    EXPECT_EQ(KXC_macro_result(api.lin, 5, &value, 0), KXC_MACRO_RUNNING);

    // Still running: the call waits for the store's next result, asking nobody.
    std::thread finisher([&] {
        // The delay gives the main thread time to be inside the waiting call before the result
        // arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        store.set(5, 2, 0x1234, "done");
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(KXC_macro_result(api.lin, 5, &value, 5000), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The thread uses the store by reference, so it must have ended before api goes away.
    finisher.join();
    EXPECT_EQ(value, 0x1234);
    // Well below the timeout of 5000 ms, so the call was woken by the new result and did not just
    // run out of time.
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
    EXPECT_TRUE(api.device->received().empty());

    // Nothing stored: the device is asked; its second and third values make the value.
    kxsim::Reply answer;
    answer.values = {Element::i32(9), Element::i32(0x11), Element::i32(0x22)};
    api.device->setReply("macro_result", answer);
    EXPECT_EQ(KXC_macro_result(api.lin, 9, &value, 0), 0);
    // The second value is the upper half: 0x11 and 0x22 give 0x1100000022. The first value is not
    // part of the result.
    EXPECT_EQ(value, (int64_t{0x11} << 32) | 0x22);
    // The value pointer is optional; a caller may ask for the code alone.
    EXPECT_EQ(KXC_macro_result(api.lin, 9, nullptr, 0), 0);
}

TEST(CommandFunctions, MacroResultStringNeedsRoomForTheZero)
{
    ApiDevice api;
    channelOf(api.lin).getMacroResultStore().set(2, 2, 0, "ready");
    char text[8];
    std::memset(text, 0x5a, sizeof text);
    // "ready" has five characters and needs six bytes. The text is refused whole and not cut, as
    // the next check shows.
    EXPECT_EQ(KXC_getMacroResultString(api.lin, 2, text, 5), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(text[0], 0x5a);
    ASSERT_EQ(KXC_getMacroResultString(api.lin, 2, text, 6), 0);
    EXPECT_STREQ(text, "ready");
    EXPECT_EQ(KXC_getMacroResultString(api.lin, 2, nullptr, 6), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "dstbuf should not be null");
    EXPECT_EQ(KXC_getMacroResultString(api.lin, 2, text, 0), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "buflen should be a positive value");

    // Nothing stored, and the command fails: its own code and text, not "no text".
    char wide[32];
    // No result is stored for macro 6 and no SDF was loaded, so the failure of the command is what
    // the caller gets.
    EXPECT_EQ(KXC_getMacroResultString(api.lin, 6, wide, sizeof wide), KXC_ERR_NO_SDF);
    EXPECT_EQ(lastError(), "can not get macro without a loaded sdf");
}
