// The handle-API names of RequestUpload (see UdsTransferRequestEntries.h).

#include "diag/Service_UDS_RequestUpload.h"

#include "diag/UdsTransferRequestEntries.h"

namespace kestrix {
namespace {

using S = Service_UDS_RequestUpload;

[[maybe_unused]] const bool kTables = diag_entries::fillTransferRequestTables<S, &S::getRequestDataFormatIdentifer,
                                                                              &S::setRequestDataFormatIdentifer>();

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_RequestUpload::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_RequestUpload>>(*this);
}

} // namespace kestrix
