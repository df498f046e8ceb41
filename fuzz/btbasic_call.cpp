// Fuzzes the BT-Basic entry point: each call takes a function name (one of
// the six, one with the hash of "KXC_open", or a text from the input) and an
// argument text from the input, also one beyond 2048 bytes. No serial port
// opens, so the handlers reach no device. The result text is a heap block of
// exactly 2048 bytes, so ASan sees every write past it.

#include "device/SerialPortPath.h"
#include "FuzzReader.h"
#include "kestrix/kestrix.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

const char* const kNames[] = {"KXC_sendCommand", "KXC_getChannelHandle", "KXC_loadSDF", "KXC_open",
                              "KXC_close",       "BTBasic_setDebugMode", "KXC_opf^"};


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool noPorts = [] {
        kestrix::setSerialPortPathResolver([](uint32_t port) { return "/nonexistent/tty" + std::to_string(port); });
        return true;
    }();
    (void)noPorts;
    kxfuzz::Reader in{data, size};
    const std::unique_ptr<char[]> result(new char[2048]());
    for (int calls = 0; calls < 16 && !in.empty(); ++calls) {
        const uint8_t choice = in.byte();
        const std::string name = choice < 7 * 32 ? kNames[choice % 7] : in.text(3000);
        const std::string params = in.text(3000);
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
