// The SDF version rules of commands: one row per rule, walked in order for
// the command's type.

#include "sdf/model/AbstractCommand.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/SimplifiedDBC.h"

#include <array>
#include <limits>
#include <optional>

namespace sdf::model {

namespace {

using T = sdf::AbstractCommands;
using RecordMaker = std::shared_ptr<SDFSupportBase> (*)(const std::shared_ptr<utils::BaseItem>&, std::string);

// Wraps the templated SDFSupport<N>::create in a plain function with the RecordMaker signature.
// This lets a version number sit in the rule table as a function pointer: record<300> and
// record<311> are two functions of the same type.
template <int N>
std::shared_ptr<SDFSupportBase> record(const std::shared_ptr<utils::BaseItem>& item, std::string reason)
{
    return SDFSupport<N>::create(item, std::move(reason));
}

// What a rule tests.
enum class When : uint8_t {
    Always,
    ArgumentsPassed,  // goto: some parameter after the first is not 0
    ExtendedState,    // macro selection: parameter 0 above 4
    ExecuteOnlyOnce,  // macro selection: parameter 2 above 1
    StopAllSelected,  // macro stop: parameter 0 is -1
    PrintAppend,      // macro print: the append destination bit is set
    Value64Bit,       // parameter 1 fits neither 32-bit form
    AddLimits,        // addition with limits or wrap-around flag 0
    AddLimits32Bit,   // addition whose limits exceed 32 bits
    SignalArrayMath,  // math operation 18 to 21
    PreviousSchedule, // parameter 0 is -1
    CanFd,            // the section's bus description is CAN FD
    TwoStopBits,      // LIN, parameter 1 above 1
    ParityBit,        // LIN, parameter 2 above 0
    MoreThan8Bytes,   // parameter 2 above 8
    OmitChecksum,     // LIN, bit 4 of parameter 0
};

// Where the command must stand for the rule to apply.
enum class Where : uint8_t { Anywhere, InMacro, NotInMacro };

// Then starts a new chain; Else applies only when no earlier row of the
// chain held.
enum class Chain : uint8_t { Then, Else };

// One row of the table. A row is looked at only when its type equals the command's; it then yields
// a record when its chain lets it run and both where and when hold. The text completes a sentence
// that starts with the owner's text, which is why most rows begin with a space.
struct Rule {
    T type;
    Chain chain;
    Where where;
    When when;
    RecordMaker make;
    // When false, the text is the whole reason and the owner's text is not put in front of it.
    bool withOwner;
    const char* text;
};

constexpr Chain THEN = Chain::Then;
constexpr Chain ELSE = Chain::Else;
constexpr Where ANY = Where::Anywhere;
constexpr Where MACRO = Where::InMacro;
constexpr Where NO_MACRO = Where::NotInMacro;

// In the order in which records are attached.
constexpr Rule kRules[] = {
    {T::Unknown, THEN, ANY, When::Always, record<300>, true, " of unknown type"},
    {T::Exit, THEN, ANY, When::Always, record<300>, true, " of type exit"},
    {T::Goto, THEN, ANY, When::ArgumentsPassed, record<303>, true, " of type goto with parameters"},
    {T::Goto, ELSE, ANY, When::Always, record<300>, true, " of type goto"},
    {T::GotoSub, THEN, ANY, When::ArgumentsPassed, record<303>, true, " of type go sub with parameters"},
    {T::GotoSub, ELSE, ANY, When::Always, record<300>, true, " of type goto sub"},
    {T::MacroSelection, THEN, ANY, When::ExtendedState, record<311>, true,
     " macroselection is using extended states."},
    {T::MacroSelection, ELSE, ANY, When::ExecuteOnlyOnce, record<311>, true,
     " macroselection is using execute limits only once behavior."},
    {T::MacroSelection, ELSE, MACRO, When::Always, record<300>, true, " of type macroselection"},
    {T::MacroStart, THEN, MACRO, When::Always, record<300>, true, " of type macro start"},
    {T::MacroStop, THEN, MACRO, When::StopAllSelected, record<311>, true,
     " of type macro stop with stop all selected"},
    {T::MacroStop, ELSE, MACRO, When::Always, record<300>, true, " of type macro stop"},
    {T::MacroPrint, THEN, MACRO, When::PrintAppend, record<320>, true, " of type macro print macro result append"},
    {T::MacroPrint, ELSE, MACRO, When::Always, record<314>, true, " of type macro print"},
    {T::MacroTry, THEN, MACRO, When::Always, record<314>, true, " of type macro try"},
    {T::MacroCatch, THEN, MACRO, When::Always, record<314>, true, " of type macro catch"},
    {T::MacroThrow, THEN, MACRO, When::Always, record<314>, true, " of type macro throw"},
    {T::MacroIgnore, THEN, MACRO, When::Always, record<314>, true, " of type macro ignore"},
    {T::MacroExceptionRecord, THEN, MACRO, When::Always, record<314>, true, " of type macro exception record"},
    {T::SetSignal, THEN, ANY, When::Value64Bit, record<300>, true, " of type setsignal/addsignal with 64bit value"},
    {T::SetSignalBin, THEN, ANY, When::Always, record<300>, true, " of type setsignal_bin"},
    {T::SetSignalMin, THEN, MACRO, When::Always, record<311>, true, " of type setsignal_min"},
    {T::SetSignalMax, THEN, MACRO, When::Always, record<311>, true, " of type setsignal_max"},
    {T::AddSignal, THEN, MACRO, When::AddLimits, record<311>, true,
     " an addsignal macro command that uses limits and/or wrap around flag"},
    {T::AddSignal, THEN, NO_MACRO, When::AddLimits32Bit, record<311>, true,
     " and it's min/max value(s) exceed 32 bit integer limits"},
    {T::AddSignal, THEN, ANY, When::Value64Bit, record<300>, true, " of type setsignal/addsignal with 64bit value"},
    {T::AddSignalBin, THEN, ANY, When::Always, record<300>, true, " of type addsignal_bin"},
    {T::SetSignalFrom, THEN, MACRO, When::Always, record<300>, true, " of type set signal from"},
    {T::SetSignalClear, THEN, MACRO, When::Always, record<300>, true, " of type set signal clear"},
    {T::SetSignalBit, THEN, MACRO, When::Always, record<300>, true, " of type set signal bit"},
    {T::SetSignalMath, THEN, ANY, When::SignalArrayMath, record<305>, true,
     " of type set signal with mathematical operation and signal array addressing"},
    {T::SetSignalMath, ELSE, ANY, When::Always, record<301>, true, " of type set signal with mathematical operation"},
    {T::FreezeSignal, THEN, ANY, When::Always, record<300>, true, " of type freezesig"},
    {T::UnfreezeSignal, THEN, ANY, When::Always, record<300>, true, " of type unfreezesig"},
    {T::StartSchedule, THEN, ANY, When::PreviousSchedule, record<300>, true, " of type start \"previous schedule\""},
    {T::WriteSpeed, THEN, ANY, When::CanFd, record<315>, true, " with CAN FD active"},
    {T::WriteSpeed, THEN, ANY, When::TwoStopBits, record<318>, true, " uses 2 stopbits"},
    {T::WriteSpeed, THEN, ANY, When::ParityBit, record<318>, true, " uses a parity bit"},
    {T::SchedMode, THEN, ANY, When::Always, record<300>, true, " of type schedmode"},
    {T::DtlRequest, THEN, ANY, When::Always, record<300>, true, " of type dtl request"},
    {T::SigfuncModify, THEN, ANY, When::Always, record<300>, true, " of type sigfunc modify"},
    {T::Inject, THEN, ANY, When::MoreThan8Bytes, record<314>, true, " inject has more then 8 data bytes"},
    {T::Inject, ELSE, ANY, When::Always, record<300>, true, " of type inject"},
    {T::Inject, THEN, ANY, When::OmitChecksum, record<321>, false, "Omit checksum flag used for inject"},
    {T::ByteMappedInject, THEN, ANY, When::Always, record<314>, true, " of type byte mapped inject"},
    {T::ByteMappedInject, THEN, ANY, When::OmitChecksum, record<321>, false, "Omit checksum flag used for inject"},
    {T::SdfFrameInject, THEN, ANY, When::Always, record<314>, true, " of type sdf frame inject"},
    {T::SdfFrameInject, THEN, ANY, When::OmitChecksum, record<321>, false, "Omit checksum flag used for inject"},
    {T::Service, THEN, ANY, When::Always, record<301>, true, " of type service"},
    {T::SetNodeSimulationMode, THEN, ANY, When::Always, record<301>, true, " of type set node simulation mode"},
    {T::SetFrameMode, THEN, ANY, When::Always, record<301>, true, " of type set frame mode"},
    {T::TableRead, THEN, ANY, When::Always, record<310>, true, " of type Table Read"},
    {T::TableWrite, THEN, ANY, When::Always, record<310>, true, " of type Table Write"},
    {T::TableCount, THEN, ANY, When::Always, record<310>, true, " of type TableCount"},
    {T::RowCount, THEN, ANY, When::Always, record<310>, true, " of type RowCount"},
    {T::ColumnCount, THEN, ANY, When::Always, record<310>, true, " of type ColumnCount"},
};

// One text serves any nonzero flag word, so it lists the possible causes together instead of
// naming the one that is set.
constexpr char kFlagsText[] = " is disabled,  has a timeout set ( != -1 ) or retry is set ( != 0 )";

// The limits are held as 64-bit values so that they compare with 64-bit parameters without
// wrapping: the unsigned maximum stays 4294967295 and does not turn into -1.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kUint32Max = std::numeric_limits<uint32_t>::max();
constexpr int64_t kOmitChecksumBit = 0x10;

// Finds the mask for a report id by a linear search of DebugReportKind. An id that is not in the
// table gives 0, and a mask of 0 makes the PrintAppend test false for every parameter value.
constexpr uint32_t debugReportBit(int id)
{
    for (const auto& row : DebugReportKind)
        if (row.id == id)
            return row.bit;
    return 0;
}
constexpr int DEBUG_REPORT_APPEND_ID = 2;

// Tests the signed 32-bit range only: 2147483647 is inside, 2147483648 is outside. Value64Bit is
// wider at the top and takes values up to 4294967295 as 32-bit.
bool outside32(int64_t v) { return v < kInt32Min || v > kInt32Max; }

// The values a rule reads of one command.
class RuleInput {
public:
    // Keeps references, not copies, so the parameter list and the section must outlive this
    // object. checkCommandSDFSupport meets this by using it as a local.
    RuleInput(const std::vector<int64_t>& parameters, const AbstractSection& section)
        : parameters_(parameters), section_(section)
    {
    }

    // Keeps a missing parameter apart from one that is 0. Rules such as the wrap-around test need
    // this, because there a 0 means something and an absent value must not count.
    std::optional<int64_t> param(size_t i) const
    {
        if (i < parameters_.size())
            return parameters_[i];
        return std::nullopt;
    }
    // For the places where a missing parameter is to be read as 0.
    int64_t paramOr0(size_t i) const { return param(i).value_or(0); }
    bool isLIN() const { return section_.type() == SECTION_LIN; }

    // Evaluates one condition against the parameters and the section. Each test that dereferences
    // param(i) first checks that it is present, so a command with too few parameters makes those
    // conditions false.
    bool holds(When when) const
    {
        switch (when) {
        case When::Always: return true;
        // Starts at 1 because the first parameter does not count. Parameters 7, 0, 0 give false
        // and 7, 0, 3 give true; an empty list never enters the loop.
        case When::ArgumentsPassed:
            for (size_t i = 1; i < parameters_.size(); ++i)
                if (parameters_[i] != 0)
                    return true;
            return false;
        // The limit itself is not extended: 4 gives false, 5 gives true.
        case When::ExtendedState: return param(0) && *param(0) > 4;
        case When::ExecuteOnlyOnce: return param(2) && *param(2) > 1;
        // Both names share the test for -1; they stay separate so that each table row says what it
        // means for its command.
        case When::StopAllSelected:
        case When::PreviousSchedule: return param(0) && *param(0) == -1;
        case When::PrintAppend:
            // The cast to unsigned makes the mask work on the plain bit pattern, so a negative
            // parameter is tested bit by bit as well.
            return (static_cast<uint64_t>(paramOr0(0)) & debugReportBit(DEBUG_REPORT_APPEND_ID)) != 0;
        // The accepted span joins the signed and unsigned 32-bit ranges. So -2147483648 and
        // 4294967295 still fit, while -2147483649 and 4294967296 make the rule hold.
        case When::Value64Bit: return param(1) && (*param(1) < kInt32Min || *param(1) > kUint32Max);
        case When::AddLimits: return addUsesLimits();
        case When::AddLimits32Bit: return addLimitsExceed32Bit();
        case When::SignalArrayMath: return param(1) && *param(1) >= 18 && *param(1) <= 21;
        case When::CanFd: {
            // The cast gives null when the section has no description or has one of another kind,
            // and the rule then does not hold.
            auto dbc = std::dynamic_pointer_cast<SimplifiedDBC>(section_.getSimplified());
            return dbc && dbc->isCANFD();
        }
        case When::TwoStopBits: return isLIN() && param(1) && *param(1) > 1;
        case When::ParityBit: return isLIN() && param(2) && *param(2) > 0;
        case When::MoreThan8Bytes: return param(2) && *param(2) > 8;
        // Other bits of the parameter do not matter: 0x13 has the bit set, 0x0F does not.
        case When::OmitChecksum: return isLIN() && param(0) && (*param(0) & kOmitChecksumBit) != 0;
        }
        // Reached only for a value outside the enumerators, since every case above returns.
        return false;
    }

private:
    // Parameter 0 is a signal number as getSignalByNumber understands it, so it may also be
    // negative and name a local macro signal. A missing parameter is read as signal 0.
    std::shared_ptr<AbstractSignal> signal() const { return section_.getSignalByNumber(paramOr0(0)); }
    static int64_t minOf(const AbstractSignal& s) { return static_cast<int64_t>(s.minimum()); }
    static int64_t maxOf(const AbstractSignal& s) { return static_cast<int64_t>(s.maximum()); }

    // Compares the command's limits with those of the signal it changes. For a signal from 0 to
    // 255, parameters 2 to 4 of 0, 255, 1 use no limits; a maximum of 100 or a flag of 0 makes it
    // true. Missing limits are read as 0, but a missing flag is ignored.
    bool addUsesLimits() const
    {
        auto s = signal();
        if (!s)
            return false;
        return minOf(*s) != paramOr0(2) || maxOf(*s) != paramOr0(3) || (param(4) && *param(4) == 0);
    }
    // Needs two things at once: a limit outside the signed 32-bit range, and a limit that differs
    // from the signal's own. For a signal from 0 to 4294967295, passing exactly these limits gives
    // false, while a maximum of 4294967290 gives true.
    bool addLimitsExceed32Bit() const
    {
        auto s = signal();
        if (!s || !param(2))
            return false;
        // A missing maximum cannot be out of range, so the minimum alone decides then.
        if (!outside32(*param(2)) && !(param(3) && outside32(*param(3))))
            return false;
        // Here a missing maximum counts as 0, unlike in the range test above.
        return minOf(*s) != *param(2) || maxOf(*s) != paramOr0(3);
    }

    const std::vector<int64_t>& parameters_;
    const AbstractSection& section_;
};

bool applies(Where where, bool inMacro)
{
    switch (where) {
    case Where::Anywhere: return true;
    case Where::InMacro: return inMacro;
    case Where::NotInMacro: return !inMacro;
    }
    return false;
}

} // namespace

// Rebuilds the command's version records for a section: old ones are detached, the table is walked
// once, and a record is attached for every row that holds. The flag word is checked last, apart
// from the table.
void AbstractCommand::checkCommandSDFSupport(const std::shared_ptr<AbstractSection>& section,
                                             const AttachSDFSupport& attach, const DetachSDFSupport& detach)
{
    // Without a section nothing is detached or attached.
    if (!section)
        return;
    // Has to run before the first attach; run later, it would act on the records made below.
    detachOwnRecords(section, detach);
    auto self = sharedFromThisOrNull();
    // Built on the first record that names the owner: most commands get none.
    std::optional<std::string> ownerCache;
    // Returns a reference into ownerCache, so the text is built at most once per call and the
    // reference must not be kept beyond this function.
    const auto owner = [&]() -> const std::string& {
        if (!ownerCache)
            ownerCache = ownerText();
        return *ownerCache;
    };
    const bool macro = inMacro();
    const RuleInput input(parameters_, *section);

    // Carries the state of the current chain from row to row. A goto with parameters 3, 5 matches
    // the first row, gets record 303 and skips the Else row; with 3, 0 the first row fails and the
    // Else row attaches 300.
    bool chainHeld = false;
    for (const Rule& rule : kRules) {
        if (rule.type != type_)
            continue;
        // A Then row forgets what came before, so one command can get several records. A LIN
        // inject with 12 data bytes and bit 4 set gets 314, skips the Else row with 300, and still
        // gets 321 from the next Then row.
        if (rule.chain == Chain::Then)
            chainHeld = false;
        else if (chainHeld)
            continue;
        // A failing row leaves chainHeld as it is, so the next Else row gets its turn. If all rows
        // of a chain fail, as for a macro selection outside a macro with parameters 0 and 2 both
        // 0, no record is made.
        if (!applies(rule.where, macro) || !input.holds(rule.when))
            continue;
        chainHeld = true;
        attach(rule.make(self, rule.withOwner ? owner() + rule.text : std::string(rule.text)), section);
    }
    // Does not depend on the type or on chainHeld. A command without any table row, such as Delay,
    // can get this record, and others get it in addition to their own.
    if (flags_ != 0)
        attach(record<314>(self, owner() + kFlagsText), section);
}

} // namespace sdf::model
