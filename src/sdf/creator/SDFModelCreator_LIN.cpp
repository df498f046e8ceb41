// Model creation of the simplified LIN description: the SimplifiedLDF with
// its local macro signals, and under it nodes, signals, frames, sporadic and
// event-triggered frames, schedules with their entries and encoding types.
// Numbers that name other items stay numbers until the section's end links
// them.

#include "sdf/creator/SDFModelCreator.h"

#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/LINEventFrame.h"
#include "sdf/model/LINFrame.h"
#include "sdf/model/LINNode.h"
#include "sdf/model/LINSchedule.h"
#include "sdf/model/LINScheduleFrame.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/LINSignal.h"
#include "sdf/model/LINSporadicFrame.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/SimplifiedLDF.h"

#include <algorithm>

namespace sdf::serialize {

using namespace sdf::model;

namespace {

// The frame numbers of a frame list before its first -1.
template <class T>
std::vector<T> framesOf(const SDFCallbackHandlerInterface::FrameList& frames)
{
    // The list 4, 7, -1, ... gives 4 and 7. A completely filled list has no -1; find then returns
    // the end and all numbers are taken.
    const auto last = std::find(frames.begin(), frames.end(), -1);
    return std::vector<T>(frames.begin(), last);
}

bool startsWithSys(const std::string& name)
{
    // A name shorter than five characters, even an empty one, is compared as far as it goes and
    // simply does not match.
    return name.compare(0, 5, "@@SYS") == 0;
}

} // namespace

std::shared_ptr<AbstractSimplified> SDFModelCreator::linDescription() const
{
    // Null both outside a LIN section and before ldfSimpleBegin has run. The callbacks test for it
    // and then do nothing, so a stray record creates no item.
    return linSection_ ? linSection_->getSimplified() : nullptr;
}

void SDFModelCreator::ldfSimpleBegin(const std::string& protocolVersion, const std::string& languageVersion,
                                     int32_t speed, const std::string& channelName)
{
    if (!linSection_)
        return;
    auto description = std::make_shared<SimplifiedLDF>(protocolVersion, languageVersion, speed, channelName);
    // The description joins the section before its macro signals are created, so they are built
    // under an item that already has its place.
    linSection_->setSimplified(description);
    LocalMacroSignal::createAll(description);
}

void SDFModelCreator::lnodeSlave(int32_t nodeNr, const std::string& name, int32_t nad)
{
    // The LINNode constructor tells the roles apart by its arguments: a NAD makes a slave, time
    // base and jitter make a master.
    if (const auto description = linDescription())
        place(std::make_shared<LINNode>(static_cast<uint32_t>(nodeNr), name, nad), description, true);
}

void SDFModelCreator::lnodeMaster(int32_t nodeNr, const std::string& name, int32_t timeBase, int32_t jitter)
{
    if (const auto description = linDescription())
        place(std::make_shared<LINNode>(static_cast<uint32_t>(nodeNr), name, timeBase, jitter), description, true);
}

void SDFModelCreator::lsignalsBegin(int32_t, int32_t virtualSignals)
{
    // Only the announced number of virtual signals is used. lsignal counts the ones that really
    // come, and lsignalsEnd reconciles the list.
    if (const auto description = linDescription())
        beginSignalList(description, virtualSignals);
}

void SDFModelCreator::lsignal(int32_t signalNr, const std::string& name, int32_t size, int32_t flags,
                              int64_t initValue, int32_t encodingNr)
{
    const auto description = linDescription();
    if (!description)
        return;
    // The casts keep the bits: an encoding number of -1 is stored as 0xFFFFFFFF, and a 64-bit
    // initial value with its top bit set survives unchanged.
    auto signal = std::make_shared<LINSignal>(signalNr, name, size, static_cast<uint32_t>(flags),
                                              static_cast<uint64_t>(initValue), static_cast<uint32_t>(encodingNr));
    // For a virtual system signal the passed size is replaced: 16 bits when the file's major
    // version is below 3, otherwise 32, which is also the width when there is no file.
    if (signal->isVirtual()) {
        ++virtualCount_;
        // The system signals have a fixed width per format.
        if (startsWithSys(name))
            signal->setSize(file_ && file_->getVersionMajor() < 3 ? 16 : 32);
    }
    // The signal's own check replaces every record that names it, so the
    // creator's records come after it.
    place(signal, description, true);
    // Built after the signal is placed, with the number the signal itself holds, so both records
    // below name it alike.
    const std::string label = "signal " + std::to_string(signal->signalNr()) + " (" + name + ")";
    if (signal->isVirtual() && !signal->isResetOnBus())
        SDFSupport<300>::create(linSection_, signal, label + " is not marked to be reset on start");
    if (signal->isSigned())
        SDFSupport<300>::create(linSection_, signal, label + " is signed");
}

void SDFModelCreator::lsignalsEnd()
{
    if (const auto description = linDescription())
        reconcileVirtualSignals(description);
}

void SDFModelCreator::lframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr, int32_t size,
                             int32_t flags, int32_t linVersion, const SignalMaps& maps)
{
    const auto description = linDescription();
    if (!description)
        return;
    auto frame = std::make_shared<LINFrame>(static_cast<uint32_t>(frameNr), name, static_cast<uint32_t>(frameId),
                                            static_cast<uint32_t>(nodeNr), size, static_cast<uint32_t>(flags),
                                            static_cast<uint32_t>(linVersion));
    // The entries keep the order of the maps. They hold signal numbers and not signals, so a frame
    // can be read without a lookup.
    for (const auto& [signal, bit] : maps)
        frame->addSignalEntry(signal, bit);
    place(frame, description, true);
    // The record follows the placing, as in lsignal. Frames converted from an LDF pass flags of 0
    // and get none.
    if (flags != 0)
        SDFSupport<300>::create(linSection_, frame,
                                "frame " + std::to_string(frameNr) + " (" + name + ") uses flags");
}

void SDFModelCreator::lsporadic(int32_t number, const std::string& name, const FrameList& frames)
{
    if (const auto description = linDescription())
        place(std::make_shared<LINSporadicFrame>(number, name, framesOf<int32_t>(frames)), description, true);
}

void SDFModelCreator::levent(int32_t number, const std::string& name, int32_t collisionTableNr, int32_t frameId,
                             const FrameList& frames)
{
    // A collision table of -1, meaning none, is stored as 0xFFFFFFFF by the unsigned cast.
    if (const auto description = linDescription())
        place(std::make_shared<LINEventFrame>(static_cast<uint32_t>(number), name,
                                              static_cast<uint32_t>(collisionTableNr), static_cast<uint32_t>(frameId),
                                              framesOf<uint32_t>(frames)),
              description, true);
}

void SDFModelCreator::lschedule(int32_t scheduleNr, const std::string& name, int32_t, int32_t)
{
    const auto description = linDescription();
    if (!description)
        return;
    // Kept as the parent for the entries that follow. The announced entry count is ignored, so a
    // schedule may receive fewer entries than it names.
    currentLINSchedule_ = std::make_shared<LINSchedule>(scheduleNr, name);
    place(currentLINSchedule_, description, false);
}

void SDFModelCreator::lscheduleEntry(int32_t kind, int32_t entryNr, std::span<const int32_t> parameters,
                                     int32_t delay)
{
    // An entry that comes outside lschedule and lscheduleEnd has no parent and is dropped.
    if (!linSection_ || !currentLINSchedule_)
        return;
    // The parameters are copied into a vector, because the span points to memory of the caller
    // that may be gone after the call.
    place(std::make_shared<LINScheduleFrame>(kind, entryNr, std::vector<int32_t>(parameters.begin(), parameters.end()),
                                             static_cast<uint32_t>(delay)),
          currentLINSchedule_, false);
}

void SDFModelCreator::lscheduleEnd()
{
    // Gives up only the creator's own pointer; entries that come later are ignored until the next
    // lschedule.
    currentLINSchedule_.reset();
}

void SDFModelCreator::lenctype(int32_t, const std::string& name, int32_t, int32_t)
{
    const auto description = linDescription();
    if (!description)
        return;
    // Types get no number here, so their order of arrival has to match the encoding numbers that
    // the signals carry.
    currentLINEncodingType_ = std::make_shared<AbstractEncodingType>(name);
    place(currentLINEncodingType_, description, false);
}

void SDFModelCreator::lencoding(int32_t kind, const std::string& text, std::span<const int32_t> values)
{
    if (!linSection_ || !currentLINEncodingType_)
        return;
    // The kind is cast without a check, so callers must pass a value of EEncoding. Kinds without
    // values pass an empty span, which gives an empty vector.
    place(std::make_shared<Encoding>(static_cast<EEncoding>(kind), text,
                                     std::vector<int32_t>(values.begin(), values.end())),
          currentLINEncodingType_, false);
}

void SDFModelCreator::lenctypeEnd()
{
    // Without this a stray encoding would still be added to the type just finished.
    currentLINEncodingType_.reset();
}

} // namespace sdf::serialize
