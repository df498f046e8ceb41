// The handle-API names of RequestFileTransfer: mode, path and name with its length, data formats,
// the file sizes and their width fields, and maxNumberOfBlockLength. Sizes take numbers or bytes.

#include "diag/Service_UDS_RequestFileTransfer.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_RequestFileTransfer;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_dataformatidentifier", rw<S, &S::getRequestDataFormatIdentifier, &S::setRequestDataFormatIdentifier>},
    {"req_filepathandname", rw<S, &S::getRequestFilePathAndName, &S::setRequestFilePathAndName>},
    {"req_filepathandnamelength", rw<S, &S::getRequestFilePathAndNameLength, &S::setRequestFilePathAndNameLength>},
    {"req_filesizecompressed", nb<S, &S::getRequestFileSizeCompressed, &S::setRequestFileSizeCompressed,
                                  &S::getRequestFileSizeCompressedBin, &S::setRequestFileSizeCompressedBin>},
    {"req_filesizeparameterlength", rw<S, &S::getRequestFileSizeParameter, &S::setRequestFileSizeParameter>},
    {"req_filesizeuncompressed", nb<S, &S::getRequestFileSizeUnCompressed, &S::setRequestFileSizeUnCompressed,
                                    &S::getRequestFileSizeUnCompressedBin, &S::setRequestFileSizeUnCompressedBin>},
    {"req_modeofoperation", rw<S, &S::getRequestModeOfOperation, &S::setRequestModeOfOperation>},
    {"rsp_dataformatidentifier", rw<S, &S::getResponseDataFormatIdentifier, &S::setResponseDataFormatIdentifier>},
    {"rsp_filesizecompressed", nb<S, &S::getResponseFileSizeCompressed, &S::setResponseFileSizeCompressed,
                                  &S::getResponseFileSizeCompressedBin, &S::setResponseFileSizeCompressedBin>},
    {"rsp_filesizeordirinfoparameterlength",
     rw<S, &S::getResponseFileSizeOrDirInfoParameterLength, &S::setResponseFileSizeOrDirInfoParameterLength>},
    {"rsp_filesizeuncompressedordirinfolength",
     nb<S, &S::getResponseFileSizeUncompressedOrDirInfoLength, &S::setResponseFileSizeUncompressedOrDirInfoLength,
        &S::getResponseFileSizeUncompressedOrDirInfoLengthBin,
        &S::setResponseFileSizeUncompressedOrDirInfoLengthBin>},
    {"rsp_lengthformatidentifier",
     rw<S, &S::getResponseLengthFormatIdentifer, &S::setResponseLengthFormatIdentifier>},
    {"rsp_maxnumberofblocklength",
     nb<S, &S::getResponseMaxNumberOfBlockLength, &S::setResponseMaxNumberOfBlockLength,
        &S::getResponseMaxNumberOfBlockLengthBin, &S::setResponseMaxNumberOfBlockLengthBin>},
    {"rsp_modeofoperation", rw<S, &S::getResponseModeOfOperation, &S::setResponseModeOfOperation>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_RequestFileTransfer::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_RequestFileTransfer>>(*this);
}

} // namespace kestrix
