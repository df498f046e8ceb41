#pragma once
// A menu entry that lets the user edit a signal.

#include "sdf/model/TovrinUISignal.h"

namespace sdf::model {

class TovrinUIEditableSignal : public TovrinUISignal {
public:
    TovrinUIEditableSignal(std::string name, const std::shared_ptr<AbstractSignal>& signal)
        : TovrinUISignal(std::move(name), signal, KIND_EDITABLE_SIGNAL)
    {
    }

    std::shared_ptr<SDFBaseItem> clone() const override
    {
        return std::make_shared<TovrinUIEditableSignal>(getName(), getSignal());
    }
};

} // namespace sdf::model
