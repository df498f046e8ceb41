// Model creation of the emulation setup: its flags, the links to the nodes
// the device emulates or monitors, and the signal functions.

#include "sdf/creator/SDFModelCreator.h"

#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/Sigfunc.h"

namespace sdf::serialize {

// The setup is taken from the section, not made here, so a repeated call just overwrites the
// flags.
void SDFModelCreator::emulationSetupBegin(int32_t flags)
{
    if (holdsBusSection())
        section_->getEmulationSetup()->setFlags(static_cast<uint32_t>(flags));
}

// The number counts the node children of the simplified description. Negative numbers are refused
// before the cast, which would turn -1 into 18446744073709551615.
std::shared_ptr<sdf::model::AbstractNode> SDFModelCreator::nodeAtIndex(int32_t number) const
{
    const auto description = simplified();
    if (!description || number < 0)
        return nullptr;
    return description->getChild<sdf::model::AbstractNode>(static_cast<uint64_t>(number));
}

// Marks the node itself and adds a link from setup to node. The link's parent is the section, not
// the setup. Nodes must already be in the description, as an unresolved number is skipped.
void SDFModelCreator::emulateNode(int32_t nodeNr)
{
    if (!holdsBusSection())
        return;
    if (const auto node = nodeAtIndex(nodeNr)) {
        node->setEmulated(true);
        std::make_shared<sdf::model::EmulatedNodeReference>(section_->getEmulationSetup(), node)->setParent(section_);
    }
}

// Adds just the link; unlike emulateNode it leaves the node's emulated flag as it is.
void SDFModelCreator::monitorNode(int32_t nodeNr)
{
    if (!holdsBusSection())
        return;
    if (const auto node = nodeAtIndex(nodeNr))
        std::make_shared<sdf::model::MonitoredNodeReference>(section_->getEmulationSetup(), node)->setParent(section_);
}

void SDFModelCreator::sigfunc(int32_t, const std::string& name, const std::vector<int64_t>& parameters,
                              int32_t kind, std::shared_ptr<utils::BaseItem>)
{
    if (!holdsBusSection())
        return;
    const auto setup = section_->getEmulationSetup();
    std::shared_ptr<sdf::model::Sigfunc> function;
    // Kind 0 makes a plain Sigfunc under the given name; other kinds leave the choice to
    // Sigfunc::create, which may return null.
    if (kind == 0) {
        function = std::make_shared<sdf::model::Sigfunc>(name);
        function->setParent(setup);
        function->setParameters(parameters);
    } else {
        function = sdf::model::Sigfunc::create(setup, name, parameters);
        if (!function) {
            // Without the reset the current item would still be the one from before the refused
            // function.
            currentItem_.reset();
            return;
        }
    }
    place(function, setup, true);
}

} // namespace sdf::serialize
