// Every export of the no-struct, SDF handle, legacy and internal families
// with each kind of bad handle and each null pointer: the code, the
// last-error text (or none), and that nothing was written.

#include "api/CompanionFixture.h"
#include "kestrix/kestrix_internal.hpp"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

// Works through two tables of calls with bad arguments, one for handles and one for null pointers
// or bad sizes. Each row wraps its call in a lambda of one common form, so a single loop can run
// exports with very different parameters. Before each call the loop sets a known last-error text
// and fills the output memory with 0x5a; afterwards it compares the code, the text and every
// output byte. A bad handle must leave the last-error text alone, while a null pointer mostly sets
// a text of its own. A further export is covered by adding a row.
constexpr const char* kUnchanged = "(unchanged)";

// Output memory of the calls: every byte 0x5a until a call writes one.
struct Outputs {
    _KX_FRAME frame;
    _KX_SIGNAL signals[4];
    _KX_ERROR error;
    _KX_DTL dtl;
    _KXC_TARGETID target;
    _KXC_PORTINFO ports[2];
    SDF_SECTIONINFO section;
    // The arrays are shared between parameters: a row passes words, words + 1 and so on as
    // separate outputs, and some pass the same element twice. That does no harm, since no call
    // here may write any of them.
    uint32_t words[4];
    uint64_t wide[4];
    uint16_t halves[4];
    uint8_t bytes[4096];
    char text[256];
    unsigned long long range[2];
    // After reset this holds 0x5a, which is no proper bool value, so it is only ever looked at as
    // a byte.
    bool flag;
    // An input as well as an output: rows with array outputs store their capacity here before the
    // call, and so the comparison leaves it out.
    int size;

    Outputs() { reset(); }
    // Fills the whole object, padding included, which is what lets untouched compare it byte by
    // byte. This holds only while the members are plain data; a member such as std::string would
    // be destroyed by it.
    void reset() { std::memset(static_cast<void*>(this), 0x5a, sizeof *this); }
    bool untouched() const
    {
        // Reading any object through uint8_t pointers is allowed, so one loop covers all members
        // whatever their types.
        const auto* p = reinterpret_cast<const uint8_t*>(this);
        const auto* sizeAt = reinterpret_cast<const uint8_t*>(&size);
        for (std::size_t i = 0; i < sizeof *this; ++i) {
            // Skips exactly the bytes of size. A row that sets size to 2 changes them itself, and
            // that must not count as a write by the call.
            if (p + i >= sizeAt && p + i < sizeAt + sizeof size)
                continue;  // set by the rows that need it
            if (p[i] != 0x5a)
                return false;
        }
        return true;
    }
};

// Says which kind of handle a call expects. The loop uses it to pick the released handle and the
// live handle of another kind.
enum class Takes { Connection, Channel, Sdf, Section };

struct HandleRow {
    const char* name;
    Takes takes;
    // Takes the handle under test and the output memory; everything else a call needs is fixed
    // inside the lambda, so that the handle is the only bad argument.
    std::function<int(KXC_HANDLE, Outputs&)> call;
    // Connection and channel calls fail with -100002, the SDF calls with -100024.
    int failure;
};

// Puts a known text in place of the last error. Without it, a call that sets no text could not be
// told from one that sets the same text as the call before.
void setSentinel()
{
    debug::ErrorStream("", 0, "", "default") << "sentinel";
}

// Turns the result of a call that returns a handle into a number, so that it fits the table: a
// handle gives 0, null gives -1.
int handleResult(KXC_HANDLE h)
{
    return h ? 0 : -1;
}

// Builds one row for each call, with good values for all arguments but the handle. Calls that
// return no code are translated: a null section handle becomes -100024, and a checksum of 0
// becomes -100002. The functions that list macros, signals, sequences or sections get a callback
// that fails the test, because a refused call must not report even one item. Rows with a capacity
// set it to 2, so the size cannot be the reason for the refusal.
std::vector<HandleRow> handleRows()
{
    using T = Takes;
    // A real callback for the registration row, so that a missing function is not what gets
    // refused.
    auto frameCb = [](_KX_FRAME) {};
    return {
        {"KXCns_getTargetID", T::Connection, [](KXC_HANDLE h, Outputs& o) { return KXCns_getTargetID(h, o.halves, o.halves + 1, o.halves + 2, o.words, o.words + 1, o.words + 2, o.text, 8); }, -100002},
        {"KXCns_getSDFInfo", T::Connection, [](KXC_HANDLE h, Outputs& o) { return KXCns_getSDFInfo(h, o.text, o.halves, o.halves + 1, o.halves + 2); }, -100002},
        {"KXCns_getSectionInfo", T::Connection, [](KXC_HANDLE h, Outputs& o) { return KXCns_getSectionInfo(h, 0, o.text, o.words, o.halves); }, -100002},
        {"KXCns_getChannelInfo", T::Channel, [](KXC_HANDLE h, Outputs& o) { return KXCns_getChannelInfo(h, o.halves, o.halves + 1, o.text, 8, o.words, o.words + 1, o.words + 2, o.words + 3, nullptr); }, -100002},
        {"KXCns_getLastFrame", T::Channel, [](KXC_HANDLE h, Outputs& o) { return KXCns_getLastFrame(h, 0, o.words, o.words + 1, o.words + 2, o.words + 3, o.bytes, o.bytes + 1, o.halves, o.halves + 1, o.bytes + 9); }, -100002},
        {"KXCns_getNextFrameTimeout", T::Channel, [](KXC_HANDLE h, Outputs& o) { return KXCns_getNextFrameTimeout(h, o.words, o.words + 1, o.words + 2, o.words + 3, o.bytes, o.bytes + 1, o.halves, o.halves + 1, o.bytes + 9, 1); }, -100002},
        {"KXCns_getNextJumboFrame", T::Channel, [](KXC_HANDLE h, Outputs& o) { return KXCns_getNextJumboFrame(h, o.words, o.words + 1, o.words + 2, o.words + 3, o.words, o.bytes, o.halves, o.halves + 1, o.bytes + 9); }, -100002},
        {"KXCns_getNextSignal", T::Channel, [](KXC_HANDLE h, Outputs& o) { return KXCns_getNextSignal(h, o.words, o.words + 1, o.wide, o.words + 2, o.bytes, o.words + 3, o.halves); }, -100002},
        {"KXCns_getNextBusError", T::Channel, [](KXC_HANDLE h, Outputs& o) { return KXCns_getNextBusError(h, o.words, o.halves, o.halves + 1); }, -100002},
        {"KXCns_getNextDTLResponse", T::Channel, [](KXC_HANDLE h, Outputs& o) { return KXCns_getNextDTLResponse(h, o.words, o.bytes, o.words + 1, o.bytes + 1); }, -100002},
        {"KXCns_getNextFrames", T::Channel, [](KXC_HANDLE h, Outputs& o) { o.size = 2; return KXCns_getNextFrames(h, o.words, nullptr, nullptr, nullptr, nullptr, o.bytes, nullptr, nullptr, nullptr, &o.size); }, -100002},
        {"KXCns_getNextJumboFramesTimeout", T::Channel, [](KXC_HANDLE h, Outputs& o) { o.size = 2; return KXCns_getNextJumboFramesTimeout(h, o.words, nullptr, nullptr, nullptr, nullptr, o.bytes, nullptr, nullptr, nullptr, 1, &o.size); }, -100002},
        {"KXCns_getNextSignals", T::Channel, [](KXC_HANDLE h, Outputs& o) { o.size = 2; return KXCns_getNextSignals(h, o.words, nullptr, o.wide, nullptr, o.bytes, nullptr, nullptr, &o.size); }, -100002},
        {"KXCns_getNextSignalsForNumber", T::Channel, [](KXC_HANDLE h, Outputs& o) { return KXCns_getNextSignalsForNumber(h, o.words, nullptr, o.wide, nullptr, o.bytes, nullptr, nullptr, 2, 0); }, -100002},
        {"SDF_getSectionCount", T::Sdf, [](KXC_HANDLE h, Outputs&) { return SDF_getSectionCount(h); }, -100024},
        {"SDF_getSectionHandle", T::Sdf, [](KXC_HANDLE h, Outputs&) { return SDF_getSectionHandle(h, 0) ? 0 : -100024; }, -100024},
        {"SDF_getSectionInfo", T::Section, [](KXC_HANDLE h, Outputs& o) { return SDF_getSectionInfo(h, &o.section); }, -100024},
        {"SDF_downloadSectionToChannel", T::Section, [](KXC_HANDLE h, Outputs&) { return SDF_downloadSectionToChannel(h, nullptr); }, -100024},
        {"SDF_macroInfos", T::Section, [](KXC_HANDLE h, Outputs&) { return SDF_macroInfos(h, [](const SDF_MACROINFO&) { ADD_FAILURE(); }); }, -100024},
        {"SDF_signalInfos", T::Section, [](KXC_HANDLE h, Outputs&) { return SDF_signalInfos(h, [](const SDF_SIGNALINFO&) { ADD_FAILURE(); }); }, -100024},
        {"SDF_sequences", T::Section, [](KXC_HANDLE h, Outputs&) { return SDF_sequences(h, [](const std::string&, const std::vector<SDF_SEQUENCE_COMMAND>&) { ADD_FAILURE(); }); }, -100024},
        {"SDF_sectionInfos", T::Sdf, [](KXC_HANDLE h, Outputs&) { return SDF_sectionInfos(h, [](void*, const SDF_SECTIONINFO&) { ADD_FAILURE(); }); }, -100024},
        {"__getSignalRange", T::Channel, [](KXC_HANDLE h, Outputs& o) { return __getSignalRange(h, 0, o.range, o.range + 1); }, -100002},
        {"__isSigned", T::Channel, [](KXC_HANDLE h, Outputs& o) { return kestrix::__isSigned(h, 0, &o.flag); }, -100002},
        {"__registerEventPointerCallbackFunction", T::Channel, [](KXC_HANDLE h, Outputs&) { return __registerEventPointerCallbackFunction(h, nullptr, nullptr); }, -100002},
        {"__registerMacroStatePointerCallbackFunction", T::Channel, [](KXC_HANDLE h, Outputs&) { return __registerMacroStatePointerCallbackFunction(h, nullptr, nullptr); }, -100002},
        {"__calculateDownloadCRC", T::Connection, [](KXC_HANDLE h, Outputs&) { return __calculateDownloadCRC(h, companionModel()) == 0 ? -100002 : 0; }, -100002},
        {"KX_getNextFrameTimeout", T::Connection, [](KXC_HANDLE h, Outputs& o) { return KX_getNextFrameTimeout(h, &o.frame, 1); }, -100002},
        {"KX_getLastFrame", T::Connection, [](KXC_HANDLE h, Outputs& o) { return KX_getLastFrame(h, 0, &o.frame); }, -100002},
        {"KX_getNextBusError", T::Connection, [](KXC_HANDLE h, Outputs& o) { return KX_getNextBusError(h, &o.error); }, -100002},
        {"KX_getNextDTLRequest", T::Connection, [](KXC_HANDLE h, Outputs& o) { return KX_getNextDTLRequest(h, &o.dtl); }, -100002},
        {"KX_getTargetID", T::Connection, [](KXC_HANDLE h, Outputs& o) { return KX_getTargetID(h, &o.target); }, -100002},
        {"KX_getSignalValueByName", T::Connection, [](KXC_HANDLE h, Outputs& o) { return KX_getSignalValueByName(h, "Speed", o.halves); }, -100002},
        {"KX_getSignalsInFrame", T::Connection, [](KXC_HANDLE h, Outputs& o) { return KX_getSignalsInFrame(h, 0, o.signals, 4); }, -100002},
        {"KX_getFrameNrForFrameId", T::Connection, [](KXC_HANDLE h, Outputs&) { return KX_getFrameNrForFrameId(h, 0x10); }, -100002},
        {"KX_sendCommandFs", T::Connection, [](KXC_HANDLE h, Outputs&) { return KX_sendCommandFs(h, "macro_exec %M", "Stop"); }, -100002},
        {"KX_getAnswerByIndex", T::Connection, [](KXC_HANDLE h, Outputs& o) { return KX_getAnswerByIndex(h, 0, o.bytes, 4); }, -100002},
        {"KX_getAnswerTypeByName", T::Connection, [](KXC_HANDLE h, Outputs& o) { return KX_getAnswerTypeByName(h, "v", reinterpret_cast<int*>(o.words), o.wide); }, -100002},
        {"KX_mon_set_xmit", T::Connection, [](KXC_HANDLE h, Outputs&) { const int d[] = {1}; return KX_mon_set_xmit(h, 0x10, d, 1, 10); }, -100002},
        {"KX_registerDTLResponseCallback", T::Connection, [](KXC_HANDLE h, Outputs&) { return KX_registerDTLResponseCallback(h, nullptr); }, -100002},
        {"KX_registerFrameCallback", T::Connection, [frameCb](KXC_HANDLE h, Outputs&) { return KX_registerFrameCallback(h, frameCb); }, -100002},
        {"KX_getNodeName", T::Connection, [](KXC_HANDLE h, Outputs& o) { return KX_getNodeName(h, 0, o.text, 8); }, -100002},
        {"KX_encodeSignal", T::Connection, [](KXC_HANDLE h, Outputs& o) { size_t n = 8, m = 8; return KX_encodeSignal(h, 0, 1, o.text, &n, o.text + 16, &m); }, -100002},
        {"KX_getRawSlaveResponse", T::Connection, [](KXC_HANDLE h, Outputs& o) { return KX_getRawSlaveResponse(h, o.bytes, 8); }, -100002},
        {"KX_mon_xmit", T::Connection, [](KXC_HANDLE h, Outputs&) { return KX_mon_xmit(h, 0x10, 10); }, -100002},
        {"KX_downloadSDF", T::Connection, [](KXC_HANDLE h, Outputs&) { return KX_downloadSDF(h); }, -100002},
        {"KX_close", T::Connection, [](KXC_HANDLE h, Outputs&) { return KX_close(h); }, -100002},
    };
}

} // namespace

// Tries each row with four handles: null, one already released, a live one of the wrong kind, and
// an address that was never a handle. All four must give the same code.
TEST(CompanionBadArguments, EveryHandleClassIsRefused)
{
    ApiDevice api;
    assignCompanionModel(api);
    // Stays open to the end of the test, since it serves as the wrong kind for the section calls.
    const KXC_HANDLE sdf = kestrix::api::handleOf(companionModel());
    const KXC_HANDLE section = SDF_getSectionHandle(sdf, 1);
    // Declared outside the block below so that the values outlive the device they belong to.
    KXC_HANDLE releasedChannel = nullptr;
    KXC_HANDLE releasedConnection = nullptr;
    {
        // The end of this block destroys the fixture, and that is what makes its two handles
        // released ones.
        ApiDevice closed;
        releasedChannel = closed.lin;
        releasedConnection = closed.connection;
    }
    // A second handle of its own, closed at once. Closing sdf instead would also take away the
    // live handle used below.
    const KXC_HANDLE closedSdf = kestrix::api::handleOf(companionModel());
    SDF_close(closedSdf);
    // Its address is a valid pointer that the API never gave out, so the call has to find this out
    // by looking the value up.
    int notAHandle = 0;
    Outputs out;
    for (const HandleRow& row : handleRows()) {
        // Section rows share the last branch with the Sdf rows, so their released handle is a
        // closed file handle and not a closed section.
        const KXC_HANDLE released = row.takes == Takes::Connection ? releasedConnection
                                    : row.takes == Takes::Channel  ? releasedChannel
                                                                   : closedSdf;
        // These handles are all live: a connection call gets a channel, a channel call gets the
        // connection, and file and section are swapped. Knowing that a handle exists is thus not
        // enough; its kind has to match too.
        const KXC_HANDLE wrongKind = row.takes == Takes::Connection ? api.lin
                                     : row.takes == Takes::Channel  ? api.connection
                                     : row.takes == Takes::Sdf      ? section
                                                                    : sdf;
        const std::pair<const char*, KXC_HANDLE> bad[] = {
            {"0", nullptr}, {"released", released}, {"wrong kind", wrongKind}, {"never a handle", &notAHandle}};
        for (const auto& [what, handle] : bad) {
            // All rows fail at the same source lines, so the trace with name and kind of handle is
            // what tells them apart.
            SCOPED_TRACE(std::string(row.name) + " with a handle: " + what);
            // Needed before each single call, because the text would otherwise be left over from
            // the row before.
            setSentinel();
            out.reset();
            EXPECT_EQ(row.call(handle, out), row.failure);
            // A refused handle is reported by the code alone; the text of an earlier error stays
            // readable.
            EXPECT_EQ(lastError(), "sentinel");
            // Checks all outputs, not just those the row passed, so a write to the wrong place
            // shows up as well.
            EXPECT_TRUE(out.untouched());
        }
    }
    SDF_close(sdf);
}

// Here the handles are good and one pointer or size is bad. A few rows pin the order of the checks
// or the pointers that may be null.
TEST(CompanionBadArguments, EveryNullPointerIsRefused)
{
    ApiDevice api;
    // Gives the connection a loaded model, so that calls which need one are not refused for the
    // lack of it.
    assignCompanionModel(api);
    struct Row {
        const char* what;
        std::function<int(const ApiDevice&, Outputs&)> call;
        int code;
        // Has three meanings: a text that must match exactly, kUnchanged when the sentinel must
        // survive, and null when the text is not looked at.
        const char* text;
    };
    // A good frame for the row that tests the signal pointer next to it; were both null, the
    // complaint about the frame would hide the other.
    const _KX_FRAME frame{};
    // Some rows show more than a refused null. With a null handle and a null output,
    // SDF_getSectionInfo reports the handle, so that check comes first. KXCns_getNextSignal
    // accepts null for all its outputs: it returns -100009, a different code from the -100008 of a
    // bad argument, and sets no text. A capacity of 0 is refused with its own text, which names
    // the value, and a list length of -1 is refused as well.
    const Row rows[] = {
        {"KX_getNextSignal", [](const ApiDevice& a, Outputs&) { return KX_getNextSignal(a.connection, nullptr); }, -100008, "signaldata should not be null"},
        {"KX_getNextBusError", [](const ApiDevice& a, Outputs&) { return KX_getNextBusError(a.connection, nullptr); }, -100008, "errordata should not be null"},
        {"KX_getNextDTLRequest", [](const ApiDevice& a, Outputs&) { return KX_getNextDTLRequest(a.connection, nullptr); }, -100008, "frame should not be null"},
        {"KX_getNextFrameTimeout", [](const ApiDevice& a, Outputs&) { return KX_getNextFrameTimeout(a.connection, nullptr, 1); }, -100008, "framedata should not be null"},
        {"KX_getTargetID", [](const ApiDevice& a, Outputs&) { return KX_getTargetID(a.connection, nullptr); }, -100008, "targetID should not be null"},
        {"KX_getSignalValue", [](const ApiDevice& a, Outputs&) { return KX_getSignalValue(a.connection, 0, nullptr); }, -100008, "value should not be null"},
        {"KX_getSignalsInFrame", [](const ApiDevice& a, Outputs&) { return KX_getSignalsInFrame(a.connection, 0, nullptr, 2); }, -100008, "signalList should not be null"},
        {"KX_getSignalsInFrame negative", [](const ApiDevice& a, Outputs& o) { return KX_getSignalsInFrame(a.connection, 0, o.signals, -1); }, -100008, "signalListLen should not be negative"},
        {"KX_getSignalDataFromFrame frame", [](const ApiDevice& a, Outputs& o) { return KX_getSignalDataFromFrame(a.connection, nullptr, 0, o.signals); }, -100008, "frame should not be null"},
        {"KX_getSignalDataFromFrame signaldata", [&frame](const ApiDevice& a, Outputs&) { return KX_getSignalDataFromFrame(a.connection, &frame, 0, nullptr); }, -100008, "signaldata should not be null"},
        {"KX_searchKestrixPorts", [](const ApiDevice&, Outputs&) { const int n = 1; return KX_searchKestrixPorts(nullptr, &n); }, -100008, "ports should not be null"},
        {"KX_mon_set_xmit", [](const ApiDevice& a, Outputs&) { return KX_mon_set_xmit(a.connection, 0x10, nullptr, 1, 10); }, -100008, "databytes should not be null"},
        {"KX_sendCommandF", [](const ApiDevice& a, Outputs&) { return KX_sendCommandF(a.connection, nullptr); }, -100008, "format should not be null"},
        {"KX_sendCommandF null name", [](const ApiDevice& a, Outputs&) { return KX_sendCommandF(a.connection, "macro_exec %M", static_cast<const char*>(nullptr)); }, -100021, nullptr},
        {"__getKestrixPorts", [](const ApiDevice&, Outputs&) { return __getKestrixPorts(nullptr); }, -100008, "ports should not be null"},
        {"__getSignalRange", [](const ApiDevice& a, Outputs& o) { return __getSignalRange(a.lin, 0, nullptr, o.range); }, -100008, "min should not be null"},
        {"__isSigned", [](const ApiDevice& a, Outputs&) { return kestrix::__isSigned(a.lin, 0, nullptr); }, -100008, "result should not be null"},
        {"SDF_getSectionInfo", [](const ApiDevice&, Outputs&) { return SDF_getSectionInfo(nullptr, nullptr); }, -100024, kUnchanged},
        {"KXCns_getNextFrames size", [](const ApiDevice& a, Outputs& o) { return KXCns_getNextFrames(a.lin, o.words, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }, -100008, "size should not be null"},
        {"KXCns_getNextJumboFrames size 0", [](const ApiDevice& a, Outputs& o) { o.size = 0; return KXCns_getNextJumboFrames(a.lin, o.words, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &o.size); }, -100008, "size should be at least 1 (is 0)"},
        {"KXCns_getVersionString", [](const ApiDevice&, Outputs&) { return KXCns_getVersionString(nullptr, 8); }, -100008, "buffer should not be null"},
        {"KXCns_getNextSignal all null", [](const ApiDevice& a, Outputs&) { return KXCns_getNextSignal(a.lin, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }, -100009, kUnchanged},
        {"KXCns_openPort null texts", [](const ApiDevice&, Outputs&) { return handleResult(KXCns_openPort(1, 2, nullptr, nullptr)); }, -1, nullptr},
        {"SDF_open null", [](const ApiDevice&, Outputs&) { return handleResult(SDF_open(nullptr)); }, -1, "path should not be null"},
        {"SDF_openLDF null", [](const ApiDevice&, Outputs&) { return handleResult(SDF_openLDF(nullptr)); }, -1, "path should not be null"},
        {"KX_loadSDF null", [](const ApiDevice& a, Outputs&) { return KX_loadSDF(a.connection, nullptr, 0); }, -100008, nullptr},
    };
    Outputs out;
    // The rows run one after another on the same device, so a row must not close the connection or
    // replace the model.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        setSentinel();
        out.reset();
        // Uses EXPECT, so one wrong row does not keep the later ones from running.
        EXPECT_EQ(row.call(api, out), row.code);
        // Compares the addresses and not the characters. This works because the rows name the
        // constant itself; a literal with the same characters need not be equal and would be taken
        // as an expected text.
        if (row.text == kUnchanged) {
            EXPECT_EQ(lastError(), "sentinel");
        } else if (row.text) {
            EXPECT_EQ(lastError(), row.text);
        }
        // Holds for rows that pass good outputs beside the bad argument too: the arguments are
        // judged before anything is written.
        EXPECT_TRUE(out.untouched());
    }
}
