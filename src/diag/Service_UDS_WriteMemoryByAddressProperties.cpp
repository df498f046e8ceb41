// The handle-API names of WriteMemoryByAddress: the format byte, memory address and size each way
// (numbers or bytes; the addresses also under their misspelt second names) and the data record.

#include "diag/Service_UDS_WriteMemoryByAddress.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_WriteMemoryByAddress;

constexpr const utils::PropertyInterface<S>* kRequestAddress =
    nb<S, &S::getRequestMemoryAddress, &S::setRequestMemoryAddress, &S::getRequestMemoryAddressBin,
       &S::setRequestMemoryAddressBin>;
constexpr const utils::PropertyInterface<S>* kResponseAddress =
    nb<S, &S::getResponseMemoryAddress, &S::setResponseMemoryAddress, &S::getResponseMemoryAddressBin,
       &S::setResponseMemoryAddressBin>;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_addressandlengthformatidentifier",
     rw<S, &S::getRequestAddressLengthFormatIdentifier, &S::setRequestAddressLengthFormatIdentifier>},
    {"req_datarecord", rw<S, &S::getRequestDataRecord, &S::setRequestDataRecord>},
    {"req_memmoryaddress", kRequestAddress},
    {"req_memoryaddress", kRequestAddress},
    {"req_memorysize", nb<S, &S::getRequestMemorySize, &S::setRequestMemorySize, &S::getRequestMemorySizeBin,
                          &S::setRequestMemorySizeBin>},
    {"rsp_addressandlengthformatidentifier",
     rw<S, &S::getResponseAddressLengthFormatIdentifier, &S::setResponseAddressLengthFormatIdentifier>},
    {"rsp_memmoryaddress", kResponseAddress},
    {"rsp_memoryaddress", kResponseAddress},
    {"rsp_memorysize", nb<S, &S::getResponseMemorySize, &S::setResponseMemorySize, &S::getResponseMemorySizeBin,
                          &S::setResponseMemorySizeBin>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_WriteMemoryByAddress::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_WriteMemoryByAddress>>(*this);
}

} // namespace kestrix
