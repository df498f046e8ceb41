#include "sdf/model/BUSProtocolServiceConstantReference.h"
#include "sdf/model/BUSProtocolServiceSignalReference.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/FlagField.h"
#include "sdf/model/Macro.h"
#include "sdf/model/SectionLookupScope.h"
#include "sdf/model/VarRef.h"

namespace sdf::model {

uint64_t ServiceMappingOptions::packOptions(uint32_t layout) const
{
    return packMappingFlags(options_[0], options_[1], options_[2], layout);
}

bool ServiceMappingOptions::unpackOptions(uint64_t word)
{
    bool first = false, second = false, third = false;
    if (!unpackMappingFlags(word, first, second, third))
        return false;
    setOptions(first, second, third);
    return true;
}

BUSProtocolServiceSignalReference::BUSProtocolServiceSignalReference(
    const std::shared_ptr<BUSProtocolService>& service, const std::shared_ptr<AbstractSignal>& signal,
    uint8_t option0, uint8_t option1, uint8_t option2, int16_t offset, const std::shared_ptr<VarRef>& signalRef,
    int64_t value)
    : ServiceSignalReferenceBase(service, signal), ServiceMappingOptions(option0, option1, option2), offset_(offset),
      value_(value), signalRef_(signalRef)
{
}

utils::ReferenceBase::Ptr BUSProtocolServiceSignalReference::clone()
{
    return std::make_shared<BUSProtocolServiceSignalReference>(getLeftItem(), getRightItem(), getOption0(),
                                                               getOption1(), getOption2(), offset_,
                                                               signalRef_.lock(), value_);
}

void BUSProtocolServiceSignalReference::packFlags(uint64_t& word, const Ptr& reference, uint32_t layout)
{
    word = reference ? reference->packOptions(layout) : 0;
}

bool BUSProtocolServiceSignalReference::unpackFlags(uint64_t word, const Ptr& reference)
{
    return reference ? reference->unpackOptions(word) : getFlagField(word, MappingFlags::layout) <= FLAG_LAYOUT_1;
}

BUSProtocolServiceConstantReference::BUSProtocolServiceConstantReference(
    const std::shared_ptr<BUSProtocolService>& service, uint8_t option0, uint8_t option1, uint8_t option2,
    int16_t offset, std::vector<uint8_t> constant, uint32_t size)
    : ServiceConstantReferenceBase(service, nullptr), ServiceMappingOptions(option0, option1, option2), offset_(offset),
      constant_(std::move(constant)), size_(size)
{
}

utils::ReferenceBase::Ptr BUSProtocolServiceConstantReference::clone()
{
    return std::make_shared<BUSProtocolServiceConstantReference>(getLeftItem(), getOption0(), getOption1(),
                                                                 getOption2(), offset_, constant_, size_);
}

void BUSProtocolServiceConstantReference::packFlags(uint64_t& word, const Ptr& reference, uint32_t layout)
{
    word = reference ? reference->packOptions(layout) : 0;
}

bool BUSProtocolServiceConstantReference::unpackFlags(uint64_t word, const Ptr& reference)
{
    return reference ? reference->unpackOptions(word) : getFlagField(word, MappingFlags::layout) <= FLAG_LAYOUT_1;
}

void linkServiceMacros(const std::shared_ptr<AbstractSection>& section)
{
    const auto description = section ? section->getSimplified() : nullptr;
    if (!description)
        return;
    const SectionLookupScope lookups(section);
    const auto macros = section->getMacros();
    for (const auto& protocol : section->getBUSProtocols()) {
        for (const auto& service : SDFBaseItem::childrenOf<BUSProtocolService>(protocol)) {
            const int32_t number = service->getMacroNumber();
            if (number < 0 || static_cast<size_t>(number) >= macros.size())
                continue;
            adoptLink(description, std::make_shared<ServiceMacroReference>(service, macros[static_cast<size_t>(number)]));
            service->updateSDFSupport(section);
        }
    }
}

} // namespace sdf::model
