/*
 * Checks the bus descriptions that a LIN or CAN section holds: their speeds, the signals and
 * frames attached to them and the links between signals. Items join a description through
 * setParent, which also keeps them alive, and the lookups then search those children. The baud
 * rate test goes through the section, which combines the description's speeds with the flags of
 * its frames.
 */
#include "ModelFixtures.h"

#include "sdf/model/CANFrame.h"
#include "sdf/model/CANSection.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/SimplifiedDBC.h"
#include "sdf/model/SimplifiedLDF.h"

#include <gtest/gtest.h>

using namespace kxtest;

TEST(BusDescription, LINDescription)
{
    auto ldf = std::make_shared<SimplifiedLDF>("2.1", "2.1", 19200, "LIN1");
    EXPECT_EQ(ldf->getBusSpeed(), 19200);
    EXPECT_EQ(ldf->getSpeed(), 19200);
    ldf->setSpeed(9600);
    EXPECT_EQ(ldf->getBusSpeed(), 9600);
    EXPECT_EQ(ldf->getName(), "LIN1");

    // All ten are passed the number 0, so the number 10 of the signal made next can only come from
    // the count of signals already present.
    for (int i = 0; i < 10; ++i)
        std::make_shared<AbstractSignal>(0, std::to_string(i), 8, 0, 0, AbstractSignal::NO_CODING)->setParent(ldf);
    ldf->createSignal("made", 8, 0x100, 0, AbstractSignal::NO_CODING);
    auto made = std::static_pointer_cast<AbstractSignal>(ldf->getChild(typeid(AbstractSignal), 10));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getName(), "made");
    EXPECT_EQ(made->signalNr(), 10);
    // createSignal adds 0x60 to the flags it is given: 0x100 becomes 0x160.
    EXPECT_EQ(made->getFlags(), 0x160u);
    EXPECT_FALSE(made->isByteArray());
    EXPECT_EQ(ldf->getCreatedSignalCount(), 1u);

    auto event = std::make_shared<LINEventFrame>(0, "E", 0xFFFFFFFF, 0x3A, std::vector<uint32_t>{0});
    event->setParent(ldf);
    EXPECT_EQ(ldf->eventFrameById(0x3A), event);
    EXPECT_EQ(ldf->eventFrameById(0x3B), nullptr);

    // A clone takes over the description's own values, including the speed changed to 9600, but
    // none of its children.
    auto copy = std::static_pointer_cast<SimplifiedLDF>(ldf->clone());
    EXPECT_EQ(copy->getProtocolVersion(), "2.1");
    EXPECT_EQ(copy->getSpeed(), 9600);
    EXPECT_EQ(copy->getChildCount(typeid(AbstractSignal)), 0u);
    EXPECT_EQ(copy->getChildCount(typeid(LINEventFrame)), 0u);
}

// With an arbitration speed of 500000 and a frame that switches bit rate, a data speed of 2000000
// is returned as it is, while 0 or 1000000 leads to 8000000. Without such a frame the arbitration
// speed is enough, and one of 2000000 stays the answer even with a data speed of 4000000.
TEST(BusDescription, MaxBaudrateRequired)
{
    struct Case { uint64_t speed, dataSpeed; bool switching; uint32_t required; };
    const Case cases[] = {
        {500000, 2000000, true, 2000000},
        {500000, 0, true, 8000000},
        {500000, 1000000, true, 8000000},
        {500000, 2000000, false, 500000},
        {2000000, 4000000, true, 2000000},
    };
    for (const auto& c : cases) {
        auto section = CANSection::create("C", "", 1, 0);
        auto dbc = std::make_shared<SimplifiedDBC>("CAN", c.speed, c.dataSpeed, 2, 0, 0, 0, 0, 0);
        section->setSimplified(dbc);
        // Comes first and has no flags, so the search has to go past it to find the switching
        // frame.
        std::make_shared<CANFrame>(0, "slow", 1, 0, 8, 0, 0, 0)->setParent(dbc);
        // The two flag values differ in 0x40, the bit that requests switching.
        std::make_shared<CANFrame>(1, "F", 2, 0, 64, 0, 0, c.switching ? 0x60 : 0x20)->setParent(dbc);
        EXPECT_EQ(section->getMaxBaudrateRequired(), c.required) << c.speed << " " << c.dataSpeed;
    }
    // A LIN section never consults its frames; no description requires 0.
    auto lin = LINSection::create("L", "", 0, 0);
    EXPECT_EQ(lin->getMaxBaudrateRequired(), 0u);
    auto ldf = std::make_shared<SimplifiedLDF>("2.1", "2.1", 19200, "LIN1");
    lin->setSimplified(ldf);
    std::make_shared<CANFrame>(0, "odd", 1, 0, 8, 0, 0, 0x40)->setParent(ldf);
    EXPECT_EQ(lin->getMaxBaudrateRequired(), 19200u);
}

// A link has the multiplexer on its left and the switched signal on its right. All signals share
// the number 0, so a lookup that went by number would confuse "mux" with "lonely", which has the
// flag but no link and must give an empty result.
TEST(BusDescription, MultiplexerLinksAreFoundByTheirEnds)
{
    auto dbc = std::make_shared<SimplifiedDBC>("CAN", 500000, 0, 0, 0, 0, 0, 0, 0);
    auto make = [&](uint32_t flags) {
        auto s = std::make_shared<CANSignal>(0, "s", 8, 0, AbstractSignal::NO_CODING, flags, 0, 0,
                                             std::vector<int32_t>{});
        s->setParent(dbc);
        return s;
    };
    auto mux = make(AbstractSignal::FLAG_MULTIPLEXER);
    auto a = make(AbstractSignal::FLAG_MULTIPLEXED);
    auto b = make(AbstractSignal::FLAG_MULTIPLEXED);
    auto lonely = make(AbstractSignal::FLAG_MULTIPLEXER);
    for (auto& s : {a, b})
        std::make_shared<MultiplexerReference>(mux, s)->setParent(dbc);
    auto switched = MultiplexerReference::findInParentByLeft(dbc, mux);
    ASSERT_EQ(switched.size(), 2u);
    // The links come back in the order in which they were attached.
    EXPECT_EQ(switched[1]->getRight(), b);
    EXPECT_EQ(MultiplexerReference::findInParentByRight(dbc, a).size(), 1u);
    EXPECT_TRUE(MultiplexerReference::findInParentByLeft(dbc, lonely).empty());
}
