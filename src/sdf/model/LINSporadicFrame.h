#pragma once
// A LIN sporadic frame slot ("lsporadic"): the unconditional frames that the
// slot may carry, by number, in file order.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdf/model/SDFBaseItem.h"

namespace sdf::model {

class LINSporadicFrame : public SDFBaseItem {
public:
    LINSporadicFrame(int32_t number, const std::string& name, const std::vector<int32_t>& frameNumbers);

    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    bool isLINItem() const override { return true; }
    // Number 0, the same name and frame numbers.
    std::shared_ptr<SDFBaseItem> clone() const override;

    int32_t getNumber() const { return number_; }
    const std::vector<int32_t>& getFrameNumbers() const { return frameNumbers_; }
    uint64_t getFrameCount() const { return frameNumbers_.size(); }

private:
    int32_t number_;
    std::string name_;
    std::vector<int32_t> frameNumbers_;
};

} // namespace sdf::model
