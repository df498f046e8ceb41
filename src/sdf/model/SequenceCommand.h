#pragma once
// One step of a command sequence: a command line and the expected answer.

#include "sdf/model/SDFBaseItem.h"

#include <string>

namespace sdf::model {

class SequenceCommand : public SDFBaseItem {
public:
    SequenceCommand(std::string command, std::string expect);
    SequenceCommand(const SequenceCommand& other);

    // The command line.
    const std::string& getName() const override { return command_; }
    std::shared_ptr<SDFBaseItem> clone() const override;

    const std::string& getCommand() const { return command_; }
    const std::string& getExpect() const { return expect_; }
    void setCommand(std::string command) { command_ = std::move(command); }
    void setExpect(std::string expect) { expect_ = std::move(expect); }

private:
    std::string command_;
    std::string expect_;
};

} // namespace sdf::model
