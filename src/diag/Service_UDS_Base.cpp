#include "diag/Service_UDS_Base.h"

namespace kestrix {

Service_UDS_Base::Access::Access(const Service_UDS_Base& service)
    : data_(service.dataLock()), wait_(service.waitMutex()),
      // The messages belong to the service; a getter only reads them.
      request_(const_cast<Bytes&>(service.request_), service.getPaddingByte()),
      response_(const_cast<Bytes&>(service.response_), service.getPaddingByte())
{
}

std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_Base::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_Base>>(*this);
}

void Service_UDS_Base::setByte(uint64_t position, uint8_t value, bool request)
{
    Access a(*this);
    a.message(request).setByte(position, value);
}

uint8_t Service_UDS_Base::getByte(uint64_t position, bool request) const
{
    Access a(*this);
    return a.message(request).byte(position);
}

// ---- memory fields on a message --------------------------------------------------

Service_UDS_Base::Bytes Service_UDS_Base::addressBin(const UdsMessage& m, uint64_t position)
{
    const uint8_t format = m.byte(position);
    return m.range(position + 1, format & 0x0F);
}

Service_UDS_Base::Bytes Service_UDS_Base::sizeBin(const UdsMessage& m, uint64_t position)
{
    const uint8_t format = m.byte(position);
    return m.range(position + 1 + (format & 0x0F), format >> 4);
}

void Service_UDS_Base::writeAddress(UdsMessage& m, uint64_t position, const Bytes& bytes)
{
    const uint8_t format = m.byte(position);
    m.replace(position + 1, format & 0x0F, bytes);
    m.setByte(position, static_cast<uint8_t>((bytes.size() & 0x0F) | (format & 0xF0)));
}

void Service_UDS_Base::writeSize(UdsMessage& m, uint64_t position, const Bytes& bytes)
{
    const uint8_t format = m.byte(position);
    m.replace(position + 1 + (format & 0x0F), format >> 4, bytes);
    m.setByte(position, static_cast<uint8_t>(((bytes.size() & 0x0F) << 4) | (format & 0x0F)));
}

Service_UDS_Base::Bytes Service_UDS_Base::maxBlockLengthBin(const UdsMessage& m)
{
    const uint8_t format = m.byte(1);
    return m.range(2 + (format & 0x0F), format >> 4);
}

void Service_UDS_Base::writeMaxBlockLength(UdsMessage& m, const Bytes& bytes)
{
    m.resize(2);
    m.setByte(1, 0);
    writeSize(m, 1, bytes);
}

// ---- memory fields by position ---------------------------------------------------

Service_UDS_Base::Bytes Service_UDS_Base::getMemoryAddressBin(uint64_t position, bool request) const
{
    Access a(*this);
    return addressBin(a.message(request), position);
}

unsigned long long Service_UDS_Base::getMemoryAddress(uint64_t position, bool request) const
{
    return UdsMessage::foldAll(getMemoryAddressBin(position, request));
}

Service_UDS_Base::Bytes Service_UDS_Base::getMemorySizeBin(uint64_t position, bool request) const
{
    Access a(*this);
    return sizeBin(a.message(request), position);
}

unsigned long long Service_UDS_Base::getMemorySize(uint64_t position, bool request) const
{
    return UdsMessage::foldAll(getMemorySizeBin(position, request));
}

bool Service_UDS_Base::writeMemoryAddressBin(uint64_t position, const Bytes& bytes, bool request)
{
    Access a(*this);
    writeAddress(a.message(request), position, bytes);
    return true;
}

bool Service_UDS_Base::writeMemorySizeBin(uint64_t position, const Bytes& bytes, bool request)
{
    Access a(*this);
    writeSize(a.message(request), position, bytes);
    return true;
}

bool Service_UDS_Base::setMemoryAddressBin(uint64_t position, const Bytes& bytes, bool request)
{
    return bytes.size() <= kMaxNibbleBytes && writeMemoryAddressBin(position, bytes, request);
}

bool Service_UDS_Base::setMemorySizeBin(uint64_t position, const Bytes& bytes, bool request)
{
    return bytes.size() <= kMaxNibbleBytes && writeMemorySizeBin(position, bytes, request);
}

void Service_UDS_Base::setMemoryAddress(uint64_t position, unsigned long long value, bool request)
{
    writeMemoryAddressBin(position, UdsMessage::fewestBytes(value), request);
}

void Service_UDS_Base::setMemorySize(uint64_t position, unsigned long long value, bool request)
{
    writeMemorySizeBin(position, UdsMessage::fewestBytes(value), request);
}

} // namespace kestrix
