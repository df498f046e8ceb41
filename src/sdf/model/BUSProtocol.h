#pragma once
// A request/response transport protocol of a section's bus description: a
// protocol type, twelve transmission and reception options, five timing and
// filling values held as value references, and its services (children).
// The protocol number is its position among the description's protocols.

#include "sdf/model/SDFBaseItem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace sdf::model {

class VarRef;

class BUSProtocol : public SDFBaseItem {
public:
    using Ptr = std::shared_ptr<BUSProtocol>;

    // The option fields, in their order (also the order of the flag words'
    // descriptor table).
    enum Option : uint32_t {
        SLAVE_MODE = 0,
        TX_FRAME_FORMAT,
        RX_FRAME_FORMAT,
        TX_CAN_FD,
        TX_BITRATE_SWITCH,
        RX_CAN_FD,
        RX_BITRATE_SWITCH,
        TX_FLOW_CONTROL,
        TX_SHORTEN_SINGLE_FRAME,
        TX_SHORTEN_LAST_CONSECUTIVE_FRAME,
        RX_RSID_CHECK,
        RX_GENERAL_ERROR_CODES,
        OPTION_COUNT
    };

    BUSProtocol();
    // Type, name and options; new value references copied from other's. No
    // parent and no services.
    BUSProtocol(const BUSProtocol& other);
    BUSProtocol& operator=(const BUSProtocol&) = delete;
    // Removes the back links that the value references made in their scope.
    ~BUSProtocol() override;

    std::shared_ptr<SDFBaseItem> clone() const override;
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    // Replaces the protocol's records in section by one per version rule that
    // holds, then runs the rules of each service.
    void checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                         const DetachSDFSupport& detach) override;

    uint32_t getProtocolType() const { return protocolType_; }
    void setProtocolType(uint32_t type) { protocolType_ = type; }

    uint32_t getOption(Option option) const { return options_[option]; }
    void setOption(Option option, uint32_t value) { options_[option] = value; }
    // The default of an option: its flag word descriptor's default.
    static uint32_t defaultOption(Option option);
    bool isSlave() const { return options_[SLAVE_MODE] == 1; }

    uint32_t getSlaveMode() const { return options_[SLAVE_MODE]; }
    void setSlaveMode(uint32_t v) { options_[SLAVE_MODE] = v; }
    uint32_t getTxFrameFormat() const { return options_[TX_FRAME_FORMAT]; }
    void setTxFrameFormat(uint32_t v) { options_[TX_FRAME_FORMAT] = v; }
    uint32_t getRxFrameFormat() const { return options_[RX_FRAME_FORMAT]; }
    void setRxFrameFormat(uint32_t v) { options_[RX_FRAME_FORMAT] = v; }
    uint32_t getTxCanFd() const { return options_[TX_CAN_FD]; }
    void setTxCanFd(uint32_t v) { options_[TX_CAN_FD] = v; }
    uint32_t getTxBitrateSwitch() const { return options_[TX_BITRATE_SWITCH]; }
    void setTxBitrateSwitch(uint32_t v) { options_[TX_BITRATE_SWITCH] = v; }
    uint32_t getRxCanFd() const { return options_[RX_CAN_FD]; }
    void setRxCanFd(uint32_t v) { options_[RX_CAN_FD] = v; }
    uint32_t getRxBitrateSwitch() const { return options_[RX_BITRATE_SWITCH]; }
    void setRxBitrateSwitch(uint32_t v) { options_[RX_BITRATE_SWITCH] = v; }
    uint32_t getTxFlowControl() const { return options_[TX_FLOW_CONTROL]; }
    void setTxFlowControl(uint32_t v) { options_[TX_FLOW_CONTROL] = v; }
    uint32_t getTxShortenSingleFrame() const { return options_[TX_SHORTEN_SINGLE_FRAME]; }
    void setTxShortenSingleFrame(uint32_t v) { options_[TX_SHORTEN_SINGLE_FRAME] = v; }
    uint32_t getTxShortenLastConsecutiveFrame() const { return options_[TX_SHORTEN_LAST_CONSECUTIVE_FRAME]; }
    void setTxShortenLastConsecutiveFrame(uint32_t v) { options_[TX_SHORTEN_LAST_CONSECUTIVE_FRAME] = v; }
    uint32_t getRxRsidCheck() const { return options_[RX_RSID_CHECK]; }
    void setRxRsidCheck(uint32_t v) { options_[RX_RSID_CHECK] = v; }
    uint32_t getRxGeneralErrorCodes() const { return options_[RX_GENERAL_ERROR_CODES]; }
    void setRxGeneralErrorCodes(uint32_t v) { options_[RX_GENERAL_ERROR_CODES] = v; }

    // The value references themselves; callers change them in place.
    const std::shared_ptr<VarRef>& getActive() const { return active_; }
    const std::shared_ptr<VarRef>& getRequestSlotTime() const { return requestSlotTime_; }
    const std::shared_ptr<VarRef>& getResponseSlotTime() const { return responseSlotTime_; }
    const std::shared_ptr<VarRef>& getResponseDelay() const { return responseDelay_; }
    const std::shared_ptr<VarRef>& getFillByte() const { return fillByte_; }

    // True for a master protocol of type 0, 1, 2 or 4 under a LIN
    // description: its response delay counts response slots.
    static bool usesSlotTiming(const Ptr& protocol);
    // Turns the delays of the protocol and its services that count time into
    // counts of response slots (files before SDF 3.16).
    static void finalizeTimings(const Ptr& protocol);
    // The delay that the writers before SDF 3.16 store: the constant 50
    // without a protocol, slot time * delay for a slot-timed protocol, else a
    // copy of the response delay.
    static VarRef getEffectiveDelay(const Ptr& protocol);

    // Flag words (the "flags" of "sprotocol"). Unpacking takes the type in
    // any layout and answers false for a layout other than 0 and 1, leaving
    // the options as they were. Packing sets both words from scratch.
    static bool unpackFlags(uint64_t word0, uint64_t word1, const Ptr& protocol);
    static void packFlags(uint64_t& word0, uint64_t& word1, const Ptr& protocol, uint32_t layout);

private:
    void initValueReferences();
    // Scope (the parent) and owner (this protocol) of the value references.
    void wireValueReferences();

    uint32_t protocolType_;
    std::string name_;
    std::array<uint32_t, OPTION_COUNT> options_;
    std::shared_ptr<VarRef> active_;
    std::shared_ptr<VarRef> requestSlotTime_;
    std::shared_ptr<VarRef> responseSlotTime_;
    std::shared_ptr<VarRef> responseDelay_;
    std::shared_ptr<VarRef> fillByte_;
};

} // namespace sdf::model
