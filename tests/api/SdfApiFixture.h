#pragma once
// The simulated device through the C API with the project's own small LDF
// (tools/kx_demo.ldf) loaded on its LIN channel, and helpers to find its
// items by name.

#include "api/ApiFixture.h"
#include "support/LdfCorpus.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace kxtest {

inline const std::string kDemoLdf = KX_SOURCE_DIR "/tools/kx_demo.ldf";

// The demo's LDF first, then the corpus files when they are present.
inline std::vector<std::string> ldfFiles()
{
    std::vector<std::string> files{kDemoLdf};
    for (const auto& path : ldfCorpusFiles())
        files.push_back(path.string());
    return files;
}

struct LoadedDevice : ApiDevice {
    explicit LoadedDevice(kxsim::LinkKind kind = kxsim::LinkKind::Udp,
                          const std::function<void(kxsim::DeviceConfig&)>& tweak = {}, int download = 0)
        : ApiDevice(kind, tweak)
    {
        loaded = KXC_loadLDF(connection, kDemoLdf.c_str(), download);
    }
    int loaded = -1;

    int signal(const char* name) const { return KXC_SDF_getSignalNr(lin, name); }
    int frame(const char* name) const { return KXC_SDF_getFrameNr(lin, name); }
    // "dissignal" with mode 1 (every value) for each signal of the section.
    bool reportEverySignal() const
    {
        for (int n = 0; n < KXC_getSignalCount(lin); ++n) {
            if (KXC_sendCommand(lin, ("dissignal " + std::to_string(n) + " 1").c_str()) != 0)
                return false;
        }
        return true;
    }

    // Sends a frame report on the LIN channel and waits until the channel
    // stored it.
    bool receive(uint8_t id, std::vector<uint8_t> data, int32_t deviceTime = 1000)
    {
        const int number = KXC_getFrameNrForFrameId(lin, id);
        sendFrame(id, std::move(data), deviceTime);
        _KXC_FRAME frame;
        for (int i = 0; i < 200; ++i) {
            if (number >= 0 && KXC_getLastFrame(lin, number, &frame) == 0 && frame.timestamp == uint32_t(deviceTime))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

// A device of protocol 6 and SDF version 3.21 with the LDF text, written to a
// file of its own, loaded and downloaded into it; it plays what it was given.
struct DownloadedLdf : ApiDevice {
    explicit DownloadedLdf(const std::string& text)
        : ApiDevice(kxsim::LinkKind::Udp, [](kxsim::DeviceConfig& config) {
              kxsim::configureForProtocolVersion(config, 6);
              config.sdfVersion = 321;
              config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}};
          })
    {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("kx_downloaded_" + std::to_string(::getpid()) + ".ldf"))
                                     .string();
        std::ofstream(path, std::ios::binary) << text;
        loaded = KXC_loadLDF(connection, path.c_str(), 1);
        std::filesystem::remove(path);
    }
    int loaded = -1;
};

} // namespace kxtest
