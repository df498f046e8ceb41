/*
 * Checks Sigfunc, a function described by a list of numbers whose position 1 holds its type. The
 * type decides the length of the list and which positions name a signal or a frame. Once the
 * function sits below a section, setting the list turns those positions into links, and reading
 * them back gives the present number of the linked item. The tests go from the type table through
 * fitting, linking and conversion of an older list to the version records written by
 * updateSDFSupport. The last test covers JORQSignalVisibility, which holds its signal weakly.
 */
#include "ModelFixtures.h"

#include "core/MessageHandler.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/JORQSignalVisibility.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/Sigfunc.h"

#include <gtest/gtest.h>

using namespace kxtest;
using Params = std::vector<int64_t>;
using Record = std::pair<int, std::string>;

namespace {

// A section with four 8-bit signals and six frames; frame 5 carries signal
// 1 at bit 16 and signal 2 (16 bits) at bit 24.
struct SigfuncSection : BusSection {
    std::vector<std::shared_ptr<AbstractSignal>> signals;
    std::vector<std::shared_ptr<TestFrame>> frames;
    std::shared_ptr<EmulationSetup> setup;

    // The base class is constructed first, so section is ready when setup is taken from it.
    SigfuncSection() : setup(section->getEmulationSetup())
    {
        // The index of each entry is also its signal number, which the parameter lists rely on.
        // Signal s2 is the one with 16 bits.
        for (int i = 0; i < 4; ++i)
            signals.push_back(signal(std::string("s") + std::to_string(i), i == 2 ? 16 : 8));
        for (int i = 0; i < 6; ++i)
            frames.push_back(add(std::make_shared<TestFrame>(std::string("f") + std::to_string(i), 0x10 + i)));
        // In whole bytes, signal 1 fills byte 2 of the frame (16 / 8) and signal 2 fills bytes 3
        // and 4. Byte 1 stays unmapped, and the version rules below use all three cases.
        frames[5]->addSignalEntry(1, 16);
        frames[5]->addSignalEntry(2, 24);
    }
    std::shared_ptr<Sigfunc> function(Params params)
    {
        auto f = std::make_shared<Sigfunc>("fn");
        // Parented before the parameters are set, because the links are looked up through the
        // section above the setup.
        f->setParent(setup);
        f->setParameters(std::move(params));
        return f;
    }
    std::vector<Record> records(const std::shared_ptr<Sigfunc>& f)
    {
        // Refreshes the records first, then returns them as version and reason in the order they
        // are found. Expected lists are compared as vectors, so that order counts too.
        f->updateSDFSupport(section);
        std::vector<Record> out;
        for (auto& r : SDFSupportBase::findByItem(section, f))
            out.emplace_back(r->getVersion(), r->getReason());
        return out;
    }
};

// The default list of a type with some positions replaced.
Params defaults(int type, std::initializer_list<std::pair<size_t, int64_t>> changes = {})
{
    // Works on a copy, so the type table stays unchanged. The type must be a known one, since
    // getTypeDescription answers nullptr for others, and at() throws for a position beyond the
    // list.
    Params p = Sigfunc::getTypeDescription(type)->defaults;
    for (auto [i, v] : changes)
        p.at(i) = v;
    return p;
}

} // namespace

TEST(Sigfunc, TypeTable)
{
    struct Row {
        int type;
        const char* name;
        size_t count;
        bool frame;
        // The leading defaults only; the test expects zero at each position after them up to
        // count. The second number repeats the type.
        Params head;
    };
    const Row rows[] = {
        {0, "Timebased Counter", 8, false, {1, 0, 0, 0, 65535, 1, 0, 1}},
        {1, "Framebased Counter", 8, true, {1, 1, 0, 0, 65535, 1, 0, 0}},
        {2, "Checksum", 14, true, {1, 2, 1, 1, 0}},
        {3, "CRC 8", 14, true, {1, 3, 1, 1, 0, 0, 0, 255, 0}},
        {4, "CRC 16", 14, true, {1, 4, 2, 2, 0, 0, 0, 65535, 0x20000, 0}},
        {5, "XOR", 14, true, {1, 5, 1, 1, 0, 1, 0}},
        {6, "CRC AUTOSAR1", 17, true, {1, 6, 1, 7, 0, 0, 29, 0, 0x824, 0, 0, 0, 12, 0, 0, 0, 0}},
        {7, "CRC AUTOSAR2", 30, true, {1, 7, 1, 7, 0, 255, 47, 255, 0x804, 0}},
        {8, "CRC AUTOSAR5", 15, true, {1, 8, 2, 6, 0, 0, 0x1021, 65535, 0x1008, 0}},
        {9, "AUTOSAR Profile 1 - Signal expansion variant", 17, true,
         {1, 9, 1, 7, 0, 0, 29, 0, 0x824, 0, 0, 0, 12, 0, 0, 0, 0}},
    };
    EXPECT_EQ(Sigfunc::getTypeDescriptions().size(), std::size(rows));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        const auto* d = Sigfunc::getTypeDescription(r.type);
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->name, r.name);
        EXPECT_EQ(d->defaults.size(), r.count);
        EXPECT_EQ(Params(d->defaults.begin(), d->defaults.begin() + r.head.size()), r.head);
        for (size_t i = r.head.size(); i < r.count; ++i)
            EXPECT_EQ(d->defaults[i], 0) << i;
        EXPECT_EQ(d->frameTriggered, r.frame);
        // A type is triggered either by time or by frames, never both; type 0 is the one triggered
        // by time.
        EXPECT_EQ(d->timeTriggered, !r.frame);
    }
    EXPECT_EQ(Sigfunc::getTypeDescription(10), nullptr);
    EXPECT_EQ(Sigfunc::getTypeDescription(-1), nullptr);
}

TEST(Sigfunc, ParametersFitTheType)
{
    // Without links the signal and frame positions answer -1; the stored
    // numbers are read apart.
    Sigfunc f("fn");
    // Type 4 takes 14 numbers, so the ten given are filled up with zeros. Position 9 is its frame
    // and reads -1 without a link, while position 2 is a plain value for this type and keeps its
    // 2.
    f.setParameters({1, 4, 2, 0, 0, 0, 0, 0, 0, 6});
    EXPECT_EQ(f.getParameters(), Params({1, 4, 2, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0}));
    EXPECT_EQ(f.getStoredFrameNumber(), 6);
    // Type 0 takes 8 numbers, so the last four of these twelve are cut off. Position 2 is its
    // signal and reads -1, with the 2 still available as the stored number.
    f.setParameters({1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(f.getParameters(), Params({1, 0, -1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(f.getStoredSignalNumber(), 2);
    // Type 12 is not in the table, so the list is kept as given, neither filled up nor cut.
    f.setParameters({1, 12, 5});
    EXPECT_EQ(f.getParameters(), Params({1, 12, 5}));
    f.setParameters({1});
    EXPECT_EQ(f.getParameters(), Params({1}));
    // A position beyond the list answers -1 instead of failing.
    EXPECT_EQ(f.getParameter(1), -1);
    EXPECT_EQ(f.getStoredSignalNumber(), -1);
    EXPECT_EQ(f.getStoredFrameNumber(), -1);
}

TEST(Sigfunc, LinksFollowTheParameters)
{
    SigfuncSection s;
    // For type 1, position 2 names the signal and position 7 the frame.
    auto f = s.function(defaults(1, {{2, 3}, {7, 5}}));
    ASSERT_TRUE(f->getSignalReference() && f->getFrameReference());
    EXPECT_EQ(f->getSignalReference()->getRight(), s.signals[3]);
    // The two links differ in their flags: 1 for the signal, 0 for the frame.
    EXPECT_EQ(f->getSignalReference()->getRefFlags(), 1u);
    EXPECT_EQ(f->getSignalReference()->getParent(), s.section);
    EXPECT_EQ(f->getFrameReference()->getRight(), s.frames[5]);
    EXPECT_EQ(f->getFrameReference()->getRefFlags(), 0u);
    EXPECT_EQ(f->getParameter(8), -1);

    // The numbers are read from the links, also after renumbering.
    s.signals[0]->setParent(nullptr);
    s.frames[0]->setParent(nullptr);
    EXPECT_EQ(f->getParameter(2), 2);
    EXPECT_EQ(f->getParameter(7), 4);
    EXPECT_EQ(f->getStoredSignalNumber(), 3);
    EXPECT_EQ(f->getStoredFrameNumber(), 5);

    auto copy = std::static_pointer_cast<Sigfunc>(f->clone());
    // The clone stores the numbers as they are now, 2 and 4, not the original 3 and 5. It has no
    // links of its own yet.
    EXPECT_EQ(copy->getStoredSignalNumber(), 2);
    EXPECT_EQ(copy->getStoredFrameNumber(), 4);
    EXPECT_EQ(copy->getParameter(4), 65535);
    EXPECT_EQ(copy->getSignalReference(), nullptr);
    EXPECT_EQ(copy->getFrameReference(), nullptr);

    s.signals[3]->setParent(nullptr);
    // The fixture's pointer has to go as well, so that the test itself does not keep the signal
    // alive.
    s.signals[3].reset();
    EXPECT_EQ(f->getParameter(2), -1);

    // A parameter that names nothing drops the link.
    auto link = f->getFrameReference();
    f->setParameters(defaults(1, {{7, 40}}));
    EXPECT_EQ(f->getFrameReference(), nullptr);
    EXPECT_EQ(link->getParent(), nullptr);
}

TEST(Sigfunc, OnlyItsTypesPositionsLink)
{
    SigfuncSection s;
    auto timeCounter = s.function(defaults(0, {{2, 1}, {7, 2}}));
    EXPECT_NE(timeCounter->getSignalReference(), nullptr);
    EXPECT_EQ(timeCounter->getFrameReference(), nullptr);
    // For type 0 position 7 is a plain value, so it reads back as set although frame 2 exists.
    EXPECT_EQ(timeCounter->getParameter(7), 2);
    // Type 5 has its frame at position 9 and no signal position, so the 1 at position 2 links
    // nothing.
    auto xorFunction = s.function(defaults(5, {{2, 1}, {9, 3}}));
    EXPECT_EQ(xorFunction->getSignalReference(), nullptr);
    EXPECT_EQ(xorFunction->getFrameReference()->getRight(), s.frames[3]);

    // Without a section above the setup nothing links.
    auto loneSetup = std::make_shared<EmulationSetup>();
    auto lone = std::make_shared<Sigfunc>("lone");
    lone->setParent(loneSetup);
    lone->setParameters(defaults(1));
    EXPECT_EQ(lone->getSignalReference(), nullptr);
    // Only the two functions made by the fixture count, as lone sits in another setup. Both are
    // named "fn": the lookup by name gives the first, and the second is reached by index.
    EXPECT_EQ(s.setup->getSigfuncCount(), 2u);
    EXPECT_EQ(s.setup->signalFunctionByName("fn"), timeCounter);
    EXPECT_EQ(s.section->getSigfuncByIndex(1), xorFunction);

    // Asking a device section gives it an emulation setup, as the link step does.
    auto device = TestSection::create("D", sdf::SECTION_DEVICE);
    EXPECT_EQ(device->getChildCount(typeid(EmulationSetup)), 0u);
    EXPECT_EQ(device->getSigfuncCount(), 0u);
    EXPECT_EQ(device->getSigfuncByName("fn"), nullptr);
    EXPECT_EQ(device->getChildCount(typeid(EmulationSetup)), 1u);
}

TEST(Sigfunc, SetFrameAndSignalDirectly)
{
    SigfuncSection s;
    auto f = s.function(defaults(2));
    EXPECT_EQ(f->getSignalReference(), nullptr);
    // Type 2 has no signal position in its list, yet a signal set directly is linked. A second
    // call keeps the same link object and only changes its right end, and nullptr takes the link
    // away from the section.
    f->setSignal(s.signals[1]);
    auto link = f->getSignalReference();
    ASSERT_NE(link, nullptr);
    f->setSignal(s.signals[2]);
    EXPECT_EQ(f->getSignalReference(), link);
    EXPECT_EQ(link->getRight(), s.signals[2]);
    f->setSignal(nullptr);
    EXPECT_EQ(f->getSignalReference(), nullptr);
    EXPECT_EQ(link->getParent(), nullptr);
    Sigfunc loose("loose");
    loose.setFrame(s.frames[0]); // no parent: no link
    EXPECT_EQ(loose.getFrameReference(), nullptr);
}

TEST(Sigfunc, CreateFromTheOlderForm)
{
    SigfuncSection s;
    // trigger, signal, frame, kind, mode, start, end, increment, flags, extras
    struct Case {
        const char* name;
        Params older;
        Params expected;
    };
    // A counter with trigger 0 becomes type 1 and takes -1 or 1 as increment, ignoring the 7
    // given; with trigger 1 it becomes type 0 and keeps the 7. Kind 3 picks the type by mode: 0
    // gives type 2, 1 gives type 3. Position 4 is the byte where the frame carries the signal:
    // signal 1 at bit 16 of frame 5 gives 2. Frame 5 does not carry signal 3, and that case gets
    // 1. With no extra number, position 7 keeps the 255 default of type 3.
    const Case cases[] = {
        {"frame counter counting down", {0, 1, 3, 1, 1, 5, 9, 7, 1}, {1, 1, 1, 5, 9, -1, 3, 3}},
        {"time counter with increment", {1, 1, 10, 2, 0, 5, 9, 7, 0}, {1, 0, 1, 5, 9, 7, 0, 10}},
        {"frame counter counting up", {0, 2, 3, 0, 0, 0, 9, 7, 0}, {1, 1, 2, 0, 9, 1, 0, 3}},
        {"checksum byte from the frame's signal", {0, 1, 5, 3, 0, 0, 8, 3, 4},
         {1, 2, 0, 8, 2, 3, 4, 0, 0, 5, 0, 0, 0, 0}},
        {"crc 8 with xor value", {0, 1, 5, 3, 1, 2, 8, 3, 4, 0x55},
         {1, 3, 2, 8, 2, 3, 4, 0x55, 0, 5, 0, 0, 0, 0}},
        {"crc 8 on a signal the frame does not carry", {0, 3, 5, 3, 1, 2, 8, 3, 4},
         {1, 3, 2, 8, 1, 3, 4, 255, 0, 5, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = Sigfunc::create(s.setup, "old", c.older);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getParent(), s.setup);
        // Compare the stored list; the link positions answer the linked numbers.
        Params stored;
        for (size_t i = 0; i < f->getParameterCount(); ++i)
            stored.push_back(f->getParameters()[i]);
        EXPECT_EQ(stored, c.expected);
    }

    // Kind 3 with mode 4 gives type 6. Its positions 2 and 3 show the defaults 1 and 7, not the 0
    // and 1 passed as start and end.
    auto autosar = Sigfunc::create(s.setup, "e2e", {0, 1, 4, 3, 4, 0, 1, 0, 0});
    ASSERT_NE(autosar, nullptr);
    const Params p = autosar->getParameters();
    EXPECT_EQ(p[1], 6);
    EXPECT_EQ(p[2], 1);
    EXPECT_EQ(p[3], 7);
    EXPECT_EQ(p[4], 0);
    EXPECT_EQ(p[12], 12);
    // The default 0x824 satisfies both checks: shifted right by 11 it gives 1, and its low byte is
    // 0x24. Bits 8 to 10 are left unchecked.
    EXPECT_EQ(p[8] >> 11, 1);
    EXPECT_EQ(p[8] & 0xFF, 0x24);

    // Mode 6 has no matching type, so nothing is created.
    EXPECT_EQ(Sigfunc::create(s.setup, "none", {0, 1, 4, 3, 6, 0, 1, 0, 0}), nullptr);
    const uint64_t before = s.setup->getSigfuncCount();
    // Five numbers are too few for the older form. The call returns nullptr, leaves the setup's
    // count alone and reports an error that contains the function's name.
    EXPECT_EQ(Sigfunc::create(s.setup, "short", {0, 1, 4, 3, 4}), nullptr);
    EXPECT_EQ(s.setup->getSigfuncCount(), before);
    EXPECT_NE(debug::getMessageHandler().getLastError().find("short"), std::string::npos);
}

TEST(Sigfunc, VersionRules)
{
    const Record autosarV2{300, "AutoSar Functions are not available in SDF V2"};
    struct Case {
        const char* name;
        Params params;
        std::vector<Record> expected;
    };
    // Byte 1 of frame 5 carries nothing, byte 2 an 8-bit signal and byte 3 a 16-bit one, so type 4
    // passes the size rule only at byte 3. Frame 40 does not exist, and then no mapping is
    // checked. The AUTOSAR cases keep the default frame 0, which carries no signals, yet expect no
    // mapping record. The range rule starts one past the limit: 2147483647 passes and 2147483648
    // does not. The value 0x40000 at position 8 adds the inversion record for types 4 and 6, while
    // type 8 expects only its own 315 record.
    const Case cases[] = {
        {"counter within 32 bits", defaults(0, {{3, 2147483647}}), {}},
        {"counter start beyond 32 bits", defaults(0, {{3, 2147483648LL}}),
         {{306, "Parameter 3 Exeeds Integer Range."}}},
        {"counter all ranges and bus-off", defaults(1, {{3, -2147483649LL}, {4, 1LL << 40}, {5, 1LL << 33}, {6, 4}}),
         {{306, "Parameter 3 Exeeds Integer Range."},
          {306, "Parameter 4 Exeeds Integer Range."},
          {306, "Parameter 5 Exeeds Integer Range."},
          {306, "Count while Bus-Off is set."}}},
        {"checksum without frame", defaults(2, {{9, 40}}), {}},
        {"crc 8 xor without frame", defaults(3, {{7, 1}, {9, 40}}), {{300, "XOR Values can not be chosen for SDF V2"}}},
        {"checksum on an unmapped byte", defaults(2, {{4, 1}, {9, 5}}),
         {{306, "No Signal is Mapped to where the CRC is stored."}}},
        {"checksum on an 8-bit signal", defaults(2, {{4, 2}, {9, 5}}), {}},
        {"crc 16 on an 8-bit signal", defaults(4, {{4, 2}, {9, 5}}),
         {{306, "Mapped Signal doesn't have the required size."}}},
        {"crc 16 on its 16-bit signal, inverted, with pre data", defaults(4, {{4, 3}, {9, 5}, {8, 0x40000}, {10, 1}}),
         {{312, "Pre and/or Postdata arrays are used."}, {314, "The result will be inverted."}}},
        {"autosar 5", defaults(8, {{8, 0x40000}}), {{315, "AutoSAR Type 5 in use."}}},
        {"autosar 1 as the file makes it", defaults(6, {{2, 1}, {4, 0}, {8, 0x824}, {12, 12}}), {autosarV2}},
        {"autosar 1 expanded", defaults(9, {{2, 1}, {4, 0}, {8, 0x824}, {12, 12}}),
         {{317, "The AUTOSAR Profile 1 signal expansion variant is used."}, autosarV2}},
        {"autosar 2 counting to max - 1 with post data", defaults(7, {{2, 1}, {4, 0}, {8, 0x824}, {27, 1}}),
         {autosarV2, {306, "The Counter does count to Max -1"}, {312, "Pre and/or Postdata arrays are used."}}},
        {"autosar 1 off all rules", defaults(6, {{2, 0}, {4, 0}, {8, 0x40013}, {13, 1}}),
         {{306, "The Counter will count to Max."},
          {306, "The position of the upper 4 Bits of the DataID is not the upper nibble of the first Byte of the "
                "CRC-Block."},
          autosarV2,
          {306, "The CRC-Block can not start in the first Byte of the Frame"},
          {306, "The CRC Target is not right infront of the CRC-Block"},
          {306, "The size of the Counter is not 4"},
          {306, "The Counter does not count from 0"},
          {312, "Pre and/or Postdata arrays are used."},
          {314, "The result will be inverted."}}},
        {"unknown type", {1, 12, 3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new section for each case, so that no records or links carry over from the case
        // before.
        SigfuncSection s;
        auto f = s.function(c.params);
        EXPECT_EQ(s.records(f), c.expected);
        EXPECT_EQ(s.records(f), c.expected); // a second check replaces the first
    }
}

TEST(JORQSignalVisibility, ValuesAndWeakSignal)
{
    auto signal = std::make_shared<AbstractSignal>(0, "s", 8, 0, 0, AbstractSignal::NO_CODING);
    JORQSignalVisibility entry(signal, {1, 2, 3});
    // The clone copies the values but refers to the same signal, so changing the values of entry
    // leaves 1, 2, 3 in the copy.
    auto copy = std::static_pointer_cast<JORQSignalVisibility>(entry.clone());
    entry.setValues({4});
    EXPECT_EQ(entry.getValues(), std::vector<int32_t>{4});
    EXPECT_EQ(copy->getValues(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(copy->getSignal(), signal);
    // Releases the owning pointer. Neither entry keeps the signal alive, so a caller must expect
    // nullptr from getSignal.
    signal.reset();
    EXPECT_EQ(copy->getSignal(), nullptr);
}
