/* A legacy client built against the installed library only: it opens the
 * device with a port text and then uses only KX_ and KXCns_ functions on the
 * connection handle: identity, a command with its answer, frames of the
 * device's schedule as legacy records, a legacy callback, close.
 *
 *   legacy_client ADDRESS:PORT
 */
#include <kestrix/kestrix.h>

#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

/* Counted on the library's callback thread, read on the main thread. */
static pthread_mutex_t counted = PTHREAD_MUTEX_INITIALIZER;
static int callbackFrames = 0;

static void onFrame(_KX_FRAME frame)
{
    pthread_mutex_lock(&counted);
    if (frame.count > 0)
        ++callbackFrames;
    pthread_mutex_unlock(&counted);
}

static int framesCalledBack(void)
{
    int n;
    pthread_mutex_lock(&counted);
    n = callbackFrames;
    pthread_mutex_unlock(&counted);
    return n;
}

static void pause10ms(void)
{
    struct timespec pause = {0, 10000000};
    nanosleep(&pause, NULL);
}

int main(int argc, char** argv)
{
    char url[96];
    char name[16];
    _KXC_TARGETID target;
    _KX_FRAME frame;
    KXC_HANDLE connection;
    uint16_t hwtype = 0;
    uint32_t snum = 0;
    int type = -1, polled = 0, i;
    uint64_t length = 0;

    if (argc != 2)
        return 2;
    snprintf(url, sizeof url, "udp://%s", argv[1]);
    connection = KXCns_openURL(url);
    if (!connection)
        return 1;
    if (KX_getTargetID(connection, &target) != KXC_OK)
        return 1;
    memset(name, 0, sizeof name);
    if (KXCns_getTargetID(connection, &hwtype, NULL, NULL, &snum, NULL, NULL, name, sizeof name - 1) != KXC_OK)
        return 1;
    printf("target %u serial %u name %s\n", (unsigned)hwtype, (unsigned)snum, name);
    if (hwtype != target.hwtype || snum != target.snum)
        return 1;

    /* "status" on the LIN channel, and its answer through the legacy functions. */
    if (KX_sendCommand(connection, "status") != KXC_OK || KX_lastAnswerHasData(connection) != KXC_OK)
        return 1;
    if (KX_getAnswerTypeByIndex(connection, 0, &type, &length) != KXC_OK)
        return 1;
    printf("status answered, first value of type %d\n", type);

    /* The schedule's frames as legacy records. */
    if (KX_sendCommand(connection, "disframe 0xff 1") != KXC_OK || KX_sendCommand(connection, "start") != KXC_OK)
        return 1;
    for (i = 0; i < 200 && polled < 3; ++i) {
        if (KX_getNextFrameTimeout(connection, &frame, 50) == KXC_OK && frame.count >= 2)
            ++polled;
    }
    printf("frames polled %d, first id 0x%02x\n", polled, (unsigned)frame.entries[0].value);
    if (polled < 3)
        return 1;

    /* The same frames through a legacy callback. */
    if (KX_registerFrameCallback(connection, onFrame) != KXC_OK)
        return 1;
    for (i = 0; i < 300 && framesCalledBack() < 2; ++i)
        pause10ms();
    if (KX_registerFrameCallback(connection, NULL) != KXC_OK || framesCalledBack() < 2)
        return 1;
    printf("frames reached the legacy callback\n");

    if (KX_sendCommand(connection, "stop") != KXC_OK || KX_close(connection) != KXC_OK)
        return 1;
    if (KX_getSignalCount(connection) != KXC_ERR_INVALID_HANDLE)
        return 1;
    printf("legacy client ok\n");
    return 0;
}
