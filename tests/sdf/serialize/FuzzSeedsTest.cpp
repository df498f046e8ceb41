/*
 * Builds two small SDF streams, one from the generator and one message by message, reads each back
 * and stores it as a seed file. The test is disabled, so a normal run leaves the files in the
 * source tree alone.
 */
#include <gtest/gtest.h>

#include "support/NullSDFHandler.h"
#include "support/SdfFileGenerator.h"
#include "support/SdfReadRun.h"
#include "support/SdfStreamBuilder.h"

#include <fstream>

namespace {

using E = kxtest::SdfElement;

// Writes the seeds of fuzz/sdf_read; run by hand with
// --gtest_also_run_disabled_tests --gtest_filter=SdfFuzzSeeds.*
TEST(SdfFuzzSeeds, DISABLED_Write)
{
    // A seed that does not read back marks the test failed but is still written, whereas a bad
    // output stream ends only this lambda, so the next seed is tried all the same.
    auto write = [](const std::string& name, const std::vector<uint8_t>& bytes) {
        kxtest::NullSDFHandler handler;
        EXPECT_TRUE(kxtest::readSdf(bytes, handler).result) << name;
        std::ofstream out(std::string(KX_SOURCE_DIR) + "/fuzz/seeds/sdf_read/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    };
    write("device.sdf", kxtest::generateSdfFile(2, 2, 2).bytes);

    kxtest::SdfStreamBuilder frame;
    frame.header("3.0", 2, 1, "seed").comment(0, "3031").comment(0, "file").alias(0, "a");
    // max_mappings is 1, matching the single sec_map message that follows.
    frame.message("sec_map_begin", {E::i32(1, "max_mappings")});
    frame.message("sec_map", {E::i32(0, "nr"), E::i32(1, "hwtype"), E::i32(0, "channelid"), E::i32(0, "channeltype"),
                              E::i32(0, "sec_nr"), E::i32(0, "flags")});
    frame.bare("sec_map_end").sectionBegin(0, "LIN1", "", 0).bare("ldf_original_begin");
    frame.message("line", {E::str("LIN_description_file;")}).bare("ldf_original_end").comment(0, "text");
    frame.sectionEnd().sectionBegin(1, "CAN1", "", 1).bare("dbc_original_begin").bare("dbc_original_end");
    frame.sectionEnd().comment(0, "can");
    write("frame.sdf", frame.fileEnd().bytes());
}

} // namespace
