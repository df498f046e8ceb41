#pragma once
// One signal visibility entry of a section's JORQ setup: a signal of the
// section's bus description and its visibility values.

#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sdf::model {

class AbstractSignal;

class JORQSignalVisibility : public SDFBaseItem {
public:
    JORQSignalVisibility(const std::shared_ptr<AbstractSignal>& signal, std::vector<int32_t> values)
        : signal_(signal), values_(std::move(values))
    {
    }

    std::shared_ptr<SDFBaseItem> clone() const override;

    // The signal; empty once it is gone.
    std::shared_ptr<AbstractSignal> getSignal() const { return signal_.lock(); }
    std::vector<int32_t> getValues() const { return values_; }
    void setValues(const std::vector<int32_t>& values) { values_ = values; }

private:
    std::weak_ptr<AbstractSignal> signal_;
    std::vector<int32_t> values_;
};

} // namespace sdf::model
