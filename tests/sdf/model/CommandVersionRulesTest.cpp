#include "CommandFixtures.h"

#include <gtest/gtest.h>

using namespace kxtest;
using T = sdf::AbstractCommands;

namespace {

const std::string M = CommandSection::MACRO_OWNER;
const std::string E = CommandSection::EVENT_OWNER;
const std::string FLAGS = " is disabled,  has a timeout set ( != -1 ) or retry is set ( != 0 )";

struct VersionCase {
    const char* name;
    Bus bus;
    Owner owner;
    T type;
    std::vector<int64_t> params;
    uint32_t flags;
    std::vector<Record> expected;
};

// Signal 0 of the fixture is an unsigned 8-bit signal (0 to 255).
const VersionCase kCases[] = {
    {"delay", Bus::LIN, Owner::Macro, T::Delay, {}, 0, {}},
    {"delay with flags", Bus::LIN, Owner::Macro, T::Delay, {}, 5, {{314, M + FLAGS}}},
    {"exit as event action", Bus::LIN, Owner::Event, T::Exit, {}, 0, {{300, E + " of type exit"}}},
    {"exit without owner", Bus::LIN, Owner::None, T::Exit, {}, 0, {{300, " of type exit"}}},
    {"goto", Bus::LIN, Owner::Macro, T::Goto, {3}, 0, {{300, M + " of type goto"}}},
    {"goto with zero arguments", Bus::LIN, Owner::Macro, T::Goto, {3, 0, 0}, 0, {{300, M + " of type goto"}}},
    {"goto with arguments", Bus::LIN, Owner::Macro, T::Goto, {3, 0, 7}, 0,
     {{303, M + " of type goto with parameters"}}},
    {"gosub with arguments", Bus::LIN, Owner::Macro, T::GotoSub, {3, 1}, 0,
     {{303, M + " of type go sub with parameters"}}},
    {"selection extended state", Bus::LIN, Owner::Macro, T::MacroSelection, {5, 0, 2}, 0,
     {{311, M + " macroselection is using extended states."}}},
    {"selection only once", Bus::LIN, Owner::Macro, T::MacroSelection, {2, 0, 2}, 0,
     {{311, M + " macroselection is using execute limits only once behavior."}}},
    {"selection in macro", Bus::LIN, Owner::Macro, T::MacroSelection, {2, 0, 1}, 0,
     {{300, M + " of type macroselection"}}},
    {"selection as event action", Bus::LIN, Owner::Event, T::MacroSelection, {2}, 0, {}},
    {"macro stop all selected", Bus::LIN, Owner::Macro, T::MacroStop, {-1}, 0,
     {{311, M + " of type macro stop with stop all selected"}}},
    {"macro stop all selected as event action", Bus::LIN, Owner::Event, T::MacroStop, {-1}, 0, {}},
    {"macro stop", Bus::LIN, Owner::Macro, T::MacroStop, {4}, 0, {{300, M + " of type macro stop"}}},
    {"print append", Bus::LIN, Owner::Macro, T::MacroPrint, {0x10}, 0,
     {{320, M + " of type macro print macro result append"}}},
    {"print append and others", Bus::LIN, Owner::Macro, T::MacroPrint, {0x15}, 0,
     {{320, M + " of type macro print macro result append"}}},
    {"print overwrite", Bus::LIN, Owner::Macro, T::MacroPrint, {0x04}, 0, {{314, M + " of type macro print"}}},
    {"print debug", Bus::LIN, Owner::Macro, T::MacroPrint, {0x01}, 0, {{314, M + " of type macro print"}}},
    {"print without parameter", Bus::LIN, Owner::Macro, T::MacroPrint, {}, 0, {{314, M + " of type macro print"}}},
    {"add with the signal's limits", Bus::LIN, Owner::Macro, T::AddSignal, {0, 1, 0, 255, 1}, 0, {}},
    {"add with own maximum", Bus::LIN, Owner::Macro, T::AddSignal, {0, 1, 0, 200, 1}, 0,
     {{311, M + " an addsignal macro command that uses limits and/or wrap around flag"}}},
    {"add without wrap-around", Bus::LIN, Owner::Macro, T::AddSignal, {0, 1, 0, 255, 0}, 0,
     {{311, M + " an addsignal macro command that uses limits and/or wrap around flag"}}},
    {"add without limits", Bus::LIN, Owner::Macro, T::AddSignal, {0, 1}, 0,
     {{311, M + " an addsignal macro command that uses limits and/or wrap around flag"}}},
    {"event add beyond 32 bits", Bus::LIN, Owner::Event, T::AddSignal, {0, 1, 0, 3000000000}, 0,
     {{311, E + " and it's min/max value(s) exceed 32 bit integer limits"},
      {307, "Event action parameter exceed old max values"}}},
    {"event add within the signal's limits", Bus::LIN, Owner::Event, T::AddSignal, {0, 1, 0, 255}, 0, {}},
    {"event add on no signal", Bus::LIN, Owner::Event, T::AddSignal, {5, 1, 0, 3000000000}, 0,
     {{307, "Event action parameter exceed old max values"}}},
    {"add of a 64-bit value", Bus::LIN, Owner::Macro, T::AddSignal, {0, 4294967296, 0, 255, 1}, 0,
     {{300, M + " of type setsignal/addsignal with 64bit value"}}},
    {"set unsigned 32-bit maximum", Bus::LIN, Owner::Macro, T::SetSignal, {0, 4294967295}, 0, {}},
    {"set signed 32-bit minimum", Bus::LIN, Owner::Macro, T::SetSignal, {0, -2147483648LL}, 0, {}},
    {"set 2^32", Bus::LIN, Owner::Macro, T::SetSignal, {0, 4294967296}, 0,
     {{300, M + " of type setsignal/addsignal with 64bit value"}}},
    {"set below signed 32 bits", Bus::LIN, Owner::Macro, T::SetSignal, {0, -2147483649LL}, 0,
     {{300, M + " of type setsignal/addsignal with 64bit value"}}},
    {"set without value", Bus::LIN, Owner::Macro, T::SetSignal, {0}, 0, {}},
    {"math on signal arrays", Bus::LIN, Owner::Macro, T::SetSignalMath, {0, 19}, 0,
     {{305, M + " of type set signal with mathematical operation and signal array addressing"}}},
    {"math", Bus::LIN, Owner::Macro, T::SetSignalMath, {0, 22}, 0,
     {{301, M + " of type set signal with mathematical operation"}}},
    {"start previous schedule", Bus::LIN, Owner::Macro, T::StartSchedule, {-1}, 0,
     {{300, M + " of type start \"previous schedule\""}}},
    {"start schedule", Bus::LIN, Owner::Macro, T::StartSchedule, {2}, 0, {}},
    {"inject LIN", Bus::LIN, Owner::Macro, T::Inject, {0x10, 0x3C, 9}, 0,
     {{314, M + " inject has more then 8 data bytes"}, {321, "Omit checksum flag used for inject"}}},
    {"inject CAN", Bus::CAN, Owner::Macro, T::Inject, {0x10, 0x3C, 9}, 0,
     {{314, M + " inject has more then 8 data bytes"}}},
    {"inject 8 bytes", Bus::CAN, Owner::Macro, T::Inject, {0, 0x3C, 8}, 0, {{300, M + " of type inject"}}},
    {"sdf frame inject LIN", Bus::LIN, Owner::Macro, T::SdfFrameInject, {0x8010}, 0,
     {{314, M + " of type sdf frame inject"}, {321, "Omit checksum flag used for inject"}}},
    {"write speed LIN", Bus::LIN, Owner::Macro, T::WriteSpeed, {19200, 2, 1}, 0,
     {{318, M + " uses 2 stopbits"}, {318, M + " uses a parity bit"}}},
    {"write speed CAN FD", Bus::CANFD, Owner::Macro, T::WriteSpeed, {19200, 2, 1}, 0,
     {{315, M + " with CAN FD active"}}},
    {"write speed CAN", Bus::CAN, Owner::Macro, T::WriteSpeed, {19200, 2, 1}, 0, {}},
    {"table read", Bus::LIN, Owner::Macro, T::TableRead, {}, 0, {{310, M + " of type Table Read"}}},
    {"service with flags", Bus::LIN, Owner::Macro, T::Service, {}, 1,
     {{301, M + " of type service"}, {314, M + FLAGS}}},
    {"unknown type", Bus::LIN, Owner::Macro, T::Unknown, {}, 0, {{300, M + " of unknown type"}}},
    {"type 60", Bus::LIN, Owner::Macro, static_cast<T>(60), {}, 0, {}},
    {"type 60 with flags", Bus::LIN, Owner::Macro, static_cast<T>(60), {}, 2, {{314, M + FLAGS}}},
};

} // namespace

TEST(CommandVersionRules, EachCaseMakesExactlyItsRecords)
{
    for (const VersionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CommandSection fixture(c.bus);
        EXPECT_EQ(fixture.check(c.owner, c.type, c.params, c.flags), c.expected);
    }
}

TEST(CommandVersionRules, CheckingTwiceLeavesOneSetOfRecords)
{
    CommandSection fixture;
    auto command = fixture.macroCommand(T::Inject, {0x10, 0x3C, 9}, 3);
    command->updateSDFSupport(fixture.section);
    command->updateSDFSupport(fixture.section);
    EXPECT_EQ(recordsOf(fixture.section, command),
              (std::vector<Record>{{314, std::string(CommandSection::MACRO_OWNER) + " inject has more then 8 data bytes"},
                                   {321, "Omit checksum flag used for inject"},
                                   {314, std::string(CommandSection::MACRO_OWNER) + FLAGS}}));
    EXPECT_EQ(fixture.section->getRequiredVersion(), 321);
}
