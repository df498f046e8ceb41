// Answers of the C API that must not mislead, against the simulated device:
// digit and character texts of BCD and ASCII signals taken only whole, a
// macro result without a value, the failures that name their function, and
// the commands that name a signal or frame by number, which agree with the
// C functions of the same work. Each row: the code, the call's own text (or
// the earlier one kept), the output left alone on failure, and whether the
// command reached the device. The LIN channel holds the demo LDF with two
// more signals, Code (16-bit BCD) and Text (16-bit ASCII); the CAN channel
// holds no section.

#include "api/SdfApiFixture.h"
#include "core/ErrorStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace kxtest;

namespace {

// Put into each row's output before the call and expected back unless the row names another value.
// It differs from the results the successful rows expect (0x3412, 0x12, 0, 0x6261), so a write
// cannot pass for no write.
constexpr int64_t kUntouched = 0x5a5a5a5a;
// Left as the last error before a call, so that a failure which reports nothing of its own can be
// told from one that does.
constexpr const char* kSentinel = "sentinel left by an earlier call";
// A marker, not a message: the test recognises it by its address. A row has to use this constant
// itself, since a literal with the same characters may have another address and would then be
// compared as the expected error text.
constexpr const char* kKept = "(kept)";

// Copies the whole stream buffer in one go. A file that cannot be opened gives an empty string and
// no error; digitsLdf() then stops at its first missing anchor.
std::string readAll(const std::string& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// The demo LDF with a BCD and an ASCII signal in a frame of their own.
std::string digitsLdf()
{
    std::string text = readAll(kDemoLdf);
    // Edits the captured text in place, directly behind the first occurrence of the anchor. A
    // missing anchor throws, because otherwise the signals would be absent and the rows would fail
    // far from the cause.
    auto insertAfter = [&text](const std::string& anchor, const std::string& added) {
        const std::size_t at = text.find(anchor);
        if (at == std::string::npos)
            throw std::logic_error("the demo LDF lacks " + anchor);
        text.insert(at + anchor.size(), added);
    };
    // The position in the signal list matters: behind SeatCounter the two get the numbers 6 and 7,
    // which the test asserts and the expected error texts spell out.
    insertAfter("SeatCounter: 8, 0, Seat, Gateway;", "\n  Code: 16, 0, Gateway, Door;\n  Text: 16, 0, Gateway, Door;");
    // Four bytes hold both signals without overlap: Code takes bits 0 to 15, Text bits 16 to 31.
    // The frame stands at the head of the list, ahead of the demo's own frames.
    insertAfter("Frames {", "\n  Digits: 0x30, Gateway, 4 { Code, 0; Text, 16; }");
    // These only define the two codings. A signal gets one through the representation entry added
    // next, and the names in both insertions have to agree.
    insertAfter("Signal_encoding_types {", "\n  CodeCoding { bcd_value; }\n  TextCoding { ascii_value; }");
    insertAfter("Signal_representation {", " CodeCoding: Code; TextCoding: Text;");
    return text;
}

// The fixture with the extended LDF loaded. The constructor writes the text to a temporary file,
// loads it through the C API, deletes it and then looks up the two added signals by name, so the
// rows need not repeat their numbers.
struct Device : ApiDevice {
    Device()
    {
        // The process id keeps test processes that run side by side from overwriting or deleting
        // each other's file.
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("kx_items_" + std::to_string(::getpid()) + ".ldf");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file. With a named stream still open, the load below could read an incomplete file.
        std::ofstream(path) << digitsLdf();
        // The result is stored, not asserted, because the fatal assertions of GoogleTest return
        // from the function and cannot be used in a constructor. The test body has to check it
        // before it uses the numbers.
        loaded = KXC_loadLDF(connection, path.string().c_str(), 0);
        std::filesystem::remove(path);
        code = KXC_SDF_getSignalNr(lin, "Code");
        text = KXC_SDF_getSignalNr(lin, "Text");
    }
    int loaded = -1;
    int code = -1;
    int text = -1;
};

// What a call may write to. The test makes a new one for each row, so no row sees the output of
// the one before.
struct Outputs {
    int64_t value = kUntouched;
    // The rows that pass this array give 2 as its size; the two have to change together.
    _KXC_SIGNAL signals[2];
};

// One call with everything expected of it. The call is a plain function pointer, so the lambdas in
// the table cannot capture: the handles and signal numbers reach them through Device, and results
// leave through Outputs.
struct Row {
    const char* what;
    int (*call)(const Device&, Outputs&);
    int code;
    const char* text;     // the last error afterwards: null for a success, kKept for the earlier text
    const char* command;  // the device command concerned; null for none
    // A row that omits it demands an untouched output, on success too, as the command rows do. A
    // success that writes zero, such as the empty BCD text, therefore has to state 0.
    int64_t value = kUntouched;  // what the call leaves in Outputs::value
};

using A = const Device&;
using O = Outputs&;

int send(KXC_HANDLE channel, const char* line)
{
    return KXC_sendCommand(channel, line);
}

// Turns a text into the raw value of a signal. The first characters land in the lowest byte: BCD
// "1234" gives 0x12 in the low byte and 0x34 above it, thus 0x3412, and ASCII "ab" gives 0x61
// below 0x62, thus 0x6261. Six digits or three characters need 24 bits and are refused for these
// 16-bit signals.
int decode(A a, O o, int signal, const char* text)
{
    return KXC_decodeSignal(a.lin, signal, text, &o.value);
}

// The C function returns a handle where a row expects a number, so a handle becomes 0 and null
// becomes -1. That -1 is made here and is no code of the API; the cause is found only in the error
// text.
int openPort(uint32_t type)
{
    // The empty braces zero the fields that are not set below, so the call does not depend on
    // leftover stack contents.
    _KXC_PORTINFO port{};
    port.portNr = 1;
    port.type = type;
    std::strcpy(port.device, "127.0.0.1");
    return KXC_openPort(port) ? 0 : -1;
}

// clang-format off
const Row kRows[] = {
    // BCD takes a text of decimal digits whose value fits the signal's bits.
    {"bcd 1234", [](A a, O o) { return decode(a, o, a.code, "1234"); }, 0, nullptr, nullptr, 0x3412},
    {"bcd 12", [](A a, O o) { return decode(a, o, a.code, "12"); }, 0, nullptr, nullptr, 0x12},
    {"bcd empty", [](A a, O o) { return decode(a, o, a.code, ""); }, 0, nullptr, nullptr, 0},
    {"bcd AB", [](A a, O o) { return decode(a, o, a.code, "AB"); }, -100016, "no value range of signal 6 (Code) takes \"AB\"", nullptr},
    {"bcd -1", [](A a, O o) { return decode(a, o, a.code, "-1"); }, -100016, "no value range of signal 6 (Code) takes \"-1\"", nullptr},
    {"bcd 0x10", [](A a, O o) { return decode(a, o, a.code, "0x10"); }, -100016, "no value range of signal 6 (Code) takes \"0x10\"", nullptr},
    {"bcd 12abc", [](A a, O o) { return decode(a, o, a.code, "12abc"); }, -100016, "no value range of signal 6 (Code) takes \"12abc\"", nullptr},
    {"bcd 123456 on 16 bits", [](A a, O o) { return decode(a, o, a.code, "123456"); }, -100016, "no value range of signal 6 (Code) takes \"123456\"", nullptr},
    // ASCII takes a text whose bytes fit the signal's bits.
    {"ascii ab", [](A a, O o) { return decode(a, o, a.text, "ab"); }, 0, nullptr, nullptr, 0x6261},
    {"ascii empty", [](A a, O o) { return decode(a, o, a.text, ""); }, 0, nullptr, nullptr, 0},
    {"ascii abc on 16 bits", [](A a, O o) { return decode(a, o, a.text, "abc"); }, -100016, "no value range of signal 7 (Text) takes \"abc\"", nullptr},

    // A macro result without a value is no result.
    {"macro_result of a macro the section lacks", [](A a, O o) { return KXC_macro_result(a.lin, 99, &o.value, 0); }, -100009, "macro 99 has no result value", nullptr},
    {"macro_result on CAN without a section", [](A a, O o) { return KXC_macro_result(a.can, 99, &o.value, 0); }, -100009, "macro 99 has no result value", nullptr},
    {"macro_exec of a macro the library does not know", [](A a, O) { return send(a.lin, "macro_exec 99"); }, 0, nullptr, "macro_exec"},

    // Failures that name their function.
    {"KXC_openPort type 4", [](A, O) { return openPort(4); }, -1, "KXC_openPort: port type 4 is no kind of connection (0 serial, 1 UDP, 2 TCP, 3 text lines over TCP)", nullptr},
    {"KXC_openPort type 7", [](A, O) { return openPort(7); }, -1, "KXC_openPort: port type 7 is no kind of connection (0 serial, 1 UDP, 2 TCP, 3 text lines over TCP)", nullptr},
    {"KXCns_openPort type 7", [](A, O) { return KXCns_openPort(1, 7, "", "127.0.0.1") ? 0 : -1; }, -1, "KXCns_openPort: port type 7 is no kind of connection (0 serial, 1 UDP, 2 TCP, 3 text lines over TCP)", nullptr},
    {"KXCns_getNextSignalsForNumber size 0", [](A a, O) { uint32_t index = 7; return KXCns_getNextSignalsForNumber(a.lin, &index, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0); }, -100008, "KXCns_getNextSignalsForNumber: size should be a positive value (is 0)", nullptr},
    {"KXC_getNextSignalsForNumber of a signal the section lacks", [](A a, O o) { return KXC_getNextSignalsForNumber(a.lin, o.signals, 2, 99); }, -100008, "KXC_getNextSignalsForNumber: the channel's section has no signal 99", nullptr},
    {"KXC_getNextSignalsForNumber without a section", [](A a, O o) { return KXC_getNextSignalsForNumber(a.can, o.signals, 2, 99); }, -100009, kKept, nullptr},
    {"KXC_getNextSignalsForNumber of a signal with no report", [](A a, O o) { return KXC_getNextSignalsForNumber(a.lin, o.signals, 2, 0); }, -100009, kKept, nullptr},

    // Every direct-mode function on CAN.
    {"KXC_dmStart on CAN", [](A a, O) { return KXC_dmStart(a.can, 1, 0, 0, 0); }, -100008, "KXC_dmStart works on LIN channels only; channel 2 is a CAN channel", "dm_config"},
    {"KXC_dmWrite on CAN", [](A a, O) { static const uint8_t b[1] = {1}; return KXC_dmWrite(a.can, b, 1); }, -100008, "KXC_dmWrite works on LIN channels only; channel 2 is a CAN channel", "dm_send"},
    {"KXC_dmPulse on CAN", [](A a, O) { return KXC_dmPulse(a.can, 1, 2); }, -100008, "KXC_dmPulse works on LIN channels only; channel 2 is a CAN channel", "dm_timer"},
    {"KXC_dmDelay on CAN", [](A a, O) { return KXC_dmDelay(a.can, 2); }, -100008, "KXC_dmDelay works on LIN channels only; channel 2 is a CAN channel", "dm_timer"},
    {"KXC_dmStop on CAN", [](A a, O) { return KXC_dmStop(a.can); }, -100008, "KXC_dmStop works on LIN channels only; channel 2 is a CAN channel", "dm_open"},
    {"KXC_dmReportConfig on CAN", [](A a, O) { return KXC_dmReportConfig(a.can, 5, 8); }, -100002, "KXC_dmReportConfig works on LIN channels only; channel 2 is a CAN channel", "dm_rep"},
    {"KXC_dmPrepare on CAN", [](A a, O) { return KXC_dmPrepare(a.can, 1); }, -100002, "KXC_dmPrepare works on LIN channels only; channel 2 is a CAN channel", "dm_prepare"},
    {"KXC_dmRead on CAN", [](A a, O o) { return KXC_dmRead(a.can, reinterpret_cast<uint8_t*>(&o.value), 1); }, -100008, "KXC_dmRead works on LIN channels only; channel 2 is a CAN channel", nullptr},
    {"KXC_dmReadTimeout on CAN", [](A a, O o) { return KXC_dmReadTimeout(a.can, reinterpret_cast<uint8_t*>(&o.value), 1, 1); }, -100008, "KXC_dmReadTimeout works on LIN channels only; channel 2 is a CAN channel", nullptr},

    // Every command that names a signal or frame by number, with a section loaded.
    {"setsig 99", [](A a, O) { return send(a.lin, "setsig 99 1"); }, -100008, "can not set signal 99: signal does not exist", "setsig"},
    {"getsig 99", [](A a, O) { return send(a.lin, "getsig 99"); }, -100008, "can not get signal 99: signal does not exist", "getsig"},
    {"freezesig 99", [](A a, O) { return send(a.lin, "freezesig 99"); }, -100008, "can not freeze signal 99: signal does not exist", "freezesig"},
    {"addsig 99", [](A a, O) { return send(a.lin, "addsig 99 1"); }, -100008, "can not add signal 99: signal does not exist", "addsig"},
    {"addsig 99 with further values", [](A a, O) { return send(a.lin, "addsig 99 1 2 3"); }, -100008, "can not add signal 99: signal does not exist", "addsig"},
    {"sigfuncmodify 99", [](A a, O) { return send(a.lin, "sigfuncmodify 99 1 0 0 0"); }, -100008, "can not modify signal 99: signal does not exist", "sigfuncmodify"},
    {"frameset 99", [](A a, O) { return send(a.lin, "frameset 99 1"); }, -100008, "can not set frame 99: frame does not exist", "frameset"},
    {"varrd 99", [](A a, O) { return send(a.lin, "varrd 0 99 4"); }, -100008, "can not read signal 99: signal does not exist", "varrd"},
    {"varrd -1", [](A a, O) { return send(a.lin, "varrd 0 -1 4"); }, -100008, "can not read signal -1: signal does not exist", "varrd"},
    {"varwr 99 list", [](A a, O) { return send(a.lin, "varwr 0 99 [1 2]"); }, -100008, "can not write signal 99: signal does not exist", "varwr"},
    {"varwr 99 count and value", [](A a, O) { return send(a.lin, "varwr 0 99 2 5"); }, -100008, "can not write signal 99: signal does not exist", "varwr"},
    {"varwr 99 text", [](A a, O) { return send(a.lin, "varwr 0 99 \"ab\""); }, -100008, "can not write signal 99: signal does not exist", "varwr"},
    {"dissig 99", [](A a, O) { return send(a.lin, "dissig 99 1"); }, -100008, "signal number 99 not found in sdf", "dissignal"},
    {"nodissignal 99", [](A a, O) { return send(a.lin, "nodissignal 99"); }, -100008, "signal number 99 not found in sdf", "dissignal"},
    {"disframe 99", [](A a, O) { return send(a.lin, "disframe 99 1"); }, -100008, "frame \"99\" not found", "disframe"},
    {"nodisframe 99", [](A a, O) { return send(a.lin, "nodisframe 99"); }, -100008, "frame \"99\" not found", "disframe"},
    {"KXC_setsig 99", [](A a, O) { return KXC_setsig(a.lin, 99, 1); }, -100008, "can not set signal 99: signal does not exist", "setsig"},
    {"dtlmode 3", [](A a, O) { return send(a.lin, "dtlmode 3"); }, -100008, "mode 3 not supported, should be within [0, 2]", "dtlmode"},
    {"KXC_setDTLMode 3", [](A a, O) { return KXC_setDTLMode(a.lin, 3); }, -100008, "mode 3 not supported, should be within [0, 2]", "dtlmode"},
    // Their neighbours that must keep working.
    {"addsig 0", [](A a, O) { return send(a.lin, "addsig 0 1"); }, 0, nullptr, "addsig"},
    {"sigfuncmodify 0", [](A a, O) { return send(a.lin, "sigfuncmodify 0 1 0 0 0"); }, 0, nullptr, "sigfuncmodify"},
    {"frameset 2", [](A a, O) { return send(a.lin, "frameset 2 1"); }, 0, nullptr, "frameset"},
    {"varwr a local macro signal", [](A a, O) { return send(a.lin, "varwr 0 -2 [1 2]"); }, 0, nullptr, "varwr"},
    {"dtlmode 2", [](A a, O) { return send(a.lin, "dtlmode 2"); }, 0, nullptr, "dtlmode"},
    {"macro_state 99", [](A a, O) { return send(a.lin, "macro_state 99"); }, 0, nullptr, "macro_state"},
    // Without a section the device judges the numbers.
    {"addsig 99 without a section", [](A a, O) { return send(a.can, "addsig 99 1"); }, 0, nullptr, "addsig"},
    {"frameset 99 without a section", [](A a, O) { return send(a.can, "frameset 99 1"); }, 0, nullptr, "frameset"},
    {"sigfuncmodify 99 without a section", [](A a, O) { return send(a.can, "sigfuncmodify 99 1 0 0 0"); }, 0, nullptr, "sigfuncmodify"},
};
// clang-format on

// One pass over the table: the code, the text, the output and the device's
// history of each row, after a sentinel text and a cleared history.
TEST(ItemAnswers, FailuresNameTheirCauseAndSendAndWriteNothing)
{
    // One device serves the whole table. Only the error text, the command history and the outputs
    // are renewed per row; what an accepted command changes in the device or the channel stays for
    // the rows after it.
    Device api;
    // These three are fatal because the table relies on them: with other signal numbers, the texts
    // "signal 6 (Code)" and "signal 7 (Text)" would fail row after row.
    ASSERT_EQ(api.loaded, 0);
    ASSERT_EQ(api.code, 6);
    ASSERT_EQ(api.text, 7);
    for (const Row& row : kRows) {
        // Adds the row's name to each failure below. The checks in the loop are not fatal, so one
        // bad row does not hide the others.
        SCOPED_TRACE(row.what);
        debug::ErrorStream("", 0, "", "default") << kSentinel;
        // The history is searched by command name alone. Without clearing it, the accepted "addsig
        // 0" would also satisfy the later row that sends "addsig 99" to the channel without a
        // section.
        api.device->clearReceived();
        Outputs out;
        const int code = row.call(api, out);
        EXPECT_EQ(code, row.code);
        // This compares pointers and has to come before the next branch, which would otherwise
        // expect the characters of the marker as the message. A row with a null text passes both
        // branches, so the last error is not checked after a success.
        if (row.text == kKept) {
            EXPECT_EQ(lastError(), kSentinel);
        } else if (row.text) {
            EXPECT_EQ(lastError(), row.text);
        }
        EXPECT_EQ(out.value, row.value);
        // Works in both directions: an accepted command has to be in the history and a refused one
        // must not be. A refused row needs the name as the device receives it, "dissignal" for
        // "dissig" for instance, because a misspelt name is never in the history either.
        if (row.command) {
            EXPECT_EQ(api.receivedCommand(row.command), code >= 0) << row.command;
        }
    }
}

// A log file's "load" of a file that is no configuration is refused and
// changes nothing; a file with one key loads, the others taking defaults.
TEST(LogConfigurationLoad, AFileWithoutAKeyIsRefusedWhole)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kx_load_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string empty = (folder / "empty.cfg").string();
    const std::string binary = (folder / "binary.cfg").string();
    const std::string oneKey = (folder / "one.cfg").string();
    // Opening the stream already creates the file; nothing is written, so it stays at zero bytes.
    std::ofstream(empty).flush();
    // The length is given because the text contains NUL bytes, at the first of which a string
    // built from the bare literal would end, losing the "=" behind it. The 14 includes the
    // literal's closing NUL. The literal is split after \x7f because the E would otherwise be read
    // as another hex digit.
    std::ofstream(binary, std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x01\0\0=\xff\xfe\n", 14);
    std::ofstream(oneKey) << "filePrefix=One_\n";

    KXC_HANDLE root = nullptr;
    ASSERT_EQ(KXC_createHandle(nullptr, "", &root), 0);
    KXC_HANDLE log = nullptr;
    // Both settings differ from what a load would bring: the format is 4 where the default checked
    // below is 1, and the prefix is not the one in one.cfg. A refused load that still reset or
    // applied something would show.
    ASSERT_EQ(KXC_createHandle(root, "new_logfile=loads log_format=4 file_prefix=Mine_", &log), 0);
    // Reads a text property into a zeroed buffer whose capacity goes in through size; the result
    // ends at the first NUL. The check inside is not fatal because a lambda that returns a value
    // cannot use the fatal form.
    auto text = [&](const char* name) {
        char value[256] = {};
        uint32_t size = sizeof value;
        EXPECT_EQ(KXC_getBinary(log, name, reinterpret_cast<uint8_t*>(value), &size), 0) << name;
        return std::string(value);
    };
    auto number = [&](const char* name) {
        uint64_t value = 0;
        EXPECT_EQ(KXC_getUnsignedNumber(log, name, &value), 0) << name;
        return value;
    };
    for (const std::string& path : {empty, binary, kDemoLdf}) {
        SCOPED_TRACE(path);
        debug::ErrorStream("", 0, "", "default") << kSentinel;
        EXPECT_EQ(KXC_execute(log, ("load config=\"" + path + "\"").c_str()), -100009);
        EXPECT_EQ(lastError(), "load: the configuration file \"" + path +
                                   "\" is refused: it holds no key of a log configuration");
        // Read back after each refusal, so a file that changed the settings is named by the trace,
        // not discovered only after the last one.
        EXPECT_EQ(text("file_prefix"), "Mine_");
        EXPECT_EQ(number("log_format"), 4u);
    }
    // The same handle still accepts a good file after three refusals. The format goes from 4 to 1
    // although the file does not mention it: a load replaces the whole configuration and does not
    // merge into the old one.
    EXPECT_EQ(KXC_execute(log, ("load config=\"" + oneKey + "\"").c_str()), 0);
    EXPECT_EQ(text("file_prefix"), "One_");
    EXPECT_EQ(number("log_format"), 1u);
    // A file that is not there gives -100008 and its own text, unlike the -100009 for a file that
    // exists but holds no key.
    const std::string missing = (folder / "missing.cfg").string();
    EXPECT_EQ(KXC_execute(log, ("load config=\"" + missing + "\"").c_str()), -100008);
    EXPECT_EQ(lastError(), "load: the configuration file \"" + missing + "\" does not exist");
    // The log was created under root, so it is released first, and the folder is deleted once both
    // handles are gone.
    KXC_releaseHandle(log);
    KXC_releaseHandle(root);
    std::filesystem::remove_all(folder);
}

} // namespace
