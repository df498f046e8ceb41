#include "sdf/model/ProtocolEnvironment.h"

#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/SimplifiedDBC.h"

namespace sdf::model {

namespace {

void set(bool* out, bool value)
{
    if (out)
        *out = value;
}

} // namespace

bool getDescriptionEnvironment(const std::shared_ptr<AbstractSimplified>& description, bool* isLIN, bool* isCAN,
                               bool* isCANFD)
{
    set(isLIN, false);
    set(isCAN, false);
    set(isCANFD, false);
    if (!description)
        return true;
    switch (description->getKind()) {
    case AbstractSimplified::KIND_LIN: set(isLIN, true); break;
    case AbstractSimplified::KIND_CAN: {
        set(isCAN, true);
        auto dbc = std::dynamic_pointer_cast<SimplifiedDBC>(description);
        set(isCANFD, dbc && dbc->isCANFD());
        break;
    }
    default: break;
    }
    return true;
}

} // namespace sdf::model
