/*
 * Checks the test helpers themselves against known input: the model comparison on small LIN models
 * that differ in one place, the stream builder's CRC against one computed directly, and the
 * recording handler's text lines. The tests share no state; the first builds its models through
 * one common function.
 */
#include <gtest/gtest.h>

#include "support/ModelBuilder.h"
#include "support/ModelCompare.h"
#include "support/RecordingSDFHandler.h"
#include "support/SdfStreamBuilder.h"

#include "core/Crc.h"
#include "sdf/model/SDFComment.h"

namespace {

using E = kxtest::SdfElement;

std::shared_ptr<sdf::model::AbstractSection> smallLin(const std::string& signalName)
{
    return kxtest::ModelBuilder::lin()
        .master("Master")
        .slave("Door", 0x10)
        .signal(signalName, 8)
        .frame("Status", 0x10, 2, 1, {{0, 0}})
        .build();
}

TEST(SdfTestTools, ModelComparisonFindsNamesCommentsAndLinks)
{
    EXPECT_EQ(kxtest::compareModels(smallLin("Speed"), smallLin("Speed")), "");
    EXPECT_NE(kxtest::compareModels(smallLin("Speed"), smallLin("Sped")), "");

    auto a = smallLin("Speed");
    auto b = smallLin("Speed");
    // The two models are equal up to here, so the comment text alone causes the difference, and
    // the report must quote it.
    std::make_shared<SDFComment>(0, "one")->setParent(a);
    std::make_shared<SDFComment>(0, "two")->setParent(b);
    EXPECT_NE(kxtest::compareModels(a, b).find("text=\"one\""), std::string::npos);
}

TEST(SdfTestTools, StreamBuilderCrcCoversMessagesOnly)
{
    kxtest::SdfStreamBuilder s;
    s.header("3.21", 0).raw({0x01, 0x02}).emptyMessage().comment(0, "x");
    // Read before fileEnd, so the value covers just what the plain stream below contains: the raw
    // bytes and the empty message leave no mark on it.
    const uint32_t crcBeforeEnd = s.crc();
    s.fileEnd();

    kxtest::SdfStreamBuilder plain;
    plain.header("3.21", 0).comment(0, "x");
    EXPECT_EQ(plain.crc(), crcBeforeEnd);
    utils::crc direct;
    direct.update(plain.bytes().data(), plain.size());
    EXPECT_EQ(direct.getValue(), crcBeforeEnd);
    EXPECT_EQ(s.messageCount(), 3u);
}

TEST(SdfTestTools, RecordingHandlerLines)
{
    kxtest::RecordingSDFHandler h;
    std::array<int32_t, 64> frames;
    // -1 marks an unused slot: of the 64 entries only 3 and 4 appear in the recorded line.
    frames.fill(-1);
    frames[0] = 3;
    frames[1] = 4;
    const int32_t params[] = {1, -2};
    h.lsporadic(1, "Spo", frames);
    h.lscheduleEntry(0, 2, params, 10);
    h.comment(-1, "c");
    h.dencodingFloat(2, "u", 0.5, -1, 0, 255, 0, 127.5);
    EXPECT_EQ(h.lines, (std::vector<std::string>{"lsporadic(1, \"Spo\", [3, 4])",
                                                 "lscheduleEntry(0, 2, [1, -2], 10)", "comment(-1, \"c\")",
                                                 "dencodingFloat(2, \"u\", 0.5, -1, 0, 255, 0, 127.5)"}));
}

} // namespace
