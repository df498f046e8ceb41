// Fuzzes the cutting of answer lines: the first byte chooses the size of the
// pieces the rest arrives in, as reads of the text-line connection would
// deliver it. Every answer must be free of line ends, and the text kept for
// the next read must stay bounded.

#include "device/ConnectionASCII.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;
    kestrix::AnswerCutter cutter;
    std::size_t answers = 0;
    const auto answer = [&](const std::string& a) {
        if (a.find_first_of("\r\n") != std::string::npos)
            std::abort();
        ++answers;
    };
    const auto failure = [](const std::string&) {};
    for (std::size_t at = 0; at < length; at += piece) {
        const std::size_t n = std::min(piece, length - at);
        cutter.feed(text + at, n, answer, failure);
        if (cutter.pendingSize() > kestrix::AnswerCutter::kMaxPending + 64)
            std::abort();
    }
    // Also as one read, through the cut itself.
    std::string buffer(text, length);
    std::string line;
    while (!buffer.empty()) {
        const std::size_t before = buffer.size();
        if (!kestrix::getNextAnswer(buffer, line) && buffer.size() == before)
            break;
    }
    return answers > length ? 1 : 0;
}
