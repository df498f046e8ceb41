// The handle-API face of a channel: six properties, its protocols and SDF
// section as children, and the creation of an ISO-TP protocol. A protocol
// or section is handed on as its own face.

#include "channel/Channel.h"

#include "channel/ProtocolBase.h"
#include "sdf/model/AbstractSection.h"

namespace kestrix {

namespace {

template <class Item>
utils::PropertyManagerPtr faceOf(const std::shared_ptr<Item>& item)
{
    return item ? item->getPropertyManager() : utils::PropertyManagerPtr();
}

class ProtocolChild : public utils::PropertyFollowInterface<Channel> {
public:
    Result followIndex(Channel& channel, uint64_t index) const override
    {
        return faceOf(channel.getProtocolByIndex(index));
    }
    Result followName(Channel& channel, const std::string& name) const override
    {
        return faceOf(channel.getProtocolByName(name));
    }
};

class SectionChild : public utils::PropertyFollowInterface<Channel> {
public:
    Result followVoid(Channel& channel) const override { return faceOf(channel.section()); }
};

class IsoTpCreate : public utils::PropertyCreateInterface<Channel> {
public:
    utils::PropertyManagerPtr create(Channel& channel, const std::string& name,
                                     utils::PropertyTokenList&) const override
    {
        const std::shared_ptr<ProtocolBase> protocol = channel.create_ISO_TP_Protocol(name, {});
        utils::PropertyManagerPtr face = faceOf(protocol);
        // A protocol without a face cannot be handed out: it does not stay.
        if (protocol && !face)
            protocol->setParent(nullptr);
        return face;
    }
};

const ProtocolChild kProtocolChild;
const SectionChild kSectionChild;
const IsoTpCreate kIsoTpCreate;

[[maybe_unused]] const bool kChannelTables = utils::PropertyManager<Channel>::fillTables(
    {
        {"name", &utils::descriptor<utils::PropertyTemplateGetterOnly<Channel, &Channel::getName>>},
        {"index", &utils::descriptor<utils::PropertyTemplateGetterOnly<Channel, &Channel::id>>},
        {"log_channel_name",
         &utils::descriptor<
             utils::PropertyTemplate<Channel, &Channel::getLogChannelName, &Channel::setLogChannelName>>},
        {"type", &utils::descriptor<utils::PropertyTemplateGetterOnly<Channel, &Channel::type>>},
        {"max_baudrate_supported",
         &utils::descriptor<utils::PropertyTemplateGetterOnly<Channel, &Channel::getMaxBaudrateSupported>>},
        {"protocol_count",
         &utils::descriptor<utils::PropertyTemplateGetterOnly<Channel, &Channel::getProtocolCount>>},
    },
    {{"protocol", &kProtocolChild}, {"section", &kSectionChild}},
    {{"new_iso_tp_protocol", &kIsoTpCreate}});

} // namespace

// Defined here so that the face's tables come with every program that has the class.
std::shared_ptr<utils::PropertyManagerInterface> Channel::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Channel>>(*this);
}

} // namespace kestrix
