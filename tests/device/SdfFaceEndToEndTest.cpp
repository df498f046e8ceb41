// The SDF model's faces reached from a connection and its channels against
// the simulated device over a pseudo-terminal: the short ways in, a model
// converted from an LDF file, a written SDF file loaded, and the handles of
// an old model after a new load.

#include "SimFixture.h"
#include "core/SharedObject.h"
#include "kestrix/kestrix.h"
#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/Encoding.h"
#include "support/SdfFaceModel.h"
#include "support/SdfWriting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace kxtest {
namespace {

using kxsim::LinkKind;

kxsim::DeviceConfig threeChannels()
{
    kxsim::DeviceConfig config;
    config.hardwareType = 0x501;
    config.firmwareVersion = 617;
    config.name = "Kestrix-HX-II";
    config.sdfVersion = 321;
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LINA"}, {2, 1, "CANA"}};
    return config;
}

int64_t number(KXC_HANDLE handle, const std::string& path)
{
    int64_t value = -12345;
    const int result = KXC_getSignedNumber(handle, path.c_str(), &value);
    return result == 0 ? value : result;
}

std::string text(KXC_HANDLE handle, const std::string& path)
{
    char buffer[512];
    uint32_t length = sizeof buffer;
    const int result = KXC_getBinary(handle, path.c_str(), reinterpret_cast<uint8_t*>(buffer), &length);
    return result == 0 ? std::string(buffer, length - 1) : "error " + std::to_string(result);
}

class SdfFaceEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(open.connection);
        connection = SharedObject::getHandle(open.connection->getPropertyManager());
        ASSERT_EQ(KXC_createHandle(connection, "lin_channel=0", &lin), 0);
        ASSERT_EQ(KXC_createHandle(connection, "can_channel=0", &can), 0);
    }
    void TearDown() override
    {
        KXC_releaseHandle(lin);
        KXC_releaseHandle(can);
        SharedObject::release(connection);
        std::filesystem::remove(path);
    }
    OpenedDevice open{LinkKind::Pty, threeChannels()};
    KXC_HANDLE connection = nullptr;
    KXC_HANDLE lin = nullptr;
    KXC_HANDLE can = nullptr;
    std::string path = (std::filesystem::temp_directory_path() / ("kx_faces_" + std::to_string(::getpid()) + ".sdf"))
                           .string();
};

TEST_F(SdfFaceEndToEnd, ShortWaysInLeaveTheOwnNamesFirst)
{
    EXPECT_EQ(number(connection, "sdf name"), KXC_ERR_PATH_PARAMETER);
    EXPECT_EQ(number(connection, "section_count"), KXC_ERR_PATH_COMPONENT);
    EXPECT_EQ(number(lin, "section name"), KXC_ERR_PATH_PARAMETER);
    EXPECT_EQ(number(lin, "node_count"), KXC_ERR_PATH_COMPONENT);

    auto model = makeFaceModel();
    open.connection->setSdfFile(model);
    ASSERT_EQ(open.connection->assignSections(model), 0);
    EXPECT_EQ(number(connection, "section_count"), 4);
    EXPECT_EQ(text(connection, "section=1 name"), "CAN1");
    EXPECT_EQ(text(connection, "sdf section=1 name"), "CAN1");
    EXPECT_EQ(text(connection, "name"), "Kestrix-HX-II");
    EXPECT_EQ(text(connection, "sdf name"), "");

    EXPECT_EQ(number(lin, "node_count"), 3);
    EXPECT_EQ(text(lin, "node=1 name"), "Door");
    EXPECT_EQ(number(lin, "signal=3 index"), 3);
    EXPECT_EQ(text(lin, "name"), "LINA");
    EXPECT_EQ(text(lin, "section name"), "LIN1");
    EXPECT_EQ(number(can, "index"), 2);
    EXPECT_EQ(number(can, "section index"), 1);
    EXPECT_EQ(number(can, "speed"), 500000);
    EXPECT_EQ(number(can, "max_baudrate_required"), 2000000);

    // One section, one handle, whichever way it is reached.
    KXC_HANDLE viaChannel = nullptr;
    KXC_HANDLE viaFile = nullptr;
    ASSERT_EQ(KXC_createHandle(lin, "section", &viaChannel), 0);
    ASSERT_EQ(KXC_createHandle(connection, "sdf section=0", &viaFile), 0);
    EXPECT_EQ(viaChannel, viaFile);

    // Destroying the current file's handle leaves the connection's model.
    KXC_HANDLE sdf = nullptr;
    ASSERT_EQ(KXC_createHandle(connection, "sdf", &sdf), 0);
    EXPECT_EQ(KXC_destroy(sdf), 0);
    EXPECT_EQ(number(connection, "sdf section_count"), 4);
    ASSERT_EQ(KXC_createHandle(connection, "sdf", &sdf), 0);
    EXPECT_EQ(number(sdf, "section_count"), 4);
    KXC_releaseHandle(sdf);
    open.connection->setSdfFile(nullptr);
}

TEST_F(SdfFaceEndToEnd, ModelConvertedFromAnLdfFile)
{
    const std::string ldf = std::string(KX_CORPUS_DIR) + "/ldf/lin22.ldf";
    if (!std::filesystem::exists(ldf))
        GTEST_SKIP() << "no corpus at " << ldf;
    ASSERT_EQ(open.connection->loadLDF(ldf, 0), 0);
    // The file has the nodes CEM, LSM and RSM, six signals and five
    // unconditional frames; section 0 is the conversion's device section.
    EXPECT_EQ(number(connection, "sdf section_count"), 2);
    EXPECT_EQ(number(connection, "sdf section=0 type"), 99);
    EXPECT_EQ(number(connection, "sdf section=1 node_count"), 3);
    EXPECT_EQ(number(connection, "sdf section=1 signal_count"), 6);
    EXPECT_EQ(number(connection, "sdf section=1 frame_count"), 5);
    EXPECT_EQ(text(connection, "sdf section=1 node=0 name"), "CEM");
    EXPECT_EQ(number(connection, "sdf section=1 node=\"LSM\" frame_count"), 2);
    uint32_t length = 0;
    EXPECT_EQ(KXC_getBinary(connection, "sdf name", nullptr, &length), 0);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(number(lin, "signal_count"), 6);
}

TEST_F(SdfFaceEndToEnd, LoadedSdfFileAndTheHandlesOfAnOldModel)
{
    // In a file a CAN section's encoding types hold DBC encodings only.
    auto model = makeFaceModel();
    model->getSectionByIndex(1)->getSignalByIndex(0)->getEncodingByVoid()->getEncodingByIndex(0)->setParent(nullptr);
    const WrittenStream written = writeFileForm(model, 321);
    ASSERT_FALSE(written.error);
    ASSERT_TRUE(writeStreamFile(path, model, 321));
    ASSERT_EQ(open.connection->loadSDF(path, 0), 0);
    EXPECT_EQ(number(connection, "sdf sdf_version"), static_cast<int64_t>(written.version));
    EXPECT_EQ(text(connection, "sdf name"), path);
    EXPECT_EQ(number(connection, "sdf section_count"), 4);
    EXPECT_EQ(number(connection, "sdf section=0 signal_count"), 9);
    EXPECT_EQ(number(connection, "sdf section=0 node=0 frame_count"), 3);
    EXPECT_EQ(number(connection, "sdf section=0 macro_count"), 3);
    EXPECT_EQ(number(connection, "sdf section=0 macro=0 parameter_count"), 2);
    EXPECT_EQ(number(connection, "sdf section=0 table_count"), 2);
    EXPECT_EQ(text(connection, "sdf section=0 table=1 row=0 cell=5 value"), "0xfffffffffffffffb");
    EXPECT_EQ(number(connection, "sdf section=0 frame=0 mapping_count"), 2);
    // The file gives the extended identifier with bit 31 set.
    EXPECT_EQ(number(connection, "sdf section=1 frame=\"Ext\" id"), 0x1ABCDE);
    EXPECT_EQ(text(can, "signal=0 encoding_type encoding_value=1 offset"), "-40.0");

    // A node's handle outlives a new load only while the old file's handle
    // is held.
    KXC_HANDLE node = nullptr;
    KXC_HANDLE oldFile = nullptr;
    ASSERT_EQ(KXC_createHandle(connection, "sdf section=0 node=1", &node), 0);
    ASSERT_EQ(KXC_createHandle(connection, "sdf", &oldFile), 0);
    ASSERT_EQ(open.connection->loadSDF(path, 0), 0);
    EXPECT_EQ(text(node, "name"), "Door");
    KXC_HANDLE newNode = nullptr;
    ASSERT_EQ(KXC_createHandle(connection, "sdf section=0 node=1", &newNode), 0);
    EXPECT_NE(newNode, node);
    EXPECT_EQ(KXC_releaseHandle(oldFile), 0);
    EXPECT_EQ(number(node, "index"), KXC_ERR_INVALID_HANDLE);

    ASSERT_EQ(open.connection->loadSDF(path, 0), 0);
    EXPECT_EQ(number(newNode, "index"), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(number(connection, "sdf section=0 node=1 index"), 1);
}

} // namespace
} // namespace kxtest
