/*
 * Checks the translation between command types and their numeric codes, and between command types
 * and the action/sub-code pairs of events. The code functions take the parameter list by reference
 * and may edit it: a selector that picks between two types is removed on reading and put back on
 * writing. Tables of cases drive both directions, including the values that do not come back as
 * they were read.
 */
#include "sdf/model/CommandCodes.h"

#include <gtest/gtest.h>

#include <vector>

using sdf::AbstractCommands;
using namespace sdf::serialize;
using T = AbstractCommands;
using Params = std::vector<int64_t>;

namespace {

// A pair that must hold in both directions; codes whose meaning depends on a parameter are tested
// separately.
struct CodeCase {
    int code;
    T type;
};

// Every code that reads back as a type of its own.
const CodeCase kPlainCodes[] = {
    {0x101, T::Exit},          {0x102, T::Delay},          {0x103, T::Event},
    {0x104, T::Jump},          {0x105, T::Goto},           {0x106, T::GotoSub},
    {0x107, T::SigfuncModify}, {0x201, T::SetSignal},      {0x202, T::SetSignalBin},
    {0x203, T::AddSignal},     {0x204, T::AddSignalBin},   {0x205, T::SetSignalFrom},
    {0x206, T::SetSignalClear}, {0x207, T::SetSignalBit},  {0x208, T::SetSignalMin},
    {0x209, T::SetSignalMax},  {0x20A, T::SetSignalMath},  {0x301, T::StartSchedule},
    {0x302, T::Sleep},         {0x303, T::Wakeup},         {0x304, T::Restart},
    {0x305, T::Stop},          {0x306, T::WriteSpeed},     {0x30A, T::Service},
    {0x401, T::Schedule},      {0x402, T::SchedMode},      {0x403, T::ForceChecksum},
    {0x404, T::SendMasterRequest}, {0x406, T::DtlRequest}, {0x503, T::SetNodeSimulationMode},
    {0x504, T::SetFrameMode},  {0x601, T::MacroSelection}, {0x602, T::MacroStart},
    {0x603, T::MacroStop},     {0x604, T::MacroPrint},     {0x605, T::MacroTry},
    {0x606, T::MacroCatch},    {0x607, T::MacroThrow},     {0x608, T::MacroIgnore},
    {0x609, T::MacroExceptionRecord}, {0x801, T::TableRead}, {0x802, T::TableWrite},
    {0x803, T::TableCount},    {0x804, T::RowCount},       {0x805, T::ColumnCount},
};

} // namespace

TEST(CommandCodes, PlainCodesRoundTripWithTheirParameters)
{
    for (const CodeCase& c : kPlainCodes) {
        SCOPED_TRACE(c.code);
        // The same list goes through reading and writing, so the last check covers both: plain
        // codes must not touch it.
        Params params{4, 5};
        EXPECT_EQ(commandTypeFromCode(c.code, params), c.type);
        EXPECT_EQ(codeFromCommandType(c.type, params), c.code);
        EXPECT_EQ(params, (Params{4, 5}));
    }
}

TEST(CommandCodes, CodesResolvedByAParameter)
{
    struct Case {
        int code;
        Params in;
        T type;
        Params after;
    };
    // For 0x307 the first parameter selects: 1 or an empty list means freeze, and {0} and {5, 1}
    // mean unfreeze; the list is emptied each time. For 0x308 the first parameter is only looked
    // at and stays: 0x8000 gives a frame inject even with 0x4000 set (0xC000), 0x4000 alone gives
    // a byte mapped one, and 0x0010 a plain inject.
    const Case cases[] = {
        {0x307, {}, T::FreezeSignal, {}},
        {0x307, {1}, T::FreezeSignal, {}},
        {0x307, {0}, T::UnfreezeSignal, {}},
        {0x307, {5, 1}, T::UnfreezeSignal, {}},
        {0x308, {0x4000, 7}, T::ByteMappedInject, {0x4000, 7}},
        {0x308, {0x8000}, T::SdfFrameInject, {0x8000}},
        {0x308, {0xC000}, T::SdfFrameInject, {0xC000}},
        {0x308, {0x0010}, T::Inject, {0x0010}},
        {0x308, {}, T::Unknown, {}}, // no inject kind to read
        {0x100, {3}, T::Unknown, {3}},
        {0x405, {}, T::Unknown, {}},
        {0x30B, {}, T::Unknown, {}},
        {-1, {}, T::Unknown, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A copy, because the call edits the list it is given and the table is const.
        Params params = c.in;
        EXPECT_EQ(commandTypeFromCode(c.code, params), c.type);
        EXPECT_EQ(params, c.after);
    }
}

TEST(CommandCodes, WritingAdjustsParameters)
{
    struct Case {
        T type;
        Params in;
        int code;
        Params after;
    };
    // Goto and GotoSub lose zero pairs from the end: {7, 3, 0, 0, 0} drops (0, 0) and stops at (3,
    // 0), leaving {7, 3, 0}. Types without a code of their own are written as 0x101, which reads
    // back as Exit, and their parameters stay.
    const Case cases[] = {
        {T::Goto, {7, 3, 0, 0, 0}, 0x105, {7, 3, 0}},
        {T::Goto, {7, 0, 0}, 0x105, {7}},
        {T::Goto, {7}, 0x105, {7}},
        {T::GotoSub, {0, 0, 0, 0}, 0x106, {}},
        {T::FreezeSignal, {}, 0x307, {1}},
        {T::UnfreezeSignal, {}, 0x307, {0}},
        {T::Inject, {0x10}, 0x308, {0x10}},
        {T::ByteMappedInject, {0x4000}, 0x308, {0x4000}},
        {T::SdfFrameInject, {0x8000}, 0x308, {0x8000}},
        {T::EventAction5, {1}, 0x101, {1}},
        {T::EventAction13, {}, 0x101, {}},
        {T::Unknown, {}, 0x101, {}},
        {static_cast<T>(56), {}, 0x101, {}},
    };
    for (const Case& c : cases) {
        // Traces the type and not the code, since several rows share 0x307, 0x308 or 0x101.
        SCOPED_TRACE(sdf::toInt(c.type));
        Params params = c.in;
        EXPECT_EQ(codeFromCommandType(c.type, params), c.code);
        EXPECT_EQ(params, c.after);
    }
}

TEST(CommandCodes, FreezeRoundTripsThroughItsSelector)
{
    // One list is used throughout: writing adds the selector {1}, reading takes it out again, and
    // the empty list is then ready for the unfreeze round.
    Params params;
    const int code = codeFromCommandType(T::FreezeSignal, params);
    EXPECT_EQ(commandTypeFromCode(code, params), T::FreezeSignal);
    EXPECT_TRUE(params.empty());
    // The inner call stores the selector 0 before the outer one starts to read, because the list
    // is passed by reference.
    EXPECT_EQ(commandTypeFromCode(codeFromCommandType(T::UnfreezeSignal, params), params), T::UnfreezeSignal);
}

TEST(EventActionCodes, ReadAndWrittenBack)
{
    // Reading and writing are not exact inverses, so the pair read and the pair written are listed
    // apart.
    struct Case {
        EventActionCode read;
        T type;
        EventActionCode written;
    };
    // Several pairs fold into one type and come back in a single form: {3, 8} reads as
    // SetSignalMin and is written as {3, 3}. Action 0 ignores its sub-code, so {0, 9} is written
    // as {0, 0}. Unlisted actions such as 14 read as Stop, which is written as {2, 0} and would
    // next be read as MacroStop.
    const Case cases[] = {
        {{0, 0}, T::MacroStart, {0, 0}},
        {{0, 9}, T::MacroStart, {0, 0}},
        {{1, 0}, T::MacroStop, {2, 0}},
        {{2, 0}, T::MacroStop, {2, 0}},
        {{3, 0}, T::SetSignal, {3, 0}},
        {{3, 1}, T::AddSignal, {3, 1}},
        {{3, 2}, T::AddSignal, {3, 1}},
        {{3, 3}, T::SetSignalMin, {3, 3}},
        {{3, 4}, T::SetSignalMax, {3, 4}},
        {{3, 5}, T::SetSignalFrom, {3, 5}},
        {{3, 6}, T::SetSignalBit, {3, 6}},
        {{3, 7}, T::SetSignalClear, {3, 7}},
        {{3, 8}, T::SetSignalMin, {3, 3}},
        {{3, 9}, T::SetSignalMin, {3, 3}},
        {{4, 0}, T::MacroSelection, {4, 0}},
        {{5, 0}, T::EventAction5, {5, 0}},
        {{6, 0}, T::EventAction6, {6, 0}},
        {{7, 0}, T::EventAction7, {7, 0}},
        {{8, 0}, T::EventAction8, {8, 0}},
        {{9, 0}, T::Stop, {2, 0}},
        {{10, 0}, T::Stop, {2, 0}},
        {{11, 0}, T::Stop, {2, 0}},
        {{12, 0}, T::EventAction12, {12, 0}},
        {{13, 0}, T::EventAction13, {13, 0}},
        {{14, 0}, T::Stop, {2, 0}},
        {{0xFFFFFFFF, 0}, T::Stop, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.read.action << "/" << c.read.subCode);
        const T type = commandTypeFromEventAction(c.read.action, c.read.subCode);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(eventActionFromCommandType(type), c.written);
    }
}

TEST(EventActionCodes, TypesWithoutAnActionAreWrittenAsMacroStop)
{
    // The cast 99 stands for a value outside the known types; it must get the same fallback pair.
    for (T type : {T::Exit, T::Goto, T::Inject, T::TableRead, T::Unknown, static_cast<T>(99)})
        EXPECT_EQ(eventActionFromCommandType(type), (EventActionCode{2, 0}));
}
