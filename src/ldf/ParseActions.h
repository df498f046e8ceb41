#pragma once
// The actions that the LDF grammar runs at its reductions: they build every
// entry in a scratch object and hand a copy (or the object) to the model,
// resolving every name through the root's lookups.

#include "ldf/LINDescriptionFile.h"
#include "ldf/ParseLDF.h"
#include "ldf/SectionOrder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ldfFlexLexer;

namespace ldf {

// What the load checks in the values and the declarations of a file: the
// values that the SDF and the bus cannot carry as written, and the items
// given twice. Each is reported with what becomes of the item (see the
// table in ParseActions_Checks.cpp).
enum class Check {
    NegativeDelay,
    ZeroDelay,
    SaturatedDelay,
    FrameId,
    FrameLength,
    SignalSize,
    InitValue,
    InitByte,
    PlacementBeyondFrame,
    PlacementBeyond64,
    Overlap,
    NAD,
    DiagnosticNAD,
    ProductId,
    MessageId,
    CommandByte,
    CutCommandByte,
    PhysicalRange,
    Scale,
    Offset,
    // A sporadic or event-triggered frame whose associated frames are all
    // left out, which the SDF cannot hold: the frame is left out too.
    EmptySporadicFrame,
    EmptyEventFrame,
    // Items given twice, reported with the line of the first.
    RepeatedSignal,
    RepeatedScheduleTable,
    RepeatedEncodingType,
    RepeatedNodeAttributes,
    RepeatedFrameName,
    RepeatedNode,
    MasterAsSlave,
    RepeatedFrameId,
    RepeatedPlacement,
    RepeatedAssociatedFrame,
    RepeatedConfigurableFrame,
    RepeatedConfigurableFrames,
    RepeatedSignalGroup,
    RepeatedGroupSignal,
    RepeatedConfiguration,
    RepeatedCompositeNode,
    RepeatedLogicalNode,
    RepeatedDiagnosticAddress,
    RepeatedRepresentation,
    RepeatedLogicalValue,
};

// Whether a table of rules has one row per enumerator, in the order of the
// enumeration that ends with `last`.
template <class Row, size_t N, class Enum>
constexpr bool rowsInOrder(const Row (&rows)[N], Enum Row::*key, Enum last)
{
    for (size_t i = 0; i < N; ++i)
        if (static_cast<size_t>(rows[i].*key) != i)
            return false;
    return N == static_cast<size_t>(last) + 1;
}

// "<a><b><c>": the texts that name an item, put together only for a report.
std::string itemText(std::string_view a, std::string_view b = {}, std::string_view c = {});

// The scratch objects of one parse.
struct ParseScratch {
    Frame frame;
    Signal signal;
    ScheduleTable scheduleTable;
    SignalGroup signalGroup;
    SignalEncodingType encodingType;
    std::shared_ptr<SignalEncoding> encoding;
    SignalRepresentation representation;
    std::shared_ptr<EventTriggeredFrame> eventTriggeredFrame;
    NodeConfiguration configuration;
    CompositeNode compositeNode;
    // The representation entry names no declared encoding type: it is left out.
    bool representationLeftOut = false;
    // The line of the event-triggered frame's collision-resolving table; 0 for none.
    int collisionTableLine = 0;
    // "<name>: <id>" of the frame being read when the bus cannot carry its id.
    std::string offBusFrame;
    NodeAttribute nodeAttribute;
    int nodeAttributeLine = 0;
    // The block names no declared node: it is left out.
    bool nodeAttributeLeftOut = false;
    bool protocolGiven = false;
    bool nadGiven = false;
    std::string attributeValue;
    std::vector<std::string> masterExtras;
    std::shared_ptr<SporadicFrame> sporadicFrame;
    uint32_t initValueCount = 0;
    std::array<uint8_t, 8> initValueBytes{};
    // The bytes the initial value array gives, also those beyond 8.
    uint32_t initValueGiven = 0;
    // The first byte of the initial value array that is no byte, as written.
    int initByteLine = 0;
    int32_t initByteValue = 0;
    std::string initByteText;
    // The lines of the entries of the frame, the associated frames of the
    // sporadic or event-triggered frame, and the configurable frames of the
    // node attribute block being read, in the order of their lists.
    std::vector<int> frameSignalLines;
    std::vector<int> associatedLines;
    std::vector<int> configurableLines;
    // The lines of the configuration, of its composite nodes and of the
    // logical nodes of the composite node being read.
    int configurationLine = 0;
    int compositeLine = 0;
    std::vector<int> compositeLines;
    std::vector<int> logicalNodeLines;
    // The lines of the signals of the signal group and of the representation
    // entry being read.
    std::vector<int> groupSignalLines;
    std::vector<int> representedLines;
    // The line of the block's first configurable_frames statement; 0 for none.
    int configurableFramesLine = 0;
    // The value encoding read last: its line and, for a logical value, the
    // raw value as written; the same of each encoding of the type being read.
    struct EncodingEntry {
        int line = 0;
        TokenValue raw{};
    };
    EncodingEntry encodingEntry;
    std::vector<EncodingEntry> encodingEntries;
    // Problems of the encoding type's values, reported with its name.
    struct Pending {
        int line;
        Check check;
        std::string item;
    };
    std::vector<Pending> encodingProblems;
};

// Where the token stream stands among the top-level items (header
// statements and sections): an item starts after a ";" or a "}" at brace
// depth 0, so the first item, the file header, is left to the grammar.
struct TopLevelPosition {
    int depth = 0;
    // The next token starts an item; the first token of all counts as one.
    bool itemStart = true;
    bool first = true;
    // The size of the token texts at which the parse keeps only those still
    // referred to: a window of new texts above those kept the last time.
    static constexpr size_t textWindow = 4096;
    size_t textLimit = textWindow;
    // A section's closing brace met right after an error: how many times it
    // is still to be given.
    int pendingCloses = 0;
    TokenValue closeValue{};

    void step(int token)
    {
        switch (token) {
        case '{':
            ++depth;
            itemStart = false;
            break;
        case '}':
            depth -= depth > 0;
            itemStart = depth == 0;
            break;
        case ';':
            itemStart = depth == 0;
            break;
        default:
            itemStart = false;
            break;
        }
    }
};

// Internals of the generated grammar unit that the actions use.
const char* symbolName(int symbol);
bool isNoSymbol(int symbol);
class ParseActions;
int runParser(ldfFlexLexer& scanner, ParseActions& actions);

// The references that a file makes by name, outside the declarations. Each
// names a kind of object, and a name that nothing of that kind declares is
// reported with what becomes of the reference (see the table in the actions).
enum class Reference {
    SignalPublisher,
    Subscriber,
    FramePublisher,
    FrameSignal,
    LogicalNode,
    DiagnosticAddress,
    AssociatedFrame,
    CollisionTable,
    AttributeNode,
    ResponseError,
    FaultStateSignal,
    ConfigurableFrame,
    ScheduleFrame,
    ScheduleNode,
    GroupSignal,
    RepresentationType,
    RepresentedSignal,
};

// The items that the recovery from a syntax error can drop after their
// name (or keyword) was read; each such drop is reported with its name and
// what becomes of it (see the table in the actions).
enum class Item {
    Master,
    Configuration,
    CompositeNode,
    DiagnosticAddress,
    Signal,
    DiagnosticSignals,
    Frame,
    Placement,
    SporadicFrame,
    EventFrame,
    DiagnosticFrames,
    NodeAttributes,
    ScheduleTable,
    FrameSlot,
    SignalGroup,
    EncodingType,
    Representation,
};

class ParseActions {
public:
    enum Timing { P2Min, STMin, NAsTimeout, NCrTimeout };

    // With a feed, the parse reads the runs of the feed; without one, it
    // reads the scanner's text as it stands and ends early when the items
    // are not in the grammar's order (see outOfOrder).
    ParseActions(LINDescriptionFile& root, SectionFeed* feed = nullptr) : root_(root), feed_(feed) {}
    // At the first token of a top-level item: false, and the parse ends,
    // when the item breaks the grammar's order in a parse without a feed.
    bool itemInOrder(ldfFlexLexer& scanner);
    bool outOfOrder() const { return outOfOrder_; }

    // Token function and error reports of the grammar; the end of one run of
    // the text goes on with the next.
    int lex(TokenValue* value, ldfFlexLexer& scanner)
    {
        if (scannerFailed_)
            return 0;
        ++tokenCount_;
        try {
            int token = nextToken(value, scanner, texts_, &reports_);
            while (token == 0 && feed_ && feed_->next(scanner))
                token = nextToken(value, scanner, texts_, &reports_);
            lastToken_ = token;
            return token;
        } catch (const ScannerFatalError& error) {
            return scannerFailure(scanner, error);
        }
    }
    ParseReports& reports() { return reports_; }
    std::string_view text(const TokenValue& value) const { return texts_.view(value); }
    TokenTexts& texts() { return texts_; }
    TopLevelPosition& topLevel() { return topLevel_; }
    void reportError(ldfFlexLexer& scanner, const char* message);
    void reportSyntaxError(ldfFlexLexer& scanner, int unexpected, const int* expected, int count);
    // The tokens read so far: a name's value carries its number.
    int32_t tokenCount() const { return tokenCount_; }
    // The token function is called: an error the parser meets from here on
    // is a new one, reported or not (the parser reports none while it
    // recovers from the one before).
    void tokenRead() { errorReported_ = false; }
    // The recovery from an error reads the token that follows tokens it
    // discarded: it tries that token as the next thing the grammar takes.
    void resumedAfterDiscard() { resumeToken_ = tokenCount_; }
    // The recovery popped the name that began an item: the item is left out.
    // The token the recovery resumed at (the token of the last reported
    // error, or the one after the tokens the recovery discarded), popped by
    // an error the parser does not report, began no item of the text: the
    // recovery tried it as one. Any other name did, the second of two
    // broken items in a row too: it follows what the recovery shifted (the
    // ";" or "}" that ends the entry before it). A signal placement whose
    // name the ":" of a frame follows is that frame, and a frame slot whose
    // name the "{" of a schedule table follows, at the error the parser
    // reports, is that table: the model loses the frame or the table (the
    // "}" before it is missing). Reported once the parse gets past the
    // recovery: a parse that stops reports the error that stopped it, not
    // what it had begun.
    void itemDropped(Item item, const TokenValue& name);
    // After a parse that got over every error: what the recoveries left out.
    void keepDroppedItems();
    bool scannerFailed() const { return scannerFailed_; }
    // The report of the last error that can stop the parse: a syntax error,
    // the parser's own ("memory exhausted"), a failed scanner or a node
    // capability file.
    const std::string& stopError() const { return stopError_; }
    bool isNodeCapabilityFile() const { return nodeCapabilityFile_; }
    // After a parse that read the whole text: the names declared twice, and
    // the references to items that a later section declares (the
    // collision-resolving tables), are checked.
    void checkWholeFile();

    // Header.
    void nodeCapabilityFile(int line);
    void protocolVersion(std::string_view text);
    void protocolVersion(double number);
    void languageVersion(std::string_view text);
    void languageVersion(double number);
    void fileRevision(std::string_view revision);
    void byteOrder(ByteOrder order, int line);
    void speed(double kbps);
    void channelName(std::string_view name);

    // Nodes, compositions, diagnostic addresses.
    void master(const TokenValue& name, double timeBase, double jitter);
    void masterExtra(std::string_view number, std::string_view unit, bool clear);
    void slave(const TokenValue& name, bool first);
    void configuration(bool first);
    void configurationName(const TokenValue& name);
    void compositeNode(bool first);
    void compositeNodeName(const TokenValue& name);
    void functionalNode(const TokenValue& name, bool first);
    void diagAddress(const TokenValue& node, const TokenValue& address, bool first);

    // Signals, diagnostic signals, dynamic frames.
    void signalEntry(bool first);
    // `init` is the scalar initial value, or a value without text for an array.
    void signal(const TokenValue& name, const TokenValue& size, const TokenValue& init, const TokenValue& publisher,
                bool withSubscribers);
    // Without a name the error began no signal.
    void signalError(const TokenValue* name);
    void subscriber(const TokenValue& name, bool first);
    void initValue(int32_t value);
    void initValueArray();
    void initByte(const TokenValue& value, bool first);
    void diagnosticSignals();
    void dynamicFrame(int32_t id, bool first);

    // Frames.
    void frameEntry(bool first);
    // `size` is the frame size as written, or a value of -1 without text.
    void frame(std::string_view name, const TokenValue& id, const TokenValue& size, const TokenValue& publisher,
               int line);
    void frameError(const TokenValue& name);
    void frameSize(int32_t size);
    void frameSignal(const TokenValue& signal, int32_t offset, bool first);
    void frameSignalsError();
    void sporadicEntry(bool first);
    void sporadicFrame(std::string_view name, int line);
    void sporadicFrameError(const TokenValue* name);
    void sporadicAssociated(const TokenValue& frame, bool first);
    void eventEntry(bool first);
    void newEventFrame();
    void eventFrame(std::string_view name, const TokenValue& id, int line);
    void eventFrameError(const TokenValue* name);
    void collisionTable(const TokenValue& table);
    void associatedFrame(const TokenValue& frame, bool first);
    void diagnosticFrames();

    // Node attributes.
    void nodeAttributeEntry(bool first);
    void nodeAttribute(const TokenValue& node);
    void protocol(std::string_view protocol);
    void configuredNAD(const TokenValue& nad);
    void namedAttribute(std::string_view name);
    void attributeWord(std::string_view word);
    void attributeString(std::string_view text);
    void attributeStatementError();
    void initialNAD(const TokenValue& nad);
    void productId(const TokenValue& supplier, const TokenValue& function, int32_t variant);
    void responseError(const TokenValue& signal);
    void faultStateSignal(const TokenValue& signal, bool first);
    void timing(Timing which, double ms);
    // Without a message id the entry gets -1.
    void configurableFrame(const TokenValue& frame, const TokenValue* messageId);
    // A configurable_frames statement ended.
    void configurableFrames(int line);

    // Schedule tables.
    void scheduleTableEntry(bool first);
    void scheduleTableName(const TokenValue& name);
    // Each entry is given with the line of its first token; an entry naming
    // a node or frame that nothing declares is reported and left out.
    // The delay is the number of milliseconds as written.
    void command(int32_t kind, const TokenValue& delay, int line);
    void frameSlot(const TokenValue& frame, const TokenValue& delay);
    void frameCommand(int32_t kind, const TokenValue& node, const TokenValue& frame, const TokenValue& delay,
                      int line);
    void nodeCommand(int32_t kind, const TokenValue& node, const TokenValue& delay, int line);
    // NAD, new NAD, supplier id, function id.
    void assignNAD(const TokenValue (&values)[4], const TokenValue& delay, int line);
    void freeFormat(const TokenValue (&data)[8], const TokenValue& delay, int line);
    void assignFrameIdRange(const TokenValue& node, const TokenValue& startIndex, const TokenValue* pids,
                            const TokenValue& delay, int line);
    // NAD, id, byte, mask, invert, new NAD.
    void conditionalChangeNAD(const TokenValue (&values)[6], const TokenValue& delay, int line);
    void dataDump(const TokenValue& node, const TokenValue (&data)[5], const TokenValue& delay, int line);

    // Signal groups, encoding types, representations.
    void signalGroupEntry(bool first);
    void signalGroup(const TokenValue& name, int32_t size);
    void signalGroupError(std::string_view name);
    void groupSignal(const TokenValue& signal, int32_t offset, bool first);
    void encodingTypeEntry(bool first);
    void encodingType(std::string_view name, bool withEncodings, int line);
    void encoding(bool first);
    void logicalValue(const TokenValue& value, std::string_view text, int line);
    void physicalValue(const TokenValue& min, const TokenValue& max, const TokenValue& scale,
                       const TokenValue& offset, std::string_view text, int line);
    void bcdValue();
    void asciiValue();
    void representationEntry(bool first);
    void representation(const TokenValue& encodingType, bool withSignals);
    void representedSignal(const TokenValue& signal, bool first);

private:
    int scannerFailure(ldfFlexLexer& scanner, const ScannerFatalError& error);
    // Adds the entry with its delay, unless the delay cannot be waited.
    void addItem(ScheduleItem item, int line, const TokenValue& delay);
    // Reports a value (`item` names it with the value as written), or an
    // item given twice with the line of the first.
    void reportCheck(Check check, int line, std::string_view item, int first = 0, std::string_view outcome = {});
    // False after the report when the integer token lies outside 0 to
    // `most`; the report names the item as "<owner><field> <value>".
    bool fits(const TokenValue& value, int64_t most, Check check, std::string_view owner,
              std::string_view field = {});
    // Reports every entry whose key an earlier entry has, with the line of
    // the first, and marks it repeated; `keyed_` holds (key, line, name) in
    // list order, and keeps that order.
    struct Keyed {
        uint64_t key;
        int line;
        uint32_t order;
        std::string_view name;
        bool repeated = false;
    };
    // `item` gives the text that names an entry; with `sameNameCounts`
    // false an entry whose name is the first's is no repeat.
    template <class Item>
    void reportRepeats(Check check, Item item, bool sameNameCounts = true);
    // Appends (object, line, position, name) for each entry that names an
    // object, its position counted from `first` and its line at that
    // position of `lines`.
    template <class Iterator>
    void keyEntries(Iterator begin, Iterator end, const std::vector<int>& lines, uint32_t first = 0);
    template <class List>
    void keyEntries(const List& entries, const std::vector<int>& lines)
    {
        keyed_.clear();
        keyEntries(entries.begin(), entries.end(), lines);
    }
    void checkFrame(Frame& frame, const TokenValue& id, const TokenValue& size);
    // The size and the initial value of the signal being read.
    void checkSignal(const TokenValue& name, const TokenValue& size, const TokenValue& init);
    void checkEncodingType(const std::string& name);

    void report(int line, std::string_view message, std::string_view token) { reports_.add(line, message, token); }
    // "Line: <line> - syntax error in the <item>: <what becomes of it> (<name>)".
    std::string droppedText(Item item, const TokenValue& name) const;
    void reportDropped(Item item, const TokenValue& name) { reports_.add(name.line, droppedText(item, name)); }
    // The declared object that the name token names, or null after the
    // report "no <kind> of this name is declared: <what becomes of it>".
    std::shared_ptr<Node> declaredNode(const TokenValue& name, Reference reference);
    std::shared_ptr<GenericFrame> declaredFrame(const TokenValue& name, Reference reference);
    // A signal, or for a representation a signal or a signal group.
    std::shared_ptr<GenericSignal> declaredSignal(const TokenValue& name, Reference reference);
    // The declared node, or after the report the placeholder of the name:
    // for references that do no harm where they stand.
    std::shared_ptr<Node> keptNode(const TokenValue& name, Reference reference)
    {
        if (auto declared = root_.findDeclaredNode(text(name)))
            return declared;
        return undeclaredNode(name, reference, true);
    }
    // A composite node of the name, else after the report its placeholder
    // when `keep` is set, else null.
    std::shared_ptr<Node> undeclaredNode(const TokenValue& name, Reference reference, bool keep);
    // The unconditional frame that an associated-frame list names, or null after the report.
    std::shared_ptr<GenericFrame> associatedUnconditional(const TokenValue& frame);
    void reportUndeclared(int line, std::string_view name, Reference reference);
    // A sporadic or event-triggered frame left without associated frames:
    // reported and remembered, so that each reference to it tells why it
    // names nothing.
    void leaveOutFrame(Check check, std::string_view name, int line);
    // After the report, true when the name is that of a frame left out.
    bool reportLeftOutFrame(const TokenValue& name, Reference reference);
    // A frame whose id the bus cannot carry keeps its place, but nothing
    // sends it: "<name>: <id>" for such a frame, else null.
    const std::string* offBus(const GenericFrame* frame) const
    {
        if (offBusFrames_.empty()) [[likely]]
            return nullptr;
        const auto found = offBusFrames_.find(frame);
        return found == offBusFrames_.end() ? nullptr : &found->second;
    }
    // After the report with what becomes of the entry, true when the entry
    // names a frame that the bus cannot carry.
    bool reportOffBus(const GenericFrame* frame, int line, std::string_view outcome);
    void keepOffBus(const GenericFrame* frame);

    LINDescriptionFile& root_;
    SectionFeed* feed_;
    ParseReports reports_;
    ParseScratch scratch_;
    TokenTexts texts_;
    TopLevelPosition topLevel_;
    bool scannerFailed_ = false;
    bool errorReported_ = false;
    std::string stopError_;
    int32_t tokenCount_ = 0;
    // The last token read.
    int lastToken_ = 0;
    // The numbers of the token at which the parser reported the last error,
    // and of the last token read after tokens the recovery discarded.
    int32_t errorToken_ = 0;
    int32_t resumeToken_ = 0;
    // The items the last recoveries left out, with their lines.
    std::vector<std::pair<int, std::string>> droppedItems_;
    bool nodeCapabilityFile_ = false;
    ItemOrder order_;
    bool outOfOrder_ = false;
    // The nodes that the composite section names; they count as declared.
    std::vector<std::shared_ptr<Node>> compositeNodes_;
    NameIndex compositeIndex_;
    // The signals that faulty Signals entries name; they count as declared.
    std::vector<std::shared_ptr<GenericSignal>> faultySignals_;
    NameIndex faultySignalIndex_;
    // The line of the first node attribute block of each node.
    std::unordered_map<const Node*, int> attributeLines_;
    // Event-triggered frames with the line of their collision-resolving
    // table, which the Schedule_tables section declares later.
    std::vector<std::pair<std::shared_ptr<EventTriggeredFrame>, int>> collisionTables_;
    // The line of the first unconditional and of the first event-triggered
    // frame of each id; 0 for none.
    std::array<int, 64> frameIdLines_{};
    std::array<int, 64> eventIdLines_{};
    // The ids that the Dynamic_frames section names, as bits.
    uint64_t dynamicIds_ = 0;
    // The sporadic and event-triggered frames left out, by name, with why.
    std::unordered_map<std::string, Check> leftOutFrames_;
    // The frames whose ids the bus cannot carry, with "<name>: <id>".
    std::unordered_map<const GenericFrame*, std::string> offBusFrames_;
    // The line of each configuration, in the order of the compositions.
    std::vector<int> configurationLines_;
    std::unordered_map<const Node*, int> diagAddressLines_;
    // The line of each signal of the representations, in their order.
    std::vector<int> representedLines_;
    std::vector<Keyed> keyed_;
};

// The object that a list entry names, or null.
template <class Object>
inline const Object* namedObject(const std::shared_ptr<Object>& entry)
{
    return entry.get();
}
inline const GenericSignal* namedObject(const SignalOffset& entry)
{
    return entry.signal();
}
inline const Node* namedObject(const CompositeNode& entry)
{
    return entry.getNode().get();
}

template <class Iterator>
inline void ParseActions::keyEntries(Iterator begin, Iterator end, const std::vector<int>& lines, uint32_t first)
{
    uint32_t position = first;
    for (auto entry = begin; entry != end; ++entry, ++position)
        if (const auto* object = namedObject(*entry))
            keyed_.push_back({reinterpret_cast<uintptr_t>(object), position < lines.size() ? lines[position] : 0,
                              position, object->getName()});
}

template <class Item>
inline void ParseActions::reportRepeats(Check check, Item item, bool sameNameCounts)
{
    const size_t count = keyed_.size();
    if (count < 2)
        return;
    const auto repeat = [&](Keyed& entry, const Keyed& first) {
        if (!sameNameCounts && entry.name == first.name)
            return;
        entry.repeated = true;
        reportCheck(check, entry.line, item(entry), first.line);
    };
    // A frame's or a list's few entries are compared pairwise; more are
    // sorted by key, so that the work stays linear in the entries.
    if (count <= 16) {
        for (size_t i = 1; i < count; ++i)
            for (size_t j = 0; j < i; ++j)
                if (keyed_[j].key == keyed_[i].key) {
                    repeat(keyed_[i], keyed_[j]);
                    break;
                }
        return;
    }
    const auto byKey = [](const Keyed& a, const Keyed& b) { return a.key != b.key ? a.key < b.key : a.order < b.order; };
    std::sort(keyed_.begin(), keyed_.end(), byKey);
    for (size_t first = 0, i = 1; i < count; ++i) {
        if (keyed_[i].key != keyed_[first].key)
            first = i;
        else
            repeat(keyed_[i], keyed_[first]);
    }
    std::sort(keyed_.begin(), keyed_.end(), [](const Keyed& a, const Keyed& b) { return a.order < b.order; });
}

} // namespace ldf
