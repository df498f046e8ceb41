#include <gtest/gtest.h>

#include "support/BusBlockStream.h"
#include "support/NullSDFHandler.h"
#include "support/SdfFileGenerator.h"
#include "support/SdfFormat2Content.h"
#include "support/SdfReadRun.h"
#include "support/SdfStreamBuilder.h"

#include "simdevice/SimMessage.h"

#include <fstream>

namespace {

using E = kxtest::SdfElement;

// A seed that reads without an error, written into the seed folder.
void write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    kxtest::NullSDFHandler handler;
    EXPECT_TRUE(kxtest::readSdf(bytes, handler).result) << name;
    std::ofstream out(std::string(KX_SOURCE_DIR) + "/fuzz/seeds/sdf_read/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
}

// Writes the seeds of fuzz/sdf_read; run by hand with
// --gtest_also_run_disabled_tests --gtest_filter=SdfFuzzSeeds.*
TEST(SdfFuzzSeeds, DISABLED_Write)
{
    write("device.sdf", kxtest::generateSdfFile(2, 2, 2).bytes);

    kxtest::SdfStreamBuilder frame;
    frame.header("3.0", 2, 1, "seed").comment(0, "3031").comment(0, "file").alias(0, "a");
    frame.message("sec_map_begin", {E::i32(1, "max_mappings")});
    frame.message("sec_map", {E::i32(0, "nr"), E::i32(1, "hwtype"), E::i32(0, "channelid"), E::i32(0, "channeltype"),
                              E::i32(0, "sec_nr"), E::i32(0, "flags")});
    frame.bare("sec_map_end").sectionBegin(0, "LIN1", "", 0).bare("ldf_original_begin");
    frame.message("line", {E::str("LIN_description_file;")}).bare("ldf_original_end").comment(0, "text");
    frame.sectionEnd().sectionBegin(1, "CAN1", "", 1).bare("dbc_original_begin").bare("dbc_original_end");
    frame.sectionEnd().comment(0, "can");
    write("frame.sdf", frame.fileEnd().bytes());

    namespace bus = kxtest::bus;
    // Every list form of a LIN description: both node kinds, items spread
    // over messages, the optional lists, every schedule entry, every encoding.
    kxtest::SdfStreamBuilder lin;
    lin.header("3.21", 1, 0, "seed").sectionBegin(0, "LIN1", "", 0);
    bus::linBegin(lin, "2.1", "2.1", 19200, "LIN1");
    lin.comment(0, "header");
    bus::linNodeHead(lin, 2);
    bus::linMaster(lin, 0, "Master", 5, 1);
    bus::linSlave(lin, 1, "Door", 0x10);
    lin.comment(0, "node");
    bus::linSignalHead(lin, 3, 1);
    bus::linSignal(lin, 0, "Speed", 8, 0, 0, 0);
    bus::linSignal(lin, 1, "Bytes", 24, 1, 0, -1);
    bus::linSignal(lin, 2, "@@SYS_Time", 16, 0x160, 0, -1);
    bus::linFrameHead(lin, 2, 4);
    bus::linFrame(lin, 0, "Status", 0x10, 1, 4, 0, 2, {{0, 0}, {1, 8}, {2, 32}}, 2);
    bus::linFrame(lin, 1, "Empty", 0x11, 0, 1, 1, 1, {});
    bus::linSporadicHead(lin, 1, 2);
    bus::linSporadic(lin, 0, "Spor", {0, 1});
    bus::linEventHead(lin, 1, 2);
    bus::linEvent(lin, 0, "Evt", 0, 0x3C, {1, -1});
    bus::linScheduleHead(lin, 1, 11);
    bus::linSchedule(lin, 0, "All",
                     {{0, 0, {}, 10}, {1, 0, {}, 10}, {2, 0, {}, 10}, {3, -1, {1, 2, 3, 4}, 20},
                      {4, -1, {1, 2, 3, 4, 5, 6, 7, 8}, 20}, {5, -1, {1, 2, 3, 4, 5, 6}, 20},
                      {6, -1, {1, 2, 3, 4, 5, 6}, 20}, {7, -1, {1, 2, 3, 4, 5, 6}, 20}, {8, -1, {1}, 20},
                      {9, -1, {1, 2, 3, 4}, 20}, {10, -1, {1, 2, 3}, 20}},
                     4);
    bus::linEncTypeHead(lin, 2);
    bus::linEncType(lin, 0, "OnOff", {{0, {0}, "Off"}, {0, {1}, "On"}}, 1);
    bus::linEncType(lin, 1, "Phys", {{1, {0, 200, 5, -1, -40, 0}, "km/h"}, {3, {}, ""}, {4, {}, ""}});
    bus::linEnd(lin);
    write("lin.sdf", lin.sectionEnd().fileEnd().bytes());

    // Every list form of a CAN-FD description.
    kxtest::SdfStreamBuilder can;
    can.header("3.21", 1, 0, "seed").sectionBegin(0, "CAN1", "", 1);
    bus::canBegin(can, "CAN1", 500000, 2, {1, 2, 0, 13, 2}, 2000000);
    bus::canNodeHead(can, 2);
    bus::canNode(can, 0, "Engine");
    bus::canNode(can, 1, "Brake");
    bus::canSignalHead(can, 3, 1);
    bus::canSignal(can, 0, "Rpm", 16, 1, 0, 0, -1, -1, {0, 1, 0}, 2);
    bus::canSignal(can, 1, "Mux", 4, 0x20, 0, -1, -1, -1, {});
    bus::canSignal(can, 2, "Muxed", 8, 0x40, 0, 1, 1, 3, {1});
    bus::canFrameHead(can, 2, 4);
    bus::canFrame(can, 0, "EngineData", 0x123, 0, 8, 6, 100, 500, {{0, 0}, {1, 16}, {2, 24}}, 2);
    bus::canFrame(can, 1, "Long", static_cast<int32_t>(0x80000200u), 1, 64, 0x61, 10, 0, {});
    bus::canScheduleHead(can, 1);
    bus::canSchedule(can, 0, "Fast", 1, {0, 1});
    bus::canEncTypeHead(can, 2);
    bus::canEncType(can, 0, "RpmType", "rpm range", {{1, {0, 0, 8000, 0, 25, -2, 0, 0}, "rpm"}, {3, {}, ""}});
    can.message("denctype", {E::i32(1, "coding_nr"), E::str("Mixed", "name"), E::i32(3, "max_enc"),
                             E::fieldName("logical"), E::i32(1), E::str("On"), E::fieldName("float"), E::dbl(0.5),
                             E::dbl(0), E::i64(0), E::i64(100), E::dbl(0), E::dbl(50), E::str("V"),
                             E::fieldName("ascii")});
    bus::canEnd(can);
    write("can.sdf", can.sectionEnd().fileEnd().bytes());
}

// The format 2 seeds: every block, and the nested commands of "lin".
TEST(SdfFuzzSeeds, DISABLED_WriteFormat2)
{
    write("v2_blocks.sdf", kxtest::writeLINContent(true, kxtest::LINContentSize{}).bytes);

    kxtest::SdfStreamBuilder commands;
    commands.message("SDF", {E::str("2.13", "version")});
    commands.message("macros_begin", {E::i32(1, "max_macros")});
    commands.message("macro_begin", {E::i32(0, "macro_nr"), E::str("All", "name"), E::i32(13, "max_command")});
    const std::vector<std::pair<std::string, std::vector<E>>> nested = {
        {"setsig", {E::i32(0), E::i32(1)}}, {"addsig", {E::i32(0), E::i32(1)}}, {"schedule", {E::i32(0)}},
        {"start", {E::i32(-1, "schedule")}}, {"sleep", {}}, {"wakeup", {E::i32(1)}}, {"restart", {}}, {"stop", {}},
        {"writespeed", {E::i32(19200)}}, {"forcechecksum", {E::i32(1)}},
        {"sendmasterreq", {E::bin({0x3C, 0xB2}), E::i32(4)}}};
    for (const auto& [name, elements] : nested)
        commands.message("lin", {E::bin(kxsim::buildMessage(name, elements))});
    commands.message("delay", {E::i32(-1)}).message("event", {E::i32(1), E::i32(2)});
    commands.bare("macro_end").bare("macros_end");
    write("v2_commands.sdf", commands.bytes());
}

} // namespace
