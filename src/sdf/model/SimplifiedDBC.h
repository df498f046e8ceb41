#pragma once
// The bus description of a CAN section ("dbc_simple_begin", "dheader"):
// header flags (bit 1: CAN-FD section), bit timing and the data-phase speed.

#include <cstdint>
#include <memory>
#include <string>

#include "sdf/model/AbstractSimplified.h"

namespace sdf::model {

class SimplifiedDBC : public AbstractSimplified {
public:
    static constexpr uint8_t FLAG_CANFD = 0x02;

    SimplifiedDBC(const std::string& name, uint64_t speed, uint64_t dataSpeed, uint8_t flags, uint32_t btrSjw,
                  uint32_t btrBrp, uint32_t btrSam, uint32_t btrTseg1, uint32_t btrTseg2);

    // Same header values, no items, virtual-signal count 0.
    std::shared_ptr<SDFBaseItem> clone() const override;
    // A CAN-FD description needs SDF 3.15.
    void checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                         const DetachSDFSupport& detach) override;
    // Appends a virtual CANSignal numbered after the existing signals.
    void createSignal(const std::string& name, uint32_t size, uint32_t flags, uint64_t initialValue,
                      uint32_t codingNumber) override;

    uint8_t getFlags() const { return flags_; }
    void setFlags(uint8_t flags) { flags_ = flags; }
    bool isCANFD() const { return (flags_ & FLAG_CANFD) != 0; }
    uint64_t getDataSpeed() const { return dataSpeed_; }
    uint32_t getBtrSjw() const { return btrSjw_; }
    uint32_t getBtrBrp() const { return btrBrp_; }
    uint32_t getBtrSam() const { return btrSam_; }
    uint32_t getBtrTseg1() const { return btrTseg1_; }
    uint32_t getBtrTseg2() const { return btrTseg2_; }

private:
    uint8_t flags_;
    uint32_t btrSjw_;
    uint32_t btrBrp_;
    uint32_t btrSam_;
    uint32_t btrTseg1_;
    uint32_t btrTseg2_;
    uint64_t dataSpeed_;
};

} // namespace sdf::model
