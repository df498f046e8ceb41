/*
 * Loads files whose LIN and CAN sections carry the setup blocks and checks that the references
 * between the loaded items lead to the right objects. setupFile writes the stream from shared
 * block writers, giving the LIN section a real description and the CAN section an empty one, which
 * shows what is kept when there is nothing to link to. The same function supplies the seed files
 * that a disabled test writes. A last test checks the size of a generated file.
 */
#include <gtest/gtest.h>

#include "support/BusBlockStream.h"
#include "support/NullSDFHandler.h"
#include "support/SdfBusSection.h"
#include "support/SdfModelLoad.h"
#include "support/SdfReadRun.h"
#include "support/SdfSetupBlocks.h"

#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/CoolingNode.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/JORQSetup.h"
#include "sdf/model/JORQSignalVisibility.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/Macro.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/Sigfunc.h"
#include "sdf/model/SourceSetup.h"
#include "sdf/model/Table.h"
#include "sdf/model/TableCell.h"
#include "sdf/model/TovrinUIMacro.h"
#include "sdf/model/TovrinUIMacroSelection.h"
#include "sdf/model/TovrinUISignal.h"
#include "sdf/model/TovrinUISubmenuEntry.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskKeyboardButton.h"
#include "sdf/model/VeskLogger.h"

#include <fstream>

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfStreamBuilder;
namespace bus = kxtest::bus;

// A LIN section with two nodes, two signals and a frame, and a CAN section
// with an empty description, each with every setup block allowed there.
SdfStreamBuilder setupFile(int tables, int depth)
{
    // The number of tables and the menu depth apply to the LIN section; the CAN section has 1 for
    // both. The header's 2 matches the two sections.
    SdfStreamBuilder s;
    s.header("3.21", 2, 0, "e2e");
    s.sectionBegin(0, "LIN1", "", 0);
    // Comes before the setup blocks because they refer to its nodes and signals, such as Door and
    // Speed.
    kxtest::smallLinDescription(s, "LIN1");
    kxtest::emulationAndTables(s, tables);
    kxtest::oneMacroAndSelection(s);
    kxtest::menuAndHandheld(s, true, depth);
    s.sectionEnd();

    s.sectionBegin(1, "CAN1", "", 1);
    bus::emptyCanBlock(s);
    kxtest::emulationAndTables(s, 1);
    kxtest::oneMacroAndSelection(s);
    kxtest::menuAndHandheld(s, false, 1);
    s.sectionEnd();
    return s.fileEnd();
}

std::vector<std::string> commentsOf(const std::shared_ptr<utils::BaseItem>& item)
{
    // Returns the texts in the order of the children, so a test can check the order of comments
    // too.
    std::vector<std::string> out;
    for (const auto& c : item->getChildrenCopy(typeid(::SDFComment)))
        out.push_back(std::static_pointer_cast<::SDFComment>(c)->getText());
    return out;
}

TEST(LoadSetupBlocks, EveryBlockOfALINAndACANSection)
{
    // Asks for two tables and a menu depth of 3.
    const auto model = kxtest::loadClean(setupFile(2, 3));
    ASSERT_TRUE(model);
    const auto lin = std::dynamic_pointer_cast<sdf::model::LINSection>(model->getSectionByIndex(0));
    ASSERT_TRUE(lin);

    EXPECT_EQ(lin->getEmulationSetup()->getFlags(), 1u);
    ASSERT_EQ(kxtest::linksOf<sdf::model::EmulatedNodeReference>(lin).size(), 1u);
    // The right end of a link is the item referred to, here the node found from what the block
    // stores.
    EXPECT_EQ(kxtest::linksOf<sdf::model::EmulatedNodeReference>(lin)[0]->getRight()->getName(), "Door");
    EXPECT_EQ(kxtest::linksOf<sdf::model::MonitoredNodeReference>(lin).size(), 1u);
    const auto functions = lin->getSigfuncs();
    // The count does not follow the number of tables: the CAN section below has one table and four
    // functions as well. Table and Counter alternate, so positions 1 and 3 are the Counters of
    // signals 0 and 1.
    ASSERT_EQ(functions.size(), 4u);
    EXPECT_EQ(functions[0]->getName(), "Table");
    EXPECT_EQ(functions[1]->getName(), "Counter");
    EXPECT_EQ(commentsOf(functions[1]), (std::vector<std::string>{"counts", "up"}));
    EXPECT_EQ(functions[1]->getSignalNumber(), 0);
    EXPECT_EQ(functions[3]->getName(), "Counter");
    EXPECT_EQ(functions[3]->getSignalNumber(), 1);

    ASSERT_EQ(lin->getTableCount(), 2u);
    // Takes the second and last table, so the rows of the first one must have been read completely
    // and kept apart.
    const auto table = lin->getTableByIndex(1);
    EXPECT_EQ(table->getName(), "Table1");
    EXPECT_EQ(table->getCell(2, 0)->getInteger(), 201);
    // The cell holds raw bytes, not readable text. The length is given explicitly, and 0xFF must
    // come through unchanged.
    EXPECT_EQ(table->getCell(2, 1)->getText(), std::string("\x02\xFF", 2));
    EXPECT_EQ(commentsOf(table), std::vector<std::string>{"table 1"});

    const auto root = lin->getMenuRoot();
    // Counts only the direct entries. The CAN menu of depth 1 also has five, so deeper levels do
    // not add to this number.
    ASSERT_EQ(root->getChildrenCopy(typeid(sdf::model::TovrinUIElementBase)).size(), 5u);
    const auto run = std::dynamic_pointer_cast<sdf::model::TovrinUIMacro>(root->getEntryByIndex(2));
    ASSERT_TRUE(run);
    // Compares pointers: the menu entry must lead to the section's own macro, not to an equal copy
    // of it.
    EXPECT_EQ(run->getMacro(), lin->getMacroByIndex(0));
    const auto pick = std::dynamic_pointer_cast<sdf::model::TovrinUIMacroSelection>(root->getEntryByIndex(3));
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->getMacroSelection(), lin->getMacroSelectionByIndex(0));
    EXPECT_EQ(pick->getAliases().size(), 2u);

    EXPECT_EQ(lin->getJORQSetup()->getChildrenCopy(typeid(sdf::model::JORQSignalVisibility)).size(), 2u);
    EXPECT_EQ(kxtest::linksOf<sdf::model::LoggerSignalReference>(lin).size(), 2u);
    EXPECT_EQ(lin->getVeskKeyboard()->getKeyReference(3)->getRight()->getName(), "Speed");
    EXPECT_EQ(lin->getVeskKeyboard()->getChildrenCopy(typeid(sdf::model::VeskKeyboardButton)).size(), 2u);
    EXPECT_TRUE(lin->getChild<sdf::model::SourceSetup>(0));
    EXPECT_EQ(lin->getCoolingNodes().size(), 1u);
    EXPECT_EQ(lin->getCoolingResponses().size(), 1u);
    // The section's own requirement, which is lower than the 3.21 in the file header.
    EXPECT_EQ(lin->getRequiredVersion(), 312);

    // The CAN section: its description has no nodes or signals, so nothing
    // is linked to them; tables, macro entries and buttons are kept, the
    // source setup is not.
    const auto can = model->getSectionByIndex(1);
    ASSERT_TRUE(can);
    EXPECT_EQ(can->getTableCount(), 1u);
    EXPECT_TRUE(kxtest::linksOf<sdf::model::EmulatedNodeReference>(can).empty());
    // The functions are kept although the description has no signals they could be linked to.
    EXPECT_EQ(can->getSigfuncs().size(), 4u);
    EXPECT_EQ(can->getMenuRoot()->getChildrenCopy(typeid(sdf::model::TovrinUIElementBase)).size(), 5u);
    EXPECT_FALSE(can->getChild<sdf::model::SourceSetup>(0));
    EXPECT_EQ(can->getVeskKeyboard()->getChildrenCopy(typeid(sdf::model::VeskKeyboardButton)).size(), 2u);
}

// Writes the setup block seeds of fuzz/sdf_read; run by hand with
// --gtest_also_run_disabled_tests --gtest_filter=LoadSetupBlocks.DISABLED_*
TEST(LoadSetupBlocks, DISABLED_WriteFuzzSeeds)
{
    // Reads the bytes back before writing them. A failed read is reported but does not stop the
    // write. The ASSERT at the end leaves only this lambda, so the second seed is still tried when
    // the first one fails. The target directory must exist, since a file stream does not create
    // it.
    auto write = [](const std::string& name, const std::vector<uint8_t>& bytes) {
        kxtest::NullSDFHandler handler;
        const auto run = kxtest::readSdf(bytes, handler);
        EXPECT_TRUE(run.result) << name << ": " << kxtest::firstError(run.errors);
        std::ofstream out(std::string(KX_SOURCE_DIR) + "/fuzz/seeds/sdf_read/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    };
    write("setup_blocks.sdf", setupFile(2, 2).bytes());
    // One table keeps this seed small while the menu goes 32 levels deep.
    write("setup_menu_deep.sdf", setupFile(1, 32).bytes());
}

} // namespace

namespace {

// The benchmark's file loads whole.
TEST(LoadSetupBlocks, GeneratedFileLoads)
{
    const auto generated = kxtest::generateSetupBlocksFile(2);
    const auto model = kxtest::loadModel(generated.bytes);
    // Ends the test before the model is used, with the first load error in the message.
    ASSERT_TRUE(model.result) << kxtest::firstError(model.errors);
    ASSERT_EQ(model.file->getSectionCount(), 2u);
    // Checks the second and last section, which is reached only when the first one was read to its
    // end.
    const auto section = model.file->getSectionByIndex(1);
    EXPECT_EQ(section->getTableCount(), 100u);
    EXPECT_EQ(section->getSigfuncs().size(), 200u);
}

} // namespace
