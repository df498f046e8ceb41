#include "ModelFixtures.h"

#include "sdf/model/SDFFile.h"

#include <gtest/gtest.h>

using namespace kxtest;

TEST(SDFFile, VersionIsSplitAndJoined)
{
    struct Case { uint32_t version, major, minor; };
    for (auto c : {Case{321, 3, 21}, Case{300, 3, 0}, Case{200, 2, 0}}) {
        SDFFile file(1, "tool", c.version);
        EXPECT_EQ(file.getSDFVersion(), c.version);
        EXPECT_EQ(file.getVersionMajor(), c.major);
        EXPECT_EQ(file.getVersionMinor(), c.minor);
    }
}

TEST(SDFFile, SectionLookups)
{
    auto file = SDFFile::create(0, "tool", 300);
    auto a = TestSection::create("A", sdf::SECTION_LIN);
    auto b = TestSection::create("B", sdf::SECTION_CAN);
    auto a2 = TestSection::create("A", sdf::SECTION_DEVICE);
    for (auto& s : {a, b, a2})
        s->setParent(file);

    EXPECT_EQ(file->getSectionCount(), 3u);
    EXPECT_EQ(file->getSectionByIndex(1), b);
    EXPECT_EQ(file->getSectionByIndex(3), nullptr);
    EXPECT_EQ(file->getSectionAt(2), a2);
    EXPECT_EQ(file->getSectionAt(-1), nullptr);
    EXPECT_EQ(file->getSectionAt(3), nullptr);
    EXPECT_EQ(file->getSectionByName("A"), a); // the first of two
    EXPECT_EQ(file->getSectionByName("a"), nullptr);
    EXPECT_EQ(b->secNr(), 1);
}

TEST(SDFFile, NameStaysEmptyAndCloneKeepsHeader)
{
    auto file = SDFFile::create(5, "tool", 316);
    file->setName("x.sdf");
    EXPECT_EQ(file->getName(), "");
    TestSection::create("A", sdf::SECTION_LIN)->setParent(file);

    auto copy = std::dynamic_pointer_cast<SDFFile>(file->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getSectionCount(), 0u);
    EXPECT_EQ(copy->getSDFVersion(), 316u);
    EXPECT_EQ(copy->getFlags(), 5u);
    EXPECT_EQ(copy->getCreator(), "tool");
    EXPECT_TRUE(copy->isModelRoot());
}
