/*
 * Builds a LIN, CAN or CAN FD section with the signals Speed (0) and Temp (1), then hangs a
 * protocol and, if wanted, a service below its description. The parent chain matters, because
 * protocol and service learn their bus from what stands above them. Tests change the public
 * members and then pack flags or collect support records.
 */
#pragma once
// A section with one bus protocol (and optionally one service) under its bus
// description, as the model creator leaves it.

#include "support/ModelBuilder.h"

#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/VarRef.h"

#include <memory>
#include <set>
#include <string>

namespace kxtest {

enum class ProtocolBus { LIN, CAN, CANFD };

struct ProtocolSection {
    std::shared_ptr<sdf::model::AbstractSection> section;
    std::shared_ptr<sdf::model::BUSProtocol> protocol;
    std::shared_ptr<sdf::model::BUSProtocolService> service;

    // With withService false, service stays null and must not be used.
    explicit ProtocolSection(ProtocolBus bus, uint32_t type = 1, bool withService = true)
    {
        auto builder = bus == ProtocolBus::LIN ? ModelBuilder::lin() : ModelBuilder::can("CAN1", bus == ProtocolBus::CANFD);
        builder.signal("Speed", 8).signal("Temp", 8);
        section = builder.build(false);
        protocol = std::make_shared<sdf::model::BUSProtocol>();
        protocol->setProtocolType(type);
        protocol->setParent(section->getSimplified());
        if (withService) {
            service = std::make_shared<sdf::model::BUSProtocolService>();
            service->setParent(protocol);
        }
    }

    std::shared_ptr<sdf::model::AbstractSignal> signal(uint64_t index) const { return section->getSignalByIndex(index); }

    // The reasons of the records that name item after the protocol's update.
    std::set<std::string> reasonsOf(const std::shared_ptr<utils::BaseItem>& item) const
    {
        // A set drops repeated reasons and their order, so tests don't depend on how records are
        // arranged.
        std::set<std::string> out;
        for (const auto& record : sdf::model::SDFSupportBase::findByItem(section, item))
            out.insert(record->getReason());
        return out;
    }
    // Runs the update first; reasonsOf alone shows whatever records already exist.
    std::set<std::string> check(const std::shared_ptr<utils::BaseItem>& item) const
    {
        protocol->updateSDFSupport(section);
        return reasonsOf(item);
    }
};

} // namespace kxtest
