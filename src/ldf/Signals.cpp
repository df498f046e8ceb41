/*
 * Writes signals, signal groups and their placements as LDF text, stores initial values and
 * validates the model. An initial value lives in one 8-byte buffer, and byteArray_ tells whether
 * it is meant as a number or as a byte array; the setters switch that flag, and write and check
 * branch on it. Group checks rest on layOutSignals, which maps placements onto 64 bits. Each check
 * stops at the first problem, answers false and leaves its explanation in message.
 */
#include "ldf/Signals.h"

#include "ldf/LINDescriptionFile.h"
#include "ldf/formatString.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace ldf {

namespace {

// Has static lifetime so that nameOf can return a reference even when there is no signal.
const std::string emptyName;

const char* const uniqueSignalName = "The Signal needs an unique, valid name!\nIt may consist of a-z, A-Z, 0-9 and "
                                     "'_'; it must start\nwith an alphabetic character or an underscore.";

// (size - 1) / 8 + 1 bytes, computed as signed so that size 0 gives 1.
int64_t bytesForSize(uint32_t size)
{
    // Size 8 gives 1, 9 gives 2 and 64 gives 8. In unsigned arithmetic size 0 would wrap to
    // 4294967295 and give 536870912 instead of 1.
    return (static_cast<int64_t>(size) - 1) / 8 + 1;
}

} // namespace

const std::string& nameOf(const GenericSignal* signal)
{
    return signal ? signal->getName() : emptyName;
}

bool layOutSignals(const std::vector<SignalOffset>& entries, std::string& message, int& highest)
{
    // One flag per bit, shared by all entries. An entry at offset 4 with size 8 takes bits 4 to 11
    // and raises highest to 11; another one starting at 8 is then reported as overlapping.
    std::bitset<64> used;
    // Stays -1 when no bit is taken, as with an empty list or signals of size 0.
    highest = -1;
    for (const auto& entry : entries) {
        const GenericSignal* signal = entry.signal();
        if (!signal) {
            message = formatString("Non-existent Signal at offset %i! Please correct.", static_cast<int>(entry.getOffset()));
            return false;
        }
        // Added in 64 bits so that a huge offset cannot wrap: 0xFFFFFFF8 plus 16 would come out as
        // 8 in 32 bits, and the loop would not run.
        const uint64_t end = static_cast<uint64_t>(entry.getOffset()) + signal->getSize();
        for (uint64_t bit = entry.getOffset(); bit < end; ++bit) {
            // Has to come before the lookup, since operator[] of std::bitset does no range check.
            if (bit > 63) {
                message = formatString("The Signal %s exceeds the maximum frame length (offset + length > 64 bit)!",
                                       signal->getName().c_str());
                return false;
            }
            if (used[bit]) {
                message = formatString("The Signal %s overlaps with another Signal!", signal->getName().c_str());
                return false;
            }
            used[bit] = true;
            highest = std::max(highest, static_cast<int>(bit));
        }
    }
    return true;
}

void SignalOffset::write(std::string& out, int indent) const
{
    appendLine(out, indent, formatString("%s,%i;", nameOf(signal_.get()).c_str(), static_cast<int>(offset_)));
}

Signal::Signal(std::string name, uint32_t size, uint32_t initValue, std::shared_ptr<Node> publisher,
               NodeList subscribers)
    : GenericSignal(std::move(name), size), publisher_(std::move(publisher)), subscribers_(std::move(subscribers))
{
    setInitValue(initValue);
}

Signal::Signal(std::string name, uint32_t size, const uint8_t* initBytes, std::shared_ptr<Node> publisher,
               NodeList subscribers)
    : GenericSignal(std::move(name), size), publisher_(std::move(publisher)), subscribers_(std::move(subscribers))
{
    // The base class is already built here, so getInitValueArraySize sees the real size. The
    // caller's buffer must hold that many bytes: 2 for size 12, and 1 even for size 0. A null
    // pointer leaves the buffer zeroed.
    byteArray_ = true;
    if (initBytes)
        std::memcpy(init_.data(), initBytes, getInitValueArraySize());
}

void Signal::setInitValue(uint32_t value)
{
    byteArray_ = false;
    // Fills the first four bytes in the host's byte order; getInitValue copies them back the same
    // way, so the number survives on any host.
    std::memcpy(init_.data(), &value, sizeof value);
}

uint32_t Signal::getInitValue() const
{
    uint32_t value;
    std::memcpy(&value, init_.data(), sizeof value);
    return value;
}

void Signal::setInitValueArray(const uint8_t* bytes, size_t count)
{
    // The flag is set even for a null pointer, which leaves the stored bytes as they are. Input
    // beyond 8 bytes is ignored, and a shorter one replaces only the leading bytes.
    byteArray_ = true;
    if (bytes)
        std::memcpy(init_.data(), bytes, std::min(count, MaxInitBytes));
}

size_t Signal::getInitValueArraySize() const
{
    // The upper bound keeps the copies inside init_: size 100 would need 13 bytes and is cut to 8.
    return static_cast<size_t>(std::clamp<int64_t>(bytesForSize(getSize()), 1, MaxInitBytes));
}

void Signal::getInitValueArray(uint8_t* destination) const
{
    // The destination needs room for getInitValueArraySize bytes; null is ignored.
    if (destination)
        std::memcpy(destination, init_.data(), getInitValueArraySize());
}

void Signal::removeSubscriber(const std::shared_ptr<Node>& node)
{
    std::erase(subscribers_, node);
}

void Signal::write(std::string& out, int indent) const
{
    appendIndent(out, indent);
    const int size = static_cast<int>(getSize());
    if (!byteArray_) {
        // Formats twice: the first pass only puts the digit count into the pattern, giving
        // %s:%i,0x%01X,%s for sizes below 8 and %02X from 8 on. A value of 5 thus prints as 0x5 in
        // a 4-bit signal and as 0x05 in an 8-bit one.
        const std::string format = formatString("%%s:%%i,0x%%0%iX,%%s", getSize() < 8 ? 1 : 2);
        out += formatString(format.c_str(), getName().c_str(), size, getInitValue(), nameOf(publisher_.get()).c_str());
    } else {
        // The array form lists one byte per started 8 bits, as in
        // Name:16,{0x01,0x02},Publisher,Subscriber;
        out += formatString("%s:%i,{", getName().c_str(), size);
        const size_t count = getInitValueArraySize();
        for (size_t i = 0; i < count; ++i) {
            if (i)
                out += ',';
            out += formatString("0x%02X", init_[i]);
        }
        out += "},";
        out += nameOf(publisher_.get());
    }
    for (const auto& subscriber : subscribers_) {
        out += ',';
        out += nameOf(subscriber.get());
    }
    out += ";\r\n";
}

bool Signal::check(std::string& message, const LINDescriptionFile* file)
{
    if (!file) {
        message = "ldf::Signal: got NULL pointer as ldf! Couldn't check.";
        return false;
    }
    if (!file->isSignalNameUnique(this, getName())) {
        message = uniqueSignalName;
        return false;
    }
    // Must precede the protocol comparison, which looks up the publisher's node.
    if (!publisher_) {
        message = "The Signal needs a Publisher!";
        return false;
    }
    // A 12-bit array is rejected here and a 72-bit one by the next test, as the buffer holds 8
    // bytes.
    if (byteArray_ && getSize() % 8 != 0) {
        message = "Byte array signals' sizes must be a multiple of 8!";
        return false;
    }
    if (byteArray_ && getSize() > 64) {
        message = "Byte array signals can hold at most 64 bits (8 bytes)!";
        return false;
    }

    // Publisher and subscribers must all be LIN 1.x or all 2.x nodes; the
    // master takes no part.
    auto protocolOf = [file](const std::shared_ptr<Node>& node) -> const std::string& {
        // A node's own attributes take precedence; the file's protocol version fills in for nodes
        // without an entry.
        if (file->nodeAttributes)
            if (auto attribute = file->nodeAttributes->findByNode(node))
                return attribute->getProtocol();
        return file->getProtocolVersion();
    };
    // Anything that does not start with 2 counts as generation 1, including an empty string.
    auto generationOf = [](const std::string& protocol) { return !protocol.empty() && protocol[0] == '2' ? 2 : 1; };
    const Node* master = file->nodes.master.get();
    // 0 means that no node has set the generation yet. When the master publishes, the first
    // subscriber that is neither null nor the master sets it, and later ones are compared with
    // that.
    int generation = 0;
    if (publisher_.get() != master)
        generation = generationOf(protocolOf(publisher_));
    for (const auto& subscriber : subscribers_) {
        if (!subscriber || subscriber.get() == master)
            continue;
        const std::string& protocol = protocolOf(subscriber);
        if (generation == 0) {
            generation = generationOf(protocol);
            continue;
        }
        const char first = protocol.empty() ? '\0' : protocol[0];
        // Only the major digit counts: 2.0 and 2.2 go together, while a 2.1 publisher with a 1.3
        // subscriber fails.
        if ((first == '2' && generation != 2) || (first == '1' && generation != 1)) {
            message = "Not all nodes use the same protocol version (Both 1.x and 2.x nodes are used as publisher and "
                      "subscribers)!";
            return false;
        }
    }

    const std::string& version = file->getProtocolVersion();
    const char major = version.empty() ? '\0' : version[0];
    // Under either major version 16 bits is the widest plain value. A 2.x file accepts more only
    // as a byte array, and since arrays need whole bytes, the next valid size after 16 is 24.
    // Other version strings get no size rule.
    if (major == '1') {
        if (byteArray_) {
            message = "Byte array signals are only allowed for LIN version >= 2.0!";
            return false;
        }
        if (getSize() >= 17) {
            message = "Signals larger than 16 bits (byte arrays) are only allowed for LIN version >= 2.0!";
            return false;
        }
    } else if (major == '2' && getSize() >= 17 && !byteArray_) {
        message = "Signals larger than 16 bits must be declared as byte arrays!";
        return false;
    }
    return true;
}

void Signals::write(std::string& out, int indent) const
{
    writeSection(out, indent, "Signals {", *this);
}

SignalGroup::SignalGroup(std::string name, uint32_t size, OffsetList entries)
    : GenericSignal(std::move(name), size), entries_(std::move(entries))
{
}

void SignalGroup::removeSignalOffset(const SignalOffset& entry)
{
    // Matches both the signal pointer and the offset, so the same signal placed at another offset
    // stays.
    std::erase(entries_, entry);
}

void SignalGroup::write(std::string& out, int indent) const
{
    writeSection(out, indent, formatString("%s:%i {", getName().c_str(), static_cast<int>(getSize())).c_str(), entries_);
}

bool SignalGroup::check(std::string& message, const LINDescriptionFile* file)
{
    if (!file) {
        message = "ldf::SignalGroup: got NULL pointer as ldf! Could not check.";
        return false;
    }
    // Comes before the name and layout tests, so for a file that is not 1.x the answer is false
    // with this message however well the group is formed.
    if (file->getProtocolVersion().empty() || file->getProtocolVersion()[0] != '1') {
        message = "ldf::SignalGroup: Signal Groups are deprecated since LDF version 2.0 and have no effect on the "
                  "other definitions.";
        return false;
    }
    if (!file->isSignalNameUnique(this, getName())) {
        message = "The SignalGroup needs an unique, valid name!\nIt may consist of a-z, A-Z, 0-9 and '_'; it must "
                  "start\nwith an alphabetic character or an underscore.";
        return false;
    }
    int highest = -1;
    if (!layOutSignals(entries_, message, highest))
        return false;
    // The group size counts bytes while highest is a bit index. With highest 11, size 1 covers
    // only bits 0 to 7 and fails, and the message asks for 11 / 8 + 1 = 2. The 64-bit product
    // cannot overflow, and an empty group passes with any size because highest is -1.
    if (static_cast<int64_t>(getSize()) * 8 <= highest) {
        message = formatString("The given SignalGroup size is too small (min. %i)!", highest / 8 + 1);
        return false;
    }
    return true;
}

void SignalGroups::write(std::string& out, int indent) const
{
    writeSection(out, indent, "Signal_groups {", *this);
}

void DiagnosticSignals::write(std::string& out, int indent) const
{
    appendLine(out, indent, "Diagnostic_signals {");
    // The section is fixed and needs no stored signals: 16 one-byte entries with initial value 0,
    // from MasterReqB0 to SlaveRespB7, eight for the request and eight for the response.
    for (const char* prefix : {"MasterReqB", "SlaveRespB"})
        for (int i = 0; i < 8; ++i)
            appendLine(out, indent + 1, formatString("%s%i:8,0;", prefix, i));
    appendLine(out, indent, "}");
}

} // namespace ldf
