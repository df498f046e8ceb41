// Value conversion of the property descriptors, seen through a Gadget's
// manager (which hands each call to the descriptor unchanged).

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PropertyTestObjects.h"

namespace kxtest {
namespace {

constexpr int kOk = 0;
constexpr int kInvalidArgument = -100096;
constexpr int kNoGetter = -100097;
constexpr int kNoSetter = -100098;
constexpr int kSetFailed = -100099;
constexpr int kBufferTooSmall = -100017;
constexpr int kNotReadable = -100095;

enum class Write { Signed, Unsigned, Text };

struct NumberWriteCase {
    const char* property;
    Write form;
    uint64_t number;     // for Signed and Unsigned (Signed takes its 64 bits)
    const char* text;    // for Text
    int expected;
    uint64_t stored;     // read back with getUnsigned afterwards
};

class NumberWrite : public ::testing::TestWithParam<NumberWriteCase> {};

TEST_P(NumberWrite, ChecksRangeByRoundTripAndMapsTheSettersAnswer)
{
    const NumberWriteCase& c = GetParam();
    auto gadget = std::make_shared<Gadget>();
    // Start from a value no case writes, so an untouched property shows.
    gadget->small = 9;
    gadget->shortValue = 9;
    gadget->count = 9;
    gadget->level = 9;
    gadget->flag = true;
    gadget->wide = 9;
    gadget->big = 9;
    int result = 0;
    switch (c.form) {
    case Write::Signed: result = gadget->setSigned(c.property, static_cast<int64_t>(c.number)); break;
    case Write::Unsigned: result = gadget->setUnsigned(c.property, c.number); break;
    case Write::Text:
        result = gadget->setBinary(c.property, reinterpret_cast<const uint8_t*>(c.text),
                                   static_cast<uint32_t>(std::strlen(c.text)));
        break;
    }
    EXPECT_EQ(result, c.expected);
    uint64_t stored = 0;
    ASSERT_EQ(gadget->getUnsigned(c.property, &stored), kOk);
    EXPECT_EQ(stored, c.stored);
}

constexpr uint64_t kAllOnes = UINT64_MAX;

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberWrite,
    ::testing::Values(
        // unsigned char: 0 to 255
        NumberWriteCase{"small", Write::Unsigned, 256, "", kInvalidArgument, 9},
        NumberWriteCase{"small", Write::Unsigned, 255, "", kOk, 255},
        NumberWriteCase{"small", Write::Signed, kAllOnes, "", kInvalidArgument, 9},
        // short: -32768 to 32767, also as 64-bit two's complement
        NumberWriteCase{"short", Write::Signed, kAllOnes, "", kOk, kAllOnes},
        NumberWriteCase{"short", Write::Unsigned, 65535, "", kInvalidArgument, 9},
        NumberWriteCase{"short", Write::Unsigned, kAllOnes, "", kOk, kAllOnes},
        NumberWriteCase{"short", Write::Signed, static_cast<uint64_t>(-32768), "", kOk,
                        static_cast<uint64_t>(-32768)},
        NumberWriteCase{"short", Write::Signed, static_cast<uint64_t>(-32769), "", kInvalidArgument, 9},
        // unsigned int with a bool setter that refuses 13
        NumberWriteCase{"count", Write::Unsigned, 4294967295u, "", kOk, 4294967295u},
        NumberWriteCase{"count", Write::Unsigned, 4294967296u, "", kInvalidArgument, 9},
        NumberWriteCase{"count", Write::Unsigned, 13, "", kSetFailed, 9},
        // text: the whole of it is one decimal number, blanks around it allowed
        NumberWriteCase{"count", Write::Text, 0, " \t42 \n", kOk, 42},
        NumberWriteCase{"count", Write::Text, 0, "+7", kOk, 7},
        NumberWriteCase{"count", Write::Text, 0, "007", kOk, 7},
        NumberWriteCase{"count", Write::Text, 0, " 42xyz", kInvalidArgument, 9},
        NumberWriteCase{"count", Write::Text, 0, "4 2", kInvalidArgument, 9},
        NumberWriteCase{"count", Write::Text, 0, "0xF190", kInvalidArgument, 9},
        NumberWriteCase{"count", Write::Text, 0, "1e3", kInvalidArgument, 9},
        NumberWriteCase{"count", Write::Text, 0, "+-7", kInvalidArgument, 9},
        NumberWriteCase{"count", Write::Text, 0, "- 7", kInvalidArgument, 9},
        NumberWriteCase{"count", Write::Text, 0, "+", kInvalidArgument, 9},
        NumberWriteCase{"count", Write::Text, 0, "  ", kInvalidArgument, 9},
        NumberWriteCase{"count", Write::Text, 0, "true", kInvalidArgument, 9},  // not a flag
        NumberWriteCase{"count", Write::Text, 0, "-1", kInvalidArgument, 9},
        // int with an int setter: its answer is the result
        NumberWriteCase{"level", Write::Signed, static_cast<uint64_t>(-1001), "", -100027, 9},
        NumberWriteCase{"level", Write::Signed, static_cast<uint64_t>(-1000), "", kOk,
                        static_cast<uint64_t>(-1000)},
        // bool: 0 and 1 only; "true" and "false" as text
        NumberWriteCase{"flag", Write::Unsigned, 2, "", kInvalidArgument, 1},
        NumberWriteCase{"flag", Write::Unsigned, 0, "", kOk, 0},
        NumberWriteCase{"flag", Write::Text, 0, "0", kOk, 0},
        NumberWriteCase{"flag", Write::Text, 0, "false", kOk, 0},
        NumberWriteCase{"flag", Write::Text, 0, "1", kOk, 1},
        NumberWriteCase{"flag", Write::Text, 0, "true", kOk, 1},
        NumberWriteCase{"flag", Write::Text, 0, " false ", kOk, 0},
        NumberWriteCase{"flag", Write::Text, 0, "truex", kInvalidArgument, 1},
        NumberWriteCase{"flag", Write::Text, 0, "2", kInvalidArgument, 1},
        NumberWriteCase{"flag", Write::Text, 0, "yes", kInvalidArgument, 1},
        NumberWriteCase{"flag", Write::Text, 0, "", kInvalidArgument, 1},
        NumberWriteCase{"flag", Write::Text, 0, "TRUE", kInvalidArgument, 1},
        // 64-bit types take every value; text is limited to the signed range
        NumberWriteCase{"wide", Write::Unsigned, kAllOnes, "", kOk, kAllOnes},
        NumberWriteCase{"wide", Write::Text, 0, "9223372036854775807", kOk, 9223372036854775807u},
        NumberWriteCase{"wide", Write::Text, 0, "9223372036854775808", kInvalidArgument, 9},
        NumberWriteCase{"big", Write::Text, 0, "-9223372036854775808", kOk, 1ull << 63},
        NumberWriteCase{"big", Write::Unsigned, kAllOnes, "", kOk, kAllOnes}));

TEST(PropertyNumberRead, WidensByTheValueType)
{
    auto gadget = std::make_shared<Gadget>();
    gadget->level = -1;
    gadget->wide = 9223372036854775808u;
    gadget->mode = Mode::Broken;  // enumerations are zero-extended
    gadget->flag = true;
    uint64_t u = 0;
    int64_t s = 0;
    ASSERT_EQ(gadget->getUnsigned("level", &u), kOk);
    EXPECT_EQ(u, 18446744073709551615u);
    ASSERT_EQ(gadget->getSigned("wide", &s), kOk);
    EXPECT_LT(s, 0);
    ASSERT_EQ(gadget->getSigned("mode", &s), kOk);
    EXPECT_EQ(s, 255);
    ASSERT_EQ(gadget->getSigned("flag", &s), kOk);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(gadget->setUnsigned("mode", 1), kNoSetter);
}

TEST(PropertyNumberRead, GetterFlagsSetTheResultButDeliverTheValue)
{
    auto gadget = std::make_shared<Gadget>();
    uint64_t u = 0;
    gadget->available = false;
    EXPECT_EQ(gadget->getUnsigned("fragile", &u), kNotReadable);
    EXPECT_EQ(u, 7u);
    int64_t s = 0;
    gadget->errorCode = -100009;
    EXPECT_EQ(gadget->getSigned("coded", &s), -100009);
    EXPECT_EQ(s, -5);
    // A size failure of the text form takes precedence over the getter's flag.
    uint8_t buffer[1] = {'x'};
    uint32_t length = 1;
    EXPECT_EQ(gadget->getBinary("fragile", buffer, &length), kInvalidArgument);
    EXPECT_EQ(buffer[0], 'x');
    uint8_t roomy[8];
    length = sizeof roomy;
    EXPECT_EQ(gadget->getBinary("fragile", roomy, &length), kNotReadable);
    EXPECT_STREQ(reinterpret_cast<char*>(roomy), "7");
}

// Reading a number as text writes the digits and a terminating zero, and
// needs room for both; a shorter buffer is left untouched.
TEST(PropertyNumberText, WritesDigitsWithTerminatorOrNothing)
{
    auto gadget = std::make_shared<Gadget>();
    gadget->count = 1234;
    gadget->level = -42;
    struct Case {
        const char* property;
        uint32_t capacity;
        int expected;
        const char* text;   // buffer contents afterwards (from "#######")
        uint32_t length;    // length afterwards
    };
    const Case cases[] = {
        {"count", 5, kOk, "1234", 5},
        {"count", 64, kOk, "1234", 5},
        {"count", 4, kInvalidArgument, "#######", 4},
        {"count", 3, kInvalidArgument, "#######", 3},
        {"level", 4, kOk, "-42", 4},
        {"level", 3, kInvalidArgument, "#######", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " capacity " + std::to_string(c.capacity));
        char buffer[65] = "#######";
        uint32_t length = c.capacity;
        EXPECT_EQ(gadget->getBinary(c.property, reinterpret_cast<uint8_t*>(buffer), &length), c.expected);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(length, c.length);
    }
    uint32_t length = 8;
    EXPECT_EQ(gadget->getBinary("count", nullptr, &length), kInvalidArgument);
    EXPECT_EQ(length, 8u);
    uint8_t buffer[8];
    EXPECT_EQ(gadget->getBinary("count", buffer, nullptr), kInvalidArgument);
}

TEST(PropertyText, CopiesWhatFitsAndReportsTheFullSize)
{
    auto gadget = std::make_shared<Gadget>();
    gadget->label = "abcdef";
    struct Case {
        uint32_t capacity;
        bool withBuffer;
        int expected;
        const char* contents;
    };
    const Case cases[] = {
        {4, true, kBufferTooSmall, "abc"},
        {6, true, kBufferTooSmall, "abcde"},
        {7, true, kOk, "abcdef"},
        {0, true, kBufferTooSmall, "########"},
        {4, false, kOk, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        char buffer[9] = "########";
        uint32_t length = c.capacity;
        uint8_t* target = c.withBuffer ? reinterpret_cast<uint8_t*>(buffer) : nullptr;
        EXPECT_EQ(gadget->getBinary("label", target, &length), c.expected);
        EXPECT_EQ(length, 7u);
        if (c.contents != nullptr) {
            EXPECT_STREQ(buffer, c.contents);
        }
    }
    gadget->available = false;
    char buffer[16];
    uint32_t length = sizeof buffer;
    EXPECT_EQ(gadget->getBinary("fragile_text", reinterpret_cast<uint8_t*>(buffer), &length), kNotReadable);
    EXPECT_STREQ(buffer, "stale");
    EXPECT_EQ(gadget->getBinary("label", reinterpret_cast<uint8_t*>(buffer), nullptr), kInvalidArgument);
}

TEST(PropertyText, TakesExactlyTheGivenBytesAndHasNoNumberForms)
{
    auto gadget = std::make_shared<Gadget>();
    const uint8_t withZero[] = {'a', 0, 'b', 'c'};
    ASSERT_EQ(gadget->setBinary("label", withZero, 3), kOk);
    EXPECT_EQ(gadget->label, std::string("a\0b", 3));
    ASSERT_EQ(gadget->setBinary("label", nullptr, 0), kOk);
    EXPECT_EQ(gadget->label, "");
    EXPECT_EQ(gadget->setBinary("label", nullptr, 1), kInvalidArgument);
    int64_t s = 0;
    EXPECT_EQ(gadget->getSigned("label", &s), kNoGetter);
    EXPECT_EQ(gadget->setUnsigned("label", 1), kNoSetter);
    EXPECT_EQ(gadget->setCallback("label", {}), kNoSetter);
}

TEST(PropertyBytes, CopiesRawBytesWithoutTerminator)
{
    auto gadget = std::make_shared<Gadget>();
    gadget->payload = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    uint8_t buffer[12] = {};
    uint32_t length = 4;
    EXPECT_EQ(gadget->getBinary("payload", buffer, &length), kBufferTooSmall);
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(buffer[3], 3);
    EXPECT_EQ(buffer[4], 0);
    length = sizeof buffer;
    EXPECT_EQ(gadget->getBinary("payload", buffer, &length), kOk);
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(buffer[9], 9);
    length = 0;
    EXPECT_EQ(gadget->getBinary("payload", nullptr, &length), kOk);
    EXPECT_EQ(length, 10u);

    const uint8_t tooMany[17] = {};
    EXPECT_EQ(gadget->setBinary("payload", tooMany, sizeof tooMany), kSetFailed);
    EXPECT_EQ(gadget->payload.size(), 10u);
    EXPECT_EQ(gadget->setBinary("payload", tooMany, 2), kOk);
    EXPECT_EQ(gadget->payload, Bytes({0, 0}));
    uint64_t u = 0;
    EXPECT_EQ(gadget->getUnsigned("payload", &u), kNoGetter);
    EXPECT_EQ(gadget->setSigned("payload", 1), kNoSetter);
}

TEST(PropertyBytes, ByteMappingReceivesTheCapacityInBits)
{
    auto gadget = std::make_shared<Gadget>();
    uint8_t buffer[3];
    uint32_t length = sizeof buffer;
    EXPECT_EQ(gadget->getBinary("mapped", buffer, &length), kOk);
    EXPECT_EQ(gadget->lastBits, 24u);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(buffer[2], 0xAB);
}

TEST(PropertyCallbackDescriptor, StoresReplacesAndClears)
{
    auto gadget = std::make_shared<Gadget>();
    int calls = 0;
    ASSERT_EQ(gadget->setCallback("on_change", [&](const utils::PropertyManagerPtr&) { ++calls; }), kOk);
    ASSERT_TRUE(gadget->onChange);
    gadget->onChange(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gadget->setCallback("on_change", {}), kOk);
    EXPECT_FALSE(gadget->onChange);
    int64_t s = 0;
    EXPECT_EQ(gadget->getSigned("on_change", &s), kNoGetter);
    EXPECT_EQ(gadget->setSigned("on_change", 1), kNoSetter);
    // A number property has no callback setter and is left alone.
    gadget->count = 5;
    EXPECT_EQ(gadget->setCallback("count", [](const utils::PropertyManagerPtr&) {}), kNoSetter);
    EXPECT_EQ(gadget->count, 5u);
}

// The three faces of a multitype property use their own pair each: the
// signed pair is 64-bit, the unsigned pair 32-bit, the binary pair raw bytes.
TEST(PropertyMultitype, EachFormUsesItsOwnPair)
{
    auto gadget = std::make_shared<Gadget>();
    EXPECT_EQ(gadget->setSigned("multi", -5), kOk);
    EXPECT_EQ(gadget->multiSigned, -5);
    EXPECT_EQ(gadget->multiUnsigned, 0u);
    EXPECT_EQ(gadget->setUnsigned("multi", 4294967296u), kInvalidArgument);
    EXPECT_EQ(gadget->setUnsigned("multi", 4294967295u), kOk);
    EXPECT_EQ(gadget->multiUnsigned, 4294967295u);
    EXPECT_EQ(gadget->multiSigned, -5);
    const uint8_t bytes[] = {'1', '2'};
    EXPECT_EQ(gadget->setBinary("multi", bytes, 2), kOk);
    EXPECT_EQ(gadget->multiBytes, Bytes({'1', '2'}));
    uint8_t out[4];
    uint32_t length = sizeof out;
    EXPECT_EQ(gadget->getBinary("multi", out, &length), kOk);
    EXPECT_EQ(length, 2u);
    int64_t s = 0;
    EXPECT_EQ(gadget->getSigned("multi", &s), kOk);
    EXPECT_EQ(s, -5);
    EXPECT_EQ(gadget->setCallback("multi", {}), kNoSetter);
}

TEST(PropertyChildDescriptor, AbsentFormsGiveNoObject)
{
    auto box = std::make_shared<Box>();
    box->addGadget("one");
    const auto* numbered = utils::PropertyManager<Box>::tables().children.at("numbered");
    EXPECT_TRUE(numbered->followIndex(*box, 0));
    EXPECT_FALSE(numbered->followName(*box, "one"));
    EXPECT_FALSE(numbered->followVoid(*box));
    const auto* gadget = utils::PropertyManager<Box>::tables().children.at("gadget");
    EXPECT_TRUE(gadget->followName(*box, "one"));
    EXPECT_FALSE(gadget->followName(*box, "ONE"));
    EXPECT_FALSE(gadget->followIndex(*box, 1));
}

} // namespace
} // namespace kxtest
