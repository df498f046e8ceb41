#pragma once
// What the simulated device does with a download: "download_start" opens it,
// every other message until "download_end" is a stream message that it
// answers, counts and checks ("crcsection", "crcsdf", one message in flight),
// and "download_end" keeps the image only when "datasize", "crcdownload" and
// every check match. A section download (with "chid") keeps its image per
// channel, and its stream messages for the bus model. Scripts: fail or stay
// silent at stream message k.

#include "core/Crc.h"
#include "simdevice/SimMessage.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kxsim {

struct ReceivedCommand;
struct Reply;

// One kept image.
struct SimImage {
    uint32_t flags = 0;
    uint32_t crc = 0;        // the "crcdownload" it came with
    uint32_t size = 0;       // its bytes
    uint32_t messages = 0;
};

struct DownloadScript {
    int failAt = -1;          // stream message that answers failCode
    int32_t failCode = -1;
    int silentAt = -1;        // stream message that gets no answer
    // A "download_end" whose checks failed answers -1; otherwise it answers
    // as any command does and only the image is not kept.
    bool refuseBadImage = false;
};

class SimDownload {
public:
    // Called for every command under the device's lock: scripted tells
    // whether a scripted reply was chosen; the download may replace the reply.
    void take(const ReceivedCommand& command, bool scripted, Reply& reply);

    // The values of "sdfinfo": kind and CRC of the whole image, 0 and 0
    // without one.
    std::pair<uint32_t, uint32_t> sdfinfo() const;
    void setScript(const DownloadScript& script) { script_ = script; }
    const std::optional<SimImage>& image() const { return image_; }
    std::optional<SimImage> channelImage(int32_t chid) const;
    // Why the last download_end was refused; empty when it was accepted.
    const std::string& lastFailure() const { return lastFailure_; }
    uint32_t streamMessages() const { return count_; }
    void forget() { image_.reset(); channelImages_.clear(); }
    // The channel of the download that began last (-1 for a whole file)
    // while it runs.
    std::optional<int32_t> activeChannel() const { return active_ ? std::optional<int32_t>(chid_) : std::nullopt; }
    // The stream messages of the download accepted last, once: its channel
    // (-1 for a whole file) and the messages in order.
    std::optional<std::pair<int32_t, std::vector<std::vector<uint8_t>>>> takeAccepted();

private:
    void streamMessage(const ReceivedCommand& command, Reply& reply);
    void finish(const ReceivedCommand& command, bool scripted, Reply& reply);

    bool active_ = false;
    int32_t chid_ = -1;
    uint32_t dataSize_ = 0;
    uint32_t flags_ = 0;
    uint32_t received_ = 0;
    uint32_t count_ = 0;
    utils::crc downloadCrc_;
    utils::crc fileCrc_;
    utils::crc sectionCrc_;
    bool inSection_ = false;
    bool inFile_ = false;
    std::string failure_;
    std::string lastFailure_;
    DownloadScript script_;
    std::optional<SimImage> image_;
    std::map<int32_t, SimImage> channelImages_;
    std::vector<std::vector<uint8_t>> stream_;
    std::optional<std::pair<int32_t, std::vector<std::vector<uint8_t>>>> accepted_;
};

// The value of the integer after the field name, anywhere in the message.
bool namedInt(const std::vector<uint8_t>& message, const char* field, int64_t& value);

} // namespace kxsim
