// Linked as the tools are (the library's archive, from which the linker takes
// only the objects a program calls, and --gc-sections): a channel of a
// connection opened through the C API makes ISO-TP protocols, not the plain
// protocol that the channel layer builds while the diagnostic layer has not
// installed its own. It opens the simulated device over UDP on 127.0.0.1
// and exits 0 when the LIN and the CAN channel both give an ISO-TP protocol.
// The protocol's class is read from its type information, so that nothing
// here names the ISO-TP class and pulls its object in by itself.

#include "api/ExportFrame.h"
#include "channel/Channel.h"
#include "channel/ProtocolBase.h"
#include "kestrix/kestrix.h"
#include "simdevice/SimCatalog.h"
#include "simdevice/SimDevice.h"

#include <cstdio>
#include <cstring>
#include <typeinfo>

int main()
{
    kxsim::DeviceConfig config;
    kxsim::configureForProtocolVersion(config, 6);
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}, {2, 1, "CAN1", 500000}};
    kxsim::SimDevice device(kxsim::LinkKind::Udp, config);
    device.start();
    KXC_HANDLE connection = KXC_openNet("127.0.0.1", device.port());
    if (!connection) {
        std::fprintf(stderr, "could not open the simulated device\n");
        return 1;
    }
    int failures = 0;
    for (const int number : {1, 2}) {
        kestrix::api::ChannelCall channel = kestrix::api::resolveChannel(KXC_getChannelHandle(connection, number));
        if (!channel) {
            std::fprintf(stderr, "channel %d: no channel\n", number);
            ++failures;
            continue;
        }
        const std::shared_ptr<kestrix::ProtocolBase> protocol = channel->create_ISO_TP_Protocol("tp", {});
        const char* made = protocol ? typeid(*protocol).name() : "nothing";
        if (!protocol || !std::strstr(made, "Protocol_ISO_TP")) {
            std::fprintf(stderr, "channel %d made %s instead of the ISO-TP protocol\n", number, made);
            ++failures;
        }
    }
    KXC_close(connection);
    device.stop();
    if (failures == 0)
        std::printf("the LIN and the CAN channel make ISO-TP protocols\n");
    return failures == 0 ? 0 : 1;
}
