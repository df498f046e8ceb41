// Fuzzes the framing functions the way the receiver and the SDF readers use
// them: cut a stream into messages, measure them both ways, read their names.

#include "dp/DpCodec.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int length = size > 1 << 20 ? 1 << 20 : static_cast<int>(size);
    int offset = 0;
    while (offset < length) {
        const int start = DP_findMessageStart(data + offset, length - offset);
        if (start < 0) {
            break;
        }
        offset += start;
        check(data[offset] == DP_TAG_MSG_START);
        const uint8_t* message = data + offset;
        const int available = length - offset;
        const int strict = DP_getMessageLengthStrict(message, available);
        const int tolerant = DP_getMessageLengthTolerant(message, available);
        check(strict == -2 || strict == -3 || (strict >= 2 && strict <= available));
        check(tolerant == -2 || (tolerant >= 2 && tolerant <= available));
        if (strict > 0) {
            check(tolerant == strict && message[strict - 1] == DP_TAG_MSG_END);
        }
        char name[33];
        if (DP_getMessageName(message, available, name, sizeof name) == 0) {
            check(message[1] >= 0x90 && message[1] <= 0xB0);
        }
        const int size1 = DP_getElementSize(message + 1, available - 1);
        check(size1 <= available - 1);
        offset += strict > 0 ? strict : tolerant > 0 ? tolerant : 1;
    }
    return 0;
}
