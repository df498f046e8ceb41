/*
 * Drives the model creator through its stream callbacks and checks the state that it carries from
 * one call to the next. The header call makes the file, section calls add to it and change the
 * current section, and the current item decides where a comment lands. The current section and the
 * current item move at different moments, so the tests interleave callbacks and then look at where
 * each piece ended up. The last test covers the end of a bus section, where stored signals, frames
 * and nodes are linked.
 */
#include <gtest/gtest.h>

#include "support/ModelBuilder.h"
#include "support/ModelCompare.h"

#include "core/ReferenceBase.h"
#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/DeviceSection.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/Sequence.h"
#include "sdf/model/SequenceCommand.h"
#include "sdf/model/TargetConfig.h"

namespace {

using sdf::serialize::SDFModelCreator;
using Item = std::shared_ptr<utils::BaseItem>;

// The comment texts under item, in order.
std::vector<std::string> comments(const Item& item)
{
    std::vector<std::string> texts;
    for (const auto& c : sdf::model::SDFBaseItem::childrenOf<SDFComment>(item))
        texts.push_back(c->getText());
    return texts;
}

using Texts = std::vector<std::string>;

// Follows the current item through a whole device section. The header makes the file current, and
// neither sectionBegin nor sequenceBegin changes that, so comments right after them go to the
// file. A command becomes current when it arrives, the sequence when it ends and the section when
// it ends.
TEST(ModelCreator, CommentsFollowTheCurrentItem)
{
    SDFModelCreator c;
    // No file exists yet, so this text has nowhere to go and must not turn up in the file made
    // next.
    c.comment(0, "before any item");
    c.setHeader(1, 7, "maker", 321);
    auto file = c.getFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getSDFVersion(), 321u);
    EXPECT_EQ(file->getFlags(), 7u);
    c.comment(0, "file");
    // An alias is not stored as a comment: its text is missing from the list expected for the
    // file.
    c.alias(0, "file alias");

    c.sectionBegin(0, "Dev", "d", 99, 0);
    c.comment(0, "still file");
    c.sequenceBegin(0, 1, "Seq", "");
    c.comment(0, "before the first command");
    c.sequenceCommand(0, "AT", "OK");
    c.comment(0, "command");
    c.sequenceEnd();
    c.comment(0, "sequence");
    c.sectionEnd();
    c.comment(0, "after device end");

    c.sectionBegin(1, "LIN1", "", 0, 0);
    c.sectionEnd();
    c.comment(0, "lin");

    EXPECT_EQ(comments(file), (Texts{"file", "still file", "before the first command"}));
    auto device = std::dynamic_pointer_cast<sdf::model::DeviceSection>(file->getSectionByIndex(0));
    ASSERT_TRUE(device);
    auto sequence = device->getSequenceByIndex(0);
    ASSERT_TRUE(sequence);
    EXPECT_EQ(comments(sequence), Texts{"sequence"});
    EXPECT_EQ(comments(device), Texts{"after device end"});
    EXPECT_EQ(comments(sequence->getCommands().at(0)), Texts{"command"});
    EXPECT_EQ(comments(file->getSectionByIndex(1)), Texts{"lin"});
}

// A creator without a current item drops comments quietly; they do not fall back to the file.
// Setting the file as current item again restores the normal state.
TEST(ModelCreator, NoCurrentItemDropsTheComment)
{
    SDFModelCreator c;
    c.setHeader(0, 0, "", 321);
    c.setCurrentItem(nullptr);
    c.comment(0, "nobody's");
    // An item of another kind than the model's counts as none.
    c.setCurrentItem(std::make_shared<utils::BaseItem>());
    EXPECT_EQ(c.getCurrentItem(), nullptr);
    c.comment(0, "nobody's either");
    EXPECT_EQ(comments(c.getFile()), Texts{});
    c.setCurrentItem(c.getFile());
    EXPECT_EQ(c.getCurrentItem(), c.getFile());
}

// A sequence or target setting needs a device section that has already begun, so the first ones,
// sent during LIN1, are lost. Afterwards they go to the latest device section even if another
// section is current: "Late" arrives during LIN2 and is stored in "Dev".
TEST(ModelCreator, SequencesNeedADeviceSectionAndGoToTheLastOne)
{
    SDFModelCreator c;
    c.setHeader(2, 0, "", 321);
    c.sectionBegin(0, "LIN1", "", 0, 0);
    c.sequenceBegin(0, 1, "Lost", "");
    c.sequenceCommand(0, "AT", "");
    c.sequenceEnd();
    c.targetConfig(1, 2);
    c.sectionEnd();
    c.sectionBegin(1, "Dev", "", 99, 0);
    c.targetConfig(1, 2);
    // The same first argument as the line above replaces that entry instead of adding a second
    // one, so the value 3 remains.
    c.targetConfig(1, 3);
    c.sectionEnd();
    c.sectionBegin(2, "LIN2", "", 0, 0);
    c.sequenceBegin(0, 1, "Late", "");
    c.sequenceEnd();

    auto device = std::dynamic_pointer_cast<sdf::model::DeviceSection>(c.getFile()->getSectionByIndex(1));
    ASSERT_TRUE(device);
    ASSERT_EQ(device->getSequenceCount(), 1u);
    EXPECT_EQ(device->getSequenceByIndex(0)->getName(), "Late");
    ASSERT_EQ(device->getTargetConfigs().size(), 1u);
    EXPECT_EQ(device->getTargetConfigs()[0]->getValue(), 3u);
}

// A second header starts a new file and leaves the first one untouched. The caller's shared
// pointer keeps the first file alive with section "A", while "B" goes to the new file under the
// same index 0.
TEST(ModelCreator, SecondHeaderReplacesTheFile)
{
    SDFModelCreator c;
    c.setHeader(1, 0, "first", 321);
    auto first = c.getFile();
    c.sectionBegin(0, "A", "", 99, 0);
    c.setHeader(1, 0, "second", 321);
    c.sectionBegin(0, "B", "", 99, 0);
    EXPECT_NE(c.getFile(), first);
    EXPECT_EQ(first->getSectionCount(), 1u);
    EXPECT_EQ(first->getSectionByIndex(0)->getName(), "A");
    EXPECT_EQ(c.getFile()->getSectionByIndex(0)->getName(), "B");
    EXPECT_EQ(c.getCurrentItem(), c.getFile());
}

// Source lines go to the current section, and the device section begun later takes that role from
// the LIN section, so "lost" does not reach the latter. An unknown type adds no section: after the
// numbers 0, 1 and 2 the file holds two.
TEST(ModelCreator, SectionTypesAndTheCurrentSection)
{
    SDFModelCreator c;
    c.setHeader(3, 0, "", 321);
    c.sectionBegin(0, "LIN1", "", 0, 0);
    auto lin = c.getCurrentSection();
    c.line({"a", "b"});
    // Not a section type: nothing changes.
    c.sectionBegin(1, "Odd", "", 2, 0);
    EXPECT_EQ(c.getCurrentSection(), lin);
    // What setCurrentSection stores is the writers' business.
    auto other = sdf::model::DeviceSection::create("Other", "", 99, 0);
    c.setCurrentSection(other);
    // setCurrentSection writes the public field currentSection, while getCurrentSection reports
    // the section that the callbacks are filling. The two are separate and must not be mixed up.
    EXPECT_EQ(c.getCurrentSection(), lin);
    EXPECT_EQ(c.currentSection, other);

    c.sectionBegin(2, "Dev", "", 99, 0);
    c.line({"lost"});
    EXPECT_EQ(lin->getSourceLines(), (Texts{"a", "b"}));
    EXPECT_EQ(c.getFile()->getSectionCount(), 2u);
    // CAN and device sections need format 3 from the start.
    EXPECT_EQ(c.getCurrentSection()->getRequiredVersion(), 300);
    c.sectionBegin(3, "CAN1", "", 1, 0);
    EXPECT_EQ(c.getCurrentSection()->getRequiredVersion(), 300);
}

// Flags set before the header have no file to go to and are not kept for later. Once the file
// exists, the call replaces its flags and does not merge them: the 1 from the header is gone from
// 0x160.
TEST(ModelCreator, FileFlagsReachTheFileOnceThereIsOne)
{
    SDFModelCreator c;
    c.setFileFlags(9);
    c.setHeader(0, 1, "", 200);
    c.setFileFlags(0x160);
    EXPECT_EQ(c.getFile()->getFlags(), 0x160u);
}

// The end of a LIN or CAN section links what the callbacks stored, once:
// here a description made by the test builder without its post-processing.
TEST(ModelCreator, BusSectionEndRunsTheLinkStepsOnce)
{
    for (const uint32_t type : {0u, 1u}) {
        // Builds the same small bus for either type, with or without the link steps, so that the
        // unlinked one can be fed to the creator and the linked one can serve as the expected
        // result.
        auto make = [type](bool postProcess) {
            auto b = type == 0 ? kxtest::ModelBuilder::lin().master("Master").slave("Door", 0x10)
                               : kxtest::ModelBuilder::can().node("Gateway").node("Door");
            return b.signal("Speed", 8)
                .signal("Temp", 12)
                .frame("Status", 0x10, 2, 1, {{0, 0}, {1, 8}})
                .build(postProcess);
        };
        SDFModelCreator c;
        c.setHeader(1, 0, "", 321);
        c.sectionBegin(0, "BUS1", "", type, 0);
        auto section = c.getCurrentSection();
        // Stands in for the callbacks: the section receives a description whose parts are stored
        // but not yet linked, and sectionEnd has to do the rest.
        section->setSimplified(make(false)->getSimplified());
        c.sectionEnd();

        EXPECT_EQ(c.getCurrentItem(), section);
        // An empty string means that the comparison found no difference.
        EXPECT_EQ(kxtest::compareModels(make(true)->getSimplified(), section->getSimplified()), "") << type;
        // The count would be higher if the link steps had added their reference again on a second
        // run.
        EXPECT_EQ(section->getSimplified()->getChildCount(typeid(utils::ReferenceBase)), 1u) << type;
    }
}

} // namespace
