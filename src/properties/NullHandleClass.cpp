#include "properties/NullHandleClass.h"

namespace kestrix {

std::shared_ptr<NullHandleClass> NullHandleClass::getInstance()
{
    static const std::shared_ptr<NullHandleClass> instance = std::make_shared<NullHandleClass>();
    return instance;
}

utils::File NullHandleClass::openFile(const std::string& path)
{
    return utils::File(path, std::ios_base::in | std::ios_base::binary);
}

} // namespace kestrix
