/* The program of docs/getting-started.md: open a device, load an LDF, start
 * the bus, read signals by name, write a log for one second, close.
 *
 *   first_steps IP:PORT FILE.ldf LOG_FOLDER
 */
#define _POSIX_C_SOURCE 200809L

#include <kestrix/kestrix.h>

#include <stdio.h>
#include <time.h>

int main(int argc, char** argv)
{
    char ip[64], path[1024], error[512];
    int port = 0, i, signals, code;
    char rest;
    KXC_HANDLE connection, lin, root = NULL, log = NULL;
    struct timespec second = {1, 0};
    uint64_t value = 0, frames = 0;

    if (argc != 4 || sscanf(argv[1], "%63[0-9.]:%d%c", ip, &port, &rest) != 2 || port < 1 || port > 65535) {
        fprintf(stderr, "usage: first_steps IP:PORT FILE.ldf LOG_FOLDER\n");
        return 2;
    }

    /* 1. Open the device (UDP); channel 1 is its LIN channel. */
    connection = KXC_openNet(ip, port);
    lin = KXC_getChannelHandle(connection, 1);
    if (!lin) {
        KXC_getLastError(NULL, error, sizeof error);
        fprintf(stderr, "no device: %s\n", error);
        return 1;
    }

    /* 2. Load the LDF and download it (1): its LIN section goes to the
          LIN channel. */
    code = KXC_loadLDF(connection, argv[2], 1);
    if (code != KXC_OK) {
        KXC_getLastError(NULL, error, sizeof error);
        fprintf(stderr, "KXC_loadLDF: %d %s\n", code, error);
        KXC_close(connection);
        return 1;
    }

    /* 3. A log file of the LIN channel in ASCII format. */
    KXC_createHandle(NULL, "", &root);
    snprintf(path, sizeof path, "new_logfile=first log_format=1 file_path=\"%s/\" file_extension=asc", argv[3]);
    if (KXC_createHandle(root, path, &log) == KXC_OK) {
        snprintf(path, sizeof path, "assign_channel handle=%llu", (unsigned long long)(uintptr_t)lin);
        KXC_execute(log, path);
        KXC_execute(log, "start");
        KXC_execute(log, "write");
    }

    /* 4. Switch the reports on and start the bus: frames and signals. */
    KXC_sendCommand(lin, "disframe 0xff 1");
    signals = KXC_getSignalCount(lin);
    for (i = 0; i < signals; ++i) {
        snprintf(path, sizeof path, "dissignal %d 1", i);
        KXC_sendCommand(lin, path);
    }
    code = KXC_sendCommand(lin, "start");
    if (code != KXC_OK)
        fprintf(stderr, "start: %d %s\n", code, KXC_getErrorString(code));
    nanosleep(&second, NULL);

    /* 5. Read signals by name: the last value the channel received. */
    if (KXC_getSignalValueByName(lin, "Speed", &value) == KXC_OK)
        printf("Speed = %llu\n", (unsigned long long)value);
    if (KXC_getSignalValueByName(lin, "SeatCounter", &value) == KXC_OK)
        printf("SeatCounter = %llu\n", (unsigned long long)value);

    /* 6. Stop, end the log, close. */
    KXC_sendCommand(lin, "stop");
    if (log) {
        KXC_execute(log, "stop");
        KXC_getUnsignedNumber(log, "count_frame", &frames);
        printf("%llu frames logged\n", (unsigned long long)frames);
        KXC_destroy(log);
    }
    KXC_releaseHandle(root);
    KXC_close(connection);
    if (frames == 0)
        return 1;
    printf("first_steps: ok\n");
    return 0;
}
