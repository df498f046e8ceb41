/*
 * Builds a whole SDF file for the writer, with values computed from loop indexes, so the same
 * arguments give the same model. The file starts with pairs of a device section and a LIN section
 * made of source lines, then come pairs of a LIN and a CAN bus section with full descriptions. A
 * bus section is filled in a fixed order: description, nodes, signals, frames, encodings, and for
 * LIN also schedules and macro blocks. A last step then adds version records and runs the
 * post-processing, before the section is put into the file.
 */
#include "support/WriteModelGenerator.h"

#include <string>
#include <utility>

#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/CANFrame.h"
#include "sdf/model/CANSection.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/DeviceSection.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/LINEventFrame.h"
#include "sdf/model/LINFrame.h"
#include "sdf/model/LINNode.h"
#include "sdf/model/LINSchedule.h"
#include "sdf/model/LINScheduleFrame.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/LINSignal.h"
#include "sdf/model/LINSporadicFrame.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/CommandCodes.h"
#include "sdf/model/EventAction.h"
#include "sdf/model/EventCommandLinker.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroCommand.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/PostProcessSection.h"
#include "sdf/model/SectionLinker.h"
#include "sdf/model/Table.h"
#include "sdf/model/SimplifiedDBC.h"
#include "sdf/model/SimplifiedLDF.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/Sequence.h"
#include "sdf/model/SequenceCommand.h"

namespace kxtest {

using namespace sdf::model;
using sdf::serialize::EEncoding;

namespace {

std::string numbered(const char* stem, int n) { return stem + std::to_string(n); }

// Frames of the description, each carrying mapsPerFrame consecutive signals.
template <class MakeFrame>
void addFrames(const std::shared_ptr<AbstractSimplified>& d, int frames, int signals, int maps, MakeFrame make)
{
    // Signal numbers run on from frame to frame and wrap: with 100 signals and 4 maps, frame 24
    // carries 96 to 99 and frame 25 starts at 0 again. signals must not be 0 when there are
    // entries to make.
    for (int f = 0; f < frames; ++f) {
        std::shared_ptr<AbstractFrame> frame = make(f);
        for (int m = 0; m < maps; ++m)
            frame->addSignalEntry((f * maps + m) % signals, m * 8);
        frame->setParent(d);
    }
}

// The first encoding of a type is the scaled one, the rest are logical states whose value is their
// index. can selects DBCEncoding in place of Encoding for both kinds.
void addEncodingTypes(const std::shared_ptr<AbstractSimplified>& d, int types, int encodings, bool can)
{
    for (int t = 0; t < types; ++t) {
        auto type = std::make_shared<AbstractEncodingType>(numbered("Encoding_", t));
        type->setParent(d);
        for (int e = 0; e < encodings; ++e) {
            std::shared_ptr<Encoding> encoding;
            // 1.0 and 501.0 are 0 and 1000 times 0.5 plus 1.0, so these numbers have to change
            // together.
            if (can && e == 0)
                encoding = std::make_shared<DBCEncoding>(EEncoding::Float, "m/s", 0.5, 1.0, 0, 1000, 1.0, 501.0);
            else if (can)
                encoding = std::make_shared<DBCEncoding>(EEncoding::Logical, numbered("state ", e), std::vector<int32_t>{e});
            else if (e == 0)
                encoding = std::make_shared<Encoding>(EEncoding::Physical, "km/h", std::vector<int32_t>{0, 250, 5, -1, 0, 0});
            else
                encoding = std::make_shared<Encoding>(EEncoding::Logical, numbered("state ", e), std::vector<int32_t>{e});
            encoding->setParent(type);
        }
    }
}

// The version records of the items, as the model creator makes them, and
// the links and signal maps.
std::shared_ptr<AbstractSection> finish(const std::shared_ptr<AbstractSection>& section,
                                        const std::shared_ptr<AbstractSimplified>& d)
{
    // type_info cannot be copied, hence the references in the list. Signals are updated before
    // frames, then the description, and the post-processing comes last. Items added to the
    // description after this call would miss their update.
    for (const auto& type : {std::cref(typeid(AbstractSignal)), std::cref(typeid(AbstractFrame))})
        for (const auto& item : d->getChildrenCopy(type.get()))
            std::static_pointer_cast<SDFBaseItem>(item)->updateSDFSupport(section);
    d->updateSDFSupport(section);
    postProcessSection(section, {});
    return section;
}

// The commands a macro cycles through, one per operand layout: code,
// parameters (-1 for a signal number that varies), a data block or not.
struct CommandForm {
    int32_t code;
    // Since -1 is replaced wherever it occurs, a form cannot carry a literal -1.
    std::vector<int64_t> parameters;
    bool data;
};
// Some codes occur twice with other parameters, because commandTypeFromCode looks at the
// parameters as well as the code. The two shifted values do not fit in 32 bits, and the int64_t
// cast keeps the shift itself from overflowing an int.
const CommandForm kCommandForms[] = {
    {0x201, {-1, int64_t(1) << 33}, false}, {0x203, {-1, 3}, false},         {0x203, {-1, 3, 0, 255, 0}, false},
    {0x102, {10}, false},                   {0x308, {0, 1, 2, 3, 4}, true},  {0x308, {4, 1, 2, 3, 4}, false},
    {0x306, {19200, 1}, false},             {0x604, {1}, true},              {0x401, {0, 1}, false},
    {0x802, {0, 1, 2, 0, int64_t(1) << 35}, false}, {0x801, {0, 1, 2, 0, 0}, false},
};

// The signal actions of the event definitions, with their amounts.
const std::pair<sdf::AbstractCommands, int64_t> kSignalActions[] = {
    {sdf::AbstractCommands::SetSignal, 100},
    {sdf::AbstractCommands::AddSignal, 5},
    {sdf::AbstractCommands::AddSignal, -5},
};

// Macros cycling through the command forms, selections of two macros each,
// tables with integer and byte-block columns, and event definitions.
void addBlocks(const std::shared_ptr<AbstractSection>& section, int signals, const WriteModelSize& size)
{
    // Needs at least one macro and one signal, since both counts serve as divisors below; linBus
    // checks the macros before it calls.
    const std::vector<uint8_t> block{'r', 'u', 'n', 0};
    int position = 0;
    for (int m = 0; m < size.macros; ++m) {
        auto macro = std::make_shared<Macro>(numbered("Macro_", m));
        macro->setParent(section);
        if (m % 10 == 0) {
            // The names with the comment that carries them, as read from a file.
            macro->setParameterNames({"speed", "gear"});
            std::make_shared<SDFComment>(SDFComment::FLAG_MACRO_PARAMETERS, "speed;gear")->setParent(macro);
        }
        for (int c = 0; c < size.macroCommands; ++c, ++position) {
            // position runs on across macros, so a macro begins with the form after the last one
            // used: with 20 commands per macro and 11 forms, the second macro starts at form 9.
            const CommandForm& form = kCommandForms[size_t(position) % std::size(kCommandForms)];
            // A copy, because the table of forms is shared by all commands and its placeholders
            // must survive.
            auto parameters = form.parameters;
            for (auto& p : parameters)
                p = p == -1 ? position % signals : p;
            // The type is looked up after the placeholders are filled in, so it is chosen from the
            // parameters the command will really carry.
            const auto type = sdf::serialize::commandTypeFromCode(form.code, parameters);
            // Labels count within the macro, so L0 exists once in each. Commands 0, 5, 10 and so
            // on have condition type 1 and the others -1; the condition number is passed in both
            // cases.
            std::make_shared<MacroCommand>(type, 0, parameters, form.data ? block : std::vector<uint8_t>{},
                                           numbered("L", c), c % 5 == 0 ? 1 : -1, c % signals, 0, 0)
                ->setParent(macro);
        }
    }
    const auto macros = section->getMacros();
    // Neighbouring selections overlap by one macro, and the index wraps: with 5 macros, selection
    // 4 refers to macros 4 and 0. A single macro is referred to twice.
    for (int i = 0; i < size.selections && !macros.empty(); ++i) {
        auto selection = std::make_shared<MacroSelection>(uint32_t(i), numbered("Selection_", i));
        selection->setParent(section);
        for (int k = 0; k < 2; ++k)
            std::make_shared<MacroSelectionMacroReference>(selection, macros[size_t(i + k) % macros.size()])
                ->setParent(section);
    }
    for (int t = 0; t < size.tables; ++t) {
        auto table = Table::create(numbered("Table_", t), uint16_t(size.tableRows), 4, {0x0020, 0x00A0, 0x0110, 0});
        table->setParent(section);
        for (int r = 0; r < size.tableRows; ++r) {
            // Columns 0 to 2 hold a rising, a falling and a sixteenfold value, so row 3 reads 3,
            // -3, 48 and the bytes of "cell3".
            table->setCellInteger(uint64_t(r), 0, r);
            table->setCellInteger(uint64_t(r), 1, -r);
            table->setCellInteger(uint64_t(r), 2, r * 16);
            table->setCellBinary(uint64_t(r), 3, "cell" + std::to_string(r));
        }
    }
    auto device = section->getEventDeviceByCategory(0);
    // Each definition gets three actions in this order: stop a macro, start the same macro, change
    // a signal. Definition 4 of a section with 3 macros stops and starts macro 1 and adds 5 to its
    // signal.
    for (int e = 0; e < size.eventDefinitions; ++e) {
        auto definition = std::make_shared<EventDefinition>(1, uint32_t(e), 0, 0);
        definition->setParent(device);
        std::make_shared<EventAction>(sdf::AbstractCommands::MacroStop, std::vector<int64_t>{e % size.macros},
                                      std::vector<uint8_t>{})
            ->setParent(definition);
        std::make_shared<EventAction>(sdf::AbstractCommands::MacroStart, std::vector<int64_t>{e % size.macros, 0},
                                      std::vector<uint8_t>{})
            ->setParent(definition);
        // A signal action: set, add or subtract.
        const auto& [type, amount] = kSignalActions[size_t(e) % std::size(kSignalActions)];
        std::make_shared<EventAction>(type, std::vector<int64_t>{e % signals, amount}, std::vector<uint8_t>{})
            ->setParent(definition);
    }
    // Linking waits until the macros, selections, tables and event definitions are all in place,
    // because the actions above name macros and signals by number.
    linkSectionMacros(section);
    linkEventCommands(section);
}

std::shared_ptr<AbstractSection> linBus(int n, const WriteModelSize& size)
{
    auto section = LINSection::create(numbered("LINBUS", n), "generated bus", 0, 0);
    auto d = std::make_shared<SimplifiedLDF>("2.1", "2.1", 19200, numbered("LINBUS", n));
    LocalMacroSignal::createAll(d);
    section->setSimplified(d);
    std::make_shared<LINNode>(0, "Master", 5, 0)->setParent(d);
    // Number 0 is the master, so busNodes counts it and the slaves begin at 1.
    for (int i = 1; i < size.busNodes; ++i)
        std::make_shared<LINNode>(uint32_t(i), numbered("Slave_", i), i)->setParent(d);
    // LIN and CAN each take half of the signals, rounded down: 101 gives 50 to either bus.
    const int signals = size.busSignals / 2;
    // Counts the signals with i % 50 == 0, which get 0x160 in the loop below: for 120 signals
    // these are 0, 50 and 100, and (120 + 49) / 50 is 3. Both places have to change together.
    d->setCreatedSignalCount(uint32_t((signals + 49) / 50)); // the virtual ones, as the model creator counts
    // Sizes run from 8 to 16. Every seventh signal, beginning with 0, names an encoding type by
    // number, although the types are added further down; encodingTypes must therefore not be 0
    // once there are signals.
    for (int i = 0; i < signals; ++i)
        std::make_shared<LINSignal>(i, numbered("LinSignal_", i), 8 + i % 9, (i % 50 == 0) ? 0x160 : 0, uint64_t(i % 200),
                                    uint32_t(i % 7 == 0 ? i % size.encodingTypes : AbstractSignal::NO_CODING))
            ->setParent(d);
    const int frames = size.busFrames / 2;
    addFrames(d, frames, signals, size.mapsPerFrame, [&](int f) {
        return std::make_shared<LINFrame>(uint32_t(f), numbered("LinFrame_", f), uint32_t(f % 60), uint32_t(f % size.busNodes), 8, 0, 2);
    });
    // These counts are fixed and do not follow size: the sporadic lists reach number 21 and the
    // event lists 22, so a change to busFrames does not move them.
    for (int i = 0; i < 20; ++i) {
        std::make_shared<LINSporadicFrame>(i, numbered("Sporadic_", i), std::vector<int32_t>{i, i + 1, i + 2})->setParent(d);
        std::make_shared<LINEventFrame>(uint32_t(i), numbered("Event_", i), 0xFFFFFFFFu, uint32_t(i),
                                        std::vector<uint32_t>{uint32_t(i), uint32_t(i + 3)})
            ->setParent(d);
    }
    // The longest parameter list an entry can take; each one copies as many values from the front
    // as parameterCount asks for, so that count must not exceed 8.
    const std::vector<int32_t> data{1, 2, 3, 4, 5, 6, 7, 8};
    for (int t = 0; t < size.schedules; ++t) {
        auto table = std::make_shared<LINSchedule>(t, numbered("Table_", t));
        table->setParent(d);
        for (int e = 0; e < size.scheduleEntries; ++e) {
            // Frame slots carry a frame number, commands their parameters.
            const int32_t kind = e % 11;
            const auto count = LINScheduleFrame::parameterCount(kind);
            std::make_shared<LINScheduleFrame>(kind, kind < 3 ? e % frames : -1,
                                               std::vector<int32_t>(data.begin(), data.begin() + count), 10)
                ->setParent(table);
        }
    }
    addEncodingTypes(d, size.encodingTypes, size.encodings, false);
    // Without macros the selections, tables and event definitions are left out too, and the
    // divisions by the macro count are not reached.
    if (size.macros > 0)
        addBlocks(section, signals, size);
    // Comes last so that the signals and frames made above are all there to be updated.
    return finish(section, d);
}

std::shared_ptr<AbstractSection> canBus(int n, const WriteModelSize& size)
{
    auto section = CANSection::create(numbered("CANBUS", n), "generated bus", 1, 0);
    auto d = std::make_shared<SimplifiedDBC>(numbered("CANBUS", n), 500000, 2000000, SimplifiedDBC::FLAG_CANFD, 1, 2, 1, 13, 2);
    LocalMacroSignal::createAll(d);
    section->setSimplified(d);
    // Unlike the LIN bus there is no master, so the numbers start at 0 with ordinary nodes.
    for (int i = 0; i < size.busNodes; ++i)
        std::make_shared<AbstractNode>(uint32_t(i), numbered("Ecu_", i))->setParent(d);
    const int signals = size.busSignals / 2;
    for (int i = 0; i < signals; ++i) {
        // Every tenth signal is a multiplexer for the nine after it.
        const bool multiplexer = i % 10 == 0;
        // A multiplexed signal names the start of its group of ten and its place in it: signal 27
        // gets 20 and 7, while signal 20 is the multiplexer and gets -1 for both.
        const uint32_t flags = multiplexer ? AbstractSignal::FLAG_MULTIPLEXER : AbstractSignal::FLAG_MULTIPLEXED;
        // Sizes run from 1 to 32. The list at the end names two neighbouring nodes and wraps at
        // busNodes; with a single node it holds 0 twice.
        std::make_shared<CANSignal>(i, numbered("CanSignal_", i), 1 + i % 32, uint64_t(i % 2),
                                    uint32_t(i % 7 == 0 ? i % size.encodingTypes : AbstractSignal::NO_CODING), flags,
                                    multiplexer ? -1 : i - i % 10, multiplexer ? -1 : i % 10, std::vector<int32_t>{i % size.busNodes, (i + 1) % size.busNodes})
            ->setParent(d);
    }
    // Frame numbers start at 0 and the third argument at 0x100, so frame 5 has 0x105. Odd frames
    // are extended; the cyclic and timeout flags are set on all of them.
    addFrames(d, size.busFrames / 2, signals, size.mapsPerFrame, [&](int f) {
        return std::make_shared<CANFrame>(uint32_t(f), numbered("CanFrame_", f), uint32_t(0x100 + f), uint32_t(f % size.busNodes),
                                          8, 100, 500, AbstractFrame::FLAG_CYCLIC | AbstractFrame::FLAG_TIMEOUT | (f % 2 != 0 ? AbstractFrame::FLAG_EXTENDED : 0));
    });
    addEncodingTypes(d, size.encodingTypes, size.encodings, true);
    // The CAN section gets no macro blocks, so the commands, tables and event definitions in the
    // file come from the LIN side.
    return finish(section, d);
}

} // namespace

std::shared_ptr<SDFFile> generateWriteModel(int scale, const WriteModelSize& size)
{
    // CAN-FD needs 3.15.
    auto file = SDFFile::create(1, "generated by the writer benchmark", 315);
    // Lengthens the sequence texts and source lines, which makes the strings a larger share of
    // what is written.
    const std::string padding(48, '-');
    // scale multiplies the number of sections and leaves their contents alone: with 3 sections and
    // a scale of 2 there are 6 device sections, 6 LIN source sections and 2 sections for each bus,
    // 16 in all.
    for (int s = 0; s < size.sections * scale; ++s) {
        auto device = DeviceSection::create("DEVICE" + std::to_string(s), "generated device section", 99, 0);
        device->setParent(file);
        SDFSupport<300>::create(device, device, "section is DEVICE-section");
        for (int t = 0; t < size.targetConfigs; ++t)
            device->addTargetConfig(uint32_t(t), uint32_t(t * 7919));
        for (int q = 0; q < size.sequences; ++q) {
            auto sequence = std::make_shared<Sequence>("sequence " + std::to_string(q), "steps " + padding);
            sequence->setParent(device);
            for (int c = 0; c < size.commands; ++c) {
                const std::string n = std::to_string(c);
                std::make_shared<SequenceCommand>("setsignal " + n + " " + padding + padding, "ok " + n + padding)
                    ->setParent(sequence);
            }
            // Added after the commands, so the comment follows them among the children of the
            // sequence.
            std::make_shared<SDFComment>(0, "sequence " + std::to_string(q))->setParent(sequence);
        }

        // This section has source lines but no bus description, and so does not pass through
        // finish().
        auto lin = LINSection::create("LIN" + std::to_string(s), "", 0, 1);
        lin->setParent(file);
        std::vector<std::string> lines;
        lines.reserve(size_t(size.sourceLines));
        for (int l = 0; l < size.sourceLines; ++l)
            lines.push_back("    Signal_" + std::to_string(l) + ": 8, 0, Master, Slave1, Slave2; // " + padding);
        lin->setSourceLines(std::move(lines));
    }
    // The bus sections follow scale alone and not size.sections. Each is complete, links included,
    // before setParent puts it into the file.
    for (int s = 0; s < scale; ++s) {
        linBus(s, size)->setParent(file);
        canBus(s, size)->setParent(file);
    }
    return file;
}

} // namespace kxtest
