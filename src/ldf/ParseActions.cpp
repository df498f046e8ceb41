/*
 * Builds the model from the calls that the parser makes while it reads an LDF text. Parts come
 * before the whole: actions for list elements fill an object in scratch_, the action for the name
 * completes and checks it, and the entry action stores it in root_. A true "first" starts a list
 * or container afresh, so leftovers of the entry before do not get in. Names are resolved at once
 * against what is declared so far, and a problem is reported while the parse goes on.
 * checkWholeFile does what has to wait for the end of the text.
 */
#include "ldf/ParseActions.h"

#include "core/ErrorStream.h"
#include "ldf/formatString.h"
#include "ldf/ldfScanner.h"

#include <algorithm>
#include <iostream>
#include <tuple>

namespace ldf {

namespace {

std::string toString(std::string_view view)
{
    return std::string(view);
}

// Keeps the low eight bits: 0x1FF and -1 both give 0xFF.
uint8_t lowByte(int32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

// The section container that an entry goes to: a new one for the first
// entry, else the current one, made when the first entry was an error.
template <class Container>
Container& container(std::shared_ptr<Container>& slot, bool first)
{
    // A section that is given again therefore replaces what the earlier one collected, instead of
    // adding to it.
    if (first || !slot)
        slot = std::make_shared<Container>();
    return *slot;
}

} // namespace

int ParseActions::scannerFailure(ldfFlexLexer& scanner, const ScannerFatalError& error)
{
    // The scanner's state is undefined now: end the token stream and let
    // the parse fail without further syntax reports.
    scannerFailed_ = true;
    reports_.add(scanner.lineno(), linePrefix(scanner.lineno()) + error.what());
    // Read directly after the add, so that it refers to the report just made. Since scannerFailed_
    // is set, the later error calls of the parser cannot replace it.
    stopError_ = reports_.last();
    return 0;
}

// Tells whether the item at the scanner's current token may stand at this place. The first refusal
// is latched in outOfOrder_, and later calls return false without asking order_ again. While feed_
// is set, order_ is not asked at all and just the latched answer counts.
bool ParseActions::itemInOrder(ldfFlexLexer& scanner)
{
    if (feed_ || outOfOrder_)
        return !outOfOrder_;
    outOfOrder_ = !order_.accepts(std::string_view(scanner.YYText(), static_cast<size_t>(scanner.YYLeng())));
    return !outOfOrder_;
}

namespace {

// What each reference names, and what becomes of it when nothing of that
// name is declared: a reference that does no harm where it stands keeps the
// name, one that the model cannot use is left out.
struct ReferenceRule {
    Reference reference;
    const char* kind;
    const char* outcome;
};
// Rows are found by the numeric value of the reference, so a new enumerator needs its row at the
// same position; the static_assert below stops the build when the order differs.
constexpr ReferenceRule referenceRules[] = {
    {Reference::SignalPublisher, "node", "the signal keeps the name as its publisher"},
    {Reference::Subscriber, "node", "the signal keeps the name as a subscriber"},
    {Reference::FramePublisher, "node", "the frame keeps the name as its publisher"},
    {Reference::FrameSignal, "signal", "the frame entry is left out"},
    {Reference::LogicalNode, "node", "the composite node keeps the name"},
    {Reference::DiagnosticAddress, "node", "the diagnostic address keeps the name"},
    {Reference::AssociatedFrame, "unconditional frame", "the associated frame is left out"},
    {Reference::CollisionTable, "schedule table", "the event-triggered frame has no collision-resolving table"},
    {Reference::AttributeNode, "node", "the node attributes are left out"},
    {Reference::ResponseError, "signal", "the response_error statement is left out"},
    {Reference::FaultStateSignal, "signal", "the fault state signal is left out"},
    {Reference::ConfigurableFrame, "frame", "the configurable frame entry keeps its place without a frame"},
    {Reference::ScheduleFrame, "frame", "the schedule entry is left out"},
    {Reference::ScheduleNode, "node", "the schedule entry is left out"},
    {Reference::GroupSignal, "signal", "the signal group keeps the name"},
    {Reference::RepresentationType, "encoding type", "the representation entry is left out"},
    {Reference::RepresentedSignal, "signal or signal group", "the name is left out of the representation"},
};

static_assert(rowsInOrder(referenceRules, &ReferenceRule::reference, Reference::RepresentedSignal),
              "one rule per reference, in the order of the enumeration");

// What each item is called, and what becomes of it when the recovery from
// a syntax error drops it; a section read whole has the section's name.
struct DroppedRule {
    Item item;
    const char* kind;
    const char* outcome;
    const char* section = nullptr;
};
// Indexed by the value of the item in the same way as the reference rules.
constexpr DroppedRule droppedRules[] = {
    {Item::Master, "master node", "the master node is left out"},
    {Item::Configuration, "configuration", "the configuration is left out"},
    {Item::CompositeNode, "composite node", "the composite node is left out"},
    {Item::DiagnosticAddress, "diagnostic address", "the diagnostic address is left out"},
    {Item::Signal, "signal", "the signal is left out"},
    {Item::DiagnosticSignals, "diagnostic signals", "the diagnostic signals are left out", "Diagnostic_signals"},
    {Item::Frame, "frame", "the frame is left out"},
    {Item::Placement, "signal placement", "the placement is left out"},
    {Item::SporadicFrame, "sporadic frame", "the frame is left out"},
    {Item::EventFrame, "event-triggered frame", "the frame is left out"},
    {Item::DiagnosticFrames, "diagnostic frames", "the diagnostic frames are left out", "Diagnostic_frames"},
    {Item::NodeAttributes, "node attributes", "the node attributes are left out"},
    {Item::ScheduleTable, "schedule table", "the schedule table is left out"},
    {Item::FrameSlot, "schedule entry", "the schedule entry is left out"},
    {Item::SignalGroup, "signal group", "the signal group is left out"},
    {Item::EncodingType, "encoding type", "the encoding type is left out"},
    {Item::Representation, "representation entry", "the representation entry is left out"},
};

static_assert(rowsInOrder(droppedRules, &DroppedRule::item, Item::Representation),
              "one rule per item, in the order of the enumeration");

} // namespace

// After the line prefix, a frame F1 gives "syntax error in the frame: the frame is left out (F1)".
// An item with a section word shows that word in the parentheses and leaves the name token out.
std::string ParseActions::droppedText(Item item, const TokenValue& name) const
{
    const DroppedRule& rule = droppedRules[static_cast<size_t>(item)];
    std::string message = linePrefix(name.line);
    message += "syntax error in the ";
    message += rule.kind;
    message += ": ";
    message += rule.outcome;
    message += " (";
    message += rule.section ? std::string_view(rule.section) : text(name);
    message += ")";
    return message;
}

// Notes an item that the error recovery threw away. The text is just queued here; keepDroppedItems
// turns the queue into reports once the parse is known to have got past that recovery.
void ParseActions::itemDropped(Item item, const TokenValue& name)
{
    // For these names, integer holds the token's number in the stream and not a value. Unless an
    // error has been reported, a name that is the token of the last error, or the token the parse
    // resumed at, is not noted as a dropped item.
    if (!errorReported_ && (name.integer == errorToken_ || name.integer == resumeToken_))
        return;
    // The token after the name is the one the parser met the error at. A
    // "{" read in a schedule table enters the braces of a command, where the
    // command keywords are names: only the "{" of the reported error is
    // known to open a table.
    if (name.integer + 1 == tokenCount_) {
        // A name with a colon after it begins the next frame and not a placement: when the parser
        // stops right behind "F2 :", the report must speak of a frame.
        if (item == Item::Placement && lastToken_ == ':')
            item = Item::Frame;
        else if (item == Item::FrameSlot && lastToken_ == '{' && errorReported_)
            item = Item::ScheduleTable;
    }
    droppedItems_.emplace_back(name.line, droppedText(item, name));
}

void ParseActions::keepDroppedItems()
{
    for (auto& [line, text] : droppedItems_)
        reports_.add(line, std::move(text));
    // The texts have been moved out, so entries left in the queue would be reported a second time
    // without their content.
    droppedItems_.clear();
}

// Reports the frame and remembers its name together with the check, so that later references can
// be given the same reason instead of being called undeclared. If the name is left out twice,
// try_emplace keeps the first reason.
void ParseActions::leaveOutFrame(Check check, std::string_view name, int line)
{
    reportCheck(check, line, name);
    leftOutFrames_.try_emplace(std::string(name), check);
}

// Returns true when the name belongs to a frame left out earlier and the reference has been
// reported with that frame's own check. The caller must then not report it as undeclared as well.
bool ParseActions::reportLeftOutFrame(const TokenValue& name, Reference reference)
{
    // Spares the lookup, and the std::string key it needs, in the usual case that no frame was
    // left out.
    if (leftOutFrames_.empty())
        return false;
    const auto found = leftOutFrames_.find(std::string(text(name)));
    if (found == leftOutFrames_.end())
        return false;
    reportCheck(found->second, name.line, text(name), 0, referenceRules[static_cast<size_t>(reference)].outcome);
    return true;
}

// For a frame named in a schedule table the message reads "no frame of this name is declared: the
// schedule entry is left out"; the name itself is passed as a separate argument.
void ParseActions::reportUndeclared(int line, std::string_view name, Reference reference)
{
    const ReferenceRule& rule = referenceRules[static_cast<size_t>(reference)];
    std::string message = "no ";
    message += rule.kind;
    message += " of this name is declared: ";
    message += rule.outcome;
    report(line, message, name);
}


std::shared_ptr<Node> ParseActions::declaredNode(const TokenValue& name, Reference reference)
{
    if (auto declared = root_.findDeclaredNode(text(name)))
        return declared;
    return undeclaredNode(name, reference, false);
}

// Names of composite nodes count as known although the Nodes section does not list them, so they
// are returned without a report. Other names are reported, and keep decides whether the caller
// gets a node that just carries the name or null.
std::shared_ptr<Node> ParseActions::undeclaredNode(const TokenValue& name, Reference reference, bool keep)
{
    const std::string_view node = text(name);
    const size_t composite = compositeIndex_.find(compositeNodes_, node);
    if (composite != NameIndex::npos)
        return compositeNodes_[composite];
    reportUndeclared(name.line, node, reference);
    return keep ? root_.findNode(node, true) : nullptr;
}

// A missing frame gets one report: reportLeftOutFrame takes names that were dropped with a reason,
// and reportUndeclared takes the rest. For a declared frame the && keeps both from running.
std::shared_ptr<GenericFrame> ParseActions::declaredFrame(const TokenValue& name, Reference reference)
{
    auto declared = root_.findDeclaredFrame(text(name));
    if (!declared && !reportLeftOutFrame(name, reference))
        reportUndeclared(name.line, text(name), reference);
    return declared;
}

std::shared_ptr<GenericSignal> ParseActions::declaredSignal(const TokenValue& name, Reference reference)
{
    // The Signals section stands before every section that names a signal:
    // a name it does not declare (nor name in a faulty entry) is no signal
    // of the file.
    const std::string_view signal = text(name);
    // Only a representation may name a signal group. In a frame, for example, the name of a group
    // is reported as no signal.
    if (auto declared = reference == Reference::RepresentedSignal ? root_.findDeclaredSignalOrGroup(signal)
                                                                  : root_.findDeclaredSignal(signal))
        return declared;
    // A signal whose entry was faulty comes back as the placeholder made by signalError. That
    // entry has been reported already, so the references to it stay silent.
    const size_t faulty = faultySignalIndex_.find(faultySignals_, signal);
    if (faulty != NameIndex::npos)
        return faultySignals_[faulty];
    reportUndeclared(name.line, signal, reference);
    return nullptr;
}

// Stays silent after a scanner failure, so that the scanner's message remains the one that
// explains the stop.
void ParseActions::reportError(ldfFlexLexer& scanner, const char* message)
{
    if (scannerFailed_)
        return;
    keepDroppedItems();
    errorReported_ = true;
    // itemDropped compares this number with that of a name, to tell whether the name is itself the
    // token at which the error was met.
    errorToken_ = tokenCount_;
    reportParseError(scanner, message, &reports_);
    stopError_ = reports_.last();
}

void ParseActions::reportSyntaxError(ldfFlexLexer& scanner, int unexpected, const int* expected, int count)
{
    if (scannerFailed_)
        return;
    // The parse got past the recovery before: what it left out stays out.
    keepDroppedItems();
    errorReported_ = true;
    errorToken_ = tokenCount_;
    std::string message = "syntax error";
    // Without a token to blame, the message stays a bare "syntax error".
    if (!isNoSymbol(unexpected)) {
        message += ", unexpected ";
        message += symbolName(unexpected);
        // The first expected symbol is led in by ", expecting " and later ones by " or ", so with
        // expected symbols A and B the message ends in "expecting A or B". A count of zero adds
        // nothing.
        for (int i = 0; i < count; ++i) {
            message += i == 0 ? ", expecting " : " or ";
            message += symbolName(expected[i]);
        }
    }
    reportParseError(scanner, message, &reports_);
    stopError_ = reports_.last();
}

// The message goes to std::cerr as it stands and to the reports with the line prefix. That report
// also becomes the stop error, and the flag records that this kind of file was met.
void ParseActions::nodeCapabilityFile(int line)
{
    static constexpr const char* message =
        "File is a Node Capability File. \n Please generate Lin Description File first.";
    nodeCapabilityFile_ = true;
    std::cerr << message;
    reports_.add(line, linePrefix(line) + message);
    stopError_ = reports_.last();
}

void ParseActions::protocolVersion(std::string_view version)
{
    root_.setProtocolVersion(toString(version));
}

// A version given as a number is stored with one decimal, so 2 becomes "2.0", which is the form
// that version tests on the text expect. The cut at 31 characters bounds what a huge number could
// produce.
void ParseActions::protocolVersion(double number)
{
    root_.setProtocolVersion(formatString("%.1f", number).substr(0, 31));
}

void ParseActions::languageVersion(std::string_view version)
{
    root_.setLanguageVersion(toString(version));
}

void ParseActions::languageVersion(double number)
{
    // Same form as the protocol version: one decimal and at most 31 characters.
    root_.setLanguageVersion(formatString("%.1f", number).substr(0, 31));
}

void ParseActions::fileRevision(std::string_view revision)
{
    root_.fileRevision = toString(revision);
}

void ParseActions::byteOrder(ByteOrder order, int line)
{
    root_.byteOrder = order;
    root_.byteOrderLine = line;
}

void ParseActions::speed(double kbps)
{
    root_.setSpeed(kbps);
}

void ParseActions::channelName(std::string_view name)
{
    root_.setChannelName(toString(name));
}

void ParseActions::master(const TokenValue& name, double timeBase, double jitter)
{
    root_.nodes.master = std::make_shared<MasterNode>(toString(text(name)), timeBase, jitter);
    root_.nodes.master->setLine(name.line);
    // masterExtra collected these values before the master object existed. They are moved over,
    // and the list is then cleared, because a vector that was moved from has no promised content.
    root_.nodes.master->extras() = std::move(scratch_.masterExtras);
    scratch_.masterExtras.clear();
}

// With clear set, the number and the unit are ignored and the list is emptied. Otherwise "48" and
// "bits" are joined to "48 bits", the form in which MasterNode prints them.
void ParseActions::masterExtra(std::string_view number, std::string_view unit, bool clear)
{
    if (clear)
        scratch_.masterExtras.clear();
    else
        scratch_.masterExtras.push_back(toString(number) + " " + toString(unit));
}

void ParseActions::slave(const TokenValue& name, bool first)
{
    // Slaves of an earlier list are replaced, not added to.
    if (first)
        root_.nodes.slaves.clear();
    root_.nodes.slaves.push_back(std::make_shared<SlaveNode>(toString(text(name))));
    root_.nodes.slaves.back()->setLine(name.line);
}

// Stores a copy of the scratch configuration. The lines are kept in a list beside it, because
// NodeConfiguration has no line of its own; checkWholeFile pairs the two by position.
void ParseActions::configuration(bool first)
{
    container(root_.nodeCompositions, first).push_back(std::make_shared<NodeConfiguration>(scratch_.configuration));
    if (first)
        configurationLines_.clear();
    configurationLines_.push_back(scratch_.configurationLine);
}

// The composites are already in the scratch configuration when its name arrives, so repeats among
// them can be reported here.
void ParseActions::configurationName(const TokenValue& name)
{
    NodeConfiguration& configuration = scratch_.configuration;
    configuration.setName(toString(text(name)));
    scratch_.configurationLine = name.line;
    keyEntries(configuration, scratch_.compositeLines);
    reportRepeats(Check::RepeatedCompositeNode, [](const Keyed& entry) { return entry.name; });
}

void ParseActions::compositeNode(bool first)
{
    if (first) {
        // This empties the list of composites that the configuration is; configurationName sets
        // the name later.
        scratch_.configuration.clear();
        scratch_.compositeLines.clear();
    }
    scratch_.configuration.push_back(scratch_.compositeNode);
    scratch_.compositeLines.push_back(scratch_.compositeLine);
}

void ParseActions::compositeNodeName(const TokenValue& nameToken)
{
    const std::string_view name = text(nameToken);
    scratch_.compositeLine = nameToken.line;
    auto node = root_.findNode(name, true);
    // A composite name that the Nodes section does not declare is recorded once. From then on
    // undeclaredNode finds it here, and signals or frames that name it as their node are not
    // reported.
    if (!root_.findDeclaredNode(name) && compositeIndex_.find(compositeNodes_, name) == NameIndex::npos)
        compositeNodes_.push_back(node);
    scratch_.compositeNode.setNode(std::move(node));
    const CompositeNode& composite = scratch_.compositeNode;
    // The iterator form of keyEntries adds to keyed_, which checkWholeFile uses to gather several
    // lists, so the leftovers of an earlier check have to go first.
    keyed_.clear();
    keyEntries(composite.getNodesBegin(), composite.getNodesEnd(), scratch_.logicalNodeLines);
    reportRepeats(Check::RepeatedLogicalNode, [&](const Keyed& entry) { return itemText(name, ": ", entry.name); });
}

void ParseActions::functionalNode(const TokenValue& name, bool first)
{
    if (first) {
        scratch_.compositeNode.clearNodes();
        scratch_.logicalNodeLines.clear();
    }
    scratch_.compositeNode.addNode(keptNode(name, Reference::LogicalNode));
    // One line per logical node, in the same order, so that a repeat can be reported at its own
    // line.
    scratch_.logicalNodeLines.push_back(name.line);
}

void ParseActions::diagAddress(const TokenValue& node, const TokenValue& address, bool first)
{
    auto object = keptNode(node, Reference::DiagnosticAddress);
    if (first)
        diagAddressLines_.clear();
    fits(address, 0xFF, Check::DiagnosticNAD, text(node), ":");
    // try_emplace keeps the line of the node's first address, and "added" tells whether the node
    // is new. The key is the node object, so this must come before object is moved away below. Two
    // nodes on one address are a different matter, which DiagAddresses::check looks for.
    if (const auto [earlier, added] = diagAddressLines_.try_emplace(object.get(), node.line); !added)
        reportCheck(Check::RepeatedDiagnosticAddress, node.line, text(node), earlier->second);
    // A repeated node and an address above 0xFF have been reported, yet the entry is stored as
    // written.
    container(root_.diagnosticAddresses, first)
        .emplace_back(std::move(object), static_cast<uint32_t>(address.integer));
}

void ParseActions::signalEntry(bool first)
{
    if (first)
        root_.signals.clear();
    // signalError blanks the name, so a faulty entry adds nothing here. Without this test the
    // scratch signal, which may still hold the data of the signal before, would be stored in its
    // place.
    if (!scratch_.signal.getName().empty())
        root_.signals.push_back(std::make_shared<Signal>(scratch_.signal));
}

void ParseActions::signal(const TokenValue& name, const TokenValue& size, const TokenValue& init,
                          const TokenValue& publisher, bool withSubscribers)
{
    Signal& signal = scratch_.signal;
    // The scratch signal is reused, so without this a signal that lists no subscribers would take
    // over those of the signal before it.
    if (!withSubscribers)
        signal.clearSubscribers();
    signal.setName(toString(text(name)));
    signal.setSize(static_cast<uint32_t>(size.integer));
    signal.setLine(name.line);
    signal.setPublisher(keptNode(publisher, Reference::SignalPublisher));

    checkSignal(name, size, init);
    // An empty text means that no init byte out of range is noted. It is reset here so that the
    // next signal, which may have a plain init value and no bytes at all, does not inherit the
    // note.
    scratch_.initByteText.clear();
}

// The token is null when the entry failed before a name was known. In that case blanking the
// scratch name is enough, as there is no name that could be reported.
void ParseActions::signalError(const TokenValue* nameToken)
{
    scratch_.signal.setName({});
    if (!nameToken)
        return;
    // Names of the signal still refer to it, and find that it is left out.
    reportDropped(Item::Signal, *nameToken);
    // The placeholder goes into two lists: that of root_, which keeps it as part of the model, and
    // faultySignals_, which declaredSignal searches.
    auto placeholder = std::make_shared<GenericSignal>(toString(text(*nameToken)));
    root_.signals.placeholders.push_back(placeholder);
    faultySignals_.push_back(std::move(placeholder));
}

void ParseActions::subscriber(const TokenValue& name, bool first)
{
    if (first)
        scratch_.signal.clearSubscribers();
    scratch_.signal.addSubscriber(keptNode(name, Reference::Subscriber));
}

void ParseActions::initValue(int32_t value)
{
    scratch_.signal.setInitValue(static_cast<uint32_t>(value));
}

void ParseActions::initValueArray()
{
    scratch_.signal.setInitValueArray(scratch_.initValueBytes.data(), scratch_.initValueCount);
}

void ParseActions::initByte(const TokenValue& byte, bool first)
{
    const int32_t value = byte.integer;
    if (first) {
        scratch_.initValueCount = 1;
        scratch_.initValueBytes[0] = lowByte(value);
        scratch_.initValueGiven = 1;
        scratch_.initByteText.clear();
    } else {
        // Bytes beyond the buffer are counted but not stored. With room for N bytes, an array of N
        // + 2 leaves initValueCount at N and initValueGiven at N + 2, so the surplus can still be
        // seen afterwards.
        if (scratch_.initValueCount < scratch_.initValueBytes.size())
            scratch_.initValueBytes[scratch_.initValueCount++] = lowByte(value);
        ++scratch_.initValueGiven;
    }
    // Just the first byte out of range is noted, with its line, value and text. The byte itself
    // was stored cut: 256 as 0, -1 as 0xFF.
    if ((value < 0 || value > 0xFF) && scratch_.initByteText.empty()) [[unlikely]] {
        scratch_.initByteLine = byte.line;
        scratch_.initByteValue = value;
        scratch_.initByteText = text(byte);
    }
}

void ParseActions::diagnosticSignals()
{
    root_.diagnosticSignals = std::make_shared<DiagnosticSignals>();
}

void ParseActions::dynamicFrame(int32_t id, bool first)
{
    container(root_.dynamicFrames, first).push_back(static_cast<uint32_t>(id));
    if (first)
        dynamicIds_ = 0;
    // The set has one bit for each id from 0 to 63: id 5 sets bit 5, which is the value 32. The
    // range test has to come before the shift, because shifting a 64-bit value by a negative count
    // or by 64 and more is undefined. An id outside the range is still in the list above.
    if (id >= 0 && id <= 63)
        dynamicIds_ |= uint64_t{1} << id;
}

void ParseActions::frameEntry(bool first)
{
    if (first)
        root_.frames.clear();
    // A frame entry that failed after its colon has no name and is not
    // declared (it would otherwise repeat the frame before it); a frame
    // defined again is reported and keeps its first definition.
    if (!scratch_.frame.getName().empty()) {
        root_.frames.push_back(std::make_shared<Frame>(scratch_.frame));
        // The stored copy is passed and not the scratch frame, because later references ask
        // reportOffBus about the object that root_ holds.
        keepOffBus(root_.frames.back().get());
    }
    // Cleared whether or not a frame was stored, so that the note about an id off the bus cannot
    // pass to the next frame.
    scratch_.offBusFrame.clear();
}

void ParseActions::frame(std::string_view name, const TokenValue& id, const TokenValue& size,
                         const TokenValue& publisher, int line)
{
    if (root_.getFrameIndex(name) != LINDescriptionFile::NoIndex) {
        report(line, "frame defined a second time: this definition is left out", name);
        // The blank name makes frameEntry skip this definition.
        scratch_.frame.setName({});
        return;
    }
    scratch_.frame.setName(toString(name));
    scratch_.frame.setId(id.integer);
    scratch_.frame.setPublisher(keptNode(publisher, Reference::FramePublisher));
    scratch_.frame.setLine(line);
    checkFrame(scratch_.frame, id, size);
}

// Resets what the failed entry may have left in scratch_: the name, so that frameEntry stores
// nothing, the note about its id, and the lines of its signals.
void ParseActions::frameError(const TokenValue& name)
{
    reportDropped(Item::Frame, name);
    scratch_.frame.setName({});
    scratch_.offBusFrame.clear();
    scratch_.frameSignalLines.clear();
}

void ParseActions::frameSize(int32_t size)
{
    scratch_.frame.setSize(size);
}

void ParseActions::frameSignal(const TokenValue& signal, int32_t offset, bool first)
{
    if (first) {
        scratch_.frame.clearSignals();
        scratch_.frameSignalLines.clear();
    }
    // The line is kept just for a signal that was added. Keeping it for an undeclared one too
    // would shift the lines against the signals of the frame, and a report on a later signal would
    // show the wrong line.
    if (auto declared = declaredSignal(signal, Reference::FrameSignal)) {
        scratch_.frame.addSignal(SignalOffset(std::move(declared), static_cast<uint32_t>(offset)));
        scratch_.frameSignalLines.push_back(signal.line);
    }
}

// Drops the placements read so far, so that the frame goes on without signals and not with an
// unfinished layout.
void ParseActions::frameSignalsError()
{
    scratch_.frame.clearSignals();
    scratch_.frameSignalLines.clear();
}

void ParseActions::sporadicEntry(bool first)
{
    // The section is made before the entry is looked at, so it exists even if all its entries are
    // faulty.
    auto& frames = container(root_.sporadicFrames, first);
    // Each well-formed entry hands over its own object once; a faulty entry
    // has none (see sporadicFrameError).
    if (scratch_.sporadicFrame)
        frames.push_back(std::move(scratch_.sporadicFrame));
    scratch_.sporadicFrame.reset();
}

void ParseActions::sporadicFrame(std::string_view name, int line)
{
    if (!scratch_.sporadicFrame)
        return;
    // The list is empty when none of the associated frames could be used. The name is remembered
    // with that reason, so a schedule entry that names the frame is told why it is missing.
    if (scratch_.sporadicFrame->getFrames().empty()) {
        leaveOutFrame(Check::EmptySporadicFrame, name, line);
        scratch_.sporadicFrame.reset();
        return;
    }
    // Both definitions stay; names refer to the first, as a lookup finds it.
    if (const auto first = root_.findDeclaredFrame(name))
        reportCheck(Check::RepeatedFrameName, line, name, first->getLine());
    // The frame enters root_ later, in sporadicEntry, so the lookup above cannot have found this
    // very object.
    scratch_.sporadicFrame->setName(toString(name));
    scratch_.sporadicFrame->setLine(line);
    keyEntries(scratch_.sporadicFrame->getFrames(), scratch_.associatedLines);
    reportRepeats(Check::RepeatedAssociatedFrame, [&](const Keyed& entry) { return itemText(name, ": ", entry.name); });
}

void ParseActions::sporadicFrameError(const TokenValue* name)
{
    if (name)
        reportDropped(Item::SporadicFrame, *name);
    // The entry declares nothing: neither an empty object nor, renamed, the
    // object of the entry before.
    scratch_.sporadicFrame.reset();
}

// Returns the frame object stored in root_, or null after a report, so callers add what they get
// and need no message of their own.
std::shared_ptr<GenericFrame> ParseActions::associatedUnconditional(const TokenValue& frame)
{
    // Associated frames are unconditional frames, which the Frames section
    // declares before the sporadic and event-triggered frames.
    const uint32_t position = root_.getFrameIndex(text(frame));
    if (position != LINDescriptionFile::NoIndex) {
        // A frame off the bus would be sent under another id.
        if (reportOffBus(root_.frames[position].get(), frame.line, "the associated frame is left out"))
            return nullptr;
        return root_.frames[position];
    }
    // The position is one in root_.frames, so a name that belongs to a sporadic or event-triggered
    // frame alone ends here as well.
    reportUndeclared(frame.line, text(frame), Reference::AssociatedFrame);
    return nullptr;
}

void ParseActions::sporadicAssociated(const TokenValue& frame, bool first)
{
    // Each entry needs a new object, because sporadicEntry moves it into the model. The second
    // test covers an entry whose first element was lost to an error.
    if (first || !scratch_.sporadicFrame) {
        scratch_.sporadicFrame = std::make_shared<SporadicFrame>();
        scratch_.associatedLines.clear();
    }
    if (auto associated = associatedUnconditional(frame)) {
        scratch_.sporadicFrame->addFrame(std::move(associated));
        scratch_.associatedLines.push_back(frame.line);
    }
}

void ParseActions::eventEntry(bool)
{
    // The first entry creates the section only when there is none.
    auto& frames = container(root_.eventTriggeredFrames, false);
    const auto& frame = scratch_.eventTriggeredFrame;
    if (!frame || frame->getName().empty())
        return;
    frames.push_back(std::make_shared<EventTriggeredFrame>(*frame));
    keepOffBus(frames.back().get());
    // Whether the collision table exists cannot be told yet, as schedule tables may follow later
    // in the text. The stored copy is noted with the line of the reference, since that is the
    // object checkWholeFile has to change.
    if (frame->getCollisionResolvingScheduleTable())
        collisionTables_.emplace_back(frames.back(), scratch_.collisionTableLine);
}

// Gives an event-triggered entry its own empty object and empty notes. The actions for its name,
// table and associated frames do nothing while there is no object.
void ParseActions::newEventFrame()
{
    scratch_.eventTriggeredFrame = std::make_shared<EventTriggeredFrame>();
    scratch_.associatedLines.clear();
    scratch_.offBusFrame.clear();
}

void ParseActions::eventFrame(std::string_view name, const TokenValue& id, int line)
{
    if (!scratch_.eventTriggeredFrame)
        return;
    // Without a name the entry hands over nothing (see eventEntry).
    if (scratch_.eventTriggeredFrame->getFrames().empty()) {
        leaveOutFrame(Check::EmptyEventFrame, name, line);
        scratch_.eventTriggeredFrame->setName({});
        return;
    }
    // Both definitions stay; names refer to the first, as a lookup finds it.
    if (const auto first = root_.findDeclaredFrame(name))
        reportCheck(Check::RepeatedFrameName, line, name, first->getLine());
    scratch_.eventTriggeredFrame->setName(toString(name));
    scratch_.eventTriggeredFrame->setId(id.integer);
    scratch_.eventTriggeredFrame->setLine(line);
    const int32_t frameId = id.integer;
    // An id that the bus cannot carry is reported but kept. The note in offBusFrame lets
    // eventEntry mark the stored frame, so that schedule entries and other references to it can be
    // refused later.
    if (!isBusFrameId(frameId)) {
        scratch_.offBusFrame = itemText(name, ": ", text(id));
        reportCheck(Check::FrameId, line, scratch_.offBusFrame);
    } else {
        const auto at = static_cast<size_t>(frameId);
        if (const int first = frameIdLines_[at] ? frameIdLines_[at] : eventIdLines_[at])
            reportCheck(Check::RepeatedFrameId, line, itemText(name, ": ", text(id)), first);
        else
            eventIdLines_[at] = line;
    }
    keyEntries(scratch_.eventTriggeredFrame->getFrames(), scratch_.associatedLines);
    reportRepeats(Check::RepeatedAssociatedFrame, [&](const Keyed& entry) { return itemText(name, ": ", entry.name); });
}

void ParseActions::eventFrameError(const TokenValue* name)
{
    // An entry that fails before its associated frames has none: it is
    // left out (names of it find no frame, as for any frame left out).
    if (name && scratch_.eventTriggeredFrame)
        reportDropped(Item::EventFrame, *name);
    if (scratch_.eventTriggeredFrame)
        scratch_.eventTriggeredFrame->setName({});
}

// Refers to the table by an object that may not be defined yet. If the table is defined later,
// scheduleTableEntry fills the same object, so the reference needs no update.
void ParseActions::collisionTable(const TokenValue& table)
{
    if (!scratch_.eventTriggeredFrame)
        return;
    scratch_.eventTriggeredFrame->setCollisionResolvingScheduleTable(root_.findScheduleTable(text(table), true));
    scratch_.collisionTableLine = table.line;
}

void ParseActions::associatedFrame(const TokenValue& frame, bool first)
{
    if (!scratch_.eventTriggeredFrame)
        return;
    if (first) {
        scratch_.eventTriggeredFrame->clearFrames();
        scratch_.associatedLines.clear();
    }
    if (auto associated = associatedUnconditional(frame)) {
        scratch_.eventTriggeredFrame->addFrame(std::move(associated));
        scratch_.associatedLines.push_back(frame.line);
    }
}

// Has to run after the last section, when all declarations are in. It reports and leaves the model
// alone, with one exception: a collision table that was not defined is taken off its frame.
void ParseActions::checkWholeFile()
{
    // Names declared twice: both declarations stay, and names refer to the
    // first, as a lookup finds it.
    const auto repeated = [&](const auto& list, const std::vector<size_t>& positions, Check check,
                              const auto& first) {
        for (size_t position : positions) {
            const auto& entry = *list[position];
            reportCheck(check, entry.getLine(), entry.getName(), first(entry.getName()));
        }
    };
    // The first of a name, looked for only when a name is given twice.
    const auto firstLine = [](const auto& list) {
        // The returned function refers to the list and does not copy it, so it may be used only
        // while the list exists.
        return [&list](std::string_view name) {
            for (const auto& entry : list)
                if (entry && entry->getName() == name)
                    return entry->getLine();
            return 0;
        };
    };
    repeated(root_.signals, root_.repeatedSignals(), Check::RepeatedSignal,
             [&](std::string_view name) { return root_.signals[root_.getSignalIndex(name)]->getLine(); });
    repeated(root_.scheduleTables, root_.repeatedScheduleTables(), Check::RepeatedScheduleTable,
             [&](std::string_view name) { return root_.scheduleTables[root_.getScheduleTableIndex(name)]->getLine(); });
    if (root_.signalEncodingTypes)
        repeated(*root_.signalEncodingTypes, root_.repeatedEncodingTypes(), Check::RepeatedEncodingType,
                 [&](std::string_view name) { return root_.findEncodingType(name, false)->getLine(); });
    if (root_.signalGroups)
        repeated(*root_.signalGroups, root_.repeatedSignalGroups(), Check::RepeatedSignalGroup,
                 firstLine(*root_.signalGroups));

    // Nodes: the master listed as a slave too, and slaves listed twice.
    const auto& master = root_.nodes.master;
    for (const auto& slave : root_.nodes.slaves)
        if (master && slave && slave->getName() == master->getName())
            reportCheck(Check::MasterAsSlave, slave->getLine(), slave->getName(), master->getLine());
    for (size_t position : root_.repeatedSlaves()) {
        const auto& slave = *root_.nodes.slaves[position];
        // A slave with the master's name was reported in the loop above, however often it is
        // listed; without this test a second one would get two reports for the same line.
        if (!master || slave.getName() != master->getName())
            reportCheck(Check::RepeatedNode, slave.getLine(), slave.getName(),
                        firstLine(root_.nodes.slaves)(slave.getName()));
    }

    if (root_.nodeCompositions) {
        NameIndex configurations;
        const auto& list = *root_.nodeCompositions;
        const auto lineOf = [&](size_t position) {
            // A position without a recorded line gives 0 instead of a read past the end of the
            // list.
            return position < configurationLines_.size() ? configurationLines_[position] : 0;
        };
        for (size_t position : configurations.hidden(list))
            reportCheck(Check::RepeatedConfiguration, lineOf(position), list[position]->getName(),
                        lineOf(configurations.find(list, list[position]->getName())));
    }

    // A signal in more than one representation: the SDF gives it the last
    // encoding type that has values.
    if (root_.signalRepresentations) {
        keyed_.clear();
        // The position runs on over all representations, because representedLines_ is one list for
        // the whole section. If the first has 3 signals and the second 2, those of the second take
        // positions 3 and 4. Starting again at 0 would pair them with the lines of the first.
        uint32_t position = 0;
        for (const SignalRepresentation& representation : *root_.signalRepresentations) {
            const auto& signals = representation.getSignals();
            keyEntries(signals.begin(), signals.end(), representedLines_, position);
            position += static_cast<uint32_t>(signals.size());
        }
        reportRepeats(Check::RepeatedRepresentation, [](const Keyed& entry) { return entry.name; });
    }

    // A table that the Schedule_tables section defined has taken over the
    // placeholder that the reference made.
    for (const auto& [frame, line] : collisionTables_) {
        const auto table = frame->getCollisionResolvingScheduleTable();
        // A frame that holds a table object proves nothing, as collisionTable asks for one by name
        // in any case. The position among the defined tables is what shows that the table exists.
        if (!table || root_.getScheduleTableIndex(table->getName()) != LINDescriptionFile::NoIndex)
            continue;
        reportUndeclared(line, table->getName(), Reference::CollisionTable);
        // Without this the frame would go on pointing to an empty table that the file does not
        // define.
        frame->setCollisionResolvingScheduleTable(nullptr);
    }
    collisionTables_.clear();
}

void ParseActions::diagnosticFrames()
{
    root_.diagnosticFrames = std::make_shared<DiagnosticFrames>();
}

// Closes a block of node attributes: the statements have filled the scratch object by now, and it
// is checked as a whole, copied into the model and reset. The container is made first, so the
// section exists even if its blocks are left out.
void ParseActions::nodeAttributeEntry(bool first)
{
    NodeAttribute& attribute = scratch_.nodeAttribute;
    auto& attributes = container(root_.nodeAttributes, first);
    if (scratch_.nodeAttributeLeftOut) {
        // Assigning a new object brings back the defaults of the class, such as configured NAD 1,
        // initial NAD -1 and variant 256. Otherwise a later block would inherit the values that it
        // does not give itself.
        attribute = NodeAttribute();
        return;
    }
    // One report is made even when both statements are missing, and it then names LIN_protocol.
    if (!scratch_.protocolGiven || !scratch_.nadGiven)
        report(scratch_.nodeAttributeLine,
               scratch_.protocolGiven ? "node attributes without configured_NAD"
                                      : "node attributes without LIN_protocol",
               nameOf(attribute.node()));
    // Both blocks stay; the node's first block counts, as a lookup finds it.
    if (const auto [first, added] = attributeLines_.try_emplace(attribute.node(), scratch_.nodeAttributeLine); !added)
        reportCheck(Check::RepeatedNodeAttributes, scratch_.nodeAttributeLine, nameOf(attribute.node()),
                    first->second);
    // A frame configured twice keeps both places: the frames are configured by position.
    keyed_.clear();
    const auto& lines = scratch_.configurableLines;
    // Entries without a frame are counted too, because configurableFrame noted a line for them as
    // well. For the entries A, unknown, A the two frames get positions 0 and 2, and the repeat is
    // reported with the line of the third entry. The address of the frame is the key, so entries
    // match when they refer to the same object.
    uint32_t position = 0;
    for (auto entry = attribute.getConfigurableFramesBegin(); entry != attribute.getConfigurableFramesEnd();
         ++entry, ++position)
        if (entry->frame)
            keyed_.push_back({reinterpret_cast<uintptr_t>(entry->frame.get()),
                              position < lines.size() ? lines[position] : 0, position, entry->frame->getName()});
    reportRepeats(Check::RepeatedConfigurableFrame,
                  [&](const Keyed& entry) { return itemText(nameOf(attribute.node()), ": ", entry.name); });
    attributes.push_back(std::make_shared<NodeAttribute>(attribute));
    attribute = NodeAttribute();
}

// Opens a block and resets the flags and lines that its statements will set, so it has to run
// before them. The statements of a block whose node is unknown are still read into the scratch
// object, but nodeAttributeEntry throws them away.
void ParseActions::nodeAttribute(const TokenValue& node)
{
    auto declared = declaredNode(node, Reference::AttributeNode);
    // Must stand before the next line, which moves the pointer away and leaves declared null.
    scratch_.nodeAttributeLeftOut = !declared;
    scratch_.nodeAttribute.setNode(std::move(declared));
    scratch_.nodeAttributeLine = node.line;
    scratch_.protocolGiven = false;
    scratch_.nadGiven = false;
    scratch_.configurableLines.clear();
    scratch_.configurableFramesLine = 0;
}

void ParseActions::protocol(std::string_view protocol)
{
    scratch_.nodeAttribute.setProtocol(toString(protocol));
    scratch_.protocolGiven = true;
}

void ParseActions::configuredNAD(const TokenValue& nad)
{
    // In a block that is left out there is no node name to report with, and the value is going to
    // be dropped, so the check is passed over.
    if (!scratch_.nodeAttributeLeftOut)
        fits(nad, 0xFF, Check::NAD, nameOf(scratch_.nodeAttribute.node()), " configured_NAD");
    scratch_.nodeAttribute.setConfiguredNAD(static_cast<uint32_t>(nad.integer));
    scratch_.nadGiven = true;
}

void ParseActions::namedAttribute(std::string_view name)
{
    // attributeWord has put the value together, so for "response_tolerance = 38 %" it is "38 %"
    // here. It is moved into the list and cleared for the next statement.
    scratch_.nodeAttribute.namedValues().push_back({toString(name), std::move(scratch_.attributeValue)});
    scratch_.attributeValue.clear();
}

void ParseActions::attributeWord(std::string_view word)
{
    // Words are kept with one blank between them, a comma after its word.
    if (!scratch_.attributeValue.empty() && word != ",")
        scratch_.attributeValue += ' ';
    // The words 1 , 2 become "1, 2": the comma gets no blank before it, and the 2 gets one because
    // the value is no longer empty.
    scratch_.attributeValue += word;
}

void ParseActions::attributeStatementError()
{
    scratch_.attributeValue.clear();
    // The faulty statement was reported; it may have been either of the two.
    scratch_.protocolGiven = scratch_.nadGiven = true;
}

// Puts the quotes back around the text, so that a string differs from a bare word in the stored
// value and can be written as it was read.
void ParseActions::attributeString(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    attributeWord(quoted);
}

void ParseActions::initialNAD(const TokenValue& nad)
{
    if (!scratch_.nodeAttributeLeftOut)
        fits(nad, 0xFF, Check::NAD, nameOf(scratch_.nodeAttribute.node()), " initial_NAD");
    scratch_.nodeAttribute.setInitialNAD(nad.integer);
}

void ParseActions::productId(const TokenValue& supplier, const TokenValue& function, int32_t variant)
{
    if (!scratch_.nodeAttributeLeftOut) {
        const std::string_view node = nameOf(scratch_.nodeAttribute.node());
        fits(supplier, 0xFFFF, Check::ProductId, node, " supplier id");
        fits(function, 0xFFFF, Check::ProductId, node, " function id");
    }
    // The ids are stored whatever the checks above reported; the variant is taken without a check.
    scratch_.nodeAttribute.setSupplierId(supplier.integer);
    scratch_.nodeAttribute.setFunctionId(function.integer);
    scratch_.nodeAttribute.setVariant(variant);
}

void ParseActions::responseError(const TokenValue& signal)
{
    if (auto declared = declaredSignal(signal, Reference::ResponseError))
        scratch_.nodeAttribute.setResponseError(std::move(declared));
}

void ParseActions::faultStateSignal(const TokenValue& signal, bool first)
{
    if (first)
        scratch_.nodeAttribute.clearFaultStateSignals();
    // An empty name adds nothing and is not reported. Together with first it leaves an emptied
    // list, which is how a statement without signals ends.
    if (text(signal).empty())
        return;
    if (auto declared = declaredSignal(signal, Reference::FaultStateSignal))
        scratch_.nodeAttribute.addFaultStateSignal(std::move(declared));
}

void ParseActions::timing(Timing which, double ms)
{
    NodeAttribute& attribute = scratch_.nodeAttribute;
    switch (which) {
    case P2Min:
        attribute.setP2Min(ms);
        break;
    case STMin:
        attribute.setSTMin(ms);
        break;
    case NAsTimeout:
        attribute.setNAsTimeout(ms);
        break;
    case NCrTimeout:
        attribute.setNCrTimeout(ms);
        break;
    }
}

void ParseActions::configurableFrame(const TokenValue& frame, const TokenValue* messageIdToken)
{
    // -1 marks an entry without a message id, as in the default of the entry type; there is then
    // no value to check either.
    const int32_t messageId = messageIdToken ? messageIdToken->integer : -1;
    if (messageIdToken && !scratch_.nodeAttributeLeftOut)
        fits(*messageIdToken, 0xFFFF, Check::MessageId, text(frame), " =");
    // The frames are configured by their positions in the list: an entry
    // that names no declared frame keeps its place, without a frame.
    if (auto declared = declaredFrame(frame, Reference::ConfigurableFrame))
        scratch_.nodeAttribute.addConfigurableFrame({std::move(declared), messageId});
    else
        scratch_.nodeAttribute.addConfigurableFrame({nullptr, messageId, toString(text(frame))});
    // Noted for an entry with or without a frame, because nodeAttributeEntry pairs lines and
    // entries by position.
    scratch_.configurableLines.push_back(frame.line);
}

void ParseActions::configurableFrames(int line)
{
    if (scratch_.configurableFramesLine && !scratch_.nodeAttributeLeftOut)
        reportCheck(Check::RepeatedConfigurableFrames, line, nameOf(scratch_.nodeAttribute.node()),
                    scratch_.configurableFramesLine);
    else if (!scratch_.configurableFramesLine)
        scratch_.configurableFramesLine = line;
}

void ParseActions::scheduleTableEntry(bool first)
{
    if (first)
        root_.scheduleTables.clear();
    // A table named before its definition (a collision-resolving table)
    // becomes the defined table, so that earlier references stay valid.
    ScheduleTable& scratch = scratch_.scheduleTable;
    auto& placeholders = root_.scheduleTables.placeholders;
    auto it = std::find_if(placeholders.begin(), placeholders.end(),
                           [&](const auto& table) { return table && table->getName() == scratch.getName(); });
    std::shared_ptr<ScheduleTable> table;
    if (it != placeholders.end()) {
        table = *it;
        // The pointer was copied out first, because the erase makes the iterator invalid and gives
        // up the reference that the list held. Left among the placeholders, the table would be
        // known both as defined and as undefined.
        placeholders.erase(it);
    } else {
        table = std::make_shared<ScheduleTable>();
    }
    table->setName(scratch.getName());
    table->setLine(scratch.getLine());
    table->getItems() = scratch.getItems();
    root_.scheduleTables.push_back(std::move(table));
    // The items were copied, so the scratch table still has them; without the clear they would
    // also open the next table.
    scratch.clearItems();
}

void ParseActions::scheduleTableName(const TokenValue& name)
{
    scratch_.scheduleTable.setName(toString(text(name)));
    scratch_.scheduleTable.setLine(name.line);
}

void ParseActions::command(int32_t kind, const TokenValue& delay, int line)
{
    addItem(ScheduleItem(kind, delay.real), line, delay);
}

void ParseActions::frameSlot(const TokenValue& frame, const TokenValue& delay)
{
    // An undeclared frame has been reported at this point and needs no second message. A declared
    // frame whose id is off the bus cannot be sent, so its slot is left out.
    auto declared = declaredFrame(frame, Reference::ScheduleFrame);
    if (declared && !reportOffBus(declared.get(), frame.line, "the schedule entry is left out"))
        addItem(ScheduleItem(std::move(declared), delay.real), frame.line, delay);
}

void ParseActions::frameCommand(int32_t kind, const TokenValue& node, const TokenValue& frame, const TokenValue& delay,
                                int line)
{
    // The node is looked up first, and if it is missing the frame name is not looked at, so that
    // an entry left out for its node gives one report and not two.
    auto nodeObject = declaredNode(node, Reference::ScheduleNode);
    if (!nodeObject)
        return;
    auto frameObject = declaredFrame(frame, Reference::ScheduleFrame);
    if (!frameObject)
        return;
    // Assigning an id the bus cannot carry would give the frame another one.
    if (kind == SCHEDULE_ASSIGN_FRAME_ID && reportOffBus(frameObject.get(), line, "the schedule entry is left out"))
        return;
    addItem(ScheduleItem(kind, std::move(nodeObject), std::move(frameObject), delay.real), line, delay);
}

void ParseActions::nodeCommand(int32_t kind, const TokenValue& node, const TokenValue& delay, int line)
{
    if (auto nodeObject = declaredNode(node, Reference::ScheduleNode))
        addItem(ScheduleItem(kind, std::move(nodeObject), delay.real), line, delay);
}

// The four values are two bytes and two 16-bit ids, hence the limits 0xFF and 0xFFFF. They go into
// the item uncut, so a value reported as too large stays in the model as written.
void ParseActions::assignNAD(const TokenValue (&values)[4], const TokenValue& delay, int line)
{
    fits(values[0], 0xFF, Check::CommandByte, "AssignNAD");
    fits(values[1], 0xFF, Check::CommandByte, "AssignNAD");
    fits(values[2], 0xFFFF, Check::ProductId, "AssignNAD");
    fits(values[3], 0xFFFF, Check::ProductId, "AssignNAD");
    addItem(ScheduleItem(static_cast<uint32_t>(values[0].integer), static_cast<uint32_t>(values[1].integer),
                         static_cast<uint32_t>(values[2].integer), static_cast<uint32_t>(values[3].integer),
                         delay.real),
            line, delay);
}

// The parameter type fixes the number of data bytes at eight. A value that does not fit is
// reported and cut: 0x1FF becomes the byte 0xFF.
void ParseActions::freeFormat(const TokenValue (&data)[8], const TokenValue& delay, int line)
{
    ScheduleItem item(SCHEDULE_FREE_FORMAT, delay.real);
    for (int i = 0; i < 8; ++i) {
        fits(data[i], 0xFF, Check::CutCommandByte, "FreeFormat");
        item.setFreeFormatByte(i, lowByte(data[i].integer));
    }
    addItem(std::move(item), line, delay);
}

void ParseActions::assignFrameIdRange(const TokenValue& node, const TokenValue& startIndex, const TokenValue* pids,
                                      const TokenValue& delay, int line)
{
    auto nodeObject = declaredNode(node, Reference::ScheduleNode);
    if (!nodeObject)
        return;
    fits(startIndex, 0xFF, Check::CommandByte, "AssignFrameIdRange");
    // Without its four protected ids the entry takes those of the node's
    // configurable frames from the start index on (see the conversion): a
    // frame off the bus gives 0xFF there, as an empty place does.
    const bool fromFrames = !pids || std::any_of(pids, pids + 4, [](const TokenValue& pid) { return pid.integer < 0; });
    // Looks at the four places from the start index on: index 2 covers positions 2 to 5, and
    // configurableFrameAt gives null for those behind the end of the list. The sum is formed in 64
    // bits, so that a start index near the limit of int32_t does not overflow. The tests in front
    // skip the search for the node's attributes when no frame is off the bus.
    if (fromFrames && !offBusFrames_.empty() && root_.nodeAttributes) [[unlikely]]
        if (const auto attribute = root_.nodeAttributes->findByNode(nodeObject))
            for (int64_t k = 0; k < 4; ++k)
                reportOffBus(attribute->configurableFrameAt(int64_t{startIndex.integer} + k), line,
                             "its place in the AssignFrameIdRange carries 0xFF");
    // Given ids are stored as they are, even if one of them is negative; fromFrames decides about
    // the reports above and not about which item is made.
    if (pids) {
        for (int i = 0; i < 4; ++i)
            fits(pids[i], 0xFF, Check::CommandByte, "AssignFrameIdRange");
        addItem(ScheduleItem(SCHEDULE_ASSIGN_FRAME_ID_RANGE, std::move(nodeObject), startIndex.integer,
                             pids[0].integer, pids[1].integer, pids[2].integer, pids[3].integer, delay.real),
                line, delay);
    } else {
        addItem(ScheduleItem(SCHEDULE_ASSIGN_FRAME_ID_RANGE, std::move(nodeObject), startIndex.integer, delay.real),
                line, delay);
    }
}

void ParseActions::conditionalChangeNAD(const TokenValue (&values)[6], const TokenValue& delay, int line)
{
    // The NAD and the new NAD are kept as written, the id, byte, mask and
    // invert as bytes.
    for (size_t i = 0; i < std::size(values); ++i)
        fits(values[i], 0xFF, i == 0 || i == 5 ? Check::CommandByte : Check::CutCommandByte, "ConditionalChangeNAD");
    // A value of 0x1FF thus stays 0x1FF as the NAD but becomes 0xFF as the mask.
    addItem(ScheduleItem(SCHEDULE_CONDITIONAL_CHANGE_NAD, static_cast<uint32_t>(values[0].integer),
                         lowByte(values[1].integer), lowByte(values[2].integer), lowByte(values[3].integer),
                         lowByte(values[4].integer), static_cast<uint32_t>(values[5].integer), delay.real),
            line, delay);
}

void ParseActions::dataDump(const TokenValue& node, const TokenValue (&data)[5], const TokenValue& delay, int line)
{
    // An unknown node ends the call before the bytes are checked, since reports about the data of
    // an entry that is left out would not help.
    auto nodeObject = declaredNode(node, Reference::ScheduleNode);
    if (!nodeObject)
        return;
    for (const TokenValue& value : data)
        fits(value, 0xFF, Check::CutCommandByte, "DataDump");
    addItem(ScheduleItem(SCHEDULE_DATA_DUMP, std::move(nodeObject), data[0].integer, data[1].integer,
                         data[2].integer, data[3].integer, data[4].integer, delay.real),
            line, delay);
}

void ParseActions::signalGroupEntry(bool first)
{
    auto& groups = container(root_.signalGroups, first);
    if (!scratch_.signalGroup.getName().empty())
        groups.push_back(std::make_shared<SignalGroup>(scratch_.signalGroup));
}

void ParseActions::signalGroup(const TokenValue& name, int32_t size)
{
    SignalGroup& group = scratch_.signalGroup;
    group.setName(toString(text(name)));
    group.setSize(static_cast<uint32_t>(size));
    group.setLine(name.line);
    keyed_.clear();
    keyEntries(group.getSignalOffsetsBegin(), group.getSignalOffsetsEnd(), scratch_.groupSignalLines);
    reportRepeats(Check::RepeatedGroupSignal,
                  [&](const Keyed& entry) { return itemText(text(name), ": ", entry.name); });
}

// The name is kept on purpose: the entry becomes an empty group of size 0, so a representation
// that names the group still finds it.
void ParseActions::signalGroupError(std::string_view name)
{
    scratch_.signalGroup.setName(toString(name));
    scratch_.signalGroup.setSize(0);
    // A faulty group does not take over the entries of the group before it.
    scratch_.signalGroup.clearSignalOffsets();
    scratch_.groupSignalLines.clear();
}

void ParseActions::groupSignal(const TokenValue& signal, int32_t offset, bool first)
{
    if (first) {
        scratch_.signalGroup.clearSignalOffsets();
        scratch_.groupSignalLines.clear();
    }
    // Unlike in a frame, an unknown signal is reported and then kept: root_ supplies an object
    // with that name, and the group keeps the entry with its offset.
    auto member = declaredSignal(signal, Reference::GroupSignal);
    if (!member)
        member = root_.findSignal(text(signal), true);
    scratch_.signalGroup.addSignalOffset(SignalOffset(std::move(member), static_cast<uint32_t>(offset)));
    scratch_.groupSignalLines.push_back(signal.line);
}

void ParseActions::encodingTypeEntry(bool first)
{
    auto& types = container(root_.signalEncodingTypes, first);
    if (!scratch_.encodingType.getName().empty())
        types.push_back(std::make_shared<SignalEncodingType>(scratch_.encodingType));
}

void ParseActions::encodingType(std::string_view name, bool withEncodings, int line)
{
    scratch_.encodingType.setName(toString(name));
    scratch_.encodingType.setLine(line);
    // The scratch type is reused, so values, problems and entries of the type before may still be
    // there. All three have to go before the check below, which would otherwise charge them to
    // this name.
    if (!withEncodings) {
        scratch_.encodingType.clearEncodings();
        scratch_.encodingProblems.clear();
        scratch_.encodingEntries.clear();
    }
    checkEncodingType(scratch_.encodingType.getName());
}

void ParseActions::encoding(bool first)
{
    // encodingProblems is not cleared with the other two lists: the first value was read before
    // this call, and physicalValue may already have noted a problem with it.
    if (first) {
        scratch_.encodingType.clearEncodings();
        scratch_.encodingEntries.clear();
    }
    scratch_.encodingType.addEncoding(scratch_.encoding);
    scratch_.encodingEntries.push_back(scratch_.encodingEntry);
}

void ParseActions::logicalValue(const TokenValue& value, std::string_view label, int line)
{
    scratch_.encoding = std::make_shared<LogicalSignalEncoding>(static_cast<uint32_t>(value.integer), toString(label));
    scratch_.encodingEntry = {line, value};
}

void ParseActions::physicalValue(const TokenValue& min, const TokenValue& max, const TokenValue& scale,
                                 const TokenValue& offset, std::string_view unit, int line)
{
    // Reported with the type's name, which the text gives after its values.
    const auto problem = [&](Check check, std::string item) {
        scratch_.encodingProblems.push_back({line, check, std::move(item)});
    };
    // A range from 200 to 100 is noted as a problem and still stored as given; equal limits pass.
    if (min.integer > max.integer)
        problem(Check::PhysicalRange, itemText("physical_value ", text(min), itemText(", ", text(max))));
    for (const auto& [value, check, field] :
         {std::tuple{&scale, Check::Scale, "scale "}, std::tuple{&offset, Check::Offset, "offset "}}) {
        bool tooLarge = false;
        // A result of 0.0 can be a real zero or the mark of a number too large to hold, and the
        // value alone does not tell which. So the text is read once more with a flag for the
        // second case. A token without text has nothing to read and is passed over.
        if (value->real == 0.0 && value->length) [[unlikely]]
            readReal(text(*value).data(), text(*value).size(), &tooLarge);
        if (tooLarge)
            problem(check, itemText(field, text(*value)));
    }
    scratch_.encoding = std::make_shared<PhysicalSignalEncoding>(
        static_cast<uint32_t>(min.integer), static_cast<uint32_t>(max.integer), scale.real, offset.real,
        toString(unit));
    scratch_.encodingEntry = {line, {}};
}

void ParseActions::bcdValue()
{
    scratch_.encoding = std::make_shared<BCDSignalEncoding>();
    // encoding notes one entry per value, so the empty entry has to replace the one before; a
    // stale one would give this encoding the line and value of another.
    scratch_.encodingEntry = {};
}

void ParseActions::asciiValue()
{
    scratch_.encoding = std::make_shared<ASCIISignalEncoding>();
    scratch_.encodingEntry = {};
}

void ParseActions::representationEntry(bool first)
{
    // Signals and lines are appended together and in the same order, so that checkWholeFile can
    // count through both. An entry that is left out adds neither, and the lines stay in step.
    auto& representations = container(root_.signalRepresentations, first);
    if (first)
        representedLines_.clear();
    if (!scratch_.representationLeftOut) {
        representations.push_back(scratch_.representation);
        const auto& lines = scratch_.representedLines;
        representedLines_.insert(representedLines_.end(), lines.begin(), lines.end());
    }
}

void ParseActions::representation(const TokenValue& encodingType, bool withSignals)
{
    // A faulty entry has no signals to represent.
    if (!withSignals) {
        reportDropped(Item::Representation, encodingType);
        scratch_.representationLeftOut = true;
        scratch_.representation.clearSignals();
        scratch_.representedLines.clear();
        return;
    }
    // The Signal_encoding_types section stands before the representations.
    auto type = root_.findEncodingType(text(encodingType), false);
    // Has to be read before the type is moved below. An unknown type does not stop the action:
    // representationEntry sees the flag and skips the entry.
    scratch_.representationLeftOut = !type;
    if (!type)
        reportUndeclared(encodingType.line, text(encodingType), Reference::RepresentationType);
    scratch_.representation.setEncodingType(std::move(type));
}

void ParseActions::representedSignal(const TokenValue& signal, bool first)
{
    if (first) {
        scratch_.representation.clearSignals();
        scratch_.representedLines.clear();
    }
    // The name may be that of a signal or of a signal group. One that is neither has been reported
    // and is left out, and the rest of the list stays in use.
    if (auto represented = declaredSignal(signal, Reference::RepresentedSignal)) {
        scratch_.representation.addSignal(std::move(represented));
        scratch_.representedLines.push_back(signal.line);
    }
}

} // namespace ldf
