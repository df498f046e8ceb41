#pragma once
// The bus description of a section: name and speed, parent of the bus items
// (nodes, frames, signals, schedules, encoding types, bus protocols).

#include "sdf/model/AbstractFrame.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sdf::model {

class AbstractSignal;

class AbstractSimplified : public SDFBaseItem {
public:
    enum Kind : uint32_t { KIND_LIN = 0, KIND_CAN = 1 };

    AbstractSimplified(std::string name, uint32_t kind, int64_t speed);

    const std::type_info& getItemType() const override { return typeid(AbstractSimplified); }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }

    // Adds a virtual signal numbered after the existing bus signals.
    virtual void createSignal(const std::string& name, uint32_t size, uint32_t flags,
                              uint64_t initialValue, uint32_t codingNumber) = 0;
    virtual int64_t getBusSpeed() const { return speed_; }
    virtual int64_t getSpeed() const { return speed_; }
    virtual void setSpeed(int64_t speed) { speed_ = speed; }

    uint32_t getKind() const { return kind_; }
    // LIN descriptions compare the identifier only, CAN descriptions also
    // the extended-identifier flag.
    std::shared_ptr<AbstractFrame> frameById(AbstractFrame::Id id, bool extended) const;
    uint32_t getCreatedSignalCount() const { return signalsMade_; }
    // The model creator writes the count at the start and end of a signal list.
    void setCreatedSignalCount(uint32_t count) { signalsMade_ = count; }

protected:
    // Number of the next bus signal.
    uint32_t nextSignalNumber() const;
    // Appends a signal made by createSignal and counts it.
    void adoptCreatedSignal(const std::shared_ptr<AbstractSignal>& signal);

private:
    std::string name_;
    uint32_t signalsMade_ = 0;
    uint32_t kind_;
    int64_t speed_;
};

} // namespace sdf::model
