#pragma once
// A CAN input of a source setup ("can_input"): where a value sits in a CAN
// message and how it is scaled. The integer that follows "scale" in the file
// has no name; it is kept as scale2 and written back in the same place.

#include <cstdint>

#include "sdf/model/SDFBaseItem.h"

namespace sdf::model {

class SourceSetupCAN : public SDFBaseItem {
public:
    SourceSetupCAN(uint32_t srcIndex, uint32_t msgId, uint32_t msgIdLen, uint32_t valOffset, uint32_t valLen,
                   uint32_t scale, uint32_t scale2, uint32_t offset, uint32_t signalNr);

    bool isLINItem() const override { return true; }
    std::shared_ptr<SDFBaseItem> clone() const override;

    uint32_t getSrcIndex() const { return srcIndex_; }
    uint32_t getMsgId() const { return msgId_; }
    uint32_t getMsgIdLen() const { return msgIdLen_; }
    uint32_t getValOffset() const { return valOffset_; }
    uint32_t getValLen() const { return valLen_; }
    uint32_t getScale() const { return scale_; }
    uint32_t getScale2() const { return scale2_; }
    uint32_t getOffset() const { return offset_; }
    uint32_t getSignalNr() const { return signalNr_; }
    void setSrcIndex(uint32_t v) { srcIndex_ = v; }
    void setMsgId(uint32_t v) { msgId_ = v; }
    void setMsgIdLen(uint32_t v) { msgIdLen_ = v; }
    void setValOffset(uint32_t v) { valOffset_ = v; }
    void setValLen(uint32_t v) { valLen_ = v; }
    void setScale(uint32_t v) { scale_ = v; }
    void setScale2(uint32_t v) { scale2_ = v; }
    void setOffset(uint32_t v) { offset_ = v; }
    void setSignalNr(uint32_t v) { signalNr_ = v; }

private:
    uint32_t srcIndex_;
    uint32_t msgId_;
    uint32_t msgIdLen_;
    uint32_t valOffset_;
    uint32_t valLen_;
    uint32_t scale_;
    uint32_t scale2_;
    uint32_t offset_;
    uint32_t signalNr_;
};

} // namespace sdf::model
