// Fuzzes the BT-Basic entry point: each call takes a function name (one of
// the six, one with the hash of "KXC_open", or a text from the input) and an
// argument text from the input, also one beyond 2048 bytes. No serial port
// opens, so the handlers reach no device. The result text is a heap block of
// exactly 2048 bytes, so ASan sees every write past it.

#include "device/SerialPortPath.h"
#include "kestrix/kestrix.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

const char* const kNames[] = {"KXC_sendCommand", "KXC_getChannelHandle", "KXC_loadSDF", "KXC_open",
                              "KXC_close",       "BTBasic_setDebugMode", "KXC_opf^"};

struct Reader {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool empty() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // Up to 255 bytes, or, for the length 255, a text of 3000 copies of one byte.
    std::string text()
    {
        const uint8_t length = byte();
        if (length == 0xFF)
            return std::string(3000, static_cast<char>(byte() | 1));
        std::string out;
        for (uint8_t i = 0; i < length && !empty(); ++i)
            out += static_cast<char>(byte());
        return out;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool noPorts = [] {
        kestrix::setSerialPortPathResolver([](uint32_t port) { return "/nonexistent/tty" + std::to_string(port); });
        return true;
    }();
    (void)noPorts;
    Reader in{data, size};
    const std::unique_ptr<char[]> result(new char[2048]());
    for (int calls = 0; calls < 16 && !in.empty(); ++calls) {
        const uint8_t choice = in.byte();
        const std::string name = choice < 7 * 32 ? kNames[choice % 7] : in.text();
        const std::string params = in.text();
        int32_t code = 0;
        BTBasic_DLL_Call(name.c_str(), params.c_str(), result.get(), &code);
        // The text always ends inside its buffer.
        if (std::memchr(result.get(), '\0', 2048) == nullptr)
            __builtin_trap();
    }
    // The debug trace goes to standard output; keep it off between inputs.
    int32_t code = 0;
    BTBasic_DLL_Call("BTBasic_setDebugMode", "0", result.get(), &code);
    return 0;
}
