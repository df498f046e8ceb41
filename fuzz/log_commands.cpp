// Fuzzes the device log commands: a debug text of up to 511 bytes (what a
// debug report carries) goes to the interpreter of a connection without a
// transport that has a device channel and two LIN channels. Every file a
// writer opens must lie directly in the fixed folder, and the hand-written
// matcher must agree with std::regex of the seven expressions on every line
// short of backslashes.

#include "channel/Channel.h"
#include "core/LogsFolderCache.h"
#include "core/TextHelpers.h"
#include "device/Connection.h"
#include "device/LogCommand.h"
#include "device/LogParser.h"
#include "log/LogConfig.h"
#include "log/LogTargetAbstract.h"
#include "log/LogTargetThread.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

std::string makeFolder()
{
    char pattern[] = "/tmp/kx_fuzz_logcmd_XXXXXX";
    check(::mkdtemp(pattern) != nullptr);
    return std::string(pattern) + "/";
}

const std::string& fixedFolder()
{
    static const std::string folder = makeFolder();
    return folder;
}

// The seam at the writer's open: the header is written right after a file opens.
class CheckedWriter : public kestrix::LogTargetAbstract {
public:
    using LogTargetAbstract::LogTargetAbstract;
    void writeHeader() override
    {
        const std::string& name = getCurrentFileName();
        const std::string& folder = fixedFolder();
        check(name.compare(0, folder.size(), folder) == 0);
        check(name.find('/', folder.size()) == std::string::npos);
    }
};

struct Expression {
    kestrix::LogCommandScanner scanner;
    std::regex regex;
    size_t groups;
};

std::vector<Expression> makeExpressions()
{
    std::vector<Expression> out;
    for (const kestrix::LogCommandRow& row : kestrix::logCommandTable()) {
        kestrix::LogCommandScanner scanner(row.keyword, row.parameters.data(), row.parameters.size());
        std::regex regex(scanner.expression(), std::regex::ECMAScript | std::regex::icase);
        out.push_back({std::move(scanner), std::move(regex), row.parameters.size()});
    }
    return out;
}

// std::regex backtracks through every way of reading a run of backslashes
// (an escape or two plain characters), so its time doubles with each two of
// them; the scanner walks each position once. Past this many the oracle
// would stall the run, and only the interpreter below takes the line.
constexpr size_t kMaxBackslashesForRegex = 16;

void checkAgreement(const std::string& line)
{
    static const std::vector<Expression> expressions = makeExpressions();
    if (static_cast<size_t>(std::count(line.begin(), line.end(), '\\')) > kMaxBackslashesForRegex)
        return;
    for (const Expression& e : expressions) {
        kestrix::LogCommandScanner::Captures captures;
        std::smatch groups;
        const bool matched = e.scanner.match(line, captures);
        check(matched == std::regex_match(line, groups, e.regex));
        if (!matched)
            continue;
        for (size_t i = 0; i < e.groups; ++i) {
            const bool took = captures[i].offset != std::string::npos;
            check(took == groups[i + 1].matched);
            if (took)
                check(line.compare(captures[i].offset, captures[i].length, groups[i + 1].str()) == 0);
        }
    }
}

void removeFiles(const std::string& folder)
{
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                ::unlink((folder + name).c_str());
        }
        ::closedir(dir);
    }
}

struct Setup {
    Setup()
    {
        utils::setLogsFolderOverride(fixedFolder());
        kestrix::LogConfig::setGlobalFilePath(fixedFolder());
        kestrix::LogTargetAbstract::setFactoryOverride(
            [](const kestrix::LogConfig& config) -> kestrix::LogTargetAbstract* { return new CheckedWriter(config); });
        connection = std::make_shared<kestrix::Connection>(nullptr);
        const uint32_t kinds[] = {kestrix::ChannelDevice, kestrix::ChannelLIN, kestrix::ChannelLIN};
        for (uint32_t number = 0; number < 3; ++number)
            connection->addChannel(std::make_shared<kestrix::Channel>(connection.get(), number, kinds[number]));
    }
    std::shared_ptr<kestrix::Connection> connection;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    if (size < 1 || size > 512)
        return 0;
    // The first byte picks the sending channel.
    kestrix::Channel* sender = setup.connection->findChannelByNumber(data[0] % 3);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const std::string& line : kestrix::LogConfig::splitLines(text))
        checkAgreement(utils::trim(line));
    kestrix::LogParser& parser = setup.connection->getLogParser();
    parser.parseDebugMessage(sender, text);
    parser.closeAllLogFiles();
    setup.connection->getReportQueues().flush(-1);
    // The writers open, write and close their files on their thread.
    for (int i = 0; i < 2000 && kestrix::LogTargetThread::instance().getWriterCount() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    removeFiles(fixedFolder());
    return 0;
}
