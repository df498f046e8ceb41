#include "diag/Service_UDS_RequestFileTransfer.h"

#include <algorithm>

namespace kestrix {
namespace {

constexpr uint8_t kAddFile = 0x01;
constexpr uint8_t kDeleteFile = 0x02;
constexpr uint8_t kReplaceFile = 0x03;
constexpr uint8_t kReadFile = 0x04;
constexpr uint8_t kReadDirectory = 0x05;
constexpr uint64_t kMaxPathBytes = 0xFFFF;

uint64_t pathLength(const UdsMessage& request) { return request.value(2, 2); }
uint64_t lengthFormat(const UdsMessage& response) { return response.byte(2); }

// Moves the two size fields (uncompressed at start, compressed after it) from
// width `from` to width `to`, at their front; the compressed one is skipped
// when it is absent (directory information).
void resizeSizes(UdsMessage& m, uint64_t start, uint64_t from, uint64_t to, bool withCompressed)
{
    if (to > from) {
        if (withCompressed)
            m.insertZeros(start + from, to - from);
        m.insertZeros(start, to - from);
    } else if (to < from) {
        if (withCompressed)
            m.erase(start + from, from - to);
        m.erase(start, from - to);
    }
}

} // namespace

// The size fields of one message: where they start, how wide they are and
// how their width field is written.
struct Service_UDS_RequestFileTransfer::Chain {
    UdsMessage& m;
    bool request;

    uint64_t start() const { return request ? 6 + pathLength(m) : 6 + lengthFormat(m); }
    uint64_t width() const
    {
        return request ? m.byte(5 + pathLength(m)) : m.value(4 + lengthFormat(m), 2);
    }
    uint64_t maxWidth() const { return request ? 0xFF : 0xFFFF; }

    void setWidth(uint64_t to)
    {
        const uint64_t from = width();
        if (request) {
            const uint64_t L = pathLength(m);
            m.setByte(5 + L, static_cast<uint8_t>(to));
            resizeSizes(m, 6 + L, from, to, true);
            m.resize(6 + L + 2 * to);
            return;
        }
        const uint64_t L = lengthFormat(m);
        const bool directory = m.byte(1) == kReadDirectory;
        m.setValue(4 + L, 2, to);
        resizeSizes(m, 6 + L, from, to, !directory);
        m.resize(6 + L + (directory ? to : 2 * to));
    }

    Bytes sizeBin(bool compressed) const
    {
        const uint64_t w = width();
        return m.range(start() + (compressed ? w : 0), w);
    }
    uint64_t size(bool compressed) const { return UdsMessage::foldAll(sizeBin(compressed)); }

    bool setSizeBin(bool compressed, Bytes bytes)
    {
        if (bytes.size() > maxWidth())
            return false;
        const uint64_t w = width();
        if (bytes.size() < w)
            bytes.insert(bytes.begin(), w - bytes.size(), 0);
        else if (bytes.size() > w)
            setWidth(bytes.size());
        m.overwrite(start() + (compressed ? bytes.size() : 0), bytes);
        return true;
    }

    // Both sizes take the width of the larger value (up to 8 bytes); a wider
    // field keeps its width and the value gets leading zeros.
    void setSize(bool compressed, uint64_t value)
    {
        const uint64_t w = width();
        if (w > 8) {
            setSizeBin(compressed, UdsMessage::fewestBytes(value));
            return;
        }
        const uint64_t other = size(!compressed);
        const uint64_t target =
            std::max(UdsMessage::fewestBytes(value).size(), UdsMessage::fewestBytes(other).size());
        if (w > target)
            setWidth(target);
        setSizeBin(compressed, UdsMessage::bigEndian(value, target));
    }
};

// ---- request -----------------------------------------------------------------

unsigned char Service_UDS_RequestFileTransfer::getRequestModeOfOperation() const
{
    return Access(*this).request().byte(1);
}

void Service_UDS_RequestFileTransfer::setRequestModeOfOperation(unsigned char mode)
{
    Access a(*this);
    UdsMessage& m = a.request();
    const uint64_t L = pathLength(m);
    if (mode == kDeleteFile || mode == kReadDirectory)
        m.resize(4 + L);
    else if (mode == kReadFile)
        m.resize(5 + L);
    m.setByte(1, mode);
}

unsigned short Service_UDS_RequestFileTransfer::getRequestFilePathAndNameLength() const
{
    return static_cast<unsigned short>(pathLength(Access(*this).request()));
}

void Service_UDS_RequestFileTransfer::setRequestFilePathAndNameLength(unsigned short length)
{
    Access(*this).request().setValue(2, 2, length);
}

Service_UDS_Base::Bytes Service_UDS_RequestFileTransfer::getRequestFilePathAndName() const
{
    Access a(*this);
    return a.request().range(4, pathLength(a.request()));
}

bool Service_UDS_RequestFileTransfer::setRequestFilePathAndName(Bytes name)
{
    if (name.size() > kMaxPathBytes)
        return false;
    Access a(*this);
    UdsMessage& m = a.request();
    const uint64_t old = pathLength(m);
    m.setValue(2, 2, name.size());
    m.replace(4, old, name);
    return true;
}

unsigned char Service_UDS_RequestFileTransfer::getRequestDataFormatIdentifier() const
{
    Access a(*this);
    return a.request().byte(4 + pathLength(a.request()));
}

void Service_UDS_RequestFileTransfer::setRequestDataFormatIdentifier(unsigned char format)
{
    Access a(*this);
    a.request().setByte(4 + pathLength(a.request()), format);
}

unsigned char Service_UDS_RequestFileTransfer::getRequestFileSizeParameter() const
{
    Access a(*this);
    return static_cast<unsigned char>(Chain{a.request(), true}.width());
}

void Service_UDS_RequestFileTransfer::setRequestFileSizeParameter(unsigned char width)
{
    Access a(*this);
    Chain{a.request(), true}.setWidth(width);
}

#define KX_FILE_SIZE_ACCESSORS(Name, message, isRequest, compressed)                                        \
    unsigned long long Service_UDS_RequestFileTransfer::get##Name() const                                  \
    {                                                                                                      \
        Access a(*this);                                                                                   \
        return Chain{a.message(), isRequest}.size(compressed);                                             \
    }                                                                                                      \
    void Service_UDS_RequestFileTransfer::set##Name(unsigned long long size)                               \
    {                                                                                                      \
        Access a(*this);                                                                                   \
        Chain{a.message(), isRequest}.setSize(compressed, size);                                           \
    }                                                                                                      \
    Service_UDS_Base::Bytes Service_UDS_RequestFileTransfer::get##Name##Bin() const                        \
    {                                                                                                      \
        Access a(*this);                                                                                   \
        return Chain{a.message(), isRequest}.sizeBin(compressed);                                          \
    }                                                                                                      \
    bool Service_UDS_RequestFileTransfer::set##Name##Bin(Bytes size)                                       \
    {                                                                                                      \
        Access a(*this);                                                                                   \
        return Chain{a.message(), isRequest}.setSizeBin(compressed, std::move(size));                      \
    }

KX_FILE_SIZE_ACCESSORS(RequestFileSizeUnCompressed, request, true, false)
KX_FILE_SIZE_ACCESSORS(RequestFileSizeCompressed, request, true, true)
KX_FILE_SIZE_ACCESSORS(ResponseFileSizeUncompressedOrDirInfoLength, response, false, false)
KX_FILE_SIZE_ACCESSORS(ResponseFileSizeCompressed, response, false, true)
#undef KX_FILE_SIZE_ACCESSORS

// ---- response ----------------------------------------------------------------

unsigned char Service_UDS_RequestFileTransfer::getResponseModeOfOperation() const
{
    return Access(*this).response().byte(1);
}

void Service_UDS_RequestFileTransfer::setResponseModeOfOperation(unsigned char mode)
{
    Access a(*this);
    UdsMessage& m = a.response();
    const uint64_t L = lengthFormat(m);
    if (mode == kDeleteFile) {
        m.resize(2);
    } else if (mode == kAddFile || mode == kReplaceFile) {
        m.resize(3 + L);
    } else if (mode == kReadDirectory) {
        // The lengths are read again after the data format byte is written;
        // a response that had no byte 2 then has a padding byte as its length.
        m.setByte(3 + L, 0x00);
        const uint64_t written = lengthFormat(m);
        m.resize(6 + written + m.value(4 + written, 2));
    }
    m.setByte(1, mode);
}

unsigned char Service_UDS_RequestFileTransfer::getResponseLengthFormatIdentifer() const
{
    return static_cast<unsigned char>(lengthFormat(Access(*this).response()));
}

namespace {

void setLengthFormat(UdsMessage& m, uint64_t to)
{
    const uint64_t from = lengthFormat(m);
    if (to > from)
        m.insertZeros(3, to - from);
    else
        m.erase(3, from - to);
    m.setByte(2, static_cast<uint8_t>(to));
}

} // namespace

void Service_UDS_RequestFileTransfer::setResponseLengthFormatIdentifier(unsigned char length)
{
    setLengthFormat(Access(*this).response(), length);
}

unsigned long long Service_UDS_RequestFileTransfer::getResponseMaxNumberOfBlockLength() const
{
    return UdsMessage::foldAll(getResponseMaxNumberOfBlockLengthBin());
}

void Service_UDS_RequestFileTransfer::setResponseMaxNumberOfBlockLength(unsigned long long length)
{
    setResponseMaxNumberOfBlockLengthBin(UdsMessage::fewestBytes(length));
}

Service_UDS_Base::Bytes Service_UDS_RequestFileTransfer::getResponseMaxNumberOfBlockLengthBin() const
{
    Access a(*this);
    return a.response().range(3, lengthFormat(a.response()));
}

bool Service_UDS_RequestFileTransfer::setResponseMaxNumberOfBlockLengthBin(Bytes length)
{
    if (length.size() > 0xFF)
        return false;
    Access a(*this);
    setLengthFormat(a.response(), length.size());
    a.response().overwrite(3, length, 0);
    return true;
}

unsigned char Service_UDS_RequestFileTransfer::getResponseDataFormatIdentifier() const
{
    Access a(*this);
    return a.response().byte(3 + lengthFormat(a.response()));
}

void Service_UDS_RequestFileTransfer::setResponseDataFormatIdentifier(unsigned char format)
{
    Access a(*this);
    a.response().setByte(3 + lengthFormat(a.response()), format);
}

unsigned short Service_UDS_RequestFileTransfer::getResponseFileSizeOrDirInfoParameterLength() const
{
    Access a(*this);
    return static_cast<unsigned short>(Chain{a.response(), false}.width());
}

void Service_UDS_RequestFileTransfer::setResponseFileSizeOrDirInfoParameterLength(unsigned short width)
{
    Access a(*this);
    Chain{a.response(), false}.setWidth(width);
}

} // namespace kestrix
