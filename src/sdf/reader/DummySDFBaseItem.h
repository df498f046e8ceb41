#pragma once
// A model item without content, made current while the item that following
// "com" and "alias" messages belong to does not exist yet; its children move
// to the real item once that exists.

#include "sdf/model/SDFBaseItem.h"

namespace sdf::serialize {

class DummySDFBaseItem : public sdf::model::SDFBaseItem {
public:
    DummySDFBaseItem() = default;
    ~DummySDFBaseItem() override;

    // A placeholder has nothing to copy: empty.
    std::shared_ptr<sdf::model::SDFBaseItem> clone() const override;
};

} // namespace sdf::serialize
