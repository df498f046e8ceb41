/*
 * Builds small sections in memory and checks which file version they need, as a number such as 305
 * for 3.05. The result is the highest of the base passed in, the rules on the items, the records
 * attached to the sections and the rule on which sets of sections format 2 can hold. The tests
 * take the content rules first, then the sets, then mixed bases and records whose items are gone.
 */
#include <gtest/gtest.h>

#include "support/ModelBuilder.h"

#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/BUSProtocolServiceSignalReference.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/EventAction.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroCommand.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/Table.h"
#include "sdf/writer/SDFDataSerialize.h"

#include <functional>
#include <vector>

using namespace sdf::model;
using sdf::AbstractCommands;
using sdf::serialize::SDFDataSerialize;
using kxtest::ModelBuilder;

namespace {

using Items = std::vector<std::shared_ptr<utils::BaseItem>>;
using Prepare = std::function<void(const std::shared_ptr<AbstractSection>&)>;

// Puts the command under the section's first macro and makes that macro on first use, so several
// calls for one section fill the same macro.
void command(const std::shared_ptr<AbstractSection>& section, AbstractCommands type, std::vector<int64_t> params)
{
    auto macro = section->getMacroByIndex(0);
    if (!macro) {
        macro = std::make_shared<Macro>("M");
        macro->setParent(section);
    }
    std::make_shared<MacroCommand>(type, 0, params, std::vector<uint8_t>{}, "", -1, 0, 0, 0)->setParent(macro);
}

// The protocol hangs under the bus description, not under the section itself, so the section must
// have one. It is returned so that a service can be put beneath it.
std::shared_ptr<BUSProtocol> protocol(const std::shared_ptr<AbstractSection>& section, uint32_t type)
{
    auto p = std::make_shared<BUSProtocol>();
    p->setProtocolType(type);
    p->setParent(section->getSimplified());
    return p;
}

std::shared_ptr<AbstractSection> lin() { return ModelBuilder::lin().signal("A", 8).build(false); }
std::shared_ptr<AbstractSection> can()
{
    return ModelBuilder::can().signal("Mux", 8).multiplexedSignal("M", 8, AbstractSignal::FLAG_MULTIPLEXED, 0, 1).build(false);
}

// 4294967296, one more than an unsigned 32-bit number holds. The operand is widened first, since
// shifting a 32-bit int by 32 is undefined.
constexpr int64_t k2Pow32 = int64_t{1} << 32;

} // namespace

TEST(RequiredVersion, ContentRules)
{
    struct Case {
        const char* what;
        // A function rather than a finished section, because setup changes what it gets and two
        // cases must not share it.
        std::function<std::shared_ptr<AbstractSection>()> make;
        Prepare setup;
        sdf::SDFVersion expected;
    };
    // The expected number is the highest one that applies. A protocol of type 4 needs 307 in a LIN
    // section but 302 in a CAN one, which still beats the 300 of the CAN section. For
    // SetSignalMath the second parameter decides: 18 and 21 need 305, while 17 or no second
    // parameter stays at 301.
    const Case cases[] = {
        {"nothing", lin, [](auto&) {}, 200},
        {"protocol type 2", lin, [](auto& s) { protocol(s, 2); }, 302},
        {"LIN protocol type 4", lin, [](auto& s) { protocol(s, 4); }, 307},
        {"CAN protocol type 4", can, [](auto& s) { protocol(s, 4); }, 302},
        {"math function 18", lin, [](auto& s) { command(s, AbstractCommands::SetSignalMath, {0, 18}); }, 305},
        {"math function 21", lin, [](auto& s) { command(s, AbstractCommands::SetSignalMath, {0, 21, 1, 2}); }, 305},
        {"math function 17", lin, [](auto& s) { command(s, AbstractCommands::SetSignalMath, {0, 17}); }, 301},
        {"math, one parameter", lin, [](auto& s) { command(s, AbstractCommands::SetSignalMath, {0}); }, 301},
        {"goto without parameters", lin, [](auto& s) { command(s, AbstractCommands::Goto, {5, 0, 0}); }, 200},
        {"gosub with a parameter", lin, [](auto& s) { command(s, AbstractCommands::GotoSub, {5, 0, 1}); }, 303},
        {"add signal, two parameters", lin, [](auto& s) { command(s, AbstractCommands::AddSignal, {0, 1}); }, 200},
        {"add signal with limits", lin, [](auto& s) { command(s, AbstractCommands::AddSignal, {0, 1, 0, 255, 1}); },
         307},
        {"table", lin, [](auto& s) { std::make_shared<Table>("T")->setParent(s); }, 310},
        {"row count command", lin, [](auto& s) { command(s, AbstractCommands::RowCount, {0, 0, 0}); }, 310},
        {"CAN multiplexer value beyond 32 bits",
         [] {
             return ModelBuilder::can()
                 .signal("Mux", 8)
                 .multiplexedSignal("M", 8, AbstractSignal::FLAG_MULTIPLEXED, 0, k2Pow32)
                 .build(false);
         },
         [](auto&) {}, 307},
        {"CAN multiplexer value within 32 bits: a CAN section, which format 2 has not", can, [](auto&) {}, 300},
        {"service mapping value beyond 32 bits", can,
         [](auto& s) {
             // The negative value, -4294967296, checks the lower end of the range as well.
             auto service = std::make_shared<BUSProtocolService>();
             service->setParent(protocol(s, 1));
             std::make_shared<BUSProtocolServiceSignalReference>(service, s->getSignalByIndex(0), 1, 1, 1, 0, nullptr,
                                                                 -k2Pow32)
                 ->setParent(s->getSimplified());
         },
         307},
        {"event action parameter beyond 32 bits", lin,
         [](auto& s) {
             // back() needs at least one event device, which the built LIN section brings along.
             auto definition = std::make_shared<EventDefinition>(0, 1, 0, 0);
             definition->setParent(s->getEventDevices().back());
             // -2147483649, one below the smallest 32-bit value; the int64_t operand makes the
             // subtraction 64 bits wide so that it cannot overflow.
             std::make_shared<EventAction>(AbstractCommands::SetSignal, std::vector<int64_t>{0, INT32_MIN - int64_t{1}},
                                           std::vector<uint8_t>{})
                 ->setParent(definition);
         },
         307},
        {"records first, then rules: the highest wins", lin,
         [](auto& s) {
             // The record asks for 305 and the one-parameter math command for 301, so the lower
             // rule must not replace the record's number.
             SDFSupport<305>::create(s, "rec")->setParent(s);
             command(s, AbstractCommands::SetSignalMath, {0});
         },
         305},
    };
    for (const auto& c : cases) {
        auto section = c.make();
        c.setup(section);
        EXPECT_EQ(SDFDataSerialize::calculateSDFVersion({section}, 200, false), c.expected) << c.what;
        EXPECT_EQ(section->getRequiredVersion(), c.expected) << c.what;
    }
}

// Format 2 holds one LIN section, with at most one device section (whose
// sequences it carries) and no CAN section: any other set of sections needs
// 3.00, so that a write asked for 2.00 leaves none of them out.
TEST(RequiredVersion, SetsOfSectionsFormat2CannotHold)
{
    const auto device = [] { return ModelBuilder::device().build(false); };
    const struct {
        const char* what;
        Items sections;
        sdf::SDFVersion expected;
    } cases[] = {
        {"no section", {}, 200},
        {"a LIN section", {lin()}, 200},
        {"a device and a LIN section", {device(), lin()}, 200},
        {"a CAN section", {can()}, 300},
        {"a device section alone", {device()}, 300},
        {"two LIN sections", {lin(), lin()}, 300},
        {"two device sections and a LIN section", {device(), device(), lin()}, 300},
        {"a LIN and a CAN section", {lin(), can()}, 300},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SDFDataSerialize::calculateSDFVersion(c.sections, 200, false), c.expected) << c.what;
        // With base 0 a set that fits format 2 adds nothing and 0 comes back, while any other set
        // lifts the result to 300.
        EXPECT_EQ(SDFDataSerialize::calculateSDFVersion(c.sections, 0, false), c.expected == 200 ? 0 : 300) << c.what;
        // A higher base or rule stays.
        EXPECT_EQ(SDFDataSerialize::calculateSDFVersion(c.sections, 306, false), 306) << c.what;
    }
}

TEST(RequiredVersion, BasesListsAndStaleRecords)
{
    EXPECT_EQ(SDFDataSerialize::calculateSDFVersion({}, 200, false), 200);
    EXPECT_EQ(SDFDataSerialize::calculateSDFVersion({}, 316, true), 316);
    auto plain = lin();
    EXPECT_EQ(SDFDataSerialize::calculateSDFVersion({plain}, 300, false), 300);

    // A record of 3.21 in one section, a table in another.
    auto first = lin();
    SDFSupport<321>::create(first, "newest")->setParent(first);
    auto second = lin();
    std::make_shared<Table>("T")->setParent(second);
    EXPECT_EQ(SDFDataSerialize::calculateSDFVersion({first, second}, 200, true), 321);
    // Without the first section its 321 is gone, and the table's 310 outranks the 300 that two LIN
    // sections need.
    EXPECT_EQ(SDFDataSerialize::calculateSDFVersion({second, plain}, 200, false), 310);

    // Items that are not sections add nothing.
    auto notASection = std::make_shared<Macro>("M");
    // Added only now, as the checks above need this section without commands.
    command(plain, AbstractCommands::SetSignalMath, {0});
    EXPECT_EQ(SDFDataSerialize::calculateSDFVersion({notASection, nullptr, plain}, 200, false), 301);

    // Records of items that no longer exist do not count.
    auto gone = std::make_shared<Macro>("gone");
    SDFSupport<318>::create(gone, "gone")->setParent(plain);
    EXPECT_EQ(plain->getRequiredVersion(), 318);
    // The macro has no parent, so this pointer is its only owner and the reset destroys it. Its
    // record stays under the section, yet the result drops from 318 to the 301 of the math
    // command.
    gone.reset();
    EXPECT_EQ(plain->getRequiredVersion(), 301);
}
