#pragma once
// A frequency input of a source setup ("freq_input"). The integer that
// follows "scale" in the file has no name; it is kept as scale2 and written
// back in the same place.

#include <cstdint>

#include "sdf/model/SDFBaseItem.h"

namespace sdf::model {

class SourceSetupFreq : public SDFBaseItem {
public:
    SourceSetupFreq(uint32_t srcIndex, uint32_t inputNr, uint32_t scale, uint32_t scale2, uint32_t offset,
                    uint32_t signalNr);

    bool isLINItem() const override { return true; }
    std::shared_ptr<SDFBaseItem> clone() const override;

    uint32_t getSrcIndex() const { return srcIndex_; }
    uint32_t getInputNr() const { return inputNr_; }
    uint32_t getScale() const { return scale_; }
    uint32_t getScale2() const { return scale2_; }
    uint32_t getOffset() const { return offset_; }
    uint32_t getSignalNr() const { return signalNr_; }
    void setSrcIndex(uint32_t v) { srcIndex_ = v; }
    void setInputNr(uint32_t v) { inputNr_ = v; }
    void setScale(uint32_t v) { scale_ = v; }
    void setScale2(uint32_t v) { scale2_ = v; }
    void setOffset(uint32_t v) { offset_ = v; }
    void setSignalNr(uint32_t v) { signalNr_ = v; }

private:
    uint32_t srcIndex_;
    uint32_t inputNr_;
    uint32_t scale_;
    uint32_t scale2_;
    uint32_t offset_;
    uint32_t signalNr_;
};

} // namespace sdf::model
