#include "core/ErrorStream.h"

#include "core/DebugStream.h"
#include "core/MessageHandler.h"

namespace debug {

ErrorStream::ErrorStream(const char* file, int line, const char* function, const char* category)
    : line_(line), file_(shortenSourceFileName(file)), function_(textOrEmpty(function)),
      category_(textOrEmpty(category))
{
}

ErrorStream::~ErrorStream()
{
    if (dismissed_)
        return;
    try {
        getMessageHandler().report(MessageKindError, file_, line_, function_, category_, str());
    } catch (...) {
        // A destructor lets nothing pass; a failing callback loses its message.
    }
}

} // namespace debug
