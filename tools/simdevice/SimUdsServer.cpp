/*
 * Answers UDS requests from an in-memory configuration that the requests themselves change. handle
 * takes the mutex, lets a scripted negative response win, then dispatch finds the service in a
 * table, checks its minimum length and calls one handler. Handlers build the reply bytes or a
 * negative response and work on config_, so written identifiers, memory, files and cleared DTCs
 * show up in later requests and in the inspection methods. Security access needs a seed request
 * before a key, and block transfers need a request, then data blocks in counter order, then an
 * exit. The session and the unlocked flag are recorded and reported but gate no other service
 * here.
 */
#include "simdevice/SimUdsServer.h"

#include <algorithm>
#include <memory>

namespace kxsim {
namespace {

// Negative response codes, sent as the third byte of a 7F answer. kPending announces that the real
// answer follows later, and kSuppressBit is no code but the top bit of a sub-function byte, by
// which the tester asks for no positive answer.
constexpr uint8_t kServiceNotSupported = 0x11;
constexpr uint8_t kWrongLength = 0x13;
constexpr uint8_t kConditionsNotCorrect = 0x22;
constexpr uint8_t kSequenceError = 0x24;
constexpr uint8_t kOutOfRange = 0x31;
constexpr uint8_t kInvalidKey = 0x35;
constexpr uint8_t kTooManyAttempts = 0x36;
constexpr uint8_t kWrongBlockCounter = 0x73;
constexpr uint8_t kPending = 0x78;
constexpr uint8_t kSuppressBit = 0x80;

// Wraps a single message as the whole answer list, with 0 as its gap. An empty list, by contrast,
// means that nothing is sent.
std::vector<IsoTpAnswer> one(Bytes bytes) { return {{std::move(bytes), 0}}; }
std::vector<IsoTpAnswer> nrc(uint8_t sid, uint8_t code) { return one({0x7F, sid, code}); }

// Reads n bytes from q[at] as a big-endian number: 12 34 gives 0x1234. There is no bounds check,
// so callers must have checked the length, and n may be at most 8 or the leading bytes are shifted
// out.
uint64_t fold(const Bytes& q, std::size_t at, std::size_t n)
{
    uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v = (v << 8) | q[at + i];
    return v;
}

// Writes the low n bytes of v, highest first, the reverse of fold: append(out, 0x01F4, 2) adds 01
// F4. Higher bits of v are dropped.
void append(Bytes& out, uint64_t v, std::size_t n)
{
    // The test decrements i before the body runs, so the unsigned index goes from n - 1 down to 0
    // and the loop ends without wrapping.
    for (std::size_t i = n; i-- > 0;)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint16_t word(const Bytes& q, std::size_t at) { return static_cast<uint16_t>(fold(q, at, 2)); }

// Adds the four-byte form shared by several DTC reports: code 0x123456 with status 0x09 becomes 12
// 34 56 09.
void appendDtc(Bytes& out, const UdsDtc& d)
{
    append(out, d.code, 3);
    out.push_back(d.status);
}

} // namespace

SimUdsServer::SimUdsServer(UdsServerConfig config) : config_(std::move(config)) {}

// XORs each seed byte with 0x5A and adds its index modulo 256. The default seed 11 22 33 44 gives
// 4B 79 6B 21. A test client must use the same rule to unlock the server.
Bytes SimUdsServer::keyFor(const Bytes& seed)
{
    Bytes key = seed;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>((key[i] ^ 0x5A) + i);
    return key;
}

void SimUdsServer::serve(IsoTpNodeConfig& node, const std::shared_ptr<SimUdsServer>& server)
{
    // The shared pointer is captured by value, because a captured reference could outlive the
    // caller's pointer.
    node.responder = [server](const Bytes& request) { return server->handle(request); };
}

std::vector<IsoTpAnswer> SimUdsServer::handle(const Bytes& request)
{
    // Held for the whole request, so a handler sees and changes the state as one step. The mutex
    // is not recursive, so handlers must use the fields directly and not call the public
    // inspection methods, which lock it again.
    std::lock_guard<std::mutex> guard(mutex_);
    if (request.empty())
        return {};
    // Comes before the length check and the handler, so a scripted service is refused even when
    // malformed and changes no state.
    if (const auto scripted = config_.scriptedNrc.find(request[0]); scripted != config_.scriptedNrc.end())
        return nrc(request[0], scripted->second);
    return dispatch(request);
}

// Requires a non-empty request, which handle ensures. Handlers are reached through this table
// alone and rely on its minimum lengths to index the first bytes unchecked; lowering a minimum or
// adding a row means checking what the handler reads.
SimUdsServer::Answers SimUdsServer::dispatch(const Bytes& q)
{
    struct Entry {
        uint8_t sid;
        uint8_t minLength;
        Answers (SimUdsServer::*handler)(const Bytes&);
    };
    static constexpr Entry kServices[] = {
        {0x10, 2, &SimUdsServer::sessionControl},  {0x11, 2, &SimUdsServer::echoSubFunction},
        {0x27, 2, &SimUdsServer::securityAccess},  {0x28, 3, &SimUdsServer::echoSubFunction},
        {0x3E, 2, &SimUdsServer::testerPresent},   {0x83, 2, &SimUdsServer::echoSubFunction},
        {0x84, 2, &SimUdsServer::wholeEcho},       {0x85, 2, &SimUdsServer::echoSubFunction},
        {0x86, 2, &SimUdsServer::echoSubFunction}, {0x87, 2, &SimUdsServer::echoSubFunction},
        {0x22, 3, &SimUdsServer::readData},        {0x2E, 4, &SimUdsServer::writeData},
        {0x24, 3, &SimUdsServer::readScaling},     {0x2A, 3, &SimUdsServer::echoSubFunction},
        {0x2C, 4, &SimUdsServer::echoSubFunction}, {0x2F, 4, &SimUdsServer::ioControl},
        {0x31, 4, &SimUdsServer::routineControl},  {0x23, 4, &SimUdsServer::readMemory},
        {0x3D, 5, &SimUdsServer::writeMemory},     {0x34, 5, &SimUdsServer::requestTransfer},
        {0x35, 5, &SimUdsServer::requestTransfer}, {0x36, 2, &SimUdsServer::transferData},
        {0x37, 1, &SimUdsServer::transferExit},    {0x38, 5, &SimUdsServer::fileTransfer},
        {0x14, 4, &SimUdsServer::clearDtcs},       {0x19, 2, &SimUdsServer::readDtcs},
    };
    for (const Entry& e : kServices) {
        if (e.sid != q[0])
            continue;
        if (q.size() < e.minLength)
            return nrc(q[0], kWrongLength);
        return (this->*e.handler)(q);
    }
    return nrc(q[0], kServiceNotSupported);
}

// ---- session, security and control -------------------------------------------

SimUdsServer::Answers SimUdsServer::sessionControl(const Bytes& q)
{
    if (q.size() != 2)
        return nrc(q[0], kWrongLength);
    // The suppress bit is masked off the stored session but stays in the echoed byte, and the
    // answer is sent either way. Returning to session 1 locks the server again; other sessions
    // leave the lock as it is. With the default timings, 10 03 answers 50 03 00 32 01 F4.
    session_ = q[1] & 0x7F;
    if (session_ == 1)
        unlocked_ = false;
    Bytes r{0x50, q[1]};
    append(r, config_.p2, 2);
    append(r, config_.p2Star, 2);
    return one(std::move(r));
}

// Odd types ask for a seed and even types bring the key. seedSent_ links the two steps, and
// failedKeys_ counts wrong keys until a correct one resets it. With maxKeyAttempts at 3, the first
// two wrong keys answer 0x35 and the third 0x36, after which seed requests are refused too.
SimUdsServer::Answers SimUdsServer::securityAccess(const Bytes& q)
{
    const uint8_t type = q[1] & 0x7F;
    if (type % 2 == 1) {
        if (failedKeys_ >= config_.maxKeyAttempts)
            return nrc(q[0], kTooManyAttempts);
        // An unlocked server sends zeros of the same length instead of the configured seed, the
        // UDS sign that no key is needed.
        seedSent_ = unlocked_ ? Bytes(config_.seed.size(), 0) : config_.seed;
        Bytes r{0x67, q[1]};
        r.insert(r.end(), seedSent_.begin(), seedSent_.end());
        return one(std::move(r));
    }
    if (seedSent_.empty())
        return nrc(q[0], kSequenceError);
    if (failedKeys_ >= config_.maxKeyAttempts)
        return nrc(q[0], kTooManyAttempts);
    const Bytes key(q.begin() + 2, q.end());
    const Bytes expected = keyFor(seedSent_);
    // A seed serves one key attempt. It is cleared before the comparison, so after a right or a
    // wrong key the next key request answers 0x24 until a new seed is fetched.
    seedSent_.clear();
    if (key != expected) {
        ++failedKeys_;
        return nrc(q[0], failedKeys_ >= config_.maxKeyAttempts ? kTooManyAttempts : kInvalidKey);
    }
    failedKeys_ = 0;
    unlocked_ = true;
    return one({0x67, q[1]});
}

// Acknowledges services that are not simulated further and changes no state: 11 01 answers 51 01,
// and 11 81 answers nothing. For 0x2A and 0x2C the top bit of q[1] does not suppress the answer.
SimUdsServer::Answers SimUdsServer::echoSubFunction(const Bytes& q)
{
    if (q[1] & kSuppressBit && q[0] != 0x2A && q[0] != 0x2C)
        return {};
    Bytes r{static_cast<uint8_t>(q[0] + 0x40), q[1]};
    // 0x2C also returns the two bytes after the sub-function, which its minimum length of 4
    // guarantees. 0x2A answers with the bare service byte 6A.
    if (q[0] == 0x2C)
        r.insert(r.end(), q.begin() + 2, q.begin() + 4);
    if (q[0] == 0x2A)
        r.resize(1);
    return one(std::move(r));
}

SimUdsServer::Answers SimUdsServer::wholeEcho(const Bytes& q)
{
    Bytes r(q);
    r[0] = static_cast<uint8_t>(q[0] + 0x40);
    return one(std::move(r));
}

SimUdsServer::Answers SimUdsServer::testerPresent(const Bytes& q)
{
    if (q.size() != 2)
        return nrc(q[0], kWrongLength);
    // Recorded before the suppress check, so that requests which get no answer are counted as
    // well.
    testerPresent_.push_back(std::chrono::steady_clock::now());
    if (q[1] & kSuppressBit)
        return {};
    return one({0x7E, q[1]});
}

// ---- data identifiers and routines -------------------------------------------

SimUdsServer::Answers SimUdsServer::readData(const Bytes& q)
{
    // A service byte plus two-byte identifiers always makes an odd length; 22 F1 90 F1 8C is 5
    // bytes and asks for two.
    if (q.size() % 2 == 0)
        return nrc(q[0], kWrongLength);
    Bytes r{0x62};
    for (std::size_t at = 1; at + 1 < q.size(); at += 2) {
        const auto found = config_.dids.find(word(q, at));
        // One unknown identifier refuses the whole request, and the values gathered so far are
        // discarded.
        if (found == config_.dids.end())
            return nrc(q[0], kOutOfRange);
        r.insert(r.end(), q.begin() + static_cast<long>(at), q.begin() + static_cast<long>(at + 2));
        r.insert(r.end(), found->second.begin(), found->second.end());
    }
    return one(std::move(r));
}

SimUdsServer::Answers SimUdsServer::writeData(const Bytes& q)
{
    const auto found = config_.dids.find(word(q, 1));
    if (found == config_.dids.end())
        return nrc(q[0], kOutOfRange);
    // Replaces the whole value, so its length may change. Identifiers missing from the
    // configuration are refused above, never created.
    found->second.assign(q.begin() + 3, q.end());
    return one({0x6E, q[1], q[2]});
}

SimUdsServer::Answers SimUdsServer::readScaling(const Bytes& q)
{
    if (q.size() != 3)
        return nrc(q[0], kWrongLength);
    const auto found = config_.scaling.find(word(q, 1));
    if (found == config_.scaling.end())
        return nrc(q[0], kOutOfRange);
    Bytes r{0x64, q[1], q[2]};
    r.insert(r.end(), found->second.begin(), found->second.end());
    return one(std::move(r));
}

SimUdsServer::Answers SimUdsServer::ioControl(const Bytes& q)
{
    if (config_.dids.find(word(q, 1)) == config_.dids.end())
        return nrc(q[0], kOutOfRange);
    // The control status: the control parameter and the first state byte.
    Bytes r{0x6F, q[1], q[2]};
    // The end is capped at the request's size because the state byte is optional: 2F 01 02 03 FF
    // AA answers 6F 01 02 03 FF, and without a state byte the answer ends at 03. The stored value
    // is left unchanged.
    r.insert(r.end(), q.begin() + 3, q.begin() + std::min<long>(5, static_cast<long>(q.size())));
    return one(std::move(r));
}

SimUdsServer::Answers SimUdsServer::routineControl(const Bytes& q)
{
    const auto found = config_.routines.find(word(q, 2));
    if (found == config_.routines.end())
        return nrc(q[0], kOutOfRange);
    const UdsRoutine& routine = found->second;
    Answers answers;
    // Queues the pending answers before the final one. With pending 2 and pendingGapMs 20 the list
    // is 7F 31 78 with gap 0, the same with gap 20, then the 71 answer with gap 20. With pending 0
    // the final answer has gap 0.
    for (int i = 0; i < routine.pending; ++i)
        answers.push_back({{0x7F, 0x31, kPending}, i == 0 ? 0 : routine.pendingGapMs});
    Bytes r{0x71, q[1], q[2], q[3], routine.info};
    r.insert(r.end(), routine.status.begin(), routine.status.end());
    answers.push_back({std::move(r), routine.pending ? routine.pendingGapMs : 0});
    return answers;
}

// ---- memory and transfers ----------------------------------------------------

bool SimUdsServer::memoryRange(const Bytes& q, std::size_t at, uint64_t& address, uint64_t& size,
                               std::size_t& end) const
{
    // The low nibble is the byte count of the address and the high nibble that of the size. For 23
    // 24 00 00 10 00 00 08, a is 4 and s is 2, so address is 0x1000, size is 8 and end is 8, the
    // index after the fields.
    const uint8_t format = q[at];
    const std::size_t a = format & 0x0F;
    const std::size_t s = format >> 4;
    if (a == 0 || s == 0 || a > 8 || s > 8 || q.size() < at + 1 + a + s)
        return false;
    address = fold(q, at + 1, a);
    size = fold(q, at + 1 + a, s);
    end = at + 1 + a + s;
    // Subtracting after the first test avoids address + size, which could wrap with 8-byte fields.
    // A size of 0 right at the end of the image passes.
    return address <= config_.memory.size() && size <= config_.memory.size() - address;
}

SimUdsServer::Answers SimUdsServer::readMemory(const Bytes& q)
{
    uint64_t address = 0, size = 0;
    std::size_t end = 0;
    if (!memoryRange(q, 1, address, size, end))
        return nrc(q[0], kOutOfRange);
    // Bytes after the size field are refused, since a read carries no data.
    if (end != q.size())
        return nrc(q[0], kWrongLength);
    Bytes r{0x63};
    r.insert(r.end(), config_.memory.begin() + static_cast<long>(address),
             config_.memory.begin() + static_cast<long>(address + size));
    return one(std::move(r));
}

SimUdsServer::Answers SimUdsServer::writeMemory(const Bytes& q)
{
    uint64_t address = 0, size = 0;
    std::size_t end = 0;
    if (!memoryRange(q, 1, address, size, end))
        return nrc(q[0], kOutOfRange);
    // The data must be exactly as long as announced, which together with memoryRange keeps the
    // copy inside the image. 3D 11 10 02 AA BB has end 4 and two data bytes, and answers 7D 11 10
    // 02.
    if (q.size() - end != size)
        return nrc(q[0], kWrongLength);
    std::copy(q.begin() + static_cast<long>(end), q.end(), config_.memory.begin() + static_cast<long>(address));
    Bytes r(q.begin(), q.begin() + static_cast<long>(end));
    r[0] = 0x7D;
    return one(std::move(r));
}

// Opens a download (0x34) or an upload (0x35). The format byte sits at q[2] because q[1] is the
// data format, which is not evaluated. The range is checked here once for the whole transfer, and
// transferData relies on that.
SimUdsServer::Answers SimUdsServer::requestTransfer(const Bytes& q)
{
    uint64_t address = 0, size = 0;
    std::size_t end = 0;
    if (!memoryRange(q, 2, address, size, end))
        return nrc(q[0], kOutOfRange);
    if (end != q.size())
        return nrc(q[0], kWrongLength);
    // One transfer at a time: a second request is refused until transferExit, so it cannot reset
    // the progress of the first.
    if (transfer_ != 0)
        return nrc(q[0], kConditionsNotCorrect);
    transfer_ = q[0];
    transferAddress_ = address;
    transferSize_ = size;
    transferDone_ = 0;
    nextCounter_ = 1;
    // The high nibble of 0x20 says that the block length takes two bytes. With the default
    // maxBlockLength a download answers 74 20 0F FF.
    Bytes r{static_cast<uint8_t>(q[0] + 0x40), 0x20};
    append(r, config_.maxBlockLength, 2);
    return one(std::move(r));
}

SimUdsServer::Answers SimUdsServer::transferData(const Bytes& q)
{
    if (transfer_ == 0)
        return nrc(q[0], kSequenceError);
    // A refused block leaves the counter and the progress alone, so the expected block can still
    // follow. The counter is one byte and goes from FF to 00.
    if (q[1] != nextCounter_)
        return nrc(q[0], kWrongBlockCounter);
    // Cannot go below zero, because both branches add at most room to transferDone_.
    const uint64_t room = transferSize_ - transferDone_;
    if (transfer_ == 0x34) {
        const uint64_t n = q.size() - 2;
        // maxBlockLength counts the service and counter bytes too, so the default of 4095 allows
        // 4093 data bytes in a block.
        if (q.size() > config_.maxBlockLength || n > room)
            return nrc(q[0], kWrongLength);
        std::copy(q.begin() + 2, q.end(), config_.memory.begin() + static_cast<long>(transferAddress_ + transferDone_));
        transferDone_ += n;
        ++nextCounter_;
        return one({0x76, q[1]});
    }
    if (q.size() != 2)
        return nrc(q[0], kWrongLength);
    // The last upload block is shorter: 5000 bytes go out as 4093 and then 907. Once all is sent,
    // further requests get blocks without data.
    const uint64_t n = std::min<uint64_t>(room, config_.maxBlockLength - 2);
    Bytes r{0x76, q[1]};
    const auto from = config_.memory.begin() + static_cast<long>(transferAddress_ + transferDone_);
    r.insert(r.end(), from, from + static_cast<long>(n));
    transferDone_ += n;
    ++nextCounter_;
    return one(std::move(r));
}

SimUdsServer::Answers SimUdsServer::transferExit(const Bytes& q)
{
    if (transfer_ == 0)
        return nrc(q[0], kSequenceError);
    // Closes the transfer whether or not all announced bytes were moved, and lets the next
    // requestTransfer in. Parameters of the request are echoed after 77.
    transfer_ = 0;
    Bytes r{0x77};
    r.insert(r.end(), q.begin() + 1, q.end());
    return one(std::move(r));
}

SimUdsServer::Answers SimUdsServer::fileTransfer(const Bytes& q)
{
    const uint8_t mode = q[1];
    // The name length is a two-byte field at q[2], so the name ends at 4 + L and the mode's own
    // fields begin there.
    const std::size_t L = word(q, 2);
    if (q.size() < 4 + L)
        return nrc(q[0], kWrongLength);
    const std::string name(q.begin() + 4, q.begin() + 4 + static_cast<long>(L));
    const bool known = config_.files.count(name) != 0;
    Bytes r{0x78, mode};
    switch (mode) {
    case 0x01:
    case 0x03: {
        // Mode 0x01 adds a file and needs a new name, while mode 0x03 replaces one and needs a
        // known name.
        if (q.size() < 6 + L || (mode == 0x03) != known)
            return nrc(q[0], mode == 0x03 ? kOutOfRange : kConditionsNotCorrect);
        const std::size_t k = q[5 + L];
        // After the name come a format byte, the width k and two sizes of k bytes each: with L 3
        // and k 2 the request is 13 bytes long. The first size sets the length of the zero-filled
        // file; the second only has to be present. transfer_ is not touched.
        if (k == 0 || k > 8 || q.size() != 6 + L + 2 * k)
            return nrc(q[0], kWrongLength);
        config_.files[name] = Bytes(fold(q, 6 + L, k), 0);
        r.push_back(0x02);
        append(r, config_.maxBlockLength, 2);
        return one(std::move(r));
    }
    case 0x02:
        if (!known)
            return nrc(q[0], kOutOfRange);
        config_.files.erase(name);
        return one(std::move(r));
    case 0x04: {
        if (!known)
            return nrc(q[0], kOutOfRange);
        r.push_back(0x02);
        append(r, config_.maxBlockLength, 2);
        r.push_back(q.size() > 4 + L ? q[4 + L] : 0);
        // Announces two-byte size fields; the file's length then fills both of them.
        append(r, 2, 2);
        append(r, config_.files[name].size(), 2);
        append(r, config_.files[name].size(), 2);
        return one(std::move(r));
    }
    case 0x05:
        r.push_back(0x02);
        append(r, config_.maxBlockLength, 2);
        r.push_back(0x00);
        append(r, 2, 2);
        // For mode 0x05 the size field carries the number of stored files; the name in the request
        // is not looked up.
        append(r, config_.files.size(), 2);
        return one(std::move(r));
    default: return nrc(q[0], kOutOfRange);
    }
}

// ---- DTCs --------------------------------------------------------------------

SimUdsServer::Answers SimUdsServer::clearDtcs(const Bytes& q)
{
    if (q.size() != 4)
        return nrc(q[0], kWrongLength);
    const uint32_t group = static_cast<uint32_t>(fold(q, 1, 3));
    // 0xFFFFFF clears every DTC, any other value just the one with exactly that code. A group that
    // matches nothing still gets the positive answer.
    std::erase_if(config_.dtcs, [&](const UdsDtc& d) { return group == 0xFFFFFF || d.code == group; });
    return one({0x54});
}

SimUdsServer::Answers SimUdsServer::readDtcs(const Bytes& q)
{
    const uint8_t type = q[1];
    struct Shape { uint8_t type; uint8_t length; };
    // The report types served, with their exact request lengths. The type is compared with its top
    // bit included, so 0x82 is not taken as 0x02 and answers 0x12. A new type needs a row here and
    // a case in the switch below.
    static constexpr Shape kShapes[] = {{0x01, 3}, {0x02, 3}, {0x04, 6}, {0x06, 6}, {0x0A, 2}, {0x14, 2}, {0x42, 5}};
    const auto shape = std::find_if(std::begin(kShapes), std::end(kShapes), [&](const Shape& s) { return s.type == type; });
    if (shape == std::end(kShapes))
        return nrc(q[0], 0x12);
    if (q.size() != shape->length)
        return nrc(q[0], kWrongLength);
    Bytes r{0x59, type};
    // The status mask is the third byte, except for type 0x42, where a group byte comes first. A
    // DTC matches when it shares at least one bit with the mask, so one with status 0 never
    // matches.
    const uint8_t mask = type == 0x42 ? q[3] : q.size() > 2 ? q[2] : 0xFF;
    const auto matches = [&](const UdsDtc& d) { return (d.status & mask) != 0; };
    switch (type) {
    case 0x01:
        r.push_back(config_.dtcAvailabilityMask);
        r.push_back(0x01);
        append(r, static_cast<uint64_t>(std::count_if(config_.dtcs.begin(), config_.dtcs.end(), matches)), 2);
        break;
    case 0x02:
        r.push_back(config_.dtcAvailabilityMask);
        for (const UdsDtc& d : config_.dtcs)
            if (matches(d))
                appendDtc(r, d);
        break;
    case 0x0A:
        r.push_back(config_.dtcAvailabilityMask);
        for (const UdsDtc& d : config_.dtcs)
            appendDtc(r, d);
        break;
    case 0x04:
    case 0x06: {
        // Here q[2] to q[4] hold the DTC code. The record number in q[5] is not evaluated, and all
        // stored records are returned.
        const uint32_t code = static_cast<uint32_t>(fold(q, 2, 3));
        const auto d = std::find_if(config_.dtcs.begin(), config_.dtcs.end(), [&](const UdsDtc& x) { return x.code == code; });
        if (d == config_.dtcs.end())
            return nrc(q[0], kOutOfRange);
        appendDtc(r, *d);
        const Bytes& records = type == 0x04 ? d->snapshot : d->extended;
        r.insert(r.end(), records.begin(), records.end());
        break;
    }
    case 0x14:
        for (const UdsDtc& d : config_.dtcs) {
            append(r, d.code, 3);
            r.push_back(d.faultCounter);
        }
        break;
    case 0x42:
        r.push_back(q[2]);
        r.push_back(config_.dtcAvailabilityMask);
        r.push_back(0xE0);
        r.push_back(0x04);
        for (const UdsDtc& d : config_.dtcs)
            if (matches(d) && (d.severity & q[4]) != 0) {
                r.push_back(d.severity);
                appendDtc(r, d);
            }
        break;
    default: break;
    }
    return one(std::move(r));
}

// ---- inspection --------------------------------------------------------------

std::vector<std::chrono::steady_clock::time_point> SimUdsServer::testerPresentTimes() const
{
    // The inspection methods return copies made under the lock, so a test can read them while
    // requests are still being served.
    std::lock_guard<std::mutex> guard(mutex_);
    return testerPresent_;
}

Bytes SimUdsServer::memory(uint32_t address, uint32_t size) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    // Checked by subtraction, as in memoryRange, so that large arguments cannot wrap. An empty
    // result means either a range outside the image or a size of 0.
    if (address > config_.memory.size() || size > config_.memory.size() - address)
        return {};
    return Bytes(config_.memory.begin() + address, config_.memory.begin() + address + size);
}

std::map<std::string, Bytes> SimUdsServer::files() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return config_.files;
}

std::vector<UdsDtc> SimUdsServer::dtcs() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return config_.dtcs;
}

uint8_t SimUdsServer::session() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return session_;
}

bool SimUdsServer::unlocked() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return unlocked_;
}

void SimUdsServer::setScriptedNrc(uint8_t serviceId, uint8_t nrc)
{
    std::lock_guard<std::mutex> guard(mutex_);
    // Applies from the next request on and replaces an earlier code for the same service.
    config_.scriptedNrc[serviceId] = nrc;
}

} // namespace kxsim
