#pragma once
// A LIN section with named items of every kind that command operands name,
// a macro to hold the command under test at position 4, and a text form of
// a command's links for table-driven expectations.

#include "support/ModelBuilder.h"

#include "sdf/model/AbstractCommand.h"
#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroCommand.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/Sigfunc.h"
#include "sdf/model/Table.h"

#include <memory>
#include <string>
#include <vector>

namespace kxtest {

using sdf::AbstractCommands;

struct Condition {
    int32_t type = -1;
    int32_t number = 0;
    int64_t description = 0;
};

struct LinkSection {
    std::shared_ptr<sdf::model::AbstractSection> section;
    std::shared_ptr<sdf::model::Macro> macro; // M1: four Exit commands, then the commands under test

    // Signals S0..S4, frames F0..F2 (F1 extended), nodes N0 N1, schedules
    // Sch0 Sch1, macros M0..M2, selections Sel0 Sel1, tables T0..T2, one
    // protocol with services Svc0 Svc1.
    LinkSection()
    {
        auto b = ModelBuilder::lin().master("N0", 5).slave("N1", 1);
        for (int i = 0; i < 5; ++i)
            b.signal(std::string("S") + std::to_string(i), 8);
        b.frame("F0", 0x10, 2, 0, {{0, 0}}).frame("F1", 0x11, 2, 1, {{1, 0}}, sdf::model::AbstractFrame::FLAG_EXTENDED);
        b.frame("F2", 0x12, 2, 1, {{2, 0}}).schedule("Sch0", {0}).schedule("Sch1", {1});
        section = b.build(false);
        for (int i = 0; i < 3; ++i) {
            auto m = std::make_shared<sdf::model::Macro>(std::string("M") + std::to_string(i));
            m->setParent(section);
        }
        macro = section->getMacroByIndex(1);
        for (int i = 0; i < 4; ++i)
            add(AbstractCommands::Exit, {});
        for (int i = 0; i < 2; ++i)
            std::make_shared<sdf::model::MacroSelection>(i, "Sel" + std::to_string(i))->setParent(section);
        for (int i = 0; i < 3; ++i)
            std::make_shared<sdf::model::Table>(std::string("T") + std::to_string(i))->setParent(section);
        auto protocol = std::make_shared<sdf::model::BUSProtocol>();
        protocol->setParent(section->getSimplified());
        for (int i = 0; i < 2; ++i) {
            auto service = std::make_shared<sdf::model::BUSProtocolService>();
            service->setName("Svc" + std::to_string(i));
            service->setParent(protocol);
        }
    }

    std::shared_ptr<sdf::model::MacroCommand> add(AbstractCommands type, std::vector<int64_t> params,
                                                  Condition condition = {})
    {
        auto command = std::make_shared<sdf::model::MacroCommand>(type, 0, params, std::vector<uint8_t>{}, "",
                                                                  condition.type, condition.number,
                                                                  condition.description, 0);
        command->setParent(macro);
        return command;
    }

    // One text per link of the command, in the section's child order:
    // kind[index] (a * for flags 1) = target name, "-" for none.
    std::vector<std::string> linksOf(const std::shared_ptr<utils::BaseItem>& command) const
    {
        using namespace sdf::model;
        std::vector<std::string> out;
        for (const auto& child : section->getChildrenCopy(typeid(utils::ReferenceBase))) {
            const auto link = std::static_pointer_cast<utils::ReferenceBase>(child);
            if (link->getLeft() != command)
                continue;
            const auto* l = link.get();
            const char* kind = dynamic_cast<const CommandSignalRef*>(l)                   ? "sig"
                               : dynamic_cast<const CommandFrameReference*>(l)            ? "frame"
                               : dynamic_cast<const CommandNodeReference*>(l)             ? "node"
                               : dynamic_cast<const CommandMacroReference*>(l)            ? "macro"
                               : dynamic_cast<const CommandMacroSelectionReference*>(l)   ? "sel"
                               : dynamic_cast<const CommandScheduleReference*>(l)         ? "sched"
                               : dynamic_cast<const CommandServiceReference*>(l)          ? "svc"
                               : dynamic_cast<const CommandSigfuncReference*>(l)          ? "sigfunc"
                               : dynamic_cast<const CommandTableReference*>(l)            ? "table"
                               : dynamic_cast<const JumpTargetReference*>(l)              ? "jump"
                               : dynamic_cast<const ConditionSignalReference*>(l)         ? "cond"
                               : dynamic_cast<const ConditionSecondSignalReference*>(l)   ? "cond2"
                               : dynamic_cast<const CommandEventReference*>(l)            ? "event"
                                                                                          : "?";
            std::string target = "-";
            if (const auto right = link->getRight())
                target = dynamic_cast<const MacroCommand*>(right.get()) ? std::string("C") + std::to_string(right->getIndex())
                                                                        : right->getName();
            out.push_back(std::string(kind) + "[" + std::to_string(link->getRefIndex()) + "]" +
                          (link->getRefFlags() != 0 ? "*" : "") + "=" + target);
        }
        return out;
    }
};

} // namespace kxtest
