#pragma once
// A participant of a bus section: number, name and emulation state. CAN
// nodes are plain AbstractNode objects.

#include "properties/PropertyManager.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdf::model {

class AbstractFrame;

// Its handle face is reached through its holders; getPropertyManager stays empty.
class AbstractNode : public SDFBaseItem, public utils::PropertyManager<AbstractNode> {
public:
    // Emulation modes: as the file says, emulated, not emulated.
    enum EmulationMode : uint32_t { EMULATION_AS_FILE = 0, EMULATION_ON = 1, EMULATION_OFF = 2 };

    AbstractNode(uint32_t nodeNumber, std::string name);

    const std::type_info& getItemType() const override { return typeid(AbstractNode); }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    std::shared_ptr<SDFBaseItem> clone() const override;
    // 2 for a node of no particular role; LIN nodes answer 0 master, 1 slave.
    virtual uint32_t getNodeKind() const { return 2; }

    int nodeNr() const { return indexInParent(); }
    uint32_t getNodeNumber() const { return nodeNumber_; }
    bool isEmulated() const;
    // The emulated field as the file gives it.
    bool getEmulatedField() const { return emulated_; }
    void setEmulated(bool emulated) { emulated_ = emulated; }
    uint32_t getEmulationMode() const { return emulationMode_; }
    void setEmulationMode(uint32_t mode) { emulationMode_ = mode; }

    // The frames whose publisher link names this node, in link order.
    std::vector<std::shared_ptr<AbstractFrame>> getFrames() const;
    uint64_t getFrame_Count() const { return getFrames().size(); }
    std::shared_ptr<AbstractFrame> getFrameByIndex(uint64_t index) const;
    std::shared_ptr<AbstractFrame> getFrameByName(const std::string& name) const;

private:
    uint32_t nodeNumber_;
    std::string name_;
    bool emulated_ = false;
    uint32_t emulationMode_ = EMULATION_AS_FILE;
};

} // namespace sdf::model
