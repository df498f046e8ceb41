// The BT-Basic entry point: one of six named functions run from a text of
// comma-separated arguments, with connections and channels named by small
// numbers from a process-wide table. Every text written into the caller's
// result buffer is cut to its 2048 bytes.

#include "api/ExportFrame.h"
#include "core/NumberConversion.h"
#include "core/StringHash.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

namespace {

constexpr std::size_t kTextSize = 2048;
constexpr std::size_t kMaxTokens = 10;

// The handle table, the number counter and the debug switch. Calls come one
// at a time, as a BT-Basic program makes them.
struct Dispatcher {
    std::map<int32_t, KXC_HANDLE> handles;
    int32_t counter = 0;
    bool debug = false;
};

Dispatcher& dispatcher()
{
    static Dispatcher state;
    return state;
}

// One call: the argument text (cut to 2047 characters), its tokens, and the
// caller's result.
struct Call {
    const char* params;
    const char* tokens[kMaxTokens];
    std::size_t count;
    char* resultText;
    int32_t* resultCode;
};

__attribute__((format(printf, 1, 2))) void trace(const char* format, ...)
{
    if (!dispatcher().debug)
        return;
    va_list values;
    va_start(values, format);
    std::vprintf(format, values);
    va_end(values);
}

__attribute__((format(printf, 3, 4))) void answer(const Call& call, int32_t code, const char* format, ...)
{
    va_list values;
    va_start(values, format);
    std::vsnprintf(call.resultText, kTextSize, format, values);
    va_end(values);
    *call.resultCode = code;
}

// The library's last error as the result text (kept as it was when the
// text does not fit).
void libraryFailure(const Call& call, int32_t code)
{
    KXC_getLastError(nullptr, call.resultText, static_cast<int>(kTextSize));
    *call.resultCode = code;
}

bool countMatches(const Call& call, std::size_t expected, int32_t failure)
{
    if (call.count == expected)
        return true;
    answer(call, failure, "Parameter count mismatch, expected %i, got %i", static_cast<int>(expected),
           static_cast<int>(call.count));
    trace("\t%s\n", call.resultText);
    return false;
}

// A parameter's number, read as scanf's "%i" reads it: blanks, a sign, then
// decimal, 0x hexadecimal or 0 octal digits; what follows is ignored, so
// "1.0", "1;" and "2 (on)" are 1, 1 and 2. The value must fit 32 bits,
// signed or unsigned: 4294967297 is refused, not read as 1.
constexpr utils::IntegerForm kParameterNumber = utils::number_form::LeadingC.within(INT32_MIN, UINT32_MAX);

bool parameterNumber(const Call& call, std::size_t position, int32_t failure, int32_t& value)
{
    const char* token = call.tokens[position];
    if (int64_t number = 0; utils::readInteger(token, kParameterNumber, number)) {
        value = static_cast<int32_t>(number);
        return true;
    }
    answer(call, failure, "Could not parse parameter %i from %s", static_cast<int>(position), token);
    trace("\t%s\n", call.resultText);
    return false;
}

// The header line of a handler and its argument count.
bool begin(const Call& call, const char* function, std::size_t expected)
{
    trace("%s(%s)\n", function, call.params);
    return countMatches(call, expected, KXC_ERR_INVALID_PARAMETER);
}

// "Parsing parameter <n>" and the number of a token.
bool readParameter(const Call& call, std::size_t position, int32_t& value)
{
    trace("\tParsing parameter %i\n", static_cast<int>(position + 1));
    return parameterNumber(call, position, KXC_ERR_INVALID_HANDLE, value);
}

bool lookUp(const Call& call, int32_t number, KXC_HANDLE& handle)
{
    trace("\tchecking handle %i\n", number);
    const auto found = dispatcher().handles.find(number);
    if (found != dispatcher().handles.end()) {
        handle = found->second;
        return true;
    }
    answer(call, KXC_ERR_INVALID_HANDLE, "\tInvalid handle %i does not exist\n", number);
    trace("%s", call.resultText);
    return false;
}

// A library function's code: false after putting its failure into the result.
bool succeeded(const Call& call, int code)
{
    if (code == KXC_OK)
        return true;
    libraryFailure(call, code);
    return false;
}

int32_t addHandle(KXC_HANDLE handle)
{
    Dispatcher& state = dispatcher();
    state.handles.emplace(++state.counter, handle);
    return state.counter;
}

void sendCommand(const Call& call)
{
    int32_t number = 0;
    if (!begin(call, "KXC_sendCommand", 2) || !readParameter(call, 0, number))
        return;
    trace("\tParsing parameter 2\n");
    const char* command = call.tokens[1];
    KXC_HANDLE channel = nullptr;
    if (!lookUp(call, number, channel))
        return;
    trace("\tSending command \"%s\" on channel %i\n", command, number);
    if (succeeded(call, KXC_sendCommand(channel, command)))
        answer(call, KXC_OK, "Success");
}

void getChannelHandle(const Call& call)
{
    int32_t number = 0;
    int32_t index = 0;
    KXC_HANDLE connection = nullptr;
    if (!begin(call, "KXC_getChannelHandle", 2) || !readParameter(call, 0, number) ||
        !readParameter(call, 1, index) || !lookUp(call, number, connection))
        return;
    trace("\tRetrieving channel handle for channel index %i\n", index);
    const KXC_HANDLE channel = KXC_getChannelHandle(connection, index);
    if (!channel) {
        trace("\tcould not retrieve channel handle\n");
        libraryFailure(call, 0);
        return;
    }
    trace("\tSearching for existing handle\n");
    for (const auto& [existing, handle] : dispatcher().handles) {
        if (handle == channel) {
            trace("\tFound existing handle at index %i\n", existing);
            answer(call, existing, "Sucessfully got channel handle");
            return;
        }
    }
    trace("\tDid not find existing handle, creating new handle %i\n", dispatcher().counter + 1);
    const int32_t created = addHandle(channel);
    answer(call, created, "Sucessfully got channel handle");
}

void loadSDF(const Call& call)
{
    if (!begin(call, "KXC_loadSDF", 3))
        return;
    trace("\tParsing int parameter 1\n");
    int32_t number = 0;
    if (!parameterNumber(call, 0, KXC_ERR_INVALID_HANDLE, number))
        return;
    trace("\tParsing string parameter 2\n");
    // As scanf's "%s": blanks skipped, the name ends at the next blank.
    char fileName[kTextSize] = {};
    if (std::sscanf(call.tokens[1], "%2047s", fileName) != 1) {
        answer(call, KXC_ERR_INVALID_PARAMETER, "Could not parse parameter %i from %s", 1, call.tokens[1]);
        trace("\t%s\n", call.resultText);
        return;
    }
    trace("\tParsing int parameter 3\n");
    int32_t download = 0;
    KXC_HANDLE connection = nullptr;
    if (!parameterNumber(call, 2, KXC_ERR_INVALID_PARAMETER, download) || !lookUp(call, number, connection))
        return;
    trace("\tstart loading of sdf %s on connection %i\n", fileName, number);
    if (succeeded(call, KXC_loadSDF(connection, fileName, download)))
        answer(call, KXC_OK, "Successfully loaded %s", fileName);
}

void open(const Call& call)
{
    if (!countMatches(call, 1, 0))
        return;
    trace("KXC_open(%s)\n", call.params);
    int32_t port = 0;
    if (!parameterNumber(call, 0, 0, port))
        return;
    trace("\topening port COM%i\n", port);
    const KXC_HANDLE connection = KXC_open(static_cast<uint32_t>(port));
    if (!connection) {
        trace("\tfailed to open port %s\n", call.params);
        answer(call, 0, "Could not open %s", call.params);
        return;
    }
    const int32_t number = addHandle(connection);
    trace("\tsuccessfully opened port %s\n", call.params);
    answer(call, number, "Successfully opened %s", call.params);
}

void close(const Call& call)
{
    int32_t number = 0;
    KXC_HANDLE connection = nullptr;
    if (!begin(call, "KXC_close", 1) || !readParameter(call, 0, number) || !lookUp(call, number, connection))
        return;
    trace("\tClosing connection %i\n", number);
    if (succeeded(call, KXC_close(connection)))
        answer(call, KXC_OK, "Successfully closed connection %i", number);
}

void setDebugMode(const Call& call)
{
    if (!begin(call, "BTBasic_setDebugMode", 1))
        return;
    int32_t mode = 0;
    if (!parameterNumber(call, 0, KXC_ERR_INVALID_PARAMETER, mode))
        return;
    dispatcher().debug = mode == 1;
    answer(call, KXC_OK, mode == 1 ? "Debug mode enabled" : "Debug mode disabled");
}

struct Entry {
    std::string_view name;
    void (*handler)(const Call&);
    uint32_t hash;
};

constexpr Entry entry(std::string_view name, void (*handler)(const Call&))
{
    return {name, handler, utils::hashString(name.data(), name.size())};
}

constexpr Entry kFunctions[] = {
    entry("KXC_sendCommand", sendCommand),
    entry("KXC_getChannelHandle", getChannelHandle),
    entry("KXC_loadSDF", loadSDF),
    entry("KXC_open", open),
    entry("KXC_close", close),
    entry("BTBasic_setDebugMode", setDebugMode),
};

// The entry of a name: the hash selects, the name must then be the same.
const Entry* find(const char* function)
{
    const std::string_view name(function);
    const uint32_t hash = utils::hashString(name.data(), name.size());
    for (const Entry& candidate : kFunctions) {
        if (candidate.hash == hash && candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

// Cuts text into the non-empty runs between commas, at most kMaxTokens.
std::size_t tokenize(char* text, const char* (&tokens)[kMaxTokens])
{
    std::size_t count = 0;
    char* run = text;
    for (char* p = text;; ++p) {
        const bool end = *p == '\0';
        if (end || *p == ',') {
            *p = '\0';
            if (p != run && count < kMaxTokens)
                tokens[count++] = run;
            run = p + 1;
        }
        if (end)
            return count;
    }
}

} // namespace

int BTBasic_DLL_Call(const char* function, const char* params, char* resultText, int32_t* resultCode)
{
    const char* missing = !function ? "function" : !params ? "params" : !resultText ? "resultText"
                                                               : !resultCode ? "resultCode" : nullptr;
    if (missing) {
        if (resultCode)
            *resultCode = KXC_ERR_INVALID_PARAMETER;
        if (resultText)
            std::snprintf(resultText, kTextSize, "%s should not be null", missing);
        return -1;
    }
    char argumentText[kTextSize];
    const std::size_t length = strnlen(params, kTextSize - 1);
    std::memcpy(argumentText, params, length);
    argumentText[length] = '\0';
    char working[kTextSize];
    std::memcpy(working, argumentText, length + 1);

    Call call{argumentText, {}, 0, resultText, resultCode};
    call.count = tokenize(working, call.tokens);
    const Entry* selected = find(function);
    if (!selected) {
        answer(call, KXC_ERR_INVALID_PARAMETER, "Function %s does not exist", function);
        return -1;
    }
    selected->handler(call);
    std::fflush(stdout);
    return 0;
}
