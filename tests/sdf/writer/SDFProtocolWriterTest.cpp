// The writers of bus protocols, services and mappings in the 3.00, 3.06,
// 3.07 and 3.16 layouts, called directly and through the traversal, and the
// round trip of protocols through the readers.

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <sstream>

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/BUSProtocolServiceConstantReference.h"
#include "sdf/model/BUSProtocolServiceSignalReference.h"
#include "sdf/model/Macro.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/ServiceReferences.h"
#include "sdf/model/VarRef.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFSerializerFactory.h"
#include "support/CapturingSink.h"
#include "support/DiagnosticsCapture.h"
#include "support/ModelBuilder.h"
#include "support/ModelCompare.h"
#include "support/SdfWriting.h"
#include "support/StreamDump.h"

using namespace sdf::model;
using namespace sdf::serialize;
using kxtest::CapturingSink;
using kxtest::plainStream;
using Lines = std::vector<std::string>;
using Options = std::vector<std::pair<BUSProtocol::Option, uint32_t>>;

namespace {

// Chooses the builder in ProtocolModel: LIN takes the lin builder, the other two take the can
// builder, which gets true for CANFD alone. The same options give different flag words on the
// three.
enum class Bus { LIN, CAN, CANFD };

// A section with signals s0 … s2, one protocol and its service "Req".
struct ProtocolModel {
    // The file is made as 300 whatever the test. The layout of a stream comes from the version
    // given to the writer, so one model can be written in several layouts.
    std::shared_ptr<SDFFile> file = SDFFile::create(0, "", 300);
    std::shared_ptr<AbstractSection> section;
    std::shared_ptr<BUSProtocol> protocol = std::make_shared<BUSProtocol>();
    std::shared_ptr<BUSProtocolService> service = std::make_shared<BUSProtocolService>();

    // The protocol hangs below the simplified part of the section and the service below the
    // protocol. The traversal and carriedOnly start from the file or the section and depend on
    // that chain; direct writer calls are handed the two objects.
    explicit ProtocolModel(Bus bus = Bus::LIN, uint32_t type = 1)
    {
        auto builder = bus == Bus::LIN ? kxtest::ModelBuilder::lin("L") : kxtest::ModelBuilder::can("C", bus == Bus::CANFD);
        section = builder.inFile(file).signal("s0", 8).signal("s1", 8).signal("s2", 8).build();
        protocol->setName("P");
        protocol->setProtocolType(type);
        protocol->setParent(section->getSimplified());
        service->setName("Req");
        service->setParent(protocol);
    }
    std::shared_ptr<AbstractSignal> signal(uint64_t n) const { return section->getSignalByIndex(n); }
    // A signal that no longer belongs to the section.
    std::shared_ptr<AbstractSignal> goneSignal() const
    {
        // Takes the last of the three signals, so that s0 and s1 keep the numbers 0 and 1 the
        // expected lines use. It works once per model, since the section then has no third signal
        // left to detach.
        auto gone = signal(2);
        gone->setParent(nullptr);
        return gone;
    }
    // Refreshes the version needs of P alone. A test that changes another protocol has to call
    // updateSDFSupport on that one too, as the walker test does for Q.
    void update() { protocol->updateSDFSupport(section); }
};

// The writer gets a plain pointer to the sink, so the sink has to outlive it. Callers declare the
// sink first, which makes C++ destroy it after the writer.
std::shared_ptr<SDFSerializer> writerFor(CapturingSink& sink, uint32_t version)
{
    // Device type 0, no sections and the file form: calls made directly on the writer need no
    // model file behind them. The last argument selects the layout.
    return createSerializer(&sink, 0, {}, false, 0xFFFFFFFFu, version);
}

// The messages the calls write, or "error: <text>" after them.
Lines written(uint32_t version, const std::function<void(SDFSerializer&)>& calls)
{
    CapturingSink sink;
    auto writer = writerFor(sink, version);
    calls(*writer);
    Lines lines = plainStream(sink.bytes());
    // A failed writer adds the text of its first error as one more line, so back() is the error
    // and the size tells what got through: two accepted messages give 2 lines, a refused first
    // message gives 1.
    if (writer->hasError())
        lines.push_back("error: " + sink.errors().front().text);
    return lines;
}

// The service call takes the protocol as well because the service message depends on it: services
// of a slave carry macro_nr, and older slot-timed layouts multiply the service's delay by the
// protocol's slot time when the service has none.
Lines protocolAndService(uint32_t version, const ProtocolModel& m)
{
    return written(version, [&](SDFSerializer& w) {
        w.sprotocol(*m.protocol);
        w.sservice(*m.protocol, *m.service);
    });
}

// Protocol options are named in pairs, service options go by position. Whatever is not listed
// keeps its default.
void setOptions(ProtocolModel& m, const Options& protocolOptions, const std::vector<uint32_t>& serviceOptions)
{
    for (const auto& [option, value] : protocolOptions)
        m.protocol->setOption(option, value);
    // Element i lands on Option(i), so the list has to follow the order of the enum: with
    // kServiceOptions, element 5 sets Option(5) to 3.
    for (size_t i = 0; i < serviceOptions.size(); ++i)
        m.service->setOption(BUSProtocolService::Option(i), serviceOptions[i]);
}

// Protocol options 1 to 11 and the twelve service options, all off their
// defaults.
const Options kProtocolOptions{{BUSProtocol::TX_FRAME_FORMAT, 1},   {BUSProtocol::RX_FRAME_FORMAT, 2},
                               {BUSProtocol::TX_CAN_FD, 1},         {BUSProtocol::TX_BITRATE_SWITCH, 1},
                               {BUSProtocol::RX_CAN_FD, 2},         {BUSProtocol::RX_BITRATE_SWITCH, 1},
                               {BUSProtocol::TX_FLOW_CONTROL, 1},   {BUSProtocol::TX_SHORTEN_SINGLE_FRAME, 1},
                               {BUSProtocol::TX_SHORTEN_LAST_CONSECUTIVE_FRAME, 1},
                               {BUSProtocol::RX_RSID_CHECK, 0},     {BUSProtocol::RX_GENERAL_ERROR_CODES, 0}};
// Used with the protocol options on all three bus kinds, which pack different parts of them: at
// 3.16 the second protocol word is 3200 on CAN-FD, 2048 on CAN and 0 on LIN.
const std::vector<uint32_t> kServiceOptions{1, 2, 1, 0, 2, 3, 1, 0, 1, 2, 1, 0};

TEST(SDFProtocolWriter, ProtocolAndServiceAcrossTheLayoutChanges)
{
    using Written = std::vector<std::pair<uint32_t, Lines>>; // version, "sprotocol" and "sservice"
    // One setup is checked at one or more versions. It runs on a fresh model for each, so it can't
    // rely on what an earlier version left behind.
    struct Case {
        const char* what;
        Bus bus;
        uint32_t type;
        std::function<void(ProtocolModel&)> setup;
        Written written;
    };
    const std::string req = "sservice name=str:\"Req\" ";
    // A value in the 3.16 layout is a kind and its content: 0 and a constant, 1 and a signal
    // number, 3 and bytes, or 4 with nothing after it. So "active=0 1" is the constant 1 and
    // "fill=0 255" the constant 255.
    const std::string defaults316 = "active=0 1 slot=0 20 slot=0 20 delay=0 3 fill=0 255";
    // An untouched service: constant frame IDs 60 and 61, and kind 4 for both slot times and the
    // delay, which are empty until a test sets them.
    const std::string service316 = "frame_id=0 60 csize=0 8 psize=0 -1 slot=4 frame_id=0 61 csize=0 8 psize=0 -1 slot=4 delay=4";
    const Case cases[] = {
        // A slot-timed LIN master: the older layouts announce slot time x
        // delay (the service's slot time from the protocol when it has none).
        {"slot timing", Bus::LIN, 1,
         [](ProtocolModel& m) {
             // In 3.06 the slot time 10 times the protocol's delay 3 gives delay=30, and times the
             // service's delay 2 gives delay=20. In 3.16 the factors go out as they are, 10, 3 and
             // 2.
             m.protocol->getResponseSlotTime()->setConstant(10);
             m.service->getResponseDelay()->setConstant(2);
             // Written as slot=7 in 3.06. A request slot time left empty has no field there and
             // becomes slot=4 in 3.16, as the other cases show.
             m.service->getRequestSlotTime()->setConstant(7);
             // Set on a master's service to show that the number stays out of both layouts.
             m.service->setMacroNumber(4);
         },
         {{306,
           {"sprotocol flags=1 name=str:\"P\" slot=20 slot=10 delay=30 fill=255",
            req + "flags=0 frame_id=60 size=-1 slot=7 name=str:\"RspReq\" frame_id=61 size=-1 delay=20"}},
          {316,
           {"sprotocol flags=8193 flags=3 name=str:\"P\" active=0 1 slot=0 20 slot=0 10 delay=0 3 fill=0 255",
            req + "flags=552600383 frame_id=0 60 csize=0 8 psize=0 -1 slot=0 7 frame_id=0 61 csize=0 8 psize=0 -1 "
                  "slot=4 delay=0 2"}}}},
        // No slot timing on a CAN bus: the delays as they are.
        {"CAN delays", Bus::CAN, 1,
         [](ProtocolModel& m) {
             // The same slot time and delay as in the LIN case, but here the service's 2 stays
             // delay=2 and the protocol's 3 stays delay=3.
             m.protocol->getResponseSlotTime()->setConstant(10);
             m.service->getResponseDelay()->setConstant(2);
         },
         {{315,
           {"sprotocol flags=1 name=str:\"P\" slot=20 slot=10 delay=3 fill=255",
            req + "flags=0 frame_id=60 size=-1 name=str:\"RspReq\" frame_id=61 size=-1 delay=2"}}}},
        // A slave protocol: its own active reference and delay, "macro_nr",
        // and its response frame ID even without a response.
        {"slave", Bus::LIN, 1,
         [](ProtocolModel& m) {
             // Slave mode also ends the multiplication on LIN: with slot time 20 and delay 3 a
             // slave writes delay=3 where a master writes delay=60.
             m.protocol->setSlaveMode(1);
             // The cleared reference leaves no trace in 3.07 and is written as "active=4" in 3.16.
             m.protocol->getActive()->clear();
             m.service->setMacroNumber(4);
             // In 3.07 the absent response shows as size=0 behind frame ID 61. In 3.16 the size
             // fields stay at their defaults.
             m.service->setNoResponse(1);
         },
         {{307,
           {"sprotocol flags=1 name=str:\"P\" slot=20 slot=20 delay=3 fill=255",
            req + "flags=0 frame_id=60 size=-1 name=str:\"RspReq\" frame_id=61 size=0 macro_nr=4"}},
          {316,
           {"sprotocol flags=8193 flags=4 name=str:\"P\" active=4 slot=0 20 slot=0 20 delay=0 3 fill=0 255",
            req + "flags=536871743 " + service316 + " macro_nr=4"}}}},
        // A master service without a response: size 0 before 3.16, frame ID
        // 60 from 3.16; no "macro_nr" for a master; an empty response name
        // repeats the request name.
        {"no response", Bus::CAN, 2,
         [](ProtocolModel& m) {
             // From 3.16 a master writes 60 for the response although the model still holds 61;
             // the slave above keeps 61. The round trip test has to allow for this.
             m.service->setNoResponse(1);
             m.service->setMacroNumber(4);
             // Not the same as a name that was never set, which comes out as "RspReq" in the other
             // cases.
             m.service->setResponseName("");
         },
         {{315,
           {"sprotocol flags=2 name=str:\"P\" slot=20 slot=20 delay=3 fill=255",
            req + "flags=0 frame_id=60 size=-1 name=str:\"Req\" frame_id=61 size=0"}},
          {316,
           {"sprotocol flags=8194 flags=3 name=str:\"P\" " + defaults316,
            req + "flags=670040895 frame_id=0 60 csize=0 8 psize=0 -1 slot=4 frame_id=0 60 csize=0 8 psize=0 -1 "
                  "slot=4 delay=4"}}}},
        // Value reference kinds: a signal present and gone (bits 1 and 2 of
        // the older word), bytes and no bytes, empty.
        {"references", Bus::LIN, 1,
         [](ProtocolModel& m) {
             m.service->getRequestFrameId()->setSignal(m.signal(1));
             // The older flag word is 6 = 2 + 4: 2 because the request frame ID comes from a
             // signal, 4 because the response frame ID does. The gone signal keeps its bit but is
             // written as number -1.
             m.service->getResponseFrameId()->setSignal(m.goneSignal());
             m.service->getRequestContainerSize()->setByteArray(std::vector<uint8_t>{0xAB, 0xCD});
             // An empty byte array differs from an empty reference: it stays kind 3 with nothing
             // after "bin:", while the cleared payload size below becomes kind 4.
             m.service->getResponseContainerSize()->setByteArray(std::vector<uint8_t>{});
             // In 3.06 clearing the payload size drops the size field of the request; the response
             // still has its default and writes size=-1.
             m.service->getRequestPayloadSize()->clear();
             // Comes out as "fill=1 0" in 3.16: kind 1, then signal number 0.
             m.protocol->getFillByte()->setSignal(m.signal(0));
         },
         {{306,
           {"sprotocol flags=1 name=str:\"P\" slot=20 slot=20 delay=60 fill=0",
            req + "flags=6 frame_id=1 name=str:\"RspReq\" frame_id=-1 size=-1"}},
          {316,
           {"sprotocol flags=8193 flags=3 name=str:\"P\" active=0 1 slot=0 20 slot=0 20 delay=0 3 fill=1 0",
            // The gone signal as no reference (kind 4), no bytes as an empty element.
            req + "flags=552600383 frame_id=1 1 csize=3 bin:ABCD psize=4 slot=4 frame_id=4 csize=3 bin: psize=0 -1 "
                  "slot=4 delay=4"}}}},
        // Both flag words carry the options their section packs.
        {"CAN-FD options", Bus::CANFD, 2, [](ProtocolModel& m) { setOptions(m, kProtocolOptions, kServiceOptions); },
         {{316, {"sprotocol flags=15810 flags=3200 name=str:\"P\" " + defaults316, req + "flags=577356041 " + service316}},
          {315,
           {"sprotocol flags=2 name=str:\"P\" slot=20 slot=20 delay=3 fill=255",
            req + "flags=1 frame_id=60 size=-1 name=str:\"RspReq\" frame_id=61 size=-1"}}}},
        {"CAN options", Bus::CAN, 2, [](ProtocolModel& m) { setOptions(m, kProtocolOptions, kServiceOptions); },
         {{316, {"sprotocol flags=15618 flags=2048 name=str:\"P\" " + defaults316, req + "flags=576717065 " + service316}}}},
        {"LIN options", Bus::LIN, 2, [](ProtocolModel& m) { setOptions(m, kProtocolOptions, kServiceOptions); },
         {{316, {"sprotocol flags=15618 flags=0 name=str:\"P\" " + defaults316, req + "flags=543162633 " + service316}}}},
    };
    // A new model for each version, because a setup can change the section for good, as goneSignal
    // does, and the next version would start from that.
    for (const auto& c : cases) {
        for (const auto& [version, expected] : c.written) {
            ProtocolModel m(c.bus, c.type);
            c.setup(m);
            EXPECT_EQ(protocolAndService(version, m), expected) << c.what << " at " << version;
        }
    }
}

TEST(SDFProtocolWriter, MappingsAcrossTheLayoutChanges)
{
    // The calls in the table capture this model and the values below by reference, so all of them
    // have to live until the loop at the end has run.
    ProtocolModel m;
    const VarRef mapped(m.signal(0), "");
    const VarRef gone(m.goneSignal(), "");
    // For a constant the older layouts write signal number -1, the offset, the bytes and the size.
    // From 3.16 the order is kind 3, bytes, size, offset, so offset 4 and size 2 give "3 bin:0102
    // 2 4".
    const std::vector<uint8_t> bytes{1, 2};
    // 2^32 has 32 zero bits at the low end. The 32-bit field of 3.00 and 3.06 therefore shows
    // value=0, and from 3.07 on the whole 4294967296 arrives.
    const int64_t wide = int64_t(1) << 32;
    struct Case {
        uint32_t version;
        std::function<void(SDFSerializer&)> call;
        std::string expected;
    };
    // The arguments of ssmapSignal are the flags, the signal, the offset, the multiplexer's signal
    // number (-1 for none) and its value. From 3.16 the kind 1 precedes number and offset: "1 0 3
    // mux=1" stands for "signal_nr=0 offset=3 signal_nr=1".
    const Case cases[] = {
        {300, [&](SDFSerializer& w) { w.ssmapSignal(2, mapped, 3, 1, wide); }, "ssmap flags=2 signal_nr=0 offset=3 signal_nr=1 value=0"},
        {306, [&](SDFSerializer& w) { w.ssmapSignal(2, mapped, 3, 1, wide); }, "ssmap flags=2 signal_nr=0 offset=3 signal_nr=1 value=0"},
        {307, [&](SDFSerializer& w) { w.ssmapSignal(2, mapped, 3, 1, wide); }, "ssmap flags=2 signal_nr=0 offset=3 signal_nr=1 value=4294967296"},
        {315, [&](SDFSerializer& w) { w.ssmapSignal(2, mapped, 3, 1, -5); }, "ssmap flags=2 signal_nr=0 offset=3 signal_nr=1 value=-5"},
        {316, [&](SDFSerializer& w) { w.ssmapSignal(2, mapped, 3, 1, wide); }, "ssmap flags=2 1 0 3 mux=1 4294967296"},
        // Without a multiplexer no multiplexer fields.
        {307, [&](SDFSerializer& w) { w.ssmapSignal(2, mapped, 3, -1, wide); }, "ssmap flags=2 signal_nr=0 offset=3"},
        {316, [&](SDFSerializer& w) { w.ssmapSignal(2, mapped, 3, -1, wide); }, "ssmap flags=2 1 0 3"},
        // A mapped signal that is gone: a writer error naming the service,
        // before 3.16 and from it (a reader drops a mapping of no signal).
        {316, [&](SDFSerializer& w) { w.sservice(*m.protocol, *m.service); w.ssmapSignal(2, gone, 3, -1, 0); },
         "error: a signal mapping of the Protocol Service \"Req\" names a signal that no longer exists"},
        {315, [&](SDFSerializer& w) { w.sservice(*m.protocol, *m.service); w.ssmapSignal(2, gone, 3, -1, 0); },
         "error: a signal mapping of the Protocol Service \"Req\" names a signal that no longer exists"},
        {315, [&](SDFSerializer& w) { w.ssmapConstant(7, 4, bytes, 2); }, "ssmap flags=7 signal_nr=-1 offset=4 constant=bin:0102 size=2"},
        {316, [&](SDFSerializer& w) { w.ssmapConstant(7, 4, bytes, 2); }, "ssmap flags=7 3 bin:0102 2 4"},
        {316, [&](SDFSerializer& w) { w.ssmapConstant(7, 4, {}, 0); }, "ssmap flags=7 3 bin: 0 4"},
    };
    for (const auto& c : cases) {
        const Lines lines = written(c.version, c.call);
        // Just the last line is compared, since the cases with the gone signal first write the
        // service whose name "Req" the error has to quote.
        EXPECT_EQ(lines.back(), c.expected) << c.version;
    }
}

TEST(SDFProtocolWriter, ListHeadNamesAndLimits)
{
    ProtocolModel m;
    // Has to exist before the writing starts, or the warning would be missed.
    kxtest::DiagnosticsCapture diagnostics;
    const std::string name64(64, 'p');
    m.protocol->setName(name64);
    const Lines lines = written(310, [&](SDFSerializer& w) {
        w.sprotocolsBegin(2, 0);
        w.sprotocol(*m.protocol);
        w.sprotocol(*m.protocol);
        w.sservicesEnd();
        w.sprotocolsBegin(1, 0); // a new section's protocols may repeat names
        w.sprotocol(*m.protocol);
    });
    // The length of 64 is exactly the limit and passes. The delay is 20 x 3 = 60, as P is a master
    // on LIN.
    const std::string message = "sprotocol flags=1 name=str:\"" + name64 + "\" slot=20 slot=20 delay=60 fill=255";
    EXPECT_EQ(lines, (Lines{"sprotocol max_protocols=2 max_services=0", message, message,
                            "sprotocol max_protocols=1 max_services=0", message}));
    // A repeated name is a warning, not an error: both messages are in the stream. One warning for
    // three equal names shows that the second list head forgets the names of the first list.
    EXPECT_EQ(diagnostics.warnings(), (Lines{"Duplicate Protocol name : " + name64}));

    const std::string name65(65, 'n');
    // Builds a model of its own for each check, so that one name over the limit can't fail the
    // next check.
    const auto refused = [&](uint32_t version, const std::function<void(ProtocolModel&)>& setup) {
        ProtocolModel model;
        setup(model);
        return protocolAndService(version, model);
    };
    // The limit is the same in the old and the new layout. A refused protocol leaves the error
    // alone, so the service call after it wrote nothing; a refused service has the protocol's line
    // before it, hence back().
    for (const uint32_t version : {300u, 316u}) {
        EXPECT_EQ(refused(version, [&](ProtocolModel& p) { p.protocol->setName(name65); }),
                  (Lines{"error: The name of the Protocol \"" + name65 + "\" exeeds the Limit of 64 characters."}));
        EXPECT_EQ(refused(version, [&](ProtocolModel& p) { p.service->setRequestName(name65); }).back(),
                  "error: The request name of the Protocol Service \"" + name65 +
                      "\" exeeds the Limit of 64 characters.");
    }
    // The same name at 3.16 gives two lines, which are the two messages without an error behind
    // them.
    EXPECT_EQ(refused(315, [&](ProtocolModel& p) { p.service->setResponseName(name65); }).back(),
              "error: The response name of the Protocol Service \"" + name65 + "\" exeeds the Limit of 64 characters.");
    // 3.16 has no response name.
    EXPECT_EQ(refused(316, [&](ProtocolModel& p) { p.service->setResponseName(name65); }).size(), 2u);
}

// A slave protocol of two services and a master protocol of one; links in
// another order than the services; macro links that refresh the macro
// numbers, and one whose macro is gone.
struct TraversalModel : ProtocolModel {
    // The base class has already built P with "Req" when these are made; the constructor adds
    // "Two" to P and the protocol Q with "Three".
    std::shared_ptr<BUSProtocolService> second = std::make_shared<BUSProtocolService>();
    std::shared_ptr<BUSProtocol> other = std::make_shared<BUSProtocol>();
    std::shared_ptr<BUSProtocolService> third = std::make_shared<BUSProtocolService>();

    TraversalModel()
    {
        // P becomes the slave, so its services write macro_nr. Q stays a master and shows the line
        // without it.
        protocol->setSlaveMode(1);
        second->setName("Two");
        second->setParent(protocol);
        other->setName("Q");
        other->setParent(section->getSimplified());
        third->setName("Three");
        third->setParent(other);
        // A comment is a child of the item it describes, so the traversal writes it right behind
        // that item's message, ahead of the services or mappings that follow.
        std::make_shared<SDFComment>(0, "about P")->setParent(protocol);
        std::make_shared<SDFComment>(0, "about Two")->setParent(second);
        // Joins the section before m1, so m0 has number 0 and m1 number 1.
        auto first = std::make_shared<Macro>("m0");
        first->setParent(section);
        auto macro = std::make_shared<Macro>("m1");
        macro->setParent(section);
        // Gets no parent, so the section has no number for it.
        auto gone = std::make_shared<Macro>("gone");
        // The links are children of the simplified section and not of their services, so the
        // traversal has to gather them service by service.
        const auto d = section->getSimplified();
        // Made before the signal link of the same service, yet written after it: "Two" lists its
        // signal mapping first. The arguments 1, 0, 0 become flags=3, and the 0, 1, 1 of the link
        // for "Req" become flags=4.
        std::make_shared<BUSProtocolServiceConstantReference>(second, 1, 0, 0, 4, std::vector<uint8_t>{9}, 1)
            ->setParent(d);
        std::make_shared<BUSProtocolServiceSignalReference>(second, signal(1), 1, 0, 0, 2, nullptr, 0)->setParent(d);
        std::make_shared<BUSProtocolServiceSignalReference>(service, signal(0), 0, 1, 1, 0, nullptr, 0)->setParent(d);
        std::make_shared<ServiceMacroReference>(second, macro)->setParent(d);
        std::make_shared<ServiceMacroReference>(second, first)->setParent(d); // not the first link
        std::make_shared<ServiceMacroReference>(service, first)->setParent(d);
        std::make_shared<ServiceMacroReference>(third, gone)->setParent(d);
        // Differs from 0 and 1, the numbers of the section's macros, so an overwritten value would
        // show.
        third->setMacroNumber(7);
        update();
    }
};

// rfind from position 0 can match at the start alone, which makes this a starts-with test. The
// list head counts as well, since it begins with "sprotocol" too.
bool isProtocolMessage(const std::string& line)
{
    return line.rfind("sprotocol", 0) == 0 || line.rfind("sservice", 0) == 0 || line.rfind("ssmap", 0) == 0;
}

TEST(SDFProtocolWalker, StreamOrderCountsMacroNumbersAndMappingLayout)
{
    TraversalModel m;
    CapturingSink sink(65536);
    auto writer = writerFor(sink, 310);
    SDFDataSerialize(m.file, writer.get()).serialize();
    ASSERT_FALSE(writer->hasError()) << sink.errors().front().text;
    Lines protocols;
    // Cuts a line at " slot=" and at a " flags=" found from position 10 on. "sprotocol" has 9
    // letters, so its own " flags=" at position 9 survives, while the flags behind a service's
    // name go.
    for (const auto& line : plainStream(sink.bytes()))
        if (isProtocolMessage(line) || line.rfind("com ", 0) == 0)
            protocols.push_back(line.substr(0, line.find(" slot=")).substr(0, line.find(" flags=", 10)));
    // The head sums the services of both protocols, 2 + 1 = 3.
    EXPECT_EQ(protocols, (Lines{"sprotocol max_protocols=2 max_services=3",
                                "sprotocol flags=1 name=str:\"P\"",
                                "com flags=0 text=str:\"about P\"",
                                "sservice name=str:\"Req\"",
                                "ssmap flags=4 signal_nr=0 offset=0",
                                "sservice name=str:\"Two\"",
                                "com flags=0 text=str:\"about Two\"",
                                "ssmap flags=3 signal_nr=1 offset=2",
                                "ssmap flags=3 signal_nr=-1 offset=4 constant=bin:09 size=1",
                                "sprotocol flags=0 name=str:\"Q\"",
                                "sservice name=str:\"Three\""}));
    EXPECT_EQ(m.service->getMacroNumber(), 0);
    EXPECT_EQ(m.second->getMacroNumber(), 1); // its first link counts
    EXPECT_EQ(m.third->getMacroNumber(), 7); // its macro is gone: left as it was
    Lines macros;
    // Takes the last word of each service line. "Three" ends in size=-1 although its number is 7,
    // because its protocol is a master.
    for (const auto& line : plainStream(sink.bytes()))
        if (line.rfind("sservice", 0) == 0)
            macros.push_back(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(macros, (Lines{"macro_nr=0", "macro_nr=1", "size=-1"}));

    // The device form carries the same protocol messages, without comments.
    const auto protocolMessages = [](std::span<const uint8_t> bytes) {
        Lines out;
        for (const auto& line : plainStream(bytes))
            if (isProtocolMessage(line))
                out.push_back(line);
        return out;
    };
    CapturingSink deviceSink(65536);
    // The arguments of writerFor with true for the device form, so a difference between the two
    // streams can come from the form alone.
    auto device = createSerializer(&deviceSink, 0, {}, true, 0xFFFFFFFFu, 310);
    SDFDataSerialize(m.file, device.get()).serialize();
    ASSERT_FALSE(device->hasError());
    EXPECT_EQ(protocolMessages(deviceSink.bytes()), protocolMessages(sink.bytes()));

    // The mapping flags take the layout of the version the model requires,
    // not the writer's: 1 once the model needs 3.16.
    for (const bool needs316 : {false, true}) {
        // The writer is at 3.16 both times and the model makes the difference: a fill byte taken
        // from a signal needs 3.16, and the flags then grow by 8192, from 4 to 8196 and from 3 to
        // 8195.
        TraversalModel model;
        if (needs316)
            model.other->getFillByte()->setSignal(model.signal(0));
        model.update();
        // The change that counts is in Q, which update() does not cover.
        model.other->updateSDFSupport(model.section);
        CapturingSink out(65536);
        auto w = writerFor(out, 316);
        SDFDataSerialize(model.file, w.get()).serialize();
        ASSERT_FALSE(w->hasError()) << out.errors().front().text;
        Lines maps;
        // "ssmap " is six characters long, so the search from 6 finds the blank behind the flag
        // word.
        for (const auto& line : plainStream(out.bytes()))
            if (line.rfind("ssmap", 0) == 0)
                maps.push_back(line.substr(0, line.find(' ', 6)));
        const Lines expected = needs316 ? Lines{"ssmap flags=8196", "ssmap flags=8195", "ssmap flags=8195"}
                                        : Lines{"ssmap flags=4", "ssmap flags=3", "ssmap flags=3"};
        EXPECT_EQ(maps, expected) << needs316;
    }

    // Format 2 has no protocols; a section without them writes nothing.
    for (const uint32_t version : {200u, 300u}) {
        CapturingSink out(65536);
        auto w = writerFor(out, version);
        // At 2.00 the full model is written, to show that its protocols are left out. At 3.00 the
        // file is a new one with a single section and no protocols.
        auto file = version == 200 ? m.file : SDFFile::create(0, "", 300);
        if (version == 300)
            kxtest::ModelBuilder::lin("empty").inFile(file).build();
        SDFDataSerialize(file, w.get()).serialize();
        ASSERT_FALSE(w->hasError());
        for (const auto& line : plainStream(out.bytes()))
            EXPECT_FALSE(isProtocolMessage(line)) << line;
    }
}

} // namespace

namespace {

// The options as the flag words of a version carry them: before 3.16 a
// service's frame format as its effective low bit; from 3.16 what the
// section and the protocol do not pack reads back as 0.
void carriedOnly(const AbstractSection& section, uint32_t version)
{
    for (const auto& protocol : section.getBUSProtocols()) {
        const bool requestResponse = protocol->getProtocolType() == 1 || protocol->getProtocolType() == 2;
        // Cleared in the original before the trip; otherwise the comparison would report options
        // that the layout does not carry.
        if (version >= 316 && protocol->isSlave()) {
            protocol->setRxRsidCheck(0);
            protocol->setRxGeneralErrorCodes(0);
        }
        for (const auto& service : SDFBaseItem::childrenOf<BUSProtocolService>(protocol)) {
            using O = BUSProtocolService::Option;
            const auto unpacked = [&](std::initializer_list<O> options) {
                for (const O o : options)
                    service->setOption(o, 0);
            };
            if (version < 316)
                unpacked({O::TX_FRAME_FORMAT, O::RX_FRAME_FORMAT});
            else
                unpacked({O::TX_CAN_FD, O::TX_BITRATE_SWITCH, O::RX_CAN_FD, O::RX_BITRATE_SWITCH, O::TX_FLOW_CONTROL});
            // The slave "S" of the round trip has type 2 and still loses these two, because being
            // a slave is enough. A master of type 1 or 2 keeps them.
            if (version >= 316 && (protocol->isSlave() || !requestResponse))
                unpacked({O::RX_RSID_CHECK, O::RX_GENERAL_ERROR_CODES});
        }
    }
}

// Protocols with services and both mapping kinds that need 3.02, 3.07 and
// 3.16, read back into the same model and written to the same bytes.
TEST(SDFProtocolRoundTrip, ProtocolsServicesAndMappingsReadBackWhole)
{
    for (const uint32_t version : {302u, 307u, 316u}) {
        SCOPED_TRACE(version);
        ProtocolModel m(Bus::LIN, 1);
        const auto d = m.section->getSimplified();
        // The older layouts write the product with the service's delay, 10 x 4 = 40, so the
        // comparison also covers the way back to 4.
        m.protocol->getResponseSlotTime()->setConstant(10);
        m.service->getResponseDelay()->setConstant(4);
        m.service->getRequestSlotTime()->setConstant(7);
        m.service->getRequestPayloadSize()->setConstant(6);
        m.service->getRequestFrameId()->setSignal(m.signal(1));
        auto muxRef = std::make_shared<VarRef>(m.signal(2), std::string());
        // 2^33 does not fit the 32 bits of the older field and so calls for 3.07; at 3.02 the
        // value is 9.
        auto mapping = std::make_shared<BUSProtocolServiceSignalReference>(
            m.service, m.signal(0), 1, 0, 1, 3, muxRef, version >= 307 ? int64_t(1) << 33 : 9);
        // Done after both exist: the mapping takes the reference in its constructor, and the
        // reference takes the mapping as its parent.
        muxRef->setParent(mapping);
        mapping->setParent(d);
        std::make_shared<BUSProtocolServiceConstantReference>(m.service, 0, 1, 0, 5, std::vector<uint8_t>{7, 8}, 2)
            ->setParent(d);
        std::make_shared<SDFComment>(0, "the service")->setParent(m.service);
        if (version >= 307) {
            auto slave = std::make_shared<BUSProtocol>();
            slave->setName("S");
            slave->setProtocolType(2);
            slave->setSlaveMode(1);
            slave->setParent(d);
            auto answer = std::make_shared<BUSProtocolService>();
            answer->setName("Ans");
            answer->setParent(slave);
            auto macro = std::make_shared<Macro>("answer");
            macro->setParent(m.section);
            std::make_shared<ServiceMacroReference>(answer, macro)->setParent(d);
            // The macro above is the first of the section, so 0 is the number that reading back
            // gives.
            answer->setMacroNumber(0);
            // The update() below covers m.protocol alone, so the slave records its own needs here.
            slave->updateSDFSupport(m.section);
        }
        if (version >= 316) {
            m.protocol->getFillByte()->setSignal(m.signal(1));
            m.protocol->setOption(BUSProtocol::TX_SHORTEN_SINGLE_FRAME, 1);
            m.service->setNoResponse(1);
            m.service->getResponseFrameId()->setConstant(0x3C); // what a service without response carries
            m.service->getResponsePayloadSize()->setByteArray(std::vector<uint8_t>{1, 2, 3});
        }
        // Runs after the last option is set and before the needs are updated, so that both the
        // needs and the comparison see the cleared options.
        carriedOnly(*m.section, version);
        m.update();
        // Guards the choice of features: a model that needed less or more than the version would
        // test another layout than the one meant.
        ASSERT_EQ(m.section->getRequiredVersion(), int32_t(version));
        EXPECT_EQ(kxtest::roundTripDifference(m.file, version), "");
    }
}

} // namespace
