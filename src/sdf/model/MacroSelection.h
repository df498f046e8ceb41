#pragma once
// A named list of macros of a section. The macros are not children: one
// link per macro (MacroSelectionMacroReference), children of the section
// in selection order.

#include "core/Reference.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sdf::model {

class Macro;
class MacroSelection;

using MacroSelectionMacroReference = utils::Reference<MacroSelection, Macro, (utils::ReferenceBase::REFLAGS)0, 0>;

class MacroSelection : public SDFBaseItem {
public:
    MacroSelection(uint32_t number, const std::string& name) : number_(number), name_(name) {}

    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    // The same number and name, linked to no macros.
    std::shared_ptr<SDFBaseItem> clone() const override;

    // The number given at construction; files number selections by position.
    uint32_t getNumber() const { return number_; }
    // The index-th macro of the selection; empty out of range, without a
    // section, or when that macro is gone.
    std::shared_ptr<Macro> getMacro(int index);

private:
    uint32_t number_;
    std::string name_;
};

} // namespace sdf::model
