// Runs the simulated device until interrupted (or for --seconds N) and prints
// where the library reaches it and each command it receives.
//
//   kx_simdev pty|tcp|udp [--hwtype N] [--version N] [--seconds N]
//
// pty prints the pseudo-terminal's path (map a COM port number to it); tcp
// and udp print the port on 127.0.0.1.
//
// The device has its own channel 0, LIN1 and CAN1, speaks protocol version 6
// (unless --hwtype or --version choose another device), answers "version" and
// "status" with named values, and after "start" on LIN1 sends two frames of
// its schedule until "stop".

#include "simdevice/SimCatalog.h"
#include "simdevice/SimDevice.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::atomic<bool> interrupted{false};

void onSignal(int)
{
    interrupted.store(true);
}

int usage()
{
    std::fprintf(stderr, "usage: kx_simdev pty|tcp|udp [--hwtype N] [--version N] [--seconds N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string kindText = argv[1];
    kxsim::LinkKind kind;
    if (kindText == "pty")
        kind = kxsim::LinkKind::Pty;
    else if (kindText == "tcp")
        kind = kxsim::LinkKind::Tcp;
    else if (kindText == "udp")
        kind = kxsim::LinkKind::Udp;
    else
        return usage();

    kxsim::DeviceConfig config;
    kxsim::configureForProtocolVersion(config, 6);
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}, {2, 1, "CAN1", 500000}};
    config.schedule = {{1, 0x10, {0, 0x11, 0x22}, 20}, {1, 0x21, {0, 0xA0, 0xB0, 0xC0}, 50, 1, true}};
    long seconds = -1;
    for (int i = 2; i + 1 < argc; i += 2) {
        const long value = std::strtol(argv[i + 1], nullptr, 0);
        if (std::strcmp(argv[i], "--hwtype") == 0)
            config.hardwareType = static_cast<uint16_t>(value);
        else if (std::strcmp(argv[i], "--version") == 0)
            config.firmwareVersion = static_cast<uint16_t>(value);
        else if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = value;
        else
            return usage();
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // A reader that stopped listening (the demo reads the first line only)
    // must not end the device.
    std::signal(SIGPIPE, SIG_IGN);
    kxsim::SimDevice device(kind, config);
    kxsim::Reply version;
    version.values = {kxsim::Element::u16(config.firmwareVersion, "firmware"), kxsim::Element::u16(config.build, "build"),
                      kxsim::Element::str("simulated", "variant")};
    device.setReply("version", version);
    kxsim::Reply status;
    status.values = {kxsim::Element::u32(0, "state"), kxsim::Element::u32(config.channels.size(), "channels")};
    device.setReply("status", status);
    device.start();
    if (kind == kxsim::LinkKind::Pty)
        std::printf("simulated device on %s\n", device.ptyPath().c_str());
    else
        std::printf("simulated device on %s 127.0.0.1:%u\n", kindText.c_str(), device.port());
    std::fflush(stdout);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds < 0 ? 0 : seconds);
    std::size_t shown = 0;
    while (!interrupted.load() && (seconds < 0 || std::chrono::steady_clock::now() < end)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto received = device.received();
        for (; shown < received.size(); ++shown) {
            const auto& command = received[shown];
            if (command.chid >= 0)
                std::printf("received \"%s\" chid=%d (%zu bytes)\n", command.name.c_str(), command.chid,
                            command.bytes.size());
            else
                std::printf("received \"%s\" (%zu bytes)\n", command.name.c_str(), command.bytes.size());
        }
        std::fflush(stdout);
    }
    device.stop();
    return 0;
}
