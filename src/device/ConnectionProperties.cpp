// The handle-API face of a connection: seven properties, its channels (all,
// LIN only, CAN only) by position or name, and the loaded SDF file, which
// also answers every name the connection's own tables lack. The common base
// has empty tables.

#include "device/Connection.h"

#include "channel/Channel.h"
#include "sdf/model/SDFFile.h"

namespace kestrix {

namespace {

using Conn = Connection;
template <auto Index, auto Name>
using ChannelChild = utils::PropertyFollowIndexName<Conn, Index, Name>;

[[maybe_unused]] const bool kConnectionBaseTables = utils::PropertyManager<ConnectionBase>::fillTables({});

[[maybe_unused]] const bool kConnectionTables = utils::PropertyManager<Conn>::fillTables(
    {
        {"name", &utils::descriptor<utils::PropertyTemplateGetterOnly<Conn, &Conn::getName>>},
        {"supported_sdf_version",
         &utils::descriptor<utils::PropertyTemplateGetterOnly<Conn, &Conn::getSupportredSDFVersion>>},
        {"channel_count", &utils::descriptor<utils::PropertyTemplateGetterOnly<Conn, &Conn::get_channel_count>>},
        {"lin_channel_count",
         &utils::descriptor<utils::PropertyTemplateGetterOnly<Conn, &Conn::getLINChannelCount>>},
        {"can_channel_count",
         &utils::descriptor<utils::PropertyTemplateGetterOnly<Conn, &Conn::getCANChannelCount>>},
        {"protocol_support_version",
         &utils::descriptor<utils::PropertyTemplateGetterOnly<Conn, &Conn::protocolSupportVersion>>},
        {"timeout_handling_enabled",
         &utils::descriptor<utils::PropertyTemplate<Conn, &Conn::getTimeoutHandlingEnabled,
                                                    &Conn::setTimeoutHandlingEnabled>>},
    },
    {
        {"channel", &utils::descriptor<ChannelChild<&Conn::getChannelByIndex, &Conn::getChannelByName>>},
        {"lin_channel",
         &utils::descriptor<ChannelChild<&Conn::getLINChannelByIndex, &Conn::getLINChannelByName>>},
        {"can_channel",
         &utils::descriptor<ChannelChild<&Conn::getCANChannelByIndex, &Conn::getCANChannelByName>>},
        {"sdf", &utils::descriptor<utils::PropertyFollowVoid<Conn, &Conn::sdfFile>>},
    });

} // namespace

std::shared_ptr<utils::PropertyManagerInterface> Connection::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Connection>>(*this);
}

utils::FurtherManagers Connection::getFurtherManagers()
{
    const std::shared_ptr<sdf::model::SDFFile> sdf = sdfFile();
    return {sdf ? sdf->getPropertyManager() : utils::PropertyManagerPtr()};
}

void Connection::discover(const std::string& kind, std::string& out)
{
    PropertyManager<Connection>::discoverLevel(kind, out);
}

} // namespace kestrix
