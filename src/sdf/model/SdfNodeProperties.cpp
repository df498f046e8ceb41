// The handle face of a bus node (CAN nodes and LIN nodes share it): its
// name, position, emulation state and the frames it publishes. The frame
// list is gathered anew at each read, as the node gives it.

#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/SdfFace.h"

namespace sdf::model {

namespace {

using namespace utils::sdf_face;
using Node = AbstractNode;

[[maybe_unused]] const bool kNodeTables = utils::PropertyManager<Node>::fillTables(
    {
        {"name", readOnly<Node, &Node::getName>()},
        {"index", readOnly<Node, &Node::nodeNr>()},
        {"emulated", readOnly<Node, &Node::isEmulated>()},
        {"frame_count", readOnly<Node, &Node::getFrame_Count>()},
    },
    {
        {"frame", byIndexOrName<Node, &Node::getFrameByIndex, &Node::getFrameByName>()},
    });

} // namespace

} // namespace sdf::model
