#pragma once
// A menu entry that runs a macro; its link is weak. Defined with the macro
// model.

#include "sdf/model/TovrinUIElementBase.h"

namespace sdf::model {

class Macro;

class TovrinUIMacro : public TovrinUIElementBase {
public:
    TovrinUIMacro(std::string name, const std::shared_ptr<Macro>& macro);

    std::shared_ptr<SDFBaseItem> clone() const override;
    std::shared_ptr<utils::BaseItem> getLinkedItem() const override;
    void setLinkedItem(const std::shared_ptr<utils::BaseItem>& item) override;

    std::shared_ptr<Macro> getMacro() const { return macro_.lock(); }
    void setMacro(const std::shared_ptr<Macro>& macro) { macro_ = macro; }

private:
    std::weak_ptr<Macro> macro_;
};

} // namespace sdf::model
