// The walkers of a section's bus protocols and of its emulation setup with
// the signal functions. Each writes nothing for a section without such items.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/Reference.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/BUSProtocolServiceConstantReference.h"
#include "sdf/model/BUSProtocolServiceSignalReference.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/Macro.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/Sigfunc.h"
#include "sdf/model/VarRef.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFSerializer.h"

namespace sdf::serialize {

using namespace sdf::model;

namespace {

// The mapping flags carry the layout of the version the model requires.
constexpr sdf::SDFVersion kMappingLayout1 = 316;

// What the bus description links to one service, in child order.
struct ServiceLinks {
    std::shared_ptr<ServiceMacroReference> macro; // the first macro link
    std::vector<std::shared_ptr<BUSProtocolServiceSignalReference>> signals;
    std::vector<std::shared_ptr<BUSProtocolServiceConstantReference>> constants;
};

// One walk over the description's links for all services. The links are
// told apart by their exact class: most of the description's links (value
// reference back links, publishers, multiplexers) are none of these, and a
// failing dynamic_cast through the link hierarchy costs several hundred
// instructions each.
std::unordered_map<const utils::BaseItem*, ServiceLinks> linksByService(const AbstractSimplified& description,
                                                                        size_t services)
{
    std::unordered_map<const utils::BaseItem*, ServiceLinks> links;
    links.reserve(services);
    for (const auto& child : description.getChildrenCopy(typeid(utils::ReferenceBase))) {
        const utils::BaseItem& item = *child;
        const std::type_info& type = typeid(item);
        const bool signal = type == typeid(BUSProtocolServiceSignalReference);
        const bool constant = type == typeid(BUSProtocolServiceConstantReference);
        if (!signal && !constant && type != typeid(ServiceMacroReference))
            continue;
        const auto link = std::static_pointer_cast<utils::ReferenceBase>(child);
        const auto left = link->getLeft();
        if (!left)
            continue;
        auto& entry = links[left.get()];
        if (signal)
            entry.signals.push_back(std::static_pointer_cast<BUSProtocolServiceSignalReference>(link));
        else if (constant)
            entry.constants.push_back(std::static_pointer_cast<BUSProtocolServiceConstantReference>(link));
        else if (!entry.macro)
            entry.macro = std::static_pointer_cast<ServiceMacroReference>(link);
    }
    return links;
}

int32_t multiplexerNumber(const BUSProtocolServiceSignalReference& mapping)
{
    const auto ref = mapping.getSignalVarRef();
    const auto signal = ref ? std::dynamic_pointer_cast<AbstractSignal>(ref->getItem()) : nullptr;
    return signal ? signal->signalNr() : -1;
}

// The node references of one kind (its exact class, as above) whose left end
// is the setup: among the section's children, where the model keeps them,
// and the setup's own.
template <class Link>
void collectNodes(const std::shared_ptr<utils::BaseItem>& holder, const EmulationSetup& setup,
                  std::vector<int32_t>& numbers)
{
    for (const auto& child : holder->getChildrenCopy(typeid(utils::ReferenceBase))) {
        const utils::BaseItem& item = *child;
        if (typeid(item) != typeid(Link))
            continue;
        const auto& link = static_cast<const Link&>(item);
        if (link.getLeft().get() != &setup)
            continue;
        // A node that no longer exists has no number: the reference is skipped.
        if (const auto node = link.getRight())
            numbers.push_back(node->getIndex());
    }
}

template <class Link>
std::vector<int32_t> nodesOf(const std::shared_ptr<AbstractSection>& section,
                             const std::shared_ptr<EmulationSetup>& setup)
{
    std::vector<int32_t> numbers;
    collectNodes<Link>(section, *setup, numbers);
    collectNodes<Link>(setup, *setup, numbers);
    return numbers;
}

} // namespace

void SDFDataSerialize::serializeBUSProtocols(const std::shared_ptr<AbstractSection>& section)
{
    const auto description = section ? section->getSimplified() : nullptr;
    if (!description)
        return;
    const auto protocols = SDFBaseItem::childrenOf<BUSProtocol>(description);
    if (protocols.empty())
        return;
    std::vector<std::vector<BUSProtocolService::Ptr>> services;
    services.reserve(protocols.size());
    size_t serviceCount = 0;
    for (const auto& protocol : protocols) {
        services.push_back(SDFBaseItem::childrenOf<BUSProtocolService>(protocol));
        serviceCount += services.back().size();
    }
    serializer->sprotocolsBegin(int32_t(protocols.size()), int32_t(serviceCount));

    const auto links = linksByService(*description, serviceCount);
    const uint32_t layout = requiredVersion >= kMappingLayout1 ? 1 : 0;
    VarRef mapped{std::string()};
    for (size_t p = 0; p < protocols.size(); ++p) {
        const auto& protocol = protocols[p];
        serializer->sprotocol(*protocol);
        serializeComments(protocol);
        for (const auto& service : services[p]) {
            const auto found = links.find(service.get());
            const ServiceLinks* own = found != links.end() ? &found->second : nullptr;
            if (own && own->macro) {
                if (const auto macro = std::dynamic_pointer_cast<Macro>(own->macro->getRight()))
                    service->setMacroNumber(macro->getIndex());
            }
            serializer->sservice(*protocol, *service);
            serializeComments(service);
            if (own) {
                for (const auto& mapping : own->signals) {
                    uint64_t word = 0;
                    BUSProtocolServiceSignalReference::packFlags(word, mapping, layout);
                    mapped.setSignal(mapping->getRight());
                    serializer->ssmapSignal(int16_t(word), mapped, int16_t(mapping->getOffset()),
                                            multiplexerNumber(*mapping), mapping->getValue());
                }
                for (const auto& mapping : own->constants) {
                    uint64_t word = 0;
                    BUSProtocolServiceConstantReference::packFlags(word, mapping, layout);
                    serializer->ssmapConstant(int16_t(word), int16_t(mapping->getOffset()), mapping->getConstant(),
                                              int32_t(mapping->getSize()));
                }
            }
            serializer->ssmapsEnd();
        }
        serializer->sservicesEnd();
    }
}

void SDFDataSerialize::serializeEmulationSetup(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    const auto setup = section->getEmulationSetup();
    if (!setup)
        return;
    const auto functions = setup->getSigfuncs();
    const auto emulated = nodesOf<EmulatedNodeReference>(section, setup);
    const auto monitored = nodesOf<MonitoredNodeReference>(section, setup);
    if (functions.empty() && emulated.empty() && monitored.empty())
        return;

    serializer->emulationSetupBegin(int32_t(setup->getFlags()));
    for (const int32_t node : emulated)
        serializer->emulateNode(node);
    for (const int32_t node : monitored)
        serializer->monitorNode(node);

    // Each list is read once; the three passes hand the same copy.
    std::vector<std::vector<int64_t>> parameters;
    parameters.reserve(functions.size());
    int32_t frameFunctions = 0;
    int32_t timeFunctions = 0;
    for (const auto& function : functions) {
        parameters.push_back(function->getParameters());
        const auto& list = parameters.back();
        const bool typed = list.size() >= 2 && list[1] >= 0 && list[1] <= INT32_MAX;
        const auto* type = typed ? Sigfunc::getTypeDescription(int(list[1])) : nullptr;
        if (type) {
            frameFunctions += type->frameTriggered ? 1 : 0;
            timeFunctions += type->timeTriggered ? 1 : 0;
        }
    }
    serializer->sigfuncsBegin(int32_t(functions.size()), frameFunctions, timeFunctions);
    for (int32_t pass = 0; pass < 3; ++pass) {
        for (size_t i = 0; i < functions.size(); ++i) {
            serializer->sigfunc(int32_t(i), functions[i]->getName(), parameters[i], pass, section);
            if (pass == 0)
                serializeComments(functions[i]);
        }
    }
    serializer->sigfuncsEnd();
    serializer->emulationSetupEnd();
}

} // namespace sdf::serialize
