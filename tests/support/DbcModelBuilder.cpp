/*
 * Makes DBC model items and hangs them under one shared root, directly through add or, for values
 * and descriptions, under an item that add has just placed there. Relations between nodes,
 * messages and signals are link items of their own, so one signal can be linked to several
 * messages. Value tables and attributes refer to their targets by name or message id, and nothing
 * here checks that such a target exists or that a name is new.
 */
#include "support/DbcModelBuilder.h"

namespace kxtest {

using namespace dbc::model;

std::shared_ptr<Node> DbcModelBuilder::node(const std::string& name)
{
    return add(std::make_shared<Node>(name));
}

std::shared_ptr<Message> DbcModelBuilder::message(uint64_t id, const std::string& name, uint32_t size,
                                                  const std::shared_ptr<Node>& transmitter)
{
    auto made = add(std::make_shared<Message>(id, name, size));
    // Without a transmitter no link item is made at all, rather than one with an empty end.
    if (transmitter)
        add(std::make_shared<MessageTransmitter>(made, transmitter));
    return made;
}

std::shared_ptr<Signal> DbcModelBuilder::signal(const std::string& name, const std::shared_ptr<Message>& message,
                                                int32_t length, uint64_t startBit,
                                                const std::vector<std::shared_ptr<Node>>& receivers)
{
    auto made = add(std::make_shared<Signal>(name));
    // Both are stored as given: a length of 80 is accepted for a signal in an 8-byte message,
    // which has 64 bits.
    made->length = length;
    made->startBit = startBit;
    // A null message leaves the signal unlinked; link can tie it to one or more messages later.
    if (message)
        link(message, made);
    for (const auto& receiver : receivers)
        add(std::make_shared<SignalReceiver>(made, receiver));
    return made;
}

void DbcModelBuilder::link(const std::shared_ptr<Message>& message, const std::shared_ptr<Signal>& signal)
{
    add(std::make_shared<MessageSignal>(message, signal));
}

void DbcModelBuilder::valueTable(uint64_t messageId, const std::string& signalName,
                                 const std::vector<std::pair<double, std::string>>& values)
{
    auto table = add(std::make_shared<SignalValueDescription>(messageId, signalName));
    // The parent here is the table, not the root, and the builder keeps no pointer to the
    // description.
    for (const auto& [value, text] : values)
        std::make_shared<ValueDescription>(value, text)->setParent(table);
}

void DbcModelBuilder::enumeration(const std::string& attribute, const std::vector<std::string>& texts)
{
    auto definition = add(std::make_shared<AttributeDefinition>(attribute));
    // One child holds the whole list in the given order, where valueTable makes a child for each
    // entry.
    std::make_shared<AttributeDefinitionEnumValue>(texts)->setParent(definition);
}

void DbcModelBuilder::defaultIndex(const std::string& attribute, unsigned long long index)
{
    // add runs as the argument of setParent, so the default is under the root before its value is
    // attached to it.
    std::make_shared<AttributeValue<unsigned long long>>(index)->setParent(
        add(std::make_shared<AttributeDefinitionDefault>(attribute)));
}

void DbcModelBuilder::defaultText(const std::string& attribute, const std::string& text)
{
    // The type of the value item follows the method: the text "2" here and the index 2 in
    // defaultIndex give items of different types.
    std::make_shared<AttributeValue<std::string>>(text)->setParent(
        add(std::make_shared<AttributeDefinitionDefault>(attribute)));
}

void DbcModelBuilder::busAttribute(const std::string& attribute, unsigned long long value)
{
    std::make_shared<AttributeValue<unsigned long long>>(value)->setParent(
        add(std::make_shared<AttributeDefinitionValue>(attribute)));
}

void DbcModelBuilder::signalAttribute(const std::string& attribute, const std::string& signalName,
                                      unsigned long long value)
{
    // The item names the signal alone, whereas valueTable also takes the message id.
    std::make_shared<AttributeValue<unsigned long long>>(value)->setParent(
        add(std::make_shared<SignalAttributeDefinitionValue>(attribute, signalName)));
}

void DbcModelBuilder::messageIndex(const std::string& attribute, uint64_t messageId, unsigned long long index)
{
    std::make_shared<AttributeValue<unsigned long long>>(index)->setParent(
        add(std::make_shared<MessageAttributeDefinitionValue>(attribute, messageId)));
}

void DbcModelBuilder::messageText(const std::string& attribute, uint64_t messageId, const std::string& text)
{
    std::make_shared<AttributeValue<std::string>>(text)->setParent(
        add(std::make_shared<MessageAttributeDefinitionValue>(attribute, messageId)));
}

void DbcModelBuilder::bitTiming(uint64_t baudRate)
{
    add(std::make_shared<BitTiming>(baudRate));
}

} // namespace kxtest
