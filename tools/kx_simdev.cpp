// Runs the simulated device until interrupted (or for --seconds N) and prints
// where the library reaches it and each command it receives. The usage text
// (kx_simdev --help) lists every option.

#include "docgen/SimulatorNotes.h"
#include "simdevice/SimCatalog.h"
#include "simdevice/SimDevice.h"
#include "simdevice/SimEcu.h"
#include "simdevice/SimUdsServer.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

std::atomic<bool> interrupted{false};

void onSignal(int)
{
    interrupted.store(true);
}

constexpr uint16_t kLinChannel = 1;
constexpr uint16_t kCanChannel = 2;

const char* const kUsage =
    "usage: kx_simdev pty|tcp|udp [options]\n"
    "\n"
    "The simulated device: its own channel 0, LIN1 (channel 1) and CAN1 (channel 2,\n"
    "500 kbit/s). pty prints the pseudo-terminal's path: KXC_open(n) opens\n"
    "/dev/ttyUSB<n>, so as root link one to it (ln -s /dev/pts/7 /dev/ttyUSB9,\n"
    "then KXC_open(9)); without root there is no serial road. tcp and udp, which\n"
    "need no rights, print the port on 127.0.0.1. It speaks protocol version 6\n"
    "unless --hwtype or --version choose another device, answers \"version\" and\n"
    "\"status\" with named values, and keeps what is downloaded: \"start\" on LIN1\n"
    "plays the downloaded schedule (\"start schedule=N\" names one, else the first)\n"
    "with the signals' initial values, and \"setsig\" changes them from the next\n"
    "slot; without a download LIN1 sends two built-in frames (0x10 with 3 bytes,\n"
    "0x21 with 4). \"start\" on CAN1 sends the downloaded CAN messages at their\n"
    "cycle times, else a built-in pattern: ids 0x100-0x108 and 0x18DAF100-0x18DAF108\n"
    "with 0 to 8 data bytes, one frame every 5 ms. Report times count microseconds\n"
    "from the device's start.\n"
    "\n"
    "The simulated ECU (a UDS server) answers on CAN1 (request id 0x1, response\n"
    "id 0x2) and on LIN1's diagnostic frames (0x3C/0x3D, NAD 0x7F):\n"
    "DiagnosticSessionControl, TesterPresent, ReadDataByIdentifier (0xF187 part\n"
    "number, 0xF18C serial number, 0xF190 VIN, 0xF195 software version),\n"
    "SecurityAccess (seed 11 22 33 44; key byte i = (seed byte i XOR 0x5A) + i),\n"
    "ReadDTCInformation, ClearDiagnosticInformation, RoutineControl (0xFF00,\n"
    "0x0203), RequestDownload/TransferData/RequestTransferExit (64 KiB from\n"
    "address 0) and the other services of the server.\n";

// After the notes of what the device does not keep.
const char* const kOptions =
    "\n"
    "options:\n"
    "  --hwtype N       the hardware type the device reports\n"
    "  --version N      the firmware version the device reports\n"
    "  --seconds N      end after N seconds (default: run until interrupted)\n"
    "  --no-ecu         no simulated ECU\n"
    "  --no-can-pattern a started CAN1 without a download sends nothing\n"
    "  --ms-time        report times in milliseconds instead of microseconds\n"
    "  --quiet          do not print the received commands\n"
    "  --help           this text\n";

// One note, two blanks in, its further lines four, in lines of at most 80
// characters cut at blanks.
void printWrapped(FILE* out, const std::string& text)
{
    constexpr std::size_t kWidth = 80;
    std::string line = "  ";
    bool fresh = true;  // the line holds its indent only
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(' ', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(from, end - from);
        if (!fresh && line.size() + 1 + word.size() > kWidth) {
            std::fprintf(out, "%s\n", line.c_str());
            line = "    ";
            fresh = true;
        }
        line += (fresh ? "" : " ") + word;
        fresh = false;
        from = end + 1;
    }
    std::fprintf(out, "%s\n", line.c_str());
}

int usage(int code)
{
    FILE* out = code == 0 ? stdout : stderr;
    std::fputs(kUsage, out);
    std::fputs("\nEvery command is answered with code 0. What a device keeps and this one does not\n"
               "(so that these answers are not taken for a device's or for a fault):\n",
               out);
    for (const kxdoc::SimulatorNote& note : kxdoc::kSimulatorNotes)
        printWrapped(out, std::string(note.commands) + ": " + note.answer + ".");
    std::fputs(kOptions, out);
    return code;
}

kxsim::UdsServerConfig ecuServer()
{
    const auto text = [](const char* s) { return kxsim::Bytes(s, s + std::strlen(s)); };
    kxsim::UdsServerConfig c;
    c.dids[0xF187] = text("KX-SIM-0001");
    c.dids[0xF18C] = text("4711");
    c.dids[0xF190] = text("KXSIMVIN000000001");
    c.dids[0xF195] = text("6.0.1");
    c.routines[0xFF00] = {1, 20, 0x02, {0x00}};
    c.routines[0x0203] = {0, 20, 0x01, {0x5A, 0xA5}};
    c.dtcs = {{0x123456, 0x2F, 0x20, 0x05, {}, {}}, {0x0A0B0C, 0x08, 0x40, 0x7F, {}, {}}};
    return c;
}

struct Options {
    kxsim::LinkKind kind = kxsim::LinkKind::Udp;
    std::string kindText;
    long seconds = -1;
    bool ecu = true;
    bool quiet = false;
};

// Every option's effect on the device or the run; false for an unknown one.
bool parse(int argc, char** argv, Options& options, kxsim::DeviceConfig& config)
{
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--no-ecu") {
            options.ecu = false;
        } else if (option == "--no-can-pattern") {
            config.canPattern = false;
        } else if (option == "--ms-time") {
            config.millisecondTime = true;
        } else if (option == "--quiet") {
            options.quiet = true;
        } else if (hasValue && (option == "--hwtype" || option == "--version" || option == "--seconds")) {
            const long value = std::strtol(argv[++i], nullptr, 0);
            if (option == "--hwtype")
                config.hardwareType = static_cast<uint16_t>(value);
            else if (option == "--version")
                config.firmwareVersion = static_cast<uint16_t>(value);
            else
                options.seconds = value;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return usage(0);
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0)
            return usage(0);
    }
    if (argc < 2)
        return usage(2);
    Options options;
    options.kindText = argv[1];
    if (options.kindText == "pty")
        options.kind = kxsim::LinkKind::Pty;
    else if (options.kindText == "tcp")
        options.kind = kxsim::LinkKind::Tcp;
    else if (options.kindText != "udp")
        return usage(2);

    kxsim::DeviceConfig config;
    kxsim::configureForProtocolVersion(config, 6);
    config.channels = {{0, 99, "DEVICE"}, {kLinChannel, 0, "LIN1"}, {kCanChannel, 1, "CAN1", 500000}};
    config.schedule = {{kLinChannel, 0x10, {0, 0x11, 0x22}, 20},
                       {kLinChannel, 0x21, {0, 0xA0, 0xB0, 0xC0}, 50, 1, true}};
    config.canPattern = true;
    // The printer reads only what came since its last look; the device
    // keeps a short history, so that a run of hours stays small.
    config.historyLimit = 1000;
    if (!parse(argc, argv, options, config))
        return usage(2);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // A reader that stopped listening (the demo reads the first line only)
    // must not end the device.
    std::signal(SIGPIPE, SIG_IGN);
    kxsim::SimDevice device(options.kind, config);
    kxsim::Reply version;
    version.values = {kxsim::Element::u16(config.firmwareVersion, "firmware"), kxsim::Element::u16(config.build, "build"),
                      kxsim::Element::str("simulated", "variant")};
    device.setReply("version", version);
    kxsim::Reply status;
    status.values = {kxsim::Element::u32(0, "state"), kxsim::Element::u32(config.channels.size(), "channels")};
    device.setReply("status", status);

    std::unique_ptr<kxsim::SimEcu> ecu;
    if (options.ecu) {
        const auto server = std::make_shared<kxsim::SimUdsServer>(ecuServer());
        ecu = std::make_unique<kxsim::SimEcu>(device, kxsim::protocolVersionOf(config.hardwareType,
                                                                             config.firmwareVersion) >= 1);
        kxsim::IsoTpNodeConfig can;
        can.flow = {{0, 16, 0}};
        kxsim::SimUdsServer::serve(can, server);
        ecu->setPeer(kCanChannel, can);
        kxsim::IsoTpNodeConfig lin;
        lin.receiveId = 0x3C;
        lin.sendId = 0x3D;
        lin.nad = 0x7F;
        lin.lin = true;
        lin.padding = 0xFF;
        kxsim::SimUdsServer::serve(lin, server);
        ecu->setPeer(kLinChannel, lin);
    }
    device.start();
    if (options.kind == kxsim::LinkKind::Pty)
        std::printf("simulated device on %s\n", device.ptyPath().c_str());
    else
        std::printf("simulated device on %s 127.0.0.1:%u\n", options.kindText.c_str(), device.port());
    std::fflush(stdout);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds < 0 ? 0 : options.seconds);
    uint64_t next = 0;
    while (!interrupted.load() && (options.seconds < 0 || std::chrono::steady_clock::now() < end)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (options.quiet)
            continue;
        for (const auto& command : device.receivedFrom(next)) {
            next = command.sequence + 1;
            if (command.chid >= 0)
                std::printf("received \"%s\" chid=%d (%zu bytes)\n", command.name.c_str(), command.chid,
                            command.bytes.size());
            else
                std::printf("received \"%s\" (%zu bytes)\n", command.name.c_str(), command.bytes.size());
        }
        std::fflush(stdout);
    }
    ecu.reset();
    device.stop();
    return 0;
}
