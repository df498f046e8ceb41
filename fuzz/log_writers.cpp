// Fuzzes the log writers: a configuration (format, widths up to 2^32-1,
// switches) and a run of reports and texts from the input go straight to
// the format's slots, whose output lands in a file on tmpfs. Checked: no
// read beyond a record, memory bounded by the input, and in the ASCII log
// exactly one line per report (two with the absolute-time line).

#include "core/LogsFolderCache.h"
#include "log/LogConfig.h"
#include "log/LogTargetAbstract.h"
#include "log/LogTargetCSVSignal.h"
#include "log/LogTargetThread.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace kestrix;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    // The next bytes into the record, zeros where the input ends.
    template <class T>
    T take()
    {
        T value{};
        const size_t count = std::min(sizeof value, size_ - std::min(at_, size_));
        if (count != 0)
            std::memcpy(&value, data_ + at_, count);
        at_ += sizeof value;
        return value;
    }
    // A text of up to 255 bytes, without carriage returns (so that lines
    // can be counted).
    std::string text()
    {
        const size_t length = take<uint8_t>();
        std::string out;
        for (size_t i = 0; i < length && at_ < size_; ++i, ++at_)
            if (data_[at_] != '\r')
                out.push_back(static_cast<char>(data_[at_]));
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

const std::string& folder()
{
    static const std::string made = [] {
        char pattern[] = "/dev/shm/kx_fuzz_log_XXXXXX";
        const char* created = ::mkdtemp(pattern);
        std::string path = created != nullptr ? std::string(created) + "/" : std::string("/tmp/");
        utils::setLogsFolderOverride(path);
        // The slots are driven here; the log writer thread stays away.
        LogTargetThread::instance().setStartBlocked(true);
        // The folder goes at exit (the files are removed as they are read).
        static char kept[sizeof pattern];
        std::memcpy(kept, pattern, sizeof pattern);
        std::atexit([] { ::rmdir(kept); });
        return path;
    }();
    return made;
}

size_t countLines(const std::string& text)
{
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input(data, size);
    LogConfig config;
    config.filePath = folder();
    config.logFormat = input.take<uint8_t>() % 6;
    const auto switches = input.take<uint16_t>();
    config.timestampDecimalPlaces = input.take<uint32_t>();
    config.timestampIntegerPlaces = input.take<uint32_t>();
    config.minFrameIDChars = input.take<int32_t>();
    config.alignTimestampsWithComments = (switches & 1) != 0;
    config.enableDField = (switches & 2) != 0;
    config.enableChecksum = (switches & 4) != 0;
    config.enableFrameID = (switches & 8) != 0;
    config.isExtended = (switches & 16) != 0;
    config.integerCoding = (switches >> 5) & 1;
    config.signalTrigger = (switches >> 6) % 3;
    config.isTimestampAggregated = (switches & 0x200) != 0;
    config.beginTriggerBlock = (switches & 0x400) != 0;
    if ((switches & 0x800) != 0)
        config.precedingAbsoluteTimestamp = "%H:%M:%S.%%fm%%fu";
    config.logPeriod = 0;
    config.setMaxFilesize(LogConfig::kMaxFilesize);
    config.channelMapping = input.text();
    config.separator = input.text();

    LogTargetAbstract* writer = LogTargetAbstract::create(config);
    writer->registerChannel(1, 0, input.text());
    writer->registerChannel(2, 1, {});
    writer->registerChannel(3, 99, {});
    auto* signals = dynamic_cast<LogTargetCSVSignal*>(writer);
    writer->setCurrentTime(1700000000000000ull);
    check(writer->open());
    // The byte count is what the file holds: each step is written out.
    writer->flushFile();
    const uint64_t afterHeader = writer->getBytesWritten();

    // The bytes of each report in the file: [begin, end).
    std::vector<std::pair<uint64_t, uint64_t>> reports;
    for (int count = 0; !input.empty() && count < 64; ++count) {
        const auto op = input.take<uint8_t>();
        writer->setCurrentChannel(static_cast<int32_t>(op >> 4) - 1);
        writer->setCurrentTime(1700000000000000ull + input.take<int32_t>());
        const uint64_t before = writer->getBytesWritten();
        switch (op % 11) {
        case 0: writer->writeFrame(input.take<_KXC_JUMBO_FRAME>()); break;
        case 1: writer->writeSignal(input.take<_KXC_SIGNAL>()); break;
        case 2: writer->writeMacroState(input.take<_KXC_MACROSTATE>()); break;
        case 3: writer->writeError(input.take<_KXC_ERROR>()); break;
        case 4: writer->writeEvent(input.take<_KXC_EVENT>()); break;
        case 5: writer->writeDtlRequest(input.take<_KXC_DTL>()); break;
        case 6: writer->writeDtlResponse(input.take<_KXC_DTL>()); break;
        case 7: writer->writeDebug(input.text().c_str()); break;
        case 8: writer->writeComment(input.text()); break;
        case 9: {
            // A jumbo frame with its length only from the input.
            _KXC_JUMBO_FRAME frame{};
            frame.length = input.take<uint32_t>();
            frame.busFlags = input.take<uint16_t>();
            frame.frameFlags = input.take<uint16_t>();
            writer->writeFrame(frame);
            break;
        }
        default:
            if (signals != nullptr)
                signals->registerSignal(input.take<uint8_t>(), input.text(), input.take<int8_t>());
            continue;
        }
        writer->flushFile();
        reports.emplace_back(before, writer->getBytesWritten());
    }
    const uint64_t total = writer->getBytesWritten();
    const std::string path = writer->getCurrentFileName();
    writer->close();
    LogTargetThread::instance().disposeInactive(writer);
    delete writer;

    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    const std::string written = content.str();
    std::remove(path.c_str());
    check(written.size() >= total);
    // Bounded: a line holds at most about 4 KiB of data and its fixed parts;
    // a CSV signal header names up to 256 columns.
    check(total - afterHeader <= reports.size() * 16384 + 256 * 260);
    if (config.logFormat == LogFormatAscii) {
        const size_t perReport = config.precedingAbsoluteTimestamp.empty() ? 1 : 2;
        for (const auto& [begin, end] : reports) {
            const std::string line = written.substr(begin, end - begin);
            check(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0);
            check(countLines(line) == perReport);
        }
    }
    return 0;
}
