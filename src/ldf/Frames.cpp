/*
 * Checks and prints the frame kinds of an LDF file. A check stops at the first broken rule, puts
 * its text in `message` and returns false; the file argument supplies the other frames, the master
 * node and the protocol version to compare with. An unconditional frame has its signals laid out
 * against its length, while sporadic and event-triggered frames share checkAssociatingFrame and
 * then go through the frames they associate. The write methods append to `out`, with the section
 * containers passing themselves to writeSection.
 */
#include "ldf/Frames.h"

#include "ldf/LINDescriptionFile.h"
#include "ldf/formatString.h"

#include <algorithm>
#include <unordered_map>

namespace ldf {

namespace {

// Lives for the whole run because nameOf returns a reference to it; a local string would leave
// that reference dangling.
const std::string emptyName;

constexpr const char* frameIdMessage = "The Frame needs an unique (within both Frames and EventTriggeredFrames) and "
                                       "valid ID!\nIt must be an integer value in the range 0 to 63.";
constexpr const char* associatedNameMessage =
    "The Frame needs an unique (within both Frames, EventTriggeredFrames and SporadicFrames) and a valid name!\nIt "
    "may consist of a-z, A-Z, 0-9 and '_'; it must start with an alphabetic character.";
constexpr const char* associatedNullMessage = "ldf::EventTriggeredFrame: got NULL pointer as ldf! Could not check.";
constexpr const char* illegalAssociatedMessage =
    "ldf::EventTriggeredFrame: illegal GenericFrame (must always be 'Frame')!";

// Bytes coded in bits 4 and 5 of a frame id.
int32_t lengthFromId(int32_t id)
{
    // Id 0x2A shifted right by 4 is 2, which selects 4 bytes; 0x3C gives 3 and so 8 bytes. The
    // mask keeps the index within 0 to 3 even for the unset id -1, which lands on 3.
    static constexpr int32_t lengths[4] = {2, 2, 4, 8};
    return lengths[(id >> 4) & 3];
}

// The first checks of a frame that associates other frames: a file to check
// against and a name no other frame has.
bool checkAssociatingFrame(std::string& message, const LINDescriptionFile* file, const GenericFrame* frame)
{
    // Has to come first, as the name test already calls into the file.
    if (!file) {
        message = associatedNullMessage;
        return false;
    }
    // The frame passes itself along so that its own entry in the file does not count as a second
    // use of the name.
    if (!file->isFrameNameUnique(frame, frame->getName())) {
        message = associatedNameMessage;
        return false;
    }
    return true;
}

void appendFrameNames(std::string& out, const FrameList& frames, const char* separator)
{
    // A flag and not the loop position decides on the separator, since null entries are skipped:
    // null, A, B must give "A,B" without a leading comma.
    bool first = true;
    for (const auto& frame : frames) {
        if (!frame)
            continue;
        if (!first)
            out += separator;
        out += frame->getName();
        first = false;
    }
}

} // namespace

const std::string& nameOf(const GenericFrame* frame)
{
    // The result refers either into the frame or to emptyName, so use it only while the frame
    // lives and keeps its name.
    return frame ? frame->getName() : emptyName;
}

Frame::Frame(std::string name, int32_t id, std::shared_ptr<Node> publisher, int32_t size, SignalList signals)
    : GenericFrame(std::move(name), id), publisher_(std::move(publisher)), size_(size), signals_(std::move(signals))
{
}

int32_t Frame::getLength() const
{
    // Both -1 and 0 fall back to the id, so the result is never 0 or negative.
    return size_ > 0 ? size_ : lengthFromId(getId());
}

void Frame::removeSignal(const SignalOffset& entry)
{
    // Takes out every entry that compares equal; without a match the list stays as it is.
    std::erase(signals_, entry);
}

void Frame::write(std::string& out, int indent) const
{
    appendIndent(out, indent);
    // Id 26 with publisher Master and size 4 gives "Door:0x1A,Master,4{" for a frame named Door. A
    // missing publisher prints as an empty name.
    out += formatString("%s:0x%02X,%s", getName().c_str(), static_cast<unsigned>(getId()),
                        nameOf(publisher_.get()).c_str());
    // The size is printed just when one was given, so a frame whose length comes from its id keeps
    // that form when written out.
    if (size_ != -1)
        out += formatString(",%i", size_);
    out += "{\r\n";
    for (const auto& entry : signals_)
        entry.write(out, indent + 1);
    appendLine(out, indent, "}");
}

bool Frame::check(std::string& message, const LINDescriptionFile* file)
{
    if (!file) {
        message = "ldf::Frame: got NULL pointer as ldf!";
        return false;
    }
    if (!file->isFrameNameUnique(this, getName())) {
        message = "The Frame needs an unique, valid name!\nIt may consist of a-z, A-Z, 0-9 and '_'; it must start "
                  "with an alphabetic character or an underscore.";
        return false;
    }
    // The cast turns an unset id of -1 into 4294967295, which isFrameIdUnique refuses as above 63.
    if (!file->isFrameIdUnique(this, static_cast<uint32_t>(getId()))) {
        message = frameIdMessage;
        return false;
    }
    if (!publisher_) {
        message = "The Frame needs a Publisher! Please specify one.";
        return false;
    }
    // Highest bit position in use, filled in by layOutSignals. It starts at -1, so a value left
    // there passes both length tests below.
    int highest = -1;
    if (!layOutSignals(signals_, message, highest))
        return false;
    // Bits count from 0: a highest bit of 15 needs 2 bytes, a highest bit of 16 needs 3.
    const int needed = highest / 8 + 1;
    if (size_ == -1) {
        // Id 0x10 stands for 2 bytes, so bits 0 to 15 fit. A highest bit of 20 fails with needed =
        // 3, and the message proposes hex digit 2, whose length is 4 bytes.
        if (highest >= 8 * lengthFromId(getId())) {
            const char* digit = needed <= 2 ? "0 or 1" : needed <= 4 ? "2" : "3";
            message = formatString("You chose to represent the frame length within the Frame-ID. The current ID\n"
                                   "represents a too short length!\nEither set the size value to >=%i or the first "
                                   "hex-digit of the ID to %s.",
                                   needed, digit);
            return false;
        }
    } else if (highest >= 8 * static_cast<int64_t>(size_)) {
        // The 64-bit product in the condition keeps a very large size from overflowing. With size
        // 2 and a highest bit of 16, 16 >= 16 holds and the message asks for 3 bytes.
        message = formatString("The given Frame size is too small (min. %i)!", needed);
        return false;
    }
    return true;
}

SporadicFrame::SporadicFrame(std::string name, FrameList frames)
    : GenericFrame(std::move(name)), frames_(std::move(frames))
{
}

void SporadicFrame::removeFrame(const std::shared_ptr<GenericFrame>& frame)
{
    // Compares pointers, not names, and drops every occurrence of that object.
    std::erase(frames_, frame);
}

void SporadicFrame::write(std::string& out, int indent) const
{
    appendIndent(out, indent);
    out += getName();
    out += ':';
    appendFrameNames(out, frames_, ",");
    out += ";\r\n";
}

bool SporadicFrame::check(std::string& message, const LINDescriptionFile* file)
{
    if (!checkAssociatingFrame(message, file, this))
        return false;
    // Stays null when the file has no diagnostic frames; the loop then makes no exception for any
    // entry.
    const GenericFrame* masterReq = file->diagnosticFrames ? file->diagnosticFrames->masterReq.get() : nullptr;
    for (const auto& entry : frames_) {
        // MasterReq is built without a publisher, so it would fail the publisher test below
        // although it may be listed here.
        if (masterReq && entry.get() == masterReq)
            continue;
        // A null entry and a placeholder for an undefined frame both give null here, as do
        // sporadic and event-triggered frames. All of them are refused.
        const auto* frame = dynamic_cast<const Frame*>(entry.get());
        if (!frame) {
            message = illegalAssociatedMessage;
            return false;
        }
        // Compares node objects, not names: the frame must point to the very node held as the
        // file's master.
        if (frame->publisher() != file->nodes.master.get()) {
            message = formatString("All frames must be published by the master node, but frame '%s' is published by "
                                   "a slave.",
                                   frame->getName().c_str());
            return false;
        }
    }
    return true;
}

EventTriggeredFrame::EventTriggeredFrame(std::string name, int32_t id, FrameList frames)
    : GenericFrame(std::move(name), id), frames_(std::move(frames))
{
}

EventTriggeredFrame::EventTriggeredFrame(std::string name, int32_t id, FrameList frames,
                                         std::shared_ptr<ScheduleTable> table)
    : GenericFrame(std::move(name), id), frames_(std::move(frames)), table_(std::move(table))
{
}

int32_t EventTriggeredFrame::getLength() const
{
    // Lengths of 2, 8 and 4 give 8. Without frames the result is 0, and a placeholder adds 0.
    int32_t length = 0;
    for (const auto& frame : frames_)
        if (frame)
            length = std::max(length, frame->getLength());
    return length;
}

void EventTriggeredFrame::removeFrame(const std::shared_ptr<GenericFrame>& frame)
{
    // Matches by pointer, so a different object with the same name stays in the list.
    std::erase(frames_, frame);
}

void EventTriggeredFrame::write(std::string& out, int indent) const
{
    appendIndent(out, indent);
    out += getName();
    out += ": ";
    // The table name goes before the id and is left out without a table: "Evt: Resolve, 58, A, B;"
    // against "Evt: 58, A, B;".
    if (table_) {
        out += table_->getName();
        out += ", ";
    }
    out += formatString("%i", getId());
    for (const auto& frame : frames_) {
        out += ", ";
        out += nameOf(frame.get());
    }
    out += ";\r\n";
}

bool EventTriggeredFrame::check(std::string& message, const LINDescriptionFile* file)
{
    if (!checkAssociatingFrame(message, file, this))
        return false;
    if (table_) {
        int major = 0, minor = 0;
        readVersion(file->getProtocolVersion(), major, minor);
        // Version 2.0 is refused and 2.1 passes. Frames without a table skip the version test
        // altogether.
        if (major < 2 || (major == 2 && minor <= 0)) {
            message = "Definition of a Collision Resolving Schedule Table is only allowed for LDF language versions "
                      "2.1 and above!";
            return false;
        }
    }
    if (!file->isFrameIdUnique(this, static_cast<uint32_t>(getId()))) {
        message = frameIdMessage;
        return false;
    }
    // The loop below would accept an empty list without a single test, so it is refused here.
    if (frames_.empty()) {
        message = "The Event Triggered Frame must associate at least 1 Unconditional Frame!";
        return false;
    }
    // Length of the first frame, which the later ones must match.
    int32_t reference = 0;
    // Maps each publisher to the first frame seen for it, so that a clash can name both frames.
    std::unordered_map<const Node*, const Frame*> publishers;
    for (size_t i = 0; i < frames_.size(); ++i) {
        const auto* frame = dynamic_cast<const Frame*>(frames_[i].get());
        if (!frame) {
            message = illegalAssociatedMessage;
            return false;
        }
        if (i == 0)
            reference = frame->getLength();
        if (frame->getLength() != reference || reference == 0) {
            message = formatString("All frames must be of the same length (1-8). Length of node '%s' is %i,\nwhereas "
                                   "the others length is %i.",
                                   frame->getName().c_str(), frame->getLength(), reference);
            return false;
        }
        // On the LIN bus the first data byte of an associated frame carries its protected
        // identifier, which tells the master who answered. Signals may therefore start at bit 8
        // but not at bits 0 to 7.
        for (const auto& entry : frame->getSignals())
            if (entry.getOffset() < 8) {
                message = formatString("First byte must left empty by all frames. Signal '%s' in Frame '%s'\nis at "
                                       "offset %i.",
                                       nameOf(entry.signal()).c_str(), frame->getName().c_str(),
                                       static_cast<int>(entry.getOffset()));
                return false;
            }
        const Node* publisher = frame->publisher();
        if (!publisher)
            continue; // the frame's own check reports the missing publisher
        // try_emplace leaves an existing entry alone, so on a clash `it` still holds the earlier
        // frame. Listing one frame twice fails here too, with its name given twice.
        auto [it, added] = publishers.try_emplace(publisher, frame);
        if (!added) {
            message = formatString("All associated Frames within one Event Triggered Frame must be published\nby "
                                   "different Nodes!\n\nFrames '%s' and '%s' share the same Node '%s'.",
                                   frame->getName().c_str(), it->second->getName().c_str(),
                                   publisher->getName().c_str());
            return false;
        }
    }
    return true;
}

// Both frames start with 8 bytes and neither publisher nor signals.
DiagnosticFrames::DiagnosticFrames()
    : masterReq(std::make_shared<Frame>("MasterReq", 0x3C, nullptr, 8, Frame::SignalList{})),
      slaveResp(std::make_shared<Frame>("SlaveResp", 0x3D, nullptr, 8, Frame::SignalList{}))
{
}

void DiagnosticFrames::write(std::string& out, int indent) const
{
    appendLine(out, indent, "Diagnostic_frames {");
    // The text is built from these fixed names and not from masterReq and slaveResp, so changes to
    // those objects do not show up in it.
    for (const char* name : {"MasterReq", "SlaveResp"}) {
        appendLine(out, indent + 1, formatString("%s : %i {", name, name[0] == 'M' ? 60 : 61));
        // One signal per byte, from "MasterReqB0,0;" to "MasterReqB7,56;".
        for (int i = 0; i < 8; ++i)
            appendLine(out, indent + 2, formatString("%sB%i,%i;", name, i, 8 * i));
        appendLine(out, indent + 1, "}");
    }
    appendLine(out, indent, "}");
}

void DynamicFrames::write(std::string& out, int indent) const
{
    // An empty list prints nothing at all, not even empty braces.
    if (empty())
        return;
    appendIndent(out, indent);
    out += "dynamic_frames { ";
    for (size_t i = 0; i < size(); ++i) {
        if (i)
            out += " , ";
        // Ids 1 and 16 print as "dynamic_frames { 0x01 , 0x10 }".
        out += formatString("0x%02x", (*this)[i]);
    }
    out += " }\r\n";
}

bool DynamicFrames::check(std::string& message, const LINDescriptionFile* file)
{
    // Clears first, so an earlier message does not survive a successful check.
    message.clear();
    if (!file) {
        message = "ldf::DynamicFrames: got NULL pointer as ldf! Unable to check.\n\n";
        return false;
    }
    int major = 0, minor = 0;
    readVersion(file->getProtocolVersion(), major, minor);
    // An empty list passes under any version; one with entries needs exactly 2.0, so 2.1 fails as
    // well as 1.3.
    if (!empty() && !(major == 2 && minor == 0)) {
        message = "DynamicFrames can only be used with LDF language version 2.0.\n\n";
        return false;
    }
    return true;
}

void Frames::write(std::string& out, int indent) const
{
    // Has no test for an empty list, unlike the sporadic and event-triggered sections.
    writeSection(out, indent, "Frames {", *this);
}

void SporadicFrames::write(std::string& out, int indent) const
{
    if (empty())
        return;
    writeSection(out, indent, "Sporadic_frames {", *this, " }");
}

void EventTriggeredFrames::write(std::string& out, int indent) const
{
    if (empty())
        return;
    writeSection(out, indent, "Event_triggered_frames {", *this);
}

} // namespace ldf
