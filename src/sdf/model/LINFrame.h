#pragma once
// An unconditional LIN frame ("lframe"): the frame fields and the LIN
// protocol version that selects its checksum model.

#include <cstdint>
#include <memory>
#include <string>

#include "sdf/model/AbstractFrame.h"

namespace sdf::model {

class LINFrame : public AbstractFrame {
public:
    LINFrame(uint32_t frameNumber, const std::string& name, uint32_t frameId, uint32_t nodeNumber, int32_t size,
             uint32_t flags, uint32_t linVersion);

    bool isLINItem() const override { return true; }
    // Number 0, the same fields, no signal list and no mappings.
    std::shared_ptr<SDFBaseItem> clone() const override;

    uint32_t getLINVersion() const { return linVersion_; }

private:
    uint32_t linVersion_;
};

} // namespace sdf::model
