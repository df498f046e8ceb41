/*
 * Gives a section its default members and answers questions about the bus description it holds.
 * The constructor creates the members but cannot parent them, because no shared pointer to the
 * section exists yet; parentDefaultMembers does this once the section is owned. Nodes, frames,
 * signals and schedules are read from the bus description, while event devices are children of the
 * section itself.
 */
#include "sdf/model/AbstractSection.h"

#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/CANFrame.h"
#include "sdf/model/RequiredSDFVersion.h"
#include "sdf/model/SimplifiedDBC.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/JORQSetup.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/TovrinUISubmenuEntry.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskLogger.h"

#include <algorithm>

namespace sdf::model {

AbstractSection::AbstractSection(std::string name, std::string description, uint32_t typeCode,
                                 uint32_t flags)
    : name_(std::move(name)),
      description_(std::move(description)),
      typeCode_(typeCode),
      flags_(flags),
      menuRoot_(std::make_shared<TovrinUISubmenuEntry>("")),
      jorqSetup_(std::make_shared<JORQSetup>("", 0xFFFFFFFFu, "")),
      veskLogger_(std::make_shared<VeskLogger>()),
      veskKeyboard_(std::make_shared<VeskKeyboard>())
{
}

AbstractSection::~AbstractSection() = default;

// Must be called after the section is held by a shared pointer. It should run once per bus
// section, because createEventDevices does not look for devices that already exist.
void AbstractSection::parentDefaultMembers(bool busSection)
{
    auto self = getSharedPtr();
    jorqSetup_->setParent(self);
    veskLogger_->setParent(self);
    veskKeyboard_->setParent(self);
    menuRoot_->setParent(self);
    if (busSection) {
        // Called for its effect: it creates and parents the setup now, not at first use.
        getEmulationSetup();
        createEventDevices();
    }
}

void AbstractSection::setSimplified(const std::shared_ptr<AbstractSimplified>& simplified)
{
    simplified_ = simplified;
    // Null is allowed and clears the description, which leaves nothing to parent.
    if (simplified)
        simplified->setParent(getSharedPtr());
}

std::shared_ptr<EmulationSetup> AbstractSection::getEmulationSetup()
{
    // The lock covers both the test and the creation, so two threads asking first at the same time
    // get the same setup.
    std::lock_guard<std::mutex> guard(emulationSetupMutex_);
    if (!emulationSetup_) {
        emulationSetup_ = std::make_shared<EmulationSetup>();
        // Done before the lock is released, so no caller is handed a setup without a parent.
        emulationSetup_->setParent(getSharedPtr());
    }
    return emulationSetup_;
}

void AbstractSection::createEventDevices()
{
    auto self = shared_from_this(); // throws std::bad_weak_ptr for an unowned section
    // The devices are not kept in a member; the getters at the end find them among the section's
    // children.
    for (uint32_t category : {EVENT_CATEGORY_BASE, EVENT_CATEGORY_HX, EVENT_CATEGORY_DX,
                              EVENT_CATEGORY_VESK})
        EventDevice::create(category)->setParent(self);
}

// Gives -1 when there is no description, which callers must handle before using the value as
// unsigned.
int64_t AbstractSection::getSpeed() const
{
    auto simplified = simplified_;
    return simplified ? simplified->getSpeed() : -1;
}

// Gives the nominal speed unless this is a CAN section with at least one bitrate-switching frame;
// then a speed above 1000000 is returned.
uint32_t AbstractSection::getMaxBaudrateRequired() const
{
    const int64_t speed = getSpeed();
    // Converted directly, the -1 for a missing description would become 4294967295.
    const uint32_t nominal = speed < 0 ? 0 : static_cast<uint32_t>(speed);
    if (type() != sdf::SECTION_CAN)
        return nominal;
    bool switching = false;
    for (auto& frame : getFrames()) {
        // Frames that are not CANFrame objects cast to null and are passed over.
        auto can = std::dynamic_pointer_cast<CANFrame>(frame);
        if (can && can->usesBitrateSwitching()) {
            switching = true;
            break;
        }
    }
    if (!switching)
        return nominal;
    // A nominal speed this high is returned as it is, and the data speed is not consulted.
    if (speed > 1000000)
        return static_cast<uint32_t>(speed);
    auto dbc = std::dynamic_pointer_cast<SimplifiedDBC>(bus());
    const uint64_t data = dbc ? dbc->getDataSpeed() : 0;
    // With a nominal speed of 500000, a data speed of 2000000 is returned unchanged. A data speed
    // of 1000000 or less, or a description that is no SimplifiedDBC, gives 8000000.
    return data > 1000000 ? static_cast<uint32_t>(data) : 8000000u;
}

SDFVersion AbstractSection::getRequiredVersion() const
{
    return requiredSDFVersion({selfPtr()}, 200);
}

// Maps one number range onto two child lists: 0 and up are positions among the signals, -2 and
// down are positions among the local macro signals, and -1 names no signal.
std::shared_ptr<AbstractSignal> AbstractSection::getSignalByNumber(int64_t number) const
{
    auto simplified = simplified_;
    // -1 has to be stopped here, since the formula below would turn it into -1 again and the cast
    // into a huge index.
    if (!simplified || number == -1)
        return {};
    if (number >= 0)
        return childAt<AbstractSignal>(simplified, static_cast<uint64_t>(number));
    // -2 becomes index 0, -3 becomes 1 and -5 becomes 3.
    return childAt<LocalMacroSignal>(simplified, static_cast<uint64_t>(-2 - number));
}

uint64_t AbstractSection::getNodeCount() const { return countOf<AbstractNode>(bus()); }
std::shared_ptr<AbstractNode> AbstractSection::getNodeByName(const std::string& name) const
{
    return childNamed<AbstractNode>(bus(), name);
}
std::shared_ptr<AbstractNode> AbstractSection::getNodeByIndex(uint64_t index) const
{
    return childAt<AbstractNode>(bus(), index);
}
std::vector<std::shared_ptr<AbstractNode>> AbstractSection::getNodes() const
{
    return childrenOf<AbstractNode>(bus());
}

uint64_t AbstractSection::getFrameCount() const { return countOf<AbstractFrame>(bus()); }
std::shared_ptr<AbstractFrame> AbstractSection::getFrameByName(const std::string& name) const
{
    auto simplified = bus();
    // findChild is a member call, so the description must be checked for null first.
    return simplified ? simplified->findChild<AbstractFrame>(FrameNameFinder(name)) : nullptr;
}
std::shared_ptr<AbstractFrame> AbstractSection::getFrameByIndex(uint64_t index) const
{
    return childAt<AbstractFrame>(bus(), index);
}
std::vector<std::shared_ptr<AbstractFrame>> AbstractSection::getFrames() const
{
    return childrenOf<AbstractFrame>(bus());
}

uint64_t AbstractSection::getSignalCount() const { return countOf<AbstractSignal>(bus()); }
std::shared_ptr<AbstractSignal> AbstractSection::getSignalByName(const std::string& name) const
{
    auto simplified = bus();
    return simplified ? simplified->findChild<AbstractSignal>(SignalNameFinder(name)) : nullptr;
}
std::shared_ptr<AbstractSignal> AbstractSection::getSignalByIndex(uint64_t index) const
{
    return childAt<AbstractSignal>(bus(), index);
}
std::vector<std::shared_ptr<AbstractSignal>> AbstractSection::getSignals() const
{
    return childrenOf<AbstractSignal>(bus());
}

uint64_t AbstractSection::getScheduleCount() const { return countOf<AbstractSchedule>(bus()); }
std::shared_ptr<AbstractSchedule> AbstractSection::getScheduleByName(const std::string& name) const
{
    return childNamed<AbstractSchedule>(bus(), name);
}
std::shared_ptr<AbstractSchedule> AbstractSection::getScheduleByIndex(uint64_t index) const
{
    return childAt<AbstractSchedule>(bus(), index);
}
std::vector<std::shared_ptr<AbstractSchedule>> AbstractSection::getSchedules() const
{
    return childrenOf<AbstractSchedule>(bus());
}

std::shared_ptr<EventDevice> AbstractSection::getEventDeviceByName(const std::string& name) const
{
    // The lookup asks for EventDevice children only, which is what makes the unchecked cast valid;
    // a null result stays null.
    return std::static_pointer_cast<EventDevice>(findChildByName(typeid(EventDevice), name));
}
std::shared_ptr<EventDevice> AbstractSection::getEventDeviceByIndex(uint64_t index) const
{
    return std::static_pointer_cast<EventDevice>(getChild(typeid(EventDevice), index));
}
// The caller gets a new list that shares the devices, so changing the list does not change the
// section.
std::vector<std::shared_ptr<EventDevice>> AbstractSection::getEventDevices() const
{
    std::vector<std::shared_ptr<EventDevice>> out;
    for (auto& child : getChildrenCopy(typeid(EventDevice)))
        out.push_back(std::static_pointer_cast<EventDevice>(child));
    return out;
}
// Returns the first device of the category, or null if there is none. createEventDevices makes one
// device for each of its four categories.
std::shared_ptr<EventDevice> AbstractSection::getEventDeviceByCategory(uint32_t category) const
{
    for (auto& device : getEventDevices())
        if (device->getCategory() == category)
            return device;
    return {};
}

} // namespace sdf::model
