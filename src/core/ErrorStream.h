#pragma once
// An error message (kind 2) in the making: when the stream is destroyed its
// text goes to the message handler and becomes the process-wide last error,
// unless the stream was dismissed.
//     debug::ErrorStream("", 0, "", "default") << "pErrorBuffer should not be null";

#include <sstream>
#include <string>

namespace debug {

class ErrorStream : public std::ostringstream {
public:
    // The file name keeps only its part after the last '/' or '\'; null
    // pointers count as empty texts.
    ErrorStream(const char* file, int line, const char* function, const char* category);
    ~ErrorStream() override;

    ErrorStream(const ErrorStream&) = delete;
    ErrorStream& operator=(const ErrorStream&) = delete;

    // The message is dropped: it neither reaches the handler nor the last error.
    void dismiss() { dismissed_ = true; }
    bool isDismissed() const { return dismissed_; }

    const std::string& getFile() const { return file_; }
    const std::string& getCategory() const { return category_; }

private:
    bool dismissed_ = false;
    int line_;
    std::string file_;
    std::string function_;
    std::string category_;
};

} // namespace debug
