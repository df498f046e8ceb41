#include "channel/KXCCommandsHandlerArgs.h"

#include "channel/Channel.h"

namespace kestrix {

void KXCCommandsHandlerArgs::setResult(const CommandResult& result)
{
    resultCode_ = result.getCode();
    if (channel_)
        channel_->setLastAnswer(result.getResults());
}

} // namespace kestrix
