/*
 * Turns the callbacks of a reader into a tree of shared items, in which a new item is hung under
 * its parent and may become the target of later comments. setHeader must come before sectionBegin,
 * because a section takes file_ as its parent. sectionBegin sets the section pointers, and later
 * callbacks test them and return without effect when the section they need is absent. sectionEnd
 * then links a bus section's contents. loadSDFFromBuffer drives the whole path: it hands a creator
 * to a reader, fetches the model afterwards and turns a failure into text.
 */
#include "sdf/creator/SDFModelCreator.h"

#include "sdf/reader/SDFDeserializer.h"

#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/CANSection.h"
#include "sdf/model/DeviceSection.h"
#include "sdf/model/EventCommandLinker.h"
#include "sdf/model/LINSchedule.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/Macro.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/SectionLinker.h"
#include "sdf/model/SectionLookupScope.h"
#include "sdf/model/Sequence.h"
#include "sdf/model/SequenceCommand.h"
#include "sdf/model/SourceSetup.h"
#include "sdf/model/TovrinUIMacroSelection.h"
#include "sdf/model/TovrinUISubmenuEntry.h"

#include <algorithm>

namespace sdf::serialize {

SDFModelCreator::SDFModelCreator() = default;
SDFModelCreator::~SDFModelCreator()
{
    // A load that stops inside a section never reaches sectionEnd, so the scope is released here
    // while the section and its items still exist.
    lookups_.reset();
}

void SDFModelCreator::setHeader(uint32_t, uint32_t flags, const std::string& creator, int32_t version)
{
    file_ = sdf::model::SDFFile::create(flags, creator, static_cast<uint32_t>(version));
    // Comments that arrive before the first section attach to the file itself.
    currentItem_ = file_;
}

void SDFModelCreator::setFileFlags(uint32_t flags)
{
    if (file_)
        file_->setFlags(flags);
}

void SDFModelCreator::sectionBegin(uint32_t, const std::string& name, const std::string& description,
                                   uint32_t type, uint32_t flags)
{
    // A section that was never ended still has its scope here. It goes first, so that the scopes
    // of two sections never exist at the same time.
    lookups_.reset();
    std::shared_ptr<sdf::model::AbstractSection> made;
    switch (type) {
    case SECTION_LIN:
        linSection_ = sdf::model::LINSection::create(name, description, SECTION_LIN, flags);
        // linSection_ and canSection_ are never set together: holdsBusSection() and
        // canDescription() tell the section's kind from which one is filled. deviceSection_ stays
        // set when a bus section begins.
        canSection_.reset();
        made = linSection_;
        break;
    case SECTION_CAN:
        linSection_.reset();
        canSection_ = sdf::model::CANSection::create(name, description, SECTION_CAN, flags);
        made = canSection_;
        // CAN and device sections record a need for version 3.00 as soon as they exist; a LIN
        // section records none here.
        sdf::model::SDFSupport<300>::create(made, made, "section is CAN-section");
        break;
    case SECTION_DEVICE:
        linSection_.reset();
        canSection_.reset();
        deviceSection_ = sdf::model::DeviceSection::create(name, description, SECTION_DEVICE, flags);
        made = deviceSection_;
        sdf::model::SDFSupport<300>::create(made, made, "section is DEVICE-section");
        break;
    default:
        return;
    }
    section_ = made;
    made->setParent(file_);
    lookups_ = std::make_unique<sdf::model::SectionLookupScope>(made);
}

void SDFModelCreator::sectionEnd()
{
    // The scope covers only the building of the section, so it ends before the link steps below,
    // for a device section too.
    lookups_.reset();
    // The section's own "com" and "alias" messages follow its end, a device
    // section's as a bus section's.
    if (section_ && section_ == deviceSection_)
        currentItem_ = section_;
    if (!holdsBusSection())
        return;
    currentItem_ = section_;
    // Linking waits until now because a command or event may name an item that arrives later in
    // the section; only at the end are the numbers of all items known.
    sdf::model::linkSectionMacros(section_);
    sdf::model::linkEventCommands(section_);
    sdf::model::postProcessSection(section_, postProcessProgress_);
}

void SDFModelCreator::targetConfig(uint32_t code, uint32_t value)
{
    if (deviceSection_)
        deviceSection_->addTargetConfig(code, value);
}

void SDFModelCreator::sequenceBegin(int32_t, int32_t, const std::string& name, const std::string& description)
{
    if (!deviceSection_)
        return;
    currentSequence_ = std::make_shared<sdf::model::Sequence>(name, description);
    currentSequence_->setParent(deviceSection_);
    // The version check runs against section_, while the parent is deviceSection_.
    currentSequence_->updateSDFSupport(section_);
}

void SDFModelCreator::sequenceCommand(int32_t, const std::string& command, const std::string& expectedAnswer)
{
    if (!deviceSection_)
        return;
    auto made = std::make_shared<sdf::model::SequenceCommand>(command, expectedAnswer);
    made->setParent(currentSequence_);
    currentItem_ = made;
    made->updateSDFSupport(section_);
}

void SDFModelCreator::sequenceEnd()
{
    if (!deviceSection_)
        return;
    // Comments after the end belong to the sequence, no longer to its last command.
    currentItem_ = currentSequence_;
    currentSequence_.reset();
}

void SDFModelCreator::line(const std::vector<std::string>& lines)
{
    if (holdsBusSection())
        section_->setSourceLines(lines);
}

void SDFModelCreator::setCurrentItem(std::shared_ptr<utils::BaseItem> item)
{
    // An item of another type, or a null one, leaves no current item, and comment() then drops
    // what follows.
    currentItem_ = std::dynamic_pointer_cast<sdf::model::SDFBaseItem>(item);
}

std::shared_ptr<sdf::model::SDFBaseItem> SDFModelCreator::getCurrentItem()
{
    return currentItem_;
}

void SDFModelCreator::comment(int8_t flags, const std::string& text)
{
    // Without a current item the comment belongs to nothing; in particular it
    // must not land on the slave copy of a protocol that ended long ago.
    if (!currentItem_)
        return;
    // No pointer to the comment is kept here, so it lives on only through its parent.
    std::make_shared<SDFComment>(flags, text)->setParent(currentItem_);
    // Both copies of a protocol that may still be split carry its comments.
    if (masterProtocol_ && slaveProtocol_ && currentItem_.get() == masterProtocol_.get())
        std::make_shared<SDFComment>(flags, text)->setParent(slaveProtocol_);
}

void SDFModelCreator::place(const std::shared_ptr<sdf::model::SDFBaseItem>& item,
                            const std::shared_ptr<utils::BaseItem>& parent, bool current)
{
    // The parent is set first, so the version check sees an item that already has its place in the
    // tree. With current false, later comments still go to the item that was current before.
    item->setParent(parent);
    if (current)
        currentItem_ = item;
    item->updateSDFSupport(section_);
}

void SDFModelCreator::beginSignalList(const std::shared_ptr<sdf::model::AbstractSimplified>& description,
                                      int32_t announced)
{
    // The announced number is stored provisionally; reconcileVirtualSignals corrects it at the
    // list's end if a different number arrived flagged.
    description->setCreatedSignalCount(static_cast<uint32_t>(announced));
    virtualAnnounced_ = announced;
    virtualCount_ = 0;
}

void SDFModelCreator::reconcileVirtualSignals(const std::shared_ptr<sdf::model::AbstractSimplified>& description)
{
    const int32_t arrived = virtualCount_;
    virtualCount_ = 0;
    if (arrived > 0) {
        // Flagged signals outweigh the announcement: with 3 announced and 2 flagged, the stored
        // count becomes 2.
        if (arrived != virtualAnnounced_)
            description->setCreatedSignalCount(static_cast<uint32_t>(arrived));
        return;
    }
    // Zero or less announces nothing, and a negative number must not reach the size_t cast below,
    // where it would become huge.
    if (virtualAnnounced_ <= 0)
        return;
    // None arrived flagged: the announced number of signals at the end of
    // the list are the virtual ones, so that the stored count matches them.
    const auto signals = description->getChildrenCopy(typeid(sdf::model::AbstractSignal));
    // The minimum keeps the subtraction below from wrapping when fewer signals exist than were
    // announced. With 5 signals and 2 announced, flagged is 2 and the loop marks indexes 3 and 4;
    // with 3 signals and 4 announced, it marks all 3.
    const size_t flagged = std::min(signals.size(), static_cast<size_t>(virtualAnnounced_));
    for (size_t i = signals.size() - flagged; i < signals.size(); ++i)
        std::static_pointer_cast<sdf::model::AbstractSignal>(signals[i])->markVirtual();
}

std::shared_ptr<sdf::model::AbstractSection> SDFModelCreator::getCurrentSection()
{
    return section_;
}

namespace {
// The bytes of the smallest file a reader takes.
constexpr uint64_t kSmallestFile = 21;
} // namespace

bool loadSDFFromBuffer(std::shared_ptr<sdf::model::SDFFile>& file, const uint8_t* buffer, uint64_t size,
                       std::string* reason)
{
    // Returns false in every case, so a failure can be reported and returned in one statement,
    // with or without a reason string.
    auto because = [reason](std::string text) {
        if (reason)
            *reason = std::move(text);
        return false;
    };
    // A reader counts in 32 bits; a larger image is refused rather than cut.
    if (buffer == nullptr || size < kSmallestFile)
        return because("the file holds " + std::to_string(buffer ? size : 0) + " bytes, fewer than the " +
                       std::to_string(kSmallestFile) + " of the smallest SDF file");
    // Must precede the cast to 32 bits below: 4294967296 bytes would become 0 there.
    if (size > UINT32_MAX)
        return because("the file holds " + std::to_string(size) + " bytes, more than an SDF file may hold");
    // Declared before the reader, which holds its address, so the creator is destroyed after it.
    SDFModelCreator creator;
    auto reader = SDFDeserializer::createDeserializer(buffer, static_cast<uint32_t>(size), &creator);
    if (!reader)
        return because("its first message is neither \"sdf_begin\" nor \"SDF\"");
    const bool read = reader->deserialize();
    // Taken before the result is tested, so the caller also gets a partly built model, or an empty
    // pointer when no header was read. The earlier returns leave file untouched.
    file = creator.getFile();
    if (read && !reader->hasError() && file != nullptr)
        return true;
    // The separator goes before each text but the first, so "a" and "b" give two lines without a
    // trailing break. Without any text, the message number tells where reading stopped.
    std::string texts;
    for (const auto& text : reader->errorTexts())
        texts += (texts.empty() ? "" : "\n") + text;
    if (texts.empty())
        texts = "reading stopped at dpmsg " + std::to_string(reader->getMessageNumber());
    return because(std::move(texts));
}

std::string loadFailureText(const std::string& path, const std::string& reason)
{
    // An empty reason adds no line break, so the text then stays on one line.
    return "could not load sdf " + path + (reason.empty() ? std::string() : "\n" + reason);
}

} // namespace sdf::serialize
