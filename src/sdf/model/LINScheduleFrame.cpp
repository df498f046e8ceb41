#include "sdf/model/LINScheduleFrame.h"

#include <array>

namespace sdf::model {

namespace {

// Data values per entry kind, indexed by kind.
constexpr std::array<uint32_t, 11> kParameterCounts = {
    0, // unconditional frame
    0, // sporadic frame
    0, // event-triggered frame
    4, // assignNAD
    8, // freeFormat
    6, // assignFIDRange
    6, // conditionalChangeNAD
    6, // dataDump
    1, // saveConfig
    4, // assignFID
    3, // unassignFID
};

} // namespace

LINScheduleFrame::LINScheduleFrame(int32_t kind, int32_t frameNumber, const std::vector<int32_t>& parameters,
                                   uint32_t delay)
    : kind_(kind), frameNumber_(frameNumber), delay_(delay), parameters_(parameters)
{
}

std::shared_ptr<SDFBaseItem> LINScheduleFrame::clone() const
{
    return std::make_shared<LINScheduleFrame>(kind_, frameNumber_, parameters_, delay_);
}

uint32_t LINScheduleFrame::parameterCount(int32_t kind)
{
    if (kind < 0 || static_cast<size_t>(kind) >= kParameterCounts.size())
        return 0;
    return kParameterCounts[static_cast<size_t>(kind)];
}

} // namespace sdf::model
