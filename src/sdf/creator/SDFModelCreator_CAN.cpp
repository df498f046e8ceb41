// Model creation of the simplified DBC description: the SimplifiedDBC with
// its local macro signals, and under it nodes, signals, frames, schedules
// and encoding types. Numbers that name other items stay numbers until the
// section's end links them.

#include "sdf/creator/SDFModelCreator.h"

#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/CANFrame.h"
#include "sdf/model/CANSchedule.h"
#include "sdf/model/CANSection.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/SimplifiedDBC.h"

namespace sdf::serialize {

using namespace sdf::model;

namespace {

// dencoding compares the length of a value list with this to choose the class of the encoding.
constexpr size_t kLINPhysicalValues = 6;

} // namespace

std::shared_ptr<AbstractSimplified> SDFModelCreator::canDescription() const
{
    // Empty in LIN and device sections, since sectionBegin resets canSection_ there; the callbacks
    // that ask for the description then do nothing.
    return canSection_ ? canSection_->getSimplified() : nullptr;
}

void SDFModelCreator::dbcSimpleBegin(const std::string& name, uint64_t speed, uint64_t dataPhaseSpeed, int8_t flags,
                                     int32_t btrSjw, int32_t btrBrp, int32_t btrSam, int32_t btrTseg1,
                                     int32_t btrTseg2)
{
    if (!canSection_)
        return;
    // The casts keep the bits and change only the reading: a flags byte of -128 becomes 128, not a
    // sign-extended 32-bit value.
    auto description = std::make_shared<SimplifiedDBC>(
        name, speed, dataPhaseSpeed, static_cast<uint8_t>(flags), static_cast<uint32_t>(btrSjw),
        static_cast<uint32_t>(btrBrp), static_cast<uint32_t>(btrSam), static_cast<uint32_t>(btrTseg1),
        static_cast<uint32_t>(btrTseg2));
    // Attached first, because the callbacks that follow reach the description only through the
    // section. It does not become the current item, so a comment right after it goes to the item
    // that was current before.
    canSection_->setSimplified(description);
    LocalMacroSignal::createAll(description);
    description->updateSDFSupport(section_);
}

void SDFModelCreator::dnode(int32_t nodeNr, const std::string& name)
{
    if (const auto description = canDescription())
        place(std::make_shared<AbstractNode>(static_cast<uint32_t>(nodeNr), name), description, true);
}

void SDFModelCreator::dsignalsBegin(int32_t, int32_t virtualSignals)
{
    // Resets the count that dsignal raises and dsignalsEnd compares with the announced number.
    if (const auto description = canDescription())
        beginSignalList(description, virtualSignals);
}

void SDFModelCreator::dsignal(int32_t signalNr, const std::string& name, int16_t length, int64_t initValue,
                              int32_t encodingNr, int16_t flags, int32_t muxReference, int64_t muxValue,
                              const std::vector<int32_t>& nodes)
{
    const auto description = canDescription();
    if (!description)
        return;
    // The stream's 16 flag bits, not sign-extended.
    const uint32_t flagWord = static_cast<uint16_t>(flags);
    // Comparing with the whole mask, not with zero, demands that every bit of the constant is set.
    const bool isVirtual = (flagWord & AbstractSignal::FLAG_VIRTUAL) == AbstractSignal::FLAG_VIRTUAL;
    if (isVirtual)
        ++virtualCount_;
    // A virtual signal has no encoding.
    const int32_t coding = isVirtual ? -1 : encodingNr;
    // The -1 of a virtual signal is stored as 4294967295 by the unsigned cast. The initial value
    // likewise keeps its 64 bits when negative.
    place(std::make_shared<CANSignal>(signalNr, name, length, static_cast<uint64_t>(initValue),
                                      static_cast<uint32_t>(coding), flagWord, muxReference, muxValue, nodes),
          description, true);
}

void SDFModelCreator::dsignalsEnd()
{
    // Runs after the last signal has been placed, since it may have to mark signals at the end of
    // the list as virtual.
    if (const auto description = canDescription())
        reconcileVirtualSignals(description);
}

void SDFModelCreator::dframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr,
                             int32_t payloadLength, int32_t cycleTime, int32_t timeout, int32_t flags,
                             const SignalMaps& maps)
{
    const auto description = canDescription();
    if (!description)
        return;
    // Bit 31 marks an extended identifier in the stream; the frame flags
    // carry that.
    auto frame = std::make_shared<CANFrame>(static_cast<uint32_t>(frameNr), name,
                                            static_cast<uint32_t>(frameId) & 0x7FFFFFFFu,
                                            static_cast<uint32_t>(nodeNr), payloadLength,
                                            static_cast<uint32_t>(cycleTime), static_cast<uint32_t>(timeout),
                                            static_cast<uint32_t>(flags));
    // The entries go in before place(), so that its version check sees the complete frame. As an
    // example of the mask above, identifier 0x80000123 is stored as 0x123.
    for (const auto& [signal, bit] : maps)
        frame->addSignalEntry(signal, bit);
    place(frame, description, true);
}

void SDFModelCreator::dschedule(int32_t number, const std::string& name, int32_t type,
                                const std::vector<int32_t>& frames)
{
    // A schedule does not become current, so a comment after it still attaches to the earlier
    // item, for instance the last frame.
    if (const auto description = canDescription())
        place(std::make_shared<CANSchedule>(number, name, type, frames), description, false);
}

void SDFModelCreator::denctype(int32_t, const std::string& name, int32_t, const std::string&)
{
    const auto description = canDescription();
    if (!description)
        return;
    // Kept until denctypeEnd, because the encodings that follow do not name their type. The
    // number, the announced count and the comment text are not stored.
    currentDBCEncodingType_ = std::make_shared<AbstractEncodingType>(name);
    place(currentDBCEncodingType_, description, false);
}

void SDFModelCreator::dencoding(int32_t kind, const std::string& text, std::span<const int32_t> values)
{
    // Both tests are needed: a type left open by an earlier CAN section must not receive encodings
    // while another kind of section is being built.
    if (!canSection_ || !currentDBCEncodingType_)
        return;
    // A physical range of six values is one in the LIN form (raw limits,
    // scale and offset), as a model may hold it in a CAN section.
    std::vector<int32_t> list(values.begin(), values.end());
    const auto encodingKind = static_cast<EEncoding>(kind);
    // Both conditions must hold. A physical range with six values becomes an Encoding; one with
    // any other length, or a list of another kind, becomes a DBCEncoding, whatever its length.
    if (encodingKind == EEncoding::Physical && list.size() == kLINPhysicalValues)
        place(std::make_shared<Encoding>(encodingKind, text, list), currentDBCEncodingType_, false);
    else
        place(std::make_shared<DBCEncoding>(encodingKind, text, list), currentDBCEncodingType_, false);
}

void SDFModelCreator::dencodingFloat(int32_t kind, const std::string& text, double scale, double offset,
                                     int64_t rawMinimum, int64_t rawMaximum, double minimum, double maximum)
{
    if (!canSection_ || !currentDBCEncodingType_)
        return;
    // Always a DBCEncoding, whatever the kind. Scale, offset and limits arrive as doubles and the
    // raw limits in 64 bits, so nothing is narrowed to the 32-bit values dencoding takes.
    place(std::make_shared<DBCEncoding>(static_cast<EEncoding>(kind), text, scale, offset, rawMinimum, rawMaximum,
                                        minimum, maximum),
          currentDBCEncodingType_, false);
}

void SDFModelCreator::denctypeEnd()
{
    // The type lives on under the description; clearing the pointer makes a stray encoding after
    // the end a no-op instead of an addition to the finished type.
    currentDBCEncodingType_.reset();
}

} // namespace sdf::serialize
