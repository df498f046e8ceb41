#pragma once
// One request/response exchange of a bus protocol: the names of request and
// response, frame IDs, sizes and timings of both directions (value
// references), its own options (3: the protocol's option applies) and the
// number of the macro that answers it. A child of its protocol; its service
// number is its position there.

#include "sdf/model/SDFBaseItem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace sdf::model {

class BUSProtocol;
class VarRef;

class BUSProtocolService : public SDFBaseItem {
public:
    using Ptr = std::shared_ptr<BUSProtocolService>;

    // The option fields, in their order; options 0 to 10 stand beside the
    // protocol options 1 to 11.
    enum Option : uint32_t {
        TX_FRAME_FORMAT = 0,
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
        NO_RESPONSE,
        OPTION_COUNT
    };
    // An option value that defers to the protocol's option.
    static constexpr uint32_t USE_PROTOCOL = 3;

    BUSProtocolService();
    // Names, options and macro number; new value references copied from
    // other's. No parent.
    BUSProtocolService(const BUSProtocolService& other);
    BUSProtocolService& operator=(const BUSProtocolService&) = delete;
    // Removes the back links that the value references made in their scope.
    ~BUSProtocolService() override;

    std::shared_ptr<SDFBaseItem> clone() const override;
    const std::string& getName() const override { return requestName_; }
    // Sets the request name, and the response name to the same text when it
    // begins with "rsp" (any case), else to "Rsp" + name.
    void setName(const std::string& name) override;
    void checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                         const DetachSDFSupport& detach) override;

    void setRequestName(const std::string& name) { requestName_ = name; }
    const std::string& getResponseName() const { return responseName_; }
    void setResponseName(const std::string& name) { responseName_ = name; }

    uint32_t getOption(Option option) const { return options_[option]; }
    void setOption(Option option, uint32_t value) { options_[option] = value; }
    static uint32_t defaultOption(Option option);
    // The service's own value unless it is 3, then the protocol's option
    // (0 without a protocol).
    uint32_t effectiveOption(Option option, const BUSProtocol* protocol) const;
    uint32_t getNoResponse() const { return options_[NO_RESPONSE]; }
    void setNoResponse(uint32_t v) { options_[NO_RESPONSE] = v; }

    int32_t getMacroNumber() const { return macroNumber_; }
    void setMacroNumber(int32_t number) { macroNumber_ = number; }

    // The protocol the service stands under, or empty.
    std::shared_ptr<BUSProtocol> getProtocol() const;

    const std::shared_ptr<VarRef>& getRequestFrameId() const { return requestFrameId_; }
    const std::shared_ptr<VarRef>& getRequestSlotTime() const { return requestSlotTime_; }
    const std::shared_ptr<VarRef>& getRequestContainerSize() const { return requestContainerSize_; }
    const std::shared_ptr<VarRef>& getRequestPayloadSize() const { return requestPayloadSize_; }
    const std::shared_ptr<VarRef>& getResponseFrameId() const { return responseFrameId_; }
    const std::shared_ptr<VarRef>& getResponseSlotTime() const { return responseSlotTime_; }
    const std::shared_ptr<VarRef>& getResponseContainerSize() const { return responseContainerSize_; }
    const std::shared_ptr<VarRef>& getResponsePayloadSize() const { return responsePayloadSize_; }
    const std::shared_ptr<VarRef>& getResponseDelay() const { return responseDelay_; }

    // The delay the writers before SDF 3.16 store for a service.
    static VarRef getEffectiveDelay(const std::shared_ptr<BUSProtocol>& protocol, const Ptr& service);

    // Service word. Unpacking answers false, changing nothing, for a layout
    // other than 0 and 1; protocol decides whether the no-response option is
    // carried. Packing sets the word from scratch from the service's protocol.
    static bool unpackFlags(uint64_t word, const std::shared_ptr<BUSProtocol>& protocol, const Ptr& service);
    static void packFlags(uint64_t& word, const Ptr& service, uint32_t layout);

private:
    friend class BUSProtocol;
    void initValueReferences();
    void wireValueReferences();

    std::string requestName_;
    std::string responseName_;
    std::shared_ptr<VarRef> requestFrameId_;
    std::shared_ptr<VarRef> requestSlotTime_;
    std::shared_ptr<VarRef> requestContainerSize_;
    std::shared_ptr<VarRef> requestPayloadSize_;
    std::shared_ptr<VarRef> responseFrameId_;
    std::shared_ptr<VarRef> responseSlotTime_;
    std::shared_ptr<VarRef> responseContainerSize_;
    std::shared_ptr<VarRef> responsePayloadSize_;
    std::shared_ptr<VarRef> responseDelay_;
    std::array<uint32_t, OPTION_COUNT> options_;
    int32_t macroNumber_ = -1;
};

} // namespace sdf::model
