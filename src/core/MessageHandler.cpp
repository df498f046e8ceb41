#include "core/MessageHandler.h"

#include <utility>

namespace debug {
namespace {

thread_local unsigned keptScopes = 0;

} // namespace

LastErrorKept::LastErrorKept()
{
    ++keptScopes;
}

LastErrorKept::~LastErrorKept()
{
    --keptScopes;
}

void MessageHandler::report(int kind, const std::string& file, int line, const std::string& function,
                            const std::string& category, const std::string& text)
{
    std::shared_ptr<const MessageCallback> callback;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (kind == MessageKindError && keptScopes == 0)
            lastError_ = text;
        callback = callback_;
    }
    if (!callback || !*callback)
        return;
    try {
        (*callback)(kind, file, line, function, category, text);
    } catch (...) {
        // The handler never fails; a throwing callback loses its message.
    }
}

void MessageHandler::registerCallback(MessageCallback callback)
{
    auto installed = std::make_shared<const MessageCallback>(std::move(callback));
    {
        std::lock_guard<std::mutex> guard(lock_);
        callback_.swap(installed);
    }
    // The former callback is released here, outside the lock.
    installed.reset();
    report(MessageKindDebug, std::string(), 0, std::string(), "kxlib.internals",
           "sucessfully added message handler");
}

std::string MessageHandler::getLastError() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return lastError_;
}

MessageHandler& getMessageHandler()
{
    static MessageHandler* const handler = new MessageHandler();
    return *handler;
}

} // namespace debug
