// The version and error-text exports.

#include "api/ExportFrame.h"
#include "core/ErrorCatalog.h"
#include "core/LibraryVersion.h"
#include "core/MessageHandler.h"

#include <cstring>
#include <string>

using namespace kestrix;
using namespace kestrix::api;

namespace {

void writeIfGiven(int* out, int value)
{
    if (out)
        *out = value;
}

} // namespace

void KXC_getVersion(int* major, int* minor)
{
    CallTrace trace("KXC_getVersion", TracePointer{"major", major}, TracePointer{"minor", minor});
    writeIfGiven(major, getLibraryVersionMajor());
    writeIfGiven(minor, getLibraryVersionMinor());
    trace.resultVoid();
}

void KXC_getExtendedVersion(int* major, int* minor, int* patch, int* buildrev)
{
    CallTrace trace("KXC_getExtendedVersion", TracePointer{"major", major}, TracePointer{"minor", minor},
                    TracePointer{"patch", patch}, TracePointer{"buildrev", buildrev});
    writeIfGiven(major, getLibraryVersionMajor());
    writeIfGiven(minor, getLibraryVersionMinor());
    writeIfGiven(patch, getLibraryVersionPatch());
    writeIfGiven(buildrev, getLibraryVersionBuild());
    trace.resultVoid();
}

const char* KXC_getVersionString(void)
{
    CallTrace trace("KXC_getVersionString");
    return trace.result(getLibraryVersionText());
}

const char* KXC_getErrorString(int code)
{
    return getShortErrorText(code);
}

int KXC_getDetailedErrorString(int code, int reportParameter, char* buffer, uint32_t bufferSize)
{
    if (!buffer)
        return failNull("buffer");
    const int32_t described = formatDetailedErrorText(static_cast<uint32_t>(code),
                                                      static_cast<uint32_t>(reportParameter), buffer, bufferSize);
    if (described < 0)
        return failWith(KXC_ERR_BUFFER_TOO_SMALL, "bufferSize " + std::to_string(bufferSize) +
                                                      " is too small for the text of code " + std::to_string(code));
    return described;
}

int KXC_getLastError(KXC_HANDLE handle, char* pErrorBuffer, int bufferLength)
{
    CallTrace trace("KXC_getLastError", TracePointer{"handle", handle}, TracePointer{"pErrorBuffer", pErrorBuffer},
                    TraceSigned{"bufferLength", bufferLength});
    if (!pErrorBuffer)
        return trace.result(failNull("pErrorBuffer"));
    const std::string text = debug::getMessageHandler().getLastError();
    const auto n = static_cast<int64_t>(text.size());
    if (n >= bufferLength) {
        // The text the caller asked for stays the last error: the message
        // reaches the error stream and its callback only.
        const debug::LastErrorKept kept;
        return trace.result(failArgument("bufferLength too small, should be at least " + std::to_string(n + 1) +
                                         " bytes"));
    }
    std::memcpy(pErrorBuffer, text.c_str(), text.size() + 1);
    return trace.result(KXC_OK);
}
