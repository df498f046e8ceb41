#pragma once
// The mapping of constant bytes into the messages of a bus protocol service:
// the service (left end; the right end stays empty), three option flags, the
// position in the message, the bytes and their size.

#include "sdf/model/ServiceReferences.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sdf::model {

class BUSProtocolServiceConstantReference : public ServiceConstantReferenceBase, public ServiceMappingOptions {
public:
    using Ptr = std::shared_ptr<BUSProtocolServiceConstantReference>;

    BUSProtocolServiceConstantReference(const std::shared_ptr<BUSProtocolService>& service, uint8_t option0,
                                        uint8_t option1, uint8_t option2, int16_t offset,
                                        std::vector<uint8_t> constant, uint32_t size);

    // Same service, options, offset, bytes and size; no parent.
    utils::ReferenceBase::Ptr clone() override;

    uint16_t getOffset() const { return static_cast<uint16_t>(offset_); }
    void setOffset(int16_t offset) { offset_ = offset; }
    std::vector<uint8_t> getConstant() const { return constant_; }
    void setConstant(std::vector<uint8_t> constant) { constant_ = std::move(constant); }
    uint32_t getSize() const { return size_; }
    void setSize(uint32_t size) { size_ = size; }

    static void packFlags(uint64_t& word, const Ptr& reference, uint32_t layout);
    static bool unpackFlags(uint64_t word, const Ptr& reference);

private:
    int16_t offset_;
    std::vector<uint8_t> constant_;
    uint32_t size_;
};

} // namespace sdf::model
