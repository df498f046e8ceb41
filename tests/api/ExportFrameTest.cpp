// The frame of every export: the call trace's text and switch, handle
// resolution by kind, and the last-error text of failing checks.

#include "api/ExportFrame.h"
#include "api/ApiFixture.h"

#include <gtest/gtest.h>

#include <regex>

using namespace kxtest;
using kestrix::api::CallTrace;
using kestrix::api::setCallTraceEnabled;

namespace {

// Drives the exported C functions with the call trace on and compares the lines collected from
// "kxlib.call", then checks which failures replace the last-error text. The trace switch is state
// shared by all tests, so TraceOn holds it on for one scope and turns it off on leaving, also when
// an ASSERT returns early. Most checks read the collector after the traced call has returned,
// because a line carries both its entry and its exit half. Times differ on each run, so the tests
// mask them before comparing full lines.
class TraceOn {
public:
    TraceOn() { setCallTraceEnabled(true); }
    ~TraceOn() { setCallTraceEnabled(false); }
};

// The message with its times replaced by E and X.
std::string withoutTimes(const std::string& text)
{
    // An @ with digits becomes @T, so "f(a=1)@1700 = 0@1701" gives "f(a=1)@T = 0@T"; digits
    // without an @ in front, such as results and parameters, stay and are compared.
    return std::regex_replace(text, std::regex("@[0-9]+"), "@T");
}

} // namespace

TEST(ExportFrame, SendCommandTraceHasEntryAndExitHalves)
{
    ApiDevice api;
    MessageCollector calls("kxlib.call");
    {
        // Switched on only after ApiDevice is built, so nothing the fixture calls while opening
        // can add to the single line expected below.
        TraceOn on;
        ASSERT_EQ(KXC_sendCommand(api.lin, "start"), 0);
    }
    const auto texts = calls.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(withoutTimes(texts[0]),
              "KXC_sendCommand(handle=" + kestrix::api::pointerText(api.lin) + ", command=start)@T = 0@T");
    // Both times are milliseconds of Unix time.
    std::smatch times;
    ASSERT_TRUE(std::regex_search(texts[0], times, std::regex("@([0-9]+) = 0@([0-9]+)")));
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    EXPECT_LE(std::stoll(times[1]), std::stoll(times[2]));
    // Five seconds of slack allow for a slow machine, while a time in seconds or microseconds
    // would miss by orders of magnitude.
    EXPECT_NEAR(static_cast<double>(std::stoll(times[2])), static_cast<double>(now), 5000.0);
}

TEST(ExportFrame, NullTextEndsTheTraceAfterItsName)
{
    ApiDevice api;
    MessageCollector calls("kxlib.call");
    TraceOn on;
    EXPECT_EQ(KXC_sendCommand(api.lin, nullptr), KXC_ERR_INVALID_PARAMETER);
    const auto texts = calls.texts();
    ASSERT_EQ(texts.size(), 1u);
    // Compared without masking: a null text cuts the line right after "command=", so neither the
    // times nor the result follow.
    EXPECT_EQ(texts[0], "KXC_sendCommand(handle=" + kestrix::api::pointerText(api.lin) + ", command=");
}

TEST(ExportFrame, EachParameterKindAndResultKindIsWrittenAsDocumented)
{
    MessageCollector calls("kxlib.call");
    TraceOn on;
    KXC_closeAll();
    EXPECT_EQ(KXC_registerFrameCallback(nullptr, nullptr), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(KXC_getChannelHandle(nullptr, -3), nullptr);
    KXC_getVersion(nullptr, nullptr);
    KXC_getVersionString();
    // The last numbers show that unsigned values stay unsigned: read as signed, 4000000000 would
    // print as -294967296 and 18446744073709551615 as -1.
    EXPECT_EQ(KXC_getAnswerByIndex(reinterpret_cast<KXC_HANDLE>(0xabc0), 4000000000u, nullptr, 18446744073709551615ull),
              KXC_ERR_INVALID_HANDLE);
    // Null pointers appear as 0, others as 0x and hex digits, and a function without a result as
    // "void". The version line is matched exactly, so a new version or another build kind needs an
    // edit here.
    const std::vector<std::string> expected = {
        "KXC_closeAll(void)@T = 0@T",
        "KXC_registerFrameCallback(hChannel=0, callback=0)@T = -100002@T",
        "KXC_getChannelHandle(handle=0, channelID=-3)@T = 0@T",
        "KXC_getVersion(major=0, minor=0)@T = void@T",
        "KXC_getVersionString(void)@T = Kestrix-DLL v10.19.1 (64Bit) (release)@T",
        "KXC_getAnswerByIndex(handle=0xabc0, index=4000000000, buffer=0, length=18446744073709551615)@T = -100002@T",
    };
    std::vector<std::string> got;
    for (const std::string& text : calls.texts())
        got.push_back(withoutTimes(text));
    EXPECT_EQ(got, expected);
}

TEST(ExportFrame, OneCharacterParameterWritesZeroAsAnEscape)
{
    MessageCollector calls("kxlib.call");
    TraceOn on;
    {
        // The zero must come out as the four characters \x00. A raw zero byte could end the text
        // early, and "after=5" shows that the rest still follows.
        CallTrace trace("f", kestrix::api::TraceChar{"nad", 0}, kestrix::api::TraceChar{"mode", 'A'},
                        kestrix::api::TraceSigned{"after", 5});
        trace.result(1);
    }
    ASSERT_EQ(calls.texts().size(), 1u);
    EXPECT_EQ(withoutTimes(calls.texts()[0]), "f(nad=\\x00, mode=A, after=5)@T = 1@T");
}

TEST(ExportFrame, SwitchChangedDuringACallWritesTheExitHalfOrNothing)
{
    MessageCollector calls("kxlib.call");
    // The check's error text arrives in the middle of the call.
    calls.onMessage([](const std::string& category, const std::string&) {
        if (category == "default")
            setCallTraceEnabled(true);
    });
    // The switch is off on entry, so no entry half is kept; the check's error text turns it on,
    // and the exit half then stands alone.
    EXPECT_EQ(KXC_getLastError(nullptr, nullptr, 10), KXC_ERR_INVALID_PARAMETER);
    ASSERT_EQ(calls.texts().size(), 1u);
    EXPECT_EQ(withoutTimes(calls.texts()[0]), " = -100008@T");

    calls.clear();
    setCallTraceEnabled(true);
    calls.onMessage([](const std::string& category, const std::string&) {
        if (category == "default")
            setCallTraceEnabled(false);
    });
    // The reverse case: the entry half was taken, but the switch is off at the exit, so the whole
    // line is dropped.
    EXPECT_EQ(KXC_getLastError(nullptr, nullptr, 10), KXC_ERR_INVALID_PARAMETER);
    EXPECT_TRUE(calls.texts().empty());
    setCallTraceEnabled(false);
}

TEST(ExportFrame, HandlesOfTheWrongKindOrGoneFailWithoutText)
{
    ApiDevice api;
    ASSERT_NE(api.connection, nullptr);
    ASSERT_NE(api.lin, nullptr);
    // Provokes a known error text that serves as a marker; any later check that stored its own
    // text would replace it.
    KXC_getTargetID(api.connection, nullptr);
    const std::string before = lastError();
    ASSERT_EQ(before, "targetID should not be null");

    _KXC_CHANNELINFO info{};
    _KXC_TARGETID target{};
    EXPECT_EQ(KXC_getChannelCount(api.lin), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(KXC_getChannelInfo(api.connection, &info), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(KXC_getTargetID(nullptr, &target), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(KXC_getHWType(&info), KXC_ERR_INVALID_HANDLE);  // never a handle
    EXPECT_EQ(lastError(), before);
    // A successful call leaves the last error as it was.
    EXPECT_EQ(KXC_getChannelCount(api.connection), 3);
    EXPECT_EQ(lastError(), before);

    KXC_HANDLE connection = api.connection;
    KXC_HANDLE lin = api.lin;
    ASSERT_EQ(KXC_close(connection), 0);
    EXPECT_EQ(KXC_getChannelCount(connection), KXC_ERR_INVALID_HANDLE);
    // Closing the connection also ends its channel handles, so lin fails although it was never
    // closed itself.
    EXPECT_EQ(KXC_getChannelInfo(lin, &info), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(KXC_close(connection), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(lastError(), before);
    // The answer functions alone store a text for a bad handle.
    EXPECT_EQ(KXC_lastAnswerHasData(lin), KXC_ERR_INVALID_HANDLE);
    int type = 0;
    uint64_t length = 0;
    EXPECT_EQ(KXC_getAnswerTypeByIndex(lin, 0, &type, &length), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(lastError(), "handle is not valid");
}
