#pragma once
// The least model of a DBC bus description that the conversion into an SDF
// model reads: nodes, signals, messages, value descriptions, the attribute
// records and the bit timing, each a child of one root item, and the links
// between them as utils::Reference children of that root. The library reads
// no DBC text: callers build the model.

#include "core/BaseItem.h"
#include "core/Reference.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dbc::model {

class Node : public utils::BaseItem {
public:
    explicit Node(std::string name) : name(std::move(name)) {}
    const std::string& getName() const override { return name; }

    std::string name;
};

class Signal : public utils::BaseItem {
public:
    // Multiplexer indication: not multiplexed, the multiplexer switch; 0 or
    // more is the switch value at which a multiplexed signal is present.
    static constexpr int64_t NotMultiplexed = -2;
    static constexpr int64_t MultiplexerSwitch = -1;
    // Byte order.
    static constexpr uint8_t MostSignificantFirst = 0;
    static constexpr uint8_t LeastSignificantFirst = 1;

    explicit Signal(std::string name) : name(std::move(name)) {}
    const std::string& getName() const override { return name; }

    std::string name;
    uint64_t startBit = 0;
    int32_t length = 0;
    uint8_t byteOrder = LeastSignificantFirst;
    bool isUnsigned = true;
    double factor = 1.0;
    double offset = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    std::string unit;
    int64_t multiplexer = NotMultiplexed;
};

class Message : public utils::BaseItem {
public:
    // Bit 31 of the identifier marks an extended identifier.
    static constexpr uint64_t ExtendedId = 0x80000000u;

    Message(uint64_t id, std::string name, uint32_t size) : id(id), name(std::move(name)), size(size) {}
    const std::string& getName() const override { return name; }

    uint64_t id;
    std::string name;
    uint32_t size;
};

// One value of a signal's value table; a child of a SignalValueDescription.
class ValueDescription : public utils::BaseItem {
public:
    ValueDescription(double value, std::string description) : value(value), description(std::move(description)) {}

    double value;
    std::string description;
};

// The value table of the signal of that name in the message of that id.
class SignalValueDescription : public utils::BaseItem {
public:
    SignalValueDescription(uint64_t messageId, std::string signalName)
        : messageId(messageId), signalName(std::move(signalName)) {}

    uint64_t messageId;
    std::string signalName;
};

// A value of an attribute: a child of a default or of an attribute record.
template <class T>
class AttributeValue : public utils::BaseItem {
public:
    explicit AttributeValue(T value) : value(std::move(value)) {}

    T value;
};

class AttributeDefinitionValueBase : public utils::BaseItem {};

// The texts of an enumeration attribute; a child of its AttributeDefinition.
class AttributeDefinitionEnumValue : public AttributeDefinitionValueBase {
public:
    explicit AttributeDefinitionEnumValue(std::vector<std::string> texts) : texts(std::move(texts)) {}

    std::vector<std::string> texts;
};

class AttributeDefinition : public utils::BaseItem {
public:
    explicit AttributeDefinition(std::string attributeName) : attributeName(std::move(attributeName)) {}

    std::string attributeName;
};

// The default of an attribute: an AttributeValue child.
class AttributeDefinitionDefault : public utils::BaseItem {
public:
    explicit AttributeDefinitionDefault(std::string attributeName) : attributeName(std::move(attributeName)) {}

    std::string attributeName;
};

// An attribute of the whole bus: an AttributeValue child.
class AttributeDefinitionValue : public utils::BaseItem {
public:
    explicit AttributeDefinitionValue(std::string attributeName) : attributeName(std::move(attributeName)) {}

    std::string attributeName;
};

class SignalAttributeDefinitionValue : public AttributeDefinitionValue {
public:
    SignalAttributeDefinitionValue(std::string attributeName, std::string signalName)
        : AttributeDefinitionValue(std::move(attributeName)), signalName(std::move(signalName)) {}

    std::string signalName;
};

class MessageAttributeDefinitionValue : public AttributeDefinitionValue {
public:
    MessageAttributeDefinitionValue(std::string attributeName, uint64_t messageId)
        : AttributeDefinitionValue(std::move(attributeName)), messageId(messageId) {}

    uint64_t messageId;
};

class BitTiming : public utils::BaseItem {
public:
    explicit BitTiming(uint64_t baudRate) : baudRate(baudRate) {}

    uint64_t baudRate;
};

// The links: the node that transmits a message, a signal of a message, a
// node that receives a signal.
using MessageTransmitter = utils::Reference<Message, Node, utils::ReferenceBase::REF_NONE, 0>;
using MessageSignal = utils::Reference<Message, Signal, utils::ReferenceBase::REF_NONE, 0>;
using SignalReceiver = utils::Reference<Signal, Node, utils::ReferenceBase::REF_NONE, 0>;

} // namespace dbc::model
