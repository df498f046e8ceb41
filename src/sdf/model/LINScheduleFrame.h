#pragma once
// One entry of a LIN schedule table: a frame slot (kinds 0 to 2) or a node
// configuration command (kinds 3 to 10) with its data values.

#include <cstdint>
#include <memory>
#include <vector>

#include "sdf/model/SDFBaseItem.h"

namespace sdf::model {

class LINScheduleFrame : public SDFBaseItem {
public:
    enum Kind : int32_t {
        UnconditionalFrame = 0,
        SporadicFrame = 1,
        EventTriggeredFrame = 2,
        AssignNAD = 3,
        FreeFormat = 4,
        AssignFrameIdRange = 5,
        ConditionalChangeNAD = 6,
        DataDump = 7,
        SaveConfiguration = 8,
        AssignFrameId = 9,
        UnassignFrameId = 10,
    };

    LINScheduleFrame(int32_t kind, int32_t frameNumber, const std::vector<int32_t>& parameters, uint32_t delay);

    bool isLINItem() const override { return true; }
    std::shared_ptr<SDFBaseItem> clone() const override;

    int32_t getKind() const { return kind_; }
    int32_t getFrameNumber() const { return frameNumber_; }
    uint32_t getDelay() const { return delay_; }
    const std::vector<int32_t>& getParameters() const { return parameters_; }

    // The number of data values that an entry of that kind carries in an SDF
    // file (0 for the frame slots and for unknown kinds).
    static uint32_t parameterCount(int32_t kind);
    // Whether the entry holds at least the values its kind carries.
    bool hasAllParameters() const { return parameters_.size() >= parameterCount(kind_); }

private:
    int32_t kind_;
    int32_t frameNumber_;
    uint32_t delay_;
    std::vector<int32_t> parameters_;
};

} // namespace sdf::model
