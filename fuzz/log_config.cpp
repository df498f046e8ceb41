// Fuzzes what bus-traffic logging takes from outside: a configuration text
// (read, written and read again until it gives the same text), a time
// format applied to a time from the input, and the path of a file that the
// device names (it must stay directly in the fixed folder).

#include "core/FilePath.h"
#include "core/LogsFolderCache.h"
#include "log/LogConfig.h"
#include "log/LogTimestamp.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

const std::string kFixedFolder = "/kx-fuzz/fixed/";

// A text that was written and read once reads back to itself: the pieces
// of a "filename" line keep their blanks only until their first reading.
void checkConfigText(const std::string& text)
{
    kestrix::LogConfig config;
    config.fromText(text);
    kestrix::LogConfig first;
    check(first.fromText(config.toText()));
    const std::string written = first.toText();
    kestrix::LogConfig again;
    check(again.fromText(written));
    check(again.toText() == written);
}

void checkTimeFormat(uint64_t time, const std::string& format)
{
    const std::string formatted = kestrix::formatDateTime(time, format);
    check(formatted.size() < 1024);
}

void checkDeviceFileName(const std::string& name, const std::string& postfix)
{
    kestrix::LogConfig config;
    config.logFileSource = kestrix::LogFileSourceDevice;
    config.filePostfix = postfix;
    config.filePath = name;
    for (const std::string& given : {name, std::string()}) {
        const std::string path = config.makeFileName(given);
        check(path.compare(0, kFixedFolder.size(), kFixedFolder) == 0);
        check(path.find_first_of(utils::PathSeparators, kFixedFolder.size()) == std::string::npos);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = [] {
        // Never the real home: the default folder and the fixed folder are
        // names only; nothing is created below them.
        utils::setLogsFolderOverride("/kx-fuzz/default/");
        kestrix::LogConfig::setGlobalFilePath(kFixedFolder);
        return true;
    }();
    (void)prepared;

    uint64_t time = 0;
    if (size >= sizeof time) {
        std::memcpy(&time, data, sizeof time);
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkConfigText(text);
    const std::string tail = size >= sizeof time ? text.substr(sizeof time) : text;
    // A time format is a C text: it ends at its first zero byte.
    checkTimeFormat(time, std::string(tail.c_str()));
    checkDeviceFileName(tail, std::string(tail.c_str()).substr(0, 64));
    return 0;
}
