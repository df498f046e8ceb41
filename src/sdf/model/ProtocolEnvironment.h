#pragma once
// Where a bus protocol's or service's flag word sits: on a LIN, CAN or
// CAN-FD bus description, and the option values its packing depends on.

#include <memory>

namespace sdf::model {

class AbstractSimplified;
class BUSProtocol;
class BUSProtocolService;

// Fills the three kinds from the description's kind; always true.
bool getDescriptionEnvironment(const std::shared_ptr<AbstractSimplified>& description, bool* isLIN, bool* isCAN,
                               bool* isCANFD);

// The protocol's description kinds, whether its option 0 is 1 and whether
// its type is 1 or 2; false (all outputs false) when its parent is not a
// bus description. Defined with the bus protocol classes.
bool getProtocolEnvironment(const std::shared_ptr<BUSProtocol>& protocol, bool* isLIN, bool* isCAN, bool* isCANFD,
                            bool* option0Is1, bool* typeIs1Or2);

// The same for the service's protocol, and whether the service's option 11
// is 1; false when the service does not sit on a protocol of a bus
// description. Defined with the bus protocol classes.
bool getServiceEnvironment(const std::shared_ptr<BUSProtocolService>& service, bool* isLIN, bool* isCAN,
                           bool* isCANFD, bool* option0Is1, bool* typeIs1Or2, bool* serviceOption11Is1);

} // namespace sdf::model
