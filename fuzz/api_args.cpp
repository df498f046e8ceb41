// Fuzzes the arguments of the C API: the input is a sequence of calls,
// each picking an export, a handle (a channel or the connection of an
// in-process simulated device over UDP, 0, a closed one or never a handle),
// lengths, and texts or bytes from the input. Output buffers are heap blocks
// of exactly the size the call is told, so ASan sees every write past them.
// A call that closed the connection makes the next input open it again.
// The LIN channel holds the project's small LDF, loaded without download, so
// the signal, query and lookup exports reach a real section.

#include "api/ExportFrame.h"
#include "kestrix/kestrix.h"
#include "simdevice/SimCatalog.h"
#include "simdevice/SimDevice.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads the fuzzer's bytes through one cursor, at_, so a byte's meaning depends only on how many
// were read before it. It keeps a pointer to the data and no copy, so an Input must not outlive
// the fuzzer call that made it. Past the end the reads give zeros, so a call picked near the end
// still runs with zero arguments.
class Input {
public:
    Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int16_t int16()
    {
        // The high byte is read in a statement of its own, because C++ does not fix the order of
        // two reads within one expression. The bytes 01 2C give 300, and FF FF give -1.
        const uint16_t high = byte();
        return static_cast<int16_t>(high << 8 | byte());
    }
    // A text of up to 255 bytes from the input, or one of 64 KiB.
    std::string text()
    {
        const uint8_t length = byte();
        // The "| 1" keeps the fill byte from being zero, so c_str() shows the library the full
        // 65536 characters: 0x40 becomes 0x41, and 0x00 becomes 0x01.
        if (length == 0xFF)
            return std::string(65536, static_cast<char>(byte() | 1));
        std::string out;
        // Stops early when the input runs out, so the text can be shorter than its length byte
        // says. Zero bytes are kept, and a callee that gets c_str() sees the text only up to the
        // first of them.
        for (uint8_t i = 0; i < length && !empty(); ++i)
            out += static_cast<char>(byte());
        return out;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A heap block of exactly the length a call is given (at least one byte so
// that a pointer exists; 0 and negative lengths get one byte).
struct Guarded {
    // The block is left uninitialized. A case that hands it to the library as input data should
    // fill it first, as the memset calls below do.
    explicit Guarded(int length) : size(length > 0 ? static_cast<std::size_t>(length) : 1), bytes(new uint8_t[size]) {}
    // Must stay declared before bytes: members are initialized in declaration order, and the
    // allocation of bytes uses size.
    std::size_t size;
    std::unique_ptr<uint8_t[]> bytes;
    char* text() { return reinterpret_cast<char*>(bytes.get()); }
};

// The simulated device and the client connection to it. One instance serves the whole run, so what
// a call changes in them is still there for later calls and later inputs.
struct Device {
    kxsim::SimDevice sim{kxsim::LinkKind::Udp, config()};
    KXC_HANDLE connection = nullptr;
    // The handle that open() replaced last, kept so that pickHandle can pass a stale one. It is
    // null until a non-null connection has been replaced.
    KXC_HANDLE closed = nullptr;

    // Static because it runs in the initializer of sim, before the other members are set up.
    static kxsim::DeviceConfig config()
    {
        kxsim::DeviceConfig c;
        // Runs before channels is assigned, so the list below replaces whatever channels this call
        // may have set.
        kxsim::configureForProtocolVersion(c, 6);
        c.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}, {2, 1, "CAN1", 500000}};
        return c;
    }
    // The simulator is started here, so it is up before open() asks it for its port.
    Device() { sim.start(); }
    KXC_HANDLE open()
    {
        // A negative channel count is the sign that the connection cannot be used. The same test
        // covers the first call, when connection is still null, and a connection that an earlier
        // call closed.
        if (KXC_getChannelCount(connection) < 0) {
            // The old handle has to be saved before the next line overwrites it.
            closed = connection;
            connection = KXC_openNet("127.0.0.1", sim.port());
            KXC_loadLDF(connection, KX_SOURCE_DIR "/tools/kx_demo.ldf", 0);
        }
        return connection;
    }
};

Device& device()
{
    // Built on the first call and never deleted, so no destructor runs at exit. The static pointer
    // keeps the object reachable, so the leak checker does not report it.
    static Device* d = new Device;  // lives to the end of the process
    return *d;
}

// Uses one input byte, or two when a channel is picked. Remainders 4 and 5 both mean a channel,
// which makes that the most frequent choice. The bytes 0A 05 give 10 % 6 = 4 and then 5 % 4 = 1,
// so channel index 1; index 3 is one past the three configured channels.
KXC_HANDLE pickHandle(Input& in, KXC_HANDLE connection, KXC_HANDLE closed)
{
    // Gives an address that is valid memory but was never returned by the library as a handle.
    static int notAHandle = 0;
    switch (in.byte() % 6) {
    case 0: return connection;
    case 1: return nullptr;
    case 2: return closed;
    case 3: return &notAHandle;
    default: return KXC_getChannelHandle(connection, in.byte() % 4);
    }
}

// Polling time-outs and macro waits stay short, so one input stays fast.
int shortTimeout(Input& in)
{
    // The remainder keeps the sign, so the result lies between -7 and 7: 0x0F gives 7 and 0xFF
    // gives -1. Callers with an unsigned time-out add "& 7", which turns -1 into 7 and not into a
    // wait of about four billion.
    return static_cast<int8_t>(in.byte()) % 8;
}

void frameCallback(KXC_HANDLE, _KXC_FRAME) {}
// Walks the text to its terminator, so ASan reports one that is unterminated or already freed.
void debugCallback(KXC_HANDLE, const char* text, void*)
{
    (void)std::strlen(text);
}

// Makes one step of the sequence. It reads the byte that picks the export, then the handle, then
// whatever that case needs. Since open() runs first in each step, a connection closed by one call
// is replaced before the next call, even within the same input.
void call(Input& in, Device& d)
{
    KXC_HANDLE connection = d.open();
    const uint8_t which = in.byte();
    KXC_HANDLE h = pickHandle(in, connection, d.closed);
    // The remainders 23, 38 and 39 have no case of their own and go to default.
    switch (which % 40) {
    case 0: KXC_sendCommand(h, in.text().c_str()); break;
    case 1: {
        const std::string url = in.text();
        _KXC_PORTINFO info;
        KXC_convertUrl(in.byte() & 1 ? nullptr : url.c_str(), &info);
        break;
    }
    case 2: {
        // Bytes that start a message go out only when the input asks with
        // 0x42: a message the device cannot answer waits for the time-out.
        const std::string bytes = in.text();
        // The bytes are copied out of the string because a string's buffer has a terminator and
        // perhaps spare room, which would hide a read just past the end.
        Guarded raw(static_cast<int>(bytes.size()));
        std::memcpy(raw.bytes.get(), bytes.data(), bytes.size());
        const uint32_t length = static_cast<uint32_t>(bytes.size());
        // The byte compared with 0x42 is read only if the first two conditions hold. An exhausted
        // input gives 0 there, so such a message is not sent.
        if (bytes.size() > 2 && static_cast<uint8_t>(bytes[0]) == 0x80 && in.byte() != 0x42)
            break;
        KXC_sendRaw(h, raw.bytes.get(), in.byte() & 1 ? nullptr : &length);
        break;
    }
    case 3: {
        int type = 0;
        uint64_t length = 0;
        const std::string name = in.text();
        KXC_getAnswerTypeByName(h, name.c_str(), in.byte() & 1 ? nullptr : &type, &length);
        KXC_getAnswerTypeByIndex(h, in.byte(), &type, in.byte() & 1 ? nullptr : &length);
        break;
    }
    case 4: {
        // Gives -299 to 299. For unsigned length parameters a negative value is passed as 0,
        // because -1 would turn into a huge length that the one-byte block does not have.
        const int length = in.int16() % 300;
        Guarded buffer(length);
        const std::string name = in.text();
        KXC_getAnswerByName(h, name.c_str(), buffer.bytes.get(), static_cast<uint64_t>(length < 0 ? 0 : length));
        KXC_getAnswerByIndex(h, in.byte(), buffer.bytes.get(), static_cast<uint64_t>(length < 0 ? 0 : length));
        break;
    }
    case 5: {
        int length = in.int16() % 300;
        // The name buffer holds *nameBufferLength characters and a zero.
        Guarded buffer(length + 1);
        KXC_getAnswerNameByIndex(h, static_cast<int8_t>(in.byte()), buffer.text(), &length);
        break;
    }
    case 6: {
        int64_t value = 0;
        // The result pointer is null when the flag byte is odd; the time-out is masked to 0 to 7.
        KXC_macro_result(h, static_cast<int16_t>(in.int16()), in.byte() & 1 ? nullptr : &value,
                         static_cast<uint32_t>(shortTimeout(in) & 7));
        break;
    }
    case 7: {
        const int length = in.int16() % 300;
        // This length parameter is signed, so negative lengths reach the export unchanged, along
        // with a one-byte block.
        Guarded buffer(length);
        KXC_getMacroResultString(h, in.byte(), buffer.text(), length);
        break;
    }
    case 8: {
        const int length = in.int16() % 300;
        Guarded buffer(length);
        KXC_getLastError(h, in.byte() & 1 ? nullptr : buffer.text(), length);
        break;
    }
    case 9: {
        const int length = in.int16() % 2000;
        Guarded buffer(length);
        // The code runs from -132767 to -67232, a span around the library's own error codes, so
        // known and unknown codes both occur.
        KXC_getDetailedErrorString(static_cast<int>(-100000 - in.int16()), in.int16(), buffer.text(),
                                   static_cast<uint32_t>(length < 0 ? 0 : length));
        break;
    }
    case 10: {
        _KXC_CHANNELINFO info;
        _KXC_TARGETID target;
        KXC_getChannelInfo(h, in.byte() & 1 ? nullptr : &info);
        KXC_getTargetID(h, in.byte() & 1 ? nullptr : &target);
        KXC_getChannelCount(h);
        KXC_getHWType(h);
        break;
    }
    case 11: {
        const int size = in.int16() % 70;
        std::unique_ptr<_KXC_FRAME[]> frames(new _KXC_FRAME[size > 0 ? size : 1]);
        int claimed = size;
        KXC_getNextFramesTimeout(h, in.byte() & 1 ? nullptr : frames.get(), shortTimeout(in),
                                 in.byte() & 1 ? nullptr : &claimed);
        // The call before may have stored the number of frames it took in claimed, so the capacity
        // is set again for the next one.
        claimed = size;
        KXC_getNextFrames(h, frames.get(), &claimed);
        // Needs room for one frame even when size is zero or negative, which is why the array has
        // at least one element.
        KXC_getNextFrame(h, frames.get());
        break;
    }
    case 12: {
        const int size = in.int16() % 4;
        std::unique_ptr<_KXC_JUMBO_FRAME[]> frames(new _KXC_JUMBO_FRAME[size > 0 ? size : 1]);
        int claimed = size;
        KXC_getNextJumboFramesTimeout(h, frames.get(), shortTimeout(in), &claimed);
        claimed = size;
        KXC_getNextJumboFrames(h, frames.get(), &claimed);
        KXC_getNextJumboFrameTimeout(h, frames.get(), shortTimeout(in));
        break;
    }
    case 13: {
        const int size = in.int16() % 16;
        std::unique_ptr<_KXC_SIGNAL[]> signals(new _KXC_SIGNAL[size > 0 ? size : 1]);
        int claimed = size;
        KXC_getNextSignals(h, signals.get(), &claimed);
        KXC_getNextSignalsForNumber(h, signals.get(), size, static_cast<int8_t>(in.byte()));
        KXC_getNextSignal(h, in.byte() & 1 ? nullptr : signals.get());
        break;
    }
    case 14: {
        _KXC_ERROR error;
        auto dtl = std::make_unique<_KXC_DTL>();
        KXC_getNextBusError(h, in.byte() & 1 ? nullptr : &error);
        KXC_getNextDTLRequest(h, dtl.get());
        KXC_getNextDTLResponse(h, in.byte() & 1 ? nullptr : dtl.get());
        break;
    }
    case 15: KXC_registerFrameCallback(h, in.byte() & 1 ? nullptr : frameCallback); break;
    // The registration can outlast this input, because the connection does. The user pointer stays
    // valid because the Device is never deleted.
    case 16: KXC_registerUserDataDebugCallback(h, in.byte() & 1 ? nullptr : debugCallback, &d); break;
    case 17: KXC_registerJumboFrameCallback(h, nullptr); break;
    case 18: KXC_flush(h); break;
    case 19: KXC_Reset(h); break;
    case 20: {
        const int size = in.byte() % 4;
        std::unique_ptr<_KXC_PORTINFO[]> ports(new _KXC_PORTINFO[size > 0 ? size : 1]);
        KXC_getKestrixPortsTimout(in.byte() & 1 ? nullptr : ports.get(), &size, 0);
        break;
    }
    // This switch is not tied to a handle; LLVMFuzzerTestOneInput turns it off again after the
    // last call of the input.
    case 21: kestrix::api::setCallTraceEnabled(in.byte() & 1); break;
    case 22: {
        const std::string text = in.text();
        const int length = in.int16() % 300;
        Guarded buffer(length);
        KXC_sendASCIICommand(h, text.c_str(), buffer.text(), length, shortTimeout(in));
        break;
    }
    case 24: {
        uint64_t value = 0;
        int64_t stamp = 0;
        const int number = static_cast<int8_t>(in.byte());
        // One flag sets a different argument to null in several of the calls below, while the
        // calls between them get valid pointers.
        const bool null = in.byte() & 1;
        KXC_getSignalValue(h, number, null ? nullptr : &value);
        KXC_getSignalValueWithTimestamp(h, number, &value, null ? nullptr : &stamp);
        Guarded array(8);
        KXC_getSignalArray(h, number, null ? nullptr : array.bytes.get());
        KXC_getSignalArrayWithTimestamp(h, number, array.bytes.get(), &stamp);
        const std::string name = in.text();
        KXC_getSignalValueByName(h, null ? nullptr : name.c_str(), &value);
        KXC_getSignalArrayByName(h, name.c_str(), array.bytes.get());
        _KXC_FRAME frame;
        KXC_getLastFrame(h, number, null ? nullptr : &frame);
        break;
    }
    case 25: {
        const int length = in.int16() % 300;
        Guarded buffer(length);
        const int number = static_cast<int8_t>(in.byte());
        const bool null = in.byte() & 1;
        KXC_varRead(h, number, null ? nullptr : buffer.bytes.get(), length);
        KXC_varWrite(h, number, null ? nullptr : buffer.bytes.get(), length);
        KXC_setsig(h, number, in.int16());
        break;
    }
    case 26: {
        const int length = in.int16() % 600;
        Guarded buffer(length);
        // Fills by buffer.size and not by length, which may be negative. The block is input to the
        // sends below, so it needs defined contents.
        std::memset(buffer.bytes.get(), in.byte(), buffer.size);
        const bool null = in.byte() & 1;
        KXC_sendDTLRequest(h, in.byte(), length, null ? nullptr : buffer.bytes.get());
        KXC_sendDTLResponse(h, in.byte(), length, buffer.bytes.get());
        KXC_setDTLMode(h, static_cast<int8_t>(in.byte()));
        KXC_getDTLRequestStatus(h);
        KXC_getDTLResponseStatus(h);
        break;
    }
    case 27: {
        Guarded request(8);
        std::memset(request.bytes.get(), in.byte(), 8);
        const int length = in.int16() % 64;
        Guarded buffer(length);
        const bool null = in.byte() & 1;
        KXC_sendRawMasterRequest(h, null ? nullptr : request.bytes.get(), static_cast<int8_t>(in.byte()));
        KXC_getRawSlaveResponse(h, null ? nullptr : buffer.bytes.get(), length);
        KXC_sendRawSlaveResponse(h, request.bytes.get(), null ? nullptr : request.bytes.get(), buffer.bytes.get(),
                                 length);
        KXC_updRawSlaveResponse(h);
        break;
    }
    case 28: {
        const int count = in.int16() % 1100;
        // The trailing "()" zeroes the values, which the library reads.
        std::unique_ptr<int[]> values(new int[count > 0 ? count : 1]());
        const bool null = in.byte() & 1;
        KXC_mon_set(h, in.byte(), null ? nullptr : values.get(), count);
        KXC_mon_xmit(h, in.byte(), in.byte());
        KXC_mon_set_xmit(h, in.byte(), values.get(), count, in.byte());
        break;
    }
    case 29: {
        // A negative 16-bit number becomes a very large unsigned one here: -1 turns into
        // 4294967295.
        KXC_dmStart(h, static_cast<uint32_t>(in.int16()), in.byte(), 0xFFFFFFFFu, in.byte());
        const int length = in.int16() % 1500;
        Guarded buffer(length);
        std::memset(buffer.bytes.get(), 0, buffer.size);
        KXC_dmWrite(h, in.byte() & 1 ? nullptr : buffer.bytes.get(), static_cast<uint32_t>(length < 0 ? 0 : length));
        KXC_dmPulse(h, in.byte(), in.byte());
        KXC_dmDelay(h, in.byte());
        KXC_dmReportConfig(h, in.byte(), static_cast<int8_t>(in.byte()));
        KXC_dmPrepare(h, in.byte());
        KXC_dmStop(h);
        break;
    }
    case 30: {
        // Reads never wait long: the timed form, and the blocking form only
        // where its checks refuse it.
        const int length = in.int16() % 64;
        Guarded buffer(length);
        const uint32_t size = static_cast<uint32_t>(length < 0 ? 0 : length);
        KXC_dmReadTimeout(h, in.byte() & 1 ? nullptr : buffer.bytes.get(), size, static_cast<uint32_t>(shortTimeout(in) & 7));
        KXC_dmRead(h, in.byte() & 1 ? nullptr : buffer.bytes.get(), 0);
        KXC_dmRead(h, nullptr, size);
        break;
    }
    case 31: {
        // Loads of the project's LDF, a missing or fuzzed path, and the
        // conditional download of what is loaded.
        const std::string path = in.text();
        // The path is read before this choice even where it goes unused, so the selecting byte
        // follows the text in all four branches.
        switch (in.byte() % 4) {
        case 0: KXC_loadLDF(h, KX_SOURCE_DIR "/tools/kx_demo.ldf", 0); break;
        case 1: KXC_loadLDF(h, path.c_str(), 0); break;
        case 2: KXC_loadSDF(h, in.byte() & 1 ? nullptr : path.c_str(), 0); break;
        default: KXC_downloadSDF(h, 2); break;
        }
        break;
    }
    case 32: {
        _KXC_SDFINFO info;
        _KXC_SECTIONINFO section;
        const bool null = in.byte() & 1;
        KXC_getSDFInfo(h, null ? nullptr : &info);
        KXC_getSectionInfo(h, static_cast<int8_t>(in.byte()), null ? nullptr : &section);
        (void)std::strlen(KXC_getChannelSectionDescription(h));
        break;
    }
    case 33: {
        const int length = in.int16() % 100;
        Guarded buffer(length);
        const int idx = static_cast<int8_t>(in.byte());
        // A null text still comes with the length, so the exports meet a null buffer that claims
        // up to 99 bytes.
        char* text = in.byte() & 1 ? nullptr : buffer.text();
        KXC_getNodeCount(h);
        KXC_getFrameCount(h);
        KXC_getSignalCount(h);
        KXC_getNodeName(h, idx, text, length);
        KXC_getFrameName(h, idx, text, length);
        KXC_getSignalName(h, idx, text, length);
        break;
    }
    case 34: {
        int values[4];
        const int idx = static_cast<int8_t>(in.byte());
        KXC_getFrameDetails(h, idx, in.byte() & 1 ? nullptr : values, values + 1, nullptr, values + 3);
        KXC_getFrameNrForFrameId(h, static_cast<unsigned>(in.int16()));
        KXC_getFrameIdForFrameNr(h, in.byte());
        KXC_getSignalsInFrameCount(h, idx);
        KXC_getSignalInFrame(h, idx, static_cast<int8_t>(in.byte()));
        const int count = static_cast<int8_t>(in.byte()) % 8;
        std::unique_ptr<_KXC_SIGNAL[]> signals(new _KXC_SIGNAL[count > 0 ? count : 1]);
        KXC_getSignalsInFrame(h, idx, in.byte() & 1 ? nullptr : signals.get(), count);
        KXC_getSignalSize(h, idx);
        KXC_isSignalArray(h, idx);
        KXC_isSignalEmulated(h, idx);
        KXC_getNodeForSignal(h, idx);
        break;
    }
    case 35: {
        const int textLength = in.byte() % 40;
        const int unitLength = in.byte() % 16;
        Guarded text(textLength);
        Guarded unit(unitLength);
        // The sizes are copied into size_t variables because the call writes through these
        // pointers at that width; an int would be too small.
        size_t textSize = static_cast<size_t>(textLength);
        size_t unitSize = static_cast<size_t>(unitLength);
        const int number = static_cast<int8_t>(in.byte());
        // Six bits each make one argument null, independently of the others. The value 0x05 drops
        // the text and unit buffers but leaves both size pointers valid.
        const uint8_t nulls = in.byte();
        KXC_encodeSignal(h, number, static_cast<uint64_t>(in.int16()), nulls & 1 ? nullptr : text.text(),
                         nulls & 2 ? nullptr : &textSize, nulls & 4 ? nullptr : unit.text(),
                         nulls & 8 ? nullptr : &unitSize);
        const std::string encoded = in.text();
        int64_t value = 0;
        KXC_decodeSignal(h, number, nulls & 16 ? nullptr : encoded.c_str(), nulls & 32 ? nullptr : &value);
        break;
    }
    case 36: {
        const std::string name = in.text();
        const char* text = in.byte() & 1 ? nullptr : name.c_str();
        KXC_SDF_getNumSchedules(h);
        (void)std::strlen(KXC_SDF_getScheduleName(h, static_cast<int8_t>(in.byte())));
        KXC_SDF_getScheduleNr(h, text);
        KXC_SDF_getSignalNr(h, text);
        KXC_SDF_getFrameNr(h, text);
        KXC_SDF_getNodeNr(h, text);
        KXC_SDF_getMacroNr(h, text);
        break;
    }
    // Repeats the lookups of the case above through the KX_SDF_ exports, reading the input in the
    // same order.
    case 37: {
        const std::string name = in.text();
        const char* text = in.byte() & 1 ? nullptr : name.c_str();
        KX_SDF_getNumSchedules(h);
        (void)std::strlen(KX_SDF_getScheduleName(h, static_cast<int8_t>(in.byte())));
        KX_SDF_getScheduleNr(h, text);
        KX_SDF_getSignalNr(h, text);
        KX_SDF_getFrameNr(h, text);
        KX_SDF_getNodeNr(h, text);
        KX_SDF_getMacroNr(h, text);
        break;
    }
    // Closes whatever handle was picked, which may also be null, stale, a channel or no handle at
    // all.
    default:
        // Rarely: close the connection (the next input opens it again).
        if (in.byte() == 0x99)
            KXC_close(h);
        break;
    }
}

} // namespace

// Decodes one input into at most 16 calls on the shared device. State left in the connection
// carries over, so a finding may depend on inputs that ran earlier.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    Device& d = device();
    Input in(data, size);
    // Every call uses at least one byte, so a short input ends the loop before the limit does. An
    // empty input makes no call.
    for (int calls = 0; calls < 16 && !in.empty(); ++calls)
        call(in, d);
    // Keeps a trace switched on by this input from running on into the next one.
    kestrix::api::setCallTraceEnabled(false);
    return 0;
}
