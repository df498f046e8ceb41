/*
 * Checks how the protocol, service and mapping messages of a serialized SDF file become handler
 * callbacks, and how those callbacks become model objects. The parameterized cases write a LIN
 * section with SdfStreamBuilder, read it into ProtocolRecorder and compare the recorded callbacks
 * as text, for the plain fields of 3.15 and for the typed references of 3.16. The ProtocolCreation
 * tests leave the reader out and call SDFModelCreator directly, in the order header, section,
 * signals, protocols, services, mappings, and then inspect the section. Both halves need their
 * signals in place first, because frame ids, sizes, delays and mappings can name a signal by its
 * number.
 */
#include <gtest/gtest.h>

#include "support/DiagnosticsCapture.h"
#include "support/ModelBuilder.h"
#include "support/RecordingSDFHandler.h"
#include "support/SdfBusSection.h"
#include "support/SdfReadRun.h"

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/BUSProtocolServiceConstantReference.h"
#include "sdf/model/BUSProtocolServiceSignalReference.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/VarRef.h"

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfStreamBuilder;
using Lines = std::vector<std::string>;
using sdf::model::BUSProtocol;
using sdf::model::BUSProtocolService;
using sdf::model::VarRef;

// c5 a constant, e empty, s:S1 a signal (s:- without one), b[1, 2] bytes.
std::string brief(const VarRef& r)
{
    switch (r.getKind()) {
    // The signed cast makes a stored -1 print as c-1 rather than 18446744073709551615; expected
    // texts such as "psize c4/c-1" rely on it.
    case VarRef::KIND_CONSTANT: return "c" + std::to_string(static_cast<int64_t>(r.getValue()));
    // A reference can be of the item kind and still have no item: in the 3.15 layout the frame id
    // number 9, which names no signal here, ends up that way and prints as s:-.
    case VarRef::KIND_ITEM: return "s:" + (r.getItem() ? r.getItem()->getName() : std::string("-"));
    case VarRef::KIND_BYTE_ARRAY: {
        std::string out;
        kxtest::recording::put(out, r.getBytes());
        return "b" + out;
    }
    case VarRef::KIND_EMPTY: return "e";
    // A kind without a case prints its number, so it shows up in the failed comparison instead of
    // passing for an empty reference.
    default: return "k" + std::to_string(r.getKind());
    }
}

// Records protocols and services field by field; signal numbers resolve in a
// LIN section with the signals S0 and S1.
class ProtocolRecorder : public kxtest::RecordingSDFHandler {
public:
    // This section is separate from the one in the stream. Its order matters: S0 must have index 0
    // and S1 index 1, or signal number 1 would no longer read back as s:S1.
    ProtocolRecorder() : section_(kxtest::ModelBuilder::lin().signal("S0", 8).signal("S1", 8).build()) {}

    std::shared_ptr<sdf::model::AbstractSection> getCurrentSection() override { return section_; }
    void sprotocol(const BUSProtocol& p) override
    {
        // The getters must yield a reference object even for a field the file left out, since the
        // pointers are dereferenced directly. An unset field then prints as e, as in "slot e/c20".
        lines.push_back("sprotocol(\"" + p.getName() + "\" type " + std::to_string(p.getProtocolType()) +
                        " slave " + std::to_string(p.getSlaveMode()) + " active " + brief(*p.getActive()) +
                        " slot " + brief(*p.getRequestSlotTime()) + "/" + brief(*p.getResponseSlotTime()) +
                        " delay " + brief(*p.getResponseDelay()) + " fill " + brief(*p.getFillByte()) + ")");
    }
    void sservice(const BUSProtocol&, const BUSProtocolService& v) override
    {
        // Values that exist for both directions are printed as request/response, so "csize c8/c6"
        // is 8 for the request and 6 for the response. Delay, noresp and macro are single values;
        // macro -1 is what a service shows when the file gives no macro number.
        lines.push_back("sservice(\"" + v.getName() + "\"/\"" + v.getResponseName() + "\" id " +
                        brief(*v.getRequestFrameId()) + "/" + brief(*v.getResponseFrameId()) + " csize " +
                        brief(*v.getRequestContainerSize()) + "/" + brief(*v.getResponseContainerSize()) +
                        " psize " + brief(*v.getRequestPayloadSize()) + "/" + brief(*v.getResponsePayloadSize()) +
                        " slot " + brief(*v.getRequestSlotTime()) + "/" + brief(*v.getResponseSlotTime()) +
                        " delay " + brief(*v.getResponseDelay()) + " noresp " + std::to_string(v.getNoResponse()) +
                        " macro " + std::to_string(v.getMacroNumber()) + ")");
    }
    void ssmapSignal(int16_t flags, const VarRef& r, int16_t offset, int32_t mux, int64_t value) override
    {
        lines.push_back("ssmapSignal(" + std::to_string(flags) + ", " + brief(r) + ", " + std::to_string(offset) +
                        ", " + std::to_string(mux) + ", " + std::to_string(value) + ")");
    }

private:
    std::shared_ptr<sdf::model::AbstractSection> section_;
};

// The lines of the protocol block: after the encoding types, before the
// description's end.
Lines protocolLines(const Lines& all)
{
    Lines out;
    // The order of the three checks keeps both marker lines out of the result: the end marker
    // leaves the loop before anything is stored, and the start marker sets the flag only after its
    // own line has had its chance to be stored. Without a start marker the result is empty.
    bool in = false;
    for (const std::string& line : all) {
        if (line.rfind("ldfSimpleEnd", 0) == 0)
            break;
        if (in)
            out.push_back(line);
        if (line.rfind("lenctypesEnd", 0) == 0)
            in = true;
    }
    return out;
}

// Reference elements of 3.16: the kind, named or not, then its element.
std::vector<E> constantRef(const char* field, int64_t value)
{
    // Kind 0 is followed by a 64-bit value, so a constant takes two elements; constantRef("slot",
    // 20) reads back as c20.
    return {E::i32(0, field), E::i64(value)};
}
std::vector<E> signalRef(const char* field, int64_t number)
{
    // Kind 1 is followed by the signal's number, not its name, and that number is 64 bits wide
    // like a constant. The kind alone tells the two apart.
    return {E::i32(1, field), E::i64(number)};
}
std::vector<E> emptyRef(const char* field)
{
    // Kind 4 stands alone. An element added after it would be read as the start of the next field.
    return {E::i32(4, field)};
}
std::vector<E> join(std::initializer_list<std::vector<E>> parts)
{
    std::vector<E> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Pre-3.16 messages.
void head(SdfStreamBuilder& s)
{
    // The two counts are passed on in sprotocolsBegin(2, 5) and do not limit what follows:
    // NewLayoutContainerSizes writes three protocols after this head and still reads successfully.
    s.message("sprotocol", {E::i32(2, "max_protocols"), E::i32(5, "max_services")});
}
void oldProtocol(SdfStreamBuilder& s, const char* name, int16_t flags, int32_t requestSlot = 10)
{
    // There is no field for the active reference in this layout; with flags 0 the cases expect it
    // as c1. A negative request slot means none: -5 is read as e, while the default 10 is read as
    // c10. The fill value 0xAA is read as the constant 170.
    s.message("sprotocol", {E::i16(flags, "flags"), E::str(name, "name"), E::i32(requestSlot, "slot"),
                            E::i32(20, "slot"), E::i32(3, "delay"), E::byte(0xAA, "fill")});
}
void oldService(SdfStreamBuilder& s, const char* name, std::vector<E> response = {})
{
    // Only the request half is fixed; a response is appended element by element, so a case can
    // stop after a chosen field. Frame id 0x3C reads back as c60. The slot of -5 is kept as c-5
    // here, unlike the protocol's slot, where the same number gives an empty reference.
    std::vector<E> e{E::str(name, "name"), E::i32(0, "flags"), E::i32(0x3C, "frame_id"), E::i16(4, "size"),
                     E::i32(-5, "slot")};
    e.insert(e.end(), response.begin(), response.end());
    s.message("sservice", e);
}

// 3.16 messages.
void newProtocol(SdfStreamBuilder& s, const char* name, int16_t type, std::vector<E> csize = {},
                 std::vector<E> active = constantRef("active", 1))
{
    // The protocol type travels in the first of the two "flags" elements. The container size comes
    // last because it is the optional part: an empty list leaves it out without moving another
    // field. The defaults cover the reference kinds: constant for active and response slot, empty
    // for the request slot, signal for the delay, bytes for the fill.
    auto e = join({{E::i16(type, "flags"), E::i16(0, "flags"), E::str(name, "name")},
                   active,
                   emptyRef("slot"),
                   constantRef("slot", 20),
                   signalRef("delay", 1),
                   {E::i32(3, "fill"), E::bin({0xFF})},
                   csize});
    s.message("sprotocol", e);
}
void newService(SdfStreamBuilder& s, const char* name, std::vector<E> requestSize)
{
    // The request fields come first, then the same fields for the response, and the response delay
    // at the end. No response name is written, so the expected one is derived from the request
    // name: "Sig" gives "RspSig", while "RspDef" already starts with "Rsp" and stays as it is.
    // Only the request's container size varies between cases.
    auto e = join({{E::str(name, "name"), E::i32(0, "flags")},
                   constantRef("frame_id", 0x3C),
                   requestSize,
                   constantRef("psize", 3),
                   emptyRef("slot"),
                   signalRef("frame_id", 0),
                   constantRef("csize", 6),
                   constantRef("psize", 6),
                   emptyRef("slot"),
                   constantRef("delay", 2)});
    s.message("sservice", e);
}

// The result tells whether the whole read succeeds, while the lines cover the protocol block
// alone. The version must fit the helpers used in the block, as the old and new messages have
// different elements.
struct ProtocolCase {
    const char* name;
    const char* version;
    kxtest::SdfBuild block;
    bool result;
    Lines lines;
};

// GoogleTest finds this overload by argument lookup and prints the case name with a failure. The
// suite is instantiated without a name generator, so the tests themselves are only numbered.
void PrintTo(const ProtocolCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderV3Protocols : public testing::TestWithParam<ProtocolCase> {};

TEST_P(ReaderV3Protocols, Case)
{
    const ProtocolCase& c = GetParam();
    SdfStreamBuilder s;
    s.header(c.version, 1);
    kxtest::linSection(s, 0, 2, c.block).fileEnd();
    ProtocolRecorder handler;
    const kxtest::SdfReadRun run = kxtest::readSdf(s.bytes(), handler);
    ASSERT_TRUE(run.made);
    EXPECT_EQ(run.result, c.result);
    // The lines are compared for failing cases too; they pin down which callbacks were delivered
    // before the fault and which closing calls still followed it.
    EXPECT_EQ(protocolLines(handler.lines), c.lines);
}

// This is what oldProtocol(s, "P", 0) reads back as; a change to that helper's defaults must be
// repeated here.
const char* const kOldProtocol =
    "sprotocol(\"P\" type 0 slave 0 active c1 slot c10/c20 delay c3 fill c170)";
// The matching text for newProtocol(s, "N", 0). Its fill is a byte array, hence b[255], where the
// old layout gives a constant.
const char* const kNewProtocolType0 =
    "sprotocol(\"N\" type 0 slave 0 active c1 slot e/c20 delay s:S1 fill b[255])";

INSTANTIATE_TEST_SUITE_P(
    All, ReaderV3Protocols,
    testing::Values(
        ProtocolCase{"NoBlock", "3.15", {}, true, {}},
        ProtocolCase{"HeadOnly", "3.15", head, true, {"sprotocolsBegin(2, 5)"}},
        ProtocolCase{"ProtocolWithoutServices", "3.15",
                     [](auto& s) {
                         head(s);
                         // The comment directly after a protocol is delivered before
                         // sservicesEnd(), which arrives even though the protocol has no services.
                         oldProtocol(s, "P", 0, -5);
                         s.comment(0, "on P");
                     },
                     true,
                     {"sprotocolsBegin(2, 5)",
                      "sprotocol(\"P\" type 0 slave 0 active c1 slot e/c20 delay c3 fill c170)",
                      "comment(0, \"on P\")", "sservicesEnd()"}},
        ProtocolCase{"ServiceWithoutResponseOrMappings", "3.15",
                     [](auto& s) {
                         head(s);
                         oldProtocol(s, "P", 0);
                         // With no response half the response id is still given as c61, its
                         // payload size as c-1 and noresp as 1. ssmapsEnd() closes the service
                         // although it has no mappings.
                         oldService(s, "Req");
                     },
                     true,
                     {"sprotocolsBegin(2, 5)", kOldProtocol,
                      "sservice(\"Req\"/\"\" id c60/c61 csize c8/c8 psize c4/c-1 slot c-5/e delay e noresp 1 macro "
                      "-1)",
                      "ssmapsEnd()", "sservicesEnd()"}},
        ProtocolCase{"ResponseSizes", "3.15",
                     [](auto& s) {
                         head(s);
                         oldProtocol(s, "P", 0);
                         // A response size of 0 sets noresp to 1, although the response has a name
                         // and a frame id. The message ends after the size, so slot, delay and
                         // macro number keep their unset values.
                         oldService(s, "Zero", {E::str("RZ", "name"), E::i32(0x3D, "frame_id"), E::i16(0, "size")});
                         // The size 0xFFFF is the 16-bit value -1 and reads back as c-1. That is
                         // the same text a missing response gives, so noresp, 0 here and 1 there,
                         // is what tells them apart. The slot of -1 becomes e.
                         oldService(s, "Full",
                                    {E::str("RF", "name"), E::i32(0x3D, "frame_id"),
                                     E::i16(static_cast<int16_t>(0xFFFF), "size"), E::i32(-1, "slot"),
                                     E::i32(7, "delay"), E::i32(3, "macro_nr")});
                     },
                     true,
                     {"sprotocolsBegin(2, 5)", kOldProtocol,
                      "sservice(\"Zero\"/\"RZ\" id c60/c61 csize c8/c8 psize c4/c0 slot c-5/e delay e noresp 1 macro "
                      "-1)",
                      "ssmapsEnd()",
                      "sservice(\"Full\"/\"RF\" id c60/c61 csize c8/c8 psize c4/c-1 slot c-5/e delay c7 noresp 0 "
                      "macro 3)",
                      "ssmapsEnd()", "sservicesEnd()"}},
        ProtocolCase{"FrameIdsAsSignals", "3.15",
                     [](auto& s) {
                         head(s);
                         oldProtocol(s, "P", 0);
                         // Flags 6 turns both frame ids into signal numbers: 1 resolves to S1,
                         // while 9 names no signal and leaves an item reference without an item.
                         // The read still succeeds. The request slot is left out as well, and the
                         // response name follows the request size directly, so its element type
                         // has to tell the reader that the slot is absent.
                         s.message("sservice", {E::str("Req", "name"), E::i32(6, "flags"), E::i32(1, "frame_id"),
                                                E::i16(4, "size"), E::str("Rsp", "name"), E::i32(9, "frame_id"),
                                                E::i16(2, "size")});
                     },
                     true,
                     {"sprotocolsBegin(2, 5)", kOldProtocol,
                      "sservice(\"Req\"/\"Rsp\" id s:S1/s:- csize c8/c8 psize c4/c2 slot e/e delay e noresp 0 macro "
                      "-1)",
                      "ssmapsEnd()", "sservicesEnd()"}},
        ProtocolCase{"OldMappings", "3.15",
                     [](auto& s) {
                         head(s);
                         oldProtocol(s, "P", 0);
                         oldService(s, "Req");
                         // Signal number -1 marks a constant mapping. Without bytes and size it is
                         // delivered with an empty array and size -1; the next message supplies
                         // both.
                         s.message("ssmap", {E::i16(1, "flags"), E::i64(-1, "signal_nr"), E::i16(2, "offset")});
                         s.message("ssmap", {E::i16(0, "flags"), E::i64(-1, "signal_nr"), E::i16(3, "offset"),
                                             E::bin({1, 2}, "constant"), E::i32(2, "size")});
                         // The mux signal number and the value follow the offset, so the callback
                         // ends in 0, 5.
                         s.message("ssmap", {E::i16(4, "flags"), E::i64(1, "signal_nr"), E::i16(8, "offset"),
                                             E::i32(0, "signal_nr"), E::i64(5, "value")});
                         // Number 9 names no signal, yet the old layout still delivers the
                         // mapping, with s:-. Mux and value are absent and both arrive as -1.
                         s.message("ssmap", {E::i16(0, "flags"), E::i64(9, "signal_nr"), E::i16(16, "offset")});
                     },
                     true,
                     {"sprotocolsBegin(2, 5)", kOldProtocol,
                      "sservice(\"Req\"/\"\" id c60/c61 csize c8/c8 psize c4/c-1 slot c-5/e delay e noresp 1 macro "
                      "-1)",
                      "ssmapConstant(1, 2, [], -1)", "ssmapConstant(0, 3, [1, 2], 2)",
                      "ssmapSignal(4, s:S1, 8, 0, 5)", "ssmapSignal(0, s:-, 16, -1, -1)", "ssmapsEnd()",
                      "sservicesEnd()"}},
        ProtocolCase{"CommentAfterMappingFailsTheDescription", "3.15",
                     [](auto& s) {
                         head(s);
                         oldProtocol(s, "P", 0);
                         oldService(s, "Req");
                         s.message("ssmap", {E::i16(1, "flags"), E::i64(-1, "signal_nr"), E::i16(2, "offset")});
                         // A comment is accepted after a protocol but not after a mapping. The
                         // read fails here, yet ssmapsEnd() and sservicesEnd() are still
                         // delivered, so a handler sees its open levels closed.
                         s.comment(0, "too late");
                     },
                     false,
                     {"sprotocolsBegin(2, 5)", kOldProtocol,
                      "sservice(\"Req\"/\"\" id c60/c61 csize c8/c8 psize c4/c-1 slot c-5/e delay e noresp 1 macro "
                      "-1)",
                      "ssmapConstant(1, 2, [], -1)", "ssmapsEnd()", "sservicesEnd()"}},
        ProtocolCase{"ExtraElementFailsWithDpEnd", "3.15",
                     [](auto& s) {
                         // The third element is one too many for this message. Both counts have
                         // been read by then, so sprotocolsBegin is delivered before the read
                         // fails.
                         s.message("sprotocol", {E::i32(2, "max_protocols"), E::i32(5, "max_services"), E::i32(1)});
                     },
                     false, {"sprotocolsBegin(2, 5)"}},
        ProtocolCase{"NewLayoutContainerSizes", "3.16",
                     [](auto& s) {
                         head(s);
                         // Protocol N has type 0 and no container size of its own. The signal
                         // given as the service's request size is not kept; the size is read as
                         // c8.
                         newProtocol(s, "N", 0);
                         newService(s, "Sig", signalRef("csize", 0));
                         // Protocol K has type 6 and its own size 5. Here the service's signal
                         // reference is kept as s:S0 and the protocol's 5 is not used.
                         newProtocol(s, "K", 6, constantRef("csize", 5));
                         newService(s, "Raw", signalRef("csize", 0));
                         // Protocol D shows the fallback: the service's request size is an empty
                         // reference, so the protocol's 5 takes its place and the service reads
                         // csize c5.
                         newProtocol(s, "D", 0, constantRef("csize", 5));
                         newService(s, "RspDef", emptyRef("csize"));
                     },
                     true,
                     {"sprotocolsBegin(2, 5)", kNewProtocolType0,
                      "sservice(\"Sig\"/\"RspSig\" id c60/s:S0 csize c8/c6 psize c3/c6 slot e/e delay c2 noresp 0 "
                      "macro -1)",
                      "ssmapsEnd()", "sservicesEnd()",
                      "sprotocol(\"K\" type 6 slave 0 active c1 slot e/c20 delay s:S1 fill b[255])",
                      "sservice(\"Raw\"/\"RspRaw\" id c60/s:S0 csize s:S0/c6 psize c3/c6 slot e/e delay c2 noresp 0 "
                      "macro -1)",
                      "ssmapsEnd()", "sservicesEnd()",
                      "sprotocol(\"D\" type 0 slave 0 active c1 slot e/c20 delay s:S1 fill b[255])",
                      "sservice(\"RspDef\"/\"RspDef\" id c60/s:S0 csize c5/c6 psize c3/c6 slot e/e delay c2 noresp 0 "
                      "macro -1)",
                      "ssmapsEnd()", "sservicesEnd()"}},
        ProtocolCase{"NewMappingsKeepOnlyBytesAndSignals", "3.16",
                     [](auto& s) {
                         head(s);
                         newProtocol(s, "N", 0);
                         newService(s, "Sig", constantRef("csize", 8));
                         // The first three mappings deliver nothing and do not fail the read: a
                         // plain constant, an empty reference and signal number 9, which does not
                         // exist. Under 3.15 the same missing number still produced a callback.
                         s.message("ssmap", {E::i16(0, "flags"), E::i32(0), E::i64(7), E::i16(1)});
                         s.message("ssmap", {E::i16(0, "flags"), E::i32(4), E::i16(2)});
                         s.message("ssmap", {E::i16(0, "flags"), E::i32(1), E::i64(9), E::i16(3)});
                         // A byte mapping carries its size between the bytes and the offset, so
                         // [9, 8], 2 and 4 reach the callback as offset 4 and size 2.
                         s.message("ssmap", {E::i16(1, "flags"), E::i32(3), E::bin({9, 8}), E::i32(2), E::i16(4)});
                         // With flags 2 a value follows the offset, and a mux number may stand
                         // before it. The mux is 32 bits and the value 64 bits wide: this message
                         // gives mux 0 and value 3, the next one has no mux and gives -1 and 4.
                         s.message("ssmap", {E::i16(2, "flags"), E::i32(1), E::i64(1), E::i16(5), E::i32(0, "mux"),
                                             E::i64(3)});
                         s.message("ssmap", {E::i16(2, "flags"), E::i32(1), E::i64(0), E::i16(6), E::i64(4)});
                     },
                     true,
                     {"sprotocolsBegin(2, 5)", kNewProtocolType0,
                      "sservice(\"Sig\"/\"RspSig\" id c60/s:S0 csize c8/c6 psize c3/c6 slot e/e delay c2 noresp 0 "
                      "macro -1)",
                      "ssmapConstant(1, 4, [9, 8], 2)", "ssmapSignal(2, s:S1, 5, 0, 3)",
                      "ssmapSignal(2, s:S0, 6, -1, 4)", "ssmapsEnd()", "sservicesEnd()"}},
        // Mended: a reference that gives nothing leaves its field empty
        // instead of copying the field before it; for "csize" it counts as
        // absent. An empty byte array is taken as it is, as it was written.
        ProtocolCase{"InvalidReferencesLeaveTheirFieldEmpty", "3.16",
                     [](auto& s) {
                         head(s);
                         // In order: kind 2 has no element after it and gives nothing; the
                         // constant 30 is valid; signal 9 does not exist; the empty byte array is
                         // valid and prints as b[]; kinds 7 and 9 are unknown. The valid 30
                         // directly before the bad signal reference would show up twice if a field
                         // took over its predecessor's value.
                         auto e = join({{E::i16(0, "flags"), E::i16(0, "flags"), E::str("M", "name")},
                                        {E::i32(2, "active")},
                                        constantRef("slot", 30),
                                        signalRef("slot", 9),
                                        {E::i32(3, "delay"), E::bin({})},
                                        {E::i32(7, "fill")},
                                        {E::i32(9, "csize")}});
                         s.message("sprotocol", e);
                         newService(s, "Sig", signalRef("csize", 1));
                     },
                     true,
                     {"sprotocolsBegin(2, 5)", "sprotocol(\"M\" type 0 slave 0 active e slot c30/e delay b[] fill e)",
                      "sservice(\"Sig\"/\"RspSig\" id c60/s:S0 csize c8/c6 psize c3/c6 slot e/e delay c2 noresp 0 "
                      "macro -1)",
                      "ssmapsEnd()", "sservicesEnd()"}}));

TEST(ReaderV3ProtocolsMended, InvalidReferencesAreWarnedInTheReaderCategory)
{
    SdfStreamBuilder s;
    s.header("3.16", 1);
    kxtest::linSection(s, 0, 2, [](auto& b) {
        head(b);
        // Kind 2 is put into the first and the last reference of the protocol, so the order of the
        // two warnings follows the order of the fields.
        newProtocol(b, "N", 0, {E::i32(2, "csize")}, {E::i32(2, "active")});
    }).fileEnd();
    ProtocolRecorder handler;
    kxtest::DiagnosticsCapture capture;
    auto reader = sdf::serialize::SDFDeserializer::createDeserializer(s.bytes().data(),
                                                                      static_cast<uint32_t>(s.size()), &handler);
    // Invalid references are warnings only: the read still succeeds and no error is logged.
    ASSERT_TRUE(reader->deserialize());
    const Lines warnings = capture.ofKind(debug::MessageKindWarning);
    ASSERT_EQ(warnings.size(), 2u);
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(warnings[0].rfind("sdf.deserialize: invalid reference for \"active\"", 0), 0u) << warnings[0];
    EXPECT_EQ(warnings[1].rfind("sdf.deserialize: invalid reference for \"csize\"", 0), 0u) << warnings[1];
    EXPECT_TRUE(capture.errors().empty());
}

// Model creation of protocols, fed through the creator's callbacks in a LIN
// section with two signals.
class ProtocolCreation : public testing::Test {
protected:
    // Versions are given without the dot: 315 is the old layout, 316 the new one. The section is
    // left open on purpose, because the protocol calls that follow act on the current section and
    // look up its two signals by index.
    void begin(int32_t version)
    {
        creator.setHeader(1, 0, "", version);
        creator.sectionBegin(0, "LIN", "", 0, 0);
        creator.ldfSimpleBegin("2.1", "2.1", 19200, "");
        creator.lsignalsBegin(2, 0);
        creator.lsignal(0, "S0", 8, 0, 0, -1);
        creator.lsignal(1, "S1", 8, 0, 0, -1);
        creator.lsignalsEnd();
    }
    std::shared_ptr<sdf::model::AbstractSection> section() { return creator.getCurrentSection(); }
    std::vector<std::shared_ptr<BUSProtocol>> protocols() { return section()->getBUSProtocols(); }
    static std::shared_ptr<BUSProtocolService> service(const std::string& name, int32_t macro, int64_t payload = 4)
    {
        auto v = std::make_shared<BUSProtocolService>();
        v->setRequestName(name);
        v->setMacroNumber(macro);
        // setConstant takes an unsigned number, so a payload of -1 is passed on with all bits set.
        v->getRequestPayloadSize()->setConstant(static_cast<uint64_t>(payload));
        return v;
    }
    static std::vector<std::string> names(const std::shared_ptr<BUSProtocol>& p)
    {
        std::vector<std::string> out;
        for (const auto& v : sdf::model::SDFBaseItem::childrenOf<BUSProtocolService>(p))
            out.push_back(v->getName());
        return out;
    }
    static std::vector<std::string> comments(const std::shared_ptr<BUSProtocol>& p)
    {
        std::vector<std::string> out;
        for (const auto& c : sdf::model::SDFBaseItem::childrenOf<SDFComment>(p))
            out.push_back(c->getText());
        return out;
    }
    sdf::serialize::SDFModelCreator creator;
};

TEST_F(ProtocolCreation, CandidatesKeptOrDroppedByTheirServices)
{
    begin(315);
    // One object is reused for all four protocols, as a reader would do. The names checked at the
    // end stay distinct, so the creator must not keep a pointer to it as its result.
    BUSProtocol reader;
    creator.sprotocolsBegin(3, 9);
    // The calls follow the file's order: protocol, its comment, its services, then the closing
    // call. Macro number -1 makes a service a master's, 2 and 4 make it a slave's.
    auto run = [&](const std::string& name, std::vector<int32_t> macros) {
        reader.setName(name);
        creator.sprotocol(reader);
        creator.comment(0, "about " + name);
        for (size_t i = 0; i < macros.size(); ++i)
            creator.sservice(reader, *service(name + std::to_string(i), macros[i]));
        creator.sservicesEnd();
    };
    run("Master", {-1, -1});
    run("Slave", {2});
    run("Both", {-1, 4});
    run("Empty", {});

    const auto made = protocols();
    // Four protocols give five objects, as "Both" is split in two. The check must stop the test,
    // because the loop below indexes the expected table with this size.
    ASSERT_EQ(made.size(), 5u);
    struct Expected {
        const char* name;
        uint32_t slave;
        std::vector<std::string> services;
        std::vector<std::string> comments;
    };
    const Expected expected[] = {
        {"Master", 0, {"Master0", "Master1"}, {"about Master"}},
        {"Slave", 1, {"Slave0"}, {"about Slave"}},
        {"Both_Master", 0, {"Both0"}, {"about Both"}},
        {"Both_Slave", 1, {"Both1"}, {"about Both"}},
        {"Empty", 0, {}, {"about Empty"}},
    };
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(made[i]->getName(), expected[i].name);
        EXPECT_EQ(made[i]->getSlaveMode(), expected[i].slave);
        EXPECT_EQ(names(made[i]), expected[i].services);
        // The slave copy carries the comments too, so they reach the model
        // whichever copy is kept.
        EXPECT_EQ(comments(made[i]), expected[i].comments);
    }

    // Entries count the file's protocols and services, split or not.
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    for (const auto& e : creator.getServiceEntries())
        entries.emplace_back(e.protocolNumber, e.serviceNumber);
    EXPECT_EQ(entries, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}}));
    // Entry 3 is service 0 of protocol 2 and points to the master half; entry 4 is service 1 of
    // the same protocol and points to the slave half. The number is shared, the object is not.
    EXPECT_EQ(creator.getServiceEntries()[3].protocol, made[2]);
    EXPECT_EQ(creator.getServiceEntries()[4].protocol, made[3]);
}

TEST_F(ProtocolCreation, ContainerSizesFromPayloadsInTypes0And4Only)
{
    begin(315);
    creator.sprotocolsBegin(2, 6);
    // Type 1 comes last because the comparison below picks its expectation by position: the first
    // two protocols derive their sizes, the third does not.
    for (uint32_t type : {0u, 4u, 1u}) {
        BUSProtocol reader;
        reader.setProtocolType(type);
        reader.setName("T" + std::to_string(type));
        creator.sprotocol(reader);
        for (int64_t payload : {3, 8, -1})
            creator.sservice(reader, *service("S", -1, payload));
        creator.sservicesEnd();
    }
    const auto made = protocols();
    ASSERT_EQ(made.size(), 3u);
    // Payloads 3 and 8 become the container size, while -1 gives 8. For type 1 all three services
    // keep 8, including the one with payload 3.
    const std::vector<int64_t> derived{3, 8, 8};
    const std::vector<int64_t> unchanged{8, 8, 8};
    for (size_t i = 0; i < made.size(); ++i) {
        std::vector<int64_t> sizes;
        for (const auto& v : sdf::model::SDFBaseItem::childrenOf<BUSProtocolService>(made[i]))
            sizes.push_back(static_cast<int64_t>(v->getRequestContainerSize()->getValue()));
        EXPECT_EQ(sizes, i < 2 ? derived : unchanged) << made[i]->getName();
    }
}

TEST_F(ProtocolCreation, NewLayoutTakesTheProtocolAsItComes)
{
    begin(316);
    BUSProtocol reader;
    reader.setName("N");
    reader.setSlaveMode(1);
    creator.sprotocolsBegin(1, 1);
    creator.sprotocol(reader);
    creator.comment(0, "on N");
    // The protocol is already in the section before a service has arrived, and its name gets no
    // suffix later, although its only service has a macro number.
    ASSERT_EQ(protocols().size(), 1u);
    creator.sservice(reader, *service("S", 3, 3));
    // No mux signal for a negative value, even when the number names one.
    VarRef mapped(section()->getSignalByIndex(1), "");
    creator.ssmapSignal(2, mapped, 4, 0, -1);
    creator.ssmapSignal(0, mapped, 5, 0, 7);
    // A reference without an item makes no link, so the three signal mappings give two links
    // below.
    creator.ssmapSignal(0, VarRef(), 6, 0, 7);
    creator.ssmapConstant(7, 1, {}, -1);
    creator.ssmapsEnd();
    creator.sservicesEnd();

    const auto p = protocols()[0];
    EXPECT_EQ(p->getName(), "N");
    EXPECT_EQ(comments(p), std::vector<std::string>{"on N"});
    const auto v = sdf::model::SDFBaseItem::childrenOf<BUSProtocolService>(p);
    ASSERT_EQ(v.size(), 1u);
    // The payload is 3, but the container size stays 8: in the new layout it is not derived from
    // the payload.
    EXPECT_EQ(v[0]->getRequestContainerSize()->getValue(), 8u);
    const auto bus = section()->getSimplified();
    const auto signals = kxtest::linksOf<sdf::model::BUSProtocolServiceSignalReference>(bus);
    ASSERT_EQ(signals.size(), 2u);
    EXPECT_EQ(signals[0]->getRightItem(), section()->getSignalByIndex(1));
    EXPECT_EQ(signals[0]->getSignalVarRef(), nullptr);
    EXPECT_EQ(signals[0]->getOption0(), 1);
    EXPECT_EQ(signals[0]->getOption1(), 0);
    EXPECT_EQ(signals[0]->getOption2(), 1);
    // The second mapping has the value 7, so mux number 0 is resolved and the link refers to S0.
    ASSERT_NE(signals[1]->getSignalVarRef(), nullptr);
    EXPECT_EQ(signals[1]->getSignalVarRef()->getItem(), section()->getSignalByIndex(0));
    const auto constants = kxtest::linksOf<sdf::model::BUSProtocolServiceConstantReference>(bus);
    ASSERT_EQ(constants.size(), 1u);
    // The size -1 passed for the constant is stored as an unsigned 32-bit number.
    EXPECT_EQ(constants[0]->getSize(), 0xFFFFFFFFu);
    EXPECT_EQ(constants[0]->getOption0(), 0);
    EXPECT_EQ(constants[0]->getLeftItem(), v[0]);
}

TEST_F(ProtocolCreation, OutsideABusSectionNothingIsMade)
{
    creator.setHeader(1, 0, "", 315);
    // Section kind 99 is not a bus, so the protocol calls find nowhere to put their objects. They
    // must be accepted without effect, and no service entry may be left behind.
    creator.sectionBegin(0, "D", "", 99, 0);
    BUSProtocol reader;
    creator.sprotocolsBegin(1, 1);
    creator.sprotocol(reader);
    creator.sservice(reader, *service("S", -1));
    creator.sservicesEnd();
    EXPECT_TRUE(creator.getServiceEntries().empty());
}

} // namespace
