// Fuzzes the DP reader over arbitrary bytes: element walking, typed lists,
// the printer, and a writer round trip of values taken from the input.

#include "dp/DpCodec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

void checkView(const DP_Context* r)
{
    check(r->remaining >= 0 && r->cursor + r->remaining == r->message + r->length);
}

void walkElements(const uint8_t* data, int size)
{
    DP_Context* r = DP_openReader(data, size);
    if (r == nullptr) {
        return;
    }
    char name[40];
    DP_getReaderMessageName(r, name, sizeof name);
    uint8_t value[256];
    for (;;) {
        DP_getElementType(r);
        int valueSize = sizeof value;
        if (DP_getElementValue(r, value, &valueSize) == 0) {
            check(valueSize >= 0 && valueSize <= static_cast<int>(sizeof value));
        }
        if (DP_skipElement(r) != 0) {
            break;
        }
        checkView(r);
    }
    char line[96];
    DP_printMessageToBuffer_(r, line, sizeof line);
    check(std::strlen(line) < sizeof line);
    DP_closeReader(r);
}

void readLists(const uint8_t* data, int size)
{
    DP_Context* r = DP_openReader(data, size);
    if (r == nullptr) {
        return;
    }
    int chid = 0;
    int32_t timestamp = 0;
    uint8_t flags = 0;
    if (DP_getElements(r, DP_NAME, "frep", DP_NAMED_INT, "chid", &chid, DP_LONG, &timestamp, DP_BYTE, &flags,
                       DP_MORE) == 0) {
        uint8_t frameByte = 0;
        for (int n = 0; n < 10 && DP_getElements(r, DP_BYTE, &frameByte, DP_MORE) == 0; ++n) {
        }
        DP_getElements(r, DP_END);
    }
    checkView(r);
    DP_skipElement(r);
    char text[17];
    const uint8_t* block = nullptr;
    unsigned blockLength = 0;
    if (DP_getElements(r, DP_NAMED_STR, "s", text, static_cast<int>(sizeof text), DP_BIN, &block, &blockLength,
                       DP_MORE) == 0) {
        check(std::strlen(text) < sizeof text);
        check(block >= r->message && block + blockLength <= r->message + r->length);
    }
    char* fresh = nullptr;
    long long ll = 0;
    unsigned long long ull = 0;
    double d = 0;
    int16_t s = 0;
    unsigned u = 0;
    if (DP_getElements(r, DP_STR_NEW, &fresh, DP_LLONG, &ll, DP_ULLONG, &ull, DP_DBL, &d, DP_SHORT, &s, DP_UINT, &u,
                       DP_END) != 0 || fresh != nullptr) {
        std::free(fresh);
    }
    checkView(r);
    DP_closeReader(r);
}

// Values from the input written and read back unchanged.
void roundTrip(const uint8_t* data, size_t size)
{
    if (size < 12) {
        return;
    }
    long long ll = 0;
    int i = 0;
    std::memcpy(&ll, data, 8);
    std::memcpy(&i, data + 8, 4);
    const std::string name(reinterpret_cast<const char*>(data + 12), size - 12 < 40 ? size - 12 : 40);
    alignas(8) uint8_t buffer[512];
    DP_Context* w = DP_initWriter(buffer, sizeof buffer);
    const int rc = DP_addElements(w, DP_NAME, name.c_str(), DP_NAMED_LLONG, "v", ll, DP_INT, i, DP_STR,
                                  name.c_str(), DP_END);
    if (rc != 0) {
        check(w->length == 1);
        return;
    }
    check(DP_getMessageLengthStrict(w->message, w->length) == w->length);
    DP_Context* r = DP_openReader(w->message, w->length);
    long long llBack = 0;
    int iBack = 0;
    char text[64];
    const std::string shortName = name.substr(0, std::strlen(name.c_str()));
    const std::string wireName = shortName.substr(0, 32);
    check(DP_getElements(r, DP_NAME, wireName.c_str(), DP_NAMED_LLONG, "v", &llBack, DP_INT, &iBack, DP_STR, text,
                         static_cast<int>(sizeof text), DP_END) == 0);
    check(llBack == ll && iBack == i && shortName == text);
    DP_closeReader(r);
}

} // namespace

// The printer reports a full output buffer on standard output; keep that out of
// the fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int length = size > 1 << 20 ? 1 << 20 : static_cast<int>(size);
    walkElements(data, length);
    readLists(data, length);
    roundTrip(data, size);
    return 0;
}
