#include "api/ExportFrame.h"

#include "channel/Channel.h"
#include "core/DebugStream.h"
#include "core/ErrorStream.h"
#include "core/PropertyManagerInterface.h"
#include "core/SharedObject.h"
#include "device/Connection.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>

namespace kestrix::api {
namespace {

std::atomic<bool> traceSwitch{false};

// Milliseconds of Unix time, as the trace writes its times.
long long wallClockMs()
{
    using namespace std::chrono;
    return static_cast<long long>(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() /
                                  1000000);
}

void emit(const std::string& text)
{
    debug::DebugStream("", 0, "", "kxlib.call") << text;
}

template <class T>
std::shared_ptr<T> resolveAs(KXC_HANDLE handle)
{
    const SharedObject::InterfacePtr object = SharedObject::lookup(static_cast<SharedObject::Handle>(handle));
    if (!object)
        return {};
    return std::dynamic_pointer_cast<T>(object->getSharedBaseItem());
}

} // namespace

bool callTraceEnabled()
{
    return traceSwitch.load(std::memory_order_relaxed);
}

void setCallTraceEnabled(bool enabled)
{
    traceSwitch.store(enabled, std::memory_order_relaxed);
}

std::string pointerText(const void* pointer)
{
    if (!pointer)
        return "0";
    char text[2 + 2 * sizeof(uintptr_t) + 1];
    std::snprintf(text, sizeof text, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(pointer));
    return text;
}

void CallTrace::begin(const char* function)
{
    entered_ = true;
    text_ = function;
    text_ += '(';
}

void CallTrace::separate(const char* name, bool& first)
{
    if (!first)
        text_ += ", ";
    first = false;
    text_ += name;
    text_ += '=';
}

void CallTrace::add(const TracePointer& p, bool& first)
{
    if (ended_)
        return;
    separate(p.name, first);
    text_ += pointerText(p.value);
}

void CallTrace::add(const TraceText& p, bool& first)
{
    if (ended_)
        return;
    separate(p.name, first);
    if (!p.value) {
        // A null text ends the message where it stands.
        ended_ = true;
        emit(text_);
        return;
    }
    text_ += p.value;
}

void CallTrace::add(const TraceSigned& p, bool& first)
{
    if (ended_)
        return;
    separate(p.name, first);
    text_ += std::to_string(p.value);
}

void CallTrace::add(const TraceUnsigned& p, bool& first)
{
    if (ended_)
        return;
    separate(p.name, first);
    text_ += std::to_string(p.value);
}

void CallTrace::add(const TraceCallback& p, bool& first)
{
    if (ended_)
        return;
    separate(p.name, first);
    text_ += p.set ? '1' : '0';
}

void CallTrace::add(const TraceChar& p, bool& first)
{
    if (ended_)
        return;
    separate(p.name, first);
    // A zero byte would end the text for every reader of the message.
    if (p.value == 0)
        text_ += "\\x00";
    else
        text_ += static_cast<char>(p.value);
}

void CallTrace::endEntry(bool noParameters)
{
    if (ended_)
        return;
    if (noParameters)
        text_ += "void";
    text_ += ")@";
    text_ += std::to_string(wallClockMs());
}

void CallTrace::finish(const std::string& resultText)
{
    if (ended_ || !callTraceEnabled())
        return;
    // Switched on during the call: the exit half alone.
    if (!entered_)
        text_.clear();
    text_ += " = ";
    text_ += resultText;
    text_ += '@';
    text_ += std::to_string(wallClockMs());
    emit(text_);
}

int CallTrace::result(int code)
{
    if (callTraceEnabled())
        finish(std::to_string(code));
    return code;
}

KXC_HANDLE CallTrace::result(KXC_HANDLE handle)
{
    if (callTraceEnabled())
        finish(pointerText(handle));
    return handle;
}

const char* CallTrace::result(const char* text)
{
    if (callTraceEnabled())
        finish(text ? text : "");
    return text;
}

void CallTrace::resultVoid()
{
    if (callTraceEnabled())
        finish("void");
}

ChannelCall resolveChannel(KXC_HANDLE handle)
{
    ChannelCall call;
    std::shared_ptr<Channel> channel = resolveAs<Channel>(handle);
    if (!channel)
        return call;
    call.connection = std::dynamic_pointer_cast<Connection>(channel->getParent());
    if (call.connection)
        call.channel = std::move(channel);
    return call;
}

std::shared_ptr<Connection> resolveConnection(KXC_HANDLE handle)
{
    return resolveAs<Connection>(handle);
}

std::shared_ptr<ConnectionBase> resolveAnyConnection(KXC_HANDLE handle)
{
    return resolveAs<ConnectionBase>(handle);
}

KXC_HANDLE registerConnection(const std::shared_ptr<ConnectionBase>& connection)
{
    if (!connection)
        return nullptr;
    return SharedObject::getHandle(connection->getPropertyManager());
}

KXC_HANDLE channelHandle(Channel* channel)
{
    return channel ? SharedObject::getHandle(channel->getPropertyManager()) : nullptr;
}

int failWith(int code, const std::string& text)
{
    debug::ErrorStream("", 0, "", "default") << text;
    return code;
}

int failArgument(const std::string& text)
{
    return failWith(KXC_ERR_INVALID_PARAMETER, text);
}

int failNull(const char* name)
{
    return failArgument(std::string(name) + " should not be null");
}

int failNotPositive(const char* name)
{
    return failArgument(std::string(name) + " should be a positive value");
}

} // namespace kestrix::api
