#pragma once
// Version requirement records with a fixed version N (3.00 to 3.21; a
// version without a class of its own is stated by a plain SDFSupportBase).

#include "sdf/model/SDFSupportBase.h"

namespace sdf::model {

constexpr bool isSDFSupportVersion(int n)
{
    constexpr int versions[] = {300, 301, 302, 303, 305, 306, 307, 310, 311,
                                312, 314, 315, 316, 318, 319, 320, 321};
    for (int v : versions)
        if (v == n)
            return true;
    return false;
}

template <int N>
class SDFSupport : public SDFSupportBase {
    static_assert(isSDFSupportVersion(N), "no record class for this SDF version");

public:
    SDFSupport(const std::shared_ptr<utils::BaseItem>& item, std::string reason)
        : SDFSupportBase(item, std::move(reason), N)
    {
    }

    static std::shared_ptr<SDFSupport> create(const std::shared_ptr<utils::BaseItem>& item,
                                              std::string reason)
    {
        return std::make_shared<SDFSupport>(item, std::move(reason));
    }
    // Makes the record and appends it to parent's record list.
    static void create(const std::shared_ptr<utils::BaseItem>& parent,
                       const std::shared_ptr<utils::BaseItem>& item, std::string reason)
        requires(N == 300)
    {
        create(item, std::move(reason))->setParent(parent);
    }

    std::shared_ptr<SDFSupportBase> clone() const override
    {
        return std::make_shared<SDFSupport>(item_.lock(), reason_);
    }
};

} // namespace sdf::model
