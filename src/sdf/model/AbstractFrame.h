#pragma once
// Base of the bus frames: identifier, payload length, flag word, publishing
// node number and the signals the frame carries.

#include "properties/PropertyManager.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sdf::model {

class AbstractNode;
class SignalMap;

// Its handle face is reached through its holders (signal maps); getPropertyManager
// stays empty.
class AbstractFrame : public SDFBaseItem, public utils::PropertyManager<AbstractFrame> {
public:
    // The frame identifier, without the extended marker.
    struct Id {
        uint32_t id = 0;
        // The handle face reads the identifier as this number.
        uint32_t number() const { return id; }
        bool operator==(const Id& other) const { return id == other.id; }
    };
    // Frame flag word.
    static constexpr uint32_t FLAG_EXTENDED = 0x01;
    static constexpr uint32_t FLAG_CYCLIC = 0x02;
    static constexpr uint32_t FLAG_TIMEOUT = 0x04;
    static constexpr uint32_t FLAG_FD = 0x20;
    static constexpr uint32_t FLAG_BITRATE_SWITCH = 0x40;

    // One (signal number, bit position) pair as the file lists it.
    using SignalEntry = std::pair<int32_t, int32_t>;

    AbstractFrame(uint32_t frameNumber, std::string name, uint32_t frameId, uint32_t nodeNumber,
                  int32_t size, uint32_t flags);
    ~AbstractFrame() override;

    const std::type_info& getItemType() const override { return typeid(AbstractFrame); }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }

    int frameNr() const { return indexInParent(); }
    Id frameId() const { return id_; }
    int32_t size() const { return size_; }
    const std::string& name() const { return name_; }
    uint32_t getFrameNumber() const { return frameNumber_; }
    uint32_t getNodeNumber() const { return nodeNumber_; }
    uint32_t getFlags() const { return flags_; }
    bool isExtended() const { return (flags_ & FLAG_EXTENDED) != 0; }

    const std::vector<SignalEntry>& getSignalList() const { return signalList_; }
    void setSignalList(std::vector<SignalEntry> list) { signalList_ = std::move(list); }
    void addSignalEntry(int32_t signalNumber, int32_t bitPosition)
    {
        signalList_.emplace_back(signalNumber, bitPosition);
    }

    uint64_t getSignalMappings_Count() const { return mappings_.size(); }
    std::shared_ptr<SignalMap> getSignalMappingByIndex(uint64_t index) const;
    const std::vector<std::shared_ptr<SignalMap>>& getSignalMappings() const { return mappings_; }
    void addSignalMapping(std::shared_ptr<SignalMap> map) { mappings_.push_back(std::move(map)); }

    // Asks the emulation setup of the frame's section; valid turns false
    // for a frame outside any section.
    bool isEmulated(bool& valid) const;

protected:
    uint32_t flags_;

private:
    uint32_t frameNumber_;
    uint32_t nodeNumber_;
    int32_t size_;
    Id id_;
    std::string name_;
    std::vector<SignalEntry> signalList_;
    std::vector<std::shared_ptr<SignalMap>> mappings_;
};

// Child finders over the frame list: by identifier, by exact name.
using FrameIdFinder = utils::BaseItemFinder<AbstractFrame, AbstractFrame::Id, &AbstractFrame::frameId>;
using FrameNameFinder = utils::BaseItemFinder<AbstractFrame, const std::string&, &AbstractFrame::name>;

} // namespace sdf::model
