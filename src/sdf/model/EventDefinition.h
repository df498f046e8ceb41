#pragma once
// One event of an event device: type code, two operand words and a flag
// word; its actions are its children, the items it names are links of the
// section.

#include "sdf/model/ModelReferences.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>

namespace sdf::model {

class EventAction;

class EventDefinition : public SDFBaseItem {
public:
    static constexpr uint32_t NO_EVENT = 0xFFFFFFFFu;
    static constexpr int64_t FRAME_EVENT_FLAGS = 0x0E; // generic frame event flags of types 32 to 34

    EventDefinition(uint32_t type, uint32_t num, int64_t descr, int64_t flags);

    std::shared_ptr<SDFBaseItem> clone() const override;
    void checkSDFSupport(const std::shared_ptr<AbstractSection>& section,
                         const AttachSDFSupport& attach, const DetachSDFSupport& detach) override;

    uint32_t getType() const { return type_; }
    uint32_t getNum() const { return num_; }
    void setNum(uint32_t num) { num_ = num; }
    int64_t getDescr() const { return descr_; }
    void setDescr(int64_t descr) { descr_ = descr; }
    int64_t getFlags() const { return flags_; }

    // The category of the parent device; 255 without one.
    uint32_t getCategory() const;
    // The action child at index; defined beside the event action class.
    std::shared_ptr<EventAction> getEventActionByIndex(uint64_t index) const;

    // The links of definition among the section's children, empty when the
    // definition's type carries no such link.
    static std::shared_ptr<EventSignalReference2> resolveSignalReference2(
        const std::shared_ptr<AbstractSection>& section, const std::shared_ptr<EventDefinition>& definition);
    static std::shared_ptr<EventSignalReference3> resolveSignalReference3(
        const std::shared_ptr<AbstractSection>& section, const std::shared_ptr<EventDefinition>& definition);
    static std::shared_ptr<EventFrameReference> resolveFrameReference(
        const std::shared_ptr<AbstractSection>& section, const std::shared_ptr<EventDefinition>& definition);

private:
    uint32_t type_;
    uint32_t num_;
    int64_t descr_;
    int64_t flags_;
};

} // namespace sdf::model
