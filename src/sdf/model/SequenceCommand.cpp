#include "sdf/model/SequenceCommand.h"

namespace sdf::model {

SequenceCommand::SequenceCommand(std::string command, std::string expect)
    : command_(std::move(command)), expect_(std::move(expect))
{
}

SequenceCommand::SequenceCommand(const SequenceCommand& other)
    : SDFBaseItem(), command_(other.command_), expect_(other.expect_)
{
}

std::shared_ptr<SDFBaseItem> SequenceCommand::clone() const
{
    return std::make_shared<SequenceCommand>(*this);
}

} // namespace sdf::model
