// The model creator's LIN and CAN callbacks: what they make, where they put
// it and which version needs they record.

#include <gtest/gtest.h>

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/CANFrame.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/LINSchedule.h"
#include "sdf/model/LINScheduleFrame.h"
#include "sdf/model/LINSporadicFrame.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFSupportBase.h"

#include <array>

namespace {

using sdf::serialize::SDFModelCreator;
using Texts = std::vector<std::string>;
using FrameList = sdf::serialize::SDFCallbackHandlerInterface::FrameList;

// These values serve both as the test parameter and as the section type handed to sectionBegin, so
// one number selects the section and the family of callbacks that belongs to it.
constexpr int32_t kLIN = 0;
constexpr int32_t kCAN = 1;
// The tests pass both bits together to make a signal that isVirtual() reports; the local macro
// signals carry them as well, inside their flags of 0x62.
constexpr int32_t kVirtual = 0x60;

// A creator with a file of the given version and one section of the given
// type with its bus description begun.
struct Bus {
    SDFModelCreator creator;
    std::shared_ptr<sdf::model::AbstractSection> section;

    // The steps depend on each other: sectionBegin needs the file that setHeader makes, and the
    // description can begin only while a section of the matching bus type is current. The fd flag
    // matters for CAN alone, where it supplies the second bit rate.
    explicit Bus(int32_t type, int32_t version = 321, bool fd = false)
    {
        creator.setHeader(1, 0, "", version);
        creator.sectionBegin(0, "BUS", "", static_cast<uint32_t>(type), 0);
        section = creator.getCurrentSection();
        if (type == kLIN)
            creator.ldfSimpleBegin("2.1", "2.1", 19200, "LIN1");
        else
            creator.dbcSimpleBegin("CAN1", 500000, fd ? 2000000 : 0, fd ? 2 : 0, -1, -1, -1, -1, -1);
    }
    // Read from the section at each call, so it reflects what the creator has stored there so far.
    std::shared_ptr<sdf::model::AbstractSimplified> description() const { return section->getSimplified(); }

    // The two callbacks take the flags at different positions, which this helper hides. The number
    // passed is 0 every time, so that tests can call it repeatedly; a LIN signal is numbered by
    // its arrival, as "signal 1 (Both)" further down shows.
    void signal(int32_t type, const std::string& name, int32_t flags, int32_t size = 8)
    {
        if (type == kLIN)
            creator.lsignal(0, name, size, flags, 0, 1);
        else
            creator.dsignal(0, name, static_cast<int16_t>(size), 0, 1, static_cast<int16_t>(flags), -1, -1, {});
    }
    // The announced argument is the number of virtual signals that the list claims to hold. The
    // creator compares it with what really arrived when signalsEnd is called.
    void signalsBegin(int32_t type, int32_t announced)
    {
        type == kLIN ? creator.lsignalsBegin(9, announced) : creator.dsignalsBegin(9, announced);
    }
    void signalsEnd(int32_t type) { type == kLIN ? creator.lsignalsEnd() : creator.dsignalsEnd(); }

    // The reasons of the section's version records, in order.
    Texts reasons() const
    {
        Texts out;
        for (const auto& child : section->getChildrenCopy(typeid(sdf::model::SDFSupportBase)))
            out.push_back(std::static_pointer_cast<sdf::model::SDFSupportBase>(child)->getReason());
        return out;
    }
    // Runs over the same records in the same order as reasons(), so equal positions in the two
    // lists describe the same record.
    std::vector<int> versions() const
    {
        std::vector<int> out;
        for (const auto& child : section->getChildrenCopy(typeid(sdf::model::SDFSupportBase)))
            out.push_back(static_cast<int>(std::static_pointer_cast<sdf::model::SDFSupportBase>(child)->getVersion()));
        return out;
    }
    // One entry for each signal that getSignals() returns, in that order. The local macro signals
    // are not among them: a list with no arrivals gives an empty result.
    std::vector<bool> virtualFlags() const
    {
        std::vector<bool> out;
        for (const auto& s : section->getSignals())
            out.push_back(s->isVirtual());
        return out;
    }
};

// Works for any item type with getChildrenCopy. The static cast relies on the typeid filter
// returning nothing but comments.
template <class T>
Texts commentsOf(const std::shared_ptr<T>& item)
{
    Texts out;
    for (const auto& child : item->getChildrenCopy(typeid(SDFComment)))
        out.push_back(std::static_pointer_cast<SDFComment>(child)->getText());
    return out;
}

class ModelCreatorBus : public testing::TestWithParam<int32_t> {};

// The 14 built-in signals get negative numbers counting down from -2: the one at index i has the
// number -2 - i, so index 0 is -2 and index 13 is -15. That leaves 0 and up to the signals of the
// bus, and getSignalCount() counts those alone.
TEST_P(ModelCreatorBus, LocalMacroSignalsComeFirstAndApart)
{
    Bus bus(GetParam());
    bus.signal(GetParam(), "Speed", 0);
    const auto locals = bus.description()->getChildrenCopy(typeid(sdf::model::LocalMacroSignal));
    ASSERT_EQ(locals.size(), 14u);
    const Texts expected = {"__Return",         "__ResultLastMacroCommand", "__Failure",        "__LocalVariable1",
                            "__LocalVariable2", "__LocalVariable3",         "__LocalVariable4", "__LocalVariable5",
                            "__LocalVariable6", "__LocalVariable7",         "__LocalVariable8", "__LocalVariable9",
                            "__LocalVariable10", "__GosubLevel"};
    for (size_t i = 0; i < locals.size(); ++i) {
        const auto signal = std::static_pointer_cast<sdf::model::AbstractSignal>(locals[i]);
        EXPECT_EQ(signal->getName(), expected[i]);
        EXPECT_EQ(signal->size(), 64);
        EXPECT_EQ(signal->getFlags(), 0x62u);
    }
    EXPECT_EQ(bus.section->getSignalByNumber(-2)->getName(), "__Return");
    EXPECT_EQ(bus.section->getSignalByNumber(-15)->getName(), "__GosubLevel");
    EXPECT_EQ(bus.section->getSignalByNumber(0)->getName(), "Speed");
    EXPECT_EQ(bus.section->getSignalCount(), 1u);
}

// Announced V, the flags of the signals that arrive, the stored count and
// the virtual flags after the list's end.
struct Reconciliation {
    int32_t announced;
    std::vector<int32_t> flags;
    uint32_t stored;
    std::vector<bool> flagged;
};

// Signals that arrive flagged win over the announcement: with 3 announced and one flagged, the
// stored count becomes 1. If none is flagged, the announced count stays and the flags are set from
// the end of the list: 2 announced for three plain signals flags the last two. An announcement
// larger than the list, such as 5 for three signals, flags all three and still stores 5.
TEST_P(ModelCreatorBus, VirtualSignalsAreReconciledAtTheListEnd)
{
    const Reconciliation cases[] = {
        {2, {0, kVirtual, kVirtual}, 2, {false, true, true}},
        {3, {0, kVirtual, 0}, 1, {false, true, false}},
        {0, {0, 0}, 0, {false, false}},
        // None arrived flagged: the last V are flagged, so that the count
        // stored at the list's start matches them.
        {2, {0, 0, 0}, 2, {false, true, true}},
        {1, {0, 0}, 1, {false, true}},
        {5, {0, 0, 0}, 5, {true, true, true}},
        {3, {}, 3, {}},
    };
    for (const Reconciliation& c : cases) {
        // A new creator for each row, because signals and the stored count would otherwise carry
        // over from the row before.
        Bus bus(GetParam());
        bus.signalsBegin(GetParam(), c.announced);
        // The added 0x100 does not make a signal virtual by itself: the rows with plain signals
        // and nothing announced still expect false.
        for (int32_t flags : c.flags)
            bus.signal(GetParam(), "S", flags | 0x100);
        bus.signalsEnd(GetParam());
        EXPECT_EQ(bus.description()->getCreatedSignalCount(), c.stored) << c.announced;
        EXPECT_EQ(bus.virtualFlags(), c.flagged) << c.announced;
    }
}

// Ending an encoding type closes it for further encodings. A late one must neither be appended to
// "T" nor open a type of its own, which is why both the number of types and the number of
// encodings are checked.
TEST_P(ModelCreatorBus, EncodingsAfterTheirTypesEndAreDropped)
{
    Bus bus(GetParam());
    const int32_t value[] = {1};
    if (GetParam() == kLIN) {
        bus.creator.lenctype(0, "T", 1, 0);
        bus.creator.lencoding(0, "On", value);
        bus.creator.lenctypeEnd();
        bus.creator.lencoding(0, "Lost", value);
    } else {
        bus.creator.denctype(0, "T", 1, "");
        bus.creator.dencoding(0, "On", value);
        bus.creator.denctypeEnd();
        bus.creator.dencoding(0, "Lost", value);
        // The floating-point variant is a separate CAN callback and has to respect the closed type
        // too.
        bus.creator.dencodingFloat(2, "Lost", 1, 0, 0, 1, 0, 1);
    }
    const auto types = bus.description()->getChildrenCopy(typeid(sdf::model::AbstractEncodingType));
    ASSERT_EQ(types.size(), 1u);
    const auto encodings = types[0]->getChildrenCopy(typeid(sdf::model::Encoding));
    ASSERT_EQ(encodings.size(), 1u);
    EXPECT_EQ(encodings[0]->getName(), "On");
}

// Making a node turns it into the item that comments attach to. Schedules and encoding types must
// not take that place, so a comment that follows them still lands on the node.
TEST_P(ModelCreatorBus, SchedulesAndEncodingTypesLeaveTheCurrentItem)
{
    Bus bus(GetParam());
    if (GetParam() == kLIN) {
        bus.creator.lnodeSlave(0, "Door", 2);
        bus.creator.lschedule(0, "S", 0, 0);
        bus.creator.lenctype(0, "T", 0, 0);
    } else {
        bus.creator.dnode(0, "Engine");
        bus.creator.dschedule(0, "S", 0, {});
        bus.creator.denctype(0, "T", 0, "");
    }
    bus.creator.comment(0, "on the node");
    EXPECT_EQ(commentsOf(bus.section->getNodes().at(0)), Texts{"on the node"});
}

// When the current section has the wrong type, no description is begun. The callbacks after that
// run without one and must drop their data instead of relying on a description being there.
TEST_P(ModelCreatorBus, NothingWithoutItsSection)
{
    SDFModelCreator creator;
    creator.setHeader(1, 0, "", 321);
    // A section of the other bus type is current.
    creator.sectionBegin(0, "OTHER", "", GetParam() == kLIN ? kCAN : kLIN, 0);
    const int32_t value[] = {1};
    if (GetParam() == kLIN) {
        creator.ldfSimpleBegin("2.1", "2.1", 19200, "LIN1");
        creator.lnodeSlave(0, "Door", 2);
        creator.lsignal(0, "S", 8, 0, 0, -1);
        creator.lenctype(0, "T", 1, 0);
        creator.lencoding(0, "On", value);
    } else {
        creator.dbcSimpleBegin("CAN1", 500000, 0, 0, -1, -1, -1, -1, -1);
        creator.dnode(0, "Engine");
        creator.dsignal(0, "S", 8, 0, -1, 0, -1, -1, {});
    }
    // Reaching this line is part of the test, since every call above had no description to write
    // to.
    EXPECT_EQ(creator.getCurrentSection()->getSimplified(), nullptr);
}

// The lambda turns the parameter into a readable suffix, so a failure names the bus and not just
// an index.
INSTANTIATE_TEST_SUITE_P(LinAndCan, ModelCreatorBus, testing::Values(kLIN, kCAN),
                         [](const testing::TestParamInfo<int32_t>& info) { return info.param == kLIN ? "LIN" : "CAN"; });

// A virtual system signal has its size replaced by a width that follows the file version: 32 bits
// at 321 and 16 at 200, although 8 was passed. The second signal has the same name prefix but no
// flags and keeps its 8 bits, so the prefix alone is not enough.
TEST(ModelCreatorLIN, SystemSignalsTakeTheFormatsWidth)
{
    for (const auto& [version, width] : {std::pair{321, 32}, std::pair{200, 16}}) {
        Bus bus(kLIN, version);
        bus.creator.lsignal(0, "@@SYS_Time", 8, kVirtual | 0x100, 0, -1);
        bus.creator.lsignal(1, "@@SYS_Plain", 8, 0, 0, -1);
        EXPECT_EQ(bus.section->getSignalByNumber(0)->size(), width) << version;
        EXPECT_EQ(bus.section->getSignalByNumber(1)->size(), 8) << version;
    }
}

// The virtual signal "Both" yields two records from the creator, the plain one none, and the frame
// gets a record only when its flags are not 0. Both signals are passed the number 0, yet the
// record says signal 1, which is the position in the list.
TEST(ModelCreatorLIN, VersionRecordsOfSignalsAndFrames)
{
    Bus bus(kLIN);
    bus.creator.lsignal(0, "Plain", 8, 0, 0, -1);
    bus.creator.lsignal(0, "Both", 8, kVirtual | 0x2, 0, -1);
    bus.creator.lframe(7, "Flagged", 0x10, 0, 2, 1, 2, {});
    bus.creator.lframe(8, "Unflagged", 0x11, 0, 2, 0, 2, {});
    // The signal class's own records ("the signal ...") stand before the
    // creator's; the creator's come in their order, the frame named by the
    // number of the stream.
    Texts created;
    for (const std::string& reason : bus.reasons()) {
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        if (reason.rfind("the signal ", 0) != 0)
            created.push_back(reason);
    }
    EXPECT_EQ(created, (Texts{"signal 1 (Both) is not marked to be reset on start", "signal 1 (Both) is signed",
                              "frame 7 (Flagged) uses flags"}));
}

// The list has a fixed size of 64 and marks its end with -1. The 9 at index 3 lies behind the -1
// at index 2 and is not read, so the first list is 3 and 7. A list starting with -1 is empty, and
// a full one has no end mark, so reading must also stop at 64.
TEST(ModelCreatorLIN, FrameListsEndAtTheirFirstMinusOne)
{
    Bus bus(kLIN);
    FrameList frames;
    // The array has no defined content before this, and the gap at index 2 has to hold -1.
    frames.fill(-1);
    frames[0] = 3;
    frames[1] = 7;
    frames[3] = 9;
    bus.creator.lsporadic(0, "A", frames);
    frames.fill(-1);
    bus.creator.lsporadic(1, "B", frames);
    frames.fill(4);
    bus.creator.lsporadic(2, "C", frames);
    const auto made = bus.description()->getChildrenCopy(typeid(sdf::model::LINSporadicFrame));
    ASSERT_EQ(made.size(), 3u);
    auto numbers = [&](size_t i) { return std::static_pointer_cast<sdf::model::LINSporadicFrame>(made[i])->getFrameNumbers(); };
    EXPECT_EQ(numbers(0), (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(numbers(1), std::vector<int32_t>{});
    EXPECT_EQ(numbers(2), std::vector<int32_t>(64, 4));
}

// Entries go to the schedule opened by lschedule until lscheduleEnd closes it. The third entry
// comes after the end and is dropped, leaving two.
TEST(ModelCreatorLIN, ScheduleEntriesGoToTheOpenScheduleOnly)
{
    Bus bus(kLIN);
    const int32_t parameters[] = {1, 2, 3, 4};
    bus.creator.lschedule(0, "S", 2, 0);
    bus.creator.lscheduleEntry(0, 5, {}, 10);
    // An entry of kind 3 refers to no frame, hence the -1, and brings four parameters instead.
    bus.creator.lscheduleEntry(3, -1, parameters, 20);
    bus.creator.lscheduleEnd();
    bus.creator.lscheduleEntry(0, 6, {}, 30);
    const auto schedules = bus.section->getSchedules();
    ASSERT_EQ(schedules.size(), 1u);
    const auto entries = schedules[0]->getChildrenCopy(typeid(sdf::model::LINScheduleFrame));
    ASSERT_EQ(entries.size(), 2u);
    const auto command = std::static_pointer_cast<sdf::model::LINScheduleFrame>(entries[1]);
    EXPECT_EQ(command->getKind(), 3);
    EXPECT_EQ(command->getParameters(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(command->getDelay(), 20u);
}

// Bit 31 of the passed identifier marks an extended frame and is not part of the identifier:
// 0x80000123 becomes the id 0x123 with isExtended() true.
TEST(ModelCreatorCAN, FrameIdentifierLosesBit31)
{
    Bus bus(kCAN);
    bus.creator.dframe(0, "Ext", static_cast<int32_t>(0x80000123u), 0, 8, 100, 0, 1, {{0, 0}});
    const auto frame = bus.section->getFrames().at(0);
    EXPECT_EQ(frame->frameId().id, 0x123u);
    EXPECT_TRUE(frame->isExtended());
    EXPECT_EQ(frame->getSignalList().size(), 1u);
}

// Both signals are passed the encoding type 4, but the virtual one ends with NO_CODING. The plain
// one keeps 4 although no such type was made here, so the number is stored without needing its
// type.
TEST(ModelCreatorCAN, VirtualSignalHasNoEncoding)
{
    Bus bus(kCAN);
    bus.creator.dsignal(0, "Virtual", 8, 0, 4, kVirtual | 0x100, -1, -1, {});
    bus.creator.dsignal(1, "Plain", 8, 0, 4, 0, -1, -1, {1, 2});
    EXPECT_EQ(bus.section->getSignalByNumber(0)->getCodingNumber(), sdf::model::AbstractSignal::NO_CODING);
    EXPECT_EQ(bus.section->getSignalByNumber(1)->getCodingNumber(), 4u);
}

TEST(ModelCreatorCAN, PhysicalEncodingDerivesItsRawRange)
{
    Bus bus(kCAN);
    const int32_t values[] = {5, 0, 100, 0, 5, -1, 0, 0};
    bus.creator.denctype(0, "T", 1, "");
    bus.creator.dencoding(1, "V", values);
    const auto type = bus.description()->getChildrenCopy(typeid(sdf::model::AbstractEncodingType)).at(0);
    const auto encoding = std::static_pointer_cast<sdf::model::Encoding>(type->getChildrenCopy(typeid(sdf::model::Encoding)).at(0));
    EXPECT_EQ(encoding->getRawMin(), 10);
    EXPECT_EQ(encoding->getRawMax(), 200);
    EXPECT_EQ(encoding->getDecimals(), 1u);
}

// Both files have version 321, so the difference in records comes from the description alone: a
// second bit rate asks for 315, a classic bus does not.
TEST(ModelCreatorCAN, CanFdDescriptionNeeds315)
{
    Bus classic(kCAN, 321, false);
    Bus fd(kCAN, 321, true);
    const auto has315 = [](const std::vector<int>& versions) {
        return std::find(versions.begin(), versions.end(), 315) != versions.end();
    };
    EXPECT_FALSE(has315(classic.versions()));
    EXPECT_TRUE(has315(fd.versions()));
}

} // namespace
