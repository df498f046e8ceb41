/*
 * Follows macro selections, events and macro commands from their messages to the linked model. The
 * reader tests record callbacks, while most creation tests use load(), which joins reader and
 * model creator and keeps the result, the error flag and the logged errors apart, because a load
 * can log errors and still succeed. Two tests call the creator directly, in the order header,
 * section, description, events. The last two tests read whole files of the older and the newer
 * protocol layout, where commands must end up linked to signals, macros, selections, services and
 * events. Helpers return functions that write blocks, and all() chains them in file order.
 */
#include <gtest/gtest.h>

#include "support/DiagnosticsCapture.h"
#include "support/SdfBusGenerator.h"
#include "support/RecordingSDFHandler.h"
#include "support/SdfBusSection.h"
#include "support/SdfReadRun.h"

#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/MacroCommand.h"
#include "sdf/model/EventAction.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/SDFFile.h"
#include "sdf/reader/SDFDeserializer.h"
#include "sdf/creator/SDFModelCreator.h"

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfStreamBuilder;
using Lines = std::vector<std::string>;
using Params = std::vector<int64_t>;
using sdf::AbstractCommands;

// The parameters follow the six named fields without names or a count, so the end of the message
// ends the list. The flags are fixed at 0x10 and show up as 16 in the callbacks. With wide set to
// false the parameters are written as 32-bit integers, which the reader must accept as well.
std::vector<E> eventDef(int32_t nr, int32_t type, int32_t num, int64_t descr, int32_t action, Params parameters,
                        bool wide = true)
{
    std::vector<E> e{E::i32(nr, "nr"),       E::i32(type, "type"),    E::i32(num, "num"),
                     E::i64(descr, "descr"), E::i64(0x10, "flags"), E::i32(action, "action")};
    for (int64_t p : parameters)
        e.push_back(wide ? E::i64(p) : E::i32(static_cast<int32_t>(p)));
    return e;
}

// Takes the head as ready elements, so a test can leave out the device or state a max_events that
// differs from the number of definitions. Both arguments are captured by copy, because the
// returned function runs after this one has ended.
kxtest::SdfBuild eventBlock(std::vector<E> head, std::vector<std::vector<E>> definitions)
{
    return [head, definitions](SdfStreamBuilder& s) {
        s.message("events_begin", head);
        for (const auto& d : definitions)
            s.message("event_def", d);
        s.bare("events_end");
    };
}

// The macros M0 to M2 have no commands; they exist as targets for the numbers in a selection.
kxtest::SdfBuild threeMacros()
{
    return [](SdfStreamBuilder& s) {
        s.message("macros_begin", {E::i32(3, "max_macros")});
        for (int i = 0; i < 3; ++i) {
            s.message("macro_begin", {E::i32(i, "macro_nr"), E::str("M" + std::to_string(i), "name"),
                                      E::i32(0, "max_command")});
            s.bare("macro_end");
        }
        s.bare("macros_end");
    };
}

// Joins several writers into the single one that linFile() takes. Their order in the list is the
// order of the blocks in the stream.
kxtest::SdfBuild all(std::vector<kxtest::SdfBuild> parts)
{
    return [parts](SdfStreamBuilder& s) {
        for (const auto& p : parts)
            p(s);
    };
}

// With the default of two signals the numbers 0 and 1 can be resolved and higher ones cannot,
// which DefinitionsActionsAndLinks uses for a link with an empty right side.
SdfStreamBuilder linFile(const kxtest::SdfBuild& blocks, int32_t signals = 2)
{
    SdfStreamBuilder s;
    s.header("3.21", 1);
    kxtest::linSection(s, 0, signals, {}, blocks).fileEnd();
    return s;
}

// Three places are announced and two are written, and the read still succeeds: the end message
// closes the list, and the announced number is handed on unchanged.
TEST(ReaderV3Selections, PlacesWithoutSelectionsAndTheEnd)
{
    const auto s = linFile([](SdfStreamBuilder& b) {
        b.message("macro_sel_begin", {E::i32(3, "max_sel")});
        // The count says how many macro numbers follow. Here 2 is followed by 1 and 7, and the
        // callback gets [1, 7] without the count.
        b.message("macro_select", {E::i32(4, "nr"), E::str("A", "name"), E::i32(2, "count"), E::i32(1), E::i32(7)});
        b.comment(0, "on A");
        b.message("macro_select", {E::i32(5, "nr"), E::str("B", "name"), E::i32(0, "count")});
        b.bare("macro_sel_end");
    });
    kxtest::RecordingSDFHandler handler;
    const auto run = kxtest::readSdf(s.bytes(), handler);
    EXPECT_TRUE(run.result);
    // The list from from() runs from the first match to the last callback, so the ends of the
    // section and the file belong to the expectation.
    EXPECT_EQ(handler.from("macroSelectionsBegin"),
              (Lines{"macroSelectionsBegin(3)", "macroSelection(4, \"A\", [1, 7])", "comment(0, \"on A\")",
                     "macroSelection(5, \"B\", [])", "macroSelectionsEnd()", "sectionEnd()", "sdfEnd()"}));
}

// Mended: a huge place count with empty places ends at the first message
// that is neither a selection nor an attribute.
TEST(ReaderV3Selections, HugePlaceCountEndsAtOnce)
{
    const auto s = linFile([](SdfStreamBuilder& b) {
        b.message("macro_sel_begin", {E::i32(INT32_MAX, "max_sel")});
        b.message("macro_select", {E::i32(0, "nr"), E::str("A", "name"), E::i32(0, "count")});
        b.bare("macro_sel_end");
    });
    kxtest::RecordingSDFHandler handler;
    const auto run = kxtest::readSdf(s.bytes(), handler);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(handler.from("macroSelectionsBegin"),
              (Lines{"macroSelectionsBegin(2147483647)", "macroSelection(0, \"A\", [])", "macroSelectionsEnd()",
                     "sectionEnd()", "sdfEnd()"}));
}

// Several rules of the event block in one stream: the number of definitions is not limited by
// max_events, which is 0 for the first block with its two definitions; several blocks may follow
// one another; and parameters written with 32 bits are read like those with 64.
TEST(ReaderV3Events, BlocksCategoriesAndTheSelectionOffset)
{
    const auto s = linFile(all({
        eventBlock({E::i32(0, "max_events"), E::i32(1, "device")},
                   {eventDef(0, 0, 1, 2, 4, {0, 0, 0, 100003}), eventDef(1, 0, 1, 2, 4, {0, 0, 0, 99999}, false)}),
        eventBlock({E::i32(1, "max_events"), E::i32(7, "device")}, {eventDef(0, 0, 1, 2, 4, {0, 0, 100003})}),
        eventBlock({E::i32(1, "max_events")}, {}),
    }));
    kxtest::RecordingSDFHandler handler;
    const auto run = kxtest::readSdf(s.bytes(), handler);
    EXPECT_TRUE(run.result);
    // Device 1 is handed on as it is, while 7 and an absent device both become 0. In the lists
    // with four parameters 100003 is reduced by 100000 to 3 and 99999 stays; in the list with
    // three parameters 100003 stays too.
    EXPECT_EQ(handler.from("eventsBegin"),
              (Lines{"eventsBegin(0, 1)", "eventDefinition(0, 0, 1, 2, 16, 4, [0, 0, 0, 3])",
                     "eventDefinition(1, 0, 1, 2, 16, 4, [0, 0, 0, 99999])", "eventsEnd()", "eventsBegin(1, 0)",
                     "eventDefinition(0, 0, 1, 2, 16, 4, [0, 0, 100003])", "eventsEnd()", "eventsBegin(1, 0)",
                     "eventsEnd()", "sectionEnd()", "sdfEnd()"}));
}

// The section's end follows the block's begin directly, so the reader finds neither a definition
// nor the end it requires.
TEST(ReaderV3Events, MissingEndIsReported)
{
    const auto s = linFile([](SdfStreamBuilder& b) { b.message("events_begin", {E::i32(0, "max_events")}); });
    kxtest::RecordingSDFHandler handler;
    const auto run = kxtest::readSdf(s.bytes(), handler);
    EXPECT_FALSE(run.result);
    ASSERT_FALSE(run.errors.empty());
    // A search that may match only at position 0 is a prefix check, so the rest of the message can
    // change without breaking the test.
    EXPECT_EQ(run.errors[0].rfind("sdf.deserialize: required events_end", 0), 0u) << run.errors[0];
}

// What is left of a load once reader and creator are gone; the shared pointer keeps the model
// alive. The method section() needs a file and returns its first section, the one these tests
// write.
struct Loaded {
    std::shared_ptr<sdf::model::SDFFile> file;
    bool result = false;
    bool error = false;
    std::vector<std::string> errors;
    std::shared_ptr<sdf::model::AbstractSection> section() const { return file->getSectionByIndex(0); }
};

Loaded load(const SdfStreamBuilder& s)
{
    sdf::serialize::SDFModelCreator creator;
    // Has to exist before the reader runs, because the errors logged during the read are collected
    // from it afterwards.
    kxtest::DiagnosticsCapture capture;
    Loaded out;
    auto reader = sdf::serialize::SDFDeserializer::createDeserializer(s.bytes().data(),
                                                                      static_cast<uint32_t>(s.size()), &creator);
    out.result = reader->deserialize();
    out.error = reader->hasError();
    out.errors = capture.errors();
    out.file = creator.getFile();
    return out;
}

// The selection names the macros 1 and 7, of which 0 to 2 exist. It keeps its own number 9 and its
// name, gets one link to macro 1, and the unknown 7 neither makes a link nor fails the load.
TEST(SelectionCreation, NumbersNamingNoMacroAreSkipped)
{
    const auto s = linFile(all({threeMacros(), [](SdfStreamBuilder& b) {
                                    b.message("macro_sel_begin", {E::i32(1, "max_sel")});
                                    b.message("macro_select", {E::i32(9, "nr"), E::str("Sel", "name"),
                                                               E::i32(2, "count"), E::i32(1), E::i32(7)});
                                    b.bare("macro_sel_end");
                                }}));
    const Loaded l = load(s);
    ASSERT_TRUE(l.result);
    const auto selections = l.section()->getMacroSelections();
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0]->getNumber(), 9u);
    EXPECT_EQ(selections[0]->getName(), "Sel");
    const auto links = kxtest::linksOf<sdf::model::MacroSelectionMacroReference>(l.section());
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]->getLeftItem(), selections[0]);
    EXPECT_EQ(links[0]->getRightItem(), l.section()->getMacroByIndex(1));
}

// The same action code is used with enough and with too few parameters: action 3 is accepted with
// six and dropped with five, action 4 is accepted with four and dropped with three. The remaining
// definitions cover two actions under one number and a second category.
TEST(EventCreation, DefinitionsActionsAndLinks)
{
    const auto s = linFile(all({
        eventBlock({E::i32(0, "max_events")},
                   {eventDef(0, 17, 9, 0, 0, {2}), eventDef(0, 17, 9, 0, 1, {2}),
                    eventDef(1, 26, 1, 0, 3, {2, 1, 10, 0, 0, 0}), eventDef(2, 33, -1, 0, 3, {2, 10, 0, 0, 0}),
                    eventDef(3, 33, static_cast<int32_t>(0x80000012), 0, 4, {0, 0, 3}),
                    eventDef(4, 0, 0, 0, 4, {0, 0, 0, 1})}),
        eventBlock({E::i32(0, "max_events"), E::i32(1, "device")}, {eventDef(0, 1, 0, 0, 0, {1})}),
    }));
    const Loaded l = load(s);
    // The dropped actions are logged, and the load goes on.
    EXPECT_TRUE(l.result);
    EXPECT_FALSE(l.error);
    EXPECT_EQ(l.errors, (Lines{"sdf.deserialize: Event action of event2 was dropped, because of incomplete data. "
                               "Data was : [2, 10, 0, 0, 0]",
                               "sdf.deserialize: Event action of event3 was dropped, because of incomplete data. "
                               "Data was : [0, 0, 3]"}));

    const auto section = l.section();
    const auto hx = section->getEventDeviceByCategory(0)->getEventDefinitions();
    ASSERT_EQ(hx.size(), 5u);
    // Two definitions numbered 0: one definition with two actions.
    ASSERT_NE(hx[0]->getEventActionByIndex(1), nullptr);
    EXPECT_EQ(hx[0]->getEventActionByIndex(0)->getCommandType(), AbstractCommands::MacroStart);
    EXPECT_EQ(hx[0]->getEventActionByIndex(1)->getCommandType(), AbstractCommands::MacroStop);
    const auto add = hx[1]->getEventActionByIndex(0);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->getCommandType(), AbstractCommands::AddSignal);
    // The sub-code chose the type; subtracting 10 from signal 1 is adding -10.
    EXPECT_EQ(add->getParameters(), (Params{1, -10}));
    // Dropping an action leaves its definition in place, so definitions 2 and 3 are still in the
    // list, without an action.
    EXPECT_EQ(hx[2]->getEventActionByIndex(0), nullptr);
    EXPECT_EQ(hx[3]->getEventActionByIndex(0), nullptr);
    EXPECT_EQ(hx[4]->getEventActionByIndex(0)->getCommandType(), AbstractCommands::MacroSelection);
    // Definition numbers belong to their category: this definition 0 was not merged with the one
    // of category 0.
    EXPECT_EQ(section->getEventDeviceByCategory(1)->getEventDefinitions().size(), 1u);

    const auto role2 = kxtest::linksOf<sdf::model::EventSignalReference2>(section);
    // The first definition names signal 9, which a section with two signals does not have, so its
    // link exists with an empty right side. The next one names signal 1, which is found.
    ASSERT_EQ(role2.size(), 2u);
    EXPECT_EQ(role2[0]->getLeftItem(), hx[0]);
    EXPECT_EQ(role2[0]->getRightItem(), nullptr);
    EXPECT_EQ(role2[1]->getLeftItem(), hx[1]);
    EXPECT_EQ(role2[1]->getRightItem(), section->getSignalByIndex(1));
    const auto role3 = kxtest::linksOf<sdf::model::EventSignalReference3>(section);
    ASSERT_EQ(role3.size(), 1u);
    EXPECT_EQ(role3[0]->getRightItem(), section->getSignalByIndex(0));
    // num -1 makes no frame link.
    const auto frames = kxtest::linksOf<sdf::model::EventFrameReference>(section);
    // The num 0x80000012 of definition 3 is negative as a 32-bit integer too, yet it gets its
    // link, so -1 is excluded as a value and not as part of all negative numbers.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->getLeftItem(), hx[3]);
}

// An unknown event type sets the error flag, unlike the incomplete actions above, which are just
// logged. The model is still built, and the definition and its action are both kept in it.
TEST(EventCreation, UnknownTypeFailsTheLoadAndKeepsBoth)
{
    const auto s = linFile(eventBlock({E::i32(1, "max_events")}, {eventDef(0, 5, 3, 4, 0, {1})}));
    const Loaded l = load(s);
    EXPECT_TRUE(l.error);
    ASSERT_FALSE(l.errors.empty());
    EXPECT_EQ(l.errors[0], "sdf.deserialize: Unknown event 0 fix this with an older version of Zubrako. Data was : "
                           "[5, 0, 4, 16, 0]");
    const auto definitions = l.section()->getEventDeviceByCategory(0)->getEventDefinitions();
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_NE(definitions[0]->getEventActionByIndex(0), nullptr);
}

// Two frames share the lower bits 0x12 and differ in the top bit. The definition carries that bit,
// so it must find "Ext" although "Std" comes first; a comparison without the top bit would link
// the wrong frame.
TEST(EventCreation, FrameLinkOfAnExtendedCANFrame)
{
    sdf::serialize::SDFModelCreator creator;
    creator.setHeader(1, 0, "", 321);
    creator.sectionBegin(0, "CAN", "", 1, 0);
    creator.dbcSimpleBegin("CAN", 500000, 0, 0, 0, 0, 0, 0, 0);
    creator.dframe(0, "Std", 0x12, 0, 8, 0, 0, 0, {});
    // The cast keeps the bit pattern of a value too large for a positive int32_t; the event below
    // must use the same form to match.
    creator.dframe(1, "Ext", static_cast<int32_t>(0x80000012), 0, 8, 0, 0, 1, {});
    // The 2 is the category, which is used again to look up the device in the last check.
    creator.eventsBegin(0, 2);
    creator.eventDefinition(0, 33, static_cast<int32_t>(0x80000012), 0, 0, 0, {1});
    const auto section = creator.getCurrentSection();
    const auto frames = kxtest::linksOf<sdf::model::EventFrameReference>(section);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_NE(frames[0]->getRightItem(), nullptr);
    EXPECT_EQ(frames[0]->getRightItem()->getName(), "Ext");
    EXPECT_EQ(frames[0]->getLeftItem(), section->getEventDeviceByCategory(2)->getEventDefinitionByIndex(0));
}

// Devices appear in the order of the eventsBegin() calls, and their names depend on the category:
// 1 has a more specific one, 255 the plain one.
TEST(EventCreation, DeviceSectionGetsAGenericDevice)
{
    sdf::serialize::SDFModelCreator creator;
    creator.setHeader(1, 0, "", 321);
    creator.sectionBegin(0, "D", "", 99, 0);
    creator.eventsBegin(0, 1);
    creator.eventDefinition(0, 0, 0, 0, 0, 0, {1});
    creator.eventsBegin(0, 255);
    creator.eventDefinition(0, 0, 0, 0, 0, 0, {1});
    const auto devices = creator.getCurrentSection()->getEventDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->getName(), "Generic Device Kestrix-DX (I/II/III)");
    EXPECT_EQ(devices[0]->getCategory(), 1u);
    EXPECT_EQ(devices[1]->getName(), "Generic Device");
    // The second definition was sent after the second eventsBegin(), so it must not be added to
    // the first device.
    EXPECT_EQ(devices[0]->getEventDefinitions().size(), 1u);
}

} // namespace

namespace {

// A file of both layouts with protocols, a macro of each linked command
// family, a selection and two event blocks: after the load the link steps
// tie the commands to what they name.
class BlocksEndToEnd : public testing::TestWithParam<const char*> {};

TEST_P(BlocksEndToEnd, CommandsLinkToTheirItems)
{
    // Comparing the versions as text works because the values in use have two digits after the
    // dot. A value such as "3.9" would sort after "3.16" and choose the wrong layout.
    const bool references = std::string(GetParam()) >= "3.16";
    SdfStreamBuilder s;
    s.header(GetParam(), 1);
    kxtest::linSection(
        s, 0, 2, [&](SdfStreamBuilder& b) { kxtest::protocolBlock(b, references, 2, 2); },
        all({[](SdfStreamBuilder& b) {
                 // Writes the number 0 for each command, so the checks below go by position in the
                 // macro and not by this number.
                 auto cmd = [&](int32_t code, Params parameters) {
                     std::vector<E> e{E::i32(0, "cmd_nr"), E::i32(code, "cmdid")};
                     for (int64_t p : parameters)
                         e.push_back(E::i32(static_cast<int32_t>(p)));
                     b.message("cmd", e);
                 };
                 // The autostart value 1 names a macro that has not been read yet at this point,
                 // so it can be resolved only later.
                 b.message("macros_begin", {E::i32(2, "max_macros"), E::i32(1, "autostart")});
                 b.message("macro_begin", {E::i32(0, "macro_nr"), E::str("Main", "name"), E::i32(5, "max_command")});
                 // The five commands name, in this order, signal 1, macro 1, selection 0, service
                 // 0 of protocol 1, and event definition 0. The second macro, the selection and
                 // the events come later in the stream, which is why the links depend on a step
                 // after reading.
                 cmd(0x201, {1, 5});
                 cmd(0x602, {1});
                 cmd(0x601, {0, 0, 0, 0});
                 cmd(0x30A, {1, 0});
                 cmd(0x103, {0, 0, 0});
                 b.bare("macro_end");
                 b.message("macro_begin", {E::i32(1, "macro_nr"), E::str("Other", "name"), E::i32(0, "max_command")});
                 b.bare("macro_end").bare("macros_end");
                 b.message("macro_sel_begin", {E::i32(1, "max_sel")});
                 b.message("macro_select", {E::i32(0, "nr"), E::str("Sel", "name"), E::i32(1, "count"), E::i32(1)});
                 b.bare("macro_sel_end");
             },
             eventBlock({E::i32(1, "max_events")}, {eventDef(0, 17, 1, 0, 0, {1})}),
             eventBlock({E::i32(1, "max_events"), E::i32(1, "device")}, {eventDef(0, 0, 0, 0, 0, {1})})}));
    s.fileEnd();
    const Loaded l = load(s);
    ASSERT_TRUE(l.result);
    EXPECT_FALSE(l.error);
    // Comparing with an empty list, and not just asking for emptiness, prints the unexpected
    // messages on a failure.
    EXPECT_EQ(l.errors, Lines{});

    const auto section = l.section();
    const auto protocols = section->getBUSProtocols();
    std::vector<std::string> names;
    for (const auto& p : protocols)
        names.push_back(p->getName());
    // In the older layout one protocol of the file becomes a master and a slave protocol, which
    // doubles the positions: protocol 1 is found at index 2 there and at index 1 in the newer
    // layout. The index used for the service further down follows from this.
    EXPECT_EQ(names, references ? Lines({"P0", "P1"}) : Lines({"P0_Master", "P0_Slave", "P1_Master", "P1_Slave"}));
    const auto macros = section->getMacros();
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(section->autostartMacro, macros[1]);
    const auto main = macros[0];
    ASSERT_EQ(main->getCommandCount(), 5u);
    using sdf::model::AbstractCommand;
    const auto at = [&](int i) { return main->getCommandByIndex(i); };
    EXPECT_EQ(AbstractCommand::getTargetSignalReference(section, at(0))->getRightItem(), section->getSignalByIndex(1));
    EXPECT_EQ(AbstractCommand::getMacroReference(section, at(1))->getRightItem(), macros[1]);
    EXPECT_EQ(AbstractCommand::getMacroSelectionReference(section, at(2))->getRightItem(),
              section->getMacroSelectionByIndex(0));
    // The file's protocol 1, service 0: P1 from 3.16, P1_Master before.
    const auto service = AbstractCommand::getServiceReference(section, at(3));
    ASSERT_TRUE(service);
    EXPECT_EQ(service->getRightItem()->getName(), "S0");
    EXPECT_EQ(service->getRightItem()->getProtocol(), protocols[references ? 1 : 2]);
    const auto events = sdf::model::MacroCommand::getEventDefinitionReferences(section, at(4));
    ASSERT_EQ(events.size(), 1u);
    // Both categories hold a definition with the number 0, so this also checks that the command
    // was linked to the one in category 0.
    EXPECT_EQ(events[0]->getRightItem(), section->getEventDeviceByCategory(0)->getEventDefinitionByIndex(0));
    EXPECT_EQ(section->getEventDeviceByCategory(1)->getEventDefinitions().size(), 1u);
}

// The versions 3.15 and 3.16 lie on either side of the layout change, and 3.21 is the version the
// other streams here are written with.
INSTANTIATE_TEST_SUITE_P(Versions, BlocksEndToEnd, testing::Values("3.15", "3.16", "3.21"));

} // namespace

namespace {

// Sends larger generated files through loadSDFFromBuffer(), one for each layout. The trace adds
// the version to a failure message, as the two rounds could not be told apart otherwise.
TEST(BusBlocksGenerator, FilesOfBothLayoutsLoadWithoutErrors)
{
    for (const char* version : {"3.15", "3.21"}) {
        SCOPED_TRACE(version);
        const kxtest::GeneratedSdf f = kxtest::generateBusBlocksFile(2, 12, 20, version);
        std::shared_ptr<sdf::model::SDFFile> model;
        // Created anew in each round, so the errors of one version are not counted for the other.
        kxtest::DiagnosticsCapture capture;
        // Ends the test at the first failed load, because the check of the macros below needs a
        // model. The 12 passed to the generator must come back there as the number of macros.
        ASSERT_TRUE(sdf::serialize::loadSDFFromBuffer(model, f.bytes.data(), f.bytes.size()));
        EXPECT_EQ(capture.errors(), Lines{});
        EXPECT_EQ(model->getSectionByIndex(1)->getMacros().size(), 12u);
    }
}

} // namespace
