#pragma once
// A macro of a section: a named sequence of macro commands with named
// parameters. Its number is its position among the section's macros.

#include "properties/PropertyManager.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdf::model {

class MacroCommand;
class MacroParameter;

class Macro : public SDFBaseItem, public utils::PropertyManager<Macro> {
public:
    explicit Macro(const std::string& name) : name_(name) {}

    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    // A macro with the same name, without commands or parameters.
    std::shared_ptr<SDFBaseItem> clone() const override;
    // A macro with named parameters needs SDF 3.14.
    void checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                         const DetachSDFSupport& detach) override;
    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override { return faceOf(this); }
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }

    // The macro's position among its section's macros; -1 without section.
    int getMacroNumber() const { return indexInParent(); }
    int macroNr() const { return getMacroNumber(); }

    uint64_t getParameterCount() const;
    uint64_t getParameterNameCount() const { return getParameterCount(); }
    std::shared_ptr<MacroParameter> getParameterByIndex(uint64_t index) const;
    // The first parameter of that name (case matters).
    std::shared_ptr<MacroParameter> getParameterByName(const std::string& name) const;
    // The parameter's name, or an empty text for an index without one.
    const std::string& getParameterName(uint64_t index) const;
    std::vector<std::string> getParameterNames() const;
    void setParameterName(uint64_t index, const std::string& name);
    // Appends unnamed parameters or drops the last ones.
    void setParameterCount(uint64_t count);
    void setParameterNames(const std::vector<std::string>& names);

    // The command at index; empty out of range (negative included).
    std::shared_ptr<MacroCommand> getCommandByIndex(int index) const;
    uint64_t getCommandCount() const;

private:
    std::string name_;
    std::string fallback_;
};

} // namespace sdf::model
