#pragma once
// The output of an SDF writer: it hands out one DP message at a time and takes
// each one over when the writer has completed it.
//
// Contract: the writer context that getBuffer returns has room for the sink's
// message capacity in bytes of message (the context header lies outside that
// room) and already holds the message name. The context and its bytes stay
// valid until the next getBuffer call, so that the writer can feed the
// completed message to its CRC observers after messageDone.

#include <cstdint>

#include "dp/DpCodec.h"

namespace sdf::serialize {

class SDFSerializeHandler {
public:
    virtual ~SDFSerializeHandler() = default;

    // A new message named messageName; null when the sink cannot make one.
    virtual DP_Context* getBuffer(const char* messageName) = 0;
    // Ends the current message with the DP end tag and takes it over. Answers
    // the codec's result of ending it (0 success); a message that could not be
    // ended is not kept.
    virtual int messageDone() = 0;
    // A write failed: messageIndex messages were completed before, the failing
    // message had elementIndex elements (its name counted), errorCode is the
    // DP writer's result.
    virtual void reportError(const char* file, int32_t line, const char* function, uint32_t messageIndex,
                             uint32_t elementIndex, int32_t errorCode, const char* text) = 0;
};

} // namespace sdf::serialize
