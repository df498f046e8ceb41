// Version numbers, error texts and the last-error text through the C API.

#include "api/ApiFixture.h"

#include <gtest/gtest.h>

using namespace kxtest;

// Each output pointer may be null on its own, and the others are still filled.
TEST(VersionFunctions, NumbersAndTextSkipNullPointers)
{
    KXC_getVersion(nullptr, nullptr);
    // patch and build start at -1, so the expected build number 0 can only come from the call.
    int major = 0, minor = 0, patch = -1, build = -1;
    KXC_getVersion(&major, &minor);
    EXPECT_EQ(major, 10);
    EXPECT_EQ(minor, 19);
    KXC_getExtendedVersion(nullptr, nullptr, nullptr, &build);
    EXPECT_EQ(build, 0);
    KXC_getExtendedVersion(nullptr, nullptr, &patch, nullptr);
    EXPECT_EQ(patch, 1);
    EXPECT_STREQ(KXC_getVersionString(), "Kestrix-DLL v10.19.1 (64Bit) (release)");
}

TEST(VersionFunctions, ErrorStrings)
{
    // The texts are compared whole, spelling included, so a change of a single letter in the
    // library fails here. Positive codes have texts too, and a code without one gets the general
    // text.
    EXPECT_STREQ(KXC_getErrorString(-100002), "The specified handle is invalid.");
    EXPECT_STREQ(KXC_getErrorString(0), "Operation successful.");
    EXPECT_STREQ(KXC_getErrorString(-100009), "The requested data are not availbale at the moment.");
    EXPECT_STREQ(KXC_getErrorString(-100026), "The command can not be sent, since a SDF downlaod is in progress.");
    EXPECT_STREQ(KXC_getErrorString(153), "Macro start failed.");
    EXPECT_STREQ(KXC_getErrorString(-123456789), "Unknown error.");
}

TEST(VersionFunctions, DetailedErrorStringNeverWritesPastItsBuffer)
{
    char buffer[1024];
    // Returns the number of entries, not a length: at least 1 for a known code. For an unknown
    // code it is 0, although the general text is still written.
    const int entries = KXC_getDetailedErrorString(-100002, 0, buffer, sizeof buffer);
    ASSERT_GE(entries, 1);
    // Length without the closing zero; used below as a buffer size, it is exactly one byte too
    // small.
    const std::size_t length = std::strlen(buffer);
    EXPECT_NE(std::string(buffer).find("The specified handle is invalid."), std::string::npos);
    // One byte short of the text and its zero.
    std::memset(buffer, 0x5a, sizeof buffer);
    EXPECT_EQ(KXC_getDetailedErrorString(-100002, 0, buffer, static_cast<uint32_t>(length)), KXC_ERR_BUFFER_TOO_SMALL);
    // The first byte behind the size that was passed; the fill pattern shows that it was not
    // touched.
    EXPECT_EQ(buffer[length], 0x5a);
    EXPECT_EQ(KXC_getDetailedErrorString(-123456789, 0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Unknown error.");
    EXPECT_EQ(KXC_getDetailedErrorString(-100002, 0, nullptr, 100), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "buffer should not be null");
}

TEST(VersionFunctions, LastErrorNeedsRoomForTextAndZero)
{
    KXC_getTargetID(nullptr, nullptr);  // a handle failure stores nothing
    _KXC_TARGETID* none = nullptr;
    ApiDevice api;
    // The handle is valid here, so the call gets as far as the check of targetID and stores its
    // text.
    KXC_getTargetID(api.connection, none);
    char buffer[64];
    ASSERT_EQ(KXC_getLastError(nullptr, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "targetID should not be null");

    // The text has 27 characters: a size of 27 is refused and leaves the buffer as it was, while
    // 28 is enough.
    const int length = static_cast<int>(std::strlen("targetID should not be null"));
    std::memset(buffer, 0x5a, sizeof buffer);
    EXPECT_EQ(KXC_getLastError(nullptr, buffer, length), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(buffer[0], 0x5a);
    // The text asked for stays the last error.
    EXPECT_EQ(lastError(), "targetID should not be null");
    KXC_getTargetID(api.connection, none);
    EXPECT_EQ(KXC_getLastError(nullptr, buffer, length + 1), 0);
    EXPECT_STREQ(buffer, "targetID should not be null");
    EXPECT_EQ(KXC_getLastError(nullptr, buffer, 0), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXC_getLastError(nullptr, buffer, -5), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXC_getLastError(nullptr, nullptr, 10), KXC_ERR_INVALID_PARAMETER);
    // A null buffer stores a text of its own, which replaces the earlier one.
    EXPECT_EQ(lastError(), "pErrorBuffer should not be null");
}

TEST(LibraryEntry, DllMainAndByteStrings)
{
    EXPECT_EQ(DllMain(nullptr, 1, nullptr), 1);
    EXPECT_EQ(DllMain(nullptr, 0, nullptr), 1);  // no module: nothing marked
    KX_BSTR empty = KX_conv_CSTR_BSTR("");
    KX_BSTR null = KX_conv_CSTR_BSTR(nullptr);
    KX_BSTR text = KX_conv_CSTR_BSTR("abc\xe4");
    EXPECT_EQ(SysStringByteLen(empty), 0u);
    EXPECT_EQ(SysStringByteLen(null), 0u);
    // Has to hold before the comparison below, which reads six bytes.
    ASSERT_EQ(SysStringByteLen(text), 4u);
    // The bytes are kept one to one and not widened, 0xe4 included, and two zero bytes follow them
    // that the length does not count.
    EXPECT_EQ(std::memcmp(text, "abc\xe4\0\0", 6), 0);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(empty);
    SysFreeString(null);
    SysFreeString(text);
    SysFreeString(nullptr);
}
