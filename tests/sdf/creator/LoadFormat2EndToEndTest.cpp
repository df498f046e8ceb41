// A format 2 file with every block loads into a model of version 2.00 with
// a device section holding the sequences and one linked LIN section, equal
// to the format 3 load of the same content.

#include <gtest/gtest.h>

#include "support/ModelCompare.h"
#include "support/SdfFormat2Content.h"
#include "support/SdfModelLoad.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/Sequence.h"

#include <sstream>

namespace {

// The model as text without the file's own version and the version records
// the creator derives from it.
std::string content(const std::shared_ptr<sdf::model::SDFFile>& model)
{
    std::istringstream in(kxtest::describeModel(model));
    std::string out, line;
    while (std::getline(in, line))
        if (line.find("SDFSupport<") == std::string::npos && line.find("SDFFile") == std::string::npos)
            out += line + "\n";
    return out;
}

TEST(LoadFormat2EndToEnd, EveryBlockLoadsAsTheFormat3FileOfTheSameContent)
{
    const kxtest::LINContentSize size;
    const auto v2 = kxtest::loadModel(kxtest::writeLINContent(true, size).bytes);
    ASSERT_TRUE(v2.result) << kxtest::firstError(v2.errors);
    EXPECT_EQ(v2.errors, std::vector<std::string>{});
    ASSERT_TRUE(v2.file);
    EXPECT_EQ(v2.file->getSDFVersion(), 200u);
    ASSERT_EQ(v2.file->getSectionCount(), 2u);
    EXPECT_EQ(v2.file->getSectionByIndex(0)->getChildrenCopy(typeid(sdf::model::Sequence)).size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<sdf::model::LINSection>(v2.file->getSectionByIndex(1)));

    const auto v3 = kxtest::loadModel(kxtest::writeLINContent(false, size).bytes);
    ASSERT_TRUE(v3.result) << kxtest::firstError(v3.errors);
    const std::string described = content(v2.file);
    EXPECT_EQ(described, content(v3.file));
    for (const char* item : {"Ported from event category 1 event 2", "Mode", "Function1", "Fan", "Jorq",
                             "Coding1", "Sporadic", "Main", "Macro2", "Sequence1"})
        EXPECT_NE(described.find(item), std::string::npos) << item;
}

} // namespace
