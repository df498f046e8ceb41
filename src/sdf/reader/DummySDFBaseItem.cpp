#include "sdf/reader/DummySDFBaseItem.h"

namespace sdf::serialize {

DummySDFBaseItem::~DummySDFBaseItem() = default;

std::shared_ptr<sdf::model::SDFBaseItem> DummySDFBaseItem::clone() const
{
    return {};
}

} // namespace sdf::serialize
