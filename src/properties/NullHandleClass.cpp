#include "properties/NullHandleClass.h"

namespace kestrix {

std::shared_ptr<NullHandleClass> NullHandleClass::getInstance()
{
    static const std::shared_ptr<NullHandleClass> instance = std::make_shared<NullHandleClass>();
    return instance;
}

} // namespace kestrix
