#pragma once
// The interpreter of the "[LOG]" command lines that a device sends in its
// debug reports, one per connection. It owns the log files those lines
// create. The log commands themselves are not carried out yet: every
// operation accepts its input and does nothing.

#include <cstdint>
#include <string>

namespace kestrix {

class Channel;
class Connection;

class LogParser {
public:
    explicit LogParser(Connection* owner) : owner_(owner) {}
    // Closes the log files that the device's commands created.
    ~LogParser() { closeAllLogFiles(); }
    LogParser(const LogParser&) = delete;
    LogParser& operator=(const LogParser&) = delete;

    // Carries out every log command line of the text (after "[LOG]").
    void parseDebugMessage(Channel* channel, const std::string& text);
    // Closes every log file the device's commands created on this connection.
    void closeAllLogFiles();
    // Writes an application comment into those log files.
    void addComment(const std::string& comment, uint64_t channel);

    Connection* getOwner() const { return owner_; }

private:
    Connection* owner_;
};

} // namespace kestrix
