#pragma once
// A private folder for the debug logs of one test, and the lines a log got.

#include "core/LogDumper.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kxtest {

class DebugLogFolder {
public:
    DebugLogFolder()
    {
        char pattern[] = "/tmp/kx_debuglog_XXXXXX";
        if (::mkdtemp(pattern))  // mode 0700, as the log requires
            place_.folder = pattern;
    }
    ~DebugLogFolder() { std::filesystem::remove_all(place_.folder); }

    const kestrix::DebugLogPlace& place() const { return place_; }

    // The texts of the lines of a log file, without the time and level columns.
    std::vector<std::string> lines(const std::string& logName) const
    {
        std::vector<std::string> out;
        std::ifstream in(place_.folder + "/" + logName + ".log");
        for (std::string line; std::getline(in, line);) {
            // "<ms> <s>.<ms>s <ms>.<us>ms <L> <text>": the text follows the level letter.
            const std::size_t ms = line.find("ms ");
            if (ms != std::string::npos && ms + 5 <= line.size())
                out.push_back(line.substr(ms + 5));
        }
        return out;
    }

    bool contains(const std::string& logName, const std::string& text) const
    {
        for (const std::string& line : lines(logName)) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    kestrix::DebugLogPlace place_;
};

} // namespace kxtest
