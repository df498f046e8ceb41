#pragma once
// The root object of the handle API: what KXC_createHandle gives for handle 0
// and an empty path. It holds no names yet.

#include <memory>

#include "properties/PropertyManager.h"

namespace kestrix {

class NullHandleClass : public utils::PropertyManager<NullHandleClass> {
public:
    // The one root object of the process, made on first use.
    static std::shared_ptr<NullHandleClass> getInstance();
};

} // namespace kestrix
