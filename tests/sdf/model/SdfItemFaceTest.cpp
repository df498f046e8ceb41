// The faces of nodes, frames, signal maps and signals of the face model
// (tests/support/SdfFaceModel.h).

#include <gtest/gtest.h>

#include "SdfFaceCases.h"
#include "core/SharedObject.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSection.h"
#include "support/SdfFaceModel.h"

namespace kxtest {
namespace {

constexpr uint64_t kAllOnes = ~uint64_t(0);
constexpr int kArgument = KXC_ERR_PATH_PARAMETER;
constexpr int kUnknown = KXC_ERR_PATH_COMPONENT;

struct SdfItemFace : ::testing::Test {
    std::shared_ptr<sdf::model::SDFFile> file = makeFaceModel();
    KXC_HANDLE handle = SharedObject::getHandle(file->getPropertyManager());

    void TearDown() override { KXC_releaseHandle(handle); }
    std::shared_ptr<sdf::model::AbstractNode> node(uint64_t index)
    {
        return file->getSectionByIndex(0)->getNodeByIndex(index);
    }
};

TEST_F(SdfItemFace, Nodes)
{
    checkCases(handle, {
        {Read::Text, "section=0 node=0 name", 0, 0, "Master"},
        {Read::Signed, "section=0 node=0 index", 0, 0},
        {Read::Signed, "section=0 node=1 index", 0, 1},
        {Read::Signed, "section=0 node=\"Door\" index", 0, 1},
        {Read::Signed, "section=0 node=\"door\" index", kArgument - 1},
        {Read::Signed, "section=0 node=0 frame_count", 0, 3},
        {Read::Text, "section=0 node=0 frame_count", 0, 0, "3"},
        {Read::Text, "section=0 node=0 frame=2 name", 0, 0, "F2"},
        {Read::Signed, "section=0 node=0 frame=3 index", kArgument - 2},
        {Read::Signed, "section=0 node=0 frame=\"F1\" index", 0, 1},
        {Read::Signed, "section=0 node=0 frame=\"f1\" index", kArgument - 2},
        {Read::Signed, "section=0 node=0 frame index", kArgument - 2},
        {Read::Text, "section=0 node=1 frame=0 name", 0, 0, "F3"},
        {Read::Signed, "section=0 node=2 frame_count", 0, 0},
        {Read::Signed, "section=0 node=2 frame=0 index", kArgument - 2},
        {Read::Signed, "section=0 node=0 emulated", 0, 0},
        {Read::Signed, "section=0 node=0 name", KXC_ERR_NO_GETTER},
        {Read::Signed, "section=0 node=0 speed", kUnknown - 2},
        {Read::Signed, "section=1 node=0 index", 0, 0},
    });
    EXPECT_EQ(KXC_setUnsignedNumber(handle, "section=0 node=0 emulated", 1), KXC_ERR_NO_SETTER);
    node(0)->setEmulationMode(1);
    checkCases(handle, {{Read::Text, "section=0 node=0 emulated", 0, 0, "1"}});
    node(0)->setEmulationMode(2);
    checkCases(handle, {{Read::Unsigned, "section=0 node=0 emulated", 0, 0}});
}

TEST_F(SdfItemFace, FramesAndSignalMaps)
{
    checkCases(handle, {
        {Read::Text, "section=0 frame=0 name", 0, 0, "F0"},
        {Read::Signed, "section=0 frame=2 index", 0, 2},
        {Read::Signed, "section=0 frame=\"F2\" index", 0, 2},
        {Read::Unsigned, "section=0 frame=0 id", 0, 0x10},
        {Read::Text, "section=0 frame=0 id", 0, 0, "16"},
        {Read::Signed, "section=0 frame=2 length", 0, 8},
        {Read::Signed, "section=0 frame=2 frame_length", 0, 8},
        {Read::Text, "section=0 frame=2 frame_length", 0, 0, "8"},
        {Read::Signed, "section=0 frame=0 emulated", 0, 0},
        // Of F0's three pairs the second names no signal.
        {Read::Signed, "section=0 frame=0 mapping_count", 0, 2},
        {Read::Text, "section=0 frame=0 mapping=1 source name", 0, 0, "S8"},
        {Read::Signed, "section=0 frame=0 mapping=2 source_type", kArgument - 2},
        {Read::Text, "section=0 frame=0 mapping=0 source name", 0, 0, "U8"},
        {Read::Signed, "section=0 frame=1 mapping=0 destination index", 0, 1},
        {Read::Signed, "section=0 frame=0 mapping=0 source_type", 0, 0},
        {Read::Text, "section=0 frame=0 mapping=0 source_type", 0, 0, "0"},
        {Read::Unsigned, "section=0 frame=0 mapping=0 destination_type", 0, 1},
        {Read::Text, "section=0 frame=0 mapping=0 destination_type", 0, 0, "1"},
        {Read::Signed, "section=0 frame=0 mapping=-1 source_type", kArgument - 2},
        {Read::Signed, "section=0 frame=0 mapping=\"first\" source_type", kArgument - 2},
        {Read::Signed, "section=0 frame=0 mapping source_type", kArgument - 2},
        {Read::Signed, "section=0 frame=0 mapping=0 source=0 index", kArgument - 3},
        {Read::Signed, "section=0 frame=0 mapping=0 destination=\"F0\" index", kArgument - 3},
        {Read::Signed, "section=0 frame=0 mapping=0 name", kUnknown - 3},
        {Read::Signed, "section=0 frame=0 name", KXC_ERR_NO_GETTER},
        {Read::Signed, "section=0 frame=0 node", kUnknown - 2},
        // CAN frames: the identifier arrives without its extended marker.
        {Read::Unsigned, "section=1 frame=\"Ext\" id", 0, 0x1ABCDE},
        {Read::Signed, "section=1 frame=\"Emu\" emulated", 0, 1},
        {Read::Signed, "section=1 frame=\"Brs\" emulated", 0, 0},
    });
    for (const char* name : {"name", "index", "id", "length", "frame_length", "emulated", "mapping_count"}) {
        const std::string path = std::string("section=0 frame=0 ") + name;
        EXPECT_EQ(KXC_setSignedNumber(handle, path.c_str(), 1), KXC_ERR_NO_SETTER) << name;
        EXPECT_EQ(KXC_setBinary(handle, path.c_str(), reinterpret_cast<const uint8_t*>("1"), 1), KXC_ERR_NO_SETTER);
    }
    EXPECT_EQ(KXC_setUnsignedNumber(handle, "section=0 frame=0 mapping=0 source_type", 1), KXC_ERR_NO_SETTER);

    // A LIN frame is emulated exactly when its publisher is.
    node(0)->setEmulationMode(1);
    checkCases(handle, {
        {Read::Signed, "section=0 frame=0 emulated", 0, 1},
        {Read::Signed, "section=0 frame=3 emulated", 0, 0},
    });
}

TEST_F(SdfItemFace, Signals)
{
    const uint64_t minus128 = static_cast<uint64_t>(int64_t(-128));
    const uint64_t minus16 = static_cast<uint64_t>(int64_t(-16));
    checkCases(handle, {
        {Read::Text, "section=0 signal=0 name", 0, 0, "U8"},
        {Read::Signed, "section=0 signal=\"U8\" index", 0, 0},
        {Read::Signed, "section=0 signal=3 index", 0, 3},
        {Read::Signed, "section=0 signal=0 minimum", 0, 0},
        {Read::Signed, "section=0 signal=0 maximum", 0, 255},
        {Read::Signed, "section=0 signal=0 resetonbus", 0, 1},
        {Read::Signed, "section=0 signal=0 signed", 0, 0},
        {Read::Signed, "section=0 signal=0 length", 0, 8},
        {Read::Signed, "section=0 signal=0 emulated", 0, 0},
        {Read::Signed, "section=1 signal=0 length", 0, 16},
        // Signed 8 bits, loaded with 0xF0.
        {Read::Signed, "section=0 signal=1 signed", 0, 1},
        {Read::Signed, "section=0 signal=1 resetonbus", 0, 0},
        {Read::Signed, "section=0 signal=1 maximum", 0, 127},
        {Read::Signed, "section=0 signal=1 minimum", 0, minus128},
        {Read::Unsigned, "section=0 signal=1 minimum", 0, minus128},
        {Read::Text, "section=0 signal=1 minimum", 0, 0, "18446744073709551488"},
        {Read::Signed, "section=0 signal=1 initialvalue", 0, minus16},
        {Read::Unsigned, "section=0 signal=1 initialvalue", 0, minus16},
        {Read::Text, "section=0 signal=1 initialvalue", 0, 0, "-16"},
        // Unsigned 4 bits, loaded with 0x1F.
        {Read::Signed, "section=0 signal=2 initialvalue", 0, 15},
        {Read::Signed, "section=0 signal=2 maximum", 0, 15},
        // "@@SYS" signals are never signed.
        {Read::Signed, "section=0 signal=3 signed", 0, 0},
        {Read::Signed, "section=0 signal=3 minimum", 0, 0},
        {Read::Signed, "section=0 signal=3 maximum", 0, 255},
        // Both virtual bits; only one of them.
        {Read::Signed, "section=0 signal=4 virtual", 0, 1},
        {Read::Signed, "section=0 signal=4 emulated", 0, 1},
        {Read::Signed, "section=0 signal=4 mapping_count", 0, 0},
        {Read::Signed, "section=0 signal=8 virtual", 0, 0},
        {Read::Unsigned, "section=0 signal=5 maximum", 0, kAllOnes},
        {Read::Text, "section=0 signal=5 maximum", 0, 0, "18446744073709551615"},
        {Read::Signed, "section=0 signal=5 length", 0, 64},
        // In two frames; in none.
        {Read::Signed, "section=0 signal=6 mapping_count", 0, 2},
        {Read::Signed, "section=0 signal=6 mapping=1 destination index", 0, 3},
        {Read::Signed, "section=0 signal=6 mapping=0 destination index", 0, 1},
        {Read::Signed, "section=0 signal=6 mapping=0 source index", 0, 6},
        {Read::Signed, "section=0 signal=6 mapping=2 source index", kArgument - 2},
        {Read::Signed, "section=0 signal=7 mapping_count", 0, 0},
        {Read::Signed, "section=0 signal=7 emulated", 0, 0},
        {Read::Signed, "section=0 signal=7 mapping=0 source_type", kArgument - 2},
        {Read::Signed, "section=0 signal=7 mapping=\"first\" source_type", kArgument - 2},
        // Encoding types.
        {Read::Text, "section=0 signal=0 encoding_type name", 0, 0, "Enc"},
        {Read::Text, "section=0 signal=1 encoding_type name", 0, 0, "Empty"},
        {Read::Text, "section=0 signal=2 encoding_type name", kArgument - 2},
        {Read::Text, "section=0 signal=0 encoding_type=0 name", kArgument - 2},
        {Read::Text, "section=0 signal=0 encoding_type=\"Enc\" name", kArgument - 2},
        {Read::Signed, "section=0 signal=0 name", KXC_ERR_NO_GETTER},
        {Read::Unsigned, "section=0 signal=0 name", KXC_ERR_NO_GETTER},
        {Read::Signed, "section=0 signal=0 frame", kUnknown - 2},
    });
    for (const char* name : {"name", "index", "signed", "initialvalue", "maximum", "emulated"}) {
        const std::string path = std::string("section=0 signal=0 ") + name;
        EXPECT_EQ(KXC_setUnsignedNumber(handle, path.c_str(), 0), KXC_ERR_NO_SETTER) << name;
        EXPECT_EQ(KXC_setCallback(handle, path.c_str(), nullptr, nullptr), KXC_ERR_NO_SETTER) << name;
    }
    // A signal of an emulated frame is emulated.
    node(0)->setEmulationMode(1);
    checkCases(handle, {
        {Read::Signed, "section=0 signal=0 emulated", 0, 1},
        {Read::Signed, "section=0 signal=7 emulated", 0, 0},
    });
}

} // namespace
} // namespace kxtest
