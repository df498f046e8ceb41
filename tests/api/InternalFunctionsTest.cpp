// The internal exports: switches and their messages, the message handler,
// the port numbers, signal ranges, models as shared pointers, the download
// CRC and the pointer callback registrations.

#include "api/CompanionFixture.h"
#include "core/LoadSettings.h"
#include "kestrix/kestrix_internal.hpp"

#include <gtest/gtest.h>

#include <atomic>

using namespace kxtest;

// Calls the internal exports directly and checks their return codes, messages and effects on a
// test device's channels. Several of them change state that outlives a test, such as the trace
// switch, the message handler, the progress callback and the port path resolver, so the tests
// switch these off or empty them once done. Handlers also refer to local variables, which makes
// their removal before the end of the test necessary. Model tests load files into shared pointers,
// assign them through the connection and read the result back through its channels.
TEST(InternalFunctions, SwitchesReportTheirChange)
{
    MessageCollector internals("kxlib.internals");
    struct Case {
        void (*set)(bool);
        const char* on;
        const char* off;
    };
    const Case cases[] = {
        {__setDLLCallsDebugEnabled, "enabled library call logging", "disabled library call logging"},
        {__setNetworkDevicesEnabled, "enabled network device support", "disabled network device support"},
        {__setSDFCRCMismatchRaisesError, "enabled sdf crc checking", "disabled sdf crc checking"},
    };
    for (const Case& c : cases) {
        internals.clear();
        // Off comes first so that each switch ends up on; the trace check after the loop depends
        // on that.
        c.set(false);
        c.set(true);
        EXPECT_EQ(internals.texts(), (std::vector<std::string>{c.off, c.on}));
    }
    __setSDFCRCMismatchRaisesError(false);
    EXPECT_FALSE(utils::getSDFCRCMismatchRaisesError());
    __setSDFCRCMismatchRaisesError(true);

    // The trace is on now: a traced function writes its line.
    MessageCollector calls("kxlib.call");
    KXC_getVersionString();
    __setDLLCallsDebugEnabled(false);
    ASSERT_EQ(calls.texts().size(), 1u);
    // rfind with position 0 only tests the beginning of the line, since the time after the @
    // varies.
    EXPECT_EQ(calls.texts()[0].rfind("KXC_getVersionString(void)@", 0), 0u);
}

TEST(InternalFunctions, MessageHandlerReceivesItsConfirmationFirst)
{
    std::vector<std::string> seen;
    __registerDLLMessageHandler([&](int kind, const std::string&, int, const std::string&, const std::string& category,
                                    const std::string& text) {
        seen.push_back(std::to_string(kind) + " " + category + ": " + text);
    });
    debug::ErrorStream("", 0, "", "default") << "an error";
    // An empty function removes the handler. This must happen before seen goes out of scope,
    // because the handler holds a reference to it.
    __registerDLLMessageHandler({});
    debug::ErrorStream("", 0, "", "default") << "not seen";
    // The exact list also proves that the removal itself sends nothing to the handler and that the
    // second error no longer arrives.
    EXPECT_EQ(seen, (std::vector<std::string>{"0 kxlib.internals: sucessfully added message handler",
                                              "2 default: an error"}));

    std::vector<std::string> progress;
    __registerProgressCallback([&](int, int, std::string text) { progress.push_back(text); });
    ASSERT_TRUE(utils::getProgressCallback());
    (*utils::getProgressCallback())(0, 0, "step");
    __registerProgressCallback({});
    // After an empty function is registered the getter reports no callback at all, so a caller can
    // test it before calling through it.
    EXPECT_FALSE(utils::getProgressCallback());
    EXPECT_EQ(progress, (std::vector<std::string>{"step"}));
}

TEST(InternalFunctions, PortsWithoutDevicesAndTheAnswerCutter)
{
    // Every port number leads to a path that does not exist, so the result does not depend on the
    // devices of the machine that runs the test.
    kestrix::setSerialPortPathResolver([](uint32_t port) { return "/nonexistent/tty" + std::to_string(port); });
    uint32_t ports[65];
    // The fill pattern reveals writes: with no port found, entry 0 becomes the closing 0 and entry
    // 1 must keep the pattern.
    std::fill(std::begin(ports), std::end(ports), 0xA5A5A5A5u);
    EXPECT_EQ(__getKestrixPorts(ports), 0);
    EXPECT_EQ(ports[0], 0u);
    EXPECT_EQ(ports[1], 0xA5A5A5A5u);
    kestrix::setSerialPortPathResolver({});

    // An answer runs from the colon to the carriage return, and both are cut off: ":OK\r:next"
    // yields "OK". Without a carriage return, as in ":partial", there is no complete answer yet
    // and the result is false.
    std::string buffer = ":OK\r:next";
    std::string line;
    EXPECT_TRUE(kestrix::__getNextAnswer(buffer, line));
    EXPECT_EQ(line, "OK");
    buffer = ":partial";
    EXPECT_FALSE(kestrix::__getNextAnswer(buffer, line));
}

TEST(InternalFunctions, SignalRangeAndSign)
{
    ApiDevice api;
    unsigned long long min = 1, max = 1;
    bool isSigned = false;
    // The channel is valid but has no model yet, so the code is KXC_ERR_NO_SDF and not
    // KXC_ERR_INVALID_HANDLE.
    EXPECT_EQ(__getSignalRange(api.lin, 0, &min, &max), KXC_ERR_NO_SDF);
    assignCompanionModel(api);
    struct Case {
        const char* what;
        KXC_HANDLE handle;
        int signalNr;
        bool nullOutput;
        int code;
    };
    // One wrong thing per row, so each code has a single cause. The LIN section has three signals,
    // numbered 0 to 2, which makes 3 the first number out of range.
    const Case cases[] = {
        {"device channel", api.channel0, 0, false, KXC_ERR_INVALID_HANDLE},
        {"connection", api.connection, 0, false, KXC_ERR_INVALID_HANDLE},
        {"CAN channel without section", api.can, 0, false, KXC_ERR_NO_SDF},
        {"number of signals", api.lin, 3, false, KXC_ERR_INVALID_PARAMETER},
        {"negative", api.lin, -1, false, KXC_ERR_INVALID_PARAMETER},
        {"null output", api.lin, 0, true, KXC_ERR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both functions must give the same code for the same row. Only the first output is made
        // null here; max stays valid.
        EXPECT_EQ(__getSignalRange(c.handle, c.signalNr, c.nullOutput ? nullptr : &min, &max), c.code);
        EXPECT_EQ(kestrix::__isSigned(c.handle, c.signalNr, c.nullOutput ? nullptr : &isSigned), c.code);
    }
    ASSERT_EQ(__getSignalRange(api.lin, 0, &min, &max), 0);
    // The outputs are unsigned, so a negative minimum arrives in two's complement: -128 is
    // 18446744073709551488. A caller needs __isSigned to know that it has to cast the value back.
    EXPECT_EQ(min, static_cast<unsigned long long>(-128LL));
    EXPECT_EQ(max, 127u);
    ASSERT_EQ(kestrix::__isSigned(api.lin, 0, &isSigned), 0);
    EXPECT_TRUE(isSigned);
    ASSERT_EQ(__getSignalRange(api.lin, 1, &min, &max), 0);
    EXPECT_EQ(min, 0u);
    // 4095 is 2^12 - 1, the top of an unsigned twelve-bit signal that starts at 0.
    EXPECT_EQ(max, 4095u);
    ASSERT_EQ(kestrix::__isSigned(api.lin, 1, &isSigned), 0);
    EXPECT_FALSE(isSigned);
}

TEST(InternalFunctions, ModelsAsSharedPointers)
{
    const TempFile sdf("shared.sdf");
    writeCompanionSdf(sdf);
    const TempFile ldf("shared.ldf");
    ldf.write(kCompanionLdf);
    const TempFile missing("none.sdf");
    const TempFile garbage("garbage.sdf");
    garbage.write(std::string(64, 'x'));
    struct Case {
        const char* what;
        std::shared_ptr<sdf::model::SDFFile> (*load)(const char*);
        const char* path;
        const char* text;
    };
    // The rows keep only c_str() pointers, so these strings and the temporary files must live as
    // long as the table.
    const std::string cannotOpen = "could not open file \"" + missing.path() + "\"";
    const std::string cannotLoad =
        "could not load sdf " + garbage.path() + "\nits first message is neither \"sdf_begin\" nor \"SDF\"";
    const Case cases[] = {
        {"sdf null", __loadSDF, nullptr, nullptr},
        {"ldf null", __loadLDF, nullptr, nullptr},
        {"sdf missing", __loadSDF, missing.c_str(), cannotOpen.c_str()},
        {"ldf missing", __loadLDF, missing.c_str(), cannotOpen.c_str()},
        {"sdf garbage", __loadSDF, garbage.c_str(), cannotLoad.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.load(c.path));
        // The rows with a null path carry no text, so for them only the empty pointer is checked.
        if (c.text) {
            EXPECT_EQ(lastError(), c.text);
        }
    }
    const auto model = __loadSDF(sdf.c_str());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->getName(), sdf.path());
    ASSERT_TRUE(__loadLDF(ldf.c_str()));

    ApiDevice api;
    __setSDF(api.lin, model);
    EXPECT_FALSE(__getSection(api.lin)) << "a channel handle sets nothing";
    // Set on the connection, the model reaches the channels: the LIN channel gets section "LIN1",
    // while the connection itself has none.
    __setSDF(api.connection, model);
    ASSERT_TRUE(__getSection(api.lin));
    EXPECT_EQ(__getSection(api.lin)->getName(), "LIN1");
    EXPECT_FALSE(__getSection(api.connection));
    EXPECT_EQ(api.device->downloadMessages(), 0u) << "nothing is sent";

    const KXC_HANDLE handle = SDF_openLDF(ldf.c_str());
    __setSDFExt(api.connection, api.lin);
    EXPECT_EQ(__getSection(api.lin)->getName(), "LIN1") << "no SDF handle: nothing happens";
    __setSDFExt(api.connection, handle);
    // Compares pointers, not contents: the channel must share the very section that the handle's
    // model holds at index 1.
    EXPECT_EQ(__getSection(api.lin), kestrix::api::resolveSection(SDF_getSectionHandle(handle, 1)));

    // Zero stands for "no CRC": a channel handle, a null model and a handle that is no SDF handle
    // all give it, without an error code.
    EXPECT_EQ(__calculateDownloadCRC(api.lin, model), 0);
    EXPECT_EQ(__calculateDownloadCRC(api.connection, nullptr), 0);
    EXPECT_EQ(__calculateDownloadCRCExt(api.connection, api.connection), 0);
    EXPECT_NE(__calculateDownloadCRC(api.connection, model), 0);
    // The first model comes from the .sdf file and the second from the .ldf file, so their CRCs
    // must differ.
    EXPECT_NE(__calculateDownloadCRC(api.connection, model), __calculateDownloadCRCExt(api.connection, handle));
    SDF_close(handle);
}

namespace {

// The fields are atomic because the test polls them while the callback may run on another thread.
struct PointerCalls {
    std::atomic<int> frames{0};
    std::atomic<int> jumbos{0};
    std::atomic<uint32_t> lastId{0};
};

// Serves both slots; the pointer that is not null tells which kind of frame arrived.
void allFrames(KXC_HANDLE, const _KXC_FRAME* frame, const _KXC_JUMBO_FRAME* jumbo, void* user)
{
    auto* calls = static_cast<PointerCalls*>(user);
    if (frame) {
        // The id is stored before the count goes up, so a test that has seen frames reach 1 can
        // already read the matching id.
        calls->lastId = frame->frameId;
        ++calls->frames;
    }
    if (jumbo)
        ++calls->jumbos;
}

// These two only occupy the slots, so that the test can see them emptied.
void plainFrame(KXC_HANDLE, _KXC_FRAME) {}
void plainJumbo(KXC_HANDLE, _KXC_JUMBO_FRAME) {}

} // namespace

TEST(InternalFunctionsThreaded, AllFramePointerRegistration)
{
    ApiDevice api;
    ASSERT_EQ(KXC_sendCommand(api.lin, "disframe 0xff 1"), 0);
    PointerCalls calls;
    ASSERT_EQ(__registerAllFramePointerCallbackFunction(api.lin, allFrames, &calls), 0);
    api.sendFrame(0x21, {1, 2});
    ASSERT_TRUE(waitFor([&] { return calls.frames == 1; }, 2000));
    EXPECT_EQ(calls.lastId.load(), 0x21u);
    EXPECT_EQ(calls.jumbos.load(), 0) << "a frame is not widened for the jumbo slot";

    // A null function empties both slots, whoever filled them.
    ASSERT_EQ(KXC_registerJumboFrameCallback(api.lin, plainJumbo), 0);
    ASSERT_EQ(KXC_registerFrameCallback(api.lin, plainFrame), 0);
    // The user pointer is still given, which shows that the null function alone decides that the
    // slots are emptied.
    ASSERT_EQ(__registerAllFramePointerCallbackFunction(api.lin, nullptr, &calls), 0);
    auto& channel = objectBehind<kestrix::Channel>(api.lin);
    EXPECT_FALSE(channel.getCallbackSlot(kestrix::ReportFrame).isRegistered());
    EXPECT_FALSE(channel.getCallbackSlot(kestrix::ReportJumboFrame).isRegistered());

    // Every pointer form refuses what is no channel.
    auto signal = [](KXC_HANDLE, const _KXC_SIGNAL*, void*) {};
    auto dtl = [](KXC_HANDLE, const _KXC_DTL*, void*) {};
    // A connection is a valid handle of the wrong kind and null names nothing; both are refused
    // with the same code.
    EXPECT_EQ(__registerSignalPointerCallbackFunction(api.connection, signal, nullptr), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(__registerDTLResponsePointerCallbackFunction(nullptr, dtl, nullptr), KXC_ERR_INVALID_HANDLE);
    ASSERT_EQ(__registerSignalPointerCallbackFunction(api.lin, signal, nullptr), 0);
    EXPECT_TRUE(channel.getCallbackSlot(kestrix::ReportSignal).isRegistered());
    EXPECT_EQ(__registerSignalPointerCallbackFunction(api.lin, nullptr, &calls), 0);
    EXPECT_FALSE(channel.getCallbackSlot(kestrix::ReportSignal).isRegistered());
}
