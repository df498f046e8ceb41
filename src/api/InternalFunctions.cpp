// The internal exports for tools and test programs: switches, the message
// handler and progress callback, SDF models as shared pointers, signal and
// download CRC helpers, and the pointer forms of the callback registrations.

#include "api/ExportFrame.h"
#include "api/SdfHandles.h"
#include "channel/Channel.h"
#include "channel/ReceivedReport.h"
#include "core/DebugStream.h"
#include "core/LoadSettings.h"
#include "core/MessageHandler.h"
#include "device/Connection.h"
#include "device/ConnectionASCII.h"
#include "kestrix/kestrix_internal.hpp"
#include "sdf/creator/LoadLDFText.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/SDFFile.h"

#include <atomic>
#include <string_view>

using namespace kestrix;
using namespace kestrix::api;

namespace {

std::atomic<bool> networkDevicesSwitch{false};

void reportSwitch(bool enabled, const char* what)
{
    debug::DebugStream("", 0, "", "kxlib.internals") << (enabled ? "enabled " : "disabled ") << what;
}

// The signal of a channel's section that the two signal helpers read.
int findSignal(void* handle, int signalNr, std::shared_ptr<sdf::model::AbstractSignal>& signal)
{
    const ChannelCall channel = resolveChannel(handle);
    if (!channel || channel->type() == ChannelDevice)
        return KXC_ERR_INVALID_HANDLE;
    const std::shared_ptr<sdf::model::AbstractSection> section = channel->section();
    if (!section || !section->getSimplified())
        return failWith(KXC_ERR_NO_SDF, "the channel holds no SDF section");
    if (signalNr >= 0)
        signal = section->getSignalByIndex(static_cast<uint64_t>(signalNr));
    return signal ? KXC_OK : failArgument("signal number " + std::to_string(signalNr) + " does not exist");
}

// ---- pointer registrations ----------------------------------------------------------

constexpr uint32_t kFormPointer = 3;

template <class Record>
const Record& recordOf(const Record& value)
{
    return value;
}

template <int Tag>
const _KXC_DTL& recordOf(const utils::phantom_type_int<_KXC_DTL, Tag>& value)
{
    return value.get();
}

template <ReportType Kind>
void invokePointer(const ReportCallback& self, const void* value)
{
    const auto& record = recordOf(*static_cast<const typename ReportKindTraits<Kind>::Value*>(value));
    using Record = std::decay_t<decltype(record)>;
    reinterpret_cast<void (*)(KXC_HANDLE, const Record*, void*)>(self.function)(self.handle, &record, self.user);
}

void invokeAllFrame(const ReportCallback& self, const void* value)
{
    reinterpret_cast<KX_ALLFRAME_POINTER_CALLBACK>(self.function)(
        self.handle, static_cast<const _KXC_FRAME*>(value), nullptr, self.user);
}

void invokeAllJumbo(const ReportCallback& self, const void* value)
{
    reinterpret_cast<KX_ALLFRAME_POINTER_CALLBACK>(self.function)(
        self.handle, nullptr, static_cast<const _KXC_JUMBO_FRAME*>(value), self.user);
}

template <class Function>
ReportCallback pointerAdapter(ReportCallback::Invoke invoke, KXC_HANDLE handle, Function function, void* user)
{
    return makeReportCallback(invoke, function, kFormPointer, handle, user);
}

template <ReportType Kind, class Function>
int registerPointer(KXC_HANDLE handle, Function function, void* user)
{
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return KXC_ERR_INVALID_HANDLE;
    channel->getCallbackSlot(Kind).set(pointerAdapter(invokePointer<Kind>, handle, function, user));
    return KXC_OK;
}

std::shared_ptr<Connection> connectionOf(void* handle)
{
    return resolveConnection(static_cast<KXC_HANDLE>(handle));
}

} // namespace

// ---- switches and registrations ------------------------------------------------------

void __setDLLCallsDebugEnabled(bool enabled)
{
    setCallTraceEnabled(enabled);
    reportSwitch(enabled, "library call logging");
}

void __setNetworkDevicesEnabled(bool enabled)
{
    networkDevicesSwitch.store(enabled);
    reportSwitch(enabled, "network device support");
}

void __setSDFCRCMismatchRaisesError(bool enabled)
{
    utils::setSDFCRCMismatchRaisesError(enabled);
    reportSwitch(enabled, "sdf crc checking");
}

void __registerDLLMessageHandler(KX_MESSAGE_HANDLER handler)
{
    debug::getMessageHandler().registerCallback(std::move(handler));
}

void __registerProgressCallback(KX_PROGRESS_CALLBACK callback)
{
    utils::registerProgressCallback(std::move(callback));
}

// ---- helpers ----------------------------------------------------------------------------

int __getKestrixPorts(uint32_t* ports)
{
    if (!ports)
        return failNull("ports");
    _KXC_PORTINFO found[64];
    const int capacity = 64;
    const int result = KXC_getKestrixPortsTimout(found, &capacity, 0);
    const int count = result < 0 ? 0 : result;
    ports[0] = static_cast<uint32_t>(count);
    for (int i = 0; i < count; ++i)
        ports[i + 1] = found[i].portNr;
    return result;
}

bool kestrix::__getNextAnswer(std::string& buffer, std::string& line)
{
    return getNextAnswer(buffer, line);
}

std::shared_ptr<sdf::model::AbstractSection> __getSection(void* handle)
{
    const ChannelCall channel = resolveChannel(handle);
    return channel ? channel->section() : nullptr;
}

void __setSDF(void* handle, std::shared_ptr<sdf::model::SDFFile> model)
{
    const std::shared_ptr<Connection> connection = connectionOf(handle);
    if (!connection)
        return;
    connection->setSdfFile(model);
    connection->assignSections(model);
}

void __setSDFExt(void* handle, void* sdf)
{
    if (std::shared_ptr<sdf::model::SDFFile> model = resolveSdf(sdf))
        __setSDF(handle, std::move(model));
}

int __getSignalRange(void* handle, int signalNr, unsigned long long* min, unsigned long long* max)
{
    std::shared_ptr<sdf::model::AbstractSignal> signal;
    if (const int found = findSignal(handle, signalNr, signal); found != KXC_OK)
        return found;
    if (!min || !max)
        return failNull(min ? "max" : "min");
    *min = signal->minimum();
    *max = signal->maximum();
    return KXC_OK;
}

int kestrix::__isSigned(void* handle, int signalNr, bool* result)
{
    std::shared_ptr<sdf::model::AbstractSignal> signal;
    if (const int found = findSignal(handle, signalNr, signal); found != KXC_OK)
        return found;
    if (!result)
        return failNull("result");
    *result = signal->isSigned();
    return KXC_OK;
}

int __calculateDownloadCRC(void* handle, std::shared_ptr<sdf::model::SDFFile> model)
{
    const std::shared_ptr<Connection> connection = connectionOf(handle);
    if (!connection || !model)
        return 0;
    return static_cast<int>(connection->calculateDownloadCRC(model));
}

int __calculateDownloadCRCExt(void* handle, void* sdf)
{
    std::shared_ptr<sdf::model::SDFFile> model = resolveSdf(sdf);
    return model ? __calculateDownloadCRC(handle, std::move(model)) : 0;
}

std::shared_ptr<sdf::model::SDFFile> __loadSDF(const char* path)
{
    std::vector<uint8_t> bytes;
    if (!path || !readModelFile(path, bytes))
        return nullptr;
    std::shared_ptr<sdf::model::SDFFile> model = readSdfModel(bytes, path);
    if (!model)
        return nullptr;
    model->setFileName(path);
    return model;
}

std::shared_ptr<sdf::model::SDFFile> __loadLDF(const char* path)
{
    std::vector<uint8_t> bytes;
    if (!path || !readModelFile(path, bytes))
        return nullptr;
    return sdf::serialize::loadLDFText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                       path)
        .file;
}

// ---- pointer registrations ------------------------------------------------------------------

int __registerSignalPointerCallbackFunction(KXC_HANDLE hChannel, KX_SIGNAL_POINTER_CALLBACK callback, void* user)
{
    return registerPointer<ReportSignal>(hChannel, callback, user);
}

int __registerErrorPointerCallbackFunction(KXC_HANDLE hChannel, KX_ERROR_POINTER_CALLBACK callback, void* user)
{
    return registerPointer<ReportError>(hChannel, callback, user);
}

int __registerMacroStatePointerCallbackFunction(KXC_HANDLE hChannel, KX_MACROSTATE_POINTER_CALLBACK callback,
                                                void* user)
{
    return registerPointer<ReportMacroState>(hChannel, callback, user);
}

int __registerDTLRequestPointerCallbackFunction(KXC_HANDLE hChannel, KX_DTL_POINTER_CALLBACK callback, void* user)
{
    return registerPointer<ReportDTLRequest>(hChannel, callback, user);
}

int __registerDTLResponsePointerCallbackFunction(KXC_HANDLE hChannel, KX_DTL_POINTER_CALLBACK callback, void* user)
{
    return registerPointer<ReportDTLResponse>(hChannel, callback, user);
}

int __registerEventPointerCallbackFunction(KXC_HANDLE hChannel, KX_EVENT_POINTER_CALLBACK callback, void* user)
{
    return registerPointer<ReportEvent>(hChannel, callback, user);
}

int __registerAllFramePointerCallbackFunction(KXC_HANDLE hChannel, KX_ALLFRAME_POINTER_CALLBACK callback, void* user)
{
    const ChannelCall channel = resolveChannel(hChannel);
    if (!channel)
        return KXC_ERR_INVALID_HANDLE;
    channel->getCallbackSlot(ReportFrame).set(pointerAdapter(invokeAllFrame, hChannel, callback, user));
    channel->getCallbackSlot(ReportJumboFrame).set(pointerAdapter(invokeAllJumbo, hChannel, callback, user));
    return KXC_OK;
}
