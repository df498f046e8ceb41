#pragma once
// Helpers of the conversion tests: the canonical lines of a converted model
// that describe items of one class.

#include "support/ModelCompare.h"

#include <sstream>
#include <string>
#include <vector>

namespace kxtest {

// The lines of describeModel(root) whose class is `className`, without
// their indentation.
inline std::vector<std::string> linesOf(const std::shared_ptr<utils::BaseItem>& root, const std::string& className)
{
    std::vector<std::string> out;
    std::istringstream in(describeModel(root));
    for (std::string line; std::getline(in, line);) {
        const auto start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, className.size() + 1, className + " ") == 0)
            out.push_back(line.substr(start));
    }
    return out;
}

} // namespace kxtest
