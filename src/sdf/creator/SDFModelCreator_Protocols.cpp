// Model creation of bus protocols and services. From 3.16 a file describes
// each protocol completely and it is taken as it comes. Before 3.16 a slave
// service is known only by its macro number, so each protocol is built twice,
// as master and as slave candidate, and its end decides which of the two
// enter the model.

#include "sdf/creator/SDFModelCreator.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/BUSProtocolServiceConstantReference.h"
#include "sdf/model/BUSProtocolServiceSignalReference.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/VarRef.h"

namespace sdf::serialize {

using sdf::model::BUSProtocol;
using sdf::model::BUSProtocolService;
using sdf::model::VarRef;

namespace {

constexpr uint32_t kReferenceVersion = 316;

// Before 3.16, protocols of types 0 and 4 size their containers by the
// payload: up to 7 bytes as given, -1 or more than 7 bytes a full 8.
void deriveContainerSize(const VarRef& payload, VarRef& container)
{
    if (!payload.isConstant())
        return;
    const auto size = static_cast<int64_t>(payload.getValue());
    container.setConstant(size == -1 || size > 7 ? 8 : static_cast<uint64_t>(size));
}

// The three mapping options, each stored inverted in bits 2, 1 and 0.
struct MappingOptions {
    uint8_t first, second, third;
    explicit MappingOptions(int16_t flags)
        : first((flags & 4) == 0), second((flags & 2) == 0), third((flags & 1) == 0)
    {
    }
};

} // namespace

uint32_t SDFModelCreator::fileVersion() const
{
    return file_ ? file_->getVersionMajor() * 100 + file_->getVersionMinor() : 0;
}

std::shared_ptr<sdf::model::AbstractSimplified> SDFModelCreator::simplified() const
{
    return section_ ? section_->getSimplified() : nullptr;
}

void SDFModelCreator::sprotocolsBegin(int32_t, int32_t)
{
    protocolNumber_ = UINT32_MAX;
}

void SDFModelCreator::sprotocol(const BUSProtocol& protocol)
{
    if (!holdsBusSection())
        return;
    if (fileVersion() >= kReferenceVersion) {
        currentProtocol_ = std::make_shared<BUSProtocol>(protocol);
        currentProtocol_->setParent(simplified());
        currentItem_ = currentProtocol_;
        currentProtocol_->updateSDFSupport(section_);
    } else {
        masterProtocol_ = std::make_shared<BUSProtocol>(protocol);
        slaveProtocol_ = std::make_shared<BUSProtocol>(protocol);
        slaveProtocol_->setSlaveMode(1);
        currentItem_ = masterProtocol_;
    }
    ++protocolNumber_;
    serviceNumber_ = 0;
}

void SDFModelCreator::sservice(const BUSProtocol&, const BUSProtocolService& readerService)
{
    if (!holdsBusSection())
        return;
    auto service = std::make_shared<BUSProtocolService>(readerService);
    std::shared_ptr<BUSProtocol> protocol;
    if (fileVersion() < kReferenceVersion) {
        protocol = service->getMacroNumber() == -1 ? masterProtocol_ : slaveProtocol_;
        if (protocol && (protocol->getProtocolType() == 0 || protocol->getProtocolType() == 4)) {
            deriveContainerSize(*service->getRequestPayloadSize(), *service->getRequestContainerSize());
            deriveContainerSize(*service->getResponsePayloadSize(), *service->getResponseContainerSize());
        }
    } else {
        protocol = currentProtocol_;
    }
    service->setParent(protocol);

    // The 0x30A commands of this section look their service up by the file's
    // numbers; entries of earlier sections do not take part.
    if (serviceIndexSection_ != section_.get()) {
        serviceIndex_.clear();
        serviceIndexSection_ = section_.get();
    }
    serviceIndex_.emplace(serviceKey(protocolNumber_, serviceNumber_), serviceEntries_.size());
    serviceEntries_.push_back({protocolNumber_, serviceNumber_, protocol, service});

    currentService_ = service;
    currentItem_ = service;
    service->updateSDFSupport(section_);
    ++serviceNumber_;
}

void SDFModelCreator::ssmapConstant(int16_t flags, int16_t offset, const std::vector<uint8_t>& bytes, int32_t size)
{
    const auto description = simplified();
    if (!holdsBusSection() || !description)
        return;
    const MappingOptions options(flags);
    std::make_shared<sdf::model::BUSProtocolServiceConstantReference>(currentService_, options.first,
                                                                      options.second, options.third, offset,
                                                                      bytes, static_cast<uint32_t>(size))
        ->setParent(description);
}

void SDFModelCreator::ssmapSignal(int16_t flags, const VarRef& signal, int16_t offset, int32_t muxSignalNr,
                                  int64_t value)
{
    const auto description = simplified();
    if (!holdsBusSection() || !description)
        return;
    const auto mapped = signal.getKind() == VarRef::KIND_ITEM
                            ? std::dynamic_pointer_cast<sdf::model::AbstractSignal>(signal.getItem())
                            : nullptr;
    if (!mapped)
        return;
    std::shared_ptr<sdf::model::AbstractSignal> mux;
    if (value >= 0 && muxSignalNr >= 0)
        mux = description->getChild<sdf::model::AbstractSignal>(static_cast<uint64_t>(muxSignalNr));
    // The mapping holds its mux signal's value reference weakly; the
    // reference lives as the mapping's child.
    std::shared_ptr<VarRef> muxRef = mux ? std::make_shared<VarRef>(mux, std::string()) : nullptr;
    const MappingOptions options(flags);
    auto mapping = std::make_shared<sdf::model::BUSProtocolServiceSignalReference>(
        currentService_, mapped, options.first, options.second, options.third, offset, muxRef, value);
    if (muxRef)
        muxRef->setParent(mapping);
    mapping->setParent(description);
}

void SDFModelCreator::sservicesEnd()
{
    if (!holdsBusSection())
        return;
    if (fileVersion() >= kReferenceVersion) {
        if (currentProtocol_)
            currentProtocol_->updateSDFSupport(section_);
        return;
    }
    if (!masterProtocol_ || !slaveProtocol_)
        return;
    const bool masterServices = masterProtocol_->getChildCount(typeid(BUSProtocolService)) != 0;
    const bool slaveServices = slaveProtocol_->getChildCount(typeid(BUSProtocolService)) != 0;
    auto attach = [this](const std::shared_ptr<BUSProtocol>& protocol) {
        protocol->setParent(simplified());
        if (BUSProtocol::usesSlotTiming(protocol))
            BUSProtocol::finalizeTimings(protocol);
        protocol->updateSDFSupport(section_);
    };
    if (masterServices && slaveServices) {
        masterProtocol_->setName(masterProtocol_->getName() + "_Master");
        slaveProtocol_->setName(slaveProtocol_->getName() + "_Slave");
        attach(masterProtocol_);
        attach(slaveProtocol_);
    } else if (slaveServices) {
        attach(slaveProtocol_);
    } else {
        attach(masterProtocol_);
    }
}

} // namespace sdf::serialize
