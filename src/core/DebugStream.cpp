#include "core/DebugStream.h"

#include "core/MessageHandler.h"

#include <cstring>

namespace debug {

std::string textOrEmpty(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::string shortenSourceFileName(const char* file)
{
    if (!file)
        return {};
    const char* base = file;
    for (const char* p = file; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return base;
}

DebugStream::DebugStream(const char* file, int line, const char* function, const char* category)
    : file_(shortenSourceFileName(file)), line_(line), function_(textOrEmpty(function)),
      category_(textOrEmpty(category))
{
}

DebugStream::~DebugStream()
{
    try {
        getMessageHandler().report(MessageKindDebug, file_, line_, function_, category_, str());
    } catch (...) {
        // A destructor lets nothing pass; a failing callback loses its message.
    }
}

} // namespace debug
