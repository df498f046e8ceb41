// The legacy KX_ exports on the default channel: record conversions, the
// commands with their retry and answer channel, name placeholders, the
// decoder of legacy frame records, the search, the legacy callbacks.

#include "api/CompanionFixture.h"
#include "channel/ReportQueueThread.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace kxtest;

namespace {

struct LegacyDevice : ApiDevice {
    explicit LegacyDevice(const std::function<void(kxsim::DeviceConfig&)>& tweak = {})
        : ApiDevice(kxsim::LinkKind::Udp, tweak)
    {
    }
    kestrix::Channel& linChannel() const { return objectBehind<kestrix::Channel>(lin); }
    int queued(kestrix::ReportType kind) { return static_cast<int>(object().getReportQueues().queuedCount(kind)); }
    template <class Record>
    void push(kestrix::ReportType kind, const Record& record)
    {
        auto& queues = object().getReportQueues();
        queues.pushReport(queues.makeReport(kind, 1, record));
    }
    void pushSignal(uint32_t index, uint64_t value = 0)
    {
        _KXC_SIGNAL signal{};
        signal.index = index;
        signal.value = value;
        signal.channel = 1;
        push(kestrix::ReportSignal, signal);
    }
};

_KX_FRAME legacyFrame(uint8_t id, const std::vector<uint8_t>& bytes)
{
    _KX_FRAME frame{};
    frame.count = static_cast<uint8_t>(bytes.size() + 1);
    frame.entries[0].value = id;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        frame.entries[i + 1].value = bytes[i];
    return frame;
}

std::atomic<int> legacySignals{0};
std::atomic<uint32_t> legacyIndex{0};
void onLegacySignal(_KX_SIGNAL signal)
{
    legacyIndex = signal.index;
    ++legacySignals;
}
void onPlainSignal(KXC_HANDLE, _KXC_SIGNAL) {}

} // namespace

TEST(LegacyFunctions, ChannelHandlesAndConnectionsWithoutLinAreRefused)
{
    LegacyDevice api;
    LegacyDevice noLin([](kxsim::DeviceConfig& c) { c.channels = {{0, 99, "DEVICE"}, {1, 1, "CAN1"}}; });
    _KX_FRAME frame{};
    _KX_SIGNAL signal{};
    uint16_t value = 0;
    const std::vector<std::pair<const char*, std::function<int(KXC_HANDLE)>>> calls = {
        {"KX_getNextFrame", [&](KXC_HANDLE h) { return KX_getNextFrame(h, &frame); }},
        {"KX_getNextSignal", [&](KXC_HANDLE h) { return KX_getNextSignal(h, &signal); }},
        {"KX_sendCommand", [](KXC_HANDLE h) { return KX_sendCommand(h, "status"); }},
        {"KX_sendCommandF", [](KXC_HANDLE h) { return KX_sendCommandF(h, "status"); }},
        {"KX_getSignalValue", [&](KXC_HANDLE h) { return KX_getSignalValue(h, 0, &value); }},
        {"KX_getSignalCount", [](KXC_HANDLE h) { return KX_getSignalCount(h); }},
        {"KX_flush", [](KXC_HANDLE h) { return KX_flush(h); }},
        {"KX_registerFrameCallback", [](KXC_HANDLE h) { return KX_registerFrameCallback(h, nullptr); }},
        {"KX_getSignalDataFromFrame", [&](KXC_HANDLE h) { return KX_getSignalDataFromFrame(h, &frame, 0, &signal); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(api.lin), KXC_ERR_INVALID_HANDLE);
        EXPECT_EQ(call(nullptr), KXC_ERR_INVALID_HANDLE);
        EXPECT_EQ(call(noLin.connection), KXC_ERR_INVALID_HANDLE);
    }
    // The answer functions need no default channel.
    EXPECT_EQ(KX_lastAnswerHasData(api.lin), KXC_ERR_INVALID_HANDLE);
}

TEST(LegacyFunctionsThreaded, PollsAndCallbacksConvertTheirRecords)
{
    LegacyDevice api;
    ASSERT_EQ(KX_sendCommand(api.connection, "disframe 0xff 1"), 0);
    _KX_FRAME frame;
    debug::ErrorStream("", 0, "", "default") << "sentinel";
    EXPECT_EQ(KX_getNextFrame(nullptr, nullptr), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(std::string(KX_getLastError()), "sentinel");
    EXPECT_EQ(KX_getNextFrame(api.connection, nullptr), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(std::string(KX_getLastError()), "framedata should not be null");
    EXPECT_EQ(KX_getLastFrame(api.connection, 0, nullptr), KXC_ERR_INVALID_PARAMETER);

    api.sendFrame(0x21, {7, 8});
    ASSERT_EQ(KX_getNextFrameTimeout(api.connection, &frame, 2000), 0);
    EXPECT_EQ(frame.count, 4);
    EXPECT_EQ(frame.entries[0].value, 0x21);
    EXPECT_EQ(frame.entries[2].value, 8);
    EXPECT_EQ(KX_getNextFrame(api.connection, &frame), KXC_ERR_NOT_AVAILABLE);

    // Numbers above 255 are consumed and refused; the next report follows.
    _KX_SIGNAL signal;
    std::memset(&signal, 0x5a, sizeof signal);
    api.pushSignal(300);
    api.pushSignal(-5 & 0xFFFFFFFFu, 0x12345);
    EXPECT_EQ(KX_getNextSignal(api.connection, &signal), KXC_ERR_NO_ANSWER_DATA);
    EXPECT_EQ(signal.index, 0x5a);
    ASSERT_EQ(KX_getNextSignal(api.connection, &signal), 0);
    EXPECT_EQ(signal.index, 0xFB) << "a negative number is cut to 8 bits";
    EXPECT_EQ(signal.value, 0x2345);

    // Through a legacy callback the number is cut: 300 arrives as 44.
    ASSERT_EQ(KX_registerSignalCallback(api.connection, onLegacySignal), 0);
    api.pushSignal(300);
    ASSERT_TRUE(waitFor([] { return legacySignals == 1; }, 2000));
    EXPECT_EQ(legacyIndex.load(), 44u);
    // A KXC_ registration and a legacy one share the slot.
    ASSERT_EQ(KXC_registerSignalCallback(api.lin, onPlainSignal), 0);
    api.pushSignal(1);
    ASSERT_EQ(KX_registerSignalCallback(api.connection, nullptr), 0);
    EXPECT_EQ(legacySignals.load(), 1);
    EXPECT_FALSE(api.linChannel().getCallbackSlot(kestrix::ReportSignal).isRegistered());

    // DTL records: nothing but zeros behind the length.
    _KXC_DTL dtl{};
    dtl.nad = 5;
    dtl.length = 3;
    dtl.data[0] = 1;
    dtl.data[1] = 2;
    dtl.data[2] = 3;
    api.push(kestrix::ReportDTLRequest, dtl);
    _KX_DTL legacy;
    std::memset(&legacy, 0x5a, sizeof legacy);
    ASSERT_EQ(KX_getNextDTLRequest(api.connection, &legacy), 0);
    EXPECT_EQ(legacy.nad, 5);
    EXPECT_EQ(legacy.data[2], 3);
    EXPECT_EQ(std::count(legacy.data + 3, legacy.data + sizeof legacy.data, 0), 4096 - 3);
    EXPECT_EQ(KX_getNextDTLResponse(api.connection, nullptr), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KX_getNextBusError(api.connection, nullptr), KXC_ERR_INVALID_PARAMETER);
    _KX_ERROR error;
    EXPECT_EQ(KX_getNextBusError(api.connection, &error), KXC_ERR_NOT_AVAILABLE);
}

TEST(LegacyFunctions, CommandsRetryOnTheDeviceChannelAndAnswersFollow)
{
    LegacyDevice api;
    kxsim::Reply reply;
    reply.values = {kxsim::Element::i32(42, "v")};
    api.device->setReply("version", reply);
    EXPECT_EQ(KX_lastAnswerHasData(api.connection), KXC_ERR_INVALID_HANDLE) << "no answer channel yet";
    ASSERT_EQ(KX_sendCommand(api.connection, "version"), 0);
    EXPECT_EQ(api.object().getLegacyAnswerChannel(), &objectBehind<kestrix::Channel>(api.channel0));
    EXPECT_EQ(KX_lastAnswerHasData(api.connection), 0);
    int32_t v = 0;
    ASSERT_EQ(KX_getAnswerByName(api.connection, "v", &v, sizeof v), 0);
    EXPECT_EQ(v, 42);
    int type = -1;
    uint64_t length = 0;
    ASSERT_EQ(KX_getAnswerTypeByIndex(api.connection, 0, &type, &length), 0);
    EXPECT_EQ(length, 4u);
    ASSERT_EQ(KX_sendCommandD(api.connection, "status"), 0);
    EXPECT_EQ(api.object().getLegacyAnswerChannel(), &api.linChannel());

    // Without a channel 0 the retry meets a null handle.
    LegacyDevice noDevice([](kxsim::DeviceConfig& c) { c.channels = {{1, 0, "LIN1"}}; });
    EXPECT_EQ(KX_sendCommand(noDevice.connection, "version"), KXC_ERR_INVALID_HANDLE);

    _KXC_TARGETID target;
    EXPECT_EQ(KX_getTargetID(api.connection, nullptr), KXC_ERR_INVALID_PARAMETER);
    ASSERT_EQ(KX_getTargetID(api.connection, &target), 0);
    EXPECT_EQ(target.snum, 4711u);

    // KX_flush resets and leaves the queue; KXC_flush would empty it.
    ASSERT_EQ(KX_sendCommand(api.connection, "disframe 0xff 1"), 0);
    api.sendFrame(0x22, {1});
    ASSERT_TRUE(waitFor([&] { return api.queued(kestrix::ReportFrame) == 1; }, 2000));
    api.device->clearReceived();
    EXPECT_EQ(KX_flush(api.connection), 0);
    EXPECT_EQ(api.queued(kestrix::ReportFrame), 1);
    ASSERT_FALSE(api.device->received().empty());
    EXPECT_EQ(api.device->received()[0].name, "reset");

    const int data[] = {1, 2};
    EXPECT_EQ(KX_mon_set_xmit(api.connection, 0x10, nullptr, 2, 10), KXC_ERR_INVALID_PARAMETER);
    api.device->clearReceived();
    EXPECT_EQ(KX_mon_set_xmit(api.connection, 0x10, data, 2, 10), 0);
    ASSERT_EQ(api.device->received().size(), 2u);
    EXPECT_EQ(api.device->received()[1].name, "mon_xmit");
}

TEST(LegacyFunctions, PlaceholdersBecomeNumbersAndNothingElseChanges)
{
    LegacyDevice api;
    EXPECT_EQ(KX_sendCommandF(api.connection, "__raw probe %M", "Stop"), KXC_ERR_NO_SDF);
    assignCompanionModel(api);
    struct Case {
        const char* what;
        std::function<int()> send;
        std::vector<kxsim::Element> sent;  // after "chid"
    };
    const Case cases[] = {
        {"each kind, other % sequences as written",
         [&] { return KX_sendCommandF(api.connection, "__raw probe %M \"%d%s%n%%\" %S %F", "Stop", "Speed", "Other"); },
         {kxsim::Element::i16(1), kxsim::Element::str("%d%s%n%%"), kxsim::Element::i16(0), kxsim::Element::i16(1)}},
        {"a name not found stops the replacing",
         [&] { return KX_sendCommandFs(api.connection, "__raw probe \"%M\" \"%S\"", "Nope", "Speed"); },
         {kxsim::Element::str("%i"), kxsim::Element::str("%S")}},
        {"case counts",
         [&] { return KX_sendCommandF(api.connection, "__raw probe %F \"%F\"", "Status", "other"); },
         {kxsim::Element::i16(0), kxsim::Element::str("%i")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        api.device->clearReceived();
        ASSERT_EQ(c.send(), 0);
        ASSERT_EQ(api.device->received().size(), 1u);
        std::vector<kxsim::Element> expected{kxsim::Element::i16(1, "chid")};
        expected.insert(expected.end(), c.sent.begin(), c.sent.end());
        EXPECT_EQ(api.device->received()[0].bytes, kxsim::buildMessage("probe", expected));
    }
    const std::string longest = "status" + std::string(505, ' ');
    EXPECT_EQ(KX_sendCommandF(api.connection, longest.c_str()), 0);
    EXPECT_EQ(KX_sendCommandF(api.connection, (longest + " ").c_str()), KXC_ERR_SYNTAX);
    EXPECT_EQ(KX_sendCommandF(api.connection, nullptr), KXC_ERR_INVALID_PARAMETER);
}

TEST(LegacyFunctions, SignalsOfLegacyFrameRecords)
{
    LegacyDevice api;
    _KX_SIGNAL signal{};
    const _KX_FRAME status = legacyFrame(0x10, {0xFE, 0x34, 0x12, 0xA1, 0xB2, 0xC3, 7, 8, 0xCC});
    EXPECT_EQ(KX_getSignalDataFromFrame(api.connection, &status, 0, &signal), KXC_ERR_NO_SDF);
    // The companion signals and frame, and a byte array longer than 64 bits.
    auto model = sdf::model::SDFFile::create(0, "", 300);
    ModelBuilder::device().inFile(model).build();
    ModelBuilder::lin("LIN1")
        .master("Master")
        .signal("Speed", 8, ModelBuilder::kSigned, 0xFF)
        .signal("Temp", 12)
        .signal("Block", 24)
        .signal("Huge", 72)
        .frame("Status", 0x10, 8, 0, {{0, 0}, {1, 8}, {2, 24}})
        .frame("Other", 0x11, 2, 0, {{1, 0}})
        .frame("Big", 0x12, 8, 0, {{3, 0}})
        .inFile(model)
        .build();
    api.object().setSdfFile(model);
    api.object().assignSections(model);

    struct Case {
        const char* what;
        _KX_FRAME frame;
        int signalIndex;
        int code;
        uint32_t isArray;
        uint16_t value;
        uint32_t arrayLength;
        std::vector<uint8_t> array;
    };
    const Case cases[] = {
        {"signed byte", status, 0, 0, 0, 0xFFFE, 0, {}},
        {"12 bits at 8", status, 1, 0, 0, 0x234, 0, {}},
        {"byte array at 24", status, 2, 0, 1, 0x5a5a, 3, {0xA1, 0xB2, 0xC3, 0, 0, 0, 0, 0}},
        {"frame not in the model", legacyFrame(0x30, {1}), 0, KXC_ERR_INVALID_PARAMETER, 0, 0, 0, {}},
        {"signal not mapped into it", legacyFrame(0x11, {1, 2}), 0, KXC_ERR_INVALID_PARAMETER, 0, 0, 0, {}},
        {"negative index", status, -1, KXC_ERR_INVALID_PARAMETER, 0, 0, 0, {}},
        {"index past the signals", status, 5, KXC_ERR_INVALID_PARAMETER, 0, 0, 0, {}},
        {"a short record: array bytes past it read 0", legacyFrame(0x10, {0xFE, 0x34, 0x12, 0xA1}), 2, 0, 1, 0x5a5a,
         3, {0xA1, 0, 0, 0, 0, 0, 0, 0}},
        {"a short record: a scalar past it is refused", legacyFrame(0x10, {0xFE}), 1, KXC_ERR_INVALID_PARAMETER, 0, 0,
         0, {}},
        {"a byte array of 72 bits", legacyFrame(0x12, {1, 2, 3, 4, 5, 6, 7, 8}), 3, KXC_ERR_INVALID_PARAMETER, 0, 0,
         0, {}},
        {"count beyond the entries", [&] { _KX_FRAME f = status; f.count = 255; return f; }(), 1, 0, 0, 0x234, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(&signal, 0x5a, sizeof signal);
        ASSERT_EQ(KX_getSignalDataFromFrame(api.connection, &c.frame, c.signalIndex, &signal), c.code);
        if (c.code != 0) {
            EXPECT_EQ(signal.index, 0x5a) << "nothing written";
            continue;
        }
        EXPECT_EQ(signal.index, c.signalIndex);
        EXPECT_EQ(signal.isArray, c.isArray);
        EXPECT_EQ(signal.value, c.value);
        EXPECT_EQ(signal.arrayLength, c.arrayLength);
        if (!c.array.empty()) {
            EXPECT_EQ(std::vector<uint8_t>(signal.array, signal.array + 8), c.array);
        }
    }
    EXPECT_EQ(KX_getSignalDataFromFrame(api.connection, nullptr, 0, &signal), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KX_getSignalDataFromFrame(api.connection, &status, 0, nullptr), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "signaldata should not be null");
}

TEST(LegacyFunctions, SignalsInFramesAndValues)
{
    LegacyDevice api;
    // A frame that maps 70 signals.
    auto file = sdf::model::SDFFile::create(0, "", 300);
    ModelBuilder::device().inFile(file).build();
    auto builder = ModelBuilder::lin("LIN1").master("M");
    ModelBuilder::SignalPositions positions;
    for (int i = 0; i < 70; ++i) {
        builder.signal("S" + std::to_string(i), 1);
        positions.push_back({i, i % 64});
    }
    builder.frame("Wide", 0x10, 8, 0, positions).inFile(file).build();
    api.object().setSdfFile(file);
    api.object().assignSections(file);

    _KXC_SIGNAL last{};
    last.index = 69;
    last.value = 1;
    ASSERT_EQ(api.linChannel().storeReportedSignal(last), 0);
    std::vector<_KX_SIGNAL> list(100);
    EXPECT_EQ(KX_getSignalsInFrame(api.connection, 0, nullptr, 0), 70);
    EXPECT_EQ(KX_getSignalsInFrame(api.connection, 0, list.data(), -1), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KX_getSignalsInFrame(api.connection, 0, nullptr, 5), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KX_getSignalsInFrame(api.connection, 0, list.data(), 100), 70);
    EXPECT_EQ(list[69].index, 69);
    EXPECT_EQ(KX_getSignalsInFrame(api.connection, 0, list.data(), 3), 3);
    EXPECT_EQ(KX_getSignalsInFrameCount(api.connection, 0), 70);
    EXPECT_EQ(KX_getFrameNrForFrameId(api.connection, 0x10), 0);

    _KXC_SIGNAL stored{};
    stored.index = 2;
    stored.value = 70000;
    ASSERT_EQ(api.linChannel().storeReportedSignal(stored), 0);
    uint16_t value = 0;
    EXPECT_EQ(KX_getSignalValue(api.connection, 2, nullptr), KXC_ERR_INVALID_PARAMETER);
    ASSERT_EQ(KX_getSignalValue(api.connection, 2, &value), 0);
    EXPECT_EQ(value, 4464);
    value = 0;
    ASSERT_EQ(KX_getSignalValueByName(api.connection, "S2", &value), 0);
    EXPECT_EQ(value, 4464);
}

TEST(LegacyFunctions, SearchesWithoutDevices)
{
    kestrix::setSerialPortPathResolver([](uint32_t port) { return "/nonexistent/tty" + std::to_string(port); });
    _KXC_PORTINFO ports[2];
    std::memset(ports, 0x5a, sizeof ports);
    const int zero = 0, negative = -1, two = 2;
    EXPECT_EQ(KX_searchKestrix(), KXC_ERR_COM_PORT);
    EXPECT_EQ(KX_searchKestrixPorts(ports, nullptr), 0);
    EXPECT_EQ(KX_searchKestrixPorts(ports, &zero), 0);
    EXPECT_EQ(KX_searchKestrixPorts(ports, &negative), 0);
    EXPECT_EQ(KX_searchKestrixPorts(ports, &two), 0);
    EXPECT_EQ(KX_searchKestrixPorts(nullptr, &two), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(ports[0].portNr, 0x5a5a5a5au);
    kestrix::setSerialPortPathResolver({});
}
