// The codes the function reference lists (docs/reference/functions.md) for
// codes that reach a function from the layers below it: each function is
// called into the failure that gives the code, and the code must stand in
// the function's row, or among its group's codes where the row defers to
// them. The link's time-out comes from a simulated device that went away.

#include "api/SdfApiFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace kxtest;

namespace {

// The codes a reader of the function's row finds: the row's own codes cell,
// and the codes of each group it refers to (its own group, for "the
// group's" or "and of this group", and a group linked by its anchor).
class FunctionReference {
public:
    FunctionReference()
    {
        std::ifstream in(KX_SOURCE_DIR "/docs/reference/functions.md");
        std::string anchor;
        static const std::regex anchorLine(R"re(^<a id="([^"]+)"></a>$)re");
        static const std::regex row(R"(^\| `([^`]+)` \| [^|]* \| .* \| (.*) \| [^|]* \|$)");
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (std::regex_match(line, match, anchorLine))
                anchor = match[1].str();
            else if (line.rfind("Codes of the group:", 0) == 0)
                groupCodes_[anchor] = line;
            else if (std::regex_match(line, match, row))
                rows_[match[1].str()] = {anchor, match[2].str()};
        }
    }

    bool hasRow(const std::string& function) const { return rows_.count(function) != 0; }

    // Whether the code, as its decimal number, is one the row names.
    bool lists(const std::string& function, int code) const
    {
        const auto found = rows_.find(function);
        if (found == rows_.end())
            return false;
        const auto& [group, cell] = found->second;
        std::string text = cell;
        if (cell.find("the group's") != std::string::npos || cell.find("of this group") != std::string::npos)
            text += " " + codesOf(group);
        static const std::regex linked(R"(\(#([a-z0-9-]+)\))");
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), linked); it != std::sregex_iterator(); ++it)
            text += " " + codesOf((*it)[1].str());
        const std::regex number("(^|[^0-9-])" + std::to_string(code) + "([^0-9]|$)");
        return std::regex_search(text, number);
    }

private:
    std::string codesOf(const std::string& group) const
    {
        const auto found = groupCodes_.find(group);
        return found == groupCodes_.end() ? "" : found->second;
    }

    std::map<std::string, std::pair<std::string, std::string>> rows_;
    std::map<std::string, std::string> groupCodes_;
};

struct Case {
    const char* function;
    int code;
    std::function<int()> call;
};

void expectListed(const std::vector<Case>& cases)
{
    const FunctionReference reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.code));
        EXPECT_EQ(c.call(), c.code) << lastError();
        ASSERT_TRUE(reference.hasRow(c.function));
        EXPECT_TRUE(reference.lists(c.function, c.code)) << "its row in docs/reference/functions.md lacks the code";
    }
}

KXC_HANDLE newLog(const std::string& path)
{
    KXC_HANDLE root = nullptr;
    KXC_HANDLE log = nullptr;
    if (KXC_createHandle(nullptr, "", &root) != KXC_OK || KXC_createHandle(root, path.c_str(), &log) != KXC_OK)
        return nullptr;
    return log;
}

std::string decimal(KXC_HANDLE handle)
{
    return std::to_string(reinterpret_cast<uintptr_t>(handle));
}

} // namespace

// What an action answers, KXC_execute passes on; a property that refuses
// a value answers KXC_setBinary as it answers the number setters.
TEST(FunctionReferenceCodes, ActionAndSetterCodesPassedThrough)
{
    ApiDevice api;
    ASSERT_NE(api.lin, nullptr);
    TempFolder folder("kx_function_codes");
    ASSERT_FALSE(folder.path().empty());
    const std::string junk = (folder.path() / "junk.cfg").string();
    std::ofstream(junk) << "no configuration\n";
    const std::string noFolder = "file_path=" + (folder.path() / "missing" / "").string();

    KXC_HANDLE log = newLog("new_logfile=codes " + noFolder);
    KXC_HANDLE quiet = newLog("new_logfile=quiet enable_comments=0");
    KXC_HANDLE named = newLog("new_logfile=named");
    ASSERT_NE(log, nullptr);
    ASSERT_NE(quiet, nullptr);
    ASSERT_NE(named, nullptr);
    ASSERT_EQ(KXC_execute(log, ("assign_channel handle=" + decimal(api.lin)).c_str()), KXC_OK);
    ASSERT_EQ(KXC_execute(log, "start"), KXC_OK);
    ASSERT_EQ(KXC_execute(named, "write"), KXC_OK);  // not started: the name waits

    KXC_HANDLE protocol = nullptr;
    KXC_HANDLE service = nullptr;
    ASSERT_EQ(KXC_createHandle(api.lin, "new_iso_tp_protocol=diag", &protocol), KXC_OK);
    ASSERT_EQ(KXC_createHandle(protocol, "new_service=raw", &service), KXC_OK);

    expectListed({
        {"KXC_execute", KXC_ERR_FILE, [&] { return KXC_execute(log, "write"); }},
        {"KXC_execute", KXC_ERR_EXECUTION_FAILED, [&] { return KXC_execute(named, "write"); }},
        {"KXC_execute", KXC_ERR_NOT_AVAILABLE, [&] { return KXC_execute(log, ("load config=" + junk).c_str()); }},
        {"KXC_execute", KXC_ERR_INVALID_ARGUMENT,
         [&] { return KXC_execute(log, ("assign_channel handle=" + decimal(api.lin) + " mode=2").c_str()); }},
        {"KXC_execute", KXC_ERR_INVALID_HANDLE, [&] { return KXC_execute(log, "assign_channel handle=1"); }},
        {"KXC_execute", KXC_ERR_INVALID_PARAMETER, [&] { return KXC_execute(log, "save overwrite=1"); }},
        {"KXC_execute", KXC_ERR_MODE, [&] { return KXC_execute(quiet, "add comment=x"); }},
        {"KXC_execute", KXC_ERR_PARAMETER_COUNT, [&] { return KXC_execute(log, "stop now=1"); }},
        {"KXC_execute", KXC_ERR_DIAG_REQUEST_EMPTY, [&] { return KXC_execute(service, "execute"); }},
        {"KXC_setBinary", KXC_ERR_SET_FAILED,
         [&] { return KXC_setBinary(protocol, "node_address", reinterpret_cast<const uint8_t*>("600"), 3); }},
        {"KXC_sendCommand", KXC_ERR_NO_SDF, [&] { return KXC_sendCommand(api.lin, "setsig 0 1"); }},
        {"KXCns_getVersionString", KXC_OK, [] {
             char text[8];
             return KXCns_getVersionString(text, sizeof text);
         }},
    });
    KXC_destroy(service);
    KXC_destroy(protocol);
    KXC_destroy(named);
    KXC_destroy(quiet);
    KXC_destroy(log);
}

// A function that sends a command to a device whose link is gone answers
// the time-out, as one whose device does not answer in time.
TEST(FunctionReferenceCodes, LinkFailureGivesTheTimeOut)
{
    LoadedDevice api(kxsim::LinkKind::Pty);
    ASSERT_EQ(api.loaded, KXC_OK);
    KXC_HANDLE protocol = nullptr;
    KXC_HANDLE service = nullptr;
    ASSERT_EQ(KXC_createHandle(api.lin, "new_iso_tp_protocol=diag", &protocol), KXC_OK);
    ASSERT_EQ(KXC_createHandle(protocol, "new_service=raw", &service), KXC_OK);
    const uint8_t request[] = {0x22, 0xF1, 0x90};
    ASSERT_EQ(KXC_setBinary(service, "req_data", request, sizeof request), KXC_OK);
    api.device->stop();
    int64_t value = 0;
    expectListed({
        {"KXC_Reset", KXC_ERR_TIMEOUT, [&] { return KXC_Reset(api.lin); }},
        {"KXC_flush", KXC_ERR_TIMEOUT, [&] { return KXC_flush(api.lin); }},
        {"KX_flush", KXC_ERR_TIMEOUT, [&] { return KX_flush(api.connection); }},
        {"KXC_sendCommand", KXC_ERR_TIMEOUT, [&] { return KXC_sendCommand(api.lin, "status"); }},
        {"KXC_setsig", KXC_ERR_TIMEOUT, [&] { return KXC_setsig(api.lin, 0, 0); }},
        {"KXC_macro_result", KXC_ERR_TIMEOUT, [&] { return KXC_macro_result(api.lin, 0, &value, 0); }},
        {"KXC_loadLDF", KXC_ERR_TIMEOUT, [&] { return KXC_loadLDF(api.connection, kDemoLdf.c_str(), 1); }},
        {"KXC_downloadSDF", KXC_ERR_TIMEOUT, [&] { return KXC_downloadSDF(api.connection, 1); }},
        {"KX_downloadSDF", KXC_ERR_TIMEOUT, [&] { return KX_downloadSDF(api.connection); }},
        {"KXC_execute", KXC_ERR_TIMEOUT, [&] { return KXC_execute(service, "execute"); }},
    });
    KXC_destroy(service);
    KXC_destroy(protocol);
}
