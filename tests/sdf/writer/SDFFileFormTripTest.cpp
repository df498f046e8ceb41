// Every model the library writes reads back as it was, at every version the
// writer factory offers: the LDF conversions of the corpus and the generated
// model with every block kind the writer has.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "sdf/creator/LoadLDFText.h"
#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/CANSection.h"
#include "sdf/model/SDFFile.h"
#include "support/DiagnosticsCapture.h"
#include "support/LdfCorpus.h"
#include "support/ModelBuilder.h"
#include "support/SdfWriting.h"
#include "support/WriteModelGenerator.h"

namespace {

// Works on a copy, so the shared list stays as it is, and puts 200 in front, so the two round-trip
// tests below also write at that version.
std::vector<uint32_t> everyVersion()
{
    std::vector<uint32_t> versions = kxtest::kRoundTripVersions;
    versions.insert(versions.begin(), 200);
    return versions;
}

TEST(SDFFileFormTrip, CorpusConversionsAtEveryVersion)
{
    const auto files = kxtest::ldfCorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no LDF corpus at " << KX_CORPUS_DIR;
    for (const auto& path : files) {
        const std::string text = kxtest::readWholeText(path);
        kxtest::DiagnosticsCapture quiet;
        // Handed on as a function and not as a model. It refers to text, so it must not be used
        // after this turn of the loop.
        const auto convert = [&text] { return sdf::serialize::loadLDFText(text, "t.ldf").file; };
        // ASSERT_TRUE leaves the test at the first file that gives no model, before a null one
        // reaches the comparison; a difference found below is only recorded and the loop goes on.
        ASSERT_TRUE(convert()) << path.filename();
        for (const uint32_t version : everyVersion())
            EXPECT_EQ(kxtest::fileFormTripDifference(convert, version), "")
                << path.filename() << " at " << version;
    }
}

TEST(SDFFileFormTrip, GeneratedModelAtEveryVersion)
{
    kxtest::WriteModelSize size;
    size.sections = 1;
    size.targetConfigs = 4;
    size.sequences = 2;
    size.commands = 2;
    size.sourceLines = 2;
    size.busSignals = 200;
    size.busFrames = 40;
    size.schedules = 3;
    size.scheduleEntries = 22;
    size.encodingTypes = 6;
    size.macros = 3;
    size.macroCommands = 11;
    size.selections = 2;
    size.tables = 2;
    size.tableRows = 3;
    size.eventDefinitions = 6;
    // Refers to size, which is not changed after this point, so each version is tried with the
    // same counts.
    const auto generate = [&size] { return kxtest::generateWriteModel(1, size); };
    for (const uint32_t version : everyVersion())
        EXPECT_EQ(kxtest::fileFormTripDifference(generate, version), "") << version;
}

// A section's type and name, then the names of the nodes, signals, frames
// and schedules of its bus description, in order.
std::vector<std::string> sectionItems(const utils::BaseItem& item)
{
    // The cast is unchecked: the item must be a section. Both calls below pass items taken from
    // getChildrenCopy with the type AbstractSection.
    const auto& section = static_cast<const sdf::model::AbstractSection&>(item);
    std::vector<std::string> lines{std::to_string(section.type()) + " " + section.getName()};
    // A section without a description gives one line. So does one whose description holds no
    // items, so the two look alike in this list.
    const auto description = section.getSimplified();
    if (!description)
        return lines;
    // Going kind by kind fixes the order of the result: the CAN section built below gives its own
    // line, then Engine, Rpm and Data. Names are compared, not identifiers or sizes.
    for (const auto* kind : {&typeid(sdf::model::AbstractNode), &typeid(sdf::model::AbstractSignal),
                             &typeid(sdf::model::AbstractFrame), &typeid(sdf::model::AbstractSchedule)})
        for (const auto& child : description->getChildrenCopy(*kind))
            lines.push_back(child->getName());
    return lines;
}

// Models of bus sections only, built without the records a reader makes, at
// every minimum version the writer factory takes: the file reads back with
// each section and its bus items (a format 2 reader adds its device
// section), or the write fails naming the section; never a file without one
// of them.
TEST(SDFFileFormTrip, BusSectionsAreNeverLeftOutAtAnyMinimumVersion)
{
    using Model = std::shared_ptr<sdf::model::SDFFile>;
    const auto can = [](const Model& file, const std::string& name) {
        kxtest::ModelBuilder::can(name)
            .inFile(file)
            .node("Engine")
            .signal("Rpm", 16)
            .frame("Data", 0x123, 8, 0, {{0, 0}})
            .build();
    };
    // Has a schedule besides nodes, a signal and a frame, so a write that loses the schedule
    // tables shows up as a missing "Normal".
    const auto lin = [](const Model& file, const std::string& name) {
        kxtest::ModelBuilder::lin(name)
            .inFile(file)
            .master("Master")
            .slave("Door", 0x10)
            .signal("Speed", 8)
            .frame("Status", 0x10, 1, 1, {{0, 0}})
            .schedule("Normal", {0})
            .build();
    };
    struct Case {
        const char* what;
        std::function<void(const Model&)> add;
    };
    // The lambdas refer to can and lin, which live as long as the test. Sections within one case
    // need different names, because the check after reading finds them by name.
    const Case cases[] = {
        {"a CAN section", [&](const Model& f) { can(f, "CAN1"); }},
        {"a CAN section without a bus description",
         [](const Model& f) { sdf::model::CANSection::create("CAN1", "", 1, 0)->setParent(f); }},
        {"a LIN section", [&](const Model& f) { lin(f, "LIN1"); }},
        {"two LIN sections",
         [&](const Model& f) {
             lin(f, "LIN1");
             lin(f, "LIN2");
         }},
        {"a LIN and a CAN section",
         [&](const Model& f) {
             lin(f, "LIN1");
             can(f, "CAN1");
         }},
    };
    std::vector<uint32_t> versions = {0, 200};
    for (uint32_t v = 300; v <= 321; ++v)
        versions.push_back(v);
    for (const auto& c : cases) {
        for (const uint32_t version : versions) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(version));
            // A new model for each write, so nothing that a write may change in it carries over to
            // the next version.
            auto model = sdf::model::SDFFile::create(0, "", 300);
            c.add(model);
            const auto sections = model->getChildrenCopy(typeid(sdf::model::AbstractSection));
            const auto written = kxtest::writeFileForm(model, version);
            // A refused write is an accepted outcome if it says why. The ASSERT must come before
            // front(), which needs at least one message. One section name in that first message is
            // enough, and there is no file to read then.
            if (written.error) {
                ASSERT_FALSE(written.errors.empty());
                EXPECT_TRUE(std::any_of(sections.begin(), sections.end(), [&](const auto& section) {
                    return written.errors.front().find(section->getName()) != std::string::npos;
                })) << written.errors.front();
                continue;
            }
            kxtest::DiagnosticsCapture quiet;
            const auto read = kxtest::readFileForm(written.bytes);
            ASSERT_FALSE(read.error) << written.bytes.size() << " bytes at " << written.version;
            for (const auto& section : sections) {
                // Stays empty when no section of that name was read. sectionItems gives at least
                // one line, so a lost section cannot compare equal. Sections the reader adds are
                // not looked at.
                std::vector<std::string> back;
                for (const auto& candidate : read.model->getChildrenCopy(typeid(sdf::model::AbstractSection)))
                    if (candidate->getName() == section->getName())
                        back = sectionItems(*candidate);
                EXPECT_EQ(back, sectionItems(*section)) << "written at " << written.version;
            }
        }
    }
}

} // namespace
