#pragma once
// A LIN event-triggered frame: one identifier shared by several
// unconditional frames.

#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sdf::model {

class LINEventFrame : public SDFBaseItem {
public:
    LINEventFrame(uint32_t number, std::string name, uint32_t collisionTableNumber, uint32_t frameId,
                  std::vector<uint32_t> associatedFrames);

    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    bool isLINItem() const override { return true; }
    std::shared_ptr<SDFBaseItem> clone() const override;

    int frameId() const { return static_cast<int>(frameId_); }
    uint32_t getNumber() const { return number_; }
    // Schedule that resolves collisions; 0xFFFFFFFF for none.
    uint32_t getCollisionTableNumber() const { return collisionTableNumber_; }
    // Positions among the description's frames of the frames this identifier carries.
    const std::vector<uint32_t>& getAssociatedFrames() const { return associatedFrames_; }
    bool containsFrame(uint32_t number) const;

private:
    uint32_t number_;
    uint32_t collisionTableNumber_;
    uint32_t frameId_;
    std::string name_;
    std::vector<uint32_t> associatedFrames_;
};

// Child finder over the event frame list, by identifier.
using EventFrameIdFinder = utils::BaseItemFinder<LINEventFrame, int, &LINEventFrame::frameId>;

} // namespace sdf::model
