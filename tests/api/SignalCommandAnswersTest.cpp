// What the signal codec, the signal setters and the command language answer
// through the public header against the simulated device: one table of
// cases, checked by kind: the code, a text of the call's own as the last
// error, and whether a command reached the device (nothing for a failure).
// Signals of the demo LDF: 0 Speed (16 bits, 0.01 km/h), 1 Mode (4 bits,
// logical), 2 Flag (1 bit, no encoding), 3 Temperature (8 bits, "off" and
// 0.5 °C from -40), 4 Position (24-bit array). Its CAN channel holds no SDF.

#include "api/SdfApiFixture.h"
#include "core/ErrorStream.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kxtest;

namespace {

constexpr int64_t kUntouched = 0x5a5a5a5a;

struct Outputs {
    int64_t value = kUntouched;
};

struct Row {
    const char* what;
    int (*call)(const LoadedDevice&, Outputs&);
    int code;
    const char* text;     // the last error afterwards; null for a success
    const char* command;  // the device command concerned; null for none
    int64_t value = kUntouched;  // what the call leaves in Outputs::value
};

int send(KXC_HANDLE channel, const char* line)
{
    return KXC_sendCommand(channel, line);
}

int decode(const LoadedDevice& a, Outputs& o, int signal, const char* text)
{
    return KXC_decodeSignal(a.lin, signal, text, &o.value);
}

int encode(const LoadedDevice& a, int signal, unsigned long long value)
{
    char text[32];
    size_t size = sizeof text;
    return KXC_encodeSignal(a.lin, signal, value, text, &size, nullptr, nullptr);
}

using A = const LoadedDevice&;
using O = Outputs&;

// clang-format off
const Row kRows[] = {
    // Decoding takes a number only when the whole text is one.
    {"decode 12abc", [](A a, O o) { return decode(a, o, 3, "12abc"); }, -100001, "can not decode \"12abc\" for signal 3 (Temperature): not a number", nullptr},
    {"decode 0x10", [](A a, O o) { return decode(a, o, 3, "0x10"); }, -100001, "can not decode \"0x10\" for signal 3 (Temperature): not a number", nullptr},
    {"decode a unit after the number", [](A a, O o) { return decode(a, o, 0, "10 km/h"); }, -100001, "can not decode \"10 km/h\" for signal 0 (Speed): not a number", nullptr},
    {"decode nan", [](A a, O o) { return decode(a, o, 3, "nan"); }, -100001, "can not decode \"nan\" for signal 3 (Temperature): not a number", nullptr},
    {"decode empty", [](A a, O o) { return decode(a, o, 3, ""); }, -100001, "can not decode \"\" for signal 3 (Temperature): not a number", nullptr},
    {"decode 12.5 on a 0.5 scale", [](A a, O o) { return decode(a, o, 3, " 12.5 "); }, 0, nullptr, nullptr, 105},
    {"decode a logical name", [](A a, O o) { return decode(a, o, 1, "run"); }, 0, nullptr, nullptr, 1},
    {"decode a name no range has", [](A a, O o) { return decode(a, o, 1, "walk"); }, -100016, "no value range of signal 1 (Mode) takes \"walk\"", nullptr},
    {"decode beyond the raw range", [](A a, O o) { return decode(a, o, 3, "200"); }, -100016, "no value range of signal 3 (Temperature) takes \"200\"", nullptr},
    {"decode without encoding", [](A a, O o) { return decode(a, o, 2, "42"); }, -100016, "signal 2 (Flag) has no encoding; \"42\" is read as a number", nullptr, 42},
    {"decode without encoding, no number", [](A a, O o) { return decode(a, o, 2, "4x"); }, -100001, "can not decode \"4x\" for signal 2 (Flag): not a number", nullptr},
    {"decode a signal the section lacks", [](A a, O o) { return decode(a, o, 99, "1"); }, -100008, "signal number 99 does not exist", nullptr},
    {"decode a null text", [](A a, O o) { return decode(a, o, 3, nullptr); }, -100008, "encSignal should not be null", nullptr},
    {"encode without encoding", [](A a, O) { return encode(a, 2, 1); }, -100016, "signal 2 (Flag) has no encoding", nullptr},
    {"encode a raw value no range takes", [](A a, O) { return encode(a, 3, 255); }, -100001, "no value range of signal 3 (Temperature) takes the raw value 255", nullptr},

    // Command integers fit a signed or an unsigned 32-bit parameter whole.
    {"targetcfg_wr index above 32 bits", [](A a, O) { return send(a.channel0, "targetcfg_wr 0x100000005 1"); }, -100008, "targetcfg_wr parameter 1 has to be in range [-2147483648;4294967295] but is 4294967301", "targetcfg_wr"},
    {"targetcfg_wr index 64", [](A a, O) { return send(a.channel0, "targetcfg_wr 64 1"); }, -100008, "targetcfg_wr command parameter has to be in range [0;63] but is 64", "targetcfg_wr"},
    {"persistent_rd variable 64", [](A a, O) { return send(a.channel0, "persistent_rd 64"); }, -100008, "persistent_rd variable number parameter has to be in range [0;63] but is 64", "persistent_rd"},
    {"start schedule= above 32 bits", [](A a, O) { return send(a.lin, "start schedule=0x100000001"); }, -100008, "start parameter schedule has to be in range [-2147483648;4294967295] but is 4294967297", "start"},
    {"mon_frame second value above 32 bits", [](A a, O) { return send(a.lin, "mon_frame 0x10 0x100000002 2 [1 2]"); }, -100008, "mon_frame parameter 2 has to be in range [-2147483648;4294967295] but is 4294967298", "mon_frame"},
    {"mon_set data element above 32 bits", [](A a, O) { return send(a.lin, "mon_set 5 [1 0x100000000]"); }, -100008, "mon_set parameter 2 element 2 has to be in range [-2147483648;4294967295] but is 4294967296", "mon_set"},
    {"disframe mode written as 2^64 - 1", [](A a, O) { return send(a.lin, "disframe 0 18446744073709551615"); }, -100008, "disframe parameter 2 has to be in range [-2147483648;4294967295] but is 18446744073709551615", "disframe"},
    {"mon_on -1", [](A a, O) { return send(a.lin, "mon_on -1"); }, 0, nullptr, "mon_on"},
    {"mon_on 0xFFFFFFFF", [](A a, O) { return send(a.lin, "mon_on 0xFFFFFFFF 1"); }, 0, nullptr, "mon_on"},
    {"macro_exec takes 64-bit parameters", [](A a, O) { return send(a.lin, "macro_exec 1 0x123456789"); }, 0, nullptr, "macro_exec"},
    {"mon_frame with extra arguments", [](A a, O) { return send(a.lin, "mon_frame 1 2 2 [1 2] 5"); }, -100021, "invalid argument list for command 'mon_frame'!", "mon_frame"},

    // A signal value fits the signal's bits.
    {"setsig Speed 0x12345", [](A a, O) { return KXC_setsig(a.lin, 0, 0x12345); }, -100008, "can not set signal 0 (Speed) of 16 bits: the value 74565 (0x12345) does not fit", "setsig"},
    {"setsig Mode 0x12", [](A a, O) { return KXC_setsig(a.lin, 1, 0x12); }, -100008, "can not set signal 1 (Mode) of 4 bits: the value 18 (0x12) does not fit", "setsig"},
    {"setsig Flag 2", [](A a, O) { return send(a.lin, "setsig 2 2"); }, -100008, "can not set signal 2 (Flag) of 1 bit: the value 2 (0x2) does not fit", "setsig"},
    {"setsig Mode -9", [](A a, O) { return send(a.lin, "setsig 1 -9 0"); }, -100008, "can not set signal 1 (Mode) of 4 bits: the value -9 (0xfffffffffffffff7) does not fit", "setsig"},
    {"setsig five bytes on three", [](A a, O) { return send(a.lin, "setsig 4 [1 2 3 4 5]"); }, -100008, "can not set signal 4 (Position) of 24 bits: 5 bytes do not fit", "setsig"},
    {"setsig a byte of nine bits", [](A a, O) { return send(a.lin, "setsig 4 [1 0x100 3]"); }, -100008, "can not set signal 4 (Position) of 24 bits: byte 2 is 256 (0x100), wider than 8 bits", "setsig"},
    {"setsig Speed 0xFFFF", [](A a, O) { return KXC_setsig(a.lin, 0, 0xFFFF); }, 0, nullptr, "setsig"},
    {"setsig Speed -1", [](A a, O) { return KXC_setsig(a.lin, 0, ~0ull); }, 0, nullptr, "setsig"},
    {"setsig three bytes", [](A a, O) { return send(a.lin, "setsig 4 [1 0xFF -1]"); }, 0, nullptr, "setsig"},

    // Failing checks of the commands leave their own texts.
    {"varwr without an SDF", [](A a, O) { return send(a.can, "varwr 0 0 [1]"); }, -100010, "can not get array without a loaded sdf", "varwr"},
    {"varrd without an SDF", [](A a, O) { return send(a.can, "varrd 0 0 1"); }, -100010, "can not get array without a loaded sdf", "varrd"},
    {"start schedule=0 without an SDF", [](A a, O) { return send(a.can, "start schedule=0"); }, -100010, "can not start a schedule without a loaded sdf", "start"},
    {"setnodesimu without an SDF", [](A a, O) { return send(a.can, "setnodesimu 0 1"); }, -100010, "can not execute setnodesimu without a loaded sdf", "setnodesimu"},
    {"disframe mode -5", [](A a, O) { return send(a.lin, "disframe 0xff -5"); }, -100008, "Reporting mode 4294967291 is not supported", "disframe"},
    {"getSignalsInFrame into NULL", [](A a, O) { return KXC_getSignalsInFrame(a.lin, 0, nullptr, 3); }, -100008, "signalList should not be null", nullptr},
};
// clang-format on

class SignalCommandAnswers : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(api.loaded, 0); }

    // Runs the row after a sentinel text and a cleared command history.
    int run(const Row& row, Outputs& out)
    {
        debug::ErrorStream("", 0, "", "default") << "sentinel";
        api.device->clearReceived();
        return row.call(api, out);
    }

    LoadedDevice api;
};

TEST_F(SignalCommandAnswers, Codes)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        Outputs out;
        EXPECT_EQ(run(row, out), row.code);
    }
}

TEST_F(SignalCommandAnswers, EachFailureStoresItsOwnText)
{
    for (const Row& row : kRows) {
        if (!row.text)
            continue;
        SCOPED_TRACE(row.what);
        Outputs out;
        run(row, out);
        EXPECT_EQ(lastError(), row.text);
    }
}

TEST_F(SignalCommandAnswers, NothingSentOrStoredOnFailure)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        Outputs out;
        const int code = run(row, out);
        EXPECT_EQ(out.value, row.value);
        // The device answered a command before the call returned.
        if (row.command) {
            EXPECT_EQ(api.receivedCommand(row.command), code >= 0) << row.command;
        }
    }
}

TEST_F(SignalCommandAnswers, RecordsOfSignalsWithoutValueCarryTheirNumbers)
{
    _KXC_SIGNAL records[4];
    std::memset(records, 0xEE, sizeof records);
    const int command = api.frame("Command");
    ASSERT_EQ(KXC_getSignalsInFrame(api.lin, command, records, 4), 3);
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].index, i);  // Speed, Mode, Flag
        EXPECT_EQ(records[i].value, 0u);
        EXPECT_EQ(records[i].timestamp, 0u);
        uint64_t value = 0;
        EXPECT_EQ(KXC_getSignalValue(api.lin, static_cast<int>(i), &value), -100009);
    }
    EXPECT_EQ(records[3].index, 0xEEEEEEEEu);
}

} // namespace
