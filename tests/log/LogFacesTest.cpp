// The root object's settings, create entry and "add", and the property face
// of log files, through the handle API.

#include "core/LogsFolderCache.h"
#include "core/SharedObject.h"
#include "kestrix/kestrix.h"
#include "log/LineFormat.h"
#include "log/LogConfig.h"
#include "log/LogFile.h"
#include "log/LogTargetThread.h"
#include "log/LogTestSupport.h"
#include "root/NullHandleClass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kestrix::LogConfig;

// No parent and no path give the root object. Each call gives the same handle, so the tests fetch
// it where they need it and do not destroy it. A failed call marks the test as failed and returns
// null.
KXC_HANDLE root()
{
    KXC_HANDLE handle = nullptr;
    EXPECT_EQ(KXC_createHandle(nullptr, "", &handle), 0);
    return handle;
}

// An error and an empty value both come back as an empty string, so a caller that must tell them
// apart passes code. The value ends at its first zero byte, as the buffer is read as a C string.
std::string text(KXC_HANDLE handle, const char* path, int* code = nullptr)
{
    char buffer[4096] = {};
    uint32_t length = sizeof(buffer);
    const int result = KXC_getBinary(handle, path, reinterpret_cast<uint8_t*>(buffer), &length);
    if (code)
        *code = result;
    return result == 0 ? std::string(buffer) : std::string();
}

uint64_t number(KXC_HANDLE handle, const char* path)
{
    // A start value that no test expects: a call that answers 0 without storing a number would
    // otherwise pass as whatever stood here.
    uint64_t value = 0xDEAD;
    EXPECT_EQ(KXC_getUnsignedNumber(handle, path, &value), 0) << path;
    return value;
}

// The length is passed without a closing zero, so the property gets exactly the bytes of value.
int setText(KXC_HANDLE handle, const char* path, const std::string& value)
{
    return KXC_setBinary(handle, path, reinterpret_cast<const uint8_t*>(value.data()),
                         static_cast<uint32_t>(value.size()));
}

// Restores the library-wide settings a test changes.
class RootObject : public ::testing::Test {
protected:
    // These settings live in statics and in the one NullHandleClass object, so they outlast the
    // test. Restoring them here and not at the end of a test body also covers a body that a fatal
    // check has left early.
    void TearDown() override
    {
        LogConfig::setGlobalMaxLogMemory(LogConfig::kDefaultGlobalMemory);
        LogConfig::setGlobalFilePath("");
        LogConfig::setGlobalSdfLogEnabled(true);
        kestrix::NullHandleClass::getInstance()->setUseUTF(false);
        kestrix::NullHandleClass::getInstance()->setTimeoutHandlingEnabled(true);
    }
};

TEST_F(RootObject, OneHandleSixSettingsWithTheirDefaults)
{
    const KXC_HANDLE first = root();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(root(), first);
    KXC_HANDLE other = nullptr;
    // With no parent, a property name is not a path to an object. The call must fail and leave the
    // handle null.
    EXPECT_NE(KXC_createHandle(nullptr, "version", &other), 0);
    EXPECT_EQ(other, nullptr);

    EXPECT_EQ(number(first, "utf8path"), 0u);
    EXPECT_EQ(text(first, "version"), "Kestrix-DLL v10.19.1 (64Bit) (release)");
    EXPECT_EQ(number(first, "timeout_handling_enabled"), 1u);
    EXPECT_EQ(number(first, "global_sdf_log_enabled"), 1u);
    EXPECT_EQ(number(first, "global_max_log_memory"), 104857600u);
    EXPECT_EQ(text(first, "global_fixed_log_path"), "");

    char listing[1024];
    uint32_t size = sizeof(listing);
    ASSERT_EQ(KXC_discover(first, "", listing, &size), 0);
    // Within a group the names are sorted and each is followed by a blank, also the last. A group
    // without entries, here the children, still has its heading.
    EXPECT_STREQ(listing, "property:=global_fixed_log_path global_max_log_memory global_sdf_log_enabled "
                          "timeout_handling_enabled utf8path version \nchild:=\ncreate:=new_logfile \n"
                          "execute:=add ");
}

TEST_F(RootObject, SettingsConvertClampAndRefuse)
{
    const KXC_HANDLE handle = root();
    struct Clamp {
        uint64_t set;
        uint64_t read;
    };
    // Values at and just past both ends of the range 10240 to 1073741824. A value outside is
    // accepted with 0 and moved to the nearer end, so the answer alone does not tell that it was
    // changed.
    for (const Clamp& c : {Clamp{0, 10240}, Clamp{10239, 10240}, Clamp{10240, 10240},
                           Clamp{1073741824, 1073741824}, Clamp{1073741825, 1073741824}}) {
        EXPECT_EQ(KXC_setUnsignedNumber(handle, "global_max_log_memory", c.set), 0);
        EXPECT_EQ(number(handle, "global_max_log_memory"), c.read) << c.set;
    }
    // A negative number ends at the upper limit, not the lower one: taken as 64 unsigned bits, -1
    // is the largest value there is.
    EXPECT_EQ(KXC_setSignedNumber(handle, "global_max_log_memory", -1), 0);
    EXPECT_EQ(number(handle, "global_max_log_memory"), 1073741824u);

    // A switch takes 0 or 1 and is not clamped: 2 is refused with -100096. The codes below differ
    // by cause: -100098 for a set that the property does not offer, -100097 for reading a text as
    // a number.
    EXPECT_EQ(KXC_setUnsignedNumber(handle, "utf8path", 2), -100096);
    EXPECT_EQ(KXC_setUnsignedNumber(handle, "global_sdf_log_enabled", 0), 0);
    EXPECT_FALSE(LogConfig::getGlobalSdfLogEnabled());
    EXPECT_EQ(setText(handle, "version", "x"), -100098);
    EXPECT_EQ(KXC_setUnsignedNumber(handle, "version", 1), -100098);
    int64_t value = 0;
    EXPECT_EQ(KXC_getSignedNumber(handle, "version", &value), -100097);
    EXPECT_EQ(KXC_getSignedNumber(handle, "global_fixed_log_path", &value), -100097);
    EXPECT_EQ(KXC_setUnsignedNumber(handle, "global_fixed_log_path", 1), -100098);
    EXPECT_EQ(setText(handle, "global_fixed_log_path", "/tmp/fixed/"), 0);
    EXPECT_EQ(LogConfig::getGlobalFilePath(), "/tmp/fixed/");
    EXPECT_EQ(KXC_setUnsignedNumber(handle, "timeout_handling_enabled", 0), 0);
    EXPECT_FALSE(kestrix::NullHandleClass::getInstance()->getTimeoutHandlingEnabled());
}

TEST_F(RootObject, AddChecksItsArgumentsAndSucceedsWithoutConnections)
{
    const KXC_HANDLE handle = root();
    struct Case {
        const char* path;
        int result;
    };
    // A call needs one or two arguments: none or three give -100094, even if all are well formed.
    // Without a comment, or with a channel that is not a whole number from 0 up, it gives -100008.
    // Blanks around the number are allowed, so " 0 " passes, but 5x is not cut to 5. A second
    // argument with another name is ignored.
    for (const Case& c : {Case{"add", -100094}, Case{"add channel=1", -100008},
                          Case{"add comment=\"x\" channel=1 other=2", -100094}, Case{"add comment=\"x\"", 0},
                          Case{"add comment=\"x\" other=3", 0}, Case{"add comment=\"x\" channel=\" 0 \"", 0},
                          Case{"add comment=\"x\" channel=abc", -100008}, Case{"add comment=\"x\" channel=5x", -100008},
                          Case{"add comment=\"x\" channel=-1", -100008}})
        EXPECT_EQ(KXC_execute(handle, c.path), c.result) << c.path;
}

TEST_F(RootObject, NewLogfileAppliesTokensAndLeavesNothingOnFailure)
{
    const KXC_HANDLE handle = root();
    KXC_HANDLE log = nullptr;
    // The tokens after new_logfile are set as properties of the new log file before its handle is
    // returned. The quotes around a value are not part of it.
    ASSERT_EQ(KXC_createHandle(handle, "new_logfile=a log_format=4 file_prefix=\"pre\"", &log), 0);
    EXPECT_EQ(number(log, "log_format"), 4u);
    EXPECT_EQ(text(log, "file_prefix"), "pre");
    // Destroyed before the objects are listed, so that this log does not count in the comparison
    // below.
    KXC_destroy(log);

    std::list<SharedObject::InterfacePtr> before;
    SharedObject::listAll(before);
    KXC_HANDLE failed = nullptr;
    // Two ways to fail once creation is under way: a property that does not exist and a known one
    // with a refused value. In both the half-made log file must go, or the second list would be
    // longer than the first.
    EXPECT_NE(KXC_createHandle(handle, "new_logfile=b no_such_property=1", &failed), 0);
    EXPECT_EQ(failed, nullptr);
    EXPECT_NE(KXC_createHandle(handle, "new_logfile=b enable_frames=2", &failed), 0);
    std::list<SharedObject::InterfacePtr> after;
    SharedObject::listAll(after);
    EXPECT_EQ(after.size(), before.size());
}

// The log file face over a fresh log file from the root.
class LogFileFace : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running with a null handle. TearDown still
        // runs.
        ASSERT_EQ(KXC_createHandle(root(), "new_logfile", &log), 0);
    }
    void TearDown() override
    {
        KXC_destroy(log);
        // The override is shared by the whole process. Left in place, it would give the logs of
        // later tests a LineFormat writer too.
        kestrix::LogTargetAbstract::setFactoryOverride(nullptr);
    }
    KXC_HANDLE log = nullptr;
};

TEST_F(LogFileFace, ListsSixtyPropertiesAndSevenActions)
{
    char listing[4096];
    uint32_t size = sizeof(listing);
    ASSERT_EQ(KXC_discover(log, "property", listing, &size), 0);
    std::vector<std::string> names;
    // Cuts the listing at its blanks. The last name has one as well, so after it the loop meets
    // the closing zero and ends. A name without a blank fails the test before the null pointer is
    // used.
    for (const char* at = listing; *at;) {
        const char* blank = std::strchr(at, ' ');
        ASSERT_NE(blank, nullptr);
        names.emplace_back(at, blank);
        at = blank + 1;
    }
    ASSERT_EQ(names.size(), 60u);
    EXPECT_EQ(names.front(), "additional_header_comment");
    EXPECT_EQ(names.back(), "trigger_block_enabled");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The size goes in as the room in the buffer and is passed by pointer, so it is set again
    // before each call.
    size = sizeof(listing);
    ASSERT_EQ(KXC_discover(log, "execute", listing, &size), 0);
    EXPECT_STREQ(listing, "add assign_channel load save start stop write ");
    size = sizeof(listing);
    ASSERT_EQ(KXC_discover(log, "child", listing, &size), 0);
    EXPECT_STREQ(listing, "");
    // A name that is no property has a code of its own, -100100, apart from the -100098 of a
    // property that can not be set.
    EXPECT_EQ(KXC_setUnsignedNumber(log, "name", 1), -100100);
    KXC_HANDLE none = nullptr;
    EXPECT_NE(KXC_createHandle(log, "sdf", &none), 0);
}

// Every property kind: what a set answers and what reads back.
TEST_F(LogFileFace, ConversionsRangeChecksAndLineBreaks)
{
    struct Case {
        const char* name;
        enum { Unsigned, Signed, Text } form;
        uint64_t set;  // Signed: the bits of an int64
        const char* setText;
        int result;
        // Compared only where the property can be read as an unsigned number. In the rows of pure
        // texts, such as file_prefix, the 0 is a filler.
        uint64_t readNumber;
        const char* readText;  // for texts and getBinary of numbers
    };
    // Held in a variable because the table keeps a pointer into it, which has to stay valid until
    // the loop is done.
    const std::string defaultFolder = utils::getLogsFolder();
    // The rows share one log file and run in order, so a refused set is checked against what an
    // earlier row left: after -1 has moved max_filesize to its upper limit, the refused "12abc"
    // must still read 107374182400. min_frame_id_chars is signed: -3 reads as 2^64 - 3 through the
    // unsigned call and as "-3" in text. channel_mapping turns real line breaks and those spelled
    // with a backslash into line feeds, while config_name keeps the backslash. New rows for a
    // property belong after those they build on.
    const Case cases[] = {
        {"log_format", Case::Unsigned, 6, nullptr, -100096, 1, "1"},
        {"log_format", Case::Unsigned, 5, nullptr, 0, 5, "5"},
        {"max_filesize", Case::Unsigned, 0, nullptr, 0, 10240, "10240"},
        {"max_filesize", Case::Signed, static_cast<uint64_t>(-1), nullptr, 0, 107374182400ull, nullptr},
        // Text is one decimal number or refused; the clamp still applies to it.
        {"max_filesize", Case::Text, 0, "12abc", -100096, 107374182400ull, nullptr},
        {"max_filesize", Case::Text, 0, "0xF190", -100096, 107374182400ull, nullptr},
        {"max_filesize", Case::Text, 0, " 20480 ", 0, 20480, nullptr},
        {"max_filesize", Case::Text, 0, "12", 0, 10240, nullptr},
        {"max_memorysize", Case::Unsigned, 10239, nullptr, 0, 10240, nullptr},
        {"max_memorysize", Case::Unsigned, 104857601, nullptr, 0, 104857600, nullptr},
        {"logfile_source", Case::Unsigned, 2, nullptr, -100096, 0, nullptr},
        {"logfile_source", Case::Unsigned, 1, nullptr, 0, 1, nullptr},
        {"integer_coding", Case::Unsigned, 7, nullptr, -100096, 1, nullptr},
        {"enable_signals", Case::Unsigned, 2, nullptr, -100096, 0, nullptr},
        {"is_extended", Case::Signed, static_cast<uint64_t>(-1), nullptr, -100096, 0, nullptr},
        // The default stays: 6 places.
        {"timestamp_decimal_places", Case::Signed, static_cast<uint64_t>(-1), nullptr, -100096, 6, nullptr},
        {"timestamp_decimal_places", Case::Unsigned, 4294967296ull, nullptr, -100096, 6, nullptr},
        {"timestamp_decimal_places", Case::Unsigned, 4294967295ull, nullptr, 0, 4294967295ull, nullptr},
        {"min_frame_id_chars", Case::Signed, static_cast<uint64_t>(-3), nullptr, 0, 18446744073709551613ull, "-3"},
        {"min_frame_id_chars", Case::Unsigned, UINT64_MAX, nullptr, 0, UINT64_MAX, "-1"},
        {"enable_comments", Case::Text, 0, "1", 0, 1, "1"},
        {"enable_comments", Case::Text, 0, "x", -100096, 1, nullptr},
        {"file_path", Case::Text, 0, "", 0, 0, defaultFolder.c_str()},
        {"file_prefix", Case::Text, 0, "", 0, 0, ""},
        {"channel_mapping", Case::Text, 0, "a\\nb\r\nc\\r\\nd", 0, 0, "a\nb\nc\nd"},
        {"config_name", Case::Text, 0, "a\\nb", 0, 0, "a\\nb"},
        {"config_name", Case::Unsigned, 1, nullptr, -100098, 0, nullptr},
        {"count_frame", Case::Text, 0, "1", -100098, 0, "0"},
        {"count_dropped", Case::Unsigned, 1, nullptr, -100098, 0, "0"},
        {"timestamp_start", Case::Unsigned, 1, nullptr, -100098, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = 0;
        switch (c.form) {
        case Case::Unsigned: result = KXC_setUnsignedNumber(log, c.name, c.set); break;
        case Case::Signed: result = KXC_setSignedNumber(log, c.name, static_cast<int64_t>(c.set)); break;
        case Case::Text: result = setText(log, c.name, c.setText); break;
        }
        EXPECT_EQ(result, c.result);
        uint64_t value = 0;
        // A text property refuses this call, so its row is judged by readText alone.
        if (KXC_getUnsignedNumber(log, c.name, &value) == 0) {
            EXPECT_EQ(value, c.readNumber);
        }
        if (c.readText) {
            EXPECT_EQ(text(log, c.name), c.readText);
        }
    }
    int64_t value = 0;
    EXPECT_EQ(KXC_getSignedNumber(log, "config_name", &value), -100097);
    EXPECT_EQ(KXC_setCallback(log, "log_format", nullptr, nullptr), -100098);
}

TEST_F(LogFileFace, FramesAlwaysOnInTheSignalFormat)
{
    // The 0 is stored but hidden while format 5 is set: enable_frames then reads 1. Back in format
    // 4 the stored 0 shows again, so the format changes what is read and not the setting itself.
    ASSERT_EQ(KXC_setUnsignedNumber(log, "enable_frames", 0), 0);
    ASSERT_EQ(KXC_setUnsignedNumber(log, "log_format", 5), 0);
    EXPECT_EQ(number(log, "enable_frames"), 1u);
    ASSERT_EQ(KXC_setUnsignedNumber(log, "log_format", 4), 0);
    EXPECT_EQ(number(log, "enable_frames"), 0u);
}

TEST_F(LogFileFace, ActionsThroughTheFaceAndSettingsAfterStart)
{
    const std::string folder = kxlogtest::makeFolder("face");
    // Makes the log use the plain test writer, so the actions below do not depend on one of the
    // real formats.
    kestrix::LogTargetAbstract::setFactoryOverride(
        [](const LogConfig& config) -> kestrix::LogTargetAbstract* { return new kxlogtest::LineFormat(config); });
    ASSERT_EQ(setText(log, "file_path", folder), 0);
    // An argument that "start" does not take is refused and leaves the log stopped, as the refused
    // "add" on the next line shows.
    EXPECT_EQ(KXC_execute(log, "start x=1"), -100094);
    EXPECT_EQ(KXC_execute(log, "add comment=\"early\""), -100007);
    EXPECT_EQ(KXC_execute(log, "start"), 0);
    // Starting a started log is no error and answers 0.
    EXPECT_EQ(KXC_execute(log, "start"), 0);
    EXPECT_EQ(KXC_setUnsignedNumber(log, "log_format", 4), 0);
    EXPECT_EQ(number(log, "log_format"), 4u);
    EXPECT_EQ(KXC_execute(log, "add comment=\"hello\""), 0);
    // Polled with a time limit, so the check does not rely on the comment being counted by the
    // time "add" answers.
    EXPECT_TRUE(kxlogtest::waitFor([&] { return number(log, "count_comment") == 1; }));
    // A channel that is no number is refused, not taken as "no channel".
    EXPECT_EQ(KXC_execute(log, "add comment=\"odd\" channel=abc"), -100008);
    EXPECT_NE(number(log, "timestamp_start"), 0u);
    // A setting changed after the start takes effect at once: with comments off, the next "add" is
    // refused with -100027 and not silently ignored.
    EXPECT_EQ(KXC_setUnsignedNumber(log, "enable_comments", 0), 0);
    EXPECT_EQ(KXC_execute(log, "add comment=\"late\""), -100027);
    EXPECT_EQ(KXC_execute(log, "write filename=\"a.txt\""), 0);
    // The log file already has its name from the first "write", so a second one is refused and
    // does not switch files.
    EXPECT_EQ(KXC_execute(log, "write filename=\"b.txt\""), -100093);
    EXPECT_EQ(KXC_execute(log, "stop"), 0);
    // Still 1 after the stop: neither the comment with the odd channel nor the late one was
    // counted.
    EXPECT_EQ(number(log, "count_comment"), 1u);
    // Without a handle there is nothing to assign. It gives the same code, -100008, as loading a
    // configuration that does not exist.
    EXPECT_EQ(KXC_execute(log, "assign_channel mode=1"), -100008);
    EXPECT_EQ(KXC_execute(log, "load config=\"/nonexistent/x.cfg\""), -100008);
}

} // namespace
