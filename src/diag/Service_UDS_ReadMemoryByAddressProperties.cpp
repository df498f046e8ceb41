// The handle-API names of ReadMemoryByAddress: the format byte, memory address and size (numbers
// or bytes; the address also under its misspelt second name) and the data record.

#include "diag/Service_UDS_ReadMemoryByAddress.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_ReadMemoryByAddress;

constexpr const utils::PropertyInterface<S>* kRequestAddress =
    nb<S, &S::getRequestMemoryAddress, &S::setRequestMemoryAddress, &S::getRequestMemoryAddressBin,
       &S::setRequestMemoryAddressBin>;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_addressandlengthformatidentifier",
     rw<S, &S::getRequestAddressAndLengthFormatIdentifier, &S::setRequestAddressAndLengthFormatIdentifier>},
    {"req_memmoryaddress", kRequestAddress},
    {"req_memoryaddress", kRequestAddress},
    {"req_memorysize", nb<S, &S::getRequestMemorySize, &S::setRequestMemorySize, &S::getRequestMemorySizeBin,
                          &S::setRequestMemorySizeBin>},
    {"rsp_datarecord", rw<S, &S::getResponseData, &S::setResponseData>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_ReadMemoryByAddress::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_ReadMemoryByAddress>>(*this);
}

} // namespace kestrix
