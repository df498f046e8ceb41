#include "sdf/model/PostProcessSection.h"

#include <cstdint>
#include <vector>

#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/ServiceReferences.h"
#include "sdf/model/SignalMap.h"

namespace sdf::model {

namespace {

using ItemList = utils::BaseItem::List;

// The item at a position read from the file; empty for a negative position
// or one beyond the list.
template <class T>
std::shared_ptr<T> itemAt(const ItemList& items, int64_t position)
{
    if (position < 0 || static_cast<uint64_t>(position) >= items.size())
        return {};
    return std::static_pointer_cast<T>(items[static_cast<size_t>(position)]);
}

// A description that already holds signal maps or the links of this step
// has been post-processed; running again would duplicate them.
bool alreadyLinked(const std::shared_ptr<AbstractSimplified>& description, const ItemList& frames,
                   const ItemList& signals)
{
    for (const auto& frame : frames)
        if (std::static_pointer_cast<AbstractFrame>(frame)->getSignalMappings_Count() != 0)
            return true;
    for (const auto& signal : signals)
        if (std::static_pointer_cast<AbstractSignal>(signal)->getMapping_Count() != 0)
            return true;
    auto links = utils::ReferenceBase::findAnyInParent(description, [](const utils::ReferenceBase::Ptr& link) {
        return dynamic_cast<const FrameNodeReference*>(link.get()) != nullptr ||
               dynamic_cast<const MultiplexerReference*>(link.get()) != nullptr ||
               dynamic_cast<const ServiceMacroReference*>(link.get()) != nullptr;
    });
    return !links.empty();
}

void linkFrame(const std::shared_ptr<AbstractSimplified>& description, const std::shared_ptr<AbstractFrame>& frame,
               const ItemList& nodes, const ItemList& signals)
{
    // The node number is a signed position in the file.
    const auto nodeNumber = static_cast<int32_t>(frame->getNodeNumber());
    if (auto node = itemAt<AbstractNode>(nodes, nodeNumber))
        std::make_shared<FrameNodeReference>(frame, node)->setParent(description);

    for (const auto& [signalNumber, offset] : frame->getSignalList()) {
        auto signal = itemAt<AbstractSignal>(signals, signalNumber);
        if (!signal)
            continue;
        auto map = std::make_shared<SignalMap>(frame, signal, static_cast<uint32_t>(offset));
        frame->addSignalMapping(map);
        signal->addMapping(std::move(map));
    }
}

void linkSignal(const std::shared_ptr<AbstractSimplified>& description, const std::shared_ptr<AbstractSignal>& signal,
                const ItemList& signals, const ItemList& encodingTypes)
{
    if (auto multiplexed = std::dynamic_pointer_cast<CANSignal>(signal);
        multiplexed && (multiplexed->getFlags() & AbstractSignal::FLAG_MULTIPLEXED) != 0) {
        auto multiplexer =
            std::dynamic_pointer_cast<CANSignal>(itemAt<AbstractSignal>(signals, multiplexed->getMultiplexerReference()));
        if (multiplexer)
            std::make_shared<MultiplexerReference>(multiplexer, multiplexed)->setParent(description);
    }
    // The coding number is unsigned; 0xFFFFFFFF (none) lies beyond any list.
    if (auto encoding = itemAt<AbstractEncodingType>(encodingTypes, signal->getCodingNumber()))
        signal->setEncoding(std::move(encoding));
}

} // namespace

void postProcessSection(const std::shared_ptr<AbstractSection>& section, const PostProcessProgress& progress)
{
    if (!section)
        return;
    const auto description = section->getSimplified();
    if (!description)
        return;

    const ItemList frames = description->getChildrenCopy(typeid(AbstractFrame));
    const ItemList signals = description->getChildrenCopy(typeid(AbstractSignal));
    if (alreadyLinked(description, frames, signals))
        return;
    const ItemList nodes = description->getChildrenCopy(typeid(AbstractNode));
    const ItemList encodingTypes = description->getChildrenCopy(typeid(AbstractEncodingType));

    static const std::string kFramesText = "post processing frames";
    static const std::string kSignalsText = "post processing signals";
    const int total = static_cast<int>(frames.size() + signals.size());
    int counter = 0;

    for (const auto& frame : frames) {
        if (progress)
            progress(total, ++counter, kFramesText);
        linkFrame(description, std::static_pointer_cast<AbstractFrame>(frame), nodes, signals);
    }
    for (const auto& signal : signals) {
        if (progress)
            progress(total, ++counter, kSignalsText);
        linkSignal(description, std::static_pointer_cast<AbstractSignal>(signal), signals, encodingTypes);
    }
    linkServiceMacros(section);
}

} // namespace sdf::model
