/* A small client built against the installed library only: version, a port
 * text, an open through the port record, the channels, one command and its
 * answer, close-all.
 *
 *   install_client ADDRESS:PORT
 */
#include <kestrix/kestrix.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
    char url[96];
    _KXC_PORTINFO port;
    KXC_HANDLE connection;
    KXC_HANDLE channel;
    int major = 0, minor = 0, code;

    if (argc != 2)
        return 2;
    KXC_getVersion(&major, &minor);
    printf("version %d.%d\n", major, minor);
    snprintf(url, sizeof url, "udp://%s", argv[1]);
    if (KXC_convertUrl(url, &port) != KXC_OK || port.type != 1)
        return 1;
    connection = KXC_openPort(port);
    if (!connection)
        return 1;
    printf("channels %d\n", KXC_getChannelCount(connection));
    channel = KXC_getChannelHandle(connection, 1);
    code = KXC_sendCommand(channel, "status");
    printf("status %d, answer %s\n", code, KXC_lastAnswerHasData(channel) == KXC_OK ? "with values" : "empty");
    code = KXC_sendCommand(channel, "no_such_command");
    printf("refused %d: %s\n", code, KXC_getErrorString(code));
    if (KXC_closeAll() != KXC_OK)
        return 1;
    printf("client ok\n");
    return 0;
}
