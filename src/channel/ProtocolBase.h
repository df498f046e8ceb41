#pragma once
// The base of the diagnostic protocols that run on a channel (ISO-TP and the
// services above it): a named child of the channel that its protocol-handler
// thread hands every received frame.

#include "core/BaseItem.h"
#include "kestrix/kx_records.h"

#include <memory>
#include <string>

namespace kestrix {

class Channel;

class ProtocolBase : public utils::BaseItem {
public:
    explicit ProtocolBase(std::string name) : name_(std::move(name)) {}
    ~ProtocolBase() override = default;

    const std::type_info& getItemType() const override { return typeid(ProtocolBase); }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }

    // One received frame of the channel, on the channel's protocol-handler
    // thread (never under the handler's mutex).
    virtual void processFrame(const _KXC_JUMBO_FRAME& frame) { (void)frame; }

    // The maker of the ISO-TP protocol objects that Channel::create_ISO_TP_Protocol
    // builds; the ISO-TP protocol installs its own at load time.
    using IsoTpFactory = std::shared_ptr<ProtocolBase> (*)(const std::string& name, Channel& channel);
    static void setIsoTpFactory(IsoTpFactory factory);
    static IsoTpFactory getIsoTpFactory();

private:
    std::string name_;
};

} // namespace kestrix
