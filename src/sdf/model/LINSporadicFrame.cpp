#include "sdf/model/LINSporadicFrame.h"

namespace sdf::model {

LINSporadicFrame::LINSporadicFrame(int32_t number, const std::string& name, const std::vector<int32_t>& frameNumbers)
    : number_(number), name_(name), frameNumbers_(frameNumbers)
{
}

std::shared_ptr<SDFBaseItem> LINSporadicFrame::clone() const
{
    return std::make_shared<LINSporadicFrame>(0, name_, frameNumbers_);
}

} // namespace sdf::model
