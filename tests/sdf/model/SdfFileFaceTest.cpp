// The faces of an SDF file and its sections, what every model face lists,
// the general reading rules, and how model handles live with their model.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SdfFaceCases.h"
#include "core/SharedObject.h"
#include "kestrix/kestrix.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/LINFrame.h"
#include "support/ModelBuilder.h"
#include "support/SdfFaceModel.h"

namespace kxtest {
namespace {

constexpr uint64_t kAllOnes = ~uint64_t(0);

struct SdfFace : ::testing::Test {
    std::shared_ptr<sdf::model::SDFFile> file = makeFaceModel();
    KXC_HANDLE handle = SharedObject::getHandle(file->getPropertyManager());

    void TearDown() override { KXC_releaseHandle(handle); }
};

TEST_F(SdfFace, EveryFaceListsItsNames)
{
    struct Listing {
        const char* path;
        const char* text;
    };
    const Listing listings[] = {
        {"", "property:=name sdf_version section_count \nchild:=section \ncreate:=\nexecute:="},
        {"section=0",
         "property:=frame_count index macro_count max_baudrate_required name node_count sdf_version signal_count "
         "speed table_count type \nchild:=frame macro node signal table \ncreate:=\nexecute:="},
        {"section=0 node=0", "property:=emulated frame_count index name \nchild:=frame \ncreate:=\nexecute:="},
        {"section=0 frame=0",
         "property:=emulated frame_length id index length mapping_count name \nchild:=mapping \ncreate:=\n"
         "execute:="},
        {"section=0 frame=0 mapping=0",
         "property:=destination_type source_type \nchild:=destination source \ncreate:=\nexecute:="},
        {"section=0 signal=0",
         "property:=emulated index initialvalue length mapping_count maximum minimum name resetonbus signed "
         "virtual \nchild:=encoding_type mapping \ncreate:=\nexecute:="},
        {"section=0 signal=0 encoding_type",
         "property:=encoding_value_count name \nchild:=encoding_value \ncreate:=\nexecute:="},
        {"section=0 signal=0 encoding_type encoding_value=0",
         "property:=alias offset raw_max raw_min scale type unit \nchild:=\ncreate:=\nexecute:="},
        {"section=1 signal=0 encoding_type encoding_value=1",
         "property:=alias offset raw_max raw_min scale type unit \nchild:=\ncreate:=\nexecute:="},
        {"section=0 macro=0", "property:=index name parameter_count \nchild:=parameter \ncreate:=\nexecute:="},
        {"section=0 macro=0 parameter=0", "property:=index name \nchild:=\ncreate:=\nexecute:="},
        {"section=0 table=0", "property:=column_count index name row_count \nchild:=column row \ncreate:=\nexecute:="},
        {"section=0 table=0 row=0", "property:=cell_count index \nchild:=cell \ncreate:=\nexecute:="},
        {"section=0 table=0 column=0", "property:=format index name type width \nchild:=\ncreate:=\nexecute:="},
        {"section=0 table=0 row=0 cell=0", "property:=value \nchild:=\ncreate:=\nexecute:="},
    };
    for (const Listing& l : listings) {
        EXPECT_EQ(listing(handle, std::string(l.path) + " all"), l.text) << l.path;
    }
    // Only the empty path lists without a kind; a path whose every token led
    // to a child is missing its kind.
    EXPECT_EQ(listing(handle, ""), listings[0].text);
    EXPECT_EQ(listing(handle, "section=0 node=0"), "error -100102");
    // The sizes the faces are known by.
    const std::pair<const char*, size_t> sizes[] = {
        {"section=0 node=0", 75},         {"section=0 macro=0", 74},       {"section=0 macro=0 parameter=0", 48},
        {"section=0 table=0", 82},        {"section=0 table=0 row=0", 59}, {"section=0 table=0 column=0", 66},
        {"section=0 table=0 row=0 cell=0", 43},
    };
    for (const auto& [path, bytes] : sizes)
        EXPECT_EQ(listing(handle, std::string(path) + " all").size(), bytes) << path;

    EXPECT_EQ(listing(handle, "section=0 node=0 propertyless"), "emulated frame_count index name ");
    EXPECT_EQ(listing(handle, "section=0 node=0 properties"), "");
    EXPECT_EQ(listing(handle, "section=0 frame=0 child"), "mapping ");
    EXPECT_EQ(listing(handle, "section=0 signal=0 execute"), "");

    // A short buffer gets the cut text and -100096; capacity 0 writes nothing.
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    uint32_t size = 10;
    EXPECT_EQ(KXC_discover(handle, "section=0 node=0 all", buffer, &size), KXC_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(size, 76u);
    EXPECT_EQ(std::string(buffer, 10), std::string("property:", 9) + '\0');
    size = 0;
    buffer[0] = '#';
    EXPECT_EQ(KXC_discover(handle, "section=0 node=0 all", buffer, &size), KXC_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(KXC_discover(handle, "section=0 node=0 all", nullptr, &size), 0);
    EXPECT_EQ(size, 76u);
}

TEST_F(SdfFace, FileAndSections)
{
    checkCases(handle, {
        {Read::Text, "name", 0, 0, ""},
        {Read::Signed, "name", KXC_ERR_NO_GETTER},
        {Read::Unsigned, "sdf_version", 0, 321},
        {Read::Text, "sdf_version", 0, 0, "321"},
        {Read::Signed, "section_count", 0, 4},
        {Read::Signed, "SECTION_COUNT", 0, 4},
        {Read::Text, "section=4 name", KXC_ERR_PATH_PARAMETER - 0},
        {Read::Text, "section name", KXC_ERR_PATH_PARAMETER},
        {Read::Text, "section=\"LIN1\" name", 0, 0, "LIN1"},
        {Read::Signed, "section=\"LIN1\" index", 0, 0},
        {Read::Signed, "section=\"lin1\" index", KXC_ERR_PATH_PARAMETER},
        {Read::Signed, "section=3 index", 0, 3},
        {Read::Signed, "section=0 type", 0, 0},
        {Read::Signed, "section=1 type", 0, 1},
        {Read::Text, "section=2 type", 0, 0, "99"},
        {Read::Signed, "section=0 speed", 0, 19200},
        {Read::Unsigned, "section=0 max_baudrate_required", 0, 19200},
        {Read::Unsigned, "section=1 max_baudrate_required", 0, 2000000},
        {Read::Signed, "section=0 node_count", 0, 3},
        {Read::Signed, "section=0 frame_count", 0, 4},
        {Read::Signed, "section=0 signal_count", 0, 9},
        {Read::Signed, "section=0 macro_count", 0, 3},
        {Read::Signed, "section=0 table_count", 0, 2},
        {Read::Signed, "section=1 table_count", 0, 0},
        {Read::Signed, "section=2 sdf_version", 0, 300}, // a device section alone is no format 2 stream
        {Read::Text, "section=0 sdf_version", 0, 0, "314"},
        // A device section has no bus description.
        {Read::Signed, "section=2 speed", 0, kAllOnes},
        {Read::Unsigned, "section=2 speed", 0, kAllOnes},
        {Read::Text, "section=2 speed", 0, 0, "-1"},
        {Read::Signed, "section=2 node_count", 0, 0},
        {Read::Signed, "section=2 frame_count", 0, 0},
        {Read::Signed, "section=2 signal_count", 0, 0},
        {Read::Signed, "section=2 max_baudrate_required", 0, 0},
        {Read::Signed, "section=2 node=0 index", KXC_ERR_PATH_PARAMETER - 1},
        {Read::Signed, "section=2 frame=\"F0\" index", KXC_ERR_PATH_PARAMETER - 1},
        {Read::Signed, "section=2 signal=0 index", KXC_ERR_PATH_PARAMETER - 1},
        // Path failures name the token's position.
        {Read::Signed, "section=0 node=-1 index", KXC_ERR_PATH_PARAMETER - 1},
        {Read::Signed, "section=0 node=3x index", KXC_ERR_PATH_PARAMETER - 1},
        {Read::Signed, "section=0 node index", KXC_ERR_PATH_PARAMETER - 1},
        {Read::Signed, "section=0 node=3 index", KXC_ERR_PATH_PARAMETER - 1},
        {Read::Signed, "section=0 Node=0x1 Index", 0, 1},
        {Read::Signed, "section=0 no_such", KXC_ERR_PATH_COMPONENT - 1},
        {Read::Signed, "section=0 macro=2 index", 0, 2},
        {Read::Text, "section=0 table=1 name", 0, 0, "Examples"},
    });
    EXPECT_EQ(KXC_setUnsignedNumber(handle, "section_count", 1), KXC_ERR_NO_SETTER);
    EXPECT_EQ(KXC_setBinary(handle, "section=0 name", reinterpret_cast<const uint8_t*>("X"), 1), KXC_ERR_NO_SETTER);
    EXPECT_EQ(KXC_setSignedNumber(handle, "section=0 index", 1), KXC_ERR_NO_SETTER);
    EXPECT_EQ(KXC_execute(handle, "section=0 run"), KXC_ERR_PATH_COMPONENT - 1);
    EXPECT_EQ(file->getSectionByIndex(0)->getName(), "LIN1");
}

TEST(SdfSectionFace, MaxBaudrateRequired)
{
    struct Case {
        uint64_t speed;
        uint64_t dataSpeed;
        bool switching;
        uint64_t expected;
    };
    const Case cases[] = {
        {500000, 2000000, true, 2000000},
        {500000, 0, true, 8000000},
        {500000, 2000000, false, 500000},
        {2000000, 0, true, 2000000},
        {2000000, 4000000, true, 2000000},
    };
    for (const Case& c : cases) {
        auto file = sdf::model::SDFFile::create(0, "", 321);
        ModelBuilder::can("CAN", true, c.speed, c.dataSpeed)
            .inFile(file)
            .frame("Plain", 1, 8, -1, {})
            .frame("Fast", 2, 8, -1, {}, c.switching ? sdf::model::AbstractFrame::FLAG_BITRATE_SWITCH : 0)
            .build();
        KXC_HANDLE handle = SharedObject::getHandle(file->getPropertyManager());
        uint64_t value = 0;
        EXPECT_EQ(KXC_getUnsignedNumber(handle, "section=0 max_baudrate_required", &value), 0);
        EXPECT_EQ(value, c.expected) << c.speed << " " << c.dataSpeed << " " << c.switching;
        KXC_releaseHandle(handle);
    }
}

TEST_F(SdfFace, NumbersAndTextsIntoSmallBuffers)
{
    // Section 0's node "Seat" has the 4-character name; an index of -1 comes
    // from a frame that has left its section.
    char buffer[8];
    uint32_t length = 5;
    EXPECT_EQ(KXC_getBinary(handle, "section=0 node=2 name", reinterpret_cast<uint8_t*>(buffer), &length), 0);
    EXPECT_EQ(length, 5u);
    EXPECT_STREQ(buffer, "Seat");
    length = 4;
    EXPECT_EQ(KXC_getBinary(handle, "section=0 node=2 name", reinterpret_cast<uint8_t*>(buffer), &length),
              KXC_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 5u);
    EXPECT_STREQ(buffer, "Sea");
    length = 0;
    EXPECT_EQ(KXC_getBinary(handle, "section=0 node=2 name", nullptr, &length), 0);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(KXC_getBinary(handle, "section=0 node=2 name", nullptr, nullptr), KXC_ERR_INVALID_PARAMETER);

    auto orphan = std::make_shared<sdf::model::LINFrame>(0, "Orphan", 1, 0, 2, 0, 2);
    KXC_HANDLE frame = SharedObject::getHandle(utils::asPropertyInterface(orphan));
    struct Case {
        uint32_t capacity;
        int result;
        std::string bytes;
        uint32_t length;
    };
    const Case cases[] = {
        {3, 0, std::string("-1\0", 3), 3},
        {2, KXC_ERR_INVALID_ARGUMENT, "##", 2},
        {1, KXC_ERR_INVALID_ARGUMENT, "#", 1},
    };
    for (const Case& c : cases) {
        std::memset(buffer, '#', sizeof buffer);
        length = c.capacity;
        EXPECT_EQ(KXC_getBinary(frame, "index", reinterpret_cast<uint8_t*>(buffer), &length), c.result);
        EXPECT_EQ(std::string(buffer, c.capacity), c.bytes);
        EXPECT_EQ(length, c.length);
    }
    checkCases(frame, {
        {Read::Signed, "index", 0, kAllOnes},
        {Read::Unsigned, "index", 0, kAllOnes},
        {Read::Text, "index", 0, 0, "-1"},
        {Read::Signed, "emulated", KXC_ERR_VALUE_NOT_READABLE, 0},
        {Read::Text, "emulated", KXC_ERR_VALUE_NOT_READABLE, 0, "0"},
    });
    length = sizeof buffer;
    EXPECT_EQ(KXC_getBinary(frame, "index", nullptr, &length), KXC_ERR_INVALID_ARGUMENT);
    KXC_releaseHandle(frame);
}

TEST_F(SdfFace, HandlesOfItemsLiveWithTheirModel)
{
    KXC_HANDLE node = nullptr;
    ASSERT_EQ(KXC_createHandle(handle, "section=0 node=1", &node), 0);
    KXC_HANDLE again = nullptr;
    ASSERT_EQ(KXC_createHandle(handle, "section=0 node=\"Door\"", &again), 0);
    EXPECT_EQ(again, node);
    KXC_HANDLE section = nullptr;
    ASSERT_EQ(KXC_createHandle(handle, "section=0", &section), 0);

    // A signal map gives no handle of its own; paths pass through it.
    KXC_HANDLE map = reinterpret_cast<KXC_HANDLE>(1);
    EXPECT_EQ(KXC_createHandle(handle, "section=0 frame=0 mapping=0", &map), KXC_ERR_VALUE_NOT_READABLE);
    KXC_HANDLE signal = nullptr;
    ASSERT_EQ(KXC_createHandle(handle, "section=0 frame=0 mapping=0 source", &signal), 0);

    // The file's handle holds the model after its last other owner lets go.
    file.reset();
    checkCases(node, {{Read::Text, "name", 0, 0, "Door"}, {Read::Signed, "index", 0, 1}});
    checkCases(signal, {{Read::Text, "name", 0, 0, "U8"}});

    // Destroying the file's handle releases it: the model goes, and so do
    // the handles of its items.
    EXPECT_EQ(KXC_destroy(handle), 0);
    handle = nullptr;
    for (KXC_HANDLE h : {node, section, signal}) {
        int64_t value = 0;
        EXPECT_EQ(KXC_getSignedNumber(h, "index", &value), KXC_ERR_INVALID_HANDLE);
    }
}

TEST_F(SdfFace, DestroyLeavesAHeldFileInUse)
{
    EXPECT_EQ(KXC_destroy(handle), 0);
    handle = SharedObject::getHandle(file->getPropertyManager());
    checkCases(handle, {{Read::Signed, "section_count", 0, 4}});
    KXC_HANDLE again = nullptr;
    EXPECT_EQ(KXC_createHandle(handle, "", &again), 0);
    EXPECT_EQ(again, handle);
}

} // namespace
} // namespace kxtest
