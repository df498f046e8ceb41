#pragma once
// The bus description of a LIN section, from the "ldf_simple_begin" block.

#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/LINEventFrame.h"

#include <memory>
#include <string>

namespace sdf::model {

class SimplifiedLDF : public AbstractSimplified {
public:
    SimplifiedLDF(std::string protocolVersion, std::string languageVersion, int speed, std::string name);

    std::shared_ptr<SDFBaseItem> clone() const override;
    // Adds a virtual LIN signal numbered after the existing bus signals.
    void createSignal(const std::string& name, uint32_t size, uint32_t flags, uint64_t initialValue,
                      uint32_t codingNumber) override;

    const std::string& getProtocolVersion() const { return protocolVersion_; }
    const std::string& getLanguageVersion() const { return languageVersion_; }
    // The first event frame with that identifier, or empty.
    std::shared_ptr<LINEventFrame> eventFrameById(int id) const;

private:
    std::string protocolVersion_;
    std::string languageVersion_;
};

} // namespace sdf::model
