/* The library at work through its C API alone: opens the simulated device
 * over UDP, prints the device and its channels, sends device commands and
 * prints their answers, receives frames by polling and through a callback,
 * loads and downloads an LDF, starts its schedule and prints the signals
 * with their values and encoded texts as the device plays them, sets one
 * signal and shows the change, writes an ASCII log of the run into a
 * temporary folder, reads one identifier from the simulated ECU over UDS,
 * shows the texts of a refused command, and closes.
 *
 *   kx_demo [ADDRESS:PORT] [LDF]
 *
 * Without an address it starts kx_simdev from its own folder and reads the
 * address that kx_simdev prints; without an LDF it takes kx_demo.ldf from
 * its own folder (the step is skipped when there is none). Exit code 0 when
 * every step worked.
 */
#define _POSIX_C_SOURCE 200809L

#include <kestrix/kestrix.h>

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define BATCH 64

static pid_t simulator = -1;

static void sleepMs(long ms)
{
    struct timespec pause;
    pause.tv_sec = ms / 1000;
    pause.tv_nsec = (ms % 1000) * 1000000L;
    nanosleep(&pause, NULL);
}

/* The path of a file in the demo's own folder; 0 when it cannot be told. */
static int besideSelf(const char* file, char* path, size_t size)
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    char* slash;

    if (n <= 0)
        return 0;
    self[n] = '\0';
    slash = strrchr(self, '/');
    if (!slash)
        return 0;
    *slash = '\0';
    return snprintf(path, size, "%s/%s", self, file) < (int)size;
}

/* Starts <own folder>/kx_simdev udp and reads "... udp 127.0.0.1:PORT". */
static int startSimulator(char* ip, int* port)
{
    char tool[PATH_MAX + 16];
    char line[256];
    int out[2];
    FILE* lines;
    const char* found;

    if (!besideSelf("kx_simdev", tool, sizeof tool))
        return -1;
    if (pipe(out) != 0)
        return -1;
    simulator = fork();
    if (simulator < 0)
        return -1;
    if (simulator == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(tool, tool, "udp", (char*)NULL);
        _exit(127);
    }
    close(out[1]);
    lines = fdopen(out[0], "r");
    if (!lines || !fgets(line, sizeof line, lines))
        return -1;
    /* The simulator's further lines are not read (it ignores a closed pipe). */
    fclose(lines);
    found = strstr(line, "udp ");
    if (!found || sscanf(found + 4, "%63[0-9.]:%d", ip, port) != 2)
        return -1;
    return 0;
}

static void stopSimulator(void)
{
    if (simulator > 0) {
        kill(simulator, SIGTERM);
        waitpid(simulator, NULL, 0);
        simulator = -1;
    }
}

static const char* kindName(int kind)
{
    switch (kind) {
    case 0: return "LIN";
    case 1: return "CAN";
    case 99: return "device";
    default: return "other";
    }
}

/* Prints every value of the channel's last answer by index, then one by name. */
static void printAnswer(KXC_HANDLE channel, const char* command)
{
    uint32_t index;
    printf("  \"%s\":", command);
    if (KXC_lastAnswerHasData(channel) != KXC_OK) {
        printf(" no values\n");
        return;
    }
    for (index = 0;; ++index) {
        int type = 0;
        uint64_t length = 0;
        char name[33];
        int nameLength = (int)sizeof name - 1;
        unsigned char data[256];
        if (KXC_getAnswerTypeByIndex(channel, index, &type, &length) != KXC_OK)
            break;
        if (KXC_getAnswerNameByIndex(channel, (int)index, name, &nameLength) != KXC_OK)
            name[0] = '\0';
        if (length >= sizeof data || KXC_getAnswerByIndex(channel, index, data, sizeof data) != KXC_OK)
            continue;
        if (type == KXC_ANSWER_TEXT) {
            printf(" [%u] %s=\"%s\"", index, name, (const char*)data);
        } else if (type == KXC_ANSWER_INT) {
            int32_t value;
            memcpy(&value, data, sizeof value);
            printf(" [%u] %s=%d", index, name, (int)value);
        } else {
            printf(" [%u] %s=(%u bytes)", index, name, (unsigned)length);
        }
    }
    printf("\n");
}

static void printByName(KXC_HANDLE channel, const char* name)
{
    int32_t value = 0;
    if (KXC_getAnswerByName(channel, name, &value, sizeof value) == KXC_OK)
        printf("  by name: %s=%d\n", name, (int)value);
}

static int send(KXC_HANDLE channel, const char* command)
{
    const int code = KXC_sendCommand(channel, command);
    if (code != KXC_OK)
        printf("  \"%s\" failed: %d (%s)\n", command, code, KXC_getErrorString(code));
    return code;
}

static void printFrame(const _KXC_FRAME* frame)
{
    int i;
    printf("  frame 0x%02x on channel %u, %u bytes:", (unsigned)frame->frameId, (unsigned)frame->channel,
           (unsigned)frame->length);
    for (i = 0; i < frame->length && i < 8; ++i)
        printf(" %02x", frame->data[i]);
    printf(", device time %u\n", (unsigned)frame->timestamp);
}

/* The callback runs on the library's callback thread. */
static pthread_mutex_t counted = PTHREAD_MUTEX_INITIALIZER;
static int callbackFrames = 0;
static _KXC_FRAME lastCallbackFrame;

static void onFrame(KXC_HANDLE hChannel, _KXC_FRAME frame)
{
    (void)hChannel;
    pthread_mutex_lock(&counted);
    ++callbackFrames;
    lastCallbackFrame = frame;
    pthread_mutex_unlock(&counted);
}

/* The signal's value as the channel last decoded it, with its encoded
   text when the signal has an encoding; 0 when it has no value yet. */
static int printSignal(KXC_HANDLE lin, int number)
{
    char name[64];
    char text[64];
    size_t textSize = sizeof text;
    uint64_t value = 0;
    unsigned char bytes[8] = {0};
    int i;

    if (KXC_getSignalName(lin, number, name, (int)sizeof name) < 0)
        return 0;
    if (KXC_isSignalArray(lin, number) == 1) {
        if (KXC_getSignalArray(lin, number, bytes) != KXC_OK) {
            printf("    %-24s not in the played schedule\n", name);
            return 0;
        }
        printf("    %-24s bytes", name);
        for (i = 0; i < KXC_getSignalSize(lin, number) / 8 && i < 8; ++i)
            printf(" %02x", bytes[i]);
        printf("\n");
        return 1;
    }
    if (KXC_getSignalValue(lin, number, &value) != KXC_OK) {
        printf("    %-24s not in the played schedule\n", name);
        return 0;
    }
    if (KXC_encodeSignal(lin, number, value, text, &textSize, NULL, NULL) == KXC_OK)
        printf("    %-24s %llu = \"%s\"\n", name, (unsigned long long)value, text);
    else
        printf("    %-24s %llu\n", name, (unsigned long long)value);
    return 1;
}

/* Takes the signal reports as they come until every signal has a value, or
   until for a second no further signal got its first value (the others are
   not in the played schedule); answers how many were taken. */
static int takeSignalReports(KXC_HANDLE lin, int signals)
{
    _KXC_SIGNAL signal;
    int reports = 0, rounds, i, valued = 0, quiet = 0;
    for (rounds = 0; rounds < 500 && quiet < 50; ++rounds) {
        int now = 0;
        while (KXC_getNextSignal(lin, &signal) == KXC_OK)
            ++reports;
        for (i = 0; i < signals; ++i) {
            uint64_t value;
            unsigned char bytes[8];
            now += KXC_isSignalArray(lin, i) == 1 ? KXC_getSignalArray(lin, i, bytes) == KXC_OK
                                                  : KXC_getSignalValue(lin, i, &value) == KXC_OK;
        }
        if (now == signals)
            break;
        quiet = now > valued ? 0 : quiet + 1;
        valued = now;
        sleepMs(20);
    }
    return reports;
}

/* Sets the first scalar signal that the schedule carries to another value
   and waits until the device plays it. */
static int setOneSignal(KXC_HANDLE lin, int signals)
{
    char command[64];
    char name[64];
    uint64_t before = 0, after = 0;
    int i, rounds, size = 0;

    for (i = 0; i < signals; ++i) {
        size = KXC_getSignalSize(lin, i);
        if (KXC_isSignalArray(lin, i) != 1 && size > 0 && size <= 32 && KXC_getSignalValue(lin, i, &before) == KXC_OK)
            break;
    }
    if (i == signals) {
        printf("\nNo scalar signal in the played schedule to set.\n");
        return 0;
    }
    KXC_getSignalName(lin, i, name, (int)sizeof name);
    after = before + 1 < ((uint64_t)1 << size) ? before + 1 : before - 1;
    snprintf(command, sizeof command, "setsig %d %llu", i, (unsigned long long)after);
    printf("\n\"%s\" sets %s from %llu to %llu; the device plays it from the next slot:\n", command, name,
           (unsigned long long)before, (unsigned long long)after);
    if (send(lin, command) != KXC_OK)
        return 1;
    for (rounds = 0; rounds < 150; ++rounds) {
        _KXC_SIGNAL signal;
        uint64_t now = 0;
        while (KXC_getNextSignal(lin, &signal) == KXC_OK) {
        }
        if (KXC_getSignalValue(lin, i, &now) == KXC_OK && now == after)
            break;
        sleepMs(20);
    }
    printSignal(lin, i);
    return rounds < 150 ? 0 : 1;
}

/* Loads and downloads the LDF, starts its schedule, prints the signals as
   the device plays them, and sets one of them. */
static int runLdf(KXC_HANDLE connection, KXC_HANDLE lin, const char* ldf)
{
    _KXC_SDFINFO info;
    _KXC_FRAME frame;
    char command[48];
    int code, i, signals, frames = 0, reports, rounds, valued = 0, schedules, table;

    printf("\nThe LDF %s, loaded and downloaded:\n", ldf);
    code = KXC_loadLDF(connection, ldf, 1);
    if (code != KXC_OK || KXC_getSDFInfo(connection, &info) != KXC_OK) {
        char error[512];
        KXC_getLastError(NULL, error, (int)sizeof error);
        printf("  failed: %d (%s)\n", code, error);
        return 1;
    }
    signals = KXC_getSignalCount(lin);
    printf("  %u sections, SDF version %u.%02u; on the LIN channel %d nodes, %d frames, %d signals\n",
           (unsigned)info.sectionCount, (unsigned)info.versionMajor, (unsigned)info.versionMinor,
           KXC_getNodeCount(lin), KXC_getFrameCount(lin), signals);
    for (i = 0; i < signals; ++i) {
        snprintf(command, sizeof command, "dissignal %d 1", i);
        if (send(lin, command) != KXC_OK)
            return 1;
    }
    /* The first schedule table that carries frames: a table of diagnostic
       slots alone stays silent while no request is pending. */
    schedules = KXC_SDF_getNumSchedules(lin);
    for (table = 0; table < (schedules > 0 ? schedules : 1) && frames == 0; ++table) {
        const char* name = KXC_SDF_getScheduleName(lin, table);
        snprintf(command, sizeof command, "start schedule=%d", table);
        if (send(lin, table == 0 ? "start" : command) != KXC_OK)
            return 1;
        for (rounds = 0; rounds < 25 && frames < 3; ++rounds) {
            if (KXC_getNextFrameTimeout(lin, &frame, 20) == KXC_OK) {
                if (frames++ == 0)
                    printf("\n\"%s\": the device plays the schedule table %s:\n", table == 0 ? "start" : command,
                           name ? name : "(unnamed)");
                printFrame(&frame);
            }
        }
        if (frames == 0 && send(lin, "stop") != KXC_OK)
            return 1;
    }
    if (frames == 0)
        printf("\nNo schedule table of the LDF carries frames.\n");
    reports = takeSignalReports(lin, signals);
    printf("  %d signal reports; the values as the device plays them:\n", reports);
    for (i = 0; i < signals; ++i)
        valued += printSignal(lin, i);
    if (frames > 0 && signals > 0 && valued == 0)
        return 1;
    if (setOneSignal(lin, signals) != 0)
        return 1;
    return send(lin, "stop") != KXC_OK;
}

/* An ASCII log of the LIN channel's traffic in a temporary folder. */
static KXC_HANDLE startLog(KXC_HANDLE connection, char* folder, size_t size)
{
    KXC_HANDLE root = NULL, log = NULL, lin = NULL;
    char command[PATH_MAX + 64];

    snprintf(folder, size, "/tmp/kx_demo_XXXXXX");
    if (!mkdtemp(folder) || KXC_createHandle(NULL, "", &root) != KXC_OK ||
        KXC_createHandle(root, "new_logfile=demo log_format=1", &log) != KXC_OK)
        return NULL;
    if (KXC_createHandle(connection, "channel=1", &lin) != KXC_OK)
        return NULL;
    snprintf(command, sizeof command, "assign_channel handle=%llu", (unsigned long long)(uintptr_t)lin);
    if (KXC_execute(log, command) != KXC_OK || KXC_execute(log, "start") != KXC_OK)
        return NULL;
    /* A file name with a folder is written there. */
    snprintf(command, sizeof command, "write filename=\"%s/kx_demo.asc\"", folder);
    if (KXC_execute(log, command) != KXC_OK)
        return NULL;
    return log;
}

static int stopLog(KXC_HANDLE log, const char* folder)
{
    uint64_t frames = 0;
    char path[PATH_MAX + 32];
    FILE* file;
    int lines = 0, c;

    KXC_getUnsignedNumber(log, "count_frame", &frames);
    KXC_execute(log, "stop");
    KXC_destroy(log);
    snprintf(path, sizeof path, "%s/kx_demo.asc", folder);
    file = fopen(path, "r");
    if (!file) {
        printf("\nThe ASCII log %s is missing\n", path);
        return 1;
    }
    while ((c = fgetc(file)) != EOF)
        lines += c == '\n';
    fclose(file);
    printf("\nThe ASCII log of the run: %s, %llu frames, %d lines\n", path, (unsigned long long)frames, lines);
    return frames > 0 ? 0 : 1;
}

/* One ReadDataByIdentifier (0xF190, the VIN) answered by the simulated ECU
   on the CAN channel. */
static int readIdentifier(KXC_HANDLE connection)
{
    KXC_HANDLE protocol = NULL, rdbi = NULL;
    unsigned char record[64];
    uint32_t length = sizeof record - 1;
    int code;

    printf("\nUDS on the CAN channel: ReadDataByIdentifier 0xF190\n");
    if (KXC_createHandle(connection, "can_channel=0 new_iso_tp_protocol=diag timeout_response=1000", &protocol) !=
            KXC_OK ||
        KXC_createHandle(protocol, "new_readdatabyidentifier=rdbi req_dataidentifier=61840", &rdbi) != KXC_OK) {
        printf("  the service could not be made\n");
        return 1;
    }
    code = KXC_execute(rdbi, "execute");
    if (code == 0 && KXC_getBinary(rdbi, "rsp_datarecord", record, &length) == KXC_OK) {
        record[length < sizeof record ? length : sizeof record - 1] = '\0';
        printf("  answered: \"%s\" (%u bytes)\n", (const char*)record, (unsigned)length);
    } else {
        printf("  failed: %d\n", code);
    }
    KXC_destroy(rdbi);
    KXC_destroy(protocol);
    return code == 0 ? 0 : 1;
}

static int run(const char* ip, int port, const char* ldf)
{
    KXC_HANDLE connection;
    KXC_HANDLE device = NULL;
    KXC_HANDLE lin = NULL;
    _KXC_TARGETID target;
    _KXC_FRAME frames[BATCH];
    KXC_HANDLE log;
    char folder[64];
    char error[512];
    int count, i, polled = 0, rounds, code;

    printf("Opening udp://%s:%d\n", ip, port);
    connection = KXC_openNet(ip, port);
    if (!connection) {
        KXC_getLastError(NULL, error, (int)sizeof error);
        printf("  the device could not be opened: %s\n", error);
        return 1;
    }
    if (KXC_getTargetID(connection, &target) != KXC_OK)
        return 1;
    printf("Device \"%s\": hardware type 0x%04x (KXC_getHWType %d), firmware %u, serial number %u\n",
           target.name, target.hwtype, KXC_getHWType(connection), target.version, (unsigned)target.snum);

    count = KXC_getChannelCount(connection);
    printf("%d channels:\n", count);
    for (i = 0; i < count; ++i) {
        _KXC_CHANNELINFO info;
        KXC_HANDLE channel = KXC_getChannelHandle(connection, i);
        if (!channel || KXC_getChannelInfo(channel, &info) != KXC_OK)
            return 1;
        printf("  channel %u: %s \"%s\", up to %u bit/s, SDF section %d\n", info.id, kindName(info.type),
               info.name, (unsigned)info.maxbaudrate, (int)info.sectionNr);
        if (info.type == 99 && !device)
            device = channel;
        if (info.type == 0 && !lin)
            lin = channel;
    }
    if (!device || !lin)
        return 1;
    log = startLog(connection, folder, sizeof folder);
    if (!log) {
        printf("  the ASCII log could not be started\n");
        return 1;
    }

    printf("\nCommands:\n");
    if (send(device, "version") != KXC_OK)
        return 1;
    printAnswer(device, "version");
    printByName(device, "build");
    if (send(device, "status") != KXC_OK)
        return 1;
    printAnswer(device, "status");
    printByName(device, "channels");

    printf("\nFrames by polling (after \"disframe 0xff 1\" and \"start\" on LIN):\n");
    if (send(lin, "disframe 0xff 1") != KXC_OK || send(lin, "start") != KXC_OK)
        return 1;
    for (rounds = 0; rounds < 50 && polled < 10; ++rounds) {
        int size = BATCH;
        if (KXC_getNextFramesTimeout(lin, frames, 200, &size) == KXC_OK) {
            for (i = 0; i < size && polled + i < 3; ++i)
                printFrame(&frames[i]);
            polled += size;
        }
    }
    printf("  %d frames taken in batches of up to %d\n", polled, BATCH);
    if (polled == 0)
        return 1;

    printf("\nFrames through a callback:\n");
    if (KXC_registerFrameCallback(lin, onFrame) != KXC_OK)
        return 1;
    for (rounds = 0; rounds < 100; ++rounds) {
        int seen;
        sleepMs(20);
        pthread_mutex_lock(&counted);
        seen = callbackFrames;
        pthread_mutex_unlock(&counted);
        if (seen >= 10)
            break;
    }
    KXC_registerFrameCallback(lin, NULL);
    pthread_mutex_lock(&counted);
    printf("  %d frames reached the callback; the last:\n", callbackFrames);
    if (callbackFrames > 0)
        printFrame(&lastCallbackFrame);
    count = callbackFrames;
    pthread_mutex_unlock(&counted);
    printf("  callback removed: frames go to the polling queue again\n");
    if (count == 0)
        return 1;
    if (send(lin, "stop") != KXC_OK)
        return 1;
    if (ldf && runLdf(connection, lin, ldf) != 0)
        return 1;
    if (log && stopLog(log, folder) != 0)
        return 1;
    if (readIdentifier(connection) != 0)
        return 1;

    printf("\nA refused command:\n");
    code = KXC_sendCommand(lin, "frobnicate 1");
    KXC_getLastError(NULL, error, (int)sizeof error);
    printf("  \"frobnicate 1\": %d, KXC_getErrorString: \"%s\"\n", code, KXC_getErrorString(code));
    printf("  KXC_getLastError: \"%s\"\n", error);
    if (code == KXC_OK)
        return 1;

    printf("\nClosing: %d\n", KXC_close(connection));
    return 0;
}

int main(int argc, char** argv)
{
    char ip[64] = "127.0.0.1";
    char ownLdf[PATH_MAX + 16];
    const char* ldf = NULL;
    int port = 0;
    int result, i;

    printf("libkestrix demo (%s)\n\n", KXC_getVersionString());
    for (i = 1; i < argc; ++i) {
        if (port == 0 && sscanf(argv[i], "%63[0-9.]:%d", ip, &port) == 2)
            continue;
        if (ldf || access(argv[i], R_OK) != 0) {
            fprintf(stderr, "usage: kx_demo [ADDRESS:PORT] [LDF]\n");
            return 2;
        }
        ldf = argv[i];
    }
    if (!ldf && besideSelf("kx_demo.ldf", ownLdf, sizeof ownLdf) && access(ownLdf, R_OK) == 0)
        ldf = ownLdf;
    if (port != 0) {
        /* the device is at the address given */
    } else if (startSimulator(ip, &port) != 0) {
        fprintf(stderr, "kx_simdev could not be started from the demo's folder\n");
        stopSimulator();
        return 1;
    }
    result = run(ip, port, ldf);
    stopSimulator();
    printf("%s\n", result == 0 ? "Done." : "The demo failed.");
    return result;
}
