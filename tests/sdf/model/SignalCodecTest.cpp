/*
 * Checks how raw frame bits become a signal value, and how signal values and texts turn into each
 * other through an ordered list of encodings. Frame tests build a signal, extract a value at a
 * start bit and compare the whole 64-bit result. Text tests attach an encoding type to a signal;
 * decode and encode then try its encodings in order until one accepts. Results are checked
 * together with the output, because some failures must leave it alone while others still write to
 * it.
 */
#include "ModelFixtures.h"

#include "core/ErrorCodes.h"
#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/LINSignal.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace kxtest;
using sdf::serialize::EEncoding;

namespace {

// Flags 0 gives Motorola bit order, while FLAG_INTEL selects least significant bit first. The
// start bit is not part of the signal here; each test passes it to the read call.
std::shared_ptr<CANSignal> canSignal(int32_t size, uint32_t flags)
{
    return std::make_shared<CANSignal>(0, "c", size, 0, AbstractSignal::NO_CODING, flags, 0, 0,
                                       std::vector<int32_t>{});
}

// An encoding type holding the given encodings, in order.
std::shared_ptr<AbstractEncodingType> typeOf(std::initializer_list<std::shared_ptr<Encoding>> encodings)
{
    // Setting the parent is what adds an encoding to the type, so the loop order becomes the order
    // in which encodings are tried.
    auto type = std::make_shared<AbstractEncodingType>("T");
    for (auto& e : encodings)
        e->setParent(type);
    return type;
}

std::shared_ptr<Encoding> logical(int32_t value, const char* text)
{
    return std::make_shared<Encoding>(EEncoding::Logical, text, std::vector<int32_t>{value});
}
// Physical 0..255 with scale 0.5, offset 0, unit km/h.
std::shared_ptr<Encoding> halfScale()
{
    // The scale is held as the pair 5, -1, meaning 5 times ten to the power -1. Raw 7 therefore
    // stands for 3.5.
    return std::make_shared<Encoding>(EEncoding::Physical, "km/h", std::vector<int32_t>{0, 255, 5, -1, 0, 0});
}
std::shared_ptr<Encoding> plain(EEncoding kind)
{
    return std::make_shared<Encoding>(kind, "", std::vector<int32_t>{});
}

} // namespace

TEST(SignalCodec, MotorolaAndIntelCANSignals)
{
    // Every nibble differs, so a read from the wrong place or in the wrong byte order cannot give
    // the expected value by chance.
    const std::array<uint8_t, 8> data = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    struct Case { const char* what; int32_t size; uint32_t flags; uint32_t start; uint64_t value; };
    // A Motorola start bit names the most significant bit, and reading runs down to bit 0 and on
    // to bit 7 of the next byte. Start 11 is bit 3 of byte 1: it takes the low nibble 4 of 0x34,
    // then all of 0x56, giving 0x456. Start 39 is the top bit of byte 4, and 0x9A is sign-extended
    // to 64 bits.
    const Case cases[] = {
        {"motorola 16 from bit 7", 16, 0, 7, 0x1234},
        {"motorola nibble", 4, 0, 3, 0x2},
        {"motorola across bytes", 12, 0, 11, 0x456},
        {"intel 16 from bit 0", 16, AbstractSignal::FLAG_INTEL, 0, 0x3412},
        {"motorola signed", 8, AbstractSignal::FLAG_SIGNED, 39, uint64_t(int64_t(int8_t(0x9A)))},
    };
    for (const auto& c : cases) {
        uint64_t value = 0;
        EXPECT_EQ(canSignal(c.size, c.flags)->getValueFromFrameData(data.data(), 8, c.start, value), 0) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
    }
    // A LIN signal is always taken least significant bit first.
    LINSignal lin(0, "l", 16, 0, 0, AbstractSignal::NO_CODING);
    uint64_t value = 0;
    lin.getValueFromFrameData(data.data(), 8, 0, value);
    EXPECT_EQ(value, 0x3412u);
}

TEST(SignalCodec, MotorolaInsideCANFDPayloads)
{
    std::array<uint8_t, 64> fd{};
    fd[62] = 0xAB;
    fd[63] = 0xCD;
    uint64_t value = 0;
    // Start 62 * 8 + 7 = 503 is the top bit of byte 62, so 16 bits end exactly at the last bit of
    // byte 63.
    EXPECT_EQ(canSignal(16, 0)->getValueFromFrameData(fd.data(), 64, 62 * 8 + 7, value), 0);
    EXPECT_EQ(value, 0xABCDu);
    // Running past the last byte, or starting beyond the payload, is refused.
    value = 1;
    EXPECT_NE(canSignal(16, 0)->getValueFromFrameData(fd.data(), 64, 63 * 8 + 7, value), 0);
    EXPECT_NE(canSignal(8, 0)->getValueFromFrameData(fd.data(), 64, 64 * 8 + 7, value), 0);
    // Start 56 is the lowest bit of byte 7, so the second bit would come from byte 8 although the
    // length passed is 8, even if the array itself is longer.
    EXPECT_NE(canSignal(2, 0)->getValueFromFrameData(fd.data(), 8, 56, value), 0);
    // A signal of 65 bits cannot fit the 64-bit result, however much payload there is.
    EXPECT_NE(canSignal(65, 0)->getValueFromFrameData(fd.data(), 64, 7, value), 0);
    EXPECT_EQ(value, 1u);
}

TEST(SignalCodec, DecodeThroughEncodings)
{
    struct Case { const char* what; std::shared_ptr<AbstractEncodingType> type; const char* text; int32_t result; uint64_t value; };
    // BCD puts the first digit pair in the lowest byte, so "1234" gives 0x3412; a lone last digit
    // fills the upper nibble, so "123" gives 0x3012. Physical texts are divided by the scale and
    // rounded: 3.25 / 0.5 = 6.5 becomes 7, while "200" gives 400 and misses the range 0..255. With
    // no encodings or no type, a whole number is still written although the result is
    // KX_ERR_NO_ENCODING.
    const Case cases[] = {
        {"bcd pair", typeOf({plain(EEncoding::BCD)}), "12", 0, 0x12},
        {"bcd two pairs", typeOf({plain(EEncoding::BCD)}), "1234", 0, 0x3412},
        {"bcd empty", typeOf({plain(EEncoding::BCD)}), "", 0, 0},
        {"ascii", typeOf({plain(EEncoding::ASCII)}), "AB", 0, 0x4241},
        {"ascii empty", typeOf({plain(EEncoding::ASCII)}), "", 0, 0},
        {"ascii three chars for two bytes", typeOf({plain(EEncoding::ASCII)}), "abc", kestrix::KX_ERR_NO_ENCODING, 99},
        {"ascii nine chars", typeOf({plain(EEncoding::ASCII)}), "ABCDEFGHI", kestrix::KX_ERR_NO_ENCODING, 99},
        {"bcd letters", typeOf({plain(EEncoding::BCD)}), "AB", kestrix::KX_ERR_NO_ENCODING, 99},
        {"bcd sign", typeOf({plain(EEncoding::BCD)}), "-1", kestrix::KX_ERR_NO_ENCODING, 99},
        {"bcd hexadecimal", typeOf({plain(EEncoding::BCD)}), "0x10", kestrix::KX_ERR_NO_ENCODING, 99},
        {"bcd text after digits", typeOf({plain(EEncoding::BCD)}), "12abc", kestrix::KX_ERR_NO_ENCODING, 99},
        {"bcd blank", typeOf({plain(EEncoding::BCD)}), " 12", kestrix::KX_ERR_NO_ENCODING, 99},
        {"bcd wider than the signal", typeOf({plain(EEncoding::BCD)}), "123456", kestrix::KX_ERR_NO_ENCODING, 99},
        {"bcd odd digits inside", typeOf({plain(EEncoding::BCD)}), "123", 0, 0x3012},
        {"bcd refused, next tried", typeOf({plain(EEncoding::BCD), plain(EEncoding::ASCII)}), "ab", 0, 0x6261},
        {"ascii refused, next tried", typeOf({plain(EEncoding::ASCII), logical(4, "abc")}), "abc", 0, 4},
        {"physical", typeOf({halfScale()}), "3.5", 0, 7},
        {"physical rounds half away", typeOf({halfScale()}), " 3.25 ", 0, 7},
        {"physical exponent", typeOf({halfScale()}), "+35e-1", 0, 7},
        {"physical text after the number", typeOf({halfScale()}), " 3.25 km/h", kestrix::KX_ERR_RESOURCE, 99},
        {"physical hexadecimal", typeOf({halfScale()}), "0x10", kestrix::KX_ERR_RESOURCE, 99},
        {"physical nan", typeOf({halfScale()}), "nan", kestrix::KX_ERR_RESOURCE, 99},
        {"physical empty", typeOf({halfScale()}), "", kestrix::KX_ERR_RESOURCE, 99},
        {"physical beyond a double", typeOf({halfScale()}), "1e400", kestrix::KX_ERR_RESOURCE, 99},
        {"logical behind a physical", typeOf({halfScale(), logical(5, "fast")}), "fast", 0, 5},
        {"physical out of range", typeOf({halfScale()}), "200", kestrix::KX_ERR_NO_ENCODING, 99},
        {"falls through to the next", typeOf({halfScale(), logical(5, "200")}), "200", 0, 5},
        {"no number", typeOf({halfScale()}), "fast", kestrix::KX_ERR_RESOURCE, 99},
        {"logical exact", typeOf({logical(-3, "Off"), logical(1, "On")}), "On", 0, 1},
        {"logical negative", typeOf({logical(-3, "Off")}), "Off", 0, uint64_t(-3)},
        {"logical case", typeOf({logical(1, "On")}), "on", kestrix::KX_ERR_NO_ENCODING, 99},
        {"float never", typeOf({plain(EEncoding::Float)}), "1", kestrix::KX_ERR_NO_ENCODING, 99},
        {"no encodings", typeOf({}), "42", kestrix::KX_ERR_NO_ENCODING, 42},
        {"no encodings negative", typeOf({}), " -7x", kestrix::KX_ERR_RESOURCE, 99},
        {"no encodings blanks around", typeOf({}), " -7 ", kestrix::KX_ERR_NO_ENCODING, uint64_t(-7)},
        {"no encodings fraction", typeOf({}), "4.5", kestrix::KX_ERR_RESOURCE, 99},
        {"no encodings no number", typeOf({}), "abc", kestrix::KX_ERR_RESOURCE, 99},
        {"no encodings too large", typeOf({}), "99999999999999999999", kestrix::KX_ERR_RESOURCE, 99},
        {"no type", nullptr, "42", kestrix::KX_ERR_NO_ENCODING, 42},
    };
    for (const auto& c : cases) {
        AbstractSignal signal(0, "s", 16, 0, 0, 0);
        signal.setEncoding(c.type);
        // 99 is a marker: a case that expects 99 proves that the refused text left the output
        // untouched.
        uint64_t value = 99;
        EXPECT_EQ(signal.decode(&value, c.text), c.result) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
    }
    // The widths bound what a text may give: eight characters or sixteen
    // digits fill 64 bits, a 12-bit signal takes no second character.
    struct Width { int32_t size; EEncoding kind; const char* text; int32_t result; uint64_t value; };
    // Characters fill the value from the lowest byte, so the last one, "H" (0x48), ends up on top.
    // In 12 bits, "123" is refused because its value 0x3012 would need bits above bit 11.
    const Width widths[] = {
        {64, EEncoding::ASCII, "ABCDEFGH", 0, 0x4847464544434241},
        {64, EEncoding::BCD, "1234567890123456", 0, 0x5634129078563412},
        {64, EEncoding::BCD, "12345678901234567", kestrix::KX_ERR_NO_ENCODING, 99},
        {12, EEncoding::ASCII, "a", 0, 0x61},
        {12, EEncoding::ASCII, "ab", kestrix::KX_ERR_NO_ENCODING, 99},
        {12, EEncoding::BCD, "12", 0, 0x12},
        {12, EEncoding::BCD, "123", kestrix::KX_ERR_NO_ENCODING, 99},
    };
    for (const auto& w : widths) {
        AbstractSignal signal(0, "s", w.size, 0, 0, 0);
        signal.setEncoding(typeOf({plain(w.kind)}));
        uint64_t value = 99;
        EXPECT_EQ(signal.decode(&value, w.text), w.result) << w.size << " " << w.text;
        EXPECT_EQ(value, w.value) << w.size << " " << w.text;
    }
    AbstractSignal signal(0, "s", 16, 0, 0, 0);
    uint64_t value = 0;
    // A null output or a null text is reported as an invalid parameter, even though this signal
    // has no encoding type either.
    EXPECT_EQ(signal.decode(nullptr, "1"), kestrix::KX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(signal.decode(&value, nullptr), kestrix::KX_ERR_INVALID_PARAMETER);
}

TEST(SignalCodec, DecodeNeverDividesByAZeroScale)
{
    // A CAN physical range with scale 0 describes no range.
    auto zero = std::make_shared<DBCEncoding>(EEncoding::Physical, "",
                                              std::vector<int32_t>{0, 0, 100, 0, 0, 0, 0, 0});
    AbstractSignal signal(0, "s", 16, 0, 0, 0);
    // The zero-scale encoding stands first, so decode has to get past it before BCD can accept the
    // text.
    signal.setEncoding(typeOf({zero, plain(EEncoding::BCD)}));
    uint64_t value = 0;
    EXPECT_EQ(signal.decode(&value, "10"), 0);
    EXPECT_EQ(value, 0x10u); // from the BCD encoding behind it
}

TEST(SignalCodec, EncodeThroughTheEncodingType)
{
    AbstractSignal signal(0, "s", 8, 0, 0, 0);
    char text[32];
    char unit[16];
    // The sizes are one less than the arrays, because they count characters without the
    // terminating zero.
    uint64_t textSize = 31, unitSize = 15;
    EXPECT_EQ(signal.encode(1, text, textSize, unit, unitSize), kestrix::KX_ERR_NO_ENCODING);
    EXPECT_STREQ(text, "");

    signal.setEncoding(typeOf({logical(0, "Off"), halfScale()}));
    // 101 is not the logical value 0, so the physical encoding takes it: 101 * 0.5 = 50.5. With a
    // unit buffer given, the unit goes there and not into the text.
    EXPECT_EQ(signal.encode(101, text, textSize, unit, unitSize), 0);
    EXPECT_STREQ(text, "50.5");
    EXPECT_STREQ(unit, "km/h");
    // Set back so that the capacity does not depend on what the previous call left in the
    // variable.
    textSize = 31;
    EXPECT_EQ(signal.encode(0, text, textSize, nullptr, unitSize), 0);
    EXPECT_STREQ(text, "Off");

    // A value that no encoding accepts: "???" when the buffer can hold it.
    textSize = 2;
    std::strcpy(text, "xx");
    EXPECT_EQ(signal.encode(300, text, textSize, nullptr, unitSize), kestrix::KX_ERR_RESOURCE);
    EXPECT_STREQ(text, "");
    // Three is just enough, since the terminating zero is not counted. The result code is the same
    // as with the short buffer; only the text differs.
    textSize = 3;
    EXPECT_EQ(signal.encode(300, text, textSize, nullptr, unitSize), kestrix::KX_ERR_RESOURCE);
    EXPECT_STREQ(text, "???");
}

TEST(EncodingType, FirstAcceptingEncodingFormats)
{
    char text[32];
    uint64_t size = 31;
    auto format = [&](const std::shared_ptr<AbstractEncodingType>& type, int64_t raw) {
        // Size and text are reset on each call so that no result leaks into the next check. No
        // unit buffer is passed, which is why the physical text below carries its unit: "3.5
        // km/h".
        size = 31;
        text[0] = '\0';
        return type->encode(raw, 8, text, &size, nullptr, nullptr);
    };
    EXPECT_EQ(format(typeOf({}), 0), AbstractEncodingType::NOT_ACCEPTED);
    EXPECT_EQ(format(typeOf({plain(EEncoding::Float)}), 0), AbstractEncodingType::NOT_ACCEPTED);

    // Raw 0 also lies in the physical range 0..255, so "Zero" shows that the earlier encoding
    // wins.
    auto mixed = typeOf({logical(0, "Zero"), halfScale()});
    EXPECT_EQ(format(mixed, 0), 0);
    EXPECT_STREQ(text, "Zero");
    EXPECT_EQ(format(mixed, 7), 0);
    EXPECT_STREQ(text, "3.5 km/h");
    EXPECT_EQ(format(mixed, 300), AbstractEncodingType::NOT_ACCEPTED);

    // 0x41 matches both encodings, but ASCII comes first and yields "A"; the logical text is not
    // reached.
    auto asciiFirst = typeOf({plain(EEncoding::ASCII), logical(0x41, "never")});
    EXPECT_EQ(format(asciiFirst, 0x41), 0);
    EXPECT_STREQ(text, "A");

    EXPECT_EQ(mixed->getEncodingCount(), 2u);
    EXPECT_EQ(mixed->getEncodingByIndex(1)->getEncType(), EEncoding::Physical);
    // An index past the end gives null, so callers can test the result instead of the count.
    EXPECT_EQ(mixed->getEncodingByIndex(2), nullptr);
    // A clone takes over the name but none of the encodings; they have to be added to it
    // separately.
    auto copy = std::static_pointer_cast<AbstractEncodingType>(mixed->clone());
    EXPECT_EQ(copy->getName(), "T");
    EXPECT_EQ(copy->getEncodingCount(), 0u);
}
