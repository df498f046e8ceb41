// The writers' callbacks of the bus protocols. Not built yet: the format 2
// callbacks fail the writer, naming themselves, while a section is being
// written; the format 3 versions hand over to them.

#include "sdf/serialize/SDFSerializer_V2.h"
#include "sdf/serialize/SDFSerializer_V3.h"
#include "sdf/serialize/SDFSerializer_V3_06.h"
#include "sdf/serialize/SDFSerializer_V3_07.h"
#include "sdf/serialize/SDFSerializer_V3_16.h"

namespace sdf::serialize {

// The parameters stay unnamed because the body uses none of them. The text handed to notBuilt is
// the callback's own name, typed by hand, so renaming a callback means changing its text too.
void SDFSerializer_V2::sprotocolsBegin(int32_t, int32_t) { notBuilt("sprotocolsBegin"); }
void SDFSerializer_V2::sprotocol(const sdf::model::BUSProtocol&) { notBuilt("sprotocol"); }
void SDFSerializer_V2::sservice(const sdf::model::BUSProtocol&, const sdf::model::BUSProtocolService&) { notBuilt("sservice"); }
void SDFSerializer_V2::ssmapConstant(int16_t, int16_t, const std::vector<uint8_t>&, int32_t) { notBuilt("ssmapConstant"); }
void SDFSerializer_V2::ssmapSignal(int16_t, const sdf::model::VarRef&, int16_t, int32_t, int64_t) { notBuilt("ssmapSignal"); }
void SDFSerializer_V2::ssmapsEnd() { notBuilt("ssmapsEnd"); }
void SDFSerializer_V2::sservicesEnd() { notBuilt("sservicesEnd"); }

// The class name in front of the call matters: without it the call would resolve to this same
// function and recurse without end. The same holds for the other forwarding bodies below.
void SDFSerializer_V3::sprotocolsBegin(int32_t maxProtocols, int32_t maxServices) { SDFSerializer_V2::sprotocolsBegin(maxProtocols, maxServices); }
void SDFSerializer_V3::sprotocol(const sdf::model::BUSProtocol& protocol) { SDFSerializer_V2::sprotocol(protocol); }
void SDFSerializer_V3::sservice(const sdf::model::BUSProtocol& protocol, const sdf::model::BUSProtocolService& service) { SDFSerializer_V2::sservice(protocol, service); }
// flags and offset are both int16_t and stand side by side, so swapping them would still compile.
// Keep the order equal to the declaration.
void SDFSerializer_V3::ssmapConstant(int16_t flags, int16_t offset, const std::vector<uint8_t>& bytes, int32_t size) { SDFSerializer_V2::ssmapConstant(flags, offset, bytes, size); }
void SDFSerializer_V3::ssmapSignal(int16_t flags, const sdf::model::VarRef& signal, int16_t offset, int32_t muxSignalNr, int64_t value) { SDFSerializer_V2::ssmapSignal(flags, signal, offset, muxSignalNr, value); }
void SDFSerializer_V3::ssmapsEnd() { SDFSerializer_V2::ssmapsEnd(); }
void SDFSerializer_V3::sservicesEnd() { SDFSerializer_V2::sservicesEnd(); }
// Hands over to the version just below instead of going straight to format 2, so a change in the
// V3 step also reaches this class. A call here runs V3_06, then V3, then V2, which passes
// "sservice" to notBuilt.
void SDFSerializer_V3_06::sservice(const sdf::model::BUSProtocol& protocol, const sdf::model::BUSProtocolService& service) { SDFSerializer_V3::sservice(protocol, service); }
void SDFSerializer_V3_07::ssmapSignal(int16_t flags, const sdf::model::VarRef& signal, int16_t offset, int32_t muxSignalNr, int64_t value) { SDFSerializer_V3_06::ssmapSignal(flags, signal, offset, muxSignalNr, value); }
// Names V3_15 as the next step down; C++ looks the function up from there through the base
// classes, so a version without its own definition is passed over and the nearest inherited one
// runs.
void SDFSerializer_V3_16::sprotocol(const sdf::model::BUSProtocol& protocol) { SDFSerializer_V3_15::sprotocol(protocol); }
void SDFSerializer_V3_16::sservice(const sdf::model::BUSProtocol& protocol, const sdf::model::BUSProtocolService& service) { SDFSerializer_V3_15::sservice(protocol, service); }
void SDFSerializer_V3_16::ssmapConstant(int16_t flags, int16_t offset, const std::vector<uint8_t>& bytes, int32_t size) { SDFSerializer_V3_15::ssmapConstant(flags, offset, bytes, size); }
void SDFSerializer_V3_16::ssmapSignal(int16_t flags, const sdf::model::VarRef& signal, int16_t offset, int32_t muxSignalNr, int64_t value) { SDFSerializer_V3_15::ssmapSignal(flags, signal, offset, muxSignalNr, value); }

} // namespace sdf::serialize
