#pragma once
// Where the command language's parser, table and entries send their
// messages: the parser itself only answers success or failure.

#include <string>

namespace kestrix::utility {

class ICommandParserLogger {
public:
    virtual ~ICommandParserLogger() = default;
    virtual void log(const std::string& text) = 0;
};

// Drops every message.
class EmptyLogger : public ICommandParserLogger {
public:
    void log(const std::string&) override {}
};

} // namespace kestrix::utility
