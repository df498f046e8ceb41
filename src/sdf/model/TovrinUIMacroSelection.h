#pragma once
// A menu entry that offers a macro selection, with its alias table. Defined
// with the macro model.

#include "sdf/model/TovrinUIElementBase.h"

#include <cstdint>
#include <map>
#include <string>

namespace sdf::model {

class MacroSelection;

class TovrinUIMacroSelection : public TovrinUIElementBase {
public:
    TovrinUIMacroSelection(std::string name, const std::shared_ptr<MacroSelection>& selection);

    std::shared_ptr<SDFBaseItem> clone() const override;
    std::shared_ptr<utils::BaseItem> getLinkedItem() const override;
    void setLinkedItem(const std::shared_ptr<utils::BaseItem>& item) override;

    std::shared_ptr<MacroSelection> getMacroSelection() const { return selection_.lock(); }
    void setMacroSelection(const std::shared_ptr<MacroSelection>& selection) { selection_ = selection; }

    // One text per alias number, ascending; a later text replaces an earlier one.
    const std::map<int32_t, std::string>& getAliases() const { return aliases_; }
    void setAlias(int32_t number, std::string text) { aliases_[number] = std::move(text); }

private:
    std::weak_ptr<MacroSelection> selection_;
    std::map<int32_t, std::string> aliases_;
};

} // namespace sdf::model
