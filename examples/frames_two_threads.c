/* Takes the frames of a LIN channel twice: first by polling on a thread of
 * its own, then through a frame callback, which runs on the library's
 * callback thread, while the main thread waits.
 *
 *   frames_two_threads IP:PORT
 *
 * Exit code 0 when both ways received frames.
 */
#define _POSIX_C_SOURCE 200809L

#include <kestrix/kestrix.h>

#include <pthread.h>
#include <stdio.h>
#include <time.h>

/* What the callback shares with the main thread: guarded by lock. */
struct Counter {
    pthread_mutex_t lock;
    pthread_cond_t changed;
    unsigned frames;
    uint32_t lastId;
};

static struct Counter counter = {PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, 0, 0};

/* Runs on the library's callback thread; frame is the callback's own copy. */
static void onFrame(KXC_HANDLE channel, _KXC_FRAME frame, void* user)
{
    struct Counter* c = (struct Counter*)user;
    (void)channel;
    pthread_mutex_lock(&c->lock);
    ++c->frames;
    c->lastId = frame.frameId;
    pthread_cond_signal(&c->changed);
    pthread_mutex_unlock(&c->lock);
}

struct Poller {
    KXC_HANDLE channel;
    unsigned frames;
};

/* Takes frames in batches for about one second. */
static void* pollFrames(void* argument)
{
    struct Poller* poller = (struct Poller*)argument;
    _KXC_FRAME batch[64];
    int round;
    for (round = 0; round < 10; ++round) {
        int size = 64;
        /* Waits up to 100 ms for the first frame (note: the time-out comes
           before the size). */
        if (KXC_getNextFramesTimeout(poller->channel, batch, 100, &size) == KXC_OK)
            poller->frames += (unsigned)size;
    }
    return NULL;
}

int main(int argc, char** argv)
{
    char ip[64];
    int port = 0;
    char rest;
    KXC_HANDLE connection;
    KXC_HANDLE lin;
    pthread_t thread;
    struct Poller poller;
    struct timespec until;
    unsigned received;

    if (argc != 2 || sscanf(argv[1], "%63[0-9.]:%d%c", ip, &port, &rest) != 2 || port < 1 || port > 65535) {
        fprintf(stderr, "usage: frames_two_threads IP:PORT\n");
        return 2;
    }
    connection = KXC_openNet(ip, port);
    lin = KXC_getChannelHandle(connection, 1);
    if (!lin) {
        fprintf(stderr, "no LIN channel 1\n");
        return 1;
    }
    /* A running bus reports frames only once their reports are switched on. */
    if (KXC_sendCommand(lin, "disframe 0xff 1; start") != KXC_OK) {
        fprintf(stderr, "start failed\n");
        KXC_close(connection);
        return 1;
    }

    poller.channel = lin;
    poller.frames = 0;
    pthread_create(&thread, NULL, pollFrames, &poller);
    pthread_join(thread, NULL);
    printf("polling thread took %u frames\n", poller.frames);

    /* From now on frames go to the callback, not to the polling queue. */
    KXC_registerUserDataFrameCallback(lin, onFrame, &counter);
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += 5;
    pthread_mutex_lock(&counter.lock);
    while (counter.frames < 20) {
        if (pthread_cond_timedwait(&counter.changed, &counter.lock, &until) != 0)
            break;
    }
    received = counter.frames;
    pthread_mutex_unlock(&counter.lock);
    /* Unregistering waits for a running callback to end: never do it while
       holding a lock the callback takes. */
    KXC_registerUserDataFrameCallback(lin, NULL, NULL);
    printf("callback received %u frames, the last with identifier 0x%02x\n", received, (unsigned)counter.lastId);

    KXC_sendCommand(lin, "stop");
    KXC_close(connection);
    if (poller.frames == 0 || received == 0)
        return 1;
    printf("frames_two_threads: ok\n");
    return 0;
}
