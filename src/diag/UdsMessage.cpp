#include "diag/UdsMessage.h"

#include <algorithm>

namespace kestrix {
namespace {

std::ptrdiff_t at(uint64_t p) { return static_cast<std::ptrdiff_t>(p); }

} // namespace

uint64_t UdsMessage::value(uint64_t p, unsigned w) const
{
    if (!holds(p, w))
        return 0;
    return fold(p, w);
}

void UdsMessage::setValue(uint64_t p, unsigned w, uint64_t v)
{
    if (!holds(p, w))
        bytes_.resize(p + w, padding_);
    for (unsigned i = 0; i < w; ++i)
        bytes_[p + w - 1 - i] = static_cast<uint8_t>(v >> (8 * i));
}

UdsMessage::Bytes UdsMessage::range(uint64_t p, uint64_t n) const
{
    if (n == 0 || !holds(p, n))
        return {};
    return Bytes(bytes_.begin() + at(p), bytes_.begin() + at(p + n));
}

uint64_t UdsMessage::fold(uint64_t p, uint64_t n) const
{
    if (!holds(p, n))
        return 0;
    uint64_t v = 0;
    for (uint64_t i = p + (n > 8 ? n - 8 : 0); i < p + n; ++i)
        v = (v << 8) | bytes_[i];
    return v;
}

UdsMessage::Bytes UdsMessage::tail(uint64_t p) const
{
    if (bytes_.size() <= p)
        return {};
    return Bytes(bytes_.begin() + at(p), bytes_.end());
}

void UdsMessage::setTail(uint64_t p, const Bytes& record)
{
    bytes_.resize(p, 0);
    bytes_.insert(bytes_.end(), record.begin(), record.end());
}

void UdsMessage::overwrite(uint64_t p, const Bytes& bytes, uint8_t fill)
{
    if (!holds(p, bytes.size()))
        bytes_.resize(p + bytes.size(), fill);
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + at(p));
}

void UdsMessage::resize(uint64_t n) { bytes_.resize(n, 0); }

void UdsMessage::replace(uint64_t p, uint64_t n, const Bytes& bytes)
{
    if (!holds(p, n)) {
        bytes_.resize(p, 0);
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return;
    }
    const auto first = bytes_.begin() + at(p);
    const uint64_t common = std::min<uint64_t>(n, bytes.size());
    std::copy(bytes.begin(), bytes.begin() + at(common), first);
    if (n > bytes.size())
        bytes_.erase(first + at(common), first + at(n));
    else
        bytes_.insert(first + at(n), bytes.begin() + at(common), bytes.end());
}

void UdsMessage::insertZeros(uint64_t p, uint64_t n)
{
    if (bytes_.size() < p)
        bytes_.resize(p, 0);
    bytes_.insert(bytes_.begin() + at(p), n, 0);
}

void UdsMessage::erase(uint64_t p, uint64_t n)
{
    if (p >= bytes_.size())
        return;
    const uint64_t count = std::min<uint64_t>(n, bytes_.size() - p);
    bytes_.erase(bytes_.begin() + at(p), bytes_.begin() + at(p + count));
}

uint64_t UdsMessage::foldAll(const Bytes& bytes)
{
    uint64_t v = 0;
    for (uint8_t b : bytes)
        v = (v << 8) | b;
    return v;
}

UdsMessage::Bytes UdsMessage::fewestBytes(uint64_t v)
{
    unsigned count = 1;
    uint64_t rest = v;
    if (rest >= (uint64_t{1} << 32)) {
        count += 4;
        rest >>= 32;
    }
    if (rest >= (uint64_t{1} << 16)) {
        count += 2;
        rest >>= 16;
    }
    if (rest >= (uint64_t{1} << 8))
        count += 1;
    return bigEndian(v, count);
}

UdsMessage::Bytes UdsMessage::bigEndian(uint64_t v, uint64_t w)
{
    Bytes out(w, 0);
    for (uint64_t i = 0; i < w && i < 8; ++i)
        out[w - 1 - i] = static_cast<uint8_t>(v >> (8 * i));
    return out;
}

} // namespace kestrix
