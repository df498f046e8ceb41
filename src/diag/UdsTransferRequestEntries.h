#pragma once
// The names that RequestDownload and RequestUpload share: data format, the
// format byte, memory address (also under its misspelt second name) and size
// as numbers or bytes, and maxNumberOfBlockLength of the response. The two
// classes spell their data-format accessors differently, so those are given.

#include "diag/DiagPropertyEntries.h"

namespace kestrix::diag_entries {

template <class S, auto GetDataFormat, auto SetDataFormat> bool fillTransferRequestTables()
{
    constexpr const utils::PropertyInterface<S>* address =
        nb<S, &S::getRequestMemoryAddress, &S::setRequestMemoryAddress, &S::getRequestMemoryAddressBin,
           &S::setRequestMemoryAddressBin>;
    return utils::PropertyManager<S>::fillTables({
        {"req_addressandlengthformatidentifier",
         rw<S, &S::getRequestAddressLengthFormatIdentifier, &S::setRequestAddressLengthFormatIdentifier>},
        {"req_dataformatidentifier", rw<S, GetDataFormat, SetDataFormat>},
        {"req_memmoryaddress", address},
        {"req_memoryaddress", address},
        {"req_memorysize", nb<S, &S::getRequestMemorySize, &S::setRequestMemorySize, &S::getRequestMemorySizeBin,
                              &S::setRequestMemorySizeBin>},
        {"rsp_lengthformatidentifier",
         rw<S, &S::getResponseLengthFormatIdentifier, &S::setResponseLengthFormatIdentifier>},
        {"rsp_maxnumberofblocklength",
         nb<S, &S::getResponseMaxNumberOfBlockLength, &S::setResponseMaxNumberOfBlockLength,
            &S::getResponseMaxNumberOfBlockLengthBin, &S::setResponseMaxNumberOfBlockLengthBin>},
    });
}

} // namespace kestrix::diag_entries
