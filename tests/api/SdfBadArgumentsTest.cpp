// Every export of the SDF-facing API with each kind of bad handle and bad
// argument, on a LIN channel holding the project's small LDF: the code, the
// last-error text (or none), and that nothing was written.

#include "api/SdfApiFixture.h"
#include "core/ErrorStream.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

// Runs tables of bad calls against the exports and checks three things after each: the returned
// code, the last-error text, and that the output memory still holds its fill pattern. One test
// walks handleRows with four kinds of bad handle; the other uses good handles and rows that each
// carry an unusable argument. Before a call both tests write a sentinel to the last-error text and
// reset a shared Outputs object. That order matters, because the checks compare with the state set
// just before the call.
constexpr const char* kUnchanged = "(unchanged)";

// Holds the buffers that the table rows hand to the exports. Keeping them in one object lets a
// single byte comparison notice a write to any member, even one the call was not given. Members
// must stay plain data, because reset overwrites the whole object byte by byte; a std::string in
// here would be destroyed by that.
struct Outputs {
    _KXC_FRAME frame;
    _KXC_SIGNAL signals[4];
    _KXC_SDFINFO sdfInfo;
    _KXC_SECTIONINFO sectionInfo;
    // Longer than the lengths the rows pass with it, which are 8 at most, except for the dmRead
    // row that asks for 0xFFFFFFFF bytes and has to be refused before anything is copied.
    uint8_t bytes[64];
    char text[64];
    char unit[16];
    uint64_t value;
    // Also receives the decoded value of KXC_decodeSignal, which is an int64_t too.
    int64_t stamp;
    // One element for each result of KXC_getFrameDetails, in the order id, size, node and type.
    int numbers[4];

    Outputs() { reset(); }
    // The fill covers the padding between members as well as the members. The cast to void* tells
    // the compiler that writing raw bytes over a class type is intended.
    void reset() { std::memset(static_cast<void*>(this), 0x5a, sizeof *this); }
    // True while each byte is still 0x5a. Clearing a buffer to zero counts as a write and is
    // caught; storing the value 0x5a itself would go unnoticed.
    bool untouched() const
    {
        const auto* p = reinterpret_cast<const uint8_t*>(this);
        return std::all_of(p, p + sizeof *this, [](uint8_t b) { return b == 0x5a; });
    }
};

// Gives the last-error text a known value. If it is still there after a call, the call reported no
// message; if it is gone, the message is a fresh one and not left over from an earlier row.
void setSentinel()
{
    debug::ErrorStream("", 0, "", "default") << "sentinel";
}

// A text result as a code: 0 for the empty text the failures give.
int emptyText(const char* text)
{
    // Null gives 1, not 0, so an export that returned null for a bad handle would fail its row
    // instead of passing as empty. A real text such as "Normal" gives 1 as well.
    return text && *text == '\0' ? 0 : 1;
}

// The kind of handle an export expects. The handle test also uses it to choose the wrong kind: a
// connection for a Channel row, a channel for a Connection row.
enum class Takes { Channel, Connection };

struct HandleRow {
    const char* name;
    Takes takes;
    // Passes the handle under test on to the export and points its results into the given Outputs.
    // The row stores neither, so it can be called again with another handle.
    std::function<int(KXC_HANDLE, Outputs&)> call;
    // What each bad handle must give: -100002, or 0 in the rows whose export returns a text and
    // goes through emptyText.
    int failure;
};

// The arguments besides the handle are fixed in each row, and the handle has to be judged before
// them: KXC_loadSDF gets the path "/nonexistent" and must still answer -100002 instead of
// complaining about the file. A new export is covered by adding a row with the right Takes value;
// a wrong one would make the test pass a good handle as the "wrong kind".
std::vector<HandleRow> handleRows()
{
    // Static because the lambdas run after this function has returned. It also lets them use the
    // arrays without a capture, which ordinary locals would need.
    static const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    static const int values[2] = {1, 2};
    using O = Outputs;
    const Takes ch = Takes::Channel;
    const Takes co = Takes::Connection;
    return {
        {"KXC_getLastFrame", ch, [](KXC_HANDLE h, O& o) { return KXC_getLastFrame(h, 0, &o.frame); }, -100002},
        {"KXC_getSignalValue", ch, [](KXC_HANDLE h, O& o) { return KXC_getSignalValue(h, -1, &o.value); }, -100002},
        {"KXC_getSignalValueByName", ch, [](KXC_HANDLE h, O& o) { return KXC_getSignalValueByName(h, "Speed", &o.value); }, -100002},
        {"KXC_getSignalValueWithTimestamp", ch, [](KXC_HANDLE h, O& o) { return KXC_getSignalValueWithTimestamp(h, -2, &o.value, &o.stamp); }, -100002},
        {"KXC_getSignalArray", ch, [](KXC_HANDLE h, O& o) { return KXC_getSignalArray(h, -1, o.bytes); }, -100002},
        {"KXC_getSignalArrayByName", ch, [](KXC_HANDLE h, O& o) { return KXC_getSignalArrayByName(h, "Position", o.bytes); }, -100002},
        {"KXC_getSignalArrayWithTimestamp", ch, [](KXC_HANDLE h, O& o) { return KXC_getSignalArrayWithTimestamp(h, -2, o.bytes, &o.stamp); }, -100002},
        {"KXC_setsig", ch, [](KXC_HANDLE h, O&) { return KXC_setsig(h, 0, 1); }, -100002},
        {"KXC_varRead", ch, [](KXC_HANDLE h, O& o) { return KXC_varRead(h, 0, o.bytes, 4); }, -100002},
        {"KXC_varWrite", ch, [](KXC_HANDLE h, O&) { return KXC_varWrite(h, 0, data, 4); }, -100002},
        {"KXC_getDTLRequestStatus", ch, [](KXC_HANDLE h, O&) { return KXC_getDTLRequestStatus(h); }, -100002},
        {"KXC_getDTLResponseStatus", ch, [](KXC_HANDLE h, O&) { return KXC_getDTLResponseStatus(h); }, -100002},
        {"KXC_setDTLMode", ch, [](KXC_HANDLE h, O&) { return KXC_setDTLMode(h, 1); }, -100002},
        {"KXC_sendDTLRequest", ch, [](KXC_HANDLE h, O&) { return KXC_sendDTLRequest(h, 1, 8, data); }, -100002},
        {"KXC_sendDTLResponse", ch, [](KXC_HANDLE h, O&) { return KXC_sendDTLResponse(h, 1, 8, data); }, -100002},
        {"KXC_sendRawMasterRequest", ch, [](KXC_HANDLE h, O&) { return KXC_sendRawMasterRequest(h, data, 1); }, -100002},
        {"KXC_getRawSlaveResponse", ch, [](KXC_HANDLE h, O& o) { return KXC_getRawSlaveResponse(h, o.bytes, 8); }, -100002},
        {"KXC_sendRawSlaveResponse", ch, [](KXC_HANDLE h, O&) { return KXC_sendRawSlaveResponse(h, data, data, data, 8); }, -100002},
        {"KXC_updRawSlaveResponse", ch, [](KXC_HANDLE h, O&) { return KXC_updRawSlaveResponse(h); }, -100002},
        {"KXC_mon_set", ch, [](KXC_HANDLE h, O&) { return KXC_mon_set(h, 1, values, 2); }, -100002},
        {"KXC_mon_xmit", ch, [](KXC_HANDLE h, O&) { return KXC_mon_xmit(h, 1, 10); }, -100002},
        {"KXC_mon_set_xmit", ch, [](KXC_HANDLE h, O&) { return KXC_mon_set_xmit(h, 1, values, 2, 10); }, -100002},
        {"KXC_dmStart", ch, [](KXC_HANDLE h, O&) { return KXC_dmStart(h, 1, 2, 3, 4); }, -100002},
        {"KXC_dmWrite", ch, [](KXC_HANDLE h, O&) { return KXC_dmWrite(h, data, 8); }, -100002},
        {"KXC_dmPulse", ch, [](KXC_HANDLE h, O&) { return KXC_dmPulse(h, 1, 2); }, -100002},
        {"KXC_dmDelay", ch, [](KXC_HANDLE h, O&) { return KXC_dmDelay(h, 1); }, -100002},
        {"KXC_dmStop", ch, [](KXC_HANDLE h, O&) { return KXC_dmStop(h); }, -100002},
        {"KXC_dmReportConfig", ch, [](KXC_HANDLE h, O&) { return KXC_dmReportConfig(h, 5, 8); }, -100002},
        {"KXC_dmPrepare", ch, [](KXC_HANDLE h, O&) { return KXC_dmPrepare(h, 1); }, -100002},
        {"KXC_dmRead", ch, [](KXC_HANDLE h, O& o) { return KXC_dmRead(h, o.bytes, 4); }, -100002},
        {"KXC_dmReadTimeout", ch, [](KXC_HANDLE h, O& o) { return KXC_dmReadTimeout(h, o.bytes, 4, 0); }, -100002},
        {"KXC_loadSDF", co, [](KXC_HANDLE h, O&) { return KXC_loadSDF(h, "/nonexistent", 0); }, -100002},
        {"KXC_loadLDF", co, [](KXC_HANDLE h, O&) { return KXC_loadLDF(h, kDemoLdf.c_str(), 0); }, -100002},
        {"KXC_downloadSDF", co, [](KXC_HANDLE h, O&) { return KXC_downloadSDF(h, 2); }, -100002},
        {"KXC_getSDFInfo", co, [](KXC_HANDLE h, O& o) { return KXC_getSDFInfo(h, &o.sdfInfo); }, -100002},
        {"KXC_getSectionInfo", co, [](KXC_HANDLE h, O& o) { return KXC_getSectionInfo(h, 0, &o.sectionInfo); }, -100002},
        {"KXC_getChannelSectionDescription", ch, [](KXC_HANDLE h, O&) { return emptyText(KXC_getChannelSectionDescription(h)); }, 0},
        {"KXC_getNodeCount", ch, [](KXC_HANDLE h, O&) { return KXC_getNodeCount(h); }, -100002},
        {"KXC_getFrameCount", ch, [](KXC_HANDLE h, O&) { return KXC_getFrameCount(h); }, -100002},
        {"KXC_getSignalCount", ch, [](KXC_HANDLE h, O&) { return KXC_getSignalCount(h); }, -100002},
        {"KXC_getNodeName", ch, [](KXC_HANDLE h, O& o) { return KXC_getNodeName(h, 0, o.text, 8); }, -100002},
        {"KXC_getFrameName", ch, [](KXC_HANDLE h, O& o) { return KXC_getFrameName(h, 0, o.text, 8); }, -100002},
        {"KXC_getSignalName", ch, [](KXC_HANDLE h, O& o) { return KXC_getSignalName(h, 0, o.text, 8); }, -100002},
        {"KXC_getFrameDetails", ch, [](KXC_HANDLE h, O& o) { return KXC_getFrameDetails(h, 0, o.numbers, o.numbers + 1, o.numbers + 2, o.numbers + 3); }, -100002},
        {"KXC_getFrameNrForFrameId", ch, [](KXC_HANDLE h, O&) { return KXC_getFrameNrForFrameId(h, 0x10); }, -100002},
        {"KXC_getFrameIdForFrameNr", ch, [](KXC_HANDLE h, O&) { return KXC_getFrameIdForFrameNr(h, 0); }, -100002},
        {"KXC_getSignalsInFrameCount", ch, [](KXC_HANDLE h, O&) { return KXC_getSignalsInFrameCount(h, 0); }, -100002},
        {"KXC_getSignalInFrame", ch, [](KXC_HANDLE h, O&) { return KXC_getSignalInFrame(h, 0, 0); }, -100002},
        {"KXC_getSignalsInFrame", ch, [](KXC_HANDLE h, O& o) { return KXC_getSignalsInFrame(h, 0, o.signals, 4); }, -100002},
        {"KXC_getSignalSize", ch, [](KXC_HANDLE h, O&) { return KXC_getSignalSize(h, 0); }, -100002},
        {"KXC_isSignalArray", ch, [](KXC_HANDLE h, O&) { return KXC_isSignalArray(h, 0); }, -100002},
        {"KXC_isSignalEmulated", ch, [](KXC_HANDLE h, O&) { return KXC_isSignalEmulated(h, 0); }, -100002},
        {"KXC_getNodeForSignal", ch, [](KXC_HANDLE h, O&) { return KXC_getNodeForSignal(h, 0); }, -100002},
        {"KXC_encodeSignal", ch, [](KXC_HANDLE h, O& o) {
             // The sizes are read and written by the call, so each call starts with new ones. They
             // lie outside Outputs, so a changed size is not noticed by untouched; the two text
             // buffers are covered.
             size_t n0 = sizeof o.text, n1 = sizeof o.unit;
             return KXC_encodeSignal(h, 3, 0, o.text, &n0, o.unit, &n1); }, -100002},
        {"KXC_decodeSignal", ch, [](KXC_HANDLE h, O& o) { return KXC_decodeSignal(h, 3, "off", &o.stamp); }, -100002},
        {"KXC_SDF_getNumSchedules", ch, [](KXC_HANDLE h, O&) { return KXC_SDF_getNumSchedules(h); }, -100002},
        {"KXC_SDF_getScheduleName", ch, [](KXC_HANDLE h, O&) { return emptyText(KXC_SDF_getScheduleName(h, 0)); }, 0},
        {"KXC_SDF_getScheduleNr", ch, [](KXC_HANDLE h, O&) { return KXC_SDF_getScheduleNr(h, "Normal"); }, -100002},
        {"KXC_SDF_getSignalNr", ch, [](KXC_HANDLE h, O&) { return KXC_SDF_getSignalNr(h, "Speed"); }, -100002},
        {"KXC_SDF_getFrameNr", ch, [](KXC_HANDLE h, O&) { return KXC_SDF_getFrameNr(h, "Command"); }, -100002},
        {"KXC_SDF_getNodeNr", ch, [](KXC_HANDLE h, O&) { return KXC_SDF_getNodeNr(h, "Door"); }, -100002},
        {"KXC_SDF_getMacroNr", ch, [](KXC_HANDLE h, O&) { return KXC_SDF_getMacroNr(h, "M"); }, -100002},
        {"KX_SDF_getNumSchedules", co, [](KXC_HANDLE h, O&) { return KX_SDF_getNumSchedules(h); }, -100002},
        {"KX_SDF_getScheduleName", co, [](KXC_HANDLE h, O&) { return emptyText(KX_SDF_getScheduleName(h, 0)); }, 0},
        {"KX_SDF_getScheduleNr", co, [](KXC_HANDLE h, O&) { return KX_SDF_getScheduleNr(h, "Normal"); }, -100002},
        {"KX_SDF_getSignalNr", co, [](KXC_HANDLE h, O&) { return KX_SDF_getSignalNr(h, "Speed"); }, -100002},
        {"KX_SDF_getFrameNr", co, [](KXC_HANDLE h, O&) { return KX_SDF_getFrameNr(h, "Command"); }, -100002},
        {"KX_SDF_getNodeNr", co, [](KXC_HANDLE h, O&) { return KX_SDF_getNodeNr(h, "Door"); }, -100002},
        {"KX_SDF_getMacroNr", co, [](KXC_HANDLE h, O&) { return KX_SDF_getMacroNr(h, "M"); }, -100002},
    };
}

} // namespace

// Tries each row with four handles that its export must refuse. All of them have to look the same
// to the caller: the row's failure result, no new error text and no output.
TEST(SdfBadArguments, EveryHandleClassIsRefused)
{
    LoadedDevice api;
    ASSERT_EQ(api.loaded, 0);
    KXC_HANDLE releasedChannel = nullptr;
    KXC_HANDLE releasedConnection = nullptr;
    {
        // This second device lives only inside the block. Its handles are copied out before it is
        // destroyed, so they were valid once, while api stays open and supplies the handles of the
        // wrong kind.
        LoadedDevice closed;
        releasedChannel = closed.lin;
        releasedConnection = closed.connection;
    }
    // Its address is a non-null pointer to real memory that the library never gave out, unlike the
    // released handles.
    int notAHandle = 0;
    Outputs out;
    for (const HandleRow& row : handleRows()) {
        const bool connection = row.takes == Takes::Connection;
        // Built for each row, because two of the entries depend on what the row takes. For
        // KXC_getNodeCount, a Channel row, they are the released channel and api.connection; for
        // KXC_getSDFInfo, a Connection row, the released connection and api.lin.
        const std::pair<const char*, KXC_HANDLE> bad[] = {
            {"0", nullptr},
            {"released", connection ? releasedConnection : releasedChannel},
            {"wrong kind", connection ? api.lin : api.connection},
            {"never a handle", &notAHandle},
        };
        for (const auto& [what, handle] : bad) {
            SCOPED_TRACE(std::string(row.name) + " with a handle: " + what);
            // Text and fill are renewed for each handle, not just for each row, so a failure
            // belongs to the call named in the trace.
            setSentinel();
            out.reset();
            EXPECT_EQ(row.call(handle, out), row.failure);
            // A bad handle is reported by the result alone. An export that also set a message here
            // would fail, in contrast to the bad arguments in the next test.
            EXPECT_EQ(lastError(), "sentinel");
            EXPECT_TRUE(out.untouched());
        }
    }
}

// The handles are good here, so the result comes from the argument checks. The expected code is
// -100008 except in two rows: the overlong LDF path gives -100007, and the overlong name in
// KXC_SDF_getSignalNr gives -1.
TEST(SdfBadArguments, EveryPointerLengthAndTextClassIsRefused)
{
    LoadedDevice api;
    ASSERT_EQ(api.loaded, 0);
    struct Row {
        const char* what;
        // Takes the whole device because some rows need its channel and others its connection.
        std::function<int(const LoadedDevice&, Outputs&)> call;
        int code;
        // Has three meanings: null leaves the message unchecked, kUnchanged demands that none was
        // set, and other texts must match in full.
        const char* text;
    };
    // 65536 characters are 64 KiB. The lambdas that use the string capture it by reference, so it
    // has to be declared before the rows and outlive them.
    const std::string kLong(65536, 'a');
    // Several messages repeat the refused value, so they also pin how it is printed: the dmRead
    // size 0xFFFFFFFF must appear unsigned, as 4294967295, next to the limit of 16777216 bytes,
    // which is 16 MiB. An unknown name is treated in two ways: KXC_SDF_getSignalNr answers -1 and
    // sets no message, whereas KXC_getSignalValueByName fails with -100008.
    const Row rows[] = {
        {"getLastFrame null", [](const LoadedDevice& a, Outputs&) { return KXC_getLastFrame(a.lin, 0, nullptr); }, -100008, "frame parameter should not be null"},
        {"getLastFrame -1", [](const LoadedDevice& a, Outputs& o) { return KXC_getLastFrame(a.lin, -1, &o.frame); }, -100008, "frame number -1 does not exist"},
        {"getSignalValue null", [](const LoadedDevice& a, Outputs&) { return KXC_getSignalValue(a.lin, 0, nullptr); }, -100008, "value should not be null"},
        {"getSignalValue -3", [](const LoadedDevice& a, Outputs& o) { return KXC_getSignalValue(a.lin, -3, &o.value); }, -100008, "signal number -3 does not exist"},
        {"getSignalArray null", [](const LoadedDevice& a, Outputs&) { return KXC_getSignalArray(a.lin, -1, nullptr); }, -100008, "value should not be null"},
        {"valueByName null name", [](const LoadedDevice& a, Outputs& o) { return KXC_getSignalValueByName(a.lin, nullptr, &o.value); }, -100008, "signalName should not be null"},
        {"valueByName 64 KiB", [&](const LoadedDevice& a, Outputs& o) { return KXC_getSignalValueByName(a.lin, kLong.c_str(), &o.value); }, -100008, nullptr},
        {"arrayByName empty", [](const LoadedDevice& a, Outputs& o) { return KXC_getSignalArrayByName(a.lin, "", o.bytes); }, -100008, "signal \"\" does not exist"},
        {"varRead null", [](const LoadedDevice& a, Outputs&) { return KXC_varRead(a.lin, 0, nullptr, 1); }, -100008, "dstbuf should not be null"},
        {"varWrite null", [](const LoadedDevice& a, Outputs&) { return KXC_varWrite(a.lin, 0, nullptr, 1); }, -100008, "data should not be null"},
        {"varRead no signal", [](const LoadedDevice& a, Outputs& o) { return KXC_varRead(a.lin, 99, o.bytes, 1); }, -100008, "signal number 99 does not exist"},
        {"sendDTLRequest null", [](const LoadedDevice& a, Outputs&) { return KXC_sendDTLRequest(a.lin, 1, 1, nullptr); }, -100008, "data should not be null"},
        {"sendDTLResponse negative", [](const LoadedDevice& a, Outputs& o) { return KXC_sendDTLResponse(a.lin, 1, -1, o.bytes); }, -100008, "length should not be negative (is -1)"},
        {"getRawSlaveResponse negative", [](const LoadedDevice& a, Outputs& o) { return KXC_getRawSlaveResponse(a.lin, o.bytes, -1); }, -100008, "length should not be negative"},
        {"mon_set null", [](const LoadedDevice& a, Outputs&) { return KXC_mon_set(a.lin, 1, nullptr, 1); }, -100008, "databytes should not be null"},
        {"dmWrite null", [](const LoadedDevice& a, Outputs&) { return KXC_dmWrite(a.lin, nullptr, 1); }, -100008, "data should not be null"},
        {"dmReadTimeout size 0", [](const LoadedDevice& a, Outputs& o) { return KXC_dmReadTimeout(a.lin, o.bytes, 0, 0); }, -100008, "bufferSize should be a positive value"},
        {"dmRead beyond the queue", [](const LoadedDevice& a, Outputs& o) { return KXC_dmRead(a.lin, o.bytes, 0xFFFFFFFFu); }, -100008, "bufferSize 4294967295 is more than the 16777216 bytes the direct-mode queue holds"},
        {"loadSDF null", [](const LoadedDevice& a, Outputs&) { return KXC_loadSDF(a.connection, nullptr, 0); }, -100008, "filename should not be null"},
        {"loadLDF 64 KiB path", [&](const LoadedDevice& a, Outputs&) { return KXC_loadLDF(a.connection, kLong.c_str(), 0); }, -100007, nullptr},
        {"getSDFInfo null", [](const LoadedDevice& a, Outputs&) { return KXC_getSDFInfo(a.connection, nullptr); }, -100008, "pSDFInfo should not be null"},
        {"getSectionInfo null", [](const LoadedDevice& a, Outputs&) { return KXC_getSectionInfo(a.connection, 0, nullptr); }, -100008, "pSectionInfo should not be null"},
        {"getSectionInfo 99", [](const LoadedDevice& a, Outputs& o) { return KXC_getSectionInfo(a.connection, 99, &o.sectionInfo); }, -100008, "section number 99 does not exist (the SDF has 2 sections)"},
        {"getNodeName null", [](const LoadedDevice& a, Outputs&) { return KXC_getNodeName(a.lin, 0, nullptr, 8); }, -100008, "dstbuf should not be null"},
        {"getNodeName negative", [](const LoadedDevice& a, Outputs& o) { return KXC_getNodeName(a.lin, 0, o.text, -1); }, -100008, "buflen should not be negative"},
        {"getFrameName 0", [](const LoadedDevice& a, Outputs& o) { return KXC_getFrameName(a.lin, 0, o.text, 0); }, -100008, "buflen should be a positive value"},
        {"getSignalName -5", [](const LoadedDevice& a, Outputs& o) { return KXC_getSignalName(a.lin, 0, o.text, -5); }, -100008, "buflen should be a positive value"},
        {"getSignalName no signal", [](const LoadedDevice& a, Outputs& o) { return KXC_getSignalName(a.lin, 99, o.text, 8); }, -100008, "signal number 99 does not exist"},
        {"getFrameDetails no frame", [](const LoadedDevice& a, Outputs& o) { return KXC_getFrameDetails(a.lin, 9, o.numbers, nullptr, nullptr, nullptr); }, -100008, "frame number 9 does not exist"},
        {"getSignalsInFrame negative", [](const LoadedDevice& a, Outputs& o) { return KXC_getSignalsInFrame(a.lin, 0, o.signals, -1); }, -100008, "signalListLen should not be negative"},
        {"encodeSignal no length", [](const LoadedDevice& a, Outputs& o) { return KXC_encodeSignal(a.lin, 3, 0, o.text, nullptr, nullptr, nullptr); }, -100008, "buffLen0 should not be null"},
        {"encodeSignal no unit length", [](const LoadedDevice& a, Outputs& o) { size_t n = 8; return KXC_encodeSignal(a.lin, 3, 0, nullptr, &n, o.unit, nullptr); }, -100008, "buffLen1 should not be null"},
        {"decodeSignal null text", [](const LoadedDevice& a, Outputs& o) { return KXC_decodeSignal(a.lin, 3, nullptr, &o.stamp); }, -100008, "encSignal should not be null"},
        {"decodeSignal null value", [](const LoadedDevice& a, Outputs&) { return KXC_decodeSignal(a.lin, 3, "off", nullptr); }, -100008, "value should not be null"},
        {"SDF_getSignalNr null", [](const LoadedDevice& a, Outputs&) { return KXC_SDF_getSignalNr(a.lin, nullptr); }, -100008, "name should not be null"},
        {"SDF_getSignalNr 64 KiB", [&](const LoadedDevice& a, Outputs&) { return KXC_SDF_getSignalNr(a.lin, kLong.c_str()); }, -1, kUnchanged},
        {"KX_SDF_getMacroNr null", [](const LoadedDevice& a, Outputs&) { return KX_SDF_getMacroNr(a.connection, nullptr); }, -100008, "name should not be null"},
    };
    Outputs out;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        setSentinel();
        out.reset();
        EXPECT_EQ(row.call(api, out), row.code);
        // Compares pointers, not characters, so a row must use kUnchanged itself and not a literal
        // with the same words. This branch has to come first; the next one would expect
        // "(unchanged)" as the message.
        if (row.text == kUnchanged) {
            EXPECT_EQ(lastError(), "sentinel");
        } else if (row.text) {
            EXPECT_EQ(lastError(), row.text);
        }
        // Matters most where the output pointer is good and another argument is bad:
        // KXC_getSignalValue with signal -3 gets a usable value pointer and must leave it alone.
        EXPECT_TRUE(out.untouched());
    }
}
