#pragma once
// A LIN node ("lnode"): the master with its time base and jitter, or a slave
// with its NAD. The fields that a role does not use hold -1.

#include <cstdint>
#include <memory>
#include <string>

#include "sdf/model/AbstractNode.h"

namespace sdf::model {

class LINNode : public AbstractNode {
public:
    enum Kind : int32_t { Master = 0, Slave = 1 };

    // A slave node.
    LINNode(uint32_t nodeNumber, const std::string& name, int32_t nad);
    // A master node.
    LINNode(uint32_t nodeNumber, const std::string& name, int32_t timeBase, int32_t jitter);

    bool isLINItem() const override { return true; }
    // A master or slave of the same role and values, number 0.
    std::shared_ptr<SDFBaseItem> clone() const override;
    uint32_t getNodeKind() const override { return static_cast<uint32_t>(kind_); }

    int32_t getTimeBase() const { return timeBase_; }
    int32_t getJitter() const { return jitter_; }
    int32_t getNAD() const { return nad_; }
    bool isMaster() const { return kind_ == Master; }

private:
    int32_t timeBase_;
    int32_t jitter_;
    int32_t nad_;
    int32_t kind_;
};

} // namespace sdf::model
