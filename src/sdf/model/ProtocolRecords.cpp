/*
 * Picks the record class from a version known only at run time, since the N of SDFSupport<N> must
 * be a compile-time constant; versions without a case get a plain record that carries the number.
 */
#include "sdf/model/ProtocolRecords.h"

namespace sdf::model {

std::shared_ptr<SDFSupportBase> makeVersionRecord(SDFVersion version, const std::shared_ptr<utils::BaseItem>& item,
                                                  const char* reason)
{
    switch (version) {
    case 302:
        return SDFSupport<302>::create(item, reason);
    case 306:
        return SDFSupport<306>::create(item, reason);
    case 316:
        return SDFSupport<316>::create(item, reason);
    case 319:
        return SDFSupport<319>::create(item, reason);
    default:
        return std::make_shared<SDFSupportBase>(item, reason, version);
    }
}

} // namespace sdf::model
