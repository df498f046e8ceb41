#pragma once
// One message of a UDS service, edited by the field rules that every UDS
// service class shares: byte and big-endian fields that grow the message with
// the padding byte, tail records that set the message to the record's start
// (cut, or lengthened with zeros), and fields replaced, inserted or removed
// in place. The caller holds the service's locks for the whole accessor.

#include <cstdint>
#include <vector>

namespace kestrix {

class UdsMessage {
public:
    using Bytes = std::vector<uint8_t>;

    UdsMessage(Bytes& bytes, uint8_t padding) : bytes_(bytes), padding_(padding) {}

    uint64_t size() const { return bytes_.size(); }
    // True when bytes p to p + w - 1 exist.
    bool holds(uint64_t p, uint64_t w) const { return p <= bytes_.size() && w <= bytes_.size() - p; }

    // Bytes p to p + w - 1 (w up to 8) big-endian; 0 when the message is shorter.
    uint64_t value(uint64_t p, unsigned w) const;
    uint8_t byte(uint64_t p) const { return static_cast<uint8_t>(value(p, 1)); }
    // Writes v in w bytes big-endian at p, growing the message with padding.
    void setValue(uint64_t p, unsigned w, uint64_t v);
    void setByte(uint64_t p, uint8_t v) { setValue(p, 1, v); }

    // Bytes p to p + n - 1, or nothing when the message ends before them.
    Bytes range(uint64_t p, uint64_t n) const;
    // Those bytes folded most significant first (of more than 8 the last 8).
    uint64_t fold(uint64_t p, uint64_t n) const;
    // Bytes p to the end; nothing when the message has p bytes or fewer.
    Bytes tail(uint64_t p) const;
    // The message set to exactly p bytes, then the record appended.
    void setTail(uint64_t p, const Bytes& record);
    // Writes bytes from p over what is there, growing the message with fill.
    void overwrite(uint64_t p, const Bytes& bytes, uint8_t fill);
    void overwrite(uint64_t p, const Bytes& bytes) { overwrite(p, bytes, padding_); }

    // Exactly n bytes: cut, or lengthened with zeros.
    void resize(uint64_t n);
    // The n bytes at p replaced by the new ones; what follows moves along. An
    // old field reaching past the end leaves the message ending after the
    // new bytes (a gap before p filled with zeros).
    void replace(uint64_t p, uint64_t n, const Bytes& bytes);
    // n zero bytes inserted at p (a message shorter than p first lengthened
    // with zeros to p).
    void insertZeros(uint64_t p, uint64_t n);
    // Up to n bytes removed at p.
    void erase(uint64_t p, uint64_t n);

    // All the bytes folded the same way.
    static uint64_t foldAll(const Bytes& bytes);
    // v in its fewest big-endian bytes (1 to 8; 0 gives one byte 00).
    static Bytes fewestBytes(uint64_t v);
    // v in exactly w big-endian bytes (w above 8: leading zeros).
    static Bytes bigEndian(uint64_t v, uint64_t w);

private:
    Bytes& bytes_;
    uint8_t padding_;
};

} // namespace kestrix
