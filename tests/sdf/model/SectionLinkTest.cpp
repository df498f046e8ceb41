#include <gtest/gtest.h>

#include "LinkFixtures.h"

#include "core/MessageHandler.h"
#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/DeviceSection.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/EventAction.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/SectionLinker.h"

#include <string>
#include <vector>

using namespace sdf::model;
using kxtest::Condition;
using kxtest::LinkSection;
using sdf::AbstractCommands;
using Texts = std::vector<std::string>;
using Params = std::vector<int64_t>;

namespace {

Texts nineEmpty(Texts head)
{
    for (int i = 0; i < 9; ++i)
        head.push_back("sig[0]=-");
    return head;
}

} // namespace

TEST(LinkSectionMacros, OperandLinksByCommandType)
{
    struct Case {
        const char* what;
        AbstractCommands type;
        Params params;
        Condition condition;
        Texts links;
        Params after; // empty: unchanged
    };
    Params goto21{2, 1, 4};
    goto21.resize(21, 0);
    const Params goto22(22, 0);
    const Case cases[] = {
        {"set signal beyond the signals", AbstractCommands::SetSignal, {7}, {}, {"sig[-1]*=-"}, {}},
        {"set signal, first local", AbstractCommands::SetSignalMin, {-2}, {}, {"sig[-1]*=__Return"}, {}},
        {"add signal, last local", AbstractCommands::AddSignal, {-15}, {}, {"sig[-1]*=__GosubLevel"}, {}},
        {"set signal, none", AbstractCommands::SetSignalBit, {-1}, {}, {"sig[-1]*=-"}, {}},
        {"set signal, high bits ignored", AbstractCommands::SetSignal, {(int64_t{5} << 32) | 3}, {}, {"sig[-1]*=S3"}, {}},
        {"set signal without parameters", AbstractCommands::SetSignalClear, {}, {}, {}, {}},
        {"goto pads to 21", AbstractCommands::Goto, {2, 1, 4}, {}, [] {
             Texts t = nineEmpty({"sig[0]=S4"});
             t.push_back("macro[0]=M2");
             return t;
         }(), goto21},
        {"goto with 22 parameters is refused", AbstractCommands::GotoSub, goto22, {}, {}, {}},
        {"macro selection", AbstractCommands::MacroSelection, {0, 0, 0, 1}, {}, {"sel[0]=Sel1"}, {}},
        {"macro selection too short", AbstractCommands::MacroSelection, {0, 0, 1}, {}, {}, {}},
        {"macro start", AbstractCommands::MacroStart, {2}, {}, {"macro[0]=M2"}, {}},
        {"macro start, default 0", AbstractCommands::MacroStart, {}, {}, {"macro[0]=M0"}, {}},
        {"macro stop without parameters", AbstractCommands::MacroStop, {}, {}, {"macro[0]=-"}, {-1}},
        {"macro stop beyond the macros", AbstractCommands::MacroStop, {5}, {}, {"macro[0]=-"}, {}},
        {"macro stop", AbstractCommands::MacroStop, {1}, {}, {"macro[0]=M1"}, {}},
        {"macro print pairs", AbstractCommands::MacroPrint, {0, 0, 1, 2, 3, 1, 1}, {}, {"sig[0]=S2", "frame[1]=F1"}, {}},
        {"macro catch cut", AbstractCommands::MacroCatch, {0, 1, 3}, {}, {}, {0}},
        {"macro catch, empty", AbstractCommands::MacroCatch, {}, {}, {}, {0}},
        {"macro catch", AbstractCommands::MacroCatch, {3, 1, 3}, {}, {"sig[0]=S3"}, {}},
        {"macro throw", AbstractCommands::MacroThrow, {1, 3}, {}, {"sig[0]=S3"}, {}},
        {"macro throw, constant", AbstractCommands::MacroThrow, {0, 3}, {}, {}, {}},
        {"macro ignore", AbstractCommands::MacroIgnore, {2, 1, 3, 0, 4, 1, 2}, {}, {"sig[0]=S3", "sig[2]=S2"}, {}},
        {"exception record", AbstractCommands::MacroExceptionRecord, {1, 2, 3, 1}, {}, {"sig[0]*=S2", "frame[1]=F1"}, {}},
        {"exception record, kind defaults to a signal", AbstractCommands::MacroExceptionRecord, {}, {}, {"sig[0]*=S0"}, {}},
        {"set signal from", AbstractCommands::SetSignalFrom, {1, 2}, {}, {"sig[0]=S2", "sig[-1]*=S1"}, {}},
        {"set signal from too short", AbstractCommands::SetSignalFrom, {1}, {}, {}, {}},
        {"math, two operands", AbstractCommands::SetSignalMath, {0, 3, 1, 2}, {}, {"sig[-1]*=S0", "sig[0]=S1", "sig[1]=S2"}, {}},
        {"math, one operand", AbstractCommands::SetSignalMath, {0, 2, 1, 2}, {}, {"sig[-1]*=S0", "sig[0]=S1"}, {}},
        {"math too short", AbstractCommands::SetSignalMath, {0, 3, 1}, {}, {}, {}},
        {"start schedule", AbstractCommands::StartSchedule, {1}, {}, {"sched[0]=Sch1"}, {}},
        {"schedule not found", AbstractCommands::SchedMode, {5}, {}, {}, {}},
        {"byte mapped inject", AbstractCommands::ByteMappedInject, {0, 1, 3, 2, 1, 4, 3, 0}, {},
         {"sig[65535]=S3", "sig[0]=S4", "frame[1]=F0"}, {}},
        {"byte mapped inject, count beyond the list", AbstractCommands::ByteMappedInject, {0, 0, 0, 9, 1, 4}, {},
         {"sig[0]=S4"}, {}},
        {"frame inject", AbstractCommands::SdfFrameInject, {0, 2}, {}, {"frame[65534]=F2"}, {}},
        {"frame inject with signal", AbstractCommands::SdfFrameInject, {0, 9, 0, 0, 1, 1}, {},
         {"frame[65534]=-", "sig[65535]=S1"}, {}},
        {"service", AbstractCommands::Service, {0, 1}, {}, {"svc[0]=Svc1"}, {}},
        {"service of a missing protocol", AbstractCommands::Service, {1, 0}, {}, {}, {}},
        {"service beyond the protocol's", AbstractCommands::Service, {0, 2}, {}, {}, {}},
        {"negative service", AbstractCommands::Service, {0, -1}, {}, {}, {}},
        {"node", AbstractCommands::SetNodeSimulationMode, {1}, {}, {"node[0]=N1"}, {}},
        {"node, none", AbstractCommands::SetNodeSimulationMode, {}, {}, {}, {}},
        {"frame mode", AbstractCommands::SetFrameMode, {2}, {}, {"frame[0]=F2"}, {}},
        {"frame mode, none", AbstractCommands::SetFrameMode, {}, {}, {}, {}},
        {"table read by table", AbstractCommands::TableRead, {0, 2, 0, 0, 3}, {}, {"table[0]=T2", "sig[-1]*=S3"}, {}},
        {"table read by signals", AbstractCommands::TableRead, {0x36, 1, 2, 3, 4}, {},
         {"sig[0]=S1", "sig[1]=S2", "sig[2]=S3", "sig[-1]*=S4"}, {}},
        {"table write", AbstractCommands::TableWrite, {0x41, 1, 0, 0, 2}, {}, {"sig[0]=S1", "sig[3]=S2"}, {}},
        {"table count", AbstractCommands::TableCount, {4}, {}, {"sig[-1]*=S4"}, {}},
        {"row count by signal", AbstractCommands::RowCount, {1, 2, 3}, {}, {"sig[-1]*=S3", "sig[0]=S2"}, {}},
        {"column count by table", AbstractCommands::ColumnCount, {0, 1, 0}, {}, {"sig[-1]*=S0", "table[0]=T1"}, {}},
        {"jump back", AbstractCommands::Jump, {-3}, {}, {"jump[0]=C1"}, {}},
        {"jump before the start", AbstractCommands::Jump, {-5}, {}, {"jump[0]=-"}, {}},
        {"jump without offset", AbstractCommands::Jump, {}, {}, {}, {}},
        {"two-signal condition", AbstractCommands::Delay, {10}, {27, 3, (int64_t{1} << 32) | 4}, {"cond[2]=S3", "cond2[3]=S4"}, {}},
        {"one-signal condition", AbstractCommands::Delay, {10}, {20, 3, 4}, {"cond[2]=S3"}, {}},
        {"condition on a local", AbstractCommands::Exit, {}, {0, -3, 0}, {"cond[2]=__ResultLastMacroCommand"}, {}},
        {"event commands get no operand links", AbstractCommands::Event, {0, 0, 2}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        LinkSection s;
        auto command = s.add(c.type, c.params, c.condition);
        linkSectionMacros(s.section);
        EXPECT_EQ(s.linksOf(command), c.links) << c.what;
        EXPECT_EQ(command->getParameters(), c.after.empty() ? c.params : c.after) << c.what;
    }
}

TEST(LinkSectionMacros, TooShortCommandsWarnAndStillLoad)
{
    std::vector<std::string> warnings;
    debug::getMessageHandler().registerCallback(
        [&](int kind, const std::string&, int, const std::string&, const std::string& category, const std::string& text) {
            if (kind == debug::MessageKindWarning)
                warnings.push_back(category + ": " + text);
        });
    LinkSection s;
    auto command = s.add(AbstractCommands::SetSignalMath, {0, 1}, {20, 2, 0});
    linkSectionMacros(s.section);
    debug::getMessageHandler().registerCallback({});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("sdf.deserialize"), std::string::npos);
    // The condition is linked all the same.
    EXPECT_EQ(s.linksOf(command), Texts{"cond[2]=S2"});
}

TEST(LinkSectionMacros, RunsOnceAndKeepsLinkOrder)
{
    LinkSection s;
    auto a = s.add(AbstractCommands::SetSignal, {1});
    auto b = s.add(AbstractCommands::SetSignalFrom, {2, 3});
    linkSectionMacros(s.section);
    const size_t links = s.section->getChildCount(typeid(utils::ReferenceBase));
    // Links follow the commands in macro order.
    EXPECT_EQ(s.linksOf(a), Texts{"sig[-1]*=S1"});
    EXPECT_EQ(s.linksOf(b), (Texts{"sig[0]=S3", "sig[-1]*=S2"}));

    linkSectionMacros(s.section);
    EXPECT_EQ(s.section->getChildCount(typeid(utils::ReferenceBase)), links);
    // A command added later is linked by a later run; the others stay as they are.
    auto c = s.add(AbstractCommands::MacroStart, {0});
    linkSectionMacros(s.section);
    EXPECT_EQ(s.linksOf(c), Texts{"macro[0]=M0"});
    EXPECT_EQ(s.section->getChildCount(typeid(utils::ReferenceBase)), links + 1);
}

TEST(LinkSectionMacros, VersionRecordsFollowTheLinks)
{
    LinkSection s;
    auto local = s.add(AbstractCommands::SetSignal, {-4});
    local->updateSDFSupport(s.section);
    EXPECT_TRUE(SDFSupportBase::findByItem(s.section, local).empty());
    linkSectionMacros(s.section);
    // A link to a local macro signal needs SDF 3.02.
    bool found302 = false;
    for (const auto& record : SDFSupportBase::findByItem(s.section, local))
        found302 = found302 || record->getVersion() == 302;
    EXPECT_TRUE(found302);
}

TEST(LinkSectionMacros, ParameterNamesCommentsAndSchedules)
{
    LinkSection s;
    std::make_shared<SDFComment>(1, "speed;;limit;")->setParent(s.macro);
    auto other = s.section->getMacroByIndex(2);
    other->setParameterNames({"kept"});

    auto definition = std::make_shared<EventDefinition>(0, 1, 0, 0);
    definition->setParent(s.section->getEventDevices().front());
    auto action = std::make_shared<EventAction>(AbstractCommands::SetSignal, Params{2}, std::vector<uint8_t>{});
    action->setParent(definition);
    std::make_shared<SDFComment>(0, "plain")->setParent(action);
    std::make_shared<SDFComment>(1, "first")->setParent(action);
    std::make_shared<SDFComment>(1, "second")->setParent(action);

    auto schedules = s.section->getSchedules();
    ASSERT_EQ(schedules.size(), 2u);
    schedules[0]->setNumber(5);
    schedules[1]->setNumber(9);

    linkSectionMacros(s.section);

    EXPECT_EQ(s.macro->getParameterNames(), (std::vector<std::string>{"speed", "", "limit"}));
    EXPECT_NE(SDFComment::getCommentByFlag(s.macro, 1), nullptr);
    EXPECT_EQ(other->getParameterNames(), std::vector<std::string>{"kept"});

    const auto moved = SDFComment::getCommentByFlag(definition, 0);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->getText(), "first");
    EXPECT_EQ(definition->getChildCount(typeid(SDFComment)), 1u);
    EXPECT_EQ(action->getChildCount(typeid(SDFComment)), 1u); // the plain one stays
    EXPECT_EQ(s.linksOf(action), Texts{"sig[-1]*=S2"});

    EXPECT_EQ(schedules[0]->getNumber(), 0);
    EXPECT_EQ(schedules[1]->getNumber(), 1);
}

TEST(LinkSectionMacros, SignalFunctionsAndSectionsWithoutDescription)
{
    LinkSection s;
    auto sigfunc = std::make_shared<Sigfunc>("Counter");
    sigfunc->setParent(s.section->getEmulationSetup());
    auto command = s.add(AbstractCommands::SigfuncModify, {0});
    auto missing = s.add(AbstractCommands::SigfuncModify, {1});
    linkSectionMacros(s.section);
    EXPECT_EQ(s.linksOf(command), Texts{"sigfunc[0]=Counter"});
    EXPECT_EQ(s.linksOf(missing), Texts{});

    // A device section has no bus description and no emulation setup yet.
    auto device = DeviceSection::create("DEVICE", "", 99, 0);
    ASSERT_EQ(device->getChildCount(typeid(EmulationSetup)), 0u);
    auto macro = std::make_shared<Macro>("M");
    macro->setParent(device);
    for (auto [type, params] : std::vector<std::pair<AbstractCommands, Params>>{
             {AbstractCommands::SigfuncModify, {0}}, {AbstractCommands::SetSignal, {0}},
             {AbstractCommands::SdfFrameInject, {0, 0}}, {AbstractCommands::StartSchedule, {0}},
             {AbstractCommands::Service, {0, 0}}}) {
        std::make_shared<MacroCommand>(type, 0, params, std::vector<uint8_t>{}, "", -1, 0, 0, 0)->setParent(macro);
    }
    linkSectionMacros(device);
    EXPECT_EQ(device->getChildCount(typeid(EmulationSetup)), 1u);
    std::vector<std::string> rights;
    for (const auto& link : device->getChildrenCopy(typeid(utils::ReferenceBase)))
        rights.push_back(std::static_pointer_cast<utils::ReferenceBase>(link)->getRight() ? "x" : "-");
    // Signal and inject-frame links are made with an empty end; the others not at all.
    EXPECT_EQ(rights, (std::vector<std::string>{"-", "-"}));
}

TEST(LinkCommandReferences, LinksOneCommand)
{
    LinkSection s;
    auto jump = s.add(AbstractCommands::Jump, {-2});
    linkCommandReferences(s.section, s.macro, jump);
    EXPECT_EQ(s.linksOf(jump), Texts{"jump[0]=C2"});

    // An event action belongs to no macro: no jump target.
    auto definition = std::make_shared<EventDefinition>(0, 1, 0, 0);
    definition->setParent(s.section->getEventDevices().front());
    auto action = std::make_shared<EventAction>(AbstractCommands::Jump, Params{-1}, std::vector<uint8_t>{});
    action->setParent(definition);
    linkCommandReferences(s.section, nullptr, action);
    EXPECT_EQ(s.linksOf(action), Texts{});
    linkCommandReferences(nullptr, s.macro, jump);
    linkCommandReferences(s.section, s.macro, nullptr);
}
