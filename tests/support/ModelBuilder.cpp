#include "support/ModelBuilder.h"

#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/CANFrame.h"
#include "sdf/model/CANSchedule.h"
#include "sdf/model/CANSection.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/DeviceSection.h"
#include "sdf/model/LINFrame.h"
#include "sdf/model/LINNode.h"
#include "sdf/model/LINSchedule.h"
#include "sdf/model/LINScheduleFrame.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/LINSignal.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/Macro.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SectionLinker.h"
#include "sdf/model/Table.h"
#include "sdf/model/TableColumnDescription.h"
#include "sdf/model/SimplifiedDBC.h"
#include "sdf/model/SimplifiedLDF.h"

namespace kxtest {

using namespace sdf::model;

namespace {

template <class T>
uint32_t countIn(const std::shared_ptr<utils::BaseItem>& holder)
{
    return static_cast<uint32_t>(holder->getChildCount(typeid(T)));
}

} // namespace

ModelBuilder::ModelBuilder(std::shared_ptr<AbstractSection> section) : section_(std::move(section)) {}

ModelBuilder ModelBuilder::lin(const std::string& name, int32_t speed)
{
    ModelBuilder b(LINSection::create(name, "", 0, 0));
    b.description_ = std::make_shared<SimplifiedLDF>("2.1", "2.1", speed, name);
    LocalMacroSignal::createAll(b.description_);
    b.section_->setSimplified(b.description_);
    return b;
}

ModelBuilder ModelBuilder::can(const std::string& name, bool fd, uint64_t speed, uint64_t dataSpeed)
{
    ModelBuilder b(CANSection::create(name, "", 1, 0));
    const uint8_t flags = fd ? SimplifiedDBC::FLAG_CANFD : 0;
    b.description_ = std::make_shared<SimplifiedDBC>(name, speed, fd ? dataSpeed : 0, flags, 0xFFFFFFFFu, 0, 0, 0, 0);
    LocalMacroSignal::createAll(b.description_);
    b.section_->setSimplified(b.description_);
    return b;
}

ModelBuilder ModelBuilder::device(const std::string& name) { return ModelBuilder(DeviceSection::create(name, "", 99, 0)); }

bool ModelBuilder::isCAN() const { return section_->type() == sdf::SECTION_CAN; }

ModelBuilder& ModelBuilder::inFile(const std::shared_ptr<SDFFile>& file)
{
    section_->setParent(file);
    return *this;
}

ModelBuilder& ModelBuilder::master(const std::string& name, int32_t timeBase, int32_t jitter)
{
    std::make_shared<LINNode>(countIn<AbstractNode>(description_), name, timeBase, jitter)->setParent(description_);
    return *this;
}

ModelBuilder& ModelBuilder::slave(const std::string& name, int32_t nad)
{
    std::make_shared<LINNode>(countIn<AbstractNode>(description_), name, nad)->setParent(description_);
    return *this;
}

ModelBuilder& ModelBuilder::node(const std::string& name)
{
    std::make_shared<AbstractNode>(countIn<AbstractNode>(description_), name)->setParent(description_);
    return *this;
}

ModelBuilder& ModelBuilder::signal(const std::string& name, int32_t size, uint32_t flags, uint64_t initialValue,
                                   uint32_t coding)
{
    const auto number = static_cast<int32_t>(countIn<AbstractSignal>(description_));
    std::shared_ptr<AbstractSignal> signal;
    if (isCAN())
        signal = std::make_shared<CANSignal>(number, name, size, initialValue, coding, flags, -1, -1,
                                             std::vector<int32_t>{});
    else
        signal = std::make_shared<LINSignal>(number, name, size, flags, initialValue, coding);
    signal->setParent(description_);
    signal->updateSDFSupport(section_);
    return *this;
}

ModelBuilder& ModelBuilder::multiplexedSignal(const std::string& name, int32_t size, uint32_t flags,
                                              int32_t multiplexer, int64_t multiplexerValue)
{
    const auto number = static_cast<int32_t>(countIn<AbstractSignal>(description_));
    std::make_shared<CANSignal>(number, name, size, 0, kNoCoding, flags | AbstractSignal::FLAG_MULTIPLEXED,
                                multiplexer, multiplexerValue, std::vector<int32_t>{})
        ->setParent(description_);
    return *this;
}

ModelBuilder& ModelBuilder::frame(const std::string& name, uint32_t id, int32_t size, int32_t nodeNumber,
                                  const SignalPositions& signals, uint32_t flags)
{
    const uint32_t number = countIn<AbstractFrame>(description_);
    const auto node = static_cast<uint32_t>(nodeNumber);
    std::shared_ptr<AbstractFrame> frame;
    if (isCAN()) {
        auto dbc = std::static_pointer_cast<SimplifiedDBC>(description_);
        if (dbc->isCANFD() && size > 8)
            flags |= AbstractFrame::FLAG_FD;
        frame = std::make_shared<CANFrame>(number, name, id, node, size, 100, 0, flags);
    } else {
        frame = std::make_shared<LINFrame>(number, name, id, node, size, flags, 2);
    }
    for (const auto& [signal, offset] : signals)
        frame->addSignalEntry(signal, offset);
    frame->setParent(description_);
    frame->updateSDFSupport(section_);
    return *this;
}

ModelBuilder& ModelBuilder::encodingType(const std::string& name, const std::vector<std::shared_ptr<Encoding>>& encodings)
{
    auto type = std::make_shared<AbstractEncodingType>(name);
    type->setParent(description_);
    for (const auto& encoding : encodings)
        encoding->setParent(type);
    return *this;
}

ModelBuilder& ModelBuilder::macro(const std::string& name, const std::string& parameterNames)
{
    auto macro = std::make_shared<Macro>(name);
    macro->setParent(section_);
    if (!parameterNames.empty())
        std::make_shared<SDFComment>(SDFComment::FLAG_MACRO_PARAMETERS, parameterNames)->setParent(macro);
    hasMacros_ = true;
    return *this;
}

ModelBuilder& ModelBuilder::table(const std::string& name, uint16_t rows, const std::vector<uint16_t>& descriptors,
                                  const std::vector<std::string>& names)
{
    auto table = Table::create(name, rows, static_cast<uint16_t>(descriptors.size()), descriptors);
    for (size_t i = 0; i < names.size() && i < descriptors.size(); ++i)
        table->getColumnDescriptionByIndex(i)->setName(names[i]);
    table->setParent(section_);
    return *this;
}

ModelBuilder& ModelBuilder::schedule(const std::string& name, const std::vector<int32_t>& frames)
{
    const auto number = static_cast<int32_t>(countIn<AbstractSchedule>(description_));
    if (isCAN()) {
        std::make_shared<CANSchedule>(number, name, 0, frames)->setParent(description_);
        return *this;
    }
    auto schedule = std::make_shared<LINSchedule>(number, name);
    schedule->setParent(description_);
    for (int32_t frame : frames)
        std::make_shared<LINScheduleFrame>(LINScheduleFrame::UnconditionalFrame, frame, std::vector<int32_t>{}, 10)
            ->setParent(schedule);
    return *this;
}

ModelBuilder& ModelBuilder::targetConfig(uint32_t optionCode, uint32_t value)
{
    std::static_pointer_cast<DeviceSection>(section_)->addTargetConfig(optionCode, value);
    return *this;
}

std::shared_ptr<AbstractSection> ModelBuilder::build(bool postProcess, const PostProcessProgress& progress)
{
    if (description_)
        description_->updateSDFSupport(section_);
    if (postProcess)
        postProcessSection(section_, progress);
    if (hasMacros_)
        linkSectionMacros(section_);
    return section_;
}

} // namespace kxtest
