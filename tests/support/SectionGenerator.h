/*
 * Fills one LIN section from three counts, with values computed from loop indexes, so equal sizes
 * give equal sections. The bus description is attached first and receives nodes, signals, frames,
 * schedules and the protocol; the section itself receives tables, a selection and the macros.
 * Numbers are handed out before their targets exist, as with the services that name macros made
 * later. The commands come last, each updated against the section while the lookup scope is alive.
 */
#pragma once
// A generated LIN section as the model creator leaves it before the link
// steps: every cross reference still a number. Signals are spread over the
// frames, and the macro commands cycle through the operand kinds the link
// steps handle (signals, locals, frames, nodes, macros, schedules, tables,
// services, jumps, conditions and runs of event commands).
//
// Header-only, so that benchmarks can use it without the test library.

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/LINFrame.h"
#include "sdf/model/LINNode.h"
#include "sdf/model/LINSchedule.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/LINSignal.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroCommand.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/SectionLookupScope.h"
#include "sdf/model/SimplifiedLDF.h"
#include "sdf/model/Table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kxtest {

// The counts are totals for the section: commands is spread over as many macros as it takes. Zero
// works for each of them, because the divisions below are guarded.
struct SectionSize {
    int signals;
    int frames;
    int commands;
};

inline std::shared_ptr<sdf::model::AbstractSection> generateSection(const SectionSize& size)
{
    using namespace sdf::model;
    using sdf::AbstractCommands;

    auto section = LINSection::create("GEN", "", 0, 0);
    auto bus = std::make_shared<SimplifiedLDF>("2.1", "2.1", 19200, "GEN");
    LocalMacroSignal::createAll(bus);
    section->setSimplified(bus);

    const int nodes = 8;
    // No pointer to the new object is kept here, so it lives on only through its parent; the same
    // goes for most items below.
    std::make_shared<LINNode>(0, "Master", 5, 0)->setParent(bus);
    for (int i = 1; i < nodes; ++i)
        std::make_shared<LINNode>(static_cast<uint32_t>(i), "Slave" + std::to_string(i), i)->setParent(bus);
    for (int i = 0; i < size.signals; ++i)
        std::make_shared<LINSignal>(i, "Sig" + std::to_string(i), 8, 0, 0, AbstractSignal::NO_CODING)->setParent(bus);
    // Rounded up so that no signal is left over: 10 signals in 4 frames give 3 per frame, and the
    // frames carry 3, 3, 3 and 1. With 5 signals they carry 2, 2, 1 and none.
    const int perFrame = size.frames > 0 ? (size.signals + size.frames - 1) / size.frames : 0;
    for (int f = 0; f < size.frames; ++f) {
        // The mask keeps the third argument within 0 to 63, so frame 64 gets 0 again.
        auto frame = std::make_shared<LINFrame>(f, "Frm" + std::to_string(f), static_cast<uint32_t>(f & 0x3F),
                                                static_cast<uint32_t>(f % nodes), 8, 0, 0x20);
        std::vector<std::pair<int32_t, int32_t>> signals;
        for (int k = 0; k < perFrame && f * perFrame + k < size.signals; ++k)
            signals.emplace_back(f * perFrame + k, 8 * (k % 8));
        frame->setSignalList(signals);
        frame->setParent(bus);
    }
    for (int i = 0; i < 4; ++i)
        std::make_shared<LINSchedule>(i, "Sched" + std::to_string(i))->setParent(bus);
    for (int i = 0; i < 4; ++i)
        std::make_shared<Table>("Table" + std::to_string(i))->setParent(section);
    std::make_shared<MacroSelection>(0, "Selection")->setParent(section);

    // Each device gets the numbers 0 to 15, which covers the first operand of the Event commands
    // below, 12 to 15.
    for (const auto& device : section->getEventDevices())
        for (uint32_t i = 0; i < 16; ++i)
            std::make_shared<EventDefinition>(0, i, 0, 0)->setParent(device);

    const int commandsPerMacro = 100;
    // Rounded up: 250 commands make three macros, of 100, 100 and 50.
    const int macros = (size.commands + commandsPerMacro - 1) / commandsPerMacro;
    auto protocol = std::make_shared<BUSProtocol>();
    protocol->setProtocolType(1);
    protocol->setParent(bus);
    for (int i = 0; i < 8; ++i) {
        auto service = std::make_shared<BUSProtocolService>();
        service->setName("Service" + std::to_string(i));
        // With three macros the services point to 0, 1, 2, 0, 1, 2, 0, 1; without macros -1 stands
        // in and avoids a division by zero.
        service->setMacroNumber(macros > 0 ? i % macros : -1);
        service->setParent(protocol);
    }

    // Indexed lookups keep the version updates of the commands linear.
    const SectionLookupScope lookups(section);
    // Wraps a running number into the existing signals: with 10 signals, 11 becomes 1. Without
    // signals it is 0.
    const auto signal = [&](int n) { return static_cast<int64_t>(size.signals > 0 ? n % size.signals : 0); };
    int made = 0;
    for (int m = 0; m < macros; ++m) {
        auto macro = std::make_shared<Macro>("Macro" + std::to_string(m));
        macro->setParent(section);
        // k restarts with each macro, so each begins at case 0, while made runs on, so the signal
        // numbers continue and the last macro stops at the remainder.
        for (int k = 0; k < commandsPerMacro && made < size.commands; ++k, ++made) {
            AbstractCommands type = AbstractCommands::SetSignal;
            std::vector<int64_t> p;
            int32_t conditionType = -1;
            int32_t conditionNumber = 0;
            switch (k % 16) {
            case 0: p = {signal(made)}; break;
            case 1: type = AbstractCommands::SetSignalFrom; p = {signal(made), signal(made + 1)}; break;
            case 2: type = AbstractCommands::SetSignalMath; p = {signal(made), 3, signal(made + 2), signal(made + 3)}; break;
            // The last macro starts the first one, and a single macro names itself.
            case 3: type = AbstractCommands::MacroStart; p = {(m + 1) % macros}; break;
            case 4: type = AbstractCommands::Jump; p = {-2}; break;
            case 5: type = AbstractCommands::Goto; p = {m, 1, signal(made), 0, 5}; break;
            case 6: type = AbstractCommands::StartSchedule; p = {k % 4}; break;
            case 7: type = AbstractCommands::TableRead; p = {k % 2, k % 2 ? signal(made) : 1, 0, 0, signal(made + 4)}; break;
            case 8: type = AbstractCommands::SetFrameMode; p = {made % (size.frames > 0 ? size.frames : 1)}; break;
            case 9: type = AbstractCommands::Service; p = {0, k % 8}; break;
            // The remainder keeps this operand within -2 to -15, outside the numbers signal()
            // returns: k = 10 gives -12, k = 26 gives -14.
            case 10: type = AbstractCommands::SetSignal; p = {-2 - (k % 14)}; break;
            // The one kind with a condition, whose number is a signal; the others keep type -1.
            case 11: type = AbstractCommands::Delay; p = {10}; conditionType = 20; conditionNumber = static_cast<int32_t>(signal(made)); break;
            // A run of event commands in three categories, then one for every device.
            case 12: type = AbstractCommands::Event; p = {k % 16, 1, 2}; break;
            case 13: type = AbstractCommands::Event; p = {k % 16, 1, 0}; break;
            case 14: type = AbstractCommands::Event; p = {k % 16, 1, 1}; break;
            case 15: type = AbstractCommands::Event; p = {k % 16, 2, -1}; break;
            }
            // The model creator brings every item up to date once it is parented.
            auto command = std::make_shared<MacroCommand>(type, 0, p, std::vector<uint8_t>{}, "", conditionType,
                                                          conditionNumber, 0, 0);
            command->setParent(macro);
            command->updateSDFSupport(section);
        }
    }
    return section;
}

} // namespace kxtest
