#pragma once
// The frame that every exported KXC_ function runs in: the call trace, the
// resolution of a caller's handle to a library object, and the argument
// checks with their texts. A call holds shared ownership of what its handle
// resolved to until it returns, so a concurrent close never destroys an
// object under a running call.

#include "kestrix/kestrix.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace kestrix {
class Channel;
class Connection;
class ConnectionBase;
} // namespace kestrix

namespace kestrix::api {

// ---- call trace -------------------------------------------------------------

// The process-wide switch, off at load; read once on entry and once on exit.
bool callTraceEnabled();
void setCallTraceEnabled(bool enabled);

// Traced parameters by kind: pointer, text, signed, unsigned, callback, one
// character.
struct TracePointer {
    const char* name;
    const void* value;
};
struct TraceText {
    const char* name;
    const char* value;
};
struct TraceSigned {
    const char* name;
    int64_t value;
};
struct TraceUnsigned {
    const char* name;
    uint64_t value;
};
struct TraceCallback {
    const char* name;
    bool set;
};
struct TraceChar {
    const char* name;
    uint8_t value;
};

// One call's trace message: the entry half is built by the constructor when
// the switch is on, the exit half by one of the result functions, which also
// emit the message (category "kxlib.call"). While the switch is off nothing
// is built. A null text parameter emits what was written up to it at once
// and ends the trace there.
class CallTrace {
public:
    template <class... Params>
    explicit CallTrace(const char* function, const Params&... params)
    {
        if (!callTraceEnabled())
            return;
        begin(function);
        [[maybe_unused]] bool first = true;
        (add(params, first), ...);
        endEntry(sizeof...(Params) == 0);
    }
    CallTrace(const CallTrace&) = delete;
    CallTrace& operator=(const CallTrace&) = delete;

    int result(int code);
    KXC_HANDLE result(KXC_HANDLE handle);
    const char* result(const char* text);
    void resultVoid();

private:
    void begin(const char* function);
    void separate(const char* name, bool& first);
    void add(const TracePointer& p, bool& first);
    void add(const TraceText& p, bool& first);
    void add(const TraceSigned& p, bool& first);
    void add(const TraceUnsigned& p, bool& first);
    void add(const TraceCallback& p, bool& first);
    void add(const TraceChar& p, bool& first);
    void endEntry(bool noParameters);
    void finish(const std::string& resultText);

    std::string text_;
    bool entered_ = false;
    bool ended_ = false;  // a null text emitted the message already
};

// The trace's way of writing a pointer: "0x" and lower-case hex, "0" for null.
std::string pointerText(const void* pointer);

// ---- handle resolution ------------------------------------------------------

// A channel resolved for one call, with its connection held as well: the
// channel's methods reach the device through it.
struct ChannelCall {
    std::shared_ptr<Channel> channel;
    std::shared_ptr<Connection> connection;

    explicit operator bool() const { return channel != nullptr; }
    Channel* operator->() const { return channel.get(); }
    Channel& operator*() const { return *channel; }
};

// The object of a handle as the class asked for; empty for 0, an unknown or
// released handle, a dead object, or an object of another class. A channel
// whose connection is gone counts as gone.
ChannelCall resolveChannel(KXC_HANDLE handle);
std::shared_ptr<Connection> resolveConnection(KXC_HANDLE handle);
// A connection of either kind (the close accepts both).
std::shared_ptr<ConnectionBase> resolveAnyConnection(KXC_HANDLE handle);

// A connection's handle, registered in the handle registry; 0 when it cannot
// be registered.
KXC_HANDLE registerConnection(const std::shared_ptr<ConnectionBase>& connection);
// A channel's handle: the one value the registry keeps for it; 0 for none.
KXC_HANDLE channelHandle(Channel* channel);

// The work of KXC_openPort, for the export named function: a port type that
// is no kind of connection is refused with a text naming the function.
KXC_HANDLE openPort(const char* function, const _KXC_PORTINFO& port);

// ---- argument checks --------------------------------------------------------

// Each writes its text to an error stream of category "default" (the text
// becomes the last error) and answers KXC_ERR_INVALID_PARAMETER.
int failNull(const char* name);           // "<name> should not be null"
int failNotPositive(const char* name);    // "<name> should be a positive value"
int failArgument(const std::string& text);
// The same text handling for a failure of another code; answers code.
int failWith(int code, const std::string& text);

} // namespace kestrix::api
