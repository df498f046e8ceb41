/*
 * Follows a download from "download_start" through its stream messages to "download_end", keeping
 * byte counts and checksums on the way. A fault noted in the stream does not end the download; it
 * is remembered and decides the outcome at the end. An image is kept only when no fault was noted
 * and the announced size and checksum match. The accepted messages then wait for takeAccepted().
 */
#include "simdevice/SimDownload.h"

#include "dp/DpCodec.h"
#include "simdevice/SimDevice.h"
#include "simdevice/SimStreamReader.h"


namespace kxsim {
namespace {

// Commands that may come between stream messages without belonging to them.
bool isDeviceCommand(const std::string& name)
{
    return name == "nop" || name == "targetid" || name == "sdfinfo" || name == "reset";
}

} // namespace

bool namedInt(const std::vector<uint8_t>& message, const char* field, int64_t& value)
{
    StreamMessage m;
    return readStreamMessage(message, m) && m.number(field, value);
}

std::pair<uint32_t, uint32_t> SimDownload::sdfinfo() const
{
    if (!image_)
        return {0, 0};
    // Bit 0 of the flags selects the kind: flags 0 gives 1, flags 1 gives 2.
    return {(image_->flags & 1) ? 2u : 1u, image_->crc};
}

std::optional<SimImage> SimDownload::channelImage(int32_t chid) const
{
    auto it = channelImages_.find(chid);
    if (it == channelImages_.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::pair<int32_t, std::vector<std::vector<uint8_t>>>> SimDownload::takeAccepted()
{
    // Moving from an optional leaves it engaged, so without the reset a second call would hand out
    // a hollowed-out entry.
    auto out = std::move(accepted_);
    accepted_.reset();
    return out;
}

void SimDownload::take(const ReceivedCommand& command, bool scripted, Reply& reply)
{
    if (command.name == "download_start") {
        // A scripted refusal leaves the previous image and all download state as they were.
        if (scripted && reply.code != 0)
            return;
        int64_t v = 0;
        active_ = true;
        // Without "datasize" the expected size is 0, which any stream bytes will contradict at the
        // end.
        dataSize_ = namedInt(command.bytes, "datasize", v) ? static_cast<uint32_t>(v) : 0;
        flags_ = namedInt(command.bytes, "flags", v) ? static_cast<uint32_t>(v) : 0;
        // Without "chid" the value is -1, and a negative chid means the device's own image instead
        // of a channel's.
        chid_ = namedInt(command.bytes, "chid", v) ? static_cast<int32_t>(v) : -1;
        received_ = 0;
        count_ = 0;
        downloadCrc_.reset();
        inFile_ = inSection_ = false;
        failure_.clear();
        stream_.clear();
        // The old image is gone once a new one is being written.
        if (chid_ < 0)
            image_.reset();
        else
            channelImages_.erase(chid_);
        return;
    }
    if (command.name == "download_end") {
        finish(command, scripted, reply);
        return;
    }
    if (active_ && !isDeviceCommand(command.name))
        streamMessage(command, reply);
}

void SimDownload::streamMessage(const ReceivedCommand& command, Reply& reply)
{
    // Indexes count from 0 within a download, so failAt 0 hits the first stream message.
    const int index = static_cast<int>(count_++);
    const std::vector<uint8_t>& bytes = command.bytes;
    received_ += static_cast<uint32_t>(bytes.size());
    stream_.push_back(bytes);
    downloadCrc_.update(bytes.data(), bytes.size());
    if (!command.nextInSameRead.empty() && !isDeviceCommand(command.nextInSameRead))
        failure_ = "two stream messages in flight";
    int64_t v = 0;
    if (command.name == "sdf_begin") {
        inFile_ = true;
        fileCrc_.reset();
    } else if (command.name == "sdf_section_end") {
        inSection_ = false;
        // The cast compares the low 32 bits, so a field value of -1 matches a checksum of
        // 0xFFFFFFFF.
        if (!namedInt(bytes, "crcsection", v) || static_cast<uint32_t>(v) != sectionCrc_.getValue())
            failure_ = "crcsection mismatch";
    } else if (command.name == "sdf_end") {
        inFile_ = false;
        if (!namedInt(bytes, "crcsdf", v) || static_cast<uint32_t>(v) != fileCrc_.getValue())
            failure_ = "crcsdf mismatch";
    }
    // The order of these steps sets what the checksums cover: the section one leaves out both its
    // begin and end messages, the file one includes "sdf_begin" but not "sdf_end".
    if (inSection_)
        sectionCrc_.update(bytes.data(), bytes.size());
    if (inFile_)
        fileCrc_.update(bytes.data(), bytes.size());
    if (command.name == "sdf_section_begin") {
        inSection_ = true;
        sectionCrc_.reset();
    }
    if (index == script_.failAt) {
        reply = Reply{};
        reply.code = script_.failCode;
        failure_ = "failed at message " + std::to_string(index);
    } else if (index == script_.silentAt) {
        reply = Reply{};
        reply.mode = Reply::NoAnswer;
        failure_ = "silent at message " + std::to_string(index);
    }
}

void SimDownload::finish(const ReceivedCommand& command, bool scripted, Reply& reply)
{
    if (!active_)
        return;
    active_ = false;
    int64_t v = 0;
    std::string failure = failure_;
    // These checks replace a fault noted in the stream, so lastFailure_ names the last one found
    // here.
    if (scripted && reply.code != 0)
        failure = "download_end refused";
    else if (received_ != dataSize_)
        failure = "datasize " + std::to_string(dataSize_) + " but " + std::to_string(received_) + " received";
    else if (!namedInt(command.bytes, "crcdownload", v) || static_cast<uint32_t>(v) != downloadCrc_.getValue())
        failure = "crcdownload mismatch";
    lastFailure_ = failure;
    if (!failure.empty()) {
        stream_.clear();
        if (!scripted && script_.refuseBadImage)
            reply.code = -1;
        return;
    }
    const SimImage image{flags_, downloadCrc_.getValue(), received_, count_};
    // The channel id travels with the messages; an earlier accepted download not yet taken is
    // replaced.
    accepted_.emplace(chid_, std::move(stream_));
    stream_.clear();
    if (chid_ < 0)
        image_ = image;
    else
        channelImages_[chid_] = image;
}

} // namespace kxsim
