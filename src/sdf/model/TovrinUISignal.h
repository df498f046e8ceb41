#pragma once
// A menu entry that shows a signal; its link is weak.

#include "sdf/model/TovrinUIElementBase.h"

namespace sdf::model {

class AbstractSignal;

class TovrinUISignal : public TovrinUIElementBase {
public:
    TovrinUISignal(std::string name, const std::shared_ptr<AbstractSignal>& signal)
        : TovrinUISignal(std::move(name), signal, KIND_SIGNAL)
    {
    }

    std::shared_ptr<SDFBaseItem> clone() const override;
    std::shared_ptr<utils::BaseItem> getLinkedItem() const override;
    void setLinkedItem(const std::shared_ptr<utils::BaseItem>& item) override;

    std::shared_ptr<AbstractSignal> getSignal() const { return signal_.lock(); }
    void setSignal(const std::shared_ptr<AbstractSignal>& signal) { signal_ = signal; }

protected:
    TovrinUISignal(std::string name, const std::shared_ptr<AbstractSignal>& signal, uint32_t kind);

private:
    std::weak_ptr<AbstractSignal> signal_;
};

} // namespace sdf::model
