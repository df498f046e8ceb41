#include "sdf/model/Macro.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/MacroCommand.h"
#include "sdf/model/MacroParameter.h"
#include "sdf/model/SDFSupport.h"

namespace sdf::model {

std::shared_ptr<SDFBaseItem> Macro::clone() const
{
    return std::make_shared<Macro>(name_);
}

void Macro::checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                            const DetachSDFSupport& detach)
{
    detachOwnRecords(section, detach);
    if (getParameterCount() > 0)
        attachRecord<314>(section, attach, "macro has named parameters");
}

uint64_t Macro::getParameterCount() const
{
    return countOf<MacroParameter>(this);
}

std::shared_ptr<MacroParameter> Macro::getParameterByIndex(uint64_t index) const
{
    return childAt<MacroParameter>(this, index);
}

std::shared_ptr<MacroParameter> Macro::getParameterByName(const std::string& name) const
{
    return childNamed<MacroParameter>(this, name);
}

const std::string& Macro::getParameterName(uint64_t index) const
{
    auto parameter = getParameterByIndex(index);
    return parameter ? parameter->getName() : fallback_;
}

std::vector<std::string> Macro::getParameterNames() const
{
    std::vector<std::string> names;
    for (const auto& parameter : childrenOf<MacroParameter>(this))
        names.push_back(parameter->getName());
    return names;
}

void Macro::setParameterName(uint64_t index, const std::string& name)
{
    if (auto parameter = getParameterByIndex(index))
        parameter->setName(name);
}

void Macro::setParameterCount(uint64_t count)
{
    std::lock_guard<std::recursive_mutex> guard(getLock());
    auto self = getSharedPtr();
    for (uint64_t c = getParameterCount(); c < count; ++c)
        std::make_shared<MacroParameter>("")->setParent(self);
    for (uint64_t c = getParameterCount(); c > count; --c)
        if (auto parameter = getParameterByIndex(count))
            parameter->setParent(nullptr);
}

void Macro::setParameterNames(const std::vector<std::string>& names)
{
    setParameterCount(names.size());
    for (uint64_t i = 0; i < names.size(); ++i)
        setParameterName(i, names[i]);
}

std::shared_ptr<MacroCommand> Macro::getCommandByIndex(int index) const
{
    return childAt<MacroCommand>(this, static_cast<uint64_t>(static_cast<int64_t>(index)));
}

uint64_t Macro::getCommandCount() const
{
    return countOf<MacroCommand>(this);
}

// Macro lookups of the section.

uint64_t AbstractSection::getMacroCount() const { return countOf<Macro>(this); }

std::shared_ptr<Macro> AbstractSection::getMacroByName(const std::string& name) const
{
    return childNamed<Macro>(this, name);
}

std::shared_ptr<Macro> AbstractSection::getMacroByIndex(uint64_t index) const
{
    return childAt<Macro>(this, index);
}

std::vector<std::shared_ptr<Macro>> AbstractSection::getMacros() const
{
    return childrenOf<Macro>(this);
}

} // namespace sdf::model
