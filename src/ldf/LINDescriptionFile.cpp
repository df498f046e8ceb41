/*
 * Holds the whole model of one LDF file and offers lookup by name, uniqueness tests, printing and
 * a check of the general settings. Lookups go through the name indexes in index_ and can create a
 * placeholder for a name that is not defined yet, so references may come before definitions. Once
 * a frame is defined, resolveFrameReferences puts it in the place of its placeholder. The
 * uniqueness tests walk the lists directly and serve the check methods of the single objects.
 * Optional sections are null until needed, and almost every method tests for that.
 */
#include "ldf/LINDescriptionFile.h"

#include "ldf/formatString.h"

#include <algorithm>

namespace ldf {

namespace {

std::string mapVersion(const std::string& version)
{
    // Looks for the text anywhere in the version, so "ISO17987" becomes "2.2" and "J2602_1"
    // becomes "2.0". This leaves plain numbers for readVersion; "2.1" and the like pass through
    // unchanged.
    if (version.find("ISO") != std::string::npos)
        return "2.2";
    if (version.find("J2602") != std::string::npos)
        return "2.0";
    return version;
}

// True when an entry of `list` other than `self` carries `name`.
template <class List, class Self>
bool takenIn(const List& list, const Self* self, std::string_view name)
{
    // Compares identity first, so an object may ask about its own name while it is already in the
    // list. Null entries are skipped.
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) {
        const Self* other = entry.get(); // the base part: identity, whatever the base's offset
        return other && other != self && entry->getName() == name;
    });
}

} // namespace

// Event-triggered frames and schedule tables can refer to each other; without cutting that link,
// their shared pointers could keep both alive after the file is gone.
LINDescriptionFile::~LINDescriptionFile()
{
    unlinkCollisionTables();
}

void LINDescriptionFile::unlinkCollisionTables()
{
    // Reaches just the frames still in the section. One removed from it earlier keeps its table.
    if (eventTriggeredFrames)
        for (const auto& frame : *eventTriggeredFrames)
            if (frame)
                frame->setCollisionResolvingScheduleTable(nullptr);
}

void LINDescriptionFile::clear()
{
    // Must run before eventTriggeredFrames is reset below, since afterwards the frames can no
    // longer be reached from here.
    unlinkCollisionTables();
    // The same defaults apply after every clear: version 2.1 for both entries and 20 kbit/s.
    protocolVersion = "2.1";
    languageVersion = "2.1";
    speed = 20.0;
    channelName.clear();
    fileRevision.clear();
    byteOrder = BYTE_ORDER_NOT_GIVEN;
    byteOrderLine = 0;
    // Replacing the whole object drops the master, the slaves and the placeholders together.
    nodes = Nodes();
    nodeCompositions.reset();
    diagnosticAddresses.reset();
    signals = Signals();
    diagnosticSignals.reset();
    dynamicFrames.reset();
    frames = Frames();
    eventTriggeredFrames.reset();
    sporadicFrames.reset();
    diagnosticFrames.reset();
    nodeAttributes.reset();
    scheduleTables = ScheduleTables();
    signalGroups.reset();
    signalEncodingTypes.reset();
    signalRepresentations.reset();
    // The indexes yield positions in the lists just replaced, so they have to start afresh with
    // them.
    index_ = Indexes();
}

void LINDescriptionFile::setProtocolVersion(const std::string& version)
{
    // Goes through mapVersion, whereas a direct assignment to the member would keep a name such as
    // J2602 as it is.
    protocolVersion = mapVersion(version);
}

void LINDescriptionFile::setLanguageVersion(const std::string& version)
{
    languageVersion = mapVersion(version);
}

// Turns a position from the index into the shared pointer, or null when the name is absent. Each
// index has to be used with its own list, because a position from another list would pick the
// wrong entry.
template <class List>
std::shared_ptr<typename List::value_type::element_type> LINDescriptionFile::findIn(NameIndex& index, const List& list,
                                                                                    std::string_view name)
{
    const size_t pos = index.find(list, name);
    return pos == NameIndex::npos ? nullptr : list[pos];
}

std::shared_ptr<Node> LINDescriptionFile::findDeclaredNode(std::string_view name)
{
    // The master is held apart from the slaves and not covered by their index, hence the separate
    // comparison.
    if (nodes.master && nodes.master->getName() == name)
        return nodes.master;
    return findIn(index_.slaves, nodes.slaves, name);
}

// Prefers a declared node, then an existing placeholder, and makes a new one as a last resort.
// Asking twice for an unknown name with create set thus gives the same object, so all references
// to it stay joined. Null comes back only when create is false.
std::shared_ptr<Node> LINDescriptionFile::findNode(std::string_view name, bool create)
{
    if (auto node = findDeclaredNode(name))
        return node;
    if (auto node = findIn(index_.nodePlaceholders, nodes.placeholders, name))
        return node;
    if (!create)
        return nullptr;
    auto node = std::make_shared<Node>(std::string(name));
    nodes.placeholders.push_back(node);
    return node;
}

std::shared_ptr<GenericSignal> LINDescriptionFile::findDeclaredSignal(std::string_view name) const
{
    // Leaves out placeholders, which makes null mean that no signal of that name is in the signals
    // section.
    return findIn(index_.signals, signals, name);
}

std::shared_ptr<GenericSignal> LINDescriptionFile::findSignal(std::string_view name, bool create)
{
    if (auto signal = findDeclaredSignal(name))
        return signal;
    if (auto signal = findIn(index_.signalPlaceholders, signals.placeholders, name))
        return signal;
    if (!create)
        return nullptr;
    // The placeholder carries the name and a 0 as second argument until the real signal is known.
    auto signal = std::make_shared<GenericSignal>(std::string(name), 0);
    signals.placeholders.push_back(signal);
    return signal;
}

std::shared_ptr<GenericSignal> LINDescriptionFile::findDeclaredSignalOrGroup(std::string_view name) const
{
    // A signal wins over a group of the same name.
    if (auto signal = findDeclaredSignal(name))
        return signal;
    if (signalGroups)
        if (auto group = findIn(index_.signalGroups, *signalGroups, name))
            return group;
    return nullptr;
}

std::shared_ptr<GenericSignal> LINDescriptionFile::findSignalOrGroup(std::string_view name, bool create)
{
    if (auto signal = findDeclaredSignalOrGroup(name))
        return signal;
    // With create set, an unknown name becomes a signal placeholder, never a group.
    return findSignal(name, create);
}

std::shared_ptr<GenericFrame> LINDescriptionFile::findFrame(std::string_view name, bool create)
{
    if (auto frame = findIn(index_.frames, frames, name))
        return frame;
    // Placeholders come before event-triggered, sporadic and diagnostic frames. While a
    // placeholder of the same name exists it hides such a frame, which is why
    // resolveFrameReferences should follow a new definition.
    if (auto frame = findIn(index_.framePlaceholders, frames.placeholders, name))
        return frame;
    if (auto frame = findOtherDeclaredFrame(name))
        return frame;
    if (!create)
        return nullptr;
    auto frame = std::make_shared<GenericFrame>(std::string(name), -1);
    // A plain GenericFrame, so a dynamic_cast to Frame fails on it; the frame checks use this to
    // detect a reference that was never defined.
    frames.placeholders.push_back(frame);
    return frame;
}

// Skips the placeholders, so a non-null result is a defined frame of some kind.
std::shared_ptr<GenericFrame> LINDescriptionFile::findDeclaredFrame(std::string_view name)
{
    if (auto frame = findIn(index_.frames, frames, name))
        return frame;
    return findOtherDeclaredFrame(name);
}

std::shared_ptr<GenericFrame> LINDescriptionFile::findOtherDeclaredFrame(std::string_view name)
{
    if (eventTriggeredFrames)
        if (auto frame = findIn(index_.eventTriggeredFrames, *eventTriggeredFrames, name))
            return frame;
    if (sporadicFrames)
        if (auto frame = findIn(index_.sporadicFrames, *sporadicFrames, name))
            return frame;
    if (diagnosticFrames) {
        // There are just two diagnostic frames, so their names are compared directly without an
        // index.
        for (const auto& frame : {diagnosticFrames->masterReq, diagnosticFrames->slaveResp})
            if (frame && frame->getName() == name)
                return frame;
    }
    return nullptr;
}

std::shared_ptr<SignalEncodingType> LINDescriptionFile::findEncodingType(std::string_view name, bool create)
{
    // The placeholders live inside the section, so it has to exist before the searches below. It
    // is created even when create is false.
    if (!signalEncodingTypes)
        signalEncodingTypes = std::make_shared<SignalEncodingTypes>();
    if (auto type = findIn(index_.encodingTypes, *signalEncodingTypes, name))
        return type;
    if (auto type = findIn(index_.encodingTypePlaceholders, signalEncodingTypes->placeholders, name))
        return type;
    if (!create)
        return nullptr;
    auto type = std::make_shared<SignalEncodingType>(std::string(name));
    signalEncodingTypes->placeholders.push_back(type);
    return type;
}

// Same order as the other lookups: defined tables, placeholders, then a new placeholder if
// allowed.
std::shared_ptr<ScheduleTable> LINDescriptionFile::findScheduleTable(std::string_view name, bool create)
{
    if (auto table = findIn(index_.scheduleTables, scheduleTables, name))
        return table;
    if (auto table = findIn(index_.scheduleTablePlaceholders, scheduleTables.placeholders, name))
        return table;
    if (!create)
        return nullptr;
    auto table = std::make_shared<ScheduleTable>(std::string(name));
    scheduleTables.placeholders.push_back(table);
    return table;
}

// Puts a newly defined frame in the place of the placeholder with its name, in event-triggered
// frames, sporadic frames and schedule tables. Returns true when a placeholder was found and
// removed, and false for a null frame or when nothing was waiting. One call settles one
// placeholder.
bool LINDescriptionFile::resolveFrameReferences(const std::shared_ptr<GenericFrame>& frame)
{
    if (!frame)
        return false;
    auto& list = frames.placeholders;
    // The test against `frame` keeps the frame from being taken for its own placeholder.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& p) { return p && p != frame && p->getName() == frame->getName(); });
    if (it == list.end())
        return false;
    // A copy of the pointer, not a reference: the erase below ends the list entry, yet the
    // replacements still need the old object to compare with.
    const std::shared_ptr<GenericFrame> placeholder = *it;
    list.erase(it);
    // Matches by pointer, so other frames that happen to have the same name are left alone.
    auto replace = [&](FrameList& frameList) { std::replace(frameList.begin(), frameList.end(), placeholder, frame); };
    if (eventTriggeredFrames)
        for (const auto& etf : *eventTriggeredFrames)
            if (etf) {
                // getFrames gives read access only, so the list is copied, changed and added back
                // in order: A, placeholder, B becomes A, frame, B. The copy is needed because
                // clearFrames empties the original.
                FrameList copy = etf->getFrames();
                replace(copy);
                etf->clearFrames();
                for (auto& f : copy)
                    etf->addFrame(f);
            }
    if (sporadicFrames)
        for (const auto& sporadic : *sporadicFrames)
            if (sporadic) {
                FrameList copy = sporadic->getFrames();
                replace(copy);
                sporadic->clearFrames();
                for (auto& f : copy)
                    sporadic->addFrame(f);
            }
    // Items keep their place in the table and get a new frame pointer; items for other frames are
    // not touched.
    for (const auto& table : scheduleTables)
        if (table)
            for (auto& item : table->getItems())
                if (item.getFrame() == placeholder)
                    item.setFrame(frame);
    return true;
}

const std::vector<size_t>& LINDescriptionFile::repeatedEncodingTypes() const
{
    // The method returns a reference, so the answer for a missing section has to outlive the call.
    static const std::vector<size_t> none;
    return signalEncodingTypes ? index_.encodingTypes.hidden(*signalEncodingTypes) : none;
}

const std::vector<size_t>& LINDescriptionFile::repeatedSignalGroups() const
{
    static const std::vector<size_t> none;
    // Asks the same index that findDeclaredSignalOrGroup uses for groups.
    return signalGroups ? index_.signalGroups.hidden(*signalGroups) : none;
}

// Numbers the master as 0 and the slaves from 1 in file order: the slave at position 2 gets index
// 3. Placeholders have no number and give NoIndex.
uint32_t LINDescriptionFile::getNodeIndex(std::string_view name) const
{
    if (nodes.master && nodes.master->getName() == name)
        return 0;
    const size_t pos = index_.slaves.find(nodes.slaves, name);
    return pos == NameIndex::npos ? NoIndex : static_cast<uint32_t>(pos + 1);
}

uint32_t LINDescriptionFile::getSignalIndex(std::string_view name) const
{
    // Position in the signals section; groups and placeholders give NoIndex.
    const size_t pos = index_.signals.find(signals, name);
    return pos == NameIndex::npos ? NoIndex : static_cast<uint32_t>(pos);
}

uint32_t LINDescriptionFile::getFrameIndex(std::string_view name) const
{
    // Counts unconditional frames alone, so the name of a sporadic or event-triggered frame gives
    // NoIndex.
    const size_t pos = index_.frames.find(frames, name);
    return pos == NameIndex::npos ? NoIndex : static_cast<uint32_t>(pos);
}

uint32_t LINDescriptionFile::getScheduleTableIndex(std::string_view name) const
{
    const size_t pos = index_.scheduleTables.find(scheduleTables, name);
    return pos == NameIndex::npos ? NoIndex : static_cast<uint32_t>(pos);
}

bool LINDescriptionFile::isNodeNameUnique(const Node* node, std::string_view name) const
{
    // The master is compared by hand, as it is not in the slave list. The pointer test lets the
    // master check its own name.
    if (nodes.master && nodes.master.get() != node && nodes.master->getName() == name)
        return false;
    // A placeholder of the same name also counts as taken.
    return !takenIn(nodes.slaves, node, name) && !takenIn(nodes.placeholders, node, name);
}

bool LINDescriptionFile::isSignalNameUnique(const GenericSignal* signal, std::string_view name) const
{
    if (takenIn(signals, signal, name) || takenIn(signals.placeholders, signal, name))
        return false;
    // Signals and groups share one set of names, as findSignalOrGroup looks up both by name alone.
    return !(signalGroups && takenIn(*signalGroups, signal, name));
}

// Names must differ across unconditional, event-triggered and sporadic frames and the
// placeholders. A leftover placeholder with the frame's own name makes this false, so references
// should be resolved before checking.
bool LINDescriptionFile::isFrameNameUnique(const GenericFrame* frame, std::string_view name) const
{
    if (takenIn(frames, frame, name) || takenIn(frames.placeholders, frame, name))
        return false;
    if (eventTriggeredFrames && takenIn(*eventTriggeredFrames, frame, name))
        return false;
    return !(sporadicFrames && takenIn(*sporadicFrames, frame, name));
}

bool LINDescriptionFile::isFrameIdUnique(const GenericFrame* frame, uint32_t id) const
{
    // Also catches -1, which callers cast to 4294967295.
    if (id > 63)
        return false;
    // An id listed in dynamic_frames may be shared by several unconditional frames. With 0x10 in
    // that list, two frames with id 0x10 both pass, but an event-triggered frame with 0x10 still
    // clashes.
    const bool dynamic = dynamicFrames && std::find(dynamicFrames->begin(), dynamicFrames->end(), id) != dynamicFrames->end();
    auto clashes = [&](const auto& list) {
        return std::any_of(list.begin(), list.end(), [&](const auto& entry) {
            // The cast to the common base makes pointers to different frame kinds comparable. An
            // entry without an id reads as 4294967295 below and never equals an id up to 63.
            return entry && static_cast<const GenericFrame*>(entry.get()) != frame &&
                   static_cast<uint32_t>(entry->getId()) == id;
        });
    };
    if (!dynamic && clashes(frames))
        return false;
    if (eventTriggeredFrames && clashes(*eventTriggeredFrames))
        return false;
    // Sporadic frames normally keep id -1 and so do not clash; the test matters when one was given
    // an id.
    return !(sporadicFrames && clashes(*sporadicFrames));
}

bool LINDescriptionFile::isScheduleTableNameUnique(const ScheduleTable* table, std::string_view name) const
{
    // Placeholders do not count here, unlike for nodes, signals and frames.
    return !takenIn(scheduleTables, table, name);
}

bool LINDescriptionFile::isEncodingTypeNameUnique(const SignalEncodingType* type, std::string_view name) const
{
    // Without the section no other type exists, so the name is unique.
    return !(signalEncodingTypes && takenIn(*signalEncodingTypes, type, name));
}

bool LINDescriptionFile::isNodeConfigurationNameUnique(const NodeConfiguration* configuration,
                                                       std::string_view name) const
{
    return !(nodeCompositions && takenIn(*nodeCompositions, configuration, name));
}

// Prints the header entries first, then the sections in a fixed order. Optional sections are
// skipped when null, while nodes, signals, frames and schedule tables are passed on every time and
// decide for themselves what to print.
void LINDescriptionFile::write(std::string& out, int indent) const
{
    appendLine(out, indent, "LIN_description_file ;");
    appendLine(out, indent, "LIN_protocol_version = \"" + protocolVersion + "\" ;");
    appendLine(out, indent, "LIN_language_version = \"" + languageVersion + "\" ;");
    if (!fileRevision.empty())
        appendLine(out, indent, "LDF_file_revision = \"" + fileRevision + "\" ;");
    appendLine(out, indent, "LIN_speed = " + realText(speed, 3) + " kbps ;");
    // When no byte order was given, neither line is written.
    if (byteOrder == BYTE_ORDER_BIG_ENDIAN)
        appendLine(out, indent, "LIN_sig_byte_order_big_endian ;");
    else if (byteOrder == BYTE_ORDER_LITTLE_ENDIAN)
        appendLine(out, indent, "LIN_sig_byte_order_little_endian ;");
    if (!channelName.empty())
        appendLine(out, indent, "Channel_name = \"" + channelName + "\" ;");
    nodes.write(out, indent);
    if (nodeCompositions)
        nodeCompositions->write(out, indent);
    if (diagnosticAddresses)
        diagnosticAddresses->write(out, indent);
    signals.write(out, indent);
    if (diagnosticSignals)
        diagnosticSignals->write(out, indent);
    if (dynamicFrames)
        dynamicFrames->write(out, indent);
    frames.write(out, indent);
    if (sporadicFrames)
        sporadicFrames->write(out, indent);
    if (eventTriggeredFrames)
        eventTriggeredFrames->write(out, indent);
    if (diagnosticFrames)
        diagnosticFrames->write(out, indent);
    if (nodeAttributes)
        nodeAttributes->write(out, indent);
    scheduleTables.write(out, indent);
    if (signalGroups)
        signalGroups->write(out, indent);
    if (signalEncodingTypes)
        signalEncodingTypes->write(out, indent);
    if (signalRepresentations)
        signalRepresentations->write(out, indent);
}

// Tests speed, version and channel name, but not the nodes, signals or frames, which have their
// own checks. It also changes the model: diagnosticSignals is created or dropped to suit the
// language version. The file argument is ignored because the object is itself the file.
bool LINDescriptionFile::check(std::string& message, const LINDescriptionFile*)
{
    static constexpr const char* channelNameMessage = "\"Channel_name\" only valid for LDF language version >= 2.1!";
    if (speed < 1.0) {
        message = "LIN bus speed is too low (1 kBit/s min.)!";
        return false;
    }
    if (speed > 200.0) {
        message = "LIN bus speed is too high (200 kBit/s max.)!";
        return false;
    }
    // Comes after the limit of 200 so that the question appears just for speeds above 20 and up to
    // 200: 19.2 passes, 50 asks, 250 is refused above. The question also returns false, so the
    // version tests below are not reached.
    if (speed > 20.0) {
        message = "The Baudrate does not match with Specification of LIN-Bus (max. 20kbit/s).\n\t\tDo you like "
                  "continue?";
        return false;
    }
    int major = 0, minor = 0;
    readVersion(languageVersion, major, minor);
    if (major >= 2) {
        // The channel name is allowed from 2.1 on: 2.0 with a name fails here, and versions below
        // 2 fail further down.
        if (major == 2 && minor < 1 && !channelName.empty()) {
            message = channelNameMessage;
            return false;
        }
        // Diagnostic frames go with diagnostic signals from version 2 on; a section that already
        // exists is kept.
        if (diagnosticFrames && !diagnosticSignals)
            diagnosticSignals = std::make_shared<DiagnosticSignals>();
        return true;
    }
    if (!channelName.empty()) {
        message = channelNameMessage;
        return false;
    }
    // Below version 2 the section is dropped, so a later write leaves it out.
    diagnosticSignals.reset();
    return true;
}

} // namespace ldf
