// The handle faces of a bus frame (CAN and LIN frames share it) and of a
// signal map, the placement of one signal in one frame. A map has no handle
// of its own; paths pass through it to its frame and its signal.

#include "sdf/model/AbstractFrame.h"
#include "sdf/model/SdfFace.h"
#include "sdf/model/SignalMap.h"

namespace sdf::model {

namespace {

using namespace utils::sdf_face;
using Frame = AbstractFrame;
using Map = SignalMap;

[[maybe_unused]] const bool kFrameTables = utils::PropertyManager<Frame>::fillTables(
    {
        {"name", readOnly<Frame, &Frame::getName>()},
        {"index", readOnly<Frame, &Frame::frameNr>()},
        {"id", readOnly<Frame, &Frame::frameId>()},
        // Two names, one descriptor.
        {"length", readOnly<Frame, &Frame::size>()},
        {"frame_length", readOnly<Frame, &Frame::size>()},
        {"emulated", readOnly<Frame, &Frame::isEmulated>()},
        {"mapping_count", readOnly<Frame, &Frame::getSignalMappings_Count>()},
    },
    {
        {"mapping", byIndex<Frame, &Frame::getSignalMappingByIndex>()},
    });

[[maybe_unused]] const bool kSignalMapTables = utils::PropertyManager<Map>::fillTables(
    {
        {"destination_type", readOnly<Map, &Map::getDestinationType>()},
        {"source_type", readOnly<Map, &Map::getSourceType>()},
    },
    {
        {"destination", withoutArgument<Map, &Map::getDestination>()},
        {"source", withoutArgument<Map, &Map::getSource>()},
    });

} // namespace

} // namespace sdf::model
