// The connection's downloads and loaders: the model goes through the device
// writer into the download sink, which then sends it message by message.

#include "channel/Channel.h"
#include "channel/Transaction.h"
#include "core/Crc.h"
#include "core/DeviceTypeCatalog.h"
#include "core/ErrorCatalog.h"
#include "core/ErrorCodes.h"
#include "core/ErrorStream.h"
#include "core/LoadSettings.h"
#include "core/LibrarySettings.h"
#include "core/MessageHandler.h"
#include "device/Connection.h"
#include "device/SDFSerializeToDevice.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/reader/SDFDeserializer.h"
#include "sdf/creator/SDFModelCreator.h"
#include "sdf/creator/LoadLDFText.h"
#include "sdf/writer/SDFSerializerFactory.h"

#include <stdexcept>

namespace kestrix {
namespace {

using Items = std::vector<std::shared_ptr<utils::BaseItem>>;

// Passed to createSerializer where a single section's index could stand.
constexpr uint32_t kAllSections = 0xFFFFFFFFu;
// Passed to downloadStart in place of a channel number when the whole file is sent.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// Versions are written as major times 100 plus minor, so 200 is 2.00 and 300 is 3.00.
constexpr uint32_t kMinimumVersion = 200;
constexpr uint32_t kSectionMinimumVersion = 300;
constexpr uint32_t kDeviceChannel = 0;
// The downloadSDF mode that first asks the device what it holds and sends nothing when that
// already matches.
constexpr uint32_t kSkipMode = 2;
// Bit 0 of the file flags: the device reports such an image as kind 2.
constexpr uint32_t kKindFlag = 0x1;

// Empty entries are left out, so a place in this list equals the file's section index only when
// there are none.
Items sectionsOf(const sdf::model::SDFFile& file)
{
    Items items;
    const uint64_t count = file.getSectionCount();
    for (uint64_t i = 0; i < count; ++i) {
        if (auto section = file.getSectionByIndex(i))
            items.push_back(section);
    }
    return items;
}

// A version as its major part, a point and its minor part in two digits.
std::string versionText(uint32_t version)
{
    // 205 becomes "2.05" and 213 becomes "2.13"; without the added zero, 205 would read as "2.5".
    const uint32_t minor = version % 100;
    return std::to_string(version / 100) + "." + (minor < 10 ? "0" : "") + std::to_string(minor);
}

int32_t refuseVersion(uint32_t supported, uint32_t required)
{
    debug::ErrorStream("", 0, "", "default") << "sdf version of device (" << versionText(supported)
                                             << ") does not support required version (" << versionText(required)
                                             << "), please update firmware";
    return KX_ERR_FIRMWARE_TOO_OLD;
}

void notify(const char* text)
{
    // The local pointer keeps the callback alive during the call, even if another one is set
    // meanwhile.
    const std::shared_ptr<const ProgressCallback> progress = utils::getProgressCallback();
    if (progress)
        notifyProgress(*progress, 0, 0, text);
}

// The first section without version requirement records that format 2 can
// hold (a LIN section without content of a later version), when its place
// among the file's sections is known; null otherwise.
std::shared_ptr<sdf::model::AbstractSection> formatTwoSection(const sdf::model::SDFFile& file, uint32_t& index)
{
    for (const auto& item : sectionsOf(file)) {
        auto section = std::static_pointer_cast<sdf::model::AbstractSection>(item);
        if (section->getChildCount(typeid(sdf::model::SDFSupportBase)) != 0 ||
            section->getRequiredVersion() > sdf::SDFVersion(kMinimumVersion))
            continue;
        const int position = section->getIndex();
        // An unknown place ends the search; later sections are not tried.
        if (position < 0)
            return nullptr;
        index = static_cast<uint32_t>(position);
        return section;
    }
    return nullptr;
}

// A device of protocol 0 takes one section of SDF version 2.00: the
// catalogue's text, then why no section of the file is one.
int32_t refuseFormatTwo(const sdf::model::SDFFile& file)
{
    debug::ErrorStream error("", 0, "", "default");
    error << getShortErrorText(KX_ERR_DEVICE_SDF_V2_ONLY)
          << " The device takes one section of SDF version 2.00, and every section of the file needs a later one";
    for (const auto& item : sectionsOf(file)) {
        const utils::BaseItem::List records = item->getChildrenCopy(typeid(sdf::model::SDFSupportBase));
        if (records.empty())
            continue;
        const auto& record = static_cast<const sdf::model::SDFSupportBase&>(*records.front());
        error << " (section \"" << static_cast<const sdf::model::AbstractSection&>(*item).getName() << "\" needs "
              << versionText(static_cast<uint32_t>(record.getVersion())) << ": " << record.getReason() << ")";
        // Names the first section that has a record and stops, so the message stays short for a
        // file with many sections.
        break;
    }
    error << ".";
    return KX_ERR_DEVICE_SDF_V2_ONLY;
}

// The first four bytes of an answer value, most significant first.
bool bigEndianValue(const CommandResultEntry& entry, uint32_t& value)
{
    // A shorter entry leaves value as it was, so the caller must test the result before using it.
    if (entry.length < 4)
        return false;
    // The bytes 00 00 01 02 give 258. Each byte is widened to 32 bits unsigned first, so a high
    // first byte does not shift into a sign bit.
    value = (uint32_t{entry.data[0]} << 24) | (uint32_t{entry.data[1]} << 16) | (uint32_t{entry.data[2]} << 8) |
            uint32_t{entry.data[3]};
    return true;
}

const char* kindName(uint32_t kind)
{
    switch (kind) {
    case ChannelLIN: return "LIN";
    case ChannelCAN: return "CAN";
    case ChannelDevice: return "device";
    default: return "unknown";
    }
}

int32_t refuseSection(const sdf::model::AbstractSection& section, const Channel& channel)
{
    const uint32_t kind = static_cast<uint32_t>(section.type());
    debug::ErrorStream error("", 0, "", "default");
    error << getShortErrorText(KX_ERR_INVALID_PARAMETER) << " The section \"" << section.getName() << "\" is a "
          << kindName(kind) << " section and channel " << channel.getNumber() << " (\"" << channel.getName()
          << "\") is a " << kindName(channel.getKind()) << " channel";
    // With equal kinds the mismatch cannot be the reason for the refusal, so the text says that
    // the channel takes no section.
    if (channel.getKind() == kind)
        error << " that takes no section";
    error << ": a section downloads only into a channel that takes sections of its kind.";
    return KX_ERR_INVALID_PARAMETER;
}

// Whether the device answered "download_start" with the code the command
// ended with; not so after a time-out or a lost link, even when a late
// answer came meanwhile.
bool answeredWith(Transaction& start, int32_t code)
{
    // Both values are read under one lock, so an answer arriving in between cannot pair an old
    // flag with a new code.
    std::lock_guard<std::mutex> guard(start.getTimeout().getMutex());
    return start.isAnswered() && start.getResultCode() == code;
}

} // namespace

int32_t Connection::failUnansweredStart(int32_t code)
{
    // Comes before the error text, so that the text below is written last.
    refreshTargetId();
    debug::ErrorStream("", 0, "", "default")
        << lostLinkLead(this) << "download_start failed with code " << code
        << ": the device did not answer it, and may have taken it after its \"reset\", so its SDF image may be "
           "gone; the SDF must be downloaded again";
    return code;
}

void Connection::refreshTargetId()
{
    // Asked after a failed download: should the question fail as well (a
    // device that went away), the download's failure stays the last error.
    debug::LastErrorKept cause;
    _KXC_TARGETID id{};
    if (protocolHandler_->targetid(id)->getResultCode() == 0)
        setTargetId(id);
}

// Runs the model through the same kind of writer as a download, but with a checksum observer and
// without the sink's waitForCompletion. It uses the writer settings of the whole-file download,
// which its result has to match. 0 is also returned for no file, no writer or a write error.
uint32_t Connection::calculateDownloadCRC(const std::shared_ptr<sdf::model::SDFFile>& file)
{
    if (!file)
        return 0;
    SDFSerializeToDevice sink(this);
    auto writer = sdf::serialize::createSerializer(&sink, isKnownHardwareType(getTargetId().hwtype), sectionsOf(*file),
                                                   true, kAllSections, kMinimumVersion);
    if (!writer)
        return 0;
    auto crc = std::make_shared<utils::crc>();
    sdf::serialize::SDFDataSerialize traversal(file, writer.get());
    // The observer must be in place before serialize, because it sees only what is written while
    // it is attached.
    writer->addCrcObserver(crc);
    traversal.serialize();
    writer->removeCrcObserver(crc);
    return writer->hasError() ? 0 : crc->getValue();
}

// Works in stages: serialize the model into sink, check it, announce the download, clear the
// channels' sections, send, and assign the new sections. Protocol 0 has neither announcement nor
// closing checksum and takes a single section. Later protocols have both, and can skip the
// sending.
int32_t Connection::downloadSDF(const std::shared_ptr<sdf::model::SDFFile>& file, uint32_t mode)
{
    if (!file)
        return KX_ERR_NO_SDF;
    // Recursive because loadSDF and loadLDF call this method while they hold the same mutex.
    std::lock_guard<std::recursive_mutex> load(loadMutex_);
    const int32_t protocol = protocolSupportVersion();
    // Protocol 0 is reset up front, before the model is checked. Later protocols are reset just
    // before download_start, so a file refused for its version leaves them untouched.
    if (protocol == 0)
        protocolHandler_->reset(kDeviceChannel);

    SDFSerializeToDevice sink(this);
    const uint32_t hardwareType = isKnownHardwareType(getTargetId().hwtype);
    const Items sections = sectionsOf(*file);
    bool send = true;
    uint32_t downloadCrc = 0;
    if (protocol == 0) {
        uint32_t index = 0;
        if (!formatTwoSection(*file, index))
            return refuseFormatTwo(*file);
        // The index limits the writer to the one section that formatTwoSection found, though it is
        // given the whole list.
        auto writer = sdf::serialize::createSerializer(&sink, hardwareType, sections, true, index, kMinimumVersion);
        if (!writer)
            return KX_ERR_DEVICE_SDF_V2_ONLY;
        sdf::serialize::SDFDataSerialize traversal(file, writer.get());
        traversal.serialize();
        if (writer->hasError())
            return KX_ERR_DEVICE_SDF_V2_ONLY;
    } else {
        auto writer =
            sdf::serialize::createSerializer(&sink, hardwareType, sections, true, kAllSections, kMinimumVersion);
        if (!writer)
            return KX_ERR_DEVICE_SDF_V2_ONLY;
        sdf::serialize::SDFDataSerialize traversal(file, writer.get());
        const uint32_t required = traversal.getRequiredVersion();
        // Checked before serialize, so a refusal changes neither the section CRCs nor the device.
        if (getSupportredSDFVersion() < required)
            return refuseVersion(getSupportredSDFVersion(), required);
        auto crc = std::make_shared<utils::crc>();
        writer->addCrcObserver(crc);
        traversal.serialize();
        writer->removeCrcObserver(crc);
        if (writer->hasError())
            return KX_ERR_DEVICE_SDF_V2_ONLY;
        downloadCrc = crc->getValue();
        // The format 2 device writer keeps no section CRCs: those sections
        // keep the CRC they have.
        for (std::size_t i = 0; i < sections.size(); ++i) {
            try {
                if (auto sectionCrc = writer->getSectionCrc(i))
                    std::static_pointer_cast<sdf::model::AbstractSection>(sections[i])->setCrc(sectionCrc->getValue());
            } catch (const std::out_of_range&) {
                // The first index without a CRC ends the loop; sections before it keep what was
                // set.
                break;
            }
        }

        if (mode == kSkipMode) {
            // The question goes out without the connection mutex: its answer
            // may need that mutex to find its channel.
            std::shared_ptr<Channel> first;
            {
                std::lock_guard<std::mutex> guard(connectionMutex_);
                const utils::BaseItem::List channels = getChildrenCopy(typeid(Channel));
                if (!channels.empty())
                    first = std::static_pointer_cast<Channel>(channels.front());
            }
            // Without a channel there is nobody to ask, and the file is sent.
            if (first) {
                const CommandResult info = first->executeSdfinfo();
                const std::vector<CommandResultEntry> values = info.getResults();
                uint32_t kind = 0;
                uint32_t held = 0;
                // Needs a successful answer with at least two values, the kind and then the CRC.
                // Anything less leaves send true, so a doubtful answer costs a download instead of
                // leaving old data in the device.
                if (info.getCode() == 0 && values.size() >= 2 && bigEndianValue(values[0], kind) &&
                    bigEndianValue(values[1], held)) {
                    const bool flagged = (file->getFlags() & kKindFlag) != 0;
                    // Kind and CRC must both fit. With flag bit 0 set, kind 2 and an equal CRC
                    // skip the download, while kind 1 with the same CRC still sends.
                    if (((kind == 1 && !flagged) || (kind == 2 && flagged)) && held == downloadCrc)
                        send = false;
                }
            }
        }
        if (send) {
            setState(ConnectionState::SdfDownloading);
            protocolHandler_->reset(kDeviceChannel);
            // totalBytes has its value because serialize has already filled sink; the announcement
            // cannot move ahead of it.
            const TransactionPtr start = protocolHandler_->downloadStart(sink.totalBytes(), file->getFlags(), kNone);
            const int32_t started = start->getResultCode();
            notify("Started download");
            setState(ConnectionState::Established);
            // The device itself refused, so its image is taken as unchanged and the channels keep
            // their sections.
            if (started != 0 && answeredWith(*start, started))
                return started;
            // Unanswered, it may have been taken: a failure part-way.
            if (started != 0) {
                for (const std::shared_ptr<Channel>& channel : getChannels())
                    channel->setSection(nullptr);
                return failUnansweredStart(started);
            }
        }
    }

    // The old sections go before the first data is sent, so after a failure part-way no channel
    // claims a section the device may have lost. assignSections sets the new ones at the end, also
    // when the sending was skipped.
    for (const std::shared_ptr<Channel>& channel : getChannels())
        channel->setSection(nullptr);

    if (send) {
        // Set again because the announcement put the state back to Established; for protocol 0
        // this is the first time.
        setState(ConnectionState::SdfDownloading);
        int32_t result = sink.waitForCompletion();
        // The closing command carries the CRC of everything serialized and goes out only after the
        // sink has succeeded; its result decides the download.
        if (result == 0 && protocol >= 1) {
            result = protocolHandler_->downloadEnd(downloadCrc)->getResultCode();
            notify("Ended Download");
        }
        if (result != 0) {
            // A failed download may have changed what the device reports about itself, so its id
            // is read anew before returning.
            refreshTargetId();
            setState(ConnectionState::Established);
            return result;
        }
        setState(ConnectionState::Established);
    }
    return assignSections(file);
}

int32_t Connection::downloadSection(const std::shared_ptr<sdf::model::AbstractSection>& section, Channel* channel)
{
    if (!section || !channel)
        return KX_ERR_INVALID_PARAMETER;
    // Needs no lock and comes first, so a section of the wrong kind is refused before the device
    // is reset.
    if (!takesSection(*channel, static_cast<uint16_t>(section->type())))
        return refuseSection(*section, *channel);
    std::lock_guard<std::recursive_mutex> load(loadMutex_);
    return downloadSectionLocked(section, *channel);
}

// The caller must hold loadMutex_. Sends a single section for one channel. Every return comes
// before the channel is marked active or after that mark is taken back.
int32_t Connection::downloadSectionLocked(const std::shared_ptr<sdf::model::AbstractSection>& section,
                                          Channel& channel)
{
    const int32_t protocol = protocolSupportVersion();
    const uint32_t hardwareType = isKnownHardwareType(getTargetId().hwtype);
    // A list of one, which is why the section's CRC is asked for with index 0 below.
    const Items items{section};
    if (protocol == 0)
        protocolHandler_->reset(kDeviceChannel);
    SDFSerializeToDevice sink(this);
    // The lowest version the writer may use is 2.00 for protocol 0 and 3.00 for later ones.
    auto writer = sdf::serialize::createSerializer(&sink, hardwareType, items, true, kAllSections,
                                                   protocol == 0 ? kMinimumVersion : kSectionMinimumVersion);
    if (!writer)
        return KX_ERR_DEVICE_SDF_V2_ONLY;
    sdf::serialize::SDFDataSerialize traversal(section, std::string(), 0, writer.get());
    auto crc = std::make_shared<utils::crc>();
    if (protocol == 0) {
        const uint32_t required = traversal.getRequiredVersion();
        if (getSupportredSDFVersion() < required)
            return refuseVersion(getSupportredSDFVersion(), required);
        traversal.serialize();
    } else {
        // The same CRC serves as the closing checksum of downloadEnd; the section's own CRC comes
        // separately from the writer.
        writer->addCrcObserver(crc);
        traversal.serialize();
        writer->removeCrcObserver(crc);
        try {
            if (auto sectionCrc = writer->getSectionCrc(0))
                section->setCrc(sectionCrc->getValue());
        } catch (const std::out_of_range&) {
        }
    }
    if (writer->hasError())
        return KX_ERR_DEVICE_SDF_V2_ONLY;

    // From here to the matching call below there must be no early return, or the channel would
    // stay marked as downloading and the state would stay at SectionDownloading.
    channel.setDownloadActive(true);
    setState(ConnectionState::SectionDownloading);
    int32_t result = 0;
    if (protocol == 0) {
        // Cleared before the data goes out and set again on success, so a failed download leaves
        // the channel empty.
        channel.setSection(nullptr);
        result = sink.waitForCompletion();
        if (result == 0)
            channel.setSection(section);
        else
            refreshTargetId();
    } else {
        // Passes the channel's number where the whole-file download passes kNone, and 0 for the
        // file flags.
        const TransactionPtr start = protocolHandler_->downloadStart(sink.totalBytes(), 0, channel.getNumber());
        result = start->getResultCode();
        notify("Started download");
        // Three outcomes: a refusal by the device leaves the channel's section in place, a start
        // without an answer clears it because the device may have taken it, and an accepted start
        // clears it and sends.
        if (result != 0 && !answeredWith(*start, result)) {
            channel.setSection(nullptr);
            result = failUnansweredStart(result);
        } else if (result == 0) {
            channel.setSection(nullptr);
            result = sink.waitForCompletion();
            if (result == 0) {
                result = protocolHandler_->downloadEnd(crc->getValue())->getResultCode();
                notify("Ended Download");
                // The section counts as loaded only once the device has also accepted the
                // checksum.
                if (result == 0)
                    channel.setSection(section);
            }
            if (result != 0)
                refreshTargetId();
        }
    }
    channel.setDownloadActive(false);
    setState(ConnectionState::Established);
    return result;
}

// Returns false for a file that does not open and for an empty one, so callers can use the bytes
// without a size check. A null openText makes the first case silent; the second writes its text
// regardless.
bool readWholeFile(const std::string& path, const char* openText, std::vector<uint8_t>& bytes)
{
    utils::File file = utils::openLibraryFile(path, std::ios_base::in | std::ios_base::binary, false);
    if (!file.isOpen()) {
        if (openText)
            debug::ErrorStream("", 0, "", "default") << openText;
        return false;
    }
    bytes = file.readAll();
    if (bytes.empty()) {
        debug::ErrorStream("", 0, "", "default") << "file \"" << path << "\" has size 0";
        return false;
    }
    return true;
}

// Reads and parses the file, keeps the model and hands it to the channels. Mode 0 leaves the
// device's data alone; any other mode goes through downloadSDF, which assigns the sections itself.
int32_t Connection::loadSDF(const std::string& path, uint32_t mode)
{
    std::lock_guard<std::recursive_mutex> load(loadMutex_);
    std::vector<uint8_t> bytes;
    // The temporary string behind c_str lives until the whole condition has been evaluated, which
    // covers the call.
    if (!readWholeFile(path, ("could not open file \"" + path + "\"").c_str(), bytes))
        return KX_ERR_FILE_OPEN;
    std::shared_ptr<sdf::model::SDFFile> model;
    std::string reason;
    if (!sdf::serialize::loadSDFFromBuffer(model, bytes.data(), bytes.size(), &reason)) {
        debug::ErrorStream("", 0, "", "default") << sdf::serialize::loadFailureText(path, reason);
        return KX_ERR_FILE_OPEN;
    }
    model->setFileName(path);
    // Set before the download, so the connection keeps the new model even if sending it fails. A
    // file that cannot be parsed has returned above and leaves the earlier model.
    setSdfFile(model);
    if (mode != 0)
        return downloadSDF(model, mode);
    if (protocolSupportVersion() == 0) {
        uint32_t index = 0;
        // Mode 0 does not reach the same test in downloadSDF, so it is made here. The index is not
        // needed, only whether a section was found.
        if (!formatTwoSection(*model, index))
            return refuseFormatTwo(*model);
    }
    return assignSections(model);
}

int32_t Connection::loadLDF(const std::string& path, uint32_t mode)
{
    std::lock_guard<std::recursive_mutex> load(loadMutex_);
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, ("file \"" + path + "\" not open").c_str(), bytes))
        return KX_ERR_FILE_OPEN;
    // The view does not copy the text, so bytes has to stay unchanged until the call returns.
    sdf::serialize::LDFLoadResult loaded = sdf::serialize::loadLDFText(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
    // Without a model the earlier SDF file stays set, and no text is added here.
    if (!loaded.file)
        return KX_ERR_FILE_OPEN;
    setSdfFile(loaded.file);
    if (mode != 0)
        return downloadSDF(loaded.file, mode);
    return assignSections(loaded.file);
}

} // namespace kestrix
