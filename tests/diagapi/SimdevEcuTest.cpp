// The simulated ECU of the program kx_simdev, reached over TCP through the
// handle API alone: a session change and identifier reads on its CAN
// channel, SecurityAccess with the seed-and-key rule its usage text states,
// and an identifier read over the LIN channel's diagnostic frames.

#include "kestrix/kestrix.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// kx_simdev tcp, started here and ended with the test.
class Simdev {
public:
    Simdev()
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(KX_SIMDEV_PROGRAM, KX_SIMDEV_PROGRAM, "tcp", "--quiet", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* lines = ::fdopen(out[0], "r");
        char line[256] = {};
        if (lines && std::fgets(line, sizeof line, lines)) {
            const char* at = std::strstr(line, "127.0.0.1:");
            if (at)
                port_ = std::atoi(at + std::strlen("127.0.0.1:"));
        }
        if (lines)
            std::fclose(lines);
    }
    ~Simdev()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

KXC_HANDLE openTcp(int port)
{
    _KXC_PORTINFO info{};
    info.portNr = port;
    info.type = 2;
    std::strcpy(info.device, "127.0.0.1");
    return KXC_openPort(info);
}

std::vector<uint8_t> binary(KXC_HANDLE handle, const char* name)
{
    std::vector<uint8_t> bytes(256);
    uint32_t length = static_cast<uint32_t>(bytes.size());
    if (KXC_getBinary(handle, name, bytes.data(), &length) != KXC_OK)
        return {};
    bytes.resize(length);
    return bytes;
}

std::string text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(SimdevEcu, SessionIdentifiersAndSecurityOverTcp)
{
    Simdev simdev;
    ASSERT_GT(simdev.port(), 0);
    KXC_HANDLE connection = openTcp(simdev.port());
    ASSERT_NE(connection, nullptr);
    KXC_HANDLE protocol = nullptr;
    ASSERT_EQ(KXC_createHandle(connection, "can_channel=0 new_iso_tp_protocol=diag timeout_response=1000", &protocol),
              KXC_OK);

    KXC_HANDLE dsc = nullptr;
    ASSERT_EQ(KXC_createHandle(protocol, "new_diagnosticsessioncontrol=dsc req_subfunction=3", &dsc), KXC_OK);
    EXPECT_EQ(KXC_execute(dsc, "execute"), 0);
    uint64_t session = 0;
    EXPECT_EQ(KXC_getUnsignedNumber(dsc, "rsp_subfunction", &session), KXC_OK);
    EXPECT_EQ(session, 3u);

    // The identifiers the usage text names.
    const std::pair<const char*, const char*> identifiers[] = {
        {"61840", "KXSIMVIN000000001"}, {"61831", "KX-SIM-0001"}, {"61836", "4711"}, {"61845", "6.0.1"}};
    for (const auto& [id, value] : identifiers) {
        SCOPED_TRACE(id);
        KXC_HANDLE rdbi = nullptr;
        ASSERT_EQ(KXC_createHandle(protocol, (std::string("new_readdatabyidentifier=r") + id +
                                              " req_dataidentifier=" + id).c_str(),
                                   &rdbi),
                  KXC_OK);
        EXPECT_EQ(KXC_execute(rdbi, "execute"), 0);
        EXPECT_EQ(text(binary(rdbi, "rsp_datarecord")), value);
        KXC_destroy(rdbi);
    }

    // Key byte i = (seed byte i XOR 0x5A) + i.
    KXC_HANDLE sa = nullptr;
    ASSERT_EQ(KXC_createHandle(protocol, "new_securityaccess=sa req_subfunction=1", &sa), KXC_OK);
    ASSERT_EQ(KXC_execute(sa, "execute"), 0);
    std::vector<uint8_t> key = binary(sa, "rsp_securityseed");
    EXPECT_EQ(key, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>((key[i] ^ 0x5A) + i);
    ASSERT_EQ(KXC_setUnsignedNumber(sa, "req_subfunction", 2), KXC_OK);
    ASSERT_EQ(KXC_setBinary(sa, "req_securitykey", key.data(), static_cast<uint32_t>(key.size())), KXC_OK);
    EXPECT_EQ(KXC_execute(sa, "execute"), 0);

    KXC_destroy(sa);
    KXC_destroy(dsc);
    KXC_destroy(protocol);

    // The same ECU on the LIN channel's diagnostic frames (NAD 0x7F).
    ASSERT_EQ(KXC_createHandle(connection, "lin_channel=0 new_iso_tp_protocol=lin timeout_response=1000", &protocol),
              KXC_OK);
    KXC_HANDLE rdbi = nullptr;
    ASSERT_EQ(KXC_createHandle(protocol, "new_readdatabyidentifier=rdbi req_dataidentifier=61840", &rdbi), KXC_OK);
    EXPECT_EQ(KXC_execute(rdbi, "execute"), 0);
    EXPECT_EQ(text(binary(rdbi, "rsp_datarecord")), "KXSIMVIN000000001");
    KXC_destroy(rdbi);
    KXC_destroy(protocol);
    EXPECT_EQ(KXC_close(connection), KXC_OK);
}

} // namespace
