#pragma once
// The one process-wide receiver of every diagnostic message of the library:
// it keeps the text of the most recent error as the last error and forwards
// each message to the callback that the application registered.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace debug {

// Kind of a message, carried as a plain int.
inline constexpr int MessageKindDebug = 0;
inline constexpr int MessageKindWarning = 1;
inline constexpr int MessageKindError = 2;

// (kind, file, line, function, category, text)
using MessageCallback = std::function<void(int, const std::string&, int, const std::string&,
                                           const std::string&, const std::string&)>;

class MessageHandler {
public:
    MessageHandler() = default;
    MessageHandler(const MessageHandler&) = delete;
    MessageHandler& operator=(const MessageHandler&) = delete;

    // Delivers one message: an error (kind 2) replaces the last error, then the
    // callback, when one is installed, runs on the calling thread. The callback
    // is called without any lock of the handler held, so it may report, read
    // the last error or install another callback itself.
    void report(int kind, const std::string& file, int line, const std::string& function,
                const std::string& category, const std::string& text);

    // Installs the application's callback in place of the one before (an empty
    // function stops forwarding) and confirms it with the debug message
    // "sucessfully added message handler" in "kxlib.internals", which already
    // reaches the new callback. A report running on another thread finishes
    // with the callback it started with.
    void registerCallback(MessageCallback callback);

    // A copy of the text of the most recent error; empty until the first one.
    std::string getLastError() const;

private:
    mutable std::mutex lock_;
    std::shared_ptr<const MessageCallback> callback_;
    std::string lastError_;
};

// While one lives on a thread, the errors that thread reports still reach the
// callback but leave the last error as it is: the failure of a follow-up step
// does not hide the failure that led to it. Scopes nest.
class LastErrorKept {
public:
    LastErrorKept();
    ~LastErrorKept();
    LastErrorKept(const LastErrorKept&) = delete;
    LastErrorKept& operator=(const LastErrorKept&) = delete;
};

// The process-wide handler. It is made on first use, so that static
// initialisers of any file may already report, and is never destroyed, so that
// destructors that run at unload may still report.
MessageHandler& getMessageHandler();

} // namespace debug
