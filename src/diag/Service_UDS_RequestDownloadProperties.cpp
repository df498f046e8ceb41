// The handle-API names of RequestDownload (see UdsTransferRequestEntries.h).

#include "diag/Service_UDS_RequestDownload.h"

#include "diag/UdsTransferRequestEntries.h"

namespace kestrix {
namespace {

using S = Service_UDS_RequestDownload;

[[maybe_unused]] const bool kTables = diag_entries::fillTransferRequestTables<S, &S::getRequestDataFormatIdentifier,
                                                                              &S::setRequestDataFormatIdentifier>();

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_RequestDownload::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_RequestDownload>>(*this);
}

} // namespace kestrix
