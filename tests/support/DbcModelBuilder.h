#pragma once
// Builds DBC models in code for the tests, the fuzz target and the
// benchmark: every item a child of one root, links as Reference children.

#include "dbc/DbcModel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kxtest {

class DbcModelBuilder {
public:
    DbcModelBuilder() : root_(std::make_shared<utils::BaseItem>()) {}

    const std::shared_ptr<utils::BaseItem>& root() const { return root_; }

    std::shared_ptr<dbc::model::Node> node(const std::string& name);
    // A message; with a transmitter, the link to it.
    std::shared_ptr<dbc::model::Message> message(uint64_t id, const std::string& name, uint32_t size,
                                                 const std::shared_ptr<dbc::model::Node>& transmitter = nullptr);
    // A signal; with a message, the link from it; a link to each receiver.
    std::shared_ptr<dbc::model::Signal> signal(const std::string& name,
                                               const std::shared_ptr<dbc::model::Message>& message,
                                               int32_t length = 8, uint64_t startBit = 0,
                                               const std::vector<std::shared_ptr<dbc::model::Node>>& receivers = {});
    void link(const std::shared_ptr<dbc::model::Message>& message, const std::shared_ptr<dbc::model::Signal>& signal);

    void valueTable(uint64_t messageId, const std::string& signalName,
                    const std::vector<std::pair<double, std::string>>& values);
    void enumeration(const std::string& attribute, const std::vector<std::string>& texts);
    void defaultIndex(const std::string& attribute, unsigned long long index);
    void defaultText(const std::string& attribute, const std::string& text);
    void busAttribute(const std::string& attribute, unsigned long long value);
    void signalAttribute(const std::string& attribute, const std::string& signalName, unsigned long long value);
    void messageIndex(const std::string& attribute, uint64_t messageId, unsigned long long index);
    void messageText(const std::string& attribute, uint64_t messageId, const std::string& text);
    void bitTiming(uint64_t baudRate);

private:
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> item)
    {
        item->setParent(root_);
        return item;
    }

    std::shared_ptr<utils::BaseItem> root_;
};

} // namespace kxtest
