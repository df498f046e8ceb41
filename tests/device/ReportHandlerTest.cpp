// The report handlers end to end: each message is sent by the simulated
// device over a pseudo-terminal, and its records are read from the polling
// queues. Refusals leave their level-6 line and queue nothing.

#include "DebugLogFolder.h"
#include "SimFixture.h"
#include "WireBytes.h"
#include "log/LogConfig.h"
#include "simdevice/SimReports.h"
#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

namespace kxtest {
namespace {

namespace rep = kxsim::reports;
using kestrix::Channel;
using kestrix::ReportType;
using kxsim::Element;
using Clock = std::chrono::steady_clock;

// The log file in which refusal lines are counted; it belongs to the linked device of the running
// test.
constexpr const char* kLog = "debug_port77";
// The event that marks the end of a case in the stream.
constexpr int32_t kSentinelEvent = 99;

// Each entry gives number, kind and name. Two LIN channels exist so that channel 1 serves as
// default for messages without "chid", while channel 3 stays a LIN channel without a section.
kxsim::DeviceConfig channels()
{
    kxsim::DeviceConfig config;
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN"}, {2, 1, "CAN"}, {3, 0, "LIN"}};
    return config;
}

// Channel 1 (the default channel) holds a section: frames 0x30 to 0x35,
// signal 0 (8 bits) in frame 5, signal 1 (16 bits) in none.
std::shared_ptr<sdf::model::AbstractSection> section()
{
    // Frame index and frame id differ on purpose: index 5 has id 0x35. A test can thus tell
    // whether a frame was found by its index or by its id.
    ModelBuilder builder = ModelBuilder::lin();
    builder.master("Master").signal("S0", 8).signal("S1", 16);
    for (uint32_t i = 0; i < 6; ++i)
        builder.frame("F" + std::to_string(i), 0x30 + i, 1, 0, i == 5 ? ModelBuilder::SignalPositions{{0, 0}} : ModelBuilder::SignalPositions{});
    return builder.build();
}

// A test lists its cases in a table and hands it to runAll, which sends them one after the other
// over the same link. Channel state therefore carries over from case to case, while the report
// queues are emptied before each one.
class ReportHandlerThreaded : public ::testing::Test {
public:
    struct Case {
        // Also names the seed file, so it must be unique among the cases and usable as a file name
        // once its spaces are replaced.
        const char* label;
        std::vector<Bytes> messages;
        const char* refusal;  // the level-6 line of a refused report, or null
        // May be empty, for cases where the refusal line and the empty queues say everything.
        std::function<void(ReportHandlerThreaded&)> check;
    };

    void SetUp() override
    {
        // The channels must exist before the section and modes can be set on them, so the link
        // comes first. Only channel 1 receives a section.
        link_ = std::make_unique<LinkedDevice>(kxsim::LinkKind::Pty, 4, channels(), logs_.place());
        channel(1).setSection(section());
        for (uint32_t n : {1u, 2u, 3u})
            channel(n).setDefaultModes(1, 1);
        channel(1).setSignalMode(0, 1);
    }

    // The setting belongs to the whole process and one test turns it off. Restoring it here works
    // even if that test stops early, and keeps later tests unaffected.
    void TearDown() override { kestrix::LogConfig::setGlobalSdfLogEnabled(true); }

    // The lookup result is dereferenced unchecked, so the number has to be one of those in
    // channels(), 0 to 3.
    Channel& channel(uint32_t number) { return *link_->connection->getChannelByNumber(number); }
    kestrix::ReportQueueThread& queues() { return link_->connection->getReportQueues(); }

    // Copies the records under the queue's lock and leaves the reports queued, so checks can read
    // a queue repeatedly while the receiver keeps running. Reports of another record type are
    // skipped, as as() gives null for them.
    template <class Record>
    std::vector<Record> queued(ReportType type)
    {
        std::vector<Record> out;
        auto& queue = queues().getQueue(type);
        std::lock_guard<std::mutex> guard(queue.mutex);
        for (kestrix::ReceivedReportBase* report : queue.reports) {
            if (const auto* r = report->as<Record>())
                out.push_back(r->getRecord());
        }
        return out;
    }
    std::vector<_KXC_FRAME> frames() { return queued<_KXC_FRAME>(kestrix::ReportFrame); }
    std::vector<_KXC_JUMBO_FRAME> jumbos() { return queued<_KXC_JUMBO_FRAME>(kestrix::ReportJumboFrame); }
    std::vector<_KXC_SIGNAL> signals() { return queued<_KXC_SIGNAL>(kestrix::ReportSignal); }
    std::vector<_KXC_ERROR> errors() { return queued<_KXC_ERROR>(kestrix::ReportError); }
    std::vector<_KXC_MACROSTATE> macros() { return queued<_KXC_MACROSTATE>(kestrix::ReportMacroState); }
    std::vector<_KXC_DTL> dtls(bool response)
    {
        return queued<_KXC_DTL>(response ? kestrix::ReportDTLResponse : kestrix::ReportDTLRequest);
    }
    std::vector<_KXC_EVENT> events()
    {
        std::vector<_KXC_EVENT> out = queued<_KXC_EVENT>(kestrix::ReportEvent);
        // Without the sentinel, a check sees only the events its own case has caused.
        std::erase_if(out, [](const _KXC_EVENT& e) { return e.event == kSentinelEvent; });
        return out;
    }
    std::vector<std::string> debugTexts()
    {
        std::vector<std::string> out;
        auto& queue = queues().getQueue(kestrix::ReportDebug);
        std::lock_guard<std::mutex> guard(queue.mutex);
        for (kestrix::ReceivedReportBase* report : queue.reports) {
            // Debug reports carry a text and not a fixed record, so they are reached by their
            // class and not through queued().
            if (const auto* r = dynamic_cast<const kestrix::ReceivedReportDebug*>(report))
                out.push_back(r->getText());
        }
        return out;
    }
    // Counts the sentinel too: after a case that queued nothing the total is 1, not 0.
    std::size_t queuedTotal()
    {
        std::size_t total = 0;
        for (uint32_t kind = 0; kind < kestrix::kReportKindCount; ++kind)
            total += queues().queuedCount(kind);
        return total;
    }

    std::size_t lineCount(const std::string& text)
    {
        std::size_t n = 0;
        // The whole line must be equal, so a longer line that merely contains the text does not
        // count.
        for (const std::string& line : logs_.lines(kLog))
            n += line == text;
        return n;
    }

    // Sends the case's messages and a sentinel event behind them; once the
    // sentinel is queued, the receiver has handled the case.
    void run(const Case& c, int64_t index)
    {
        SCOPED_TRACE(c.label);
        writeSeed(c);
        // The sentinel of the previous case is still queued; left there, it would end the wait
        // below at once.
        queues().flush(-1);
        // The log grows over the whole test and several cases share a refusal line, such as the
        // one for unreadable frame data. So the increase is checked and not the total.
        const std::size_t before = c.refusal ? lineCount(c.refusal) : 0;
        for (const Bytes& m : c.messages)
            ASSERT_TRUE(link_->device->send(m));
        // Messages are handled in the order sent, so the sentinel comes last. Its data is the
        // case's index, which tells the sentinels in one stream apart.
        ASSERT_TRUE(link_->device->send(rep::evrep(0, 0, kSentinelEvent, index)));
        const auto end = Clock::now() + std::chrono::seconds(3);
        // events() leaves the sentinel out, so the two sizes differ by one as soon as it is
        // queued.
        while (queued<_KXC_EVENT>(kestrix::ReportEvent).size() == events().size()) {
            // A failed assertion leaves only run(), not the test: the cases that follow are still
            // sent.
            ASSERT_LT(Clock::now(), end) << "sentinel not seen";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (c.refusal) {
            // The one report allowed is the sentinel itself.
            EXPECT_EQ(queuedTotal(), 1u) << "a refused report queued something";
            EXPECT_EQ(lineCount(c.refusal), before + 1) << c.refusal;
        }
        // Calling an empty std::function would throw, so cases without a check are passed over.
        if (c.check)
            c.check(*this);
    }

    // With KX_WRITE_SEEDS set to a folder, each case's stream becomes a
    // seed of the report handlers' fuzz target there.
    static void writeSeed(const Case& c)
    {
        const char* folder = std::getenv("KX_WRITE_SEEDS");
        if (!folder)
            return;
        // "frep id only" becomes the file "frep_id_only". The folder has to exist already, since
        // opening a stream does not create it.
        std::string name = c.label;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        // The messages are written back to back, just as they go over the link, without the
        // sentinel.
        for (const Bytes& m : c.messages)
            out.write(reinterpret_cast<const char*>(m.data()), static_cast<std::streamsize>(m.size()));
    }

    void runAll(const std::vector<Case>& cases)
    {
        int64_t index = 0;
        for (const Case& c : cases)
            run(c, index++);
    }

    DebugLogFolder logs_;
    std::unique_ptr<LinkedDevice> link_;
};

// Counts upwards from the given value: seq(1, 3) is 1, 2, 3. Bytes wrap after 255.
Bytes seq(uint8_t from, std::size_t n)
{
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(from + i);
    return out;
}

// The refused "frep" cases mark the limits of its bytes: an id, at most 8 data bytes, and a
// checksum unless flag 0x04 is set. Eleven bytes without the flag leave 9 for data, and so do ten
// with it. A lone id without the flag lacks its checksum.
TEST_F(ReportHandlerThreaded, FramesSignalsErrorsAndEvents)
{
    using F = ReportHandlerThreaded;
    // Built outside the table only to keep the case readable: time 7, checksum 0x8E and id 0x3C,
    // with one data byte.
    const Bytes lin3C = rep::xBlock(0x01, 0x00, rep::linIdField(0x0601, 0x8E, 0x3C), 7, {0x11});
    std::vector<Case> cases{
        {"frep without checksum", {rep::frep(1, 77, 0x04, {0x21, 0x01, 0x02})}, nullptr,
         [](F& t) {
             const auto f = t.frames();
             ASSERT_EQ(f.size(), 1u);
             EXPECT_EQ(f[0].channel, 1u);
             EXPECT_EQ(f[0].timestamp, 77u);
             EXPECT_EQ(f[0].frameId, 0x21u);
             EXPECT_EQ(f[0].length, 2);
             // Flag 0x04 says that no checksum follows, so both bytes after the id 0x21 are data.
             // The checksum field stays 0 and frameFlags shows 2.
             EXPECT_EQ(Bytes(f[0].data, f[0].data + 2), (Bytes{0x01, 0x02}));
             EXPECT_EQ(f[0].checksum, 0);
             EXPECT_EQ(f[0].frameFlags, 2);
             EXPECT_EQ(f[0].busFlags, 0x04);
         }},
        {"frep with checksum", {rep::frep(1, 0, 0x00, {0x21, 0x01, 0x02, 0xAA})}, nullptr,
         [](F& t) {
             const auto f = t.frames();
             ASSERT_EQ(f.size(), 1u);
             // With the flag clear the last byte, 0xAA, is taken off as checksum, so the length is
             // 2 and not 3.
             EXPECT_EQ(f[0].length, 2);
             EXPECT_EQ(f[0].checksum, 0xAA);
         }},
        {"frep collision bit", {rep::frep(1, 0, 0x20, {0x10, 0x01, 0xAA}), rep::frep(1, 0, 0x20, {0x3D, 0x01, 0xAA})},
         nullptr,
         [](F& t) {
             const auto f = t.frames();
             ASSERT_EQ(f.size(), 2u);
             // The same flag 0x20 is kept for id 0x10 and removed for id 0x3D, so its meaning
             // depends on the frame's id.
             EXPECT_EQ(f[0].busFlags, 0x20);
             EXPECT_EQ(f[1].busFlags, 0);
         }},
        {"frep flag bits", {rep::frep(1, 0, 0xF0, {0x10, 0x01, 0xAA}), rep::frep(1, 0, 0x08, {0x10, 0x01, 0xAA})},
         nullptr,
         [](F& t) {
             const auto f = t.frames();
             ASSERT_EQ(f.size(), 2u);
             // The flags are not copied one to one: 0xF0 turns into 0x100 + 0x80 + 0x40 + 0x10.
             // Bit 0x20 is gone and 0x100 has been added, unlike in the case before, where 0x20
             // came alone.
             EXPECT_EQ(f[0].busFlags, 0x1D0);
             // Bit 0x08 raises frameFlags from 2 to 3 and also stays in busFlags.
             EXPECT_EQ(f[1].frameFlags, 3);
             EXPECT_EQ(f[1].busFlags, 0x08);
         }},
        {"frep eleven bytes", {rep::frep(1, 0, 0x00, seq(1, 11))}, "HandleFREP: Could not parse frame data", {}},
        {"frep no bytes", {rep::frep(1, 0, 0x04, {})}, "HandleFREP: Could not parse frame data", {}},
        {"frep id only", {rep::frep(1, 0, 0x00, {0x21})}, "HandleFREP: Could not parse frame data", {}},
        {"frep nine data bytes", {rep::frep(1, 0, 0x04, seq(1, 10))}, "HandleFREP: Could not parse frame data", {}},
        {"frep no channel", {rep::frep(9, 0, 0x04, {0x21})}, "HandleFREP: Channel is not valid", {}},
        {"x channel from its block", {rep::x(1, rep::xBlock(0x42, 0x00, 0x80000123, 5, {0xAB}))}, nullptr,
         [](F& t) {
             const auto f = t.frames();
             ASSERT_EQ(f.size(), 1u);
             // The message says "chid" 1 but the block's first byte wins: 0x42 without its bit
             // 0x40 is channel 2. In the same way the id 0x80000123 loses its top bit, which comes
             // back as the extended flag.
             EXPECT_EQ(f[0].channel, 2u);
             EXPECT_EQ(f[0].frameId, 0x123u);
             EXPECT_EQ(f[0].busFlags, 0x03);  // extended, B0 = 1
             EXPECT_EQ(f[0].timestamp, 5u);
         }},
        {"x jumbo", {rep::x(-1, rep::xBlock(0x02, 0x00, 0x200, 0, seq(0, 20)))}, nullptr,
         [](F& t) {
             const auto j = t.jumbos();
             ASSERT_EQ(j.size(), 1u);
             // Twenty bytes do not fit an ordinary frame, so the report goes to the jumbo queue
             // and to that one only. The data counts from 0, hence 19 in the last place.
             EXPECT_EQ(j[0].length, 20u);
             EXPECT_EQ(j[0].data[19], 19);
             EXPECT_TRUE(t.frames().empty());
         }},
        {"x jumbo remembers nothing", {rep::x(-1, rep::xBlock(0x02, 0x00, 0x200, 0, {}))},
         "HandleXREP: Empty frame data object", {}},
        {"x reuses remembered data",
         {rep::x(-1, rep::xBlock(0x01, 0x00, rep::linIdField(0, 0x11, 0x22), 0, {0x05, 0x06})),
          rep::x(-1, rep::xBlock(0x01, 0x00, rep::linIdField(0, 0x11, 0x22), 0, {}))},
         nullptr,
         [](F& t) {
             const auto f = t.frames();
             ASSERT_EQ(f.size(), 2u);
             // The second block has the same channel and identifier field but no data, and is
             // given the two bytes of the first. The cases around this one show the other side: a
             // jumbo frame or an id without earlier data is refused.
             EXPECT_EQ(f[1].length, 2);
             EXPECT_EQ(Bytes(f[1].data, f[1].data + 2), (Bytes{0x05, 0x06}));
         }},
        {"x nothing remembered", {rep::x(-1, rep::xBlock(0x03, 0x00, rep::linIdField(0, 0, 0x23), 0, {}))},
         "HandleXREP: Empty frame data object", {}},
        {"x empty frame", {rep::x(-1, rep::xBlock(0x03, 0x40, rep::linIdField(0, 0, 0x24), 0, {}))}, nullptr,
         [](F& t) {
             const auto f = t.frames();
             ASSERT_EQ(f.size(), 1u);
             // The second byte 0x40 marks a frame that is meant to be empty. With 0x00 there, as
             // in the case before, missing data counts as a reference to remembered data and is
             // refused.
             EXPECT_EQ(f[0].length, 0);
         }},
        {"x LIN identifier field", {rep::x(-1, lin3C)}, nullptr,
         [](F& t) {
             const auto f = t.frames();
             ASSERT_EQ(f.size(), 1u);
             // The identifier field is taken apart: its low byte is the frame id and the byte
             // above it the checksum.
             EXPECT_EQ(f[0].frameId, 0x3Cu);
             EXPECT_EQ(f[0].checksum, 0x8E);
             EXPECT_EQ(f[0].busFlags, 0x0001);
         }},
        {"x trailer names an SDF frame",
         {rep::x(-1, rep::xBlock(0x01, 0x00, rep::linIdField(0, 0, 0x15), 0, {0xAB}, rep::XTrailer{0, 5}))}, nullptr,
         [](F& t) {
             const auto f = t.frames();
             ASSERT_EQ(f.size(), 1u);  // the SDF-indexed copy only decodes
             // Id 0x15 belongs to no frame of the section, whose ids run from 0x30 to 0x35. The
             // frame can only be found by the index 5 in the trailer.
             EXPECT_EQ(f[0].frameId, 0x15u);
             EXPECT_EQ(f[0].frameFlags & 0x40, 0);
             const auto s = t.signals();
             // Frame 5 holds signal 0 in its first 8 bits, so the data byte 0xAB is the signal's
             // value. Signal 1 lies in no frame and yields nothing.
             ASSERT_EQ(s.size(), 1u);
             EXPECT_EQ(s[0].index, 0u);
             EXPECT_EQ(s[0].value, 0xABu);
         }},
        {"x trailer of another type",
         {rep::x(-1, rep::xBlock(0x01, 0x00, rep::linIdField(0, 0, 0x15), 0, {0xAB}, rep::XTrailer{1, 5}))},
         "HandleXREP: Invalid extension type found!", {}},
        {"x short block", {rep::x(-1, Bytes{0x01, 0x00, 0, 0, 0, 0x10, 0, 0, 0})},
         "HandleXREP: Could not parse binary frame data", {}},
        {"x short trailer block", {rep::x(-1, Bytes{0x01, 0x80, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0})},
         "HandleXREP: Could not parse binary frame data", {}},
        {"x over 1024 data bytes", {rep::x(-1, rep::xBlock(0x02, 0x00, 1, 0, Bytes(1025, 7)))},
         "HandleXREP: Could not parse binary frame data", {}},
        {"x unknown channel", {rep::x(-1, rep::xBlock(0x09, 0x00, 1, 0, {1}))}, "HandleXREP: Channel could not be found",
         {}},
        {"srep without chid", {rep::srep(-1, 0, 1, Element::u32(0x1234))}, nullptr,
         [](F& t) {
             const auto s = t.signals();
             ASSERT_EQ(s.size(), 1u);
             EXPECT_EQ(s[0].index, 1u);
             EXPECT_EQ(s[0].value, 0x1234u);
             EXPECT_EQ(s[0].timestamp, 0u);
             // Without a "chid" the signal goes to channel 1, the first LIN channel.
             EXPECT_EQ(s[0].channel, 1);
             _KXC_SIGNAL cached{};
             int64_t at = 0;
             // The report is both queued and kept in the channel, so a later getSignal has the
             // value without asking the device.
             EXPECT_EQ(t.channel(1).getSignal(1, &cached, &at), 0);
             EXPECT_EQ(cached.value, 0x1234u);
         }},
        {"srep 64-bit value", {rep::srep(1, 9, 0, Element::u64(0x1122334455667788ull))}, nullptr,
         [](F& t) {
             const auto s = t.signals();
             ASSERT_EQ(s.size(), 1u);
             // All 64 bits arrive: the value is not cut to the 8 bits the section gives signal 0.
             EXPECT_EQ(s[0].value, 0x1122334455667788ull);
             EXPECT_EQ(s[0].timestamp, 9u);
         }},
        {"srep ten bytes", {rep::srep(1, 0, 0, Element::bin(seq(1, 10)))}, nullptr,
         [](F& t) {
             const auto s = t.signals();
             ASSERT_EQ(s.size(), 1u);
             EXPECT_EQ(s[0].isArray, 1u);
             // Ten bytes were sent and the record has room for 8, so the last two, 9 and 10, are
             // dropped without a refusal.
             EXPECT_EQ(s[0].arrayLength, 8u);
             EXPECT_EQ(Bytes(s[0].array, s[0].array + 8), seq(1, 8));
         }},
        {"srep monitor mode", {rep::srep(3, 0, 0, Element::u32(1))}, "HandleSREP: Signal report in pure monitor mode",
         {}},
        {"srep unknown signal", {rep::srep(1, 0, 7, Element::u32(1))}, "HandleSREP: Signal is not in SDF", {}},
        {"srep negative signal", {rep::srep(1, 0, -1, Element::u32(1))}, "HandleSREP: Signal is not in SDF", {}},
        {"srep no value", {rep::srep(1, 0, 0, Element::str("x"))}, "HandleSREP: Could not parse signal value", {}},
        {"erep", {rep::erep(1, 12, 0x21, 3)}, nullptr,
         [](F& t) {
             const auto e = t.errors();
             ASSERT_EQ(e.size(), 1u);
             EXPECT_EQ(e[0].timestamp, 12u);
             EXPECT_EQ(e[0].type, 0x21);
             EXPECT_EQ(e[0].status, 3);
         }},
        {"evrep hardware state", {rep::evrep(1, 0, 1, 5)}, nullptr,
         [](F& t) {
             ASSERT_EQ(t.events().size(), 1u);
             // The event is queued, but its data 5 is not taken over as hardware state: the cached
             // value reads -1 afterwards.
             EXPECT_EQ(t.channel(1).getCachedHwState(), -1);
         }},
        {"evrep bus speed", {rep::evrep(1, 0, 6, 19200)}, nullptr,
         [](F& t) {
             const auto e = t.events();
             ASSERT_EQ(e.size(), 1u);
             EXPECT_EQ(e[0].data, 19200);
             // Unlike the hardware state, the speed is also kept in the channel.
             EXPECT_EQ(t.channel(1).getCachedBusSpeed(), 19200);
         }},
        {"evrep firmware restart", {rep::evrep(1, 0, 5, 0)}, nullptr,
         [](F& t) {
             ASSERT_EQ(t.events().size(), 1u);
             const auto e = t.errors();
             // The restart yields two reports: the event itself and an error of type -1, the type
             // the library uses for its own errors.
             ASSERT_EQ(e.size(), 1u);
             EXPECT_EQ(e[0].type, -1);
             EXPECT_EQ(e[0].status, 1);
         }},
        {"evrep unreadable", {kxsim::buildMessage("evrep", {Element::long32(0)})},
         "HandleEVRep: Could not parse timestamp, event or data", {}},
    };
    runAll(cases);

    // A download into the channel drops its compact frames.
    channel(3).setDownloadActive(true);
    // Runs after the table because the flag stays set on channel 3. The block's first byte 0x03
    // leads to that channel.
    run({"x during a download", {rep::x(-1, rep::xBlock(0x03, 0x00, 1, 0, {1}))}, "HandleXREP: Download is active", {}},
        100);
}

// In the crash marker case a total of 1 means that only the sentinel was queued: neither of the
// two texts reaches the polling queue, while ordinary text does.
TEST_F(ReportHandlerThreaded, MacrosDebugTextsAndDTL)
{
    using F = ReportHandlerThreaded;
    // Fixes channel 1 and time 0x10, so the cases differ only in flags, macro index and value.
    auto m = [](const Bytes& payload) { return rep::m(1, 0x10, payload); };
    // A missing entry fails the check and returns an empty result, so the case goes on. The store
    // is keyed by macro number, which is why the cases use different ones.
    auto result = [](F& t, uint16_t macro) {
        kestrix::MacroResult r;
        EXPECT_TRUE(t.channel(1).getMacroResultStore().get(macro, r));
        return r;
    };
    // Traced for "m macro 261": the first byte 0x04 adds 256 to the index byte 0x05, giving 261.
    // Index 200 shows that an index byte above 127 is not taken as negative. The low bits of the
    // second byte give the value's size: 0x02 announces two bytes, and the single 0x2A is too
    // small.
    std::vector<Case> cases{
        {"mrep", {rep::mrep(1, 2, 7, 3, 99)}, nullptr,
         [](F& t) {
             const auto s = t.macros();
             ASSERT_EQ(s.size(), 1u);
             EXPECT_EQ(s[0].channel, 1u);
             EXPECT_EQ(s[0].state, 2u);
             EXPECT_EQ(s[0].macro, 7u);
             EXPECT_EQ(s[0].info, 3u);
             EXPECT_EQ(s[0].timestamp, 99u);
         }},
        {"mrep without time", {rep::mrep(1, 1, -1, 0, 0, false)}, nullptr,
         [](F& t) {
             const auto s = t.macros();
             ASSERT_EQ(s.size(), 1u);
             // The macro number -1 is stored in 16 unsigned bits and so reads 65535.
             EXPECT_EQ(s[0].macro, 65535u);
             EXPECT_EQ(s[0].timestamp, 0u);
             // A missing time is logged but is no refusal: the report is queued with time 0. The
             // case therefore has no refusal line and looks for the log line itself.
             EXPECT_GE(t.lineCount("HandleMREP: Could not parse timestamp"), 1u);
         }},
        {"m value 42", {m({0x00, 0x01, 0x05, 0x2A})}, nullptr,
         [&](F& t) {
             const auto s = t.macros();
             ASSERT_EQ(s.size(), 1u);
             EXPECT_EQ(s[0].macro, 5u);
             EXPECT_EQ(s[0].state, 1u);
             EXPECT_EQ(s[0].timestamp, 0x10u);
             const kestrix::MacroResult r = result(t, 5);
             // 0x2A is 42. In the negative case the second byte is 0x11 and not 0x01, and its bit
             // 0x10 turns the same byte into -42.
             EXPECT_EQ(r.getValue(), 42u);
             EXPECT_EQ(r.getStatus(), 0u);
             EXPECT_EQ(r.getText(), "");
         }},
        {"m value too small", {m({0x00, 0x02, 0x05, 0x2A})}, "HandleM: Value size too small", {}},
        {"m negative", {m({0x00, 0x11, 0x06, 0x2A})}, nullptr,
         [&](F& t) { EXPECT_EQ(static_cast<int64_t>(result(t, 6).getValue()), -42); }},
        {"m status 1", {m({0x00, 0x21, 0x07, 0x2A})}, nullptr,
         [&](F& t) {
             ASSERT_EQ(t.macros().size(), 1u);
             // The status is in the top three bits of the second byte: 0x21 >> 5 is 1 and 0xE1 >>
             // 5 is 7. With status 1 the queued state is 0, where status 0 gave 1.
             EXPECT_EQ(t.macros()[0].state, 0u);
             EXPECT_EQ(result(t, 7).getStatus(), 1u);
         }},
        {"m status 7", {m({0x00, 0xE1, 0x08, 0x2A})}, nullptr,
         [&](F& t) { EXPECT_EQ(result(t, 8).getStatus(), 7u); }},
        {"m macro 261", {m({0x04, 0x01, 0x05, 0x2A})}, nullptr,
         [&](F& t) { EXPECT_EQ(t.macros().at(0).macro, 261u); }},
        {"m macro 200", {m({0x00, 0x01, 0xC8, 0x2A})}, nullptr,
         [&](F& t) { EXPECT_EQ(t.macros().at(0).macro, 200u); }},
        {"m text", {m({0x01, 0x01, 0x09, 0x2A, 0x68, 0x69})}, nullptr,
         [&](F& t) {
             // Bit 0x01 of the first byte says that text follows the value: one byte for 42, then
             // 0x68 0x69 as "hi".
             EXPECT_EQ(result(t, 9).getValue(), 42u);
             EXPECT_EQ(result(t, 9).getText(), "hi");
         }},
        {"m no flags", {m({0x00})}, "HandleM: No macro flags", {}},
        {"m no index", {m({0x00, 0x01})}, "HandleM: No macro index", {}},
        {"m unknown channel", {rep::m(9, 0, {0x00, 0x01, 0x05})}, "HandleM: Channel of macro state is not set", {}},
        {"drep text", {rep::drep(1, "hello device")}, nullptr,
         [](F& t) { EXPECT_EQ(t.debugTexts(), (std::vector<std::string>{"hello device"})); }},
        {"drep crash markers", {rep::drep(1, "[LOG]crash1 at 0x10"), rep::drep(1, "[LOG]crash2")}, nullptr,
         [](F& t) { EXPECT_EQ(t.queuedTotal(), 1u); }},
        {"drep no channel", {rep::drep(9, "x")}, "HandleDREP: Channel could not be found", {}},
        {"qrep status only", {rep::dtl(false, 1, 3, 0x10)}, nullptr,
         [](F& t) {
             // A message without data only updates the channel's status; no record is queued.
             EXPECT_EQ(t.channel(1).getDTLRequestStatus(), 3u);
             EXPECT_TRUE(t.dtls(false).empty());
         }},
        {"rrep two segments",
         {rep::dtl(true, 1, 0, 0x22, rep::DtlData{seq(0, 6), 1, 4}), rep::dtl(true, 1, 0, 0x22, rep::DtlData{seq(6, 4), 1, 0})},
         nullptr,
         [](F& t) {
             const auto d = t.dtls(true);
             // The first segment brings 6 bytes and announces 4 more, the second brings these 4
             // with none remaining. The reader gets one record of 10 bytes and never the parts.
             ASSERT_EQ(d.size(), 1u);
             EXPECT_EQ(d[0].status, 0u);
             EXPECT_EQ(d[0].nad, 0x22);
             EXPECT_EQ(d[0].length, 10);
             EXPECT_EQ(Bytes(d[0].data, d[0].data + 10), seq(0, 10));
             EXPECT_EQ(t.channel(1).getDTLResponseStatus(), 0u);
         }},
        {"rrep sequence error",
         {rep::dtl(true, 1, 0, 0x22, rep::DtlData{seq(0, 6), 2, 4}), rep::dtl(true, 1, 0, 0x22, rep::DtlData{seq(6, 2), 2, 3}),
          rep::dtl(true, 1, 0, 0x22, rep::DtlData{seq(8, 2), 2, 0})},
         nullptr,
         [](F& t) {
             // After 6 bytes with 4 to come, 2 more should leave 2, but the segment says 3. The
             // message is dropped with status 1, and the last segment does not revive it. In the
             // next case the count is wrong too, yet its 4 bytes complete the announced 10, so the
             // record is delivered.
             EXPECT_TRUE(t.dtls(true).empty());
             EXPECT_EQ(t.channel(1).getDTLResponseStatus(), 1u);
         }},
        {"rrep mismatch that completes",
         {rep::dtl(true, 1, 0, 0x22, rep::DtlData{seq(0, 6), 3, 4}), rep::dtl(true, 1, 0, 0x22, rep::DtlData{seq(6, 4), 3, 5})},
         nullptr, [](F& t) { EXPECT_EQ(t.dtls(true).size(), 1u); }},
        {"qrep announced empty", {rep::dtl(false, 1, 0, 0x33, rep::DtlData{{}, 4, 0})}, nullptr,
         [](F& t) {
             const auto d = t.dtls(false);
             ASSERT_EQ(d.size(), 1u);
             EXPECT_EQ(d[0].status, 0u);
             EXPECT_EQ(d[0].nad, 0x33);
             // No bytes and none remaining make a complete message of length 0, unlike the
             // status-only case, which has no data element at all.
             EXPECT_EQ(d[0].length, 0);
         }},
        {"qrep without message id", {kxsim::buildMessage("qrep", {Element::i32(1, "chid"), Element::byte(0), Element::byte(1), Element::bin({1})})},
         "HandleDTL: Could not parse MsgID or remaining", {}},
        {"dmrep empty", {rep::dmrep(1, {})}, "HandleDMRep: Data length is zero", {}},
    };
    runAll(cases);

    // A log command while the library-wide log setting is off.
    kestrix::LogConfig::setGlobalSdfLogEnabled(false);
    // The command is not passed on as text either: only the sentinel is queued. The log shows the
    // line break as the two characters \n, which keeps the entry on one line.
    run({"drep log command off", {rep::drep(1, "[LOG]open\nx")}, nullptr,
         [](F& t) {
             EXPECT_EQ(t.queuedTotal(), 1u);
             EXPECT_EQ(t.lineCount("LogCommand: \"[LOG]open\\nx\", Ignored due to GlobalSdfLog disabled"), 1u);
         }},
        100);
}

TEST_F(ReportHandlerThreaded, ChannelCasesThroughTheDevice)
{
    using F = ReportHandlerThreaded;
    // A slave response to a raw master request: id 0x3D with flag bit 4.
    channel(1).updRawSlaveResponse();
    // The id, 8 data bytes and the checksum 0x99 make 10 bytes, the longest "frep" that is
    // accepted.
    Bytes response{0x3D};
    const Bytes data = seq(1, 8);
    response.insert(response.end(), data.begin(), data.end());
    response.push_back(0x99);
    // A finished macro with a numeric result (status 2).
    link_->device->clearReceived();
    std::vector<Case> cases{
        {"raw slave response", {rep::frep(1, 0, 0x30, response)}, nullptr,
         [&](F& t) {
             uint8_t out[8] = {};
             // The reader gets the 8 data bytes alone, without id and checksum.
             EXPECT_EQ(t.channel(1).getRawSlaveResponse(out, 8).getCode(), 0);
             EXPECT_EQ(Bytes(out, out + 8), data);
         }},
        {"macro result from the store", {rep::m(1, 0, {0x00, 0x41, 0x05, 0x2A})}, nullptr,
         [](F& t) {
             // The second byte 0x41 gives status 2 (0x41 >> 5). The result is already in the
             // store, so the call must succeed without sending "macro_result" to the device. The
             // list of received commands was cleared beforehand, so an entry found here could only
             // come from this test.
             EXPECT_EQ(t.channel(1).executeMacroResult(5).getCode(), 0);
             for (const kxsim::ReceivedCommand& c : t.link_->device->received())
                 EXPECT_NE(c.name, "macro_result");
         }},
    };
    runAll(cases);

    // "dmrep" bytes wake a reader waiting for them.
    kestrix::DirectModeBuffer& buffer = channel(1).getDirectModeBuffer();
    std::atomic<int> waited{-1};
    std::thread reader([&] {
        // Asks for 3 bytes at once, the number the message brings. The deadline bounds the wait,
        // so the join below returns even if nothing arrives.
        waited = static_cast<int>(buffer.waitFor(3, Clock::now() + std::chrono::seconds(3)));
    });
    run({"dmrep", {rep::dmrep(1, {7, 8, 9})}, nullptr, {}}, 100);
    // Joined before the result is read. A failed assertion inside run() returns from there only,
    // so the thread is joined in that case too.
    reader.join();
    EXPECT_EQ(waited.load(), static_cast<int>(kestrix::DirectModeBuffer::WaitResult::Ready));
    uint8_t out[3] = {};
    // Takes all three bytes out, leaving the buffer empty; otherwise the reader below would find a
    // byte and not have to wait.
    ASSERT_EQ(buffer.take(out, 3), 3u);
    EXPECT_EQ(Bytes(out, out + 3), (Bytes{7, 8, 9}));

    // Closing the connection wakes a reader that waits for more.
    std::thread late([&] {
        waited = static_cast<int>(buffer.waitFor(1, Clock::now() + std::chrono::seconds(3)));
    });
    // Gives the thread time to enter its wait, so that closing has a waiting reader to wake.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    link_->connection->destroy();
    late.join();
    // Closed and not a timeout: the reader was woken by destroy() and did not just reach its
    // deadline.
    EXPECT_EQ(waited.load(), static_cast<int>(kestrix::DirectModeBuffer::WaitResult::Closed));
}

// An error without "chid" normally goes to the first LIN channel. With a lone CAN channel there is
// none, and the callbacks are then the only way the error is delivered.
TEST(ReportCallbacksThreaded, ErrorsWithoutAChannelReachTheCallbacksInOrder)
{
    kxsim::DeviceConfig config;
    config.channels = {{2, 1, "CAN"}};  // no channel 0, no LIN channel
    DebugLogFolder logs;
    LinkedDevice link(kxsim::LinkKind::Pty, 4, config, logs.place());
    kestrix::ReceiverThread& receiver = link.connection->getReceiver();
    std::mutex mutex;
    std::vector<std::string> calls;
    // Makes a callback that notes its own name and the error type. The name is captured by value
    // because the parameter is gone when the callback runs; list and mutex are shared, as the
    // calls come from the receiver's thread.
    auto record = [&](const char* name) {
        return [&, name](const _KXC_ERROR& e) {
            std::lock_guard<std::mutex> guard(mutex);
            calls.push_back(std::string(name) + ":" + std::to_string(e.type));
        };
    };
    receiver.addErrorCallback("first", record("first"));
    receiver.addErrorCallback("second", record("second"));
    receiver.addErrorCallback("third", record("third"));
    // Removing the middle one shows that the others keep the order in which they were added.
    receiver.removeErrorCallback("second");
    link.device->send(rep::erep(-1, 0, 0x21, 1));
    const auto end = Clock::now() + std::chrono::seconds(3);
    // No report is queued for this error, so the log line serves as the sign that the message was
    // handled. If it never comes, the loop ends after 3 seconds and the check on the calls fails.
    while (!logs.contains(kLog, "HandleErrREP: Could not find channel") && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::lock_guard<std::mutex> guard(mutex);
    // Type 0x21 is written in decimal, 33.
    EXPECT_EQ(calls, (std::vector<std::string>{"first:33", "third:33"}));
    // Without a channel the error is not queued for polling, although the callbacks have received
    // it.
    EXPECT_EQ(link.connection->getReportQueues().queuedCount(kestrix::ReportError), 0u);
}

} // namespace
} // namespace kxtest
