#include <gtest/gtest.h>

#include "support/NullSDFHandler.h"
#include "support/SdfBusGenerator.h"
#include "support/SdfBusSection.h"
#include "support/SdfReadRun.h"

#include <fstream>

namespace {

using E = kxtest::SdfElement;

// Writes the bus block seeds of fuzz/sdf_read; run by hand with
// --gtest_also_run_disabled_tests --gtest_filter=SdfFuzzSeedsBusBlocks.*
TEST(SdfFuzzSeedsBusBlocks, DISABLED_Write)
{
    auto write = [](const std::string& name, const std::vector<uint8_t>& bytes) {
        kxtest::NullSDFHandler handler;
        const auto run = kxtest::readSdf(bytes, handler);
        EXPECT_TRUE(run.result) << name << ": " << (run.errors.empty() ? "" : run.errors[0]);
        std::ofstream out(std::string(KX_SOURCE_DIR) + "/fuzz/seeds/sdf_read/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    };
    // Protocols, macros, selections and events in both protocol layouts.
    write("bus_blocks_315.sdf", kxtest::generateBusBlocksFile(1, 2, 10, "3.15").bytes);
    write("bus_blocks_321.sdf", kxtest::generateBusBlocksFile(1, 2, 10, "3.21").bytes);

    // One macro with a command of each parameter form of the table.
    kxtest::SdfStreamBuilder s;
    s.header("3.21", 1);
    kxtest::linSection(s, 0, 1, {}, [](kxtest::SdfStreamBuilder& b) {
        const std::vector<std::vector<E>> commands{
            {E::i32(0x105), E::i32(1), E::i32(2)},
            {E::i32(0x301)},
            {E::i32(0x306), E::i32(1)},
            {E::i32(0x308), E::i32(0), E::i32(1), E::i32(2), E::bin({7}), E::i32(3), E::i32(4)},
            {E::i32(0x308), E::i32(0x4000), E::i32(1), E::i32(2), E::i32(1), E::i32(5), E::i32(6), E::i32(7),
             E::i32(8)},
            {E::i32(0x404), E::i32(1), E::i32(2), E::i32(3), E::i32(4), E::i32(5), E::i32(6), E::i32(7), E::i32(8),
             E::i32(9), E::i32(10)},
            {E::i32(0x406), E::i32(1), E::bin({1, 2})},
            {E::i32(0x604), E::i32(1), E::bin({'a', 0}), E::i32(1), E::i32(0), E::i32(0)},
            {E::i32(0x606), E::i32(1), E::i32(2), E::i32(3)},
            {E::i32(0x608), E::i32(1), E::i32(0), E::i32(0)},
        };
        b.message("macros_begin", {E::i32(1, "max_macros"), E::i32(0, "autostart")});
        b.message("macro_begin", {E::i32(0, "macro_nr"), E::str("M", "name"),
                                  E::i32(static_cast<int32_t>(commands.size()), "max_command")});
        for (const auto& c : commands) {
            std::vector<E> e{E::i32(0, "cmd_nr"), E::i32(static_cast<int32_t>(c[0].number), "cmdid"), E::i32(3, "flags")};
            e.insert(e.end(), c.begin() + 1, c.end());
            e.insert(e.end(), {E::str("L", "label"), E::i32(17, "type"), E::i32(0, "num"), E::i64(1, "descr"),
                               E::i64(0, "flags")});
            b.message("cmd", e);
        }
        b.bare("macro_end").bare("macros_end");
    });
    write("commands.sdf", s.fileEnd().bytes());
}

} // namespace
