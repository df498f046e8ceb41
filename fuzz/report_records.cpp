// Fuzzes the receive path from the record fills on: "frep" and "x" fills on
// LIN, CAN and device channels, the "m" payload decoder, DTL segment
// sequences, then the channel's frame processing on a small section with
// reporting modes from the input, and takes from the polling queues. Every
// record that comes out must fit its layout.

#include "channel/Channel.h"
#include "channel/DTLReassemblyBuffer.h"
#include "channel/ReportQueueThread.h"
#include "channel/ReportRecords.h"
#include "device/BaseDeviceConnection.h"
#include "device/Connection.h"
#include "sdf/model/CANFrame.h"
#include "sdf/model/CANSection.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/LINEventFrame.h"
#include "sdf/model/LINFrame.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/LINSignal.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/PostProcessSection.h"
#include "sdf/model/SimplifiedDBC.h"
#include "sdf/model/SimplifiedLDF.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace kestrix;
using namespace sdf::model;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// A cursor over the input: data and size move together, and size is what remains. Reads past the
// end give zeros, so the functions below need no end check of their own.
struct Input {
    const uint8_t* data;
    size_t size;

    uint8_t byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    uint16_t half() { return static_cast<uint16_t>((byte() << 8) | byte()); }
    uint32_t word() { return (uint32_t(half()) << 16) | half(); }
    // Up to n bytes from the front.
    const uint8_t* take(size_t n, size_t& got)
    {
        // The result points into the input and is not copied, and got may be less than n: with n
        // 20 and 5 bytes left, got is 5 and size becomes 0. Callers must pass on got, not n.
        got = n < size ? n : size;
        const uint8_t* at = data;
        data += got;
        size -= got;
        return at;
    }
};

// A transport that never opens: the connection runs no receiver thread.
class NoTransport : public BaseDeviceConnection {
public:
    NoTransport() : BaseDeviceConnection(4242u, DebugLogPlace{"", 0}) {}
    int32_t read(uint8_t*, uint32_t) override { return 0; }
    // Reports the full length as written, so sending code sees success although nothing leaves.
    int32_t writeRaw(const uint8_t*, uint32_t length) override { return static_cast<int32_t>(length); }
    uint32_t getDefaultTimeout() const override { return 10; }
    bool open() override { return false; }
    void close() override {}
    bool isClosed() override { return true; }
};

std::shared_ptr<AbstractSection> linSection()
{
    auto section = LINSection::create("L", "", 0, 0);
    auto bus = std::make_shared<SimplifiedLDF>("2.1", "2.1", 19200, "L");
    LocalMacroSignal::createAll(bus);
    section->setSimplified(bus);
    // Indexed by signal number; the entries of f0 and f1 below refer to these positions.
    const int32_t sizes[] = {8, 4, 24, 1, 16, 64};
    for (int32_t i = 0; i < 6; ++i)
        std::make_shared<LINSignal>(i, "s", sizes[i], 0, 0, AbstractSignal::NO_CODING)->setParent(bus);
    auto f0 = std::make_shared<LINFrame>(0, "f0", 0x10, 0, 2, 0, 2);
    f0->addSignalEntry(0, 0);
    f0->addSignalEntry(1, 8);
    f0->setParent(bus);
    // The layout strains bit handling in an 8-byte frame: signal 3 is the single last bit, 63;
    // signal 4, 16 bits from bit 50, would end at bit 65, past the last one; signal 5 spans all 64
    // bits and overlaps the others.
    auto f1 = std::make_shared<LINFrame>(1, "f1", 0x11, 0, 8, 0, 1);
    f1->addSignalEntry(2, 8);
    f1->addSignalEntry(3, 63);
    f1->addSignalEntry(4, 50);
    f1->addSignalEntry(5, 0);
    f1->setParent(bus);
    // The list {0, 1} gives the numbers of f0 and f1, so they must match the first arguments of
    // those frames.
    std::make_shared<LINEventFrame>(0, "e", 0xFFFFFFFFu, 0x20, std::vector<uint32_t>{0, 1})->setParent(bus);
    // Comes last, when the signals and frames are attached to the bus.
    postProcessSection(section, {});
    return section;
}

std::shared_ptr<AbstractSection> canSection()
{
    auto section = CANSection::create("C", "", 1, 0);
    auto bus = std::make_shared<SimplifiedDBC>("C", 500000, 0, 0, 0xFFFFFFFFu, 0, 0, 0, 0);
    LocalMacroSignal::createAll(bus);
    section->setSimplified(bus);
    // Signal 0 is the multiplexer and signal 1 is flagged as multiplexed, so whether "m" applies
    // can depend on the frame's data.
    std::make_shared<CANSignal>(0, "mux", 4, 0, AbstractSignal::NO_CODING,
                                AbstractSignal::FLAG_INTEL | AbstractSignal::FLAG_MULTIPLEXER, -1, -1,
                                std::vector<int32_t>{})
        ->setParent(bus);
    std::make_shared<CANSignal>(1, "m", 8, 0, AbstractSignal::NO_CODING, AbstractSignal::FLAG_MULTIPLEXED, 0, 1,
                                std::vector<int32_t>{})
        ->setParent(bus);
    std::make_shared<CANSignal>(2, "w", 33, 0, AbstractSignal::NO_CODING, AbstractSignal::FLAG_SIGNED, -1, -1,
                                std::vector<int32_t>{})
        ->setParent(bus);
    auto f = std::make_shared<CANFrame>(0, "c", 0x100, 0, 8, 100, 0, 0);
    f->addSignalEntry(0, 0);
    // "m" starts right after the first byte, while the 33 bits of "w" from bit 60 run to bit 92,
    // beyond the 64 bits of 8 bytes.
    f->addSignalEntry(1, 8);
    f->addSignalEntry(2, 60);
    f->setParent(bus);
    // Shares the identifier 0x100 with "c" and differs by the extended flag, so a lookup by number
    // alone would confuse the two. Its signal again crosses the end: 500 + 33 = 533 bits against
    // 512 in 64 bytes.
    auto x = std::make_shared<CANFrame>(1, "x", 0x100, 0, 64, 100, 0, AbstractFrame::FLAG_EXTENDED);
    x->addSignalEntry(2, 500);
    x->setParent(bus);
    postProcessSection(section, {});
    return section;
}

// The state one input works on. The array index equals the channel number: 0 device, 1 LIN, 2 CAN.
// The functions below rely on that order when they pick channels[1] or channels[2]; channel 0 has
// no section.
struct World {
    std::shared_ptr<Connection> connection;
    std::shared_ptr<Channel> channels[3];
    World()
    {
        connection = std::make_shared<Connection>(new NoTransport);
        connection->setProtocolSupportVersion(1);
        const uint16_t kinds[] = {ChannelDevice, ChannelLIN, ChannelCAN};
        for (uint16_t n = 0; n < 3; ++n) {
            channels[n] = std::make_shared<Channel>(connection.get(), n, kinds[n]);
            connection->addChannel(channels[n]);
        }
        channels[1]->setSection(linSection());
        channels[2]->setSection(canSection());
    }
};

void processCompact(World& w, Input& in)
{
    size_t got = 0;
    // Up to 1099 bytes, enough to go past the 1024 data bytes of a jumbo frame.
    const size_t length = in.half() % 1100;
    const uint8_t* block = in.take(length, got);
    CompactFrame parts;
    if (!parseCompactFrame(block, static_cast<uint32_t>(got), parts))
        return;
    check(parts.dataLength <= CompactFrame::kMaxData);
    // The data must lie inside the bytes taken, otherwise the fills below would read beyond the
    // block.
    check(parts.data + parts.dataLength <= block + got);
    Channel& channel = *w.channels[parts.channel() % 3];
    ReportQueueThread& queues = w.connection->getReportQueues();
    // Eight bytes still fit a _KXC_FRAME; nine or more need the jumbo record. Once the block has
    // parsed, the fill has to succeed on either path.
    if (parts.dataLength > 8) {
        _KXC_JUMBO_FRAME jumbo;
        check(fillFrameFromCompact(jumbo, parts, channel.getKind(), parts.data, parts.dataLength, 0));
        check(jumbo.length == parts.dataLength);
        channel.processJumboFrameReport(queues.makeReport(ReportJumboFrame, channel.getNumber(), jumbo),
                                        parts.hasTrailer);
    } else {
        _KXC_FRAME frame;
        check(fillFrameFromCompact(frame, parts, channel.getKind(), parts.data, parts.dataLength, 0));
        check(frame.length <= 8);
        channel.processFrameReport(queues.makeReport(ReportFrame, channel.getNumber(), frame), parts.hasTrailer);
    }
}

void processFrep(World& w, Input& in)
{
    Channel& channel = *w.channels[in.byte() % 3];
    const uint8_t flags = in.byte();
    size_t got = 0;
    // Zero to 11 bytes, so more than the eight a _KXC_FRAME carries can be offered; the fill must
    // refuse them or keep the length within 8.
    const uint8_t* bytes = in.take(in.byte() % 12, got);
    _KXC_FRAME frame;
    if (!fillFrameFromFrep(frame, channel.getNumber(), 0, flags, bytes, static_cast<uint32_t>(got), 0))
        return;
    check(frame.length <= 8);
    channel.processFrameReport(w.connection->getReportQueues().makeReport(ReportFrame, channel.getNumber(), frame),
                               false);
}

void processMacro(World& w, Input& in)
{
    size_t got = 0;
    const uint8_t* payload = in.take(in.byte() % 24, got);
    MacroPayload p;
    if (decodeMacroPayload(payload, static_cast<uint32_t>(got), p) != MacroPayload::Ok)
        return;
    // Accepted payloads must give a macro number of at most 14 bits, 0 to 16383.
    check(p.macro < 16384);
    check(p.status <= 4 || p.status == 7);
    // A text runs exactly to the payload's end: in a 10-byte payload with the text at offset 6,
    // textLength must be 4.
    check(!p.text || p.text + p.textLength == payload + got);
    w.channels[1]->getMacroResultStore().set(p.macro, p.status, p.value,
                                             std::string(reinterpret_cast<const char*>(p.text), p.textLength));
}

// Feeds one segment per call. The reassembly state belongs to the channel and outlasts the call,
// so a transfer builds up over several calls, with other operations in between if the input says
// so.
void processDtl(World& w, Input& in)
{
    Channel& channel = *w.channels[1 + in.byte() % 2];
    const bool response = in.byte() & 1;
    // Only four node addresses and four ids, so successive segments often meet the same transfer
    // instead of each starting another.
    const uint8_t nad = in.byte() & 3;
    const uint16_t id = in.byte() & 3;
    // Up to 4999, so transfers announcing more than the 4096 bytes of a record occur.
    const uint16_t remaining = in.half() % 5000;
    size_t got = 0;
    const uint8_t* segment = in.take(in.half() % 300, got);
    // One record serves every call, later inputs included, so its content counts only after a
    // Complete outcome.
    static _KXC_DTL record;
    const DTLSegmentOutcome outcome = stepDTLSegment(channel.getDTLState(), response, nad, segment,
                                                     static_cast<uint32_t>(got), id, remaining, record);
    if (outcome.kind == DTLSegmentOutcome::Complete) {
        check(record.length >= 0 && record.length <= 4096);
        w.connection->getReportQueues().pushReport(
            new ReceivedReport<_KXC_DTL>(response ? ReportDTLResponse : ReportDTLRequest, channel.getNumber(), record));
    }
}

void setModes(World& w, Input& in)
{
    Channel& channel = *w.channels[1 + in.byte() % 2];
    switch (in.byte() % 4) {
    case 0: channel.setDefaultModes(in.byte() % 5, in.byte() % 5); break;
    // Signal numbers up to 7 go past the highest one set by number above, 5 on LIN and 2 on CAN.
    case 1: channel.setSignalMode(in.byte() % 8, in.byte() % 5); break;
    case 2: channel.setFrameMode(in.word(), in.byte() % 5); break;
    default: channel.updRawSlaveResponse(); break;
    }
}

void take(World& w, Input& in)
{
    ReportQueueThread& queues = w.connection->getReportQueues();
    // Channel 3 does not exist, which tries the queues with an unknown number.
    const uint32_t channel = in.byte() % 4;
    static _KXC_FRAME frames[16];
    static _KXC_JUMBO_FRAME jumbos[4];
    static _KXC_SIGNAL signals[16];
    check(queues.takeReports(frames, ReportFrame, 16, channel, 0) <= 16);
    const int n = queues.takeReports(jumbos, ReportJumboFrame, 4, channel, 0);
    // A negative result would skip the loop. Each record handed out must state a length within the
    // 1024 data bytes.
    for (int i = 0; i < n; ++i)
        check(jumbos[i].length <= 1024);
    // The cast makes half of the byte values negative: 200 becomes -56.
    check(queues.takeSignalReports(signals, 16, channel, static_cast<int8_t>(in.byte())) <= 16);
    _KXC_FRAME last;
    const int frameNumber = in.byte() % 3;
    w.channels[1]->getLastFrame(frameNumber, &last);
    _KXC_SIGNAL value;
    // Number 3 lies past the three signals numbered in canSection(); the result is ignored, as
    // only the access itself is tried.
    w.channels[2]->getSignal(in.byte() % 4, &value, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built anew for each input, so modes, queues and transfers don't carry over and a finding can
    // be replayed from its input.
    World world;
    Input in{data, size};
    while (in.size > 0) {
        // Choosing the operation uses up a byte, so the loop ends even if the operation takes
        // nothing more.
        switch (in.byte() % 6) {
        case 0: processFrep(world, in); break;
        case 1: processCompact(world, in); break;
        case 2: processMacro(world, in); break;
        case 3: processDtl(world, in); break;
        case 4: setModes(world, in); break;
        default: take(world, in); break;
        }
    }
    return 0;
}
