/* Writes the traffic of a LIN channel for two seconds into an ASCII log and
 * a CSV frame log, then lists the files.
 *
 *   log_two_seconds IP:PORT FOLDER
 *
 * Exit code 0 when both logs counted frames and their files are there.
 */
#define _POSIX_C_SOURCE 200809L

#include <kestrix/kestrix.h>

#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

static void sleepMs(long ms)
{
    struct timespec pause;
    pause.tv_sec = ms / 1000;
    pause.tv_nsec = (ms % 1000) * 1000000L;
    nanosleep(&pause, NULL);
}

/* A log file of the given format in folder, logging channel. */
static KXC_HANDLE makeLog(KXC_HANDLE root, const char* name, int format, const char* extension, const char* folder,
                          KXC_HANDLE channel)
{
    char path[1024];
    KXC_HANDLE log = NULL;
    int code;
    /* Configuration keys follow the creator. file_path names a folder with
       its closing "/"; file_extension is "log" unless set; block_on_destruction
       makes KXC_destroy wait until everything is written. */
    snprintf(path, sizeof path,
             "new_logfile=%s log_format=%d file_path=\"%s/\" file_prefix=%s_ file_extension=%s "
             "block_on_destruction=1",
             name, format, folder, name, extension);
    code = KXC_createHandle(root, path, &log);
    if (code != KXC_OK) {
        fprintf(stderr, "creating log %s: %d\n", name, code);
        return NULL;
    }
    /* The channel is named by its handle, written as a decimal number. */
    snprintf(path, sizeof path, "assign_channel handle=%llu", (unsigned long long)(uintptr_t)channel);
    code = KXC_execute(log, path);
    /* "start" subscribes to the channels; "write" opens the file (a name
       made from prefix, date and extension, as no filename is given). Until
       "write" the reports wait in memory. */
    if (code == KXC_OK)
        code = KXC_execute(log, "start");
    if (code == KXC_OK)
        code = KXC_execute(log, "write");
    if (code != KXC_OK) {
        fprintf(stderr, "starting log %s: %d\n", name, code);
        KXC_destroy(log);
        return NULL;
    }
    return log;
}

static uint64_t count(KXC_HANDLE log, const char* key)
{
    uint64_t value = 0;
    KXC_getUnsignedNumber(log, key, &value);
    return value;
}

/* Prints the files of folder whose names start with prefix; their number. */
static int listFiles(const char* folder, const char* prefix)
{
    DIR* dir = opendir(folder);
    struct dirent* entry;
    int found = 0;
    if (!dir)
        return 0;
    while ((entry = readdir(dir)) != NULL) {
        char path[2048];
        struct stat info;
        if (strncmp(entry->d_name, prefix, strlen(prefix)) != 0)
            continue;
        snprintf(path, sizeof path, "%s/%s", folder, entry->d_name);
        if (stat(path, &info) == 0 && info.st_size > 0) {
            printf("  %s (%lld bytes)\n", entry->d_name, (long long)info.st_size);
            ++found;
        }
    }
    closedir(dir);
    return found;
}

int main(int argc, char** argv)
{
    char ip[64];
    int port = 0;
    char rest;
    KXC_HANDLE connection;
    KXC_HANDLE lin;
    KXC_HANDLE root = NULL;
    KXC_HANDLE ascii;
    KXC_HANDLE csv;
    uint64_t asciiFrames;
    uint64_t csvFrames;
    int files;

    if (argc != 3 || sscanf(argv[1], "%63[0-9.]:%d%c", ip, &port, &rest) != 2 || port < 1 || port > 65535) {
        fprintf(stderr, "usage: log_two_seconds IP:PORT FOLDER\n");
        return 2;
    }
    connection = KXC_openNet(ip, port);
    lin = KXC_getChannelHandle(connection, 1);
    if (!lin || KXC_createHandle(NULL, "", &root) != KXC_OK) {
        fprintf(stderr, "no device or no LIN channel\n");
        return 1;
    }
    ascii = makeLog(root, "capture_asc", 1, "asc", argv[2], lin);
    csv = makeLog(root, "capture_csv", 4, "csv", argv[2], lin);
    if (!ascii || !csv)
        return 1;

    KXC_sendCommand(lin, "disframe 0xff 1; start");
    sleepMs(2000);
    KXC_sendCommand(lin, "stop");

    KXC_execute(ascii, "stop");
    KXC_execute(csv, "stop");
    asciiFrames = count(ascii, "count_frame");
    csvFrames = count(csv, "count_frame");
    printf("ASCII log: %llu frames, %llu dropped; CSV log: %llu frames, %llu dropped\n",
           (unsigned long long)asciiFrames, (unsigned long long)count(ascii, "count_dropped"),
           (unsigned long long)csvFrames, (unsigned long long)count(csv, "count_dropped"));
    /* Ends the log files: with block_on_destruction the files are complete
       when this returns. */
    KXC_destroy(ascii);
    KXC_destroy(csv);
    KXC_releaseHandle(root);
    KXC_close(connection);

    printf("files in %s:\n", argv[2]);
    files = listFiles(argv[2], "capture_asc_") + listFiles(argv[2], "capture_csv_");
    if (asciiFrames == 0 || csvFrames == 0 || files < 2)
        return 1;
    printf("log_two_seconds: ok\n");
    return 0;
}
