#pragma once
// A named list of device command lines of the device section.

#include "sdf/model/SDFBaseItem.h"

#include <memory>
#include <string>
#include <vector>

namespace sdf::model {

class SequenceCommand;

class Sequence : public SDFBaseItem {
public:
    Sequence(std::string name, std::string description);
    // Copies name and description, not the commands.
    Sequence(const Sequence& other);

    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    std::shared_ptr<SDFBaseItem> clone() const override;

    const std::string& getDescription() const { return description_; }
    void setDescription(std::string description) { description_ = std::move(description); }
    std::vector<std::shared_ptr<SequenceCommand>> getCommands() const;

    // A copy with copies of every command, in order.
    static std::shared_ptr<Sequence> copyWithCommands(const Sequence& sequence);

private:
    std::string name_;
    std::string description_;
};

} // namespace sdf::model
