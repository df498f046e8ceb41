// The BT-Basic entry point: numbers for connections and channels over
// pseudo-terminals mapped to COM numbers, the argument and name rules, the
// debug trace, and the bounds of its texts.

#include "api/CompanionFixture.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

// Exercises BTBasic_DLL_Call, which takes a function name and one comma-separated string of
// arguments and answers with a return value, a result code and a text. The helper call() gathers
// the three into one value and expectResult() compares them. The numbers handed out for
// connections and channels and the debug mode live in the library and outlast a single test. That
// is why only one test opens devices, the others use numbers such as 999 that were never given
// out, and tests that switch the debug mode on switch it off again.
struct Result {
    int returned;
    int32_t code;
    std::string text;
};

Result call(const char* function, const std::string& params)
{
    char text[2048];
    // No case expects 12345, so a call that leaves the result code unset shows up in the
    // comparison.
    int32_t code = 12345;
    // With the buffer zeroed, a call that writes no text gives an empty string instead of leftover
    // stack bytes.
    std::memset(text, 0, sizeof text);
    const int returned = BTBasic_DLL_Call(function, params.c_str(), text, &code);
    return {returned, code, text};
}

void expectResult(const Result& r, int returned, int32_t code, const std::string& text)
{
    EXPECT_EQ(r.returned, returned);
    EXPECT_EQ(r.code, code);
    EXPECT_EQ(r.text, text);
}

} // namespace

// The only test here that opens devices: the numbers start at 1.
TEST(BTBasicDispatcher, NumbersConnectionsAndChannels)
{
    kxsim::SimDevice first(kxsim::LinkKind::Pty, apiDeviceConfig());
    kxsim::SimDevice second(kxsim::LinkKind::Pty, apiDeviceConfig());
    first.start();
    second.start();
    const std::string paths[] = {first.ptyPath(), second.ptyPath()};
    // The resolver refers to the local paths array, so it must be replaced before the test ends.
    // Port 3 maps to paths[0] and port 4 to paths[1]; any other port gets a path that can't be
    // opened.
    kestrix::setSerialPortPathResolver([&paths](uint32_t port) {
        return port == 3 || port == 4 ? paths[port - 3] : "/nonexistent/tty" + std::to_string(port);
    });
    expectResult(call("KXC_open", "3"), 0, 1, "Successfully opened 3");
    expectResult(call("KXC_open", "4"), 0, 2, "Successfully opened 4");
    // Connections and channels draw from one sequence: the two connections took 1 and 2, so the
    // first channel gets 3. Asking for the same channel again returns 3 instead of using up a new
    // number.
    expectResult(call("KXC_getChannelHandle", "1,0"), 0, 3, "Sucessfully got channel handle");
    expectResult(call("KXC_getChannelHandle", "1,0"), 0, 3, "Sucessfully got channel handle");
    expectResult(call("KXC_getChannelHandle", "0x1,1"), 0, 4, "Sucessfully got channel handle");
    expectResult(call("KXC_sendCommand", "3,version"), 0, 0, "Success");
    // Number 4 stands for the LIN channel, where this command is refused, while number 3, the
    // device's own channel, accepted it. The text then comes from the library's last error.
    const Result refused = call("KXC_sendCommand", "4,version");
    EXPECT_EQ(refused.code, KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(refused.text, lastError());
    // The configuration has channels 0, 1 and 2 only, so channel 7 yields 0 in place of a number.
    const Result none = call("KXC_getChannelHandle", "1,7");
    EXPECT_EQ(none.code, 0);

    // The file name ends at its first blank.
    const TempFile sdf("btbasic.sdf");
    writeCompanionSdf(sdf);
    expectResult(call("KXC_loadSDF", "1, " + sdf.path() + " and more,0"), 0, 0, "Successfully loaded " + sdf.path());
    // Parameters are counted from 0 in the texts, so y is parameter 2. The x would do as a file
    // name, yet the unreadable third argument is reported before any file is tried.
    expectResult(call("KXC_loadSDF", "1,x,y"), 0, KXC_ERR_INVALID_PARAMETER, "Could not parse parameter 2 from y");
    expectResult(call("KXC_loadSDF", "1,  ,0"), 0, KXC_ERR_INVALID_PARAMETER, "Could not parse parameter 1 from   ");
    const Result missing = call("KXC_loadSDF", "2,/nonexistent/file.sdf,0");
    EXPECT_EQ(missing.code, KXC_ERR_FILE);
    EXPECT_EQ(missing.text, lastError());

    // A closed connection's numbers stay; the library refuses the handle.
    expectResult(call("KXC_close", "1"), 0, 0, "Successfully closed connection 1");
    // Number 3 was a channel of the connection just closed. It is still known here, so the answer
    // is the library's own error and not the "does not exist" text that unknown numbers get.
    const Result closed = call("KXC_sendCommand", "3,version");
    EXPECT_EQ(closed.code, KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(closed.text, lastError());
    EXPECT_EQ(call("KXC_close", "1").code, KXC_ERR_INVALID_HANDLE);
    // A failed open answers 0 and uses up no number, which is why the next successful open gets 5.
    expectResult(call("KXC_open", "9"), 0, 0, "Could not open 9");
    expectResult(call("KXC_open", "3"), 0, 5, "Successfully opened 3");
    EXPECT_EQ(call("KXC_close", "5").code, 0);
    EXPECT_EQ(call("KXC_close", "2").code, 0);
    // This comes after the last open and before paths goes out of scope, so the resolver can't be
    // called with a dangling reference.
    kestrix::setSerialPortPathResolver({});
    first.stop();
    second.stop();
}

TEST(BTBasicDispatcher, ArgumentsAndNames)
{
    struct Case {
        const char* function;
        std::string params;
        // Only an unknown function name gives -1 here. Bad arguments return 0 and are reported
        // through the code and the text.
        int returned;
        // KXC_open reports its failures with code 0, since its code is otherwise the number of the
        // new connection.
        int32_t code;
        std::string text;
    };
    // Empty arguments aren't counted: ",,," holds none and "999,,status" holds two. Counting stops
    // at 10, so eleven arguments are reported as 10. All arguments are parsed before a handle is
    // looked up, so "999,x" complains about x and not about 999. A leading 0 means octal, which
    // makes 077 the number 63, and 0xFFFFFFFF is taken as -1. 4294967297 must be refused, because
    // cut to 32 bits it would be 1 and enable the debug mode. The last case leaves that mode off
    // for the tests that follow.
    const Case cases[] = {
        {"kxc_open", "3", -1, KXC_ERR_INVALID_PARAMETER, "Function kxc_open does not exist"},
        {"KXC_opf^", "3", -1, KXC_ERR_INVALID_PARAMETER, "Function KXC_opf^ does not exist"},  // KXC_open's hash
        {"KXC_close", "1,2,3,4,5,6,7,8,9,10,11", 0, KXC_ERR_INVALID_PARAMETER,
         "Parameter count mismatch, expected 1, got 10"},
        {"KXC_close", ",,,", 0, KXC_ERR_INVALID_PARAMETER, "Parameter count mismatch, expected 1, got 0"},
        {"KXC_open", "1,2", 0, 0, "Parameter count mismatch, expected 1, got 2"},
        {"KXC_open", "COM3", 0, 0, "Could not parse parameter 0 from COM3"},
        {"KXC_sendCommand", "abc,status", 0, KXC_ERR_INVALID_HANDLE, "Could not parse parameter 0 from abc"},
        {"KXC_sendCommand", "999,,status", 0, KXC_ERR_INVALID_HANDLE, "\tInvalid handle 999 does not exist\n"},
        {"KXC_getChannelHandle", "999,x", 0, KXC_ERR_INVALID_HANDLE, "Could not parse parameter 1 from x"},
        {"KXC_getChannelHandle", " -07 ,1", 0, KXC_ERR_INVALID_HANDLE, "\tInvalid handle -7 does not exist\n"},
        // A number is the token's leading number, as "%i" reads it, of 32 bits signed or unsigned.
        {"KXC_close", "12abc", 0, KXC_ERR_INVALID_HANDLE, "\tInvalid handle 12 does not exist\n"},
        {"KXC_close", "0x100000001", 0, KXC_ERR_INVALID_HANDLE, "Could not parse parameter 0 from 0x100000001"},
        {"KXC_close", "0xFFFFFFFF ", 0, KXC_ERR_INVALID_HANDLE, "\tInvalid handle -1 does not exist\n"},
        {"KXC_close", "0xFFFFFFFF", 0, KXC_ERR_INVALID_HANDLE, "\tInvalid handle -1 does not exist\n"},
        {"KXC_close", "-2147483648", 0, KXC_ERR_INVALID_HANDLE, "\tInvalid handle -2147483648 does not exist\n"},
        {"KXC_close", "-2147483649", 0, KXC_ERR_INVALID_HANDLE, "Could not parse parameter 0 from -2147483649"},
        {"KXC_getChannelHandle", "077;,0x10 (ch)", 0, KXC_ERR_INVALID_HANDLE, "\tInvalid handle 63 does not exist\n"},
        {"BTBasic_setDebugMode", "1.0", 0, 0, "Debug mode enabled"},
        {"BTBasic_setDebugMode", "0.0", 0, 0, "Debug mode disabled"},
        {"BTBasic_setDebugMode", "1;", 0, 0, "Debug mode enabled"},
        {"BTBasic_setDebugMode", "2 (on)", 0, 0, "Debug mode disabled"},
        {"BTBasic_setDebugMode", "4294967297", 0, KXC_ERR_INVALID_PARAMETER,
         "Could not parse parameter 0 from 4294967297"},
        {"BTBasic_setDebugMode", " ;1", 0, KXC_ERR_INVALID_PARAMETER, "Could not parse parameter 0 from  ;1"},
        {"KXC_loadSDF", "1,a", 0, KXC_ERR_INVALID_PARAMETER, "Parameter count mismatch, expected 3, got 2"},
        {"BTBasic_setDebugMode", "on", 0, KXC_ERR_INVALID_PARAMETER, "Could not parse parameter 0 from on"},
        {"BTBasic_setDebugMode", "2", 0, 0, "Debug mode disabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + "(" + c.params + ")");
        expectResult(call(c.function, c.params), c.returned, c.code, c.text);
    }
}

TEST(BTBasicDispatcher, DebugModeTracesToStandardOutput)
{
    testing::internal::CaptureStdout();
    // The mode changes while the call runs, after the point where its name would be traced.
    // Switching on therefore leaves no line in the output, while switching off below still does.
    expectResult(call("BTBasic_setDebugMode", "0x1"), 0, 0, "Debug mode enabled");
    call("KXC_close", "999");
    call("KXC_sendCommand", "1");
    expectResult(call("BTBasic_setDebugMode", "0"), 0, 0, "Debug mode disabled");
    call("KXC_close", "999");
    // The whole output is compared, so the second KXC_close, made with the mode off, must add
    // nothing. The trace counts parameters from 1, whereas the error texts count from 0.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "KXC_close(999)\n\tParsing parameter 1\n\tchecking handle 999\n\tInvalid handle 999 does not exist\n"
              "KXC_sendCommand(1)\n\tParameter count mismatch, expected 2, got 1\n"
              "BTBasic_setDebugMode(0)\n");
}

TEST(BTBasicDispatcher, TextsStayWithinTheirBuffersAndNullsAreRefused)
{
    // A 5000-character argument: cut to 2047 and answered within 2048 bytes.
    kestrix::setSerialPortPathResolver([](uint32_t port) { return "/nonexistent/tty" + std::to_string(port); });
    const std::string params = "9" + std::string(4999, ' ');
    // The buffer is larger than the 2048 bytes the call may use and filled with z, so the byte at
    // index 2048 shows whether the call wrote past its bound.
    std::vector<char> text(4096, 'z');
    int32_t code = 1;
    EXPECT_EQ(BTBasic_DLL_Call("KXC_open", params.c_str(), text.data(), &code), 0);
    EXPECT_EQ(code, 0);
    // 2047 characters and the terminating null fill the 2048 bytes exactly. The beginning of the
    // message is kept and its end is cut.
    EXPECT_EQ(std::strlen(text.data()), 2047u);
    EXPECT_EQ(std::string(text.data(), 11), "Could not o");
    EXPECT_EQ(text[2048], 'z');
    const std::string longName(3000, 'f');
    EXPECT_EQ(BTBasic_DLL_Call(longName.c_str(), "", text.data(), &code), -1);
    EXPECT_EQ(std::strlen(text.data()), 2047u);
    EXPECT_EQ(text[2048], 'z');
    kestrix::setSerialPortPathResolver({});

    struct Case {
        const char* function;
        const char* params;
        // These two flags say whether the call gets a real pointer or null for that output.
        bool text;
        bool code;
        // Null where no text buffer is passed, since there is then nothing to compare.
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "1", true, true, "function should not be null"},
        {"KXC_open", nullptr, true, true, "params should not be null"},
        {"KXC_open", "1", false, true, nullptr},
        {"KXC_open", "1", true, false, "resultCode should not be null"},
    };
    for (const Case& c : cases) {
        char buffer[2048] = {};
        // Reset for each case, so that an error code left by the previous case can't pass for this
        // one's.
        code = 1;
        EXPECT_EQ(BTBasic_DLL_Call(c.function, c.params, c.text ? buffer : nullptr, c.code ? &code : nullptr), -1);
        // Each output is checked only if it was passed: without a text buffer the code still has
        // to report the error, and without a code pointer the text has to.
        if (c.code) {
            EXPECT_EQ(code, KXC_ERR_INVALID_PARAMETER);
        }
        if (c.expected) {
            EXPECT_STREQ(buffer, c.expected);
        }
    }
}
