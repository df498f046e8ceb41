#pragma once
// A version requirement record: item X needs SDF version N, for a reason.
// Records are children of the item's section and point at the item weakly.

#include "sdf/model/SDFBaseItem.h"

#include <memory>
#include <string>
#include <vector>

namespace sdf::model {

class SDFSupportBase : public utils::BaseItem {
public:
    SDFSupportBase(const std::shared_ptr<utils::BaseItem>& item, std::string reason, SDFVersion version);

    // All records share one list of the section, in the order of attachment.
    const std::type_info& getItemType() const override { return typeid(SDFSupportBase); }
    virtual std::shared_ptr<SDFSupportBase> clone() const;

    std::shared_ptr<utils::BaseItem> getItem() const { return item_.lock(); }
    // True while the item that needs the version still exists.
    bool itemAlive() const { return !item_.expired(); }
    const std::string& getReason() const { return reason_; }
    SDFVersion getVersion() const { return version_; }

    // The records among parent's children whose item is item; an empty item
    // finds the records whose item has died.
    static std::vector<std::shared_ptr<SDFSupportBase>> findByItem(
        const std::shared_ptr<utils::BaseItem>& parent, const std::shared_ptr<utils::BaseItem>& item);

protected:
    std::weak_ptr<utils::BaseItem> item_;
    std::string reason_;
    SDFVersion version_;
};

} // namespace sdf::model
