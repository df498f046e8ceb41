#pragma once
// The command table's logger: every message becomes an error of the
// category "kxlib.cparser", and so the last error text.

#include "channel/ICommandParserLogger.h"

namespace kestrix {

class KXCCommandLogger : public utility::ICommandParserLogger {
public:
    void log(const std::string& text) override;
};

} // namespace kestrix
