#pragma once
// A parser logger that keeps every message, for tests of the command language.

#include "channel/ICommandParserLogger.h"

#include <string>
#include <vector>

namespace kxtest {

class CollectingLogger : public kestrix::utility::ICommandParserLogger {
public:
    void log(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

} // namespace kxtest
