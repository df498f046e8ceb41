/* Loads an LDF, starts its schedule, prints every signal of the LIN channel
 * by name with its value as text, then sets one signal by name and reads it
 * back from the bus.
 *
 *   signals_by_name IP:PORT FILE.ldf SIGNAL VALUE
 *
 * Exit code 0 when the set value came back.
 */
#define _POSIX_C_SOURCE 200809L

#include <kestrix/kestrix.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static void sleepMs(long ms)
{
    struct timespec pause;
    pause.tv_sec = ms / 1000;
    pause.tv_nsec = (ms % 1000) * 1000000L;
    nanosleep(&pause, NULL);
}

/* The value of signal number as "raw = text unit". */
static void printSignal(KXC_HANDLE lin, int number)
{
    char name[128];
    char text[64];
    char unit[32];
    /* size_t, not int: KXC_encodeSignal writes 8 bytes through each. */
    size_t textLength = sizeof text;
    size_t unitLength = sizeof unit;
    uint64_t value = 0;
    int code;

    KXC_getSignalName(lin, number, name, (int)sizeof name);
    code = KXC_getSignalValue(lin, number, &value);
    if (code == KXC_ERR_SIGNAL_IS_ARRAY) {
        uint8_t bytes[8] = {0};
        KXC_getSignalArray(lin, number, bytes);
        printf("  %-12s bytes %02x %02x %02x\n", name, bytes[0], bytes[1], bytes[2]);
        return;
    }
    if (code != KXC_OK) {
        printf("  %-12s no value yet (%d)\n", name, code);
        return;
    }
    if (KXC_encodeSignal(lin, number, value, text, &textLength, unit, &unitLength) == KXC_OK)
        printf("  %-12s %llu = %.*s %.*s\n", name, (unsigned long long)value, (int)textLength, text,
               (int)unitLength, unit);
    else
        printf("  %-12s %llu\n", name, (unsigned long long)value);
}

int main(int argc, char** argv)
{
    char ip[64];
    int port = 0;
    char rest;
    KXC_HANDLE connection;
    KXC_HANDLE lin;
    int signals;
    int number;
    int schedule;
    int i;
    char command[128];
    uint64_t wanted = 0;
    char* end = NULL;
    uint64_t value = 0;

    if (argc == 5)
        wanted = strtoull(argv[4], &end, 0);
    if (argc != 5 || sscanf(argv[1], "%63[0-9.]:%d%c", ip, &port, &rest) != 2 || port < 1 || port > 65535 ||
        *argv[4] < '0' || *argv[4] > '9' || *end != '\0') {
        fprintf(stderr, "usage: signals_by_name IP:PORT FILE.ldf SIGNAL VALUE\n");
        return 2;
    }
    connection = KXC_openNet(ip, port);
    lin = KXC_getChannelHandle(connection, 1);
    if (!lin || KXC_loadLDF(connection, argv[2], 1) != KXC_OK) {
        fprintf(stderr, "no device, or the LDF did not load\n");
        return 1;
    }

    /* Signal reports on, then the first schedule of the LDF. */
    signals = KXC_getSignalCount(lin);
    for (i = 0; i < signals; ++i) {
        snprintf(command, sizeof command, "dissignal %d 1", i);
        KXC_sendCommand(lin, command);
    }
    schedule = KXC_SDF_getScheduleNr(lin, KXC_SDF_getScheduleName(lin, 0));
    snprintf(command, sizeof command, "start schedule=%d", schedule < 0 ? 0 : schedule);
    if (KXC_sendCommand(lin, command) != KXC_OK) {
        fprintf(stderr, "%s failed\n", command);
        KXC_close(connection);
        return 1;
    }
    printf("schedule \"%s\" running\n", KXC_SDF_getScheduleName(lin, 0));
    sleepMs(300);
    for (i = 0; i < signals; ++i)
        printSignal(lin, i);

    /* Names to numbers: -1 when the section has no such signal. */
    number = KXC_SDF_getSignalNr(lin, argv[3]);
    if (number < 0) {
        fprintf(stderr, "no signal %s\n", argv[3]);
        KXC_close(connection);
        return 1;
    }
    if (KXC_setsig(lin, number, wanted) != KXC_OK) {
        fprintf(stderr, "setsig failed\n");
        KXC_close(connection);
        return 1;
    }
    for (i = 0; i < 50; ++i) {
        sleepMs(20);
        if (KXC_getSignalValueByName(lin, argv[3], &value) == KXC_OK && value == wanted)
            break;
    }
    printf("after setsig:\n");
    printSignal(lin, number);
    KXC_sendCommand(lin, "stop");
    KXC_close(connection);
    if (value != wanted)
        return 1;
    printf("signals_by_name: ok\n");
    return 0;
}
