/* Captures the CAN traffic of a device into an ASCII log that python-can's
 * ASCReader and can-utils' asc2log read, and prints how many frames it took.
 *
 *   can_capture IP:PORT FILE [FRAMES]
 *
 * FILE is the log's path (its folder must exist); FRAMES (default 200) is
 * how many frames to capture. The CAN channel is channel 2, CAN1 of
 * kx_simdev. Exit code 0 when every frame the log took is in the file.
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

static uint64_t count(KXC_HANDLE log, const char* key)
{
    uint64_t value = 0;
    KXC_getUnsignedNumber(log, key, &value);
    return value;
}

/* Frame lines of the log: lines whose third field is "Rx" or "Tx" after a
   time and a channel number. */
static uint64_t frameLines(const char* file)
{
    char line[512];
    uint64_t frames = 0;
    FILE* in = fopen(file, "r");
    if (!in)
        return 0;
    while (fgets(line, sizeof line, in)) {
        double time;
        int channel;
        char id[32];
        char direction[8];
        if (sscanf(line, "%lf %d %31s %7s", &time, &channel, id, direction) == 4 &&
            (direction[0] == 'R' || direction[0] == 'T') && direction[1] == 'x')
            ++frames;
    }
    fclose(in);
    return frames;
}

int main(int argc, char** argv)
{
    char ip[64];
    char path[1024];
    int port = 0;
    char rest;
    char* end = NULL;
    long frames = 200;
    KXC_HANDLE connection;
    KXC_HANDLE can;
    KXC_HANDLE root = NULL;
    KXC_HANDLE log = NULL;
    uint64_t taken;
    uint64_t dropped;
    uint64_t lines;
    int waited;
    int code;

    if (argc < 3 || argc > 4 || sscanf(argv[1], "%63[0-9.]:%d%c", ip, &port, &rest) != 2 || port < 1 ||
        port > 65535 || (argc == 4 && ((frames = strtol(argv[3], &end, 10)) <= 0 || *end != '\0'))) {
        fprintf(stderr, "usage: can_capture IP:PORT FILE [FRAMES]\n");
        return 2;
    }
    connection = KXC_openNet(ip, port);
    can = KXC_getChannelHandle(connection, 2);
    if (!can || KXC_createHandle(NULL, "", &root) != KXC_OK) {
        fprintf(stderr, "no device or no CAN channel 2\n");
        return 1;
    }
    /* The three keys that make the ASCII log readable by python-can and
       can-utils: the "d" column of a data frame, no "ID = " tail after the
       data bytes, and channel numbers instead of names. The log's writer
       reads its keys at "start": they are set before it. A value that
       starts with a digit is a number in a path, so the text of
       channel_mapping is set with KXC_setBinary. */
    code = KXC_createHandle(root,
                            "new_logfile=can_capture log_format=1 d_column_enabled=1 frame_id_enabled=0 "
                            "block_on_destruction=1",
                            &log);
    if (code == KXC_OK)
        code = KXC_setBinary(log, "channel_mapping", (const uint8_t*)"1,2,3,4", 7);
    if (code == KXC_OK) {
        snprintf(path, sizeof path, "assign_channel handle=%llu", (unsigned long long)(uintptr_t)can);
        code = KXC_execute(log, path);
    }
    if (code == KXC_OK)
        code = KXC_execute(log, "start");
    if (code == KXC_OK) {
        snprintf(path, sizeof path, "write filename=\"%s\"", argv[2]);
        code = KXC_execute(log, path);
    }
    if (code != KXC_OK) {
        char text[512];
        KXC_getLastError(NULL, text, (int)sizeof text);
        fprintf(stderr, "starting the log: %d (%s)\n", code, text);
        return 1;
    }

    /* A CAN channel without a CAN SDF reports its frames through the bus
       monitor: "mon_init 1" starts it, "mon_on -1" reports every
       identifier. "start" then starts the channel. */
    code = KXC_sendCommand(can, "mon_init 1; mon_on -1; start");
    if (code != KXC_OK) {
        fprintf(stderr, "starting the monitor: %d\n", code);
        return 1;
    }
    for (waited = 0; count(log, "count_frame") < (uint64_t)frames && waited < 1000; ++waited)
        sleepMs(10);
    KXC_execute(log, "stop");
    KXC_sendCommand(can, "stop");
    taken = count(log, "count_frame");
    dropped = count(log, "count_dropped");
    /* With block_on_destruction the file is complete when this returns. */
    KXC_destroy(log);
    KXC_releaseHandle(root);
    KXC_close(connection);

    lines = frameLines(argv[2]);
    printf("%llu frames taken, %llu dropped, %llu frame lines in %s\n", (unsigned long long)taken,
           (unsigned long long)dropped, (unsigned long long)lines, argv[2]);
    if (taken < (uint64_t)frames || lines + dropped != taken)
        return 1;
    printf("can_capture: ok\n");
    return 0;
}
