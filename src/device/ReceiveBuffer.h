#pragma once
// The receiver's one fixed buffer: bytes read from the transport and not yet
// cut into messages. Before every read more than 5120 bytes are free.

#include <cstdint>

namespace kestrix {

class Connection;
class LogDumper;

class ReceiveBuffer {
public:
    static constexpr uint64_t kSize = 20480;
    // The room a read needs: the largest message the device sends.
    static constexpr uint64_t kReadRoom = 5120;

    explicit ReceiveBuffer(Connection* owner);

    // Frees room behind the unread bytes: resets when all are consumed,
    // moves the unread ones to the front when needed. False when even then
    // no more than 5120 bytes would be free.
    bool makeRoom();
    // Reads from the transport until a read gives nothing or took all the
    // transport had, or the room is used up; answers the bytes read (0 when
    // there was no room). A transport of datagrams always gets room for the
    // largest message: with less left the fill ends, and the bytes read are
    // cut first. A read after which the transport tells of lost datagrams
    // ends the fill too, so that their place among the bytes is kept.
    uint64_t fill();
    // Whether the last fill found the transport empty (or closed); false
    // when it ended with bytes left there (no room, lost datagrams).
    bool emptiedTransport() const { return emptied_; }
    // The datagrams lost in front of the unread bytes, once the framing has
    // reached their place (any place: all of them); 0 for none.
    uint32_t takeLosses(bool any);
    // Drops the unread bytes up to the next byte that may start a message
    // (past the first one), or all of them; answers how many were dropped.
    // Frees a buffer that is full without holding a complete message.
    uint64_t dropToNextStart();

    const uint8_t* unread() const { return bytes_ + readOffset_; }
    uint64_t unreadLength() const { return fillLength_ - readOffset_; }
    void consume(uint64_t count) { readOffset_ += count; }

    uint64_t getReadOffset() const { return readOffset_; }
    uint64_t getFillLength() const { return fillLength_; }

private:
    LogDumper* log() const;

    Connection* owner_;
    uint8_t bytes_[kSize];
    uint64_t readOffset_ = 0;
    uint64_t fillLength_ = 0;
    // Lost datagrams and the offset of the bytes read right after them.
    uint32_t losses_ = 0;
    uint64_t lossOffset_ = 0;
    bool emptied_ = true;
};

} // namespace kestrix
