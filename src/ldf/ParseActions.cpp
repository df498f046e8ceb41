#include "ldf/ParseActions.h"

#include "core/ErrorStream.h"
#include "ldf/formatString.h"
#include "ldf/ldfScanner.h"

#include <algorithm>
#include <iostream>

namespace ldf {

namespace {

std::string toString(std::string_view view)
{
    return std::string(view);
}

uint8_t lowByte(int32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

// The section container that an entry goes to: a new one for the first
// entry, else the current one, made when the first entry was an error.
template <class Container>
Container& container(std::shared_ptr<Container>& slot, bool first)
{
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
    return 0;
}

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

constexpr bool rulesInOrder()
{
    for (size_t i = 0; i < std::size(referenceRules); ++i)
        if (static_cast<size_t>(referenceRules[i].reference) != i)
            return false;
    return std::size(referenceRules) == static_cast<size_t>(Reference::RepresentedSignal) + 1;
}
static_assert(rulesInOrder(), "one rule per reference, in the order of the enumeration");

} // namespace

void ParseActions::reportUndeclared(int line, std::string_view name, Reference reference)
{
    const ReferenceRule& rule = referenceRules[static_cast<size_t>(reference)];
    std::string message = "no ";
    message += rule.kind;
    message += " of this name is declared: ";
    message += rule.outcome;
    report(line, message, name);
}

void ParseActions::reportDuplicate(int line, std::string_view name, const char* kind, int first, const char* outcome)
{
    std::string message = kind;
    message += " declared a second time, first at line ";
    message += std::to_string(first);
    message += ": ";
    message += outcome;
    report(line, message, name);
}

std::shared_ptr<Node> ParseActions::declaredNode(const TokenValue& name, Reference reference)
{
    if (auto declared = root_.findDeclaredNode(text(name)))
        return declared;
    return undeclaredNode(name, reference, false);
}

std::shared_ptr<Node> ParseActions::undeclaredNode(const TokenValue& name, Reference reference, bool keep)
{
    const std::string_view node = text(name);
    const size_t composite = compositeIndex_.find(compositeNodes_, node);
    if (composite != NameIndex::npos)
        return compositeNodes_[composite];
    reportUndeclared(name.line, node, reference);
    return keep ? root_.findNode(node, true) : nullptr;
}

std::shared_ptr<GenericFrame> ParseActions::declaredFrame(const TokenValue& name, Reference reference)
{
    auto declared = root_.findDeclaredFrame(text(name));
    if (!declared)
        reportUndeclared(name.line, text(name), reference);
    return declared;
}

std::shared_ptr<GenericSignal> ParseActions::declaredSignal(const TokenValue& name, Reference reference)
{
    // The Signals section stands before every section that names a signal:
    // a name it does not declare (nor name in a faulty entry) is no signal
    // of the file.
    const std::string_view signal = text(name);
    if (auto declared = reference == Reference::RepresentedSignal ? root_.findDeclaredSignalOrGroup(signal)
                                                                  : root_.findDeclaredSignal(signal))
        return declared;
    const size_t faulty = faultySignalIndex_.find(faultySignals_, signal);
    if (faulty != NameIndex::npos)
        return faultySignals_[faulty];
    reportUndeclared(name.line, signal, reference);
    return nullptr;
}

void ParseActions::reportError(ldfFlexLexer& scanner, const char* message)
{
    if (!scannerFailed_)
        reportParseError(scanner, message, &reports_);
}

void ParseActions::reportSyntaxError(ldfFlexLexer& scanner, int unexpected, const int* expected, int count)
{
    if (scannerFailed_)
        return;
    if (isNoSymbol(unexpected)) {
        reportParseError(scanner, "syntax error", &reports_);
        return;
    }
    std::string message = "syntax error, unexpected ";
    message += symbolName(unexpected);
    for (int i = 0; i < count; ++i) {
        message += i == 0 ? ", expecting " : " or ";
        message += symbolName(expected[i]);
    }
    reportParseError(scanner, message, &reports_);
}

void ParseActions::nodeCapabilityFile(int line)
{
    static constexpr const char* message =
        "File is a Node Capability File. \n Please generate Lin Description File first.";
    nodeCapabilityFile_ = true;
    std::cerr << message;
    reports_.add(line, linePrefix(line) + message);
}

void ParseActions::protocolVersion(std::string_view version)
{
    root_.setProtocolVersion(toString(version));
}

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

void ParseActions::master(std::string_view name, double timeBase, double jitter)
{
    root_.nodes.master = std::make_shared<MasterNode>(toString(name), timeBase, jitter);
    root_.nodes.master->extras() = std::move(scratch_.masterExtras);
    scratch_.masterExtras.clear();
}

void ParseActions::masterExtra(std::string_view number, std::string_view unit, bool clear)
{
    if (clear)
        scratch_.masterExtras.clear();
    else
        scratch_.masterExtras.push_back(toString(number) + " " + toString(unit));
}

void ParseActions::slave(std::string_view name, bool first)
{
    if (first)
        root_.nodes.slaves.clear();
    root_.nodes.slaves.push_back(std::make_shared<SlaveNode>(toString(name)));
}

void ParseActions::configuration(bool first)
{
    container(root_.nodeCompositions, first).push_back(std::make_shared<NodeConfiguration>(scratch_.configuration));
}

void ParseActions::configurationName(std::string_view name)
{
    scratch_.configuration.setName(toString(name));
}

void ParseActions::compositeNode(bool first)
{
    if (first)
        scratch_.configuration.clear();
    scratch_.configuration.push_back(scratch_.compositeNode);
}

void ParseActions::compositeNodeName(std::string_view name)
{
    auto node = root_.findNode(name, true);
    if (!root_.findDeclaredNode(name) && compositeIndex_.find(compositeNodes_, name) == NameIndex::npos)
        compositeNodes_.push_back(node);
    scratch_.compositeNode.setNode(std::move(node));
}

void ParseActions::functionalNode(const TokenValue& name, bool first)
{
    if (first)
        scratch_.compositeNode.clearNodes();
    scratch_.compositeNode.addNode(keptNode(name, Reference::LogicalNode));
}

void ParseActions::diagAddress(const TokenValue& node, int32_t address, bool first)
{
    container(root_.diagnosticAddresses, first)
        .emplace_back(keptNode(node, Reference::DiagnosticAddress), static_cast<uint32_t>(address));
}

void ParseActions::signalEntry(bool first)
{
    if (first)
        root_.signals.clear();
    if (!scratch_.signal.getName().empty())
        root_.signals.push_back(std::make_shared<Signal>(scratch_.signal));
}

void ParseActions::signal(const TokenValue& name, int32_t size, const TokenValue& publisher, bool withSubscribers)
{
    Signal& signal = scratch_.signal;
    if (!withSubscribers)
        signal.clearSubscribers();
    signal.setName(toString(text(name)));
    signal.setSize(static_cast<uint32_t>(size));
    signal.setLine(name.line);
    signal.setPublisher(keptNode(publisher, Reference::SignalPublisher));
}

void ParseActions::signalError(std::string_view name)
{
    scratch_.signal.setName({});
    if (name.empty())
        return;
    auto placeholder = std::make_shared<GenericSignal>(toString(name));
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

void ParseActions::initByte(int32_t value, bool first)
{
    if (first) {
        scratch_.initValueCount = 1;
        scratch_.initValueBytes[0] = lowByte(value);
    } else if (scratch_.initValueCount < scratch_.initValueBytes.size()) {
        scratch_.initValueBytes[scratch_.initValueCount++] = lowByte(value);
    }
}

void ParseActions::diagnosticSignals()
{
    root_.diagnosticSignals = std::make_shared<DiagnosticSignals>();
}

void ParseActions::dynamicFrame(int32_t id, bool first)
{
    container(root_.dynamicFrames, first).push_back(static_cast<uint32_t>(id));
}

void ParseActions::frameEntry(bool first)
{
    if (first)
        root_.frames.clear();
    // A frame entry that failed after its colon has no name and is not
    // declared (it would otherwise repeat the frame before it); a frame
    // defined again is reported and keeps its first definition.
    if (!scratch_.frame.getName().empty())
        root_.frames.push_back(std::make_shared<Frame>(scratch_.frame));
}

void ParseActions::frame(std::string_view name, int32_t id, const TokenValue& publisher, int line)
{
    if (root_.getFrameIndex(name) != LINDescriptionFile::NoIndex) {
        report(line, "frame defined a second time: this definition is left out", name);
        scratch_.frame.setName({});
        return;
    }
    scratch_.frame.setName(toString(name));
    scratch_.frame.setId(id);
    scratch_.frame.setPublisher(keptNode(publisher, Reference::FramePublisher));
    scratch_.frame.setLine(line);
}

void ParseActions::frameError()
{
    scratch_.frame.setName({});
}

void ParseActions::frameSize(int32_t size)
{
    scratch_.frame.setSize(size);
}

void ParseActions::frameSignal(const TokenValue& signal, int32_t offset, bool first)
{
    if (first)
        scratch_.frame.clearSignals();
    if (auto declared = declaredSignal(signal, Reference::FrameSignal))
        scratch_.frame.addSignal(SignalOffset(std::move(declared), static_cast<uint32_t>(offset)));
}

void ParseActions::frameSignalsError()
{
    scratch_.frame.clearSignals();
}

void ParseActions::sporadicEntry(bool first)
{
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
    scratch_.sporadicFrame->setName(toString(name));
    scratch_.sporadicFrame->setLine(line);
}

void ParseActions::sporadicFrameError()
{
    // The entry declares nothing: neither an empty object nor, renamed, the
    // object of the entry before.
    scratch_.sporadicFrame.reset();
}

std::shared_ptr<GenericFrame> ParseActions::associatedUnconditional(const TokenValue& frame)
{
    // Associated frames are unconditional frames, which the Frames section
    // declares before the sporadic and event-triggered frames.
    const uint32_t position = root_.getFrameIndex(text(frame));
    if (position != LINDescriptionFile::NoIndex)
        return root_.frames[position];
    reportUndeclared(frame.line, text(frame), Reference::AssociatedFrame);
    return nullptr;
}

void ParseActions::sporadicAssociated(const TokenValue& frame, bool first)
{
    if (first || !scratch_.sporadicFrame)
        scratch_.sporadicFrame = std::make_shared<SporadicFrame>();
    if (auto associated = associatedUnconditional(frame))
        scratch_.sporadicFrame->addFrame(std::move(associated));
}

void ParseActions::eventEntry(bool)
{
    // The first entry creates the section only when there is none.
    auto& frames = container(root_.eventTriggeredFrames, false);
    const auto& frame = scratch_.eventTriggeredFrame;
    if (!frame || frame->getName().empty())
        return;
    frames.push_back(std::make_shared<EventTriggeredFrame>(*frame));
    if (frame->getCollisionResolvingScheduleTable())
        collisionTables_.emplace_back(frames.back(), scratch_.collisionTableLine);
}

void ParseActions::newEventFrame()
{
    scratch_.eventTriggeredFrame = std::make_shared<EventTriggeredFrame>();
}

void ParseActions::eventFrame(std::string_view name, int32_t id, int line)
{
    if (!scratch_.eventTriggeredFrame)
        return;
    // Both definitions stay; names refer to the first, as a lookup finds it.
    if (const auto first = root_.findDeclaredFrame(name))
        reportDuplicate(line, name, "frame", first->getLine(), "names refer to the first");
    scratch_.eventTriggeredFrame->setName(toString(name));
    scratch_.eventTriggeredFrame->setId(id);
    scratch_.eventTriggeredFrame->setLine(line);
}

void ParseActions::eventFrameError()
{
    if (scratch_.eventTriggeredFrame)
        scratch_.eventTriggeredFrame->setName({});
}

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
    if (first)
        scratch_.eventTriggeredFrame->clearFrames();
    if (auto associated = associatedUnconditional(frame))
        scratch_.eventTriggeredFrame->addFrame(std::move(associated));
}

void ParseActions::checkWholeFile()
{
    // Names declared twice: both declarations stay, and names refer to the
    // first, as a lookup finds it.
    const auto repeated = [&](const auto& list, const std::vector<size_t>& positions, const char* kind,
                              const auto& first) {
        for (size_t position : positions) {
            const auto& entry = *list[position];
            reportDuplicate(entry.getLine(), entry.getName(), kind, first(entry.getName()), "names refer to the first");
        }
    };
    repeated(root_.signals, root_.repeatedSignals(), "signal",
             [&](std::string_view name) { return root_.signals[root_.getSignalIndex(name)]->getLine(); });
    repeated(root_.scheduleTables, root_.repeatedScheduleTables(), "schedule table", [&](std::string_view name) {
        return root_.scheduleTables[root_.getScheduleTableIndex(name)]->getLine();
    });
    if (root_.signalEncodingTypes)
        repeated(*root_.signalEncodingTypes, root_.repeatedEncodingTypes(), "encoding type",
                 [&](std::string_view name) { return root_.findEncodingType(name, false)->getLine(); });

    // A table that the Schedule_tables section defined has taken over the
    // placeholder that the reference made.
    for (const auto& [frame, line] : collisionTables_) {
        const auto table = frame->getCollisionResolvingScheduleTable();
        if (!table || root_.getScheduleTableIndex(table->getName()) != LINDescriptionFile::NoIndex)
            continue;
        reportUndeclared(line, table->getName(), Reference::CollisionTable);
        frame->setCollisionResolvingScheduleTable(nullptr);
    }
    collisionTables_.clear();
}

void ParseActions::diagnosticFrames()
{
    root_.diagnosticFrames = std::make_shared<DiagnosticFrames>();
}

void ParseActions::nodeAttributeEntry(bool first)
{
    NodeAttribute& attribute = scratch_.nodeAttribute;
    auto& attributes = container(root_.nodeAttributes, first);
    if (scratch_.nodeAttributeLeftOut) {
        attribute = NodeAttribute();
        return;
    }
    if (!scratch_.protocolGiven || !scratch_.nadGiven)
        report(scratch_.nodeAttributeLine,
               scratch_.protocolGiven ? "node attributes without configured_NAD"
                                      : "node attributes without LIN_protocol",
               nameOf(attribute.node()));
    // Both blocks stay; the node's first block counts, as a lookup finds it.
    if (const auto [first, added] = attributeLines_.try_emplace(attribute.node(), scratch_.nodeAttributeLine); !added)
        reportDuplicate(scratch_.nodeAttributeLine, nameOf(attribute.node()), "node attributes", first->second,
                        "the first block counts");
    attributes.push_back(std::make_shared<NodeAttribute>(attribute));
    attribute = NodeAttribute();
}

void ParseActions::nodeAttribute(const TokenValue& node)
{
    auto declared = declaredNode(node, Reference::AttributeNode);
    scratch_.nodeAttributeLeftOut = !declared;
    scratch_.nodeAttribute.setNode(std::move(declared));
    scratch_.nodeAttributeLine = node.line;
    scratch_.protocolGiven = false;
    scratch_.nadGiven = false;
}

void ParseActions::protocol(std::string_view protocol)
{
    scratch_.nodeAttribute.setProtocol(toString(protocol));
    scratch_.protocolGiven = true;
}

void ParseActions::configuredNAD(int32_t nad)
{
    scratch_.nodeAttribute.setConfiguredNAD(static_cast<uint32_t>(nad));
    scratch_.nadGiven = true;
}

void ParseActions::namedAttribute(std::string_view name)
{
    scratch_.nodeAttribute.namedValues().push_back({toString(name), std::move(scratch_.attributeValue)});
    scratch_.attributeValue.clear();
}

void ParseActions::attributeWord(std::string_view word)
{
    // Words are kept with one blank between them, a comma after its word.
    if (!scratch_.attributeValue.empty() && word != ",")
        scratch_.attributeValue += ' ';
    scratch_.attributeValue += word;
}

void ParseActions::attributeStatementError()
{
    scratch_.attributeValue.clear();
    // The faulty statement was reported; it may have been either of the two.
    scratch_.protocolGiven = scratch_.nadGiven = true;
}

void ParseActions::attributeString(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    attributeWord(quoted);
}

void ParseActions::initialNAD(int32_t nad)
{
    scratch_.nodeAttribute.setInitialNAD(nad);
}

void ParseActions::productId(int32_t supplier, int32_t function, int32_t variant)
{
    scratch_.nodeAttribute.setSupplierId(supplier);
    scratch_.nodeAttribute.setFunctionId(function);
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

void ParseActions::configurableFrame(const TokenValue& frame, int32_t messageId)
{
    // The frames are configured by their positions in the list: an entry
    // that names no declared frame keeps its place, without a frame.
    if (auto declared = declaredFrame(frame, Reference::ConfigurableFrame))
        scratch_.nodeAttribute.addConfigurableFrame({std::move(declared), messageId});
    else
        scratch_.nodeAttribute.addConfigurableFrame({nullptr, messageId, toString(text(frame))});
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
        placeholders.erase(it);
    } else {
        table = std::make_shared<ScheduleTable>();
    }
    table->setName(scratch.getName());
    table->setLine(scratch.getLine());
    table->getItems() = scratch.getItems();
    root_.scheduleTables.push_back(std::move(table));
    scratch.clearItems();
}

void ParseActions::scheduleTableName(const TokenValue& name)
{
    scratch_.scheduleTable.setName(toString(text(name)));
    scratch_.scheduleTable.setLine(name.line);
}

void ParseActions::command(int32_t kind, double delay, int line)
{
    addItem(ScheduleItem(kind, delay), line);
}

void ParseActions::frameSlot(const TokenValue& frame, double delay)
{
    if (auto declared = declaredFrame(frame, Reference::ScheduleFrame))
        addItem(ScheduleItem(std::move(declared), delay), frame.line);
}

void ParseActions::frameCommand(int32_t kind, const TokenValue& node, const TokenValue& frame, double delay, int line)
{
    auto nodeObject = declaredNode(node, Reference::ScheduleNode);
    if (!nodeObject)
        return;
    if (auto frameObject = declaredFrame(frame, Reference::ScheduleFrame))
        addItem(ScheduleItem(kind, std::move(nodeObject), std::move(frameObject), delay), line);
}

void ParseActions::nodeCommand(int32_t kind, const TokenValue& node, double delay, int line)
{
    if (auto nodeObject = declaredNode(node, Reference::ScheduleNode))
        addItem(ScheduleItem(kind, std::move(nodeObject), delay), line);
}

void ParseActions::assignNAD(int32_t nad, int32_t newNad, int32_t supplier, int32_t function, double delay, int line)
{
    addItem(ScheduleItem(static_cast<uint32_t>(nad), static_cast<uint32_t>(newNad), static_cast<uint32_t>(supplier),
                         static_cast<uint32_t>(function), delay),
            line);
}

void ParseActions::freeFormat(const int32_t (&data)[8], double delay, int line)
{
    ScheduleItem item(SCHEDULE_FREE_FORMAT, delay);
    for (int i = 0; i < 8; ++i)
        item.setFreeFormatByte(i, lowByte(data[i]));
    addItem(std::move(item), line);
}

void ParseActions::assignFrameIdRange(const TokenValue& node, int32_t startIndex, const int32_t* pids, double delay,
                                      int line)
{
    auto nodeObject = declaredNode(node, Reference::ScheduleNode);
    if (!nodeObject)
        return;
    if (pids)
        addItem(ScheduleItem(SCHEDULE_ASSIGN_FRAME_ID_RANGE, std::move(nodeObject), startIndex, pids[0], pids[1],
                             pids[2], pids[3], delay),
                line);
    else
        addItem(ScheduleItem(SCHEDULE_ASSIGN_FRAME_ID_RANGE, std::move(nodeObject), startIndex, delay), line);
}

void ParseActions::conditionalChangeNAD(int32_t nad, int32_t id, int32_t byte, int32_t mask, int32_t invert,
                                        int32_t newNad, double delay, int line)
{
    addItem(ScheduleItem(SCHEDULE_CONDITIONAL_CHANGE_NAD, static_cast<uint32_t>(nad), lowByte(id), lowByte(byte),
                         lowByte(mask), lowByte(invert), static_cast<uint32_t>(newNad), delay),
            line);
}

void ParseActions::dataDump(const TokenValue& node, const int32_t (&data)[5], double delay, int line)
{
    if (auto nodeObject = declaredNode(node, Reference::ScheduleNode))
        addItem(ScheduleItem(SCHEDULE_DATA_DUMP, std::move(nodeObject), data[0], data[1], data[2], data[3], data[4],
                             delay),
                line);
}

void ParseActions::signalGroupEntry(bool first)
{
    auto& groups = container(root_.signalGroups, first);
    if (!scratch_.signalGroup.getName().empty())
        groups.push_back(std::make_shared<SignalGroup>(scratch_.signalGroup));
}

void ParseActions::signalGroup(std::string_view name, int32_t size)
{
    scratch_.signalGroup.setName(toString(name));
    scratch_.signalGroup.setSize(static_cast<uint32_t>(size));
}

void ParseActions::signalGroupError(std::string_view name)
{
    scratch_.signalGroup.setName(toString(name));
    scratch_.signalGroup.setSize(0);
    // A faulty group does not take over the entries of the group before it.
    scratch_.signalGroup.clearSignalOffsets();
}

void ParseActions::groupSignal(const TokenValue& signal, int32_t offset, bool first)
{
    if (first)
        scratch_.signalGroup.clearSignalOffsets();
    auto member = declaredSignal(signal, Reference::GroupSignal);
    if (!member)
        member = root_.findSignal(text(signal), true);
    scratch_.signalGroup.addSignalOffset(SignalOffset(std::move(member), static_cast<uint32_t>(offset)));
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
    if (!withEncodings)
        scratch_.encodingType.clearEncodings();
}

void ParseActions::encoding(bool first)
{
    if (first)
        scratch_.encodingType.clearEncodings();
    scratch_.encodingType.addEncoding(scratch_.encoding);
}

void ParseActions::logicalValue(int32_t value, std::string_view label)
{
    scratch_.encoding = std::make_shared<LogicalSignalEncoding>(static_cast<uint32_t>(value), toString(label));
}

void ParseActions::physicalValue(int32_t min, int32_t max, double scale, double offset, std::string_view unit)
{
    scratch_.encoding = std::make_shared<PhysicalSignalEncoding>(static_cast<uint32_t>(min), static_cast<uint32_t>(max),
                                                                  scale, offset, toString(unit));
}

void ParseActions::bcdValue()
{
    scratch_.encoding = std::make_shared<BCDSignalEncoding>();
}

void ParseActions::asciiValue()
{
    scratch_.encoding = std::make_shared<ASCIISignalEncoding>();
}

void ParseActions::representationEntry(bool first)
{
    auto& representations = container(root_.signalRepresentations, first);
    if (!scratch_.representationLeftOut)
        representations.push_back(scratch_.representation);
}

void ParseActions::representation(const TokenValue& encodingType, bool withSignals)
{
    // The Signal_encoding_types section stands before the representations.
    auto type = root_.findEncodingType(text(encodingType), false);
    scratch_.representationLeftOut = !type;
    if (!type)
        reportUndeclared(encodingType.line, text(encodingType), Reference::RepresentationType);
    scratch_.representation.setEncodingType(std::move(type));
    // A faulty entry does not take over the signals of the entry before it.
    if (!withSignals)
        scratch_.representation.clearSignals();
}

void ParseActions::representedSignal(const TokenValue& signal, bool first)
{
    if (first)
        scratch_.representation.clearSignals();
    if (auto represented = declaredSignal(signal, Reference::RepresentedSignal))
        scratch_.representation.addSignal(std::move(represented));
}

} // namespace ldf
