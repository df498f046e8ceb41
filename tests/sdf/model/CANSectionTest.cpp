/*
 * Checks CAN sections and the objects they hold: the version records a bus description leaves, the
 * signals it creates, what copies keep and how a new section is filled. Most tests build a section
 * with ModelBuilder, take its description through getSimplified(), change or clone it and read the
 * result back. A signal's number comes from its place under a description, and a version record
 * depends on the description's flags when updateSDFSupport runs, so attaching and evaluating come
 * before the checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdf/model/CANSchedule.h"
#include "sdf/model/CANSection.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/SimplifiedDBC.h"
#include "support/ModelBuilder.h"

namespace {

using namespace sdf::model;
using kxtest::ModelBuilder;

// The tests count what this returns, so a repeated evaluation that added a second record instead
// of replacing the first would show as size 2.
std::vector<std::shared_ptr<SDFSupportBase>> recordsOf(const std::shared_ptr<AbstractSection>& section,
                                                       const std::shared_ptr<utils::BaseItem>& item)
{
    return SDFSupportBase::findByItem(section, item);
}

TEST(SimplifiedDBC, CanFdSectionNeedsVersion315)
{
    // The section joins a file so that it has a number: as the first section it appears as
    // "CAN1(0)" in the reason. The record is expected although the file's 321 is already above
    // 315.
    auto file = SDFFile::create(0, "test", 321);
    auto section = ModelBuilder::can("CAN1", true).inFile(file).build();
    auto dbc = std::static_pointer_cast<SimplifiedDBC>(section->getSimplified());

    // No evaluation is called before this lookup, so the record has to exist as soon as the
    // section is built.
    auto records = recordsOf(section, dbc);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->getVersion(), 315);
    EXPECT_EQ(records[0]->getReason(), "the Section CAN1(0) is defined as CAN-FD section");
    EXPECT_GE(section->getRequiredVersion(), 315);

    // Evaluating again replaces the record.
    dbc->updateSDFSupport(section);
    records = recordsOf(section, dbc);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->getVersion(), 315);

    // Clearing the CAN-FD bit and evaluating again removes it.
    dbc->setFlags(0);
    dbc->updateSDFSupport(section);
    EXPECT_TRUE(recordsOf(section, dbc).empty());
}

TEST(SimplifiedDBC, OnlyBitOneMarksCanFd)
{
    // The three values leave out bit 1 (value 2): 1 is bit 0, 4 is bit 2, and 0xFD sets every bit
    // except bit 1. A test for "any flag set" would fail on each of them.
    for (uint8_t flags : {uint8_t{1}, uint8_t{4}, uint8_t{0xFD}}) {
        auto section = ModelBuilder::can("CAN2").build();
        auto dbc = std::static_pointer_cast<SimplifiedDBC>(section->getSimplified());
        dbc->setFlags(flags);
        dbc->updateSDFSupport(section);
        // The cast makes a failure print the flags as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_TRUE(recordsOf(section, dbc).empty()) << int(flags);
    }
    // Outside a file the section number reads -1.
    auto loose = ModelBuilder::can("Loose", true).build();
    auto records = recordsOf(loose, loose->getSimplified());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->getReason(), "the Section Loose(-1) is defined as CAN-FD section");
}

TEST(SimplifiedDBC, CreatedSignalsAreVirtualAndNumberedLast)
{
    auto section = ModelBuilder::can().signal("A", 8).signal("B", 16).build();
    auto dbc = section->getSimplified();
    // The flags passed in are combined with 0x60. V1 passes FLAG_SIGNED, which is 0x02, and reads
    // back 0x62; V2 passes 0 and reads back 0x60.
    dbc->createSignal("V1", 8, AbstractSignal::FLAG_SIGNED, 5, 0xFFFFFFFF);
    dbc->createSignal("V2", 32, 0, 0, 1);
    EXPECT_EQ(dbc->getCreatedSignalCount(), 2u);
    ASSERT_EQ(section->getSignalCount(), 4u);

    // A and B hold numbers 0 and 1, so V1 is found at 2. The cast also proves that a CAN
    // description creates CANSignal objects, whose multiplexer and node getters are read below.
    auto v1 = std::dynamic_pointer_cast<CANSignal>(section->getSignalByIndex(2));
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->getName(), "V1");
    EXPECT_EQ(v1->signalNr(), 2);
    EXPECT_EQ(v1->getFlags(), 0x62u);
    EXPECT_EQ(v1->getMultiplexerReference(), 0);
    EXPECT_EQ(v1->getMultiplexerValue(), 0);
    EXPECT_TRUE(v1->getNodeNumbers().empty());
    auto v2 = section->getSignalByIndex(3);
    EXPECT_EQ(v2->getFlags(), 0x60u);
    EXPECT_EQ(v2->getCodingNumber(), 1u);
    // Local macro signals stay apart from the bus signals.
    EXPECT_EQ(dbc->getChildCount(typeid(LocalMacroSignal)), 14u);
}

TEST(SimplifiedDBC, CopyKeepsTheHeaderAndNoItems)
{
    // The five timing values all differ, so two swapped fields in the copy would be noticed. Flags
    // 0x06 contain bit 1, which makes isCANFD() true, and bit 2, which shows that the flags are
    // copied whole.
    SimplifiedDBC dbc("Body", 500000, 2000000, 0x06, 1, 2, 3, 4, 5);
    auto section = ModelBuilder::can().signal("A", 8).build();
    // Gives the source a created signal next to A, so that the zero counts on its copy below show
    // that neither children nor the created count are carried over.
    section->getSimplified()->createSignal("V", 8, 0, 0, 0xFFFFFFFF);
    auto copy = std::dynamic_pointer_cast<SimplifiedDBC>(dbc.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getName(), "Body");
    EXPECT_EQ(copy->getSpeed(), 500000);
    EXPECT_EQ(copy->getDataSpeed(), 2000000u);
    EXPECT_EQ(copy->getFlags(), 0x06);
    EXPECT_TRUE(copy->isCANFD());
    const std::vector<uint32_t> timing = {copy->getBtrSjw(), copy->getBtrBrp(), copy->getBtrSam(),
                                          copy->getBtrTseg1(), copy->getBtrTseg2()};
    EXPECT_EQ(timing, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(copy->getKind(), AbstractSimplified::KIND_CAN);
    EXPECT_EQ(copy->getCreatedSignalCount(), 0u);

    auto described = std::dynamic_pointer_cast<SimplifiedDBC>(section->getSimplified()->clone());
    ASSERT_TRUE(described);
    EXPECT_EQ(described->getChildCount(typeid(AbstractSignal)), 0u);
    EXPECT_EQ(described->getCreatedSignalCount(), 0u);
}

TEST(CANSignal, NumberIsThePositionAndCopyKeepsTheMultiplexing)
{
    auto section = ModelBuilder::can().build();
    // The constructor number 42 is not what signalNr() answers; the position is. The initial value
    // 0xF fills all four bits of a signed signal and therefore reads as -1.
    auto signal = std::make_shared<CANSignal>(42, "Mode", 4, 0xF, 2, AbstractSignal::FLAG_SIGNED | 0x40, 3, -7,
                                              std::vector<int32_t>{0, 2});
    signal->setParent(section->getSimplified());
    EXPECT_EQ(signal->signalNr(), 0);

    auto copy = std::dynamic_pointer_cast<CANSignal>(signal->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getName(), "Mode");
    EXPECT_EQ(copy->size(), 4);
    EXPECT_EQ(copy->getFlags(), 0x42u);
    EXPECT_EQ(copy->getCodingNumber(), 2u);
    EXPECT_EQ(copy->initval(), -1);
    EXPECT_EQ(copy->getMultiplexerReference(), 3);
    EXPECT_EQ(copy->getMultiplexerValue(), -7);
    EXPECT_EQ(copy->getNodeNumbers(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(copy->getMapping_Count(), 0u);
    // The copy has no parent, hence no position, and answers -1 until it is attached.
    EXPECT_EQ(copy->signalNr(), -1);
}

TEST(CANSchedule, CopyKeepsEveryField)
{
    CANSchedule schedule(4, "Cyclic", 2, {1, 5, 9});
    auto copy = std::dynamic_pointer_cast<CANSchedule>(schedule.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getNumber(), 4);
    EXPECT_EQ(copy->getName(), "Cyclic");
    EXPECT_EQ(copy->getScheduleType(), 2);
    EXPECT_EQ(copy->getGroupNumbers(), (std::vector<int32_t>{1, 5, 9}));
    EXPECT_TRUE(copy->isCANItem());
    EXPECT_FALSE(copy->isLINItem());
    // The item type is the abstract base and not CANSchedule, so code that looks schedules up by
    // item type must ask for AbstractSchedule.
    EXPECT_EQ(&copy->getItemType(), &typeid(AbstractSchedule));
}

TEST(CANSection, FactoryAndCopy)
{
    auto section = CANSection::create("CAN1", "body", 1, 3);
    EXPECT_EQ(section->type(), sdf::SECTION_CAN);
    EXPECT_EQ(section->getChildCount(typeid(EmulationSetup)), 1u);
    std::vector<uint32_t> categories;
    for (const auto& device : section->getEventDevices())
        categories.push_back(device->getCategory());
    // The order counts as well as the set: the factory creates the four devices with categories 2,
    // 0, 1, 3.
    EXPECT_EQ(categories, (std::vector<uint32_t>{2, 0, 1, 3}));

    // A description is set before cloning so that the null one on the copy shows that clone()
    // leaves it behind.
    section->setSimplified(std::make_shared<SimplifiedDBC>("bus", 500000, 0, 0, 0, 0, 0, 0, 0));
    auto copy = std::dynamic_pointer_cast<CANSection>(section->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getName(), "CAN1");
    EXPECT_EQ(copy->getDescription(), "body");
    EXPECT_EQ(copy->getFlags(), 3u);
    EXPECT_FALSE(copy->getSimplified());
    // Still four devices: cloning must neither lose the ones the factory creates nor add the
    // source's devices to them.
    EXPECT_EQ(copy->getEventDevices().size(), 4u);

    // None of the CAN classes but frames and schedules answers isCANItem.
    const std::vector<std::shared_ptr<SDFBaseItem>> notCAN = {
        section, section->getSimplified(),
        std::make_shared<CANSignal>(0, "S", 8, 0, 0, 0, 0, 0, std::vector<int32_t>{})};
    for (const auto& item : notCAN) {
        EXPECT_FALSE(item->isCANItem());
        EXPECT_FALSE(item->isLINItem());
    }
    EXPECT_EQ(&section->getSimplified()->getItemType(), &typeid(AbstractSimplified));
}

} // namespace
