// The conversion of a DBC model into an SDF model: a version 3.00 file with
// an empty device section and a CAN section whose simplified description
// holds the model's nodes, signals and messages, with encoding types made
// from the signals' scaling and value descriptions. It drives the creator's
// own callbacks in the order of a version 3 file. The model's links and
// records are read once into maps, so the conversion is linear in the model.

#include "sdf/creator/SDFModelCreator.h"

#include "sdf/model/SectionLookupScope.h"

#include "core/MessageHandler.h"
#include "dbc/DbcModel.h"
#include "sdf/creator/NumberHelpers.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/CANSection.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SectionLookupScope.h"

#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace sdf::serialize {

using namespace dbc::model;

namespace {

using ItemMap = std::unordered_map<const utils::BaseItem*, int32_t>;

// The root's children of one class, in order.
template <class T>
std::vector<std::shared_ptr<T>> childrenOf(const utils::BaseItem& root)
{
    // Order matters to the callers: a position in the returned list becomes the node, signal or
    // frame number in the SDF model.
    std::vector<std::shared_ptr<T>> out;
    for (const auto& child : root.getChildrenCopy(typeid(T)))
        if (auto typed = std::dynamic_pointer_cast<T>(child))
            out.push_back(std::move(typed));
    return out;
}

// The first value child of an attribute record.
template <class V>
const AttributeValue<V>* firstValue(const utils::BaseItem& record)
{
    // The pointer does not own the value, so it may be used only while the record keeps its child.
    // Null means that the record has no value of type V, which callers use to tell integers from
    // texts.
    return std::dynamic_pointer_cast<AttributeValue<V>>(record.getChild(typeid(AttributeValue<V>), 0)).get();
}

// A value description's value as a logical encoding value: through 64 bits,
// truncated toward zero, of which the low 32 stay. False for NaN and values
// beyond 64 bits.
bool logicalValue(double value, int32_t& out)
{
    // Written as a negated range test because NaN fails both comparisons and is thereby refused.
    if (!(value > -9223372036854775808.0 - 1.0 && value < 18446744073709551616.0))
        return false;
    // Values from 2^63 up are converted straight to unsigned, as they do not fit a signed 64-bit
    // number; the rest go through signed, because converting a negative double to unsigned is
    // undefined. So -2.7 gives -2, and 4294967295 gives -1 once cut to 32 bits.
    const uint64_t bits = value >= 9223372036854775808.0 ? static_cast<uint64_t>(value)
                                                          : static_cast<uint64_t>(static_cast<int64_t>(value));
    out = static_cast<int32_t>(static_cast<uint32_t>(bits));
    return true;
}

// The signal name alone would not do, since signals in different messages may share it.
struct ValueTableKey {
    uint64_t messageId;
    std::string signalName;
    bool operator==(const ValueTableKey&) const = default;
};

struct ValueTableHash {
    size_t operator()(const ValueTableKey& key) const
    {
        // The multiplication spreads small message identifiers over the high bits before they are
        // mixed with the name's hash. Collisions are harmless, as the map still compares the whole
        // key.
        return std::hash<std::string>()(key.signalName) ^ (std::hash<uint64_t>()(key.messageId) * 0x9E3779B97F4A7C15ull);
    }
};

// The frame format flags that a VFrameFormat or CANFD_BRS text sets.
struct FrameFormat {
    bool canFd = false;
    bool extended = false;
    bool bitRateSwitch = false;
};

// What an attribute record (a default or a message's value) says of the
// frame format: an index into the attribute's enumeration, or a text. An
// index outside the enumeration changes nothing.
void applyFormat(const utils::BaseItem& record, const std::string& name,
                 const std::vector<std::string>& frameFormats, const std::vector<std::string>& brsTexts,
                 FrameFormat& format)
{
    const bool vFrameFormat = name == "VFrameFormat";
    if (!vFrameFormat && name != "CANFD_BRS")
        return;
    const auto& texts = vFrameFormat ? frameFormats : brsTexts;
    const std::string* text = nullptr;
    // An integer is tried first and taken as an index. If the attribute has no enumeration, the
    // list is empty and no index fits, so the format stays as it was.
    if (const auto* index = firstValue<unsigned long long>(record)) {
        if (index->value >= texts.size())
            return;
        text = &texts[index->value];
    } else if (const auto* value = firstValue<std::string>(record)) {
        text = &value->value;
    } else {
        return;
    }
    if (vFrameFormat) {
        // Both flags are assigned, not added, so a message's own text replaces the default fully.
        // "ExtendedCAN_FD" sets both, and a text with neither word clears both.
        format.canFd = text->find("CAN_FD") != std::string::npos;
        format.extended = text->find("Extended") != std::string::npos;
    } else {
        format.bitRateSwitch = text->find('1') != std::string::npos;
    }
}

// The model's links and records, each read once.
struct DBCTables {
    // Reads the links in one pass. Node positions must be filled before it, because transmitter
    // and receiver links are turned into node numbers at once.
    explicit DBCTables(const utils::BaseItem& root)
        : nodes(childrenOf<Node>(root)), signals(childrenOf<Signal>(root)), messages(childrenOf<Message>(root))
    {
        for (size_t i = 0; i < nodes.size(); ++i)
            nodePositions.emplace(nodes[i].get(), static_cast<int32_t>(i));
        for (const auto& child : root.getChildrenCopy(typeid(utils::ReferenceBase))) {
            const auto* link = static_cast<const utils::ReferenceBase*>(child.get());
            const auto left = link->getLeft();
            const auto right = link->getRight();
            // A link that has lost either end says nothing usable and is skipped.
            if (!left || !right)
                continue;
            if (dynamic_cast<const MessageTransmitter*>(link)) {
                // Nodes that are not children of the root have no number, so their links are left
                // out. The first transmitter of a message wins, as emplace does not replace an
                // entry.
                const auto node = nodePositions.find(right.get());
                if (node != nodePositions.end())
                    transmitters.emplace(left.get(), node->second);
            } else if (dynamic_cast<const MessageSignal*>(link)) {
                // Signals gather under their message in link order, which is the order in which
                // convertDBC maps them into the frame.
                messageSignals[left.get()].push_back(std::static_pointer_cast<Signal>(right));
                // The first message linked to a signal stays; convertDBC uses its name to tell
                // signals of equal name apart.
                firstMessage.emplace(right.get(), static_cast<const Message*>(left.get()));
            } else if (dynamic_cast<const SignalReceiver*>(link)) {
                const auto node = nodePositions.find(right.get());
                if (node != nodePositions.end())
                    receivers[left.get()].push_back(node->second);
            }
        }
        // Several tables may share a message and signal name; they are collected and later used
        // together.
        for (const auto& table : childrenOf<SignalValueDescription>(root))
            valueTables[{table->messageId, table->signalName}].push_back(table);
        for (const auto& record : childrenOf<MessageAttributeDefinitionValue>(root))
            messageAttributes[record->messageId].push_back(record);
    }

    std::vector<std::shared_ptr<Node>> nodes;
    std::vector<std::shared_ptr<Signal>> signals;
    std::vector<std::shared_ptr<Message>> messages;
    // Node to its position in nodes, the same number that dnode is given.
    ItemMap nodePositions;
    // Message to the number of its transmitting node.
    ItemMap transmitters;
    std::unordered_map<const utils::BaseItem*, std::vector<std::shared_ptr<Signal>>> messageSignals;
    std::unordered_map<const utils::BaseItem*, const Message*> firstMessage;
    // Signal to the numbers of its receiving nodes.
    std::unordered_map<const utils::BaseItem*, std::vector<int32_t>> receivers;
    // Value tables not yet taken, by message identifier and signal name.
    std::unordered_map<ValueTableKey, std::vector<std::shared_ptr<SignalValueDescription>>, ValueTableHash>
        valueTables;
    std::unordered_map<uint64_t, std::vector<std::shared_ptr<MessageAttributeDefinitionValue>>> messageAttributes;
};

// A BitTiming child takes precedence over the "Baudrate" attribute. Among several attribute
// records the last one counts, and one without an integer value gives 0, as does having none.
uint64_t busSpeed(const utils::BaseItem& root)
{
    if (const auto timing = root.getChild<BitTiming>(0))
        return timing->baudRate;
    uint64_t speed = 0;
    for (const auto& record : childrenOf<AttributeDefinitionValue>(root))
        if (record->attributeName == "Baudrate") {
            const auto* value = firstValue<unsigned long long>(*record);
            speed = value ? value->value : 0;
        }
    return speed;
}

} // namespace

// The device section is opened and closed at once, before the CAN section. The latter is closed by
// convertDBC, which is why no sectionEnd follows here.
SDFModelCreator::SDFModelCreator(const std::shared_ptr<utils::BaseItem>& root, const ConversionProgress& progress)
{
    postProcessProgress_ = progress;
    setHeader(1, 0, "", 300);
    sectionBegin(0, "DeviceSection", "", SECTION_DEVICE, 0);
    sectionEnd();
    sectionBegin(0, "CANSection", "", SECTION_CAN, 0);
    if (root)
        convertDBC(root, progress);
}

// Nodes come first, then signals, then frames, since each step refers to the earlier ones by
// number: signals name their receivers, frames their transmitter and their signals.
void SDFModelCreator::convertDBC(const std::shared_ptr<utils::BaseItem>& root, const ConversionProgress& progress)
{
    DBCTables tables(*root);
    // One step for each node, signal and message: 3 nodes, 10 signals and 4 messages make 17, and
    // the count is raised before each report, so it runs from 1 to 17.
    const auto total = static_cast<int32_t>(tables.nodes.size() + tables.signals.size() + tables.messages.size());
    int32_t done = 0;
    const auto report = [&](const char* text) {
        ++done;
        if (progress)
            progress(total, done, text);
    };

    const uint64_t speed = busSpeed(*root);
    dbcSimpleBegin("", speed, 0, 0, -1, -1, -1, -1, -1);
    // The speed is also kept as the text of a comment item in the section.
    std::make_shared<SDFComment>(1, std::to_string(speed))->setParent(canSection_);
    // Fetched after dbcSimpleBegin, because the signals made below are read back from this
    // description.
    const auto description = canDescription();

    for (size_t i = 0; i < tables.nodes.size(); ++i) {
        report("processing nodes");
        dnode(static_cast<int32_t>(i), tables.nodes[i]->name);
    }

    // The keys are views into the names held by the signals in tables, which outlive this map.
    std::unordered_map<std::string_view, int32_t> nameCounts;
    for (const auto& signal : tables.signals)
        ++nameCounts[signal->name];

    // Signals; each DBC signal keeps the SDF signal made of it.
    std::unordered_map<const Signal*, std::shared_ptr<sdf::model::CANSignal>> made;
    // A lasting empty list lets the call below pass a reference in either case, without copying
    // the receivers.
    static const std::vector<int32_t> noNodes;
    for (size_t i = 0; i < tables.signals.size(); ++i) {
        report("processing signals");
        const Signal& signal = *tables.signals[i];
        // The bits add up: a signed signal with the least significant byte first gets 0x01 and
        // 0x02, so 3, and if it is multiplexed also 0x40, so 0x43.
        int16_t flags = signal.byteOrder == Signal::LeastSignificantFirst ? 1 : 0;
        if (!signal.isUnsigned)
            flags |= 0x02;
        // Stays -1 unless the signal is multiplexed. A multiplexer value of 5 sets 0x40 and passes
        // 5; the switch itself sets 0x20 and keeps -1.
        int64_t muxValue = -1;
        if (signal.multiplexer == Signal::MultiplexerSwitch) {
            flags |= 0x20;
        } else if (signal.multiplexer >= 0) {
            flags |= 0x40;
            muxValue = static_cast<int32_t>(signal.multiplexer);
        }
        std::string name = signal.name;
        // Only names that occur more than once are extended: two signals "Speed" in the messages
        // "Engine" and "Gear" become "Speed@Engine" and "Speed@Gear".
        if (nameCounts[signal.name] > 1) {
            const auto message = tables.firstMessage.find(&signal);
            name += "@" + (message == tables.firstMessage.end() ? std::string("NoFrameLinked?!")
                                                               : message->second->name);
        }
        const auto nodes = tables.receivers.find(&signal);
        dsignal(static_cast<int32_t>(i), name, static_cast<int16_t>(signal.length), 0, -1, flags, -1, muxValue,
                nodes == tables.receivers.end() ? noNodes : nodes->second);
        // Reads back the signal by its position, which relies on dsignal having added exactly one
        // signal for each earlier step. A null result is tolerated, as sdfSignalOf then searches
        // by name.
        made.emplace(&signal, std::dynamic_pointer_cast<sdf::model::CANSignal>(
                                  description->getChild(typeid(sdf::model::AbstractSignal), i)));
    }

    // The first SDF signal of each name, for signals that no DBC signal of the
    // root made and for the start values.
    std::unordered_map<std::string, std::shared_ptr<sdf::model::CANSignal>> byName;
    for (const auto& child : description->getChildrenCopy(typeid(sdf::model::AbstractSignal)))
        if (auto signal = std::dynamic_pointer_cast<sdf::model::CANSignal>(child); signal) {
            // Keyed by the SDF name, including any "@" suffix; a later signal of the same name
            // does not replace the first.
            auto& entry = byName[signal->name()];
            if (!entry)
                entry = std::move(signal);
        }
    // Goes by the DBC object first, which stays exact when names repeat, and falls back to the
    // name. Null means that neither is known, and callers skip the signal.
    const auto sdfSignalOf = [&](const std::shared_ptr<Signal>& signal) -> std::shared_ptr<sdf::model::CANSignal> {
        if (const auto found = made.find(signal.get()); found != made.end() && found->second)
            return found->second;
        const auto named = byName.find(signal->name);
        return named == byName.end() ? nullptr : named->second;
    };

    for (const auto& record : childrenOf<SignalAttributeDefinitionValue>(*root))
        if (record->attributeName == "GenSigStartValue")
            if (const auto* value = firstValue<unsigned long long>(*record)) {
                const auto named = byName.find(record->signalName);
                if (named != byName.end() && named->second)
                    named->second->setInitval(value->value);
            }

    // The frame format enumerations and defaults.
    std::vector<std::string> frameFormats;
    std::vector<std::string> brsTexts;
    // The enumerations must be complete before any default or message value is applied, since
    // those may be indexes into these texts.
    for (const auto& definition : childrenOf<AttributeDefinition>(*root)) {
        const bool vFrameFormat = definition->attributeName == "VFrameFormat";
        if (!vFrameFormat && definition->attributeName != "CANFD_BRS")
            continue;
        if (const auto enumeration = definition->getChild<AttributeDefinitionEnumValue>(0))
            (vFrameFormat ? frameFormats : brsTexts) = enumeration->texts;
    }
    FrameFormat defaults;
    for (const auto& record : childrenOf<AttributeDefinitionDefault>(*root))
        applyFormat(*record, record->attributeName, frameFormats, brsTexts, defaults);

    static const std::vector<std::shared_ptr<Signal>> noSignals;
    // Runs on across all messages and grows only when an encoding type is made, so the numbers
    // have no gaps.
    int32_t encodingCounter = 0;
    // This list and the next are reused from message to message to save allocations, so each must
    // be emptied before it is filled again.
    SignalMaps maps;
    std::vector<std::shared_ptr<SignalValueDescription>> values;
    for (size_t i = 0; i < tables.messages.size(); ++i) {
        report("processing frames");
        const Message& message = *tables.messages[i];
        const auto transmitter = tables.transmitters.find(&message);
        // 255 stands for a message without a known transmitter.
        const int32_t nodeNr = transmitter == tables.transmitters.end() ? 255 : transmitter->second;
        maps.clear();
        std::shared_ptr<sdf::model::CANSignal> multiplexer;
        const auto linked = tables.messageSignals.find(&message);
        const auto& signals = linked == tables.messageSignals.end() ? noSignals : linked->second;
        for (const auto& signal : signals) {
            const auto sdfSignal = sdfSignalOf(signal);
            if (!sdfSignal)
                continue;
            // If a message has several switches, the last one found is used.
            if (sdfSignal->getFlags() & sdf::model::AbstractSignal::FLAG_MULTIPLEXER)
                multiplexer = sdfSignal;
            maps.emplace_back(sdfSignal->signalNr(), static_cast<int32_t>(signal->startBit));

            values.clear();
            if (const auto table = tables.valueTables.find({message.id, signal->name});
                table != tables.valueTables.end()) {
                // Takes the tables out of the map and leaves an empty list there, so each table is
                // used once even if the same message identifier and signal name come up again.
                values.swap(table->second);
            }
            // Factor 1, offset 0 and no unit would change nothing, so no physical encoding is
            // needed. A factor of 0.5 or a unit alone is enough to need one.
            const bool physical = !(signal->factor == 1.0 && signal->offset == 0.0 && signal->unit.empty());
            const auto count = static_cast<int32_t>(values.size()) + (physical ? 1 : 0);
            // With neither scaling nor tables no encoding type is made, and the signal's coding
            // number is left untouched.
            if (count == 0)
                continue;
            // Opens the encoding type that the dencoding calls below fill, so it has to come
            // before them.
            denctype(encodingCounter, signal->name, count, "");
            if (physical) {
                // Four pairs, in the order minimum, maximum, factor and offset, each number split
                // in two by doubleToDecimal.
                std::array<int32_t, 8> decimals{};
                doubleToDecimal(signal->minimum, decimals[0], decimals[1]);
                doubleToDecimal(signal->maximum, decimals[2], decimals[3]);
                doubleToDecimal(signal->factor, decimals[4], decimals[5]);
                doubleToDecimal(signal->offset, decimals[6], decimals[7]);
                dencoding(1, signal->unit, decimals);
            }
            for (const auto& table : values)
                for (const auto& child : table->getChildrenCopy(typeid(ValueDescription))) {
                    const auto& value = static_cast<const ValueDescription&>(*child);
                    std::array<int32_t, 1> logical{};
                    if (!logicalValue(value.value, logical[0])) {
                        debug::getMessageHandler().report(
                            debug::MessageKindWarning, "", 0, "", "default",
                            "Loading DBC: value description \"" + value.description + "\" of signal " +
                                signal->name + " skipped: its value does not fit 64 bits");
                        // Just this one description is left out; the rest of the table is still
                        // converted.
                        continue;
                    }
                    dencoding(0, value.description, logical);
                }
            // Closes the encoding type, so that nothing that follows is added to it.
            currentDBCEncodingType_.reset();
            sdfSignal->setCodingNumber(static_cast<uint32_t>(encodingCounter++));
        }
        // A second pass, because a multiplexed signal may be linked ahead of its switch, whose
        // number is known only after the first pass.
        if (multiplexer)
            for (const auto& signal : signals) {
                const auto sdfSignal = sdfSignalOf(signal);
                if (sdfSignal && (sdfSignal->getFlags() & sdf::model::AbstractSignal::FLAG_MULTIPLEXED))
                    sdfSignal->setMultiplexerReference(multiplexer->signalNr());
            }

        // Starts from a fresh copy, so one message's own settings do not carry over to the next.
        FrameFormat format = defaults;
        if (const auto records = tables.messageAttributes.find(message.id); records != tables.messageAttributes.end())
            for (const auto& record : records->second)
                applyFormat(*record, record->attributeName, frameFormats, brsTexts, format);
        int32_t flags = 0;
        // Either sign is enough, the bit in the identifier or the format text. An extended CAN FD
        // frame with bit rate switch gets 0x01, 0x20 and 0x40, together 0x61.
        if ((message.id & Message::ExtendedId) || format.extended)
            flags |= 0x01;
        if (format.canFd)
            flags |= 0x20;
        if (format.bitRateSwitch)
            flags |= 0x40;
        // The identifier keeps its low 32 bits, so one with bit 31 set is passed as a negative
        // number: 0x80000123 becomes -2147483357.
        dframe(static_cast<int32_t>(i), message.name, static_cast<int32_t>(static_cast<uint32_t>(message.id)), nodeNr,
               static_cast<int32_t>(message.size), 0, 0, flags, maps);
    }
    // Closes the CAN section that the constructor opened, after the last frame has been added.
    sectionEnd();
}

} // namespace sdf::serialize
