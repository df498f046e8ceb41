#include "sdf/model/Sequence.h"

#include "sdf/model/SequenceCommand.h"

namespace sdf::model {

Sequence::Sequence(std::string name, std::string description)
    : name_(std::move(name)), description_(std::move(description))
{
}

Sequence::Sequence(const Sequence& other)
    : SDFBaseItem(), name_(other.name_), description_(other.description_)
{
}

std::shared_ptr<SDFBaseItem> Sequence::clone() const
{
    return std::make_shared<Sequence>(*this);
}

std::vector<std::shared_ptr<SequenceCommand>> Sequence::getCommands() const
{
    return childrenOf<SequenceCommand>(this);
}

std::shared_ptr<Sequence> Sequence::copyWithCommands(const Sequence& sequence)
{
    auto copy = std::make_shared<Sequence>(sequence);
    for (auto& command : sequence.getCommands())
        std::make_shared<SequenceCommand>(*command)->setParent(copy);
    return copy;
}

} // namespace sdf::model
