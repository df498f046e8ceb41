/*
 * Writes a small device file into memory, loads it and compares the result with the same model
 * built by hand. deviceFile produces the bytes, with sequence writing one command sequence at a
 * time, and expectedModel repeats the content through the model classes, so both must change
 * together. A second test loads the same bytes again and again while another thread changes the
 * process-wide load settings, and there only the success of the loads counts.
 */
#include <gtest/gtest.h>

#include "support/ModelCompare.h"
#include "support/SdfStreamBuilder.h"

#include "core/LoadSettings.h"
#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/DeviceSection.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/Sequence.h"
#include "sdf/model/SequenceCommand.h"
#include "sdf/reader/SDFDeserializer.h"

#include <atomic>
#include <thread>

namespace {

using E = kxtest::SdfElement;

// Writes one sequence with its commands, announcing their number first. The description is derived
// from the name, so "Init" gets "Init text", and expectedModel forms it the same way.
void sequence(kxtest::SdfStreamBuilder& s, int32_t number, const std::string& name,
              const std::vector<std::pair<std::string, std::string>>& commands)
{
    s.message("sequence_begin", {E::i32(number, "sequence_nr"), E::i32(static_cast<int32_t>(commands.size()),
                                                                        "max_commands"),
                                 E::str(name, "name"), E::str(name + " text", "description")});
    for (size_t i = 0; i < commands.size(); ++i) {
        s.message("sequence_command", {E::i32(static_cast<int32_t>(i), "command_nr"),
                                       E::str(commands[i].first, "command"), E::str(commands[i].second, "expect")});
        // Follows its command directly and therefore belongs to that command. The comment after
        // sequence_end belongs to the sequence.
        s.comment(0, "on " + commands[i].first);
    }
    s.bare("sequence_end").comment(0, "on " + name);
}

std::vector<uint8_t> deviceFile()
{
    kxtest::SdfStreamBuilder s;
    // Only "file note" is expected as a comment of the file. The text "3031" and the alias are
    // read but have no counterpart in expectedModel, and neither has the section map below.
    s.header("3.0", 1, 3, "builder").comment(0, "3031").comment(0, "file note").alias(1, "ignored");
    s.message("sec_map_begin", {E::i32(1, "max_mappings")});
    s.message("sec_map", {E::i32(0, "nr"), E::i32(5, "hwtype"), E::i32(1, "channelid"), E::i32(0, "channeltype"),
                          E::i32(0, "sec_nr"), E::i32(0, "flags")});
    s.bare("sec_map_end");
    s.sectionBegin(0, "Device", "the device", 99, 2);
    // The second message carries an extra 16-bit value, yet it must load as the plain pair 4 and
    // 7, like the shorter first message.
    s.message("targetcfg", {E::i32(1), E::i32(19200)}).message("targetcfg", {E::i32(4), E::i32(7), E::i16(0)});
    s.message("sequences_begin", {E::i32(2, "max_sequences")});
    sequence(s, 0, "Init", {{"ATZ", "OK"}, {"AT+B", ""}});
    sequence(s, 1, "Stop", {{"AT+S", "DONE"}});
    s.bare("sequences_end").sectionEnd();
    return s.fileEnd().bytes();
}

std::shared_ptr<sdf::model::SDFFile> expectedModel()
{
    auto file = sdf::model::SDFFile::create(3, "builder", 303);
    std::make_shared<SDFComment>(0, "file note")->setParent(file);
    auto device = sdf::model::DeviceSection::create("Device", "the device", 99, 2);
    sdf::model::SDFSupport<300>::create(device, device, "section is DEVICE-section");
    device->setParent(file);
    device->addTargetConfig(1, 19200);
    device->addTargetConfig(4, 7);
    // Has to match the two sequence calls in deviceFile, including the empty expected answer of
    // AT+B.
    const std::vector<std::vector<std::pair<std::string, std::string>>> commands = {
        {{"ATZ", "OK"}, {"AT+B", ""}}, {{"AT+S", "DONE"}}};
    const std::string names[] = {"Init", "Stop"};
    for (size_t i = 0; i < 2; ++i) {
        auto seq = std::make_shared<sdf::model::Sequence>(names[i], names[i] + " text");
        seq->setParent(device);
        for (const auto& [command, expect] : commands[i]) {
            auto cmd = std::make_shared<sdf::model::SequenceCommand>(command, expect);
            cmd->setParent(seq);
            std::make_shared<SDFComment>(0, "on " + command)->setParent(cmd);
        }
        std::make_shared<SDFComment>(0, "on " + names[i])->setParent(seq);
    }
    return file;
}

TEST(LoadEndToEnd, DeviceFileLoadsIntoTheWholeModel)
{
    const auto bytes = deviceFile();
    std::shared_ptr<sdf::model::SDFFile> file;
    ASSERT_TRUE(sdf::serialize::loadSDFFromBuffer(file, bytes.data(), bytes.size()));
    EXPECT_EQ(kxtest::compareModels(expectedModel(), file), "");
}

// Loads run while another thread swaps the progress function and flips the
// CRC switch: each load takes one progress function for its whole run.
TEST(LoadThreaded, SettingsChangeWhileLoading)
{
    const auto bytes = deviceFile();
    // The thread captures both atomics by reference, so they are declared before it and the thread
    // is joined before they go out of scope.
    std::atomic<bool> done{false};
    std::atomic<int> reports{0};
    std::thread changer([&] {
        // The flag is tested between rounds only. A round that has begun ends by registering an
        // empty function, so after the join no registered callback still refers to the local
        // counter.
        for (int i = 0; !done.load(); ++i) {
            utils::registerProgressCallback([&reports](int, int, std::string) { ++reports; });
            // Even rounds turn the error on, odd rounds turn it off, and the loads must succeed
            // under either setting.
            utils::setSDFCRCMismatchRaisesError(i % 2 == 0);
            utils::registerProgressCallback({});
        }
    });
    int loaded = 0;
    for (int i = 0; i < 300; ++i) {
        std::shared_ptr<sdf::model::SDFFile> file;
        loaded += sdf::serialize::loadSDFFromBuffer(file, bytes.data(), bytes.size()) ? 1 : 0;
    }
    // Must be set before the join, which would otherwise wait for a loop that does not end.
    done = true;
    changer.join();
    // The thread may stop on either value, and the switch outlives this test, so it is put to a
    // fixed state for the tests that run after it.
    utils::setSDFCRCMismatchRaisesError(true);
    // The number of progress reports depends on timing and is not checked.
    EXPECT_EQ(loaded, 300);
}

} // namespace
