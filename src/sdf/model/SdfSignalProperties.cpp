// The handle face of a signal (CAN, LIN and local macro signals share it):
// name, number, flags, initial value, limits, and the ways on to its
// placements in frames and to its encoding type.

#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/SdfFace.h"
#include "sdf/model/SignalMap.h"

namespace sdf::model {

namespace {

using namespace utils::sdf_face;
using Signal = AbstractSignal;

[[maybe_unused]] const bool kSignalTables = utils::PropertyManager<Signal>::fillTables(
    {
        {"name", readOnly<Signal, &Signal::getName>()},
        {"index", readOnly<Signal, &Signal::signalNr>()},
        {"signed", readOnly<Signal, &Signal::isSigned>()},
        {"resetonbus", readOnly<Signal, &Signal::isResetOnBus>()},
        {"virtual", readOnly<Signal, &Signal::isVirtual>()},
        {"emulated", readOnly<Signal, &Signal::isEmulated>()},
        {"initialvalue", readOnly<Signal, &Signal::initval>()},
        {"length", readOnly<Signal, &Signal::size>()},
        {"mapping_count", readOnly<Signal, &Signal::getMapping_Count>()},
        {"minimum", readOnly<Signal, &Signal::minimum>()},
        {"maximum", readOnly<Signal, &Signal::maximum>()},
    },
    {
        {"encoding_type", withoutArgument<Signal, &Signal::getEncodingByVoid>()},
        {"mapping", byIndex<Signal, &Signal::getMappingByIndex>()},
    });

} // namespace

} // namespace sdf::model
