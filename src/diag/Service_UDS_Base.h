#pragma once
// The common base of the UDS service classes: byte access to the request and
// response by position, and the memory address and size fields whose widths
// an addressAndLengthFormatIdentifier byte gives (low nibble: address bytes,
// high nibble: size bytes; the address follows the format byte, the size the
// address). The request flag selects the request (true) or the response.
//
// A UDS service keeps no copy of its fields: every accessor reads and writes
// the message bytes, and holds the data lock and the wait mutex for its whole
// run, so that no other thread sees a field half written.

#include "core/ErrorCodes.h"
#include "diag/ServiceISOTP.h"
#include "diag/UdsMessage.h"

#include <mutex>
#include <vector>

namespace kestrix {

class Service_UDS_Base : public utils::DerivedPropertyManager<Service_UDS_Base, ServiceISOTP> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    void setByte(uint64_t position, uint8_t value, bool request);
    uint8_t getByte(uint64_t position, bool request) const;

    Bytes getMemoryAddressBin(uint64_t position, bool request) const;
    unsigned long long getMemoryAddress(uint64_t position, bool request) const;
    Bytes getMemorySizeBin(uint64_t position, bool request) const;
    unsigned long long getMemorySize(uint64_t position, bool request) const;
    // False for 16 bytes or more (nothing changes).
    bool setMemoryAddressBin(uint64_t position, const Bytes& bytes, bool request);
    void setMemoryAddress(uint64_t position, unsigned long long value, bool request);
    bool setMemorySizeBin(uint64_t position, const Bytes& bytes, bool request);
    void setMemorySize(uint64_t position, unsigned long long value, bool request);
    // The field replaced by the bytes and its nibble set to their count.
    bool writeMemoryAddressBin(uint64_t position, const Bytes& bytes, bool request);
    bool writeMemorySizeBin(uint64_t position, const Bytes& bytes, bool request);

    // A nibble counts at most this many bytes.
    static constexpr size_t kMaxNibbleBytes = 15;
    // The codes of the accessors that answer one.
    static constexpr int kUdsInvalidValue = KX_ERR_INVALID_ARGUMENT;
    static constexpr int kUdsNotCarried = KX_ERR_SET_FAILED;

protected:
    // The locks and both messages for one accessor's whole run.
    class Access {
    public:
        explicit Access(const Service_UDS_Base& service);
        UdsMessage& message(bool request) { return request ? request_ : response_; }
        UdsMessage& request() { return request_; }
        UdsMessage& response() { return response_; }

    private:
        std::lock_guard<std::recursive_mutex> data_;
        std::lock_guard<std::mutex> wait_;
        UdsMessage request_;
        UdsMessage response_;
    };

    // The memory fields on a message the caller has in hand.
    static Bytes addressBin(const UdsMessage& m, uint64_t position);
    static Bytes sizeBin(const UdsMessage& m, uint64_t position);
    static void writeAddress(UdsMessage& m, uint64_t position, const Bytes& bytes);
    static void writeSize(UdsMessage& m, uint64_t position, const Bytes& bytes);
    // maxNumberOfBlockLength after a lengthFormatIdentifier at byte 1 (high
    // nibble: its length; it starts after the low nibble's count of bytes).
    static Bytes maxBlockLengthBin(const UdsMessage& m);
    // The message cut to 2 bytes, byte 1 cleared, then the length as a size field.
    static void writeMaxBlockLength(UdsMessage& m, const Bytes& bytes);
};

} // namespace kestrix
