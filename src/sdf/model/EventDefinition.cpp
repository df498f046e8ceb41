#include "sdf/model/EventDefinition.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/SDFSupport.h"

namespace sdf::model {

namespace {

template <class Link>
std::shared_ptr<Link> firstLinkOf(const std::shared_ptr<AbstractSection>& section,
                                  const std::shared_ptr<EventDefinition>& definition)
{
    if (!section)
        return {};
    return Link::firstInParentByLeft(section, definition);
}

bool isFrameEventType(uint32_t type)
{
    return type == 32 || type == 33 || type == 34 || type == 49;
}

} // namespace

EventDefinition::EventDefinition(uint32_t type, uint32_t num, int64_t descr, int64_t flags)
    : type_(type), num_(num), descr_(descr), flags_(flags)
{
}

std::shared_ptr<SDFBaseItem> EventDefinition::clone() const
{
    return std::make_shared<EventDefinition>(type_, num_, descr_, flags_);
}

uint32_t EventDefinition::getCategory() const
{
    auto device = std::dynamic_pointer_cast<EventDevice>(getParent());
    return device ? device->getCategory() : EVENT_CATEGORY_GLOBAL;
}

std::shared_ptr<EventSignalReference2> EventDefinition::resolveSignalReference2(
    const std::shared_ptr<AbstractSection>& section, const std::shared_ptr<EventDefinition>& definition)
{
    if (!definition || definition->type_ == NO_EVENT)
        return {};
    return firstLinkOf<EventSignalReference2>(section, definition);
}

std::shared_ptr<EventSignalReference3> EventDefinition::resolveSignalReference3(
    const std::shared_ptr<AbstractSection>& section, const std::shared_ptr<EventDefinition>& definition)
{
    if (!definition || definition->type_ < 25 || definition->type_ > 30)
        return {};
    return firstLinkOf<EventSignalReference3>(section, definition);
}

std::shared_ptr<EventFrameReference> EventDefinition::resolveFrameReference(
    const std::shared_ptr<AbstractSection>& section, const std::shared_ptr<EventDefinition>& definition)
{
    if (!definition || !isFrameEventType(definition->type_))
        return {};
    return firstLinkOf<EventFrameReference>(section, definition);
}

void EventDefinition::checkSDFSupport(const std::shared_ptr<AbstractSection>& section,
                                      const AttachSDFSupport& attach, const DetachSDFSupport& detach)
{
    detachOwnRecords(section, detach);
    if (type_ == 1 && getCategory() == EVENT_CATEGORY_VESK && (num_ == 3 || num_ == 5))
        attachRecord<312>(section, attach, "ESC or MENU Button event is configured");
    if (type_ == 33 && flags_ != 0)
        attachRecord<311>(section, attach, "\"Abort all following frame events\" flag is not set");
    if ((type_ == 32 || type_ == 33 || type_ == 34) && (flags_ & FRAME_EVENT_FLAGS) != 0)
        attachRecord<321>(section, attach, "New generic frame event flag is set.");
}

} // namespace sdf::model
