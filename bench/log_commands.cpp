// The faces and the device log commands: a log file property by name, a
// connection's channel property through a child step, the interpreter per
// line of a create-assign-start-write-close block, and the matcher alone.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "channel/Channel.h"
#include "core/LogsFolderCache.h"
#include "core/SharedObject.h"
#include "device/Connection.h"
#include "device/LogCommand.h"
#include "device/LogParser.h"
#include "kestrix/kestrix.h"
#include "log/LogConfig.h"

namespace {

const std::string& folder()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/kx_bench_logcmd_XXXXXX";
        return std::string(::mkdtemp(pattern)) + "/";
    }();
    return path;
}

void removeFolder()
{
    if (DIR* dir = ::opendir(folder().c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                ::unlink((folder() + name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(folder().c_str());
}

std::shared_ptr<kestrix::Connection> makeConnection()
{
    utils::setLogsFolderOverride(folder());
    kestrix::LogConfig::setGlobalFilePath(folder());
    auto connection = std::make_shared<kestrix::Connection>(nullptr);
    const uint32_t kinds[] = {kestrix::ChannelDevice, kestrix::ChannelLIN, kestrix::ChannelLIN};
    for (uint32_t number = 0; number < 3; ++number)
        connection->addChannel(std::make_shared<kestrix::Channel>(connection.get(), number, kinds[number]));
    return connection;
}

void BM_LogFileProperty(benchmark::State& state)
{
    utils::setLogsFolderOverride(folder());
    KXC_HANDLE root = nullptr;
    KXC_HANDLE log = nullptr;
    KXC_createHandle(nullptr, "", &root);
    KXC_createHandle(root, "new_logfile", &log);
    uint64_t value = 0;
    for (auto _ : state) {
        KXC_getUnsignedNumber(log, "max_filesize", &value);
        benchmark::DoNotOptimize(value);
    }
    KXC_destroy(log);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogFileProperty);

void BM_ConnectionChannelIndex(benchmark::State& state)
{
    auto connection = makeConnection();
    KXC_HANDLE handle = SharedObject::getHandle(connection->getPropertyManager());
    int64_t value = 0;
    for (auto _ : state) {
        KXC_getSignedNumber(handle, "channel=1 index", &value);
        benchmark::DoNotOptimize(value);
    }
    SharedObject::release(handle);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConnectionChannelIndex);

// Five lines per iteration; items are lines.
void BM_InterpreterBlock(benchmark::State& state)
{
    auto connection = makeConnection();
    kestrix::Channel* sender = connection->findChannelByNumber(2);
    const std::string block = "create\nassign 1 1\nstart\nwrite\nclose";
    for (auto _ : state) {
        connection->getLogParser().parseDebugMessage(sender, block);
        connection->getReportQueues().flush(-1);
    }
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_InterpreterBlock)->Unit(benchmark::kMicrosecond);

// Each line against the command that takes it, as the interpreter does.
void BM_MatcherAlone(benchmark::State& state)
{
    std::vector<std::unique_ptr<kestrix::LogCommandScanner>> scanners;
    for (const kestrix::LogCommandRow& row : kestrix::logCommandTable())
        scanners.push_back(
            std::make_unique<kestrix::LogCommandScanner>(row.keyword, row.parameters.data(), row.parameters.size()));
    const std::vector<std::pair<size_t, std::string>> lines = {
        {0, "create 7"}, {1, "assign 1 0 7"}, {2, "config file_prefix \"my pre\" 7"}, {3, "start 7"},
        {5, "write \"trace one.asc\" 7"}, {4, "stop 7"}, {6, "close 7"}, {2, "config log_format 1"},
    };
    kestrix::LogCommandScanner::Captures captures;
    for (auto _ : state) {
        for (const auto& [command, line] : lines)
            benchmark::DoNotOptimize(scanners[command]->match(line, captures));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_MatcherAlone);

[[maybe_unused]] const int kCleanup = std::atexit(removeFolder);

} // namespace
