// The callback registrations: each export fills or empties one callback slot
// of a channel (two for the jumbo-frame forms) with an adapter that calls the
// application's function with the handle given at registration and the
// report's record by value (the debug text as a pointer).

#include "api/ExportFrame.h"
#include "channel/Channel.h"
#include "channel/ReportRecords.h"

using namespace kestrix;
using namespace kestrix::api;

namespace {

enum CallbackForm : uint32_t {
    FormPlain = 1,
    FormUserData = 2,
};

// What the application's function receives for a slot's value.
template <class Record>
const Record& argumentOf(const Record& record)
{
    return record;
}

const char* argumentOf(const DebugValue& text)
{
    return text.get().c_str();
}

template <int Tag>
const _KXC_DTL& argumentOf(const utils::phantom_type_int<_KXC_DTL, Tag>& message)
{
    return message.get();
}

template <ReportType Kind>
using SlotValue = typename ReportKindTraits<Kind>::Value;
template <ReportType Kind>
using Argument = std::decay_t<decltype(argumentOf(std::declval<const SlotValue<Kind>&>()))>;

template <class Arg>
void call(const ReportCallback& self, const Arg& argument)
{
    if (self.form == FormUserData)
        reinterpret_cast<void (*)(KXC_HANDLE, Arg, void*)>(self.function)(self.handle, argument, self.user);
    else
        reinterpret_cast<void (*)(KXC_HANDLE, Arg)>(self.function)(self.handle, argument);
}

template <ReportType Kind>
void invokeKind(const ReportCallback& self, const void* value)
{
    call<Argument<Kind>>(self, argumentOf(*static_cast<const SlotValue<Kind>*>(value)));
}

// The frame slot of a jumbo-frame registration: each frame widened.
void invokeJumboFromFrame(const ReportCallback& self, const void* value)
{
    _KXC_JUMBO_FRAME jumbo;
    convertFrameToJumboFrame(jumbo, *static_cast<const _KXC_FRAME*>(value));
    call<_KXC_JUMBO_FRAME>(self, jumbo);
}

template <class Function>
ReportCallback adapterOf(ReportCallback::Invoke invoke, KXC_HANDLE handle, Function function, uint32_t form,
                         void* user)
{
    return makeReportCallback(invoke, function, form, handle, user);
}

// Fills (or, for a null function, empties) the slot of one kind.
template <ReportType Kind, class Function>
int registerSlot(const char* name, const char* handleName, KXC_HANDLE handle, Function function, uint32_t form,
                 void* user)
{
    CallTrace trace(name, TracePointer{handleName, handle}, TraceCallback{"callback", function != nullptr});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    channel->getCallbackSlot(Kind).set(adapterOf(invokeKind<Kind>, handle, function, form, user));
    return trace.result(KXC_OK);
}

// The jumbo slot first, then the frame slot with the widening adapter.
template <class Function>
int registerJumbo(const char* name, const char* handleName, KXC_HANDLE handle, Function function, uint32_t form,
                  void* user)
{
    CallTrace trace(name, TracePointer{handleName, handle}, TraceCallback{"callback", function != nullptr});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    channel->getCallbackSlot(ReportJumboFrame)
        .set(adapterOf(invokeKind<ReportJumboFrame>, handle, function, form, user));
    channel->getCallbackSlot(ReportFrame).set(adapterOf(invokeJumboFromFrame, handle, function, form, user));
    return trace.result(KXC_OK);
}

// The stdcall forms go through the user-data form with an adapter that
// finds the caller's function in the user pointer.
template <class Arg, class StdcallFunction>
void stdcallAdapter(KXC_HANDLE handle, Arg argument, void* user)
{
    reinterpret_cast<StdcallFunction>(user)(handle, argument);
}

void stdcallErrorAdapter(KXC_HANDLE handle, _KXC_ERROR error, void* user)
{
    reinterpret_cast<KXC_ERROR_CALLBACK_STDCALL>(user)(handle, &error);
}

template <class UserDataFunction, class StdcallFunction>
int viaUserData(int (*userDataForm)(KXC_HANDLE, UserDataFunction, void*), UserDataFunction adapter,
                KXC_HANDLE handle, StdcallFunction function)
{
    if (!function)
        return userDataForm(handle, nullptr, nullptr);
    return userDataForm(handle, adapter, reinterpret_cast<void*>(function));
}

} // namespace

// ---- plain forms ----------------------------------------------------------------

int KXC_registerFrameCallback(KXC_HANDLE hChannel, KXC_FRAME_CALLBACK callback)
{
    return registerSlot<ReportFrame>("KXC_registerFrameCallback", "hChannel", hChannel, callback, FormPlain, nullptr);
}

int KXC_registerJumboFrameCallback(KXC_HANDLE handle, KXC_JUMBO_FRAME_CALLBACK callback)
{
    return registerJumbo("KXC_registerJumboFrameCallback", "handle", handle, callback, FormPlain, nullptr);
}

int KXC_registerSignalCallback(KXC_HANDLE hChannel, KXC_SIGNAL_CALLBACK callback)
{
    return registerSlot<ReportSignal>("KXC_registerSignalCallback", "hChannel", hChannel, callback, FormPlain,
                                      nullptr);
}

int KXC_registerErrorCallback(KXC_HANDLE hChannel, KXC_ERROR_CALLBACK callback)
{
    return registerSlot<ReportError>("KXC_registerErrorCallback", "hChannel", hChannel, callback, FormPlain, nullptr);
}

int KXC_registerEventCallback(KXC_HANDLE hChannel, KXC_EVENT_CALLBACK callback)
{
    return registerSlot<ReportEvent>("KXC_registerEventCallback", "hChannel", hChannel, callback, FormPlain, nullptr);
}

int KXC_registerDebugCallback(KXC_HANDLE hChannel, KXC_DEBUG_CALLBACK callback)
{
    return registerSlot<ReportDebug>("KXC_registerDebugCallback", "hChannel", hChannel, callback, FormPlain, nullptr);
}

int KXC_registerMacroStateCallback(KXC_HANDLE hChannel, KXC_MACROSTATE_CALLBACK callback)
{
    return registerSlot<ReportMacroState>("KXC_registerMacroStateCallback", "hChannel", hChannel, callback,
                                          FormPlain, nullptr);
}

int KXC_registerDTLRequestCallback(KXC_HANDLE hChannel, KXC_DTL_CALLBACK callback)
{
    return registerSlot<ReportDTLRequest>("KXC_registerDTLRequestCallback", "hChannel", hChannel, callback,
                                          FormPlain, nullptr);
}

int KXC_registerDTLResponseCallback(KXC_HANDLE hChannel, KXC_DTL_CALLBACK callback)
{
    return registerSlot<ReportDTLResponse>("KXC_registerDTLResponseCallback", "hChannel", hChannel, callback,
                                           FormPlain, nullptr);
}

// ---- user-data forms ------------------------------------------------------------

int KXC_registerUserDataFrameCallback(KXC_HANDLE hChannel, KXC_USERDATA_FRAME_CALLBACK callback, void* user)
{
    return registerSlot<ReportFrame>("KXC_registerUserDataFrameCallback", "hChannel", hChannel, callback,
                                     FormUserData, user);
}

int KXC_registerUserDataJumboFrameCallback(KXC_HANDLE hChannel, KXC_USERDATA_JUMBO_FRAME_CALLBACK callback,
                                           void* user)
{
    return registerJumbo("KXC_registerUserDataJumboFrameCallback", "hChannel", hChannel, callback, FormUserData,
                         user);
}

int KXC_registerUserDataSignalCallback(KXC_HANDLE hChannel, KXC_USERDATA_SIGNAL_CALLBACK callback, void* user)
{
    return registerSlot<ReportSignal>("KXC_registerUserDataSignalCallback", "hChannel", hChannel, callback,
                                      FormUserData, user);
}

int KXC_registerUserDataErrorCallback(KXC_HANDLE hChannel, KXC_USERDATA_ERROR_CALLBACK callback, void* user)
{
    return registerSlot<ReportError>("KXC_registerUserDataErrorCallback", "hChannel", hChannel, callback,
                                     FormUserData, user);
}

int KXC_registerUserDataEvent(KXC_HANDLE hChannel, KXC_USERDATA_EVENT_CALLBACK callback, void* user)
{
    return registerSlot<ReportEvent>("KXC_registerUserDataEvent", "hChannel", hChannel, callback, FormUserData,
                                     user);
}

int KXC_registerUserDataEventCallback(KXC_HANDLE hChannel, KXC_USERDATA_EVENT_CALLBACK callback, void* user)
{
    return KXC_registerUserDataEvent(hChannel, callback, user);
}

int KXC_registerUserDataDebugCallback(KXC_HANDLE hChannel, KXC_USERDATA_DEBUG_CALLBACK callback, void* user)
{
    return registerSlot<ReportDebug>("KXC_registerUserDataDebugCallback", "hChannel", hChannel, callback,
                                     FormUserData, user);
}

int KXC_registerUserDataMacroStateCallback(KXC_HANDLE hChannel, KXC_USERDATA_MACROSTATE_CALLBACK callback,
                                           void* user)
{
    return registerSlot<ReportMacroState>("KXC_registerUserDataMacroStateCallback", "hChannel", hChannel, callback,
                                          FormUserData, user);
}

int KXC_registerUserDataDTLRequestCallback(KXC_HANDLE hChannel, KXC_USERDATA_DTL_CALLBACK callback, void* user)
{
    return registerSlot<ReportDTLRequest>("KXC_registerUserDataDTLRequestCallback", "hChannel", hChannel, callback,
                                          FormUserData, user);
}

int KXC_registerUserDataDTLResponseCallback(KXC_HANDLE hChannel, KXC_USERDATA_DTL_CALLBACK callback, void* user)
{
    return registerSlot<ReportDTLResponse>("KXC_registerUserDataDTLResponseCallback", "hChannel", hChannel,
                                           callback, FormUserData, user);
}

// ---- stdcall forms --------------------------------------------------------------

int KXC_registerFrameCallbackSTDCall(KXC_HANDLE hChannel, KXC_FRAME_CALLBACK_STDCALL callback)
{
    return viaUserData(KXC_registerUserDataFrameCallback,
                       stdcallAdapter<_KXC_FRAME, KXC_FRAME_CALLBACK_STDCALL>, hChannel, callback);
}

int KXC_registerJumboFrameCallbackSTDCall(KXC_HANDLE hChannel, KXC_JUMBO_FRAME_CALLBACK_STDCALL callback)
{
    return viaUserData(KXC_registerUserDataJumboFrameCallback,
                       stdcallAdapter<_KXC_JUMBO_FRAME, KXC_JUMBO_FRAME_CALLBACK_STDCALL>, hChannel, callback);
}

int KXC_registerSignalCallbackSTDCall(KXC_HANDLE hChannel, KXC_SIGNAL_CALLBACK_STDCALL callback)
{
    return viaUserData(KXC_registerUserDataSignalCallback,
                       stdcallAdapter<_KXC_SIGNAL, KXC_SIGNAL_CALLBACK_STDCALL>, hChannel, callback);
}

int KXC_registerErrorCallbackSTDCall(KXC_HANDLE hChannel, KXC_ERROR_CALLBACK_STDCALL callback)
{
    return viaUserData(KXC_registerUserDataErrorCallback, stdcallErrorAdapter, hChannel, callback);
}

int KXC_registerEventCallbackSTDCall(KXC_HANDLE hChannel, KXC_EVENT_CALLBACK_STDCALL callback)
{
    return viaUserData(KXC_registerUserDataEvent, stdcallAdapter<_KXC_EVENT, KXC_EVENT_CALLBACK_STDCALL>,
                       hChannel, callback);
}

int KXC_registerMacroStateCallbackSTDCall(KXC_HANDLE hChannel, KXC_MACROSTATE_CALLBACK_STDCALL callback)
{
    return viaUserData(KXC_registerUserDataMacroStateCallback,
                       stdcallAdapter<_KXC_MACROSTATE, KXC_MACROSTATE_CALLBACK_STDCALL>, hChannel, callback);
}

int KXC_registerDTLRequestCallbackSTDCall(KXC_HANDLE hChannel, KXC_DTL_CALLBACK_STDCALL callback)
{
    return viaUserData(KXC_registerUserDataDTLRequestCallback,
                       stdcallAdapter<_KXC_DTL, KXC_DTL_CALLBACK_STDCALL>, hChannel, callback);
}

int KXC_registerDTLResponseCallbackSTDCall(KXC_HANDLE hChannel, KXC_DTL_CALLBACK_STDCALL callback)
{
    return viaUserData(KXC_registerUserDataDTLResponseCallback,
                       stdcallAdapter<_KXC_DTL, KXC_DTL_CALLBACK_STDCALL>, hChannel, callback);
}
