// The CSV signal log: its header, its rows under the three triggers, its
// row thread, and the columns that a log file's "start" registers.

#include "support/ModelBuilder.h"
#include "channel/Channel.h"
#include "log/FormatRun.h"
#include "log/LogFile.h"
#include "log/LogTargetCSVSignal.h"
#include "log/LogTargetThread.h"
#include "sdf/model/TovrinUIEditableSignal.h"
#include "sdf/model/TovrinUISignal.h"
#include "sdf/model/TovrinUISubmenuEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kestrix;
using namespace kxlogtest;

LogConfig signalConfig(uint32_t trigger, bool aggregated = true)
{
    LogConfig config = FormatRun::configFor(LogFormatCsvSignal);
    config.enableSignals = true;
    config.signalTrigger = trigger;
    config.isTimestampAggregated = aggregated;
    return config;
}

LogTargetCSVSignal& startWithColumns(FormatRun& run)
{
    auto& writer = dynamic_cast<LogTargetCSVSignal&>(run.start());
    writer.registerSignal(1, "Speed", kLin);
    writer.registerSignal(2, "Temp", kLin);
    return writer;
}

void signal(LogTargetAbstract& writer, uint32_t number, int64_t value, uint32_t deviceTime, uint16_t channel = kLin)
{
    _KXC_SIGNAL record{};
    record.index = number;
    record.value = static_cast<uint64_t>(value);
    record.timestamp = deviceTime;
    record.channel = channel;
    writer.queueSignal(record, channel);
}

std::vector<std::string> linesOf(FormatRun& run)
{
    const std::vector<std::string> files = run.finish();
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::vector<std::string>{} : splitAt(files[0], "\n");
}

const std::string kMs = std::to_string(kMarch5 / 1000); // the start in milliseconds

std::string at(uint64_t milliseconds)
{
    return std::to_string(kMarch5 / 1000 + milliseconds);
}

TEST(CsvSignalFormat, AggregatedRowsPerDeviceTime)
{
    FormatRun run(signalConfig(0));
    LogTargetCSVSignal& writer = startWithColumns(run);
    writer.registerSignal(1, "Speed", kLin); // a repeat adds no column
    signal(writer, 1, 40, 5000);   // 5 differs from 0: a row of the initial values
    signal(writer, 2, -3, 5000);   // same time: nothing
    signal(writer, 2, 99, 6000, kCan); // registered on another channel: ignored
    signal(writer, 9, 99, 6000);   // not registered: ignored
    signal(writer, 1, 41, 7000);   // the row of time 5, at this report's time
    EXPECT_EQ(linesOf(run), (std::vector<std::string>{"time index;Speed;Temp", kMs + ";0;0", at(2) + ";40;-3"}));
}

TEST(CsvSignalFormat, RowsPerChangeWithoutAggregation)
{
    LogConfig config = signalConfig(0, false);
    config.separator = "::";
    FormatRun run(config);
    LogTargetCSVSignal& writer = startWithColumns(run);
    signal(writer, 1, 0, 0);      // unchanged: no row
    signal(writer, 1, -1, 1000);
    signal(writer, 1, -1, 2000);  // unchanged
    signal(writer, 2, INT64_MIN, 3000);
    EXPECT_EQ(linesOf(run), (std::vector<std::string>{"time index::Speed::Temp", at(1) + "::-1::0",
                                                      at(3) + "::-1::-9223372036854775808"}));
}

TEST(CsvSignalFormat, RowPerFrameOfAnyChannel)
{
    LogConfig config = signalConfig(1);
    config.enableFrames = false; // frames still reach this format
    config.separator.clear();
    FormatRun run(config);
    LogTargetCSVSignal& writer = startWithColumns(run);
    run.frame(kCan, 0, 1, {});
    signal(writer, 1, 7, 1000);
    signal(writer, 2, 8, 1000);
    run.frame(kDevice, 2000, 1, {});
    EXPECT_EQ(linesOf(run), (std::vector<std::string>{"time indexSpeedTemp", kMs + "00", at(2) + "78"}));
}

TEST(CsvSignalFormat, NoColumnsGivesTheTimeAlone)
{
    FormatRun run(signalConfig(1));
    run.start();
    run.frame(kCan, 0, 1, {});
    EXPECT_EQ(linesOf(run), (std::vector<std::string>{"time index", kMs}));
}

TEST(CsvSignalFormat, RotatedFilesHaveNoHeader)
{
    LogConfig config = signalConfig(1);
    config.maxFilesize = 10240;
    FormatRun run(config);
    startWithColumns(run);
    for (uint32_t i = 0; i < 1000; ++i)
        run.frame(kCan, i, i, {});
    const std::vector<std::string> files = run.finish();
    ASSERT_GE(files.size(), 2u);
    size_t rows = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::vector<std::string> lines = splitAt(files[i], "\n");
        EXPECT_EQ(lines[0] == "time index;Speed;Temp", i == 0);
        rows += lines.size() - (i == 0 ? 1 : 0);
    }
    EXPECT_EQ(rows, 1000u);
}

TEST(CsvSignalFormatThreaded, PeriodicRowsOnlyAfterTheFirstSignal)
{
    LogConfig config = signalConfig(2);
    config.logPeriod = 5;
    FormatRun run(config);
    LogTargetCSVSignal& writer = startWithColumns(run);
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // no row before the first signal
    run.at(1000000);
    signal(writer, 1, 12, 0);
    ASSERT_TRUE(waitFor([&] { return writer.getBytesWritten() > 60; }));
    const std::vector<std::string> lines = linesOf(run); // the destructor joins the row thread
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "time index;Speed;Temp");
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], at(1000) + ";12;0");
}

TEST(CsvSignalFormatThreaded, RowThreadStoppedWithTheWriter)
{
    // Writers torn down while their row threads run, also by the writer
    // thread itself (no blocking destruction).
    for (int i = 0; i < 5; ++i) {
        LogConfig config = signalConfig(2);
        config.logPeriod = 0;
        config.blockOnDestruction = (i % 2) == 0;
        FormatRun run(config);
        LogTargetCSVSignal& writer = startWithColumns(run);
        signal(writer, 1, i, 0);
        ASSERT_TRUE(waitFor([&] { return writer.getBytesWritten() > 0; }));
    }
    EXPECT_TRUE(waitFor([] { return LogTargetThread::instance().getWriterCount() == 0; }));
}

// A log file with the CSV signal format registers the signal entries of
// its channels' root menus.
TEST(CsvSignalFormat, StartRegistersTheRootMenuSignals)
{
    using namespace sdf::model;
    std::shared_ptr<AbstractSection> section =
        kxtest::ModelBuilder::lin().signal("A", 8).signal("B", 8).signal("C", 8).signal("D", 8).build();
    const std::shared_ptr<TovrinUISubmenuEntry> root = section->getMenuRoot();
    ASSERT_TRUE(root);
    const auto sub = std::make_shared<TovrinUISubmenuEntry>("Sub");
    std::make_shared<TovrinUISignal>("first", section->getSignalByIndex(2))->setParent(root);
    std::make_shared<TovrinUIEditableSignal>("edit", section->getSignalByIndex(0))->setParent(root);
    sub->setParent(root);
    std::make_shared<TovrinUISignal>("inner", section->getSignalByIndex(3))->setParent(sub);
    std::make_shared<TovrinUISignal>("last", section->getSignalByIndex(1))->setParent(root);

    auto withSection = std::make_shared<Channel>(nullptr, 1, ChannelLIN);
    withSection->setSection(section);
    auto without = std::make_shared<Channel>(nullptr, 2, ChannelLIN);
    const std::vector<SharedObject::Handle> handles = {SharedObject::getHandle(withSection->getPropertyManager()),
                                                       SharedObject::getHandle(without->getPropertyManager())};
    const std::string folder = makeFolder("signal_start");
    {
        auto file = std::make_shared<LogFile>("signals");
        file->changeConfig([&](LogConfig& config) {
            config = signalConfig(1);
            config.filePath = folder;
        });
        for (SharedObject::Handle handle : handles) {
            utils::PropertyTokenList assign{{"handle", std::to_string(reinterpret_cast<uintptr_t>(handle)),
                                             utils::PropertyToken::Text}};
            ASSERT_EQ(file->assignChannel(assign), 0);
        }
        utils::PropertyTokenList none;
        ASSERT_EQ(file->start(none), 0);
        ASSERT_EQ(file->write(none), 0);
        _KXC_FRAME frame{};
        withSection->subscribers<ReportFrame>().call(frame);
    }
    for (SharedObject::Handle handle : handles)
        SharedObject::release(handle);
    const std::vector<std::string> names = listFiles(folder);
    ASSERT_EQ(names.size(), 1u);
    const std::vector<std::string> lines = splitAt(readFile(folder + names[0]), "\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "time index;C;A;B");
    EXPECT_EQ(lines[1].substr(lines[1].find(';')), ";0;0;0");
}

} // namespace
