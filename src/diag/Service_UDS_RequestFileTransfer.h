#pragma once
// RequestFileTransfer (0x38 / 0x78): chains of fields whose positions follow
// from the lengths carried before them, read afresh on every access.
//
// Request: mode (1), path length L (2-3), path (4..), data format (4+L),
// file size parameter length k (5+L), uncompressed and compressed size
// (k bytes each from 6+L). Response: mode (1), length format identifier m
// (2, a whole byte), maxNumberOfBlockLength (m bytes from 3), data format
// (3+m), parameter length p (4+m, 2 bytes), uncompressed size or directory
// information length and compressed size (p bytes each from 6+m).

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_RequestFileTransfer
    : public utils::DerivedPropertyManager<Service_UDS_RequestFileTransfer, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    // Modes 2 and 5 cut the request after the path, 4 after the data format.
    unsigned char getRequestModeOfOperation() const;
    void setRequestModeOfOperation(unsigned char mode);
    // Writes the length only; nothing moves.
    unsigned short getRequestFilePathAndNameLength() const;
    void setRequestFilePathAndNameLength(unsigned short length);
    // False for 65536 bytes or more; later fields move along.
    Bytes getRequestFilePathAndName() const;
    bool setRequestFilePathAndName(Bytes name);
    unsigned char getRequestDataFormatIdentifier() const;
    void setRequestDataFormatIdentifier(unsigned char format);
    // Widens or narrows both sizes at their front.
    unsigned char getRequestFileSizeParameter() const;
    void setRequestFileSizeParameter(unsigned char width);
    unsigned long long getRequestFileSizeUnCompressed() const;
    void setRequestFileSizeUnCompressed(unsigned long long size);
    Bytes getRequestFileSizeUnCompressedBin() const;
    // False for more than 255 bytes (the width field cannot count them).
    bool setRequestFileSizeUnCompressedBin(Bytes size);
    unsigned long long getRequestFileSizeCompressed() const;
    void setRequestFileSizeCompressed(unsigned long long size);
    Bytes getRequestFileSizeCompressedBin() const;
    bool setRequestFileSizeCompressedBin(Bytes size);

    // Mode 2 cuts the response after the mode, 1 and 3 after the block
    // length, 5 after the directory information length.
    unsigned char getResponseModeOfOperation() const;
    void setResponseModeOfOperation(unsigned char mode);
    unsigned char getResponseLengthFormatIdentifer() const;
    void setResponseLengthFormatIdentifier(unsigned char length);
    unsigned long long getResponseMaxNumberOfBlockLength() const;
    void setResponseMaxNumberOfBlockLength(unsigned long long length);
    Bytes getResponseMaxNumberOfBlockLengthBin() const;
    // False for more than 255 bytes.
    bool setResponseMaxNumberOfBlockLengthBin(Bytes length);
    unsigned char getResponseDataFormatIdentifier() const;
    void setResponseDataFormatIdentifier(unsigned char format);
    unsigned short getResponseFileSizeOrDirInfoParameterLength() const;
    void setResponseFileSizeOrDirInfoParameterLength(unsigned short width);
    unsigned long long getResponseFileSizeUncompressedOrDirInfoLength() const;
    void setResponseFileSizeUncompressedOrDirInfoLength(unsigned long long size);
    Bytes getResponseFileSizeUncompressedOrDirInfoLengthBin() const;
    // False for more than 65535 bytes.
    bool setResponseFileSizeUncompressedOrDirInfoLengthBin(Bytes size);
    unsigned long long getResponseFileSizeCompressed() const;
    void setResponseFileSizeCompressed(unsigned long long size);
    Bytes getResponseFileSizeCompressedBin() const;
    bool setResponseFileSizeCompressedBin(Bytes size);

private:
    struct Chain;
};

} // namespace kestrix
