#pragma once
// A debug message (kind 0) in the making: text streamed into it goes to the
// message handler, with the stream's category, when the stream is destroyed.
// Use it as a temporary or a block-scoped object:
//     debug::DebugStream("", 0, "", "kxlib.call") << "KXC_open(" << port << ")";

#include <sstream>
#include <string>

namespace debug {

class DebugStream : public std::stringstream {
public:
    // The file name keeps only its part after the last '/' or '\'; null
    // pointers count as empty texts.
    DebugStream(const char* file, int line, const char* function, const char* category);
    ~DebugStream() override;

    DebugStream(const DebugStream&) = delete;
    DebugStream& operator=(const DebugStream&) = delete;

    const std::string& getFile() const { return file_; }
    const std::string& getCategory() const { return category_; }

private:
    std::string file_;
    int line_;
    std::string function_;
    std::string category_;
};

// Shared by both stream kinds: the base name of a source file path and a
// null-safe copy of a C text.
std::string shortenSourceFileName(const char* file);
std::string textOrEmpty(const char* text);

} // namespace debug
