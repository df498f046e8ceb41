// Every export of the core C API with each kind of bad argument: the code,
// the last-error text (or none), and that nothing was written.

#include "api/ApiFixture.h"
#include "core/ErrorStream.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

constexpr const char* kUnchanged = "(unchanged)";

// Output memory of the calls: every byte 0x5a until a call writes one.
struct Outputs {
    _KXC_CHANNELINFO info;
    _KXC_TARGETID target;
    _KXC_PORTINFO ports[2];
    _KXC_FRAME frames[4];
    _KXC_JUMBO_FRAME jumbos[2];
    _KXC_SIGNAL signals[4];
    _KXC_ERROR error;
    _KXC_DTL dtl;
    char text[64];
    uint8_t bytes[64];
    int type;
    uint64_t length;
    int64_t value;
    int size;
    int nameLength;

    Outputs() { reset(); }
    void reset()
    {
        std::memset(static_cast<void*>(this), 0x5a, sizeof *this);
    }
    bool untouched() const
    {
        const auto* p = reinterpret_cast<const uint8_t*>(this);
        for (std::size_t i = 0; i < sizeof *this; ++i) {
            // The in-out lengths are set by the rows that need them.
            if (p + i >= reinterpret_cast<const uint8_t*>(&size) && p + i < reinterpret_cast<const uint8_t*>(&nameLength + 1))
                continue;
            if (p[i] != 0x5a)
                return false;
        }
        return true;
    }
};

using HandleCall = std::function<int(KXC_HANDLE, Outputs&)>;

struct HandleRow {
    const char* name;
    HandleCall call;
    int failure;        // the result for a bad handle
    const char* text;   // the last error then, or kUnchanged
};

void setSentinel()
{
    debug::ErrorStream("", 0, "", "default") << "sentinel";
}

const std::string kLong(65536, 'a');

// Calls of each export on a handle; the other arguments are good ones.
std::vector<HandleRow> channelRows()
{
    static uint8_t raw[] = {0x80, 0x96, 's', 't', 'a', 't', 'u', 's', 0x8F};
    static const uint32_t rawLength = sizeof raw;
    auto frame = [](KXC_HANDLE, _KXC_FRAME) {};
    return {
        {"KXC_getChannelInfo", [](KXC_HANDLE h, Outputs& o) { return KXC_getChannelInfo(h, &o.info); }, -100002, kUnchanged},
        {"KXC_sendCommand", [](KXC_HANDLE h, Outputs&) { return KXC_sendCommand(h, "status"); }, -100002, kUnchanged},
        {"KXC_macro_result", [](KXC_HANDLE h, Outputs& o) { return KXC_macro_result(h, 1, &o.value, 0); }, -100002, kUnchanged},
        {"KXC_getMacroResultString",
         [](KXC_HANDLE h, Outputs& o) { return KXC_getMacroResultString(h, 1, o.text, sizeof o.text); }, -100002,
         kUnchanged},
        {"KXC_registerFrameCallback", [frame](KXC_HANDLE h, Outputs&) { return KXC_registerFrameCallback(h, frame); },
         -100002, kUnchanged},
        {"KXC_registerJumboFrameCallback",
         [](KXC_HANDLE h, Outputs&) { return KXC_registerJumboFrameCallback(h, nullptr); }, -100002, kUnchanged},
        {"KXC_registerUserDataEventCallback",
         [](KXC_HANDLE h, Outputs&) { return KXC_registerUserDataEventCallback(h, nullptr, nullptr); }, -100002,
         kUnchanged},
        {"KXC_registerDTLResponseCallbackSTDCall",
         [](KXC_HANDLE h, Outputs&) { return KXC_registerDTLResponseCallbackSTDCall(h, nullptr); }, -100002,
         kUnchanged},
        {"KXC_getNextFrame", [](KXC_HANDLE h, Outputs& o) { return KXC_getNextFrame(h, o.frames); }, -100002, kUnchanged},
        {"KXC_getNextFramesTimeout",
         [](KXC_HANDLE h, Outputs& o) { o.size = 4; return KXC_getNextFramesTimeout(h, o.frames, 1, &o.size); },
         -100002, kUnchanged},
        {"KXC_getNextJumboFrames",
         [](KXC_HANDLE h, Outputs& o) { o.size = 2; return KXC_getNextJumboFrames(h, o.jumbos, &o.size); }, -100002,
         kUnchanged},
        {"KXC_getNextSignalsForNumber",
         [](KXC_HANDLE h, Outputs& o) { return KXC_getNextSignalsForNumber(h, o.signals, 4, -1); }, -100002,
         kUnchanged},
        {"KXC_getNextBusError", [](KXC_HANDLE h, Outputs& o) { return KXC_getNextBusError(h, &o.error); }, -100002,
         kUnchanged},
        {"KXC_getNextDTLRequest", [](KXC_HANDLE h, Outputs& o) { return KXC_getNextDTLRequest(h, &o.dtl); }, -100002,
         kUnchanged},
        {"KXC_flush", [](KXC_HANDLE h, Outputs&) { return KXC_flush(h); }, -100002, kUnchanged},
        // Channel or connection: the answer functions store a text.
        {"KXC_getAnswerTypeByIndex",
         [](KXC_HANDLE h, Outputs& o) { return KXC_getAnswerTypeByIndex(h, 0, &o.type, &o.length); }, -100002,
         "handle is not valid"},
        {"KXC_getAnswerByName",
         [](KXC_HANDLE h, Outputs& o) { return KXC_getAnswerByName(h, "chid", o.bytes, sizeof o.bytes); }, -100002,
         "handle is not valid"},
        {"KXC_getAnswerNameByIndex",
         [](KXC_HANDLE h, Outputs& o) { o.nameLength = 8; return KXC_getAnswerNameByIndex(h, 0, o.text, &o.nameLength); },
         -100002, "handle is not valid"},
        // Connection functions.
        {"KXC_getTargetID", [](KXC_HANDLE h, Outputs& o) { return KXC_getTargetID(h, &o.target); }, -100002, kUnchanged},
        {"KXC_sendRaw", [](KXC_HANDLE h, Outputs&) { return KXC_sendRaw(h, raw, &rawLength); }, -100002, kUnchanged},
        {"KXC_getChannelHandle",
         [](KXC_HANDLE h, Outputs&) { return KXC_getChannelHandle(h, 1) == nullptr ? -100002 : 0; }, -100002,
         kUnchanged},
        {"KXC_sendASCIICommand",
         [](KXC_HANDLE h, Outputs& o) { return KXC_sendASCIICommand(h, "v", o.text, sizeof o.text, 10); }, -100002,
         kUnchanged},
    };
}

bool takesConnection(const std::string& name)
{
    return name == "KXC_getTargetID" || name == "KXC_sendRaw" || name == "KXC_getChannelHandle";
}

} // namespace

TEST(BadArguments, EveryHandleClassIsRefused)
{
    ApiDevice api;
    KXC_HANDLE releasedChannel = nullptr;
    KXC_HANDLE releasedConnection = nullptr;
    {
        ApiDevice closed;
        releasedChannel = closed.lin;
        releasedConnection = closed.connection;
    }
    int notAHandle = 0;
    Outputs out;
    for (const HandleRow& row : channelRows()) {
        const bool connectionFunction = takesConnection(row.name);
        const std::pair<const char*, KXC_HANDLE> bad[] = {
            {"0", nullptr},
            {"released", connectionFunction ? releasedConnection : releasedChannel},
            {"wrong kind", connectionFunction ? api.lin : api.connection},
            {"never a handle", &notAHandle},
        };
        for (const auto& [what, handle] : bad) {
            // The answer functions take either kind.
            const std::string name = row.name;
            if (std::string(what) == "wrong kind" && name.rfind("KXC_getAnswer", 0) == 0)
                continue;
            SCOPED_TRACE(name + " with a handle: " + what);
            setSentinel();
            out.reset();
            EXPECT_EQ(row.call(handle, out), row.failure);
            EXPECT_EQ(lastError(), row.text == kUnchanged ? std::string("sentinel") : std::string(row.text));
            EXPECT_TRUE(out.untouched());
        }
    }
}

namespace {

struct ArgumentRow {
    const char* what;
    std::function<int(const ApiDevice&, Outputs&)> call;
    int code;
    const char* text;
};

} // namespace

TEST(BadArguments, EveryPointerLengthAndTextClassIsRefused)
{
    ApiDevice api;
    // An answer with a four-byte "chid" and a text, for the length cases.
    kxsim::Reply reply;
    reply.values = {kxsim::Element::i32(5, "chid"), kxsim::Element::str("abc", "name")};
    api.device->setReply("version", reply);
    ASSERT_EQ(KXC_sendCommand(api.channel0, "version"), 0);
    static uint8_t raw[] = {0x80, 0x96, 's', 't', 'a', 't', 'u', 's', 0x8F};
    const std::string noLongName = "the last answer has no value named \"" + kLong.substr(0, 64) + "...\" (it holds 2)";
    const ArgumentRow rows[] = {
        {"getChannelInfo null", [](const ApiDevice& a, Outputs&) { return KXC_getChannelInfo(a.lin, nullptr); }, -100008, "pinfo should not be null"},
        {"getTargetID null", [](const ApiDevice& a, Outputs&) { return KXC_getTargetID(a.connection, nullptr); }, -100008, "targetID should not be null"},
        {"sendCommand null", [](const ApiDevice& a, Outputs&) { return KXC_sendCommand(a.lin, nullptr); }, -100008, "command should not be null"},
        {"sendCommand 64 KiB", [](const ApiDevice& a, Outputs&) { return KXC_sendCommand(a.lin, kLong.c_str()); }, -100021, nullptr},
        {"sendRaw null command", [](const ApiDevice& a, Outputs&) { const uint32_t n = 9; return KXC_sendRaw(a.connection, nullptr, &n); }, -100008, "command should not be null"},
        {"sendRaw null length", [](const ApiDevice& a, Outputs&) { return KXC_sendRaw(a.connection, raw, nullptr); }, -100008, "length should not be null"},
        {"sendRaw length 0", [](const ApiDevice& a, Outputs&) { const uint32_t n = 0; return KXC_sendRaw(a.connection, raw, &n); }, -100008, "command does not start a named DP message (length 0)"},
        {"sendRaw length 1", [](const ApiDevice& a, Outputs&) { const uint32_t n = 1; return KXC_sendRaw(a.connection, raw, &n); }, -100008, "command does not start a named DP message (length 1)"},
        {"answerTypeByName type null", [](const ApiDevice& a, Outputs& o) { return KXC_getAnswerTypeByName(a.channel0, "chid", nullptr, &o.length); }, -100008, "parameter \"type\" should not be null"},
        {"answerTypeByName name null", [](const ApiDevice& a, Outputs& o) { return KXC_getAnswerTypeByName(a.channel0, nullptr, &o.type, &o.length); }, -100008, "parameter \"name\" should not be empty"},
        {"answerTypeByName length null", [](const ApiDevice& a, Outputs& o) { return KXC_getAnswerTypeByName(a.channel0, "chid", &o.type, nullptr); }, -100008, "parameter \"length\" should not be null"},
        {"answerTypeByName empty", [](const ApiDevice& a, Outputs& o) { return KXC_getAnswerTypeByName(a.channel0, "", &o.type, &o.length); }, 0, kUnchanged},
        {"answerTypeByName 64 KiB", [](const ApiDevice& a, Outputs& o) { return KXC_getAnswerTypeByName(a.channel0, kLong.c_str(), &o.type, &o.length); }, -100019, noLongName.c_str()},
        {"answerTypeByIndex length null", [](const ApiDevice& a, Outputs& o) { return KXC_getAnswerTypeByIndex(a.channel0, 0, &o.type, nullptr); }, -100008, "parameter \"length\" should not be null"},
        {"answerByName buffer null", [](const ApiDevice& a, Outputs&) { return KXC_getAnswerByName(a.channel0, "chid", nullptr, 4); }, -100008, "parameter \"buffer\" should not be null"},
        {"answerByName name null", [](const ApiDevice& a, Outputs& o) { return KXC_getAnswerByName(a.channel0, nullptr, o.bytes, 4); }, -100008, "parameter \"name\" should not be empty"},
        {"answerByName one short", [](const ApiDevice& a, Outputs& o) { return KXC_getAnswerByName(a.channel0, "chid", o.bytes, 3); }, -100008, "size of buffer too small (is: 3 needed: 4)"},
        {"answerByIndex length 0", [](const ApiDevice& a, Outputs& o) { return KXC_getAnswerByIndex(a.channel0, 1, o.bytes, 0); }, -100008, "size of buffer too small (is: 0 needed: 3)"},
        {"answerNameByIndex buffer null", [](const ApiDevice& a, Outputs& o) { o.nameLength = 4; return KXC_getAnswerNameByIndex(a.channel0, 0, nullptr, &o.nameLength); }, -100008, "parameter \"nameBuffer\" should not be null"},
        {"answerNameByIndex length null", [](const ApiDevice& a, Outputs& o) { return KXC_getAnswerNameByIndex(a.channel0, 0, o.text, nullptr); }, -100008, "parameter \"nameBufferLength\" should not be null"},
        {"answerNameByIndex negative", [](const ApiDevice& a, Outputs& o) { o.nameLength = -1; return KXC_getAnswerNameByIndex(a.channel0, 0, o.text, &o.nameLength); }, -100008, "nameBufferLength should not be negative (is -1)"},
        {"macroResultString null", [](const ApiDevice& a, Outputs&) { return KXC_getMacroResultString(a.lin, 1, nullptr, 8); }, -100008, "dstbuf should not be null"},
        {"macroResultString 0", [](const ApiDevice& a, Outputs& o) { return KXC_getMacroResultString(a.lin, 1, o.text, 0); }, -100008, "buflen should be a positive value"},
        {"macroResultString negative", [](const ApiDevice& a, Outputs& o) { return KXC_getMacroResultString(a.lin, 1, o.text, -1); }, -100008, "buflen should be a positive value"},
        {"getLastError null", [](const ApiDevice&, Outputs&) { return KXC_getLastError(nullptr, nullptr, 8); }, -100008, "pErrorBuffer should not be null"},
        {"getLastError 0", [](const ApiDevice&, Outputs& o) { return KXC_getLastError(nullptr, o.text, 0); }, -100008, kUnchanged},
        {"getLastError one short", [](const ApiDevice&, Outputs& o) { return KXC_getLastError(nullptr, o.text, 8); }, -100008, kUnchanged},
        {"getLastError negative", [](const ApiDevice&, Outputs& o) { return KXC_getLastError(nullptr, o.text, -1); }, -100008, kUnchanged},
        {"detailedErrorString null", [](const ApiDevice&, Outputs&) { return KXC_getDetailedErrorString(-100002, 0, nullptr, 8); }, -100008, "buffer should not be null"},
        {"detailedErrorString size 0", [](const ApiDevice&, Outputs& o) { return KXC_getDetailedErrorString(-100002, 0, o.text, 0); }, -100017, "bufferSize 0 is too small for the text of code -100002"},
        {"convertUrl null", [](const ApiDevice&, Outputs& o) { return KXC_convertUrl(nullptr, o.ports); }, -100008, "url should not be null"},
        {"convertUrl empty", [](const ApiDevice&, Outputs& o) { return KXC_convertUrl("", o.ports); }, -100008, "url should not be empty"},
        {"convertUrl record null", [](const ApiDevice&, Outputs&) { return KXC_convertUrl("COM1", nullptr); }, -100008, "portInfo should not be null"},
        {"ports null list", [](const ApiDevice&, Outputs&) { const int n = 2; return KXC_getKestrixPortsTimout(nullptr, &n, 0); }, -100008, "portListToBeFilled should not be null"},
        {"openNet null", [](const ApiDevice&, Outputs&) { return KXC_openNet(nullptr, 1) ? 0 : -1; }, -1, "ip should not be null"},
        {"openNet 64 KiB", [](const ApiDevice&, Outputs&) { return KXC_openNet(kLong.c_str(), 1) ? 0 : -1; }, -1, nullptr},
        {"getNextFrame null", [](const ApiDevice& a, Outputs&) { return KXC_getNextFrame(a.lin, nullptr); }, -100008, "framedata should not be null"},
        {"getNextFrames size null", [](const ApiDevice& a, Outputs& o) { return KXC_getNextFrames(a.lin, o.frames, nullptr); }, -100008, "size should not be null"},
        {"getNextFrames size 0", [](const ApiDevice& a, Outputs& o) { o.size = 0; return KXC_getNextFrames(a.lin, o.frames, &o.size); }, -100008, "size should be a positive value"},
        {"getNextFramesTimeout size -1", [](const ApiDevice& a, Outputs& o) { o.size = -1; return KXC_getNextFramesTimeout(a.lin, o.frames, 5, &o.size); }, -100008, "*size should be a positive value"},
        {"getNextJumboFrameTimeout null", [](const ApiDevice& a, Outputs&) { return KXC_getNextJumboFrameTimeout(a.lin, nullptr, 5); }, -100008, "framedata should not be null"},
        {"getNextJumboFramesTimeout size null", [](const ApiDevice& a, Outputs& o) { return KXC_getNextJumboFramesTimeout(a.lin, o.jumbos, 5, nullptr); }, -100008, "size should not be null"},
        {"getNextSignal null", [](const ApiDevice& a, Outputs&) { return KXC_getNextSignal(a.lin, nullptr); }, -100008, "signaldata should not be null"},
        {"getNextSignals size 0", [](const ApiDevice& a, Outputs& o) { o.size = 0; return KXC_getNextSignals(a.lin, o.signals, &o.size); }, -100008, "size should be a positive value"},
        {"getNextSignalsForNumber negative", [](const ApiDevice& a, Outputs& o) { return KXC_getNextSignalsForNumber(a.lin, o.signals, -3, 1); }, -100008, "size should be a positive value"},
        {"getNextBusError null", [](const ApiDevice& a, Outputs&) { return KXC_getNextBusError(a.lin, nullptr); }, -100008, "errordata should not be null"},
        {"getNextDTLResponse null", [](const ApiDevice& a, Outputs&) { return KXC_getNextDTLResponse(a.lin, nullptr); }, -100008, "frame should not be null"},
    };
    Outputs out;
    for (const ArgumentRow& row : rows) {
        SCOPED_TRACE(row.what);
        setSentinel();
        out.reset();
        EXPECT_EQ(row.call(api, out), row.code);
        if (row.text == kUnchanged) {
            EXPECT_EQ(lastError(), "sentinel");
        } else if (row.text) {
            EXPECT_EQ(lastError(), row.text);
        }
        EXPECT_TRUE(out.untouched());
    }
}
