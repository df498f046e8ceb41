// Fuzzes the path language as callers hand it over: a zero-terminated text
// parsed into tokens, and the handle functions run on the root with it.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/LogsFolderCache.h"
#include "kestrix/kestrix.h"
#include "properties/PropertyPath.h"

namespace {

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

} // namespace

// The root makes log files: keep their default folder out of the real home.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/kx_fuzz_logs_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::abort();
    }
    utils::setLogsFolderOverride(std::string(folder) + "/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The API sees the text up to its first zero byte.
    const std::string path(reinterpret_cast<const char*>(data), size);
    const std::string text(path.c_str());

    utils::PropertyTokenList tokens;
    const int parsed = utils::parsePropertyPath(text, tokens);
    check(parsed == 0 || (parsed <= KXC_ERR_PATH_COMPONENT && tokens.empty()));
    for (const utils::PropertyToken& token : tokens) {
        check(!token.key.empty());
        check(token.key.find(' ') == std::string::npos && token.key.find('=') == std::string::npos);
        for (const char c : token.key) {
            check(c < 'A' || c > 'Z');
        }
        check(token.kind <= utils::PropertyToken::NoValue);
        check(token.kind != utils::PropertyToken::NoValue || token.value.empty());
        check(token.value.size() <= text.size());
    }

    KXC_HANDLE root = nullptr;
    check(KXC_createHandle(nullptr, "", &root) == KXC_OK && root != nullptr);
    uint64_t value = 0;
    const int read = KXC_getUnsignedNumber(root, text.c_str(), &value);
    check(read <= KXC_OK);
    char listing[64];
    uint32_t capacity = sizeof listing;
    KXC_discover(root, text.c_str(), listing, &capacity);
    uint8_t bytes[16];
    uint32_t length = sizeof bytes;
    KXC_getBinary(root, text.c_str(), bytes, &length);
    KXC_HANDLE made = nullptr;
    // A path that makes something (a log file) hands out a handle of its own.
    if (KXC_createHandle(root, text.c_str(), &made) == KXC_OK && made != root) {
        check(made != nullptr);
        KXC_releaseHandle(made);
    }
    KXC_execute(root, text.c_str());
    return 0;
}
