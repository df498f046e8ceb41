/*
 * Models the entries of LIN schedule tables, turns them into LDF text and checks them against the
 * file that owns them. The kind of an entry decides which of its fields count: comparison, text
 * output and the check each branch on it and ignore the rest. An entry whose kind was refused at
 * construction stays SCHEDULE_NONE, which is written as nothing and reported by the check. Writing
 * a table and checking it are separate passes, and neither needs the other to have run. The check
 * reads speed, language version and master time base from the file, so its result holds only for
 * those settings.
 */
#include "ldf/ScheduleTables.h"

#include "ldf/LINDescriptionFile.h"
#include "ldf/formatString.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ldf {

// The frame may be null here: such an entry is written as nothing, and ScheduleTable::check
// reports it as an illegal frame.
ScheduleItem::ScheduleItem(std::shared_ptr<GenericFrame> frame, double delay)
    : kind_(SCHEDULE_FRAME), frame_(std::move(frame)), delay_(delay)
{
}

// Stores the kind unchecked, unlike setType, and leaves the node, frame and data fields at their
// defaults.
ScheduleItem::ScheduleItem(int32_t kind, double delay) : kind_(kind), delay_(delay) {}

ScheduleItem::ScheduleItem(int32_t kind, std::shared_ptr<Node> node, std::shared_ptr<GenericFrame> frame,
                           double delay)
{
    // A kind that doesn't fit this argument list leaves every member at its default, so the entry
    // is SCHEDULE_NONE with delay 0 and not half filled.
    if (kind != SCHEDULE_ASSIGN_FRAME_ID && kind != SCHEDULE_UNASSIGN_FRAME_ID)
        return;
    kind_ = kind;
    node_ = std::move(node);
    frame_ = std::move(frame);
    delay_ = delay;
}

ScheduleItem::ScheduleItem(int32_t kind, std::shared_ptr<Node> node, double delay)
{
    if (kind != SCHEDULE_ASSIGN_NAD && kind != SCHEDULE_SAVE_CONFIGURATION)
        return;
    kind_ = kind;
    node_ = std::move(node);
    delay_ = delay;
}

// Leaves node_ null on purpose: a null node is what makes comparison and output use these four
// numbers for AssignNAD.
ScheduleItem::ScheduleItem(uint32_t nad, uint32_t newNad, uint32_t supplierId, uint32_t functionId, double delay)
    : kind_(SCHEDULE_ASSIGN_NAD), delay_(delay), nad_(nad), newNad_(newNad), supplierId_(supplierId),
      functionId_(functionId)
{
}

ScheduleItem::ScheduleItem(const uint8_t* bytes, size_t count, double delay)
    : kind_(SCHEDULE_FREE_FORMAT), delay_(delay)
{
    setFreeFormatData(bytes, count);
}

ScheduleItem::ScheduleItem(int32_t kind, std::shared_ptr<Node> node, int32_t startIndex, double delay)
{
    if (kind != SCHEDULE_ASSIGN_FRAME_ID_RANGE)
        return;
    kind_ = kind;
    node_ = std::move(node);
    startIndex_ = startIndex;
    delay_ = delay;
}

// Shared by two kinds that take five numbers, with value landing in a different place for each:
// the start index of a range, or the first byte of a dump.
ScheduleItem::ScheduleItem(int32_t kind, std::shared_ptr<Node> node, int32_t value, int32_t v1, int32_t v2,
                           int32_t v3, int32_t v4, double delay)
{
    if (kind == SCHEDULE_ASSIGN_FRAME_ID_RANGE) {
        startIndex_ = value;
        pids_ = {v1, v2, v3, v4};
    } else if (kind == SCHEDULE_DATA_DUMP) {
        // Each number keeps only its low eight bits, so 0x1FF is stored as 0xFF.
        dump_ = {static_cast<uint8_t>(value), static_cast<uint8_t>(v1), static_cast<uint8_t>(v2),
                 static_cast<uint8_t>(v3), static_cast<uint8_t>(v4)};
    } else {
        // Leaves before kind_, node_ and delay_ are set below, so any other kind yields a default
        // entry.
        return;
    }
    kind_ = kind;
    node_ = std::move(node);
    delay_ = delay;
}

ScheduleItem::ScheduleItem(int32_t kind, uint32_t nad, uint8_t id, uint8_t byte, uint8_t mask, uint8_t invert,
                           uint32_t newNad, double delay)
{
    if (kind != SCHEDULE_CONDITIONAL_CHANGE_NAD)
        return;
    kind_ = kind;
    nad_ = nad;
    id_ = id;
    byte_ = byte;
    mask_ = mask;
    invert_ = invert;
    newNad_ = newNad;
    delay_ = delay;
}

// Ignores SCHEDULE_NONE and values outside 1 to 11, keeping the current kind. The other fields
// stay as they are, so data set for the old kind survives and is used again if the kind is
// switched back.
void ScheduleItem::setType(int32_t kind)
{
    if (kind >= SCHEDULE_FRAME && kind <= SCHEDULE_SAVE_CONFIGURATION)
        kind_ = kind;
}

int32_t ScheduleItem::getPID(int index) const
{
    // The result -1 stands both for an index outside 0 to 3 and for a PID that was never set.
    return index >= 0 && index < 4 ? pids_[static_cast<size_t>(index)] : -1;
}

void ScheduleItem::setPID(int index, int32_t pid)
{
    if (index >= 0 && index < 4)
        pids_[static_cast<size_t>(index)] = pid;
}

int ScheduleItem::getDataByte(int index) const
{
    // The return type is int so that -1 for a bad index can't be confused with a byte, which is 0
    // to 255.
    return index >= 0 && index < 5 ? dump_[static_cast<size_t>(index)] : -1;
}

void ScheduleItem::setDataByte(int index, uint8_t byte)
{
    if (index >= 0 && index < 5)
        dump_[static_cast<size_t>(index)] = byte;
}

void ScheduleItem::setDumpData(const uint8_t* bytes, size_t count)
{
    // Clearing first pads short input: with a count of 3 the last two bytes become 0. Input beyond
    // five bytes is dropped, and a null pointer just clears the dump.
    dump_.fill(0);
    if (bytes)
        std::memcpy(dump_.data(), bytes, std::min(count, dump_.size()));
}

void ScheduleItem::setFreeFormatData(const uint8_t* bytes, size_t count)
{
    // The clear has to come before the copy, so that bytes of an earlier, longer command don't
    // remain behind a shorter one. At most eight bytes are taken.
    data_.fill(0);
    if (bytes)
        std::memcpy(data_.data(), bytes, std::min(count, data_.size()));
}

void ScheduleItem::setFreeFormatByte(int index, uint8_t byte)
{
    if (index >= 0 && index < 8)
        data_[static_cast<size_t>(index)] = byte;
}

// Compares the command only: delay and source line are left out, so the same frame with delays of
// 5 and 10 ms counts as equal. Nodes and frames are compared by pointer, so two separate objects
// with the same name differ. ScheduleTable::removeItem relies on this comparison.
bool ScheduleItem::operator==(const ScheduleItem& other) const
{
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case SCHEDULE_NONE:
    case SCHEDULE_MASTER_REQ:
    case SCHEDULE_SLAVE_RESP:
        return true;
    case SCHEDULE_FRAME:
        return frame_ == other.frame_;
    case SCHEDULE_ASSIGN_FRAME_ID:
    case SCHEDULE_UNASSIGN_FRAME_ID:
        return frame_ == other.frame_ && node_ == other.node_;
    case SCHEDULE_ASSIGN_NAD:
        // The left-hand entry's node picks the form: with a node only the nodes are compared,
        // without one the four numbers are.
        if (node_)
            return node_ == other.node_;
        return nad_ == other.nad_ && newNad_ == other.newNad_ && supplierId_ == other.supplierId_ &&
               functionId_ == other.functionId_;
    case SCHEDULE_FREE_FORMAT:
        return data_ == other.data_;
    case SCHEDULE_ASSIGN_FRAME_ID_RANGE:
        // A first PID of -1 marks a range without PIDs, so the other three are then not compared.
        return node_ == other.node_ && startIndex_ == other.startIndex_ && pids_[0] == other.pids_[0] &&
               (pids_[0] == -1 || pids_ == other.pids_);
    case SCHEDULE_CONDITIONAL_CHANGE_NAD:
        return nad_ == other.nad_ && newNad_ == other.newNad_ && id_ == other.id_ && byte_ == other.byte_ &&
               mask_ == other.mask_ && invert_ == other.invert_;
    case SCHEDULE_DATA_DUMP:
        return node_ == other.node_ && dump_ == other.dump_;
    case SCHEDULE_SAVE_CONFIGURATION:
        return node_ == other.node_;
    default:
        return false;
    }
}

// Yields no text when a node or frame the syntax needs is null, which also guards the getName
// calls. Kinds without a syntax, such as SCHEDULE_NONE, end in the default branch.
std::optional<std::string> ScheduleItem::commandText() const
{
    std::string command;
    switch (kind_) {
    case SCHEDULE_FRAME:
        if (!frame_)
            return std::nullopt;
        command = frame_->getName();
        break;
    case SCHEDULE_MASTER_REQ:
        command = "MasterReq";
        break;
    case SCHEDULE_SLAVE_RESP:
        command = "SlaveResp";
        break;
    case SCHEDULE_ASSIGN_FRAME_ID:
    case SCHEDULE_UNASSIGN_FRAME_ID:
        if (!node_ || !frame_)
            return std::nullopt;
        command = formatString(kind_ == SCHEDULE_ASSIGN_FRAME_ID ? "AssignFrameId { %s, %s }" : "UnassignFrameId { %s, %s }",
                               node_->getName().c_str(), frame_->getName().c_str());
        break;
    case SCHEDULE_ASSIGN_NAD:
        // Without a node, the values 1, 2, 0x7FFF and 0xFFFF give "AssignNAD { 0x01, 0x02, 0x7fff,
        // 0xffff }".
        command = node_ ? formatString("AssignNAD { %s }", node_->getName().c_str())
                        : formatString("AssignNAD { 0x%02x, 0x%02x, 0x%04x, 0x%04x }", nad_, newNad_, supplierId_,
                                       functionId_);
        break;
    case SCHEDULE_FREE_FORMAT:
        command = formatString("FreeFormat { 0x%02x, 0x%02x, 0x%02x, 0x%02x, 0x%02x, 0x%02x, 0x%02x, 0x%02x }",
                               data_[0], data_[1], data_[2], data_[3], data_[4], data_[5], data_[6], data_[7]);
        break;
    case SCHEDULE_ASSIGN_FRAME_ID_RANGE:
        if (!node_)
            return std::nullopt;
        // The first PID alone picks the short or the long form. Once it is set all four are
        // printed, so the PIDs have to be set together.
        command = pids_[0] < 0 ? formatString("AssignFrameIdRange { %s, %i }", node_->getName().c_str(), startIndex_)
                               : formatString("AssignFrameIdRange { %s, %i, 0x%02x, 0x%02x, 0x%02x, 0x%02x }",
                                              node_->getName().c_str(), startIndex_, pids_[0], pids_[1], pids_[2],
                                              pids_[3]);
        break;
    case SCHEDULE_CONDITIONAL_CHANGE_NAD:
        // Both NADs and the id are printed in decimal, the byte, mask and invert values in hex.
        // The unsigned NADs are cast to match the %i conversions.
        command = formatString("ConditionalChangeNAD { %i, %i, 0x%02x, 0x%02x, 0x%02x, %i }", static_cast<int>(nad_),
                               id_, byte_, mask_, invert_, static_cast<int>(newNad_));
        break;
    case SCHEDULE_DATA_DUMP:
        if (!node_)
            return std::nullopt;
        command = formatString("DataDump { %s, 0x%02x, 0x%02x, 0x%02x, 0x%02x, 0x%02x }", node_->getName().c_str(),
                               dump_[0], dump_[1], dump_[2], dump_[3], dump_[4]);
        break;
    case SCHEDULE_SAVE_CONFIGURATION:
        if (!node_)
            return std::nullopt;
        command = formatString("SaveConfiguration { %s }", node_->getName().c_str());
        break;
    default:
        return std::nullopt;
    }
    return command;
}

void ScheduleItem::write(std::string& out, int indent) const
{
    // The text is fetched before anything is appended, so an entry that can't be written leaves no
    // stray indent in the output.
    const std::optional<std::string> command = commandText();
    if (!command)
        return;
    appendIndent(out, indent);
    out += *command;
    out += " delay ";
    out += realText(delay_, 4);
    out += " ms ;\r\n";
}

void ScheduleTable::removeItem(const ScheduleItem& item)
{
    // Removes every equal entry, not just the first. As equality ignores the delay, all slots of
    // the same frame go at once, whatever their delays.
    std::erase(items_, item);
}

void ScheduleTable::write(std::string& out, int indent) const
{
    // An empty table is left out of the text altogether, as the message in check announces.
    if (items_.empty())
        return;
    writeSection(out, indent, (name_ + " {").c_str(), items_);
}

namespace {

// From20, From21, Only20 and ConditionalChangeNAD print the message of their table row.
// AssignFrameId and AssignNAD can fail in more than one way and carry their texts in checkVersion.
enum class VersionRule { None, From20, From21, Only20, AssignFrameId, AssignNAD, ConditionalChangeNAD };

// What the table check asks of each command kind beyond the frame slots
// and the diagnostic slots.
struct CommandRule {
    int32_t kind;
    VersionRule version;
    // May be null only for rules that bring their own texts; a row moved to one of the other rules
    // needs a message here, with a single %i.
    const char* versionMessage; // "%i" is the entry's position
    bool needsNode;
    bool needsFrame;
    const char* delayName; // in "Delay at index #%i for a <name> is too short"
};

// One row per command kind; plain frames and the two diagnostic slots are handled in check before
// the lookup. A new kind needs a row here, or check reports it as unknown.
constexpr CommandRule commandRules[] = {
    {SCHEDULE_ASSIGN_FRAME_ID, VersionRule::AssignFrameId, nullptr, true, true, "Assign Frame ID"},
    {SCHEDULE_UNASSIGN_FRAME_ID, VersionRule::Only20,
     "Index %i: UnassignFrameId only valid for LDF language version 2.0!\n\n", true, false, "Unassign Frame ID"},
    {SCHEDULE_ASSIGN_NAD, VersionRule::AssignNAD, nullptr, false, false, "AssignNAD"},
    {SCHEDULE_FREE_FORMAT, VersionRule::From20,
     "Index %i: FreeFormat only valid for LDF language version 2.0 and above!\n\n", false, false, "FreeFormat"},
    {SCHEDULE_ASSIGN_FRAME_ID_RANGE, VersionRule::From21,
     "Index %i: AssignFrameIdRange only valid for LDF language version 2.1 and above!\n\n", true, false,
     "AssignFrameIdRange"},
    {SCHEDULE_CONDITIONAL_CHANGE_NAD, VersionRule::ConditionalChangeNAD,
     "Index %i: ConditionalChangeNAD only valid for LDF language version 2.1 and above!.\n\n", false, false,
     "ConditionalChangeNAD"},
    {SCHEDULE_DATA_DUMP, VersionRule::From21,
     "Index %i: DataDump only valid for LDF language version 2.1 and above!\n\n", true, false, "DataDump"},
    {SCHEDULE_SAVE_CONFIGURATION, VersionRule::From21,
     "Index %i: SaveConfiguration only valid for LDF language version 2.1 and above!\n\n", true, false,
     "SaveConfiguration"},
};

const CommandRule* ruleFor(int32_t kind)
{
    for (const auto& rule : commandRules)
        if (rule.kind == kind)
            return &rule;
    return nullptr;
}

void checkVersion(const CommandRule& rule, const ScheduleItem& item, int i, int major, int minor, std::string& out)
{
    const bool below20 = major < 2;
    // Version 1.3 is below both bounds, 2.0 only below 2.1, and 2.1 below neither.
    const bool below21 = below20 || (major == 2 && minor < 1);
    switch (rule.version) {
    case VersionRule::None:
        break;
    case VersionRule::From20:
        if (below20)
            out += formatString(rule.versionMessage, i);
        break;
    case VersionRule::From21:
        if (below21)
            out += formatString(rule.versionMessage, i);
        break;
    case VersionRule::Only20:
        if (!(major == 2 && minor == 0))
            out += formatString(rule.versionMessage, i);
        break;
    case VersionRule::ConditionalChangeNAD:
        if (below20 || (major == 2 && minor == 0))
            out += formatString(rule.versionMessage, i);
        break;
    case VersionRule::AssignFrameId:
        // Below 2.0 the command doesn't exist; 2.0 passes without a message; anything later, such
        // as 2.1 or 3.0, gets the deprecation text.
        if (below20)
            out += formatString("Index %i: AssignFrameId only valid for LDF language version 2.0!\n\n", i);
        else if (major > 2 || minor > 0)
            out += formatString("Index %i: AssignFrameId is deprecated for LIN masters of versions after 2.0!\n\n", i);
        break;
    case VersionRule::AssignNAD:
        // In 2.0 an entry with a node is reported, from 2.1 on within major version 2 one without
        // a node. A major version above 2 accepts both forms.
        if (below20)
            out += formatString("Index %i: AssignNAD only valid for LDF language version 2.0 and above!\n\n", i);
        else if (major == 2 && minor < 1 && item.node())
            out += formatString("Index %i: AssigNAD with Node-reference only valid for LDF language version 2.1 and "
                                "above!\n\n",
                                i);
        else if (major == 2 && minor >= 1 && !item.node())
            out += formatString("Index %i: AssigNAD without Node-reference only valid for LDF language version "
                                "2.0!\n\n",
                                i);
        break;
    }
}

} // namespace

// Goes on after a problem so that one call reports as many as it can. Only a missing file and an
// empty table end it early, as there is nothing further to examine.
bool ScheduleTable::check(std::string& message, const LINDescriptionFile* file)
{
    message.clear();
    if (!file) {
        message += "ldf::ScheduleTable: got NULL pointer as ldf! Could not check.\n\n";
        return false;
    }
    if (!file->isScheduleTableNameUnique(this, name_))
        message += "The ScheduleTable needs an unique, valid name!\nIt may consist of a-z, A-Z, 0-9 and '_'; it must "
                   "start\nwith an alphabetic character or an underscore.\n\n";
    // Comes after the name test, so a table that is both badly named and empty gets both messages.
    if (items_.empty()) {
        message += "The ScheduleTable must not be empty; it gets omitted upon save.\n\n";
        return false;
    }

    // Both start at 0, which checkVersion treats as below 2.0.
    int major = 0, minor = 0;
    readVersion(file->getLanguageVersion(), major, minor);
    const double speed = file->getSpeed();
    // A bus speed of 0 or less gives the delay bounds no meaning; the root's
    // own check reports such a speed.
    const bool bounded = speed > 0.0;
    // The same value the frame formula below gives for a length of 8: (80 + 34) * 1.4. With a
    // speed of 19.2 that is about 8.31 ms. The quotients are taken even for a speed of 0, so use
    // them only behind bounded.
    const double commandMinimum = 159.59999084472656 / speed;
    // With a speed of 19.2 the upper limit is about 1302 ms.
    const double maximum = 25000.0 / speed;
    // Without a master node the multiple test falls back to steps of 1 ms.
    const double timeBase = file->nodes.master ? file->nodes.master->getTimeBase() : 1.0;

    for (size_t index = 0; index < items_.size(); ++index) {
        const ScheduleItem& item = items_[index];
        // Positions in the messages count from 0, so "#0" is the first entry.
        const int i = static_cast<int>(index);
        const double delay = item.getDelay();
        const int32_t kind = item.getType();
        if (kind == SCHEDULE_FRAME) {
            if (!item.frame()) {
                message += formatString("Illegal Frame at position #%i\n\n", i);
            } else {
                // In 64 bits: a frame may give any 32-bit length.
                const float product = static_cast<float>(10 * int64_t{item.frame()->getLength()} + 34) * 1.4f;
                // A frame of length 2 gives (20 + 34) * 1.4 = 75.6, which at a speed of 19.2 needs
                // about 3.94 ms.
                const double minimum = static_cast<double>(product) / speed;
                if (bounded && delay < minimum)
                    message += formatString("Delay at index #%i for Frame '%s' is too short (min. %f)!\n\n", i,
                                            item.frame()->getName().c_str(), minimum);
            }
        } else if (kind == SCHEDULE_MASTER_REQ || kind == SCHEDULE_SLAVE_RESP) {
            if (!file->diagnosticFrames)
                message += formatString("Illegal Frame at position #%i, you must activate Diagnostic Frames.\n\n", i);
            if (bounded && delay < commandMinimum)
                message += formatString("Delay at index #%i for Diagnostic Frame is too short (min. %f)!\n\n", i,
                                        commandMinimum);
        } else if (const CommandRule* rule = ruleFor(kind)) {
            // The tests of a command are independent, so one entry can collect a version, a node,
            // a frame and a delay message.
            checkVersion(*rule, item, i, major, minor, message);
            if (rule->needsNode && !item.node())
                message += formatString("Illegal Node at position #%i\n\n", i);
            if (rule->needsFrame && !item.frame())
                message += formatString("Illegal Frame at position #%i\n\n", i);
            if (bounded && delay < commandMinimum)
                message += formatString("Delay at index #%i for a %s is too short (min. %f)!\n\n", i, rule->delayName,
                                        commandMinimum);
        } else {
            message += formatString("Unknown Schedule item at position #%i\n\n", i);
        }

        // Applies to every kind, unknown ones included. The frame pointer and not the kind selects
        // the wording, so an AssignFrameId entry with a frame is reported by that frame's name
        // too.
        if (bounded && delay > maximum) {
            if (item.frame())
                message += formatString("Delay at index #%i for Frame '%s' is too long (max. %f). Might cause a sleep "
                                        "event on bus!\n\n",
                                        i, item.frame()->getName().c_str(), maximum);
            else
                message += formatString("Delay at index #%i is too long (max. %f). Might cause a sleep event on bus "
                                        "!\n\n",
                                        i, maximum);
        }

        // The multiple test divides by the time base; a time base of 0 or
        // less (or a delay that is not a number) has no multiple to test.
        const double q = delay / timeBase;
        if (timeBase > 0.0 && std::isfinite(q)) {
            // Rounding to the nearest whole multiple lets a quotient slightly below or above it
            // pass. The tolerance is counted in multiples, not milliseconds: with a time base of
            // 5, a delay of 15.0002 gives 3.00004 and passes.
            const double n = std::nearbyint(q);
            if (!(std::fabs(q - n) < static_cast<double>(5e-05f))) {
                // With a time base of 5 and a delay of 12, the quotient 2.4 is cut to 2 and the
                // proposed delay is 5 * 3 = 15.
                const double next = timeBase * (std::trunc(q) + 1.0);
                if (item.frame())
                    message += formatString("Delay at index #%i for Frame '%s' is not a multiple of the MasterNodes "
                                            "time base!\nThe value must be set to at least the next multiple (%f => "
                                            "%f).\n\n",
                                            i, item.frame()->getName().c_str(), delay, next);
                else
                    message += formatString("Delay at index #%i is not a multiple of the MasterNodes time base!\nThe "
                                            "value must be set to at least the next multiple (%f => %f).\n\n",
                                            i, delay, next);
            }
        }
    }
    // Any message makes the result false, including the deprecation and "too long" notes, so false
    // doesn't always mean that the table can't be written.
    return message.empty();
}

void ScheduleTables::write(std::string& out, int indent) const
{
    // Hands over only the vector's own elements, so a table held just in placeholders has to be
    // added to the vector before it can appear in the text.
    writeSection(out, indent, "Schedule_tables {", *this);
}

} // namespace ldf
