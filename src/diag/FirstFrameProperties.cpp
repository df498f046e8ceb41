// The handle-API face of the object that the first-frame callback receives:
// the received frame (FirstFrameObject) and its ISO-TP reading
// (ISO_TP_FirstFrameObject). Every other name is the protocol's.

#include "diag/ISO_TP_FirstFrameObject.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using Frame = FirstFrameObject;
using IsoFrame = ISO_TP_FirstFrameObject;

[[maybe_unused]] const bool kFirstFrameTables = utils::PropertyManager<Frame>::fillTables({
    {"frame_id", ro<Frame, &Frame::getFFFrameID>},
    {"frame_data", ro<Frame, &Frame::getFFData>},
    {"frame_flags", ro<Frame, &Frame::getFFFrameFlags>},
    {"bus_flags", ro<Frame, &Frame::getFFBusFlags>},
});

[[maybe_unused]] const bool kIsoTpFirstFrameTables = utils::PropertyManager<IsoFrame>::fillTables({
    {"nad", ro<IsoFrame, &IsoFrame::getFFNAD>},
    {"payload_nad", ro<IsoFrame, &IsoFrame::getFFPayLoad>},
    {"payload_no_nad", ro<IsoFrame, &IsoFrame::getFFPayLoadNoNAD>},
});

} // namespace

// Defined with the tables, so that a program that has the classes has them too.
utils::FurtherManagers FirstFrameObject::getFurtherManagers()
{
    return {protocol_ ? protocol_->getPropertyManager() : utils::PropertyManagerPtr()};
}

} // namespace kestrix
