#pragma once
// Table-driven cases for the named properties of the UDS services: each row
// makes a fresh service (padding byte 0xFF, written "P" in the byte texts),
// sets its request and response, runs one property operation and compares
// the result, the value read and both messages afterwards.

#include "DiagApiFixture.h"

#include <cstdlib>
#include <sstream>

namespace kxtest {

// 'u' 's' set as unsigned or signed number, 'b' set bytes, 't' set text;
// 'U' 'S' read a number, 'B' read bytes, 'T' read text.
struct UdsCase {
    const char* create;  // create key, optionally followed by settings
    const char* req;     // request before (nullptr: the service's own)
    const char* rsp;     // response before
    const char* key;
    char face;
    const char* value;   // written value or expected reading
    int code;
    const char* reqAfter;  // nullptr: unchanged
    const char* rspAfter;
};

inline Bytes hexBytes(const char* text)
{
    Bytes out;
    std::istringstream in(text);
    std::string token;
    while (in >> token)
        out.push_back(token == "P" ? 0xFF : static_cast<uint8_t>(std::strtoul(token.c_str(), nullptr, 16)));
    return out;
}

inline std::string hexText(const Bytes& bytes)
{
    std::string out;
    char cell[4];
    for (uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, "%02X ", b);
        out += cell;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

inline std::string normalHex(const char* text) { return hexText(hexBytes(text)); }

inline void runUdsCases(const UdsCase* cases, size_t count)
{
    StandAloneProtocol p(kestrix::ChannelCAN);
    for (size_t i = 0; i < count; ++i) {
        const UdsCase& c = cases[i];
        SCOPED_TRACE(std::string("row ") + std::to_string(i) + ": " + c.key + " " + c.face + " " + c.value);
        std::string path = c.create;
        const size_t space = path.find(' ');
        path.insert(space == std::string::npos ? path.size() : space, "=u" + std::to_string(i));
        KXC_HANDLE s = p.create(path.c_str());
        ASSERT_NE(s, nullptr) << path;
        ASSERT_EQ(KXC_setUnsignedNumber(s, "padding", 0xFF), KXC_OK);
        if (c.req) {
            ASSERT_EQ(setBytes(s, "req_data", hexBytes(c.req)), KXC_OK);
        }
        if (c.rsp) {
            ASSERT_EQ(setBytes(s, "rsp_data", hexBytes(c.rsp)), KXC_OK);
        }
        const Bytes req = getBytes(s, "req_data").value;
        const Bytes rsp = getBytes(s, "rsp_data").value;
        switch (c.face) {
        case 'u': EXPECT_EQ(KXC_setUnsignedNumber(s, c.key, std::strtoull(c.value, nullptr, 0)), c.code); break;
        case 's': EXPECT_EQ(KXC_setSignedNumber(s, c.key, std::strtoll(c.value, nullptr, 0)), c.code); break;
        case 'b': EXPECT_EQ(setBytes(s, c.key, hexBytes(c.value)), c.code); break;
        case 't':
            EXPECT_EQ(KXC_setBinary(s, c.key, reinterpret_cast<const uint8_t*>(c.value),
                                    static_cast<uint32_t>(std::strlen(c.value))),
                      c.code);
            break;
        case 'U': {
            const auto r = getU(s, c.key);
            EXPECT_EQ(r.code, c.code);
            EXPECT_EQ(r.value, std::strtoull(c.value, nullptr, 0));
            break;
        }
        case 'S': {
            const auto r = getS(s, c.key);
            EXPECT_EQ(r.code, c.code);
            EXPECT_EQ(r.value, std::strtoll(c.value, nullptr, 0));
            break;
        }
        case 'B': {
            const auto r = getBytes(s, c.key);
            EXPECT_EQ(r.code, c.code);
            EXPECT_EQ(hexText(r.value), normalHex(c.value));
            break;
        }
        case 'T': {
            char text[64] = {};
            uint32_t length = sizeof text;
            EXPECT_EQ(KXC_getBinary(s, c.key, reinterpret_cast<uint8_t*>(text), &length), c.code);
            EXPECT_STREQ(text, c.value);
            break;
        }
        default: FAIL() << "unknown face";
        }
        EXPECT_EQ(hexText(getBytes(s, "req_data").value), c.reqAfter ? normalHex(c.reqAfter) : hexText(req));
        EXPECT_EQ(hexText(getBytes(s, "rsp_data").value), c.rspAfter ? normalHex(c.rspAfter) : hexText(rsp));
        KXC_destroy(s);
        p.made.pop_back();
    }
}

template <size_t N>
void runUdsCases(const UdsCase (&cases)[N])
{
    runUdsCases(cases, N);
}

} // namespace kxtest
