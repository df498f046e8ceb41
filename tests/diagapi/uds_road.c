/* The diagnostic road with named properties (see uds_road.h). */
#define _POSIX_C_SOURCE 200809L

#include "uds_road.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

struct Road {
    FILE* log;
    int failures;
};

#define CHECK(road, condition)                                                                 \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            fprintf((road)->log, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            ++(road)->failures;                                                                \
        }                                                                                      \
    } while (0)

static void sleepMs(long ms)
{
    struct timespec t;
    t.tv_sec = ms / 1000;
    t.tv_nsec = (ms % 1000) * 1000000L;
    while (nanosleep(&t, &t) != 0) {
    }
}

static KXC_HANDLE make(struct Road* road, KXC_HANDLE parent, const char* path)
{
    KXC_HANDLE handle = NULL;
    const int code = KXC_createHandle(parent, path, &handle);
    if (code != KXC_OK) {
        fprintf(road->log, "create \"%s\": %d\n", path, code);
        ++road->failures;
        return NULL;
    }
    return handle;
}

static uint64_t number(KXC_HANDLE handle, const char* name)
{
    uint64_t value = 0;
    if (KXC_getUnsignedNumber(handle, name, &value) != KXC_OK)
        return UINT64_MAX;
    return value;
}

/* The bytes of a binary property; their count, or -1 on failure. */
static int bytes(KXC_HANDLE handle, const char* name, unsigned char* buffer, unsigned capacity)
{
    uint32_t length = capacity;
    if (KXC_getBinary(handle, name, buffer, &length) != KXC_OK)
        return -1;
    return (int)length;
}

unsigned char kxRoadDownloadByte(unsigned index)
{
    return (unsigned char)(index * 7u + 3u);
}

/* 1: ReadDataByIdentifier, then an identifier the ECU does not know. */
static void readIdentifier(struct Road* road, KXC_HANDLE protocol)
{
    unsigned char record[64];
    KXC_HANDLE s = make(road, protocol, "new_readdatabyidentifier=rdbi req_dataidentifier=61840");
    if (!s)
        return;
    CHECK(road, KXC_execute(s, "execute") == 0);
    CHECK(road, number(s, "rsp_dataidentifier") == 61840);
    CHECK(road, bytes(s, "rsp_datarecord", record, sizeof record) == (int)strlen(KX_ROAD_RECORD));
    CHECK(road, memcmp(record, KX_ROAD_RECORD, strlen(KX_ROAD_RECORD)) == 0);
    CHECK(road, KXC_setUnsignedNumber(s, "req_dataidentifier", 0xF1FF) == KXC_OK);
    CHECK(road, KXC_execute(s, "execute") == 0x31);
    CHECK(road, number(s, "negative_response_code") == 0x31);
    KXC_destroy(s);
}

/* 2: the extended session with its timing, then SecurityAccess with a wrong
   key and with the key computed from the seed. */
static void sessionAndSecurity(struct Road* road, KXC_HANDLE protocol)
{
    unsigned char seed[16];
    unsigned char key[16];
    int n;
    int i;
    KXC_HANDLE dsc = make(road, protocol, "new_diagnosticsessioncontrol=dsc req_subfunction=3");
    KXC_HANDLE sa = make(road, protocol, "new_securityaccess=sa req_subfunction=1");
    if (!dsc || !sa)
        return;
    CHECK(road, KXC_execute(dsc, "execute") == 0);
    CHECK(road, number(dsc, "rsp_subfunction") == 3);
    CHECK(road, number(dsc, "rsp_p2") == 0x32);
    CHECK(road, number(dsc, "rsp_p2*") == 0x1F4);

    CHECK(road, KXC_execute(sa, "execute") == 0);
    n = bytes(sa, "rsp_securityseed", seed, sizeof seed);
    CHECK(road, n == 4);
    if (n <= 0)
        return;
    memset(key, 0, sizeof key);
    CHECK(road, KXC_setUnsignedNumber(sa, "req_subfunction", 2) == KXC_OK);
    CHECK(road, KXC_setBinary(sa, "req_securitykey", key, (uint32_t)n) == KXC_OK);
    CHECK(road, KXC_execute(sa, "execute") == 0x35);

    CHECK(road, KXC_setUnsignedNumber(sa, "req_subfunction", 1) == KXC_OK);
    CHECK(road, KXC_execute(sa, "execute") == 0);
    n = bytes(sa, "rsp_securityseed", seed, sizeof seed);
    CHECK(road, n == 4);
    for (i = 0; i < n; ++i)
        key[i] = (unsigned char)((seed[i] ^ 0x5A) + i);
    CHECK(road, KXC_setUnsignedNumber(sa, "req_subfunction", 2) == KXC_OK);
    CHECK(road, KXC_setBinary(sa, "req_securitykey", key, (uint32_t)(n > 0 ? n : 0)) == KXC_OK);
    CHECK(road, KXC_execute(sa, "execute") == 0);
    CHECK(road, number(sa, "rsp_subfunction") == 2);
    KXC_destroy(dsc);
    KXC_destroy(sa);
}

/* 3: tester present every 100 ms for about half a second, then stopped. */
static void testerPresent(struct Road* road, KXC_HANDLE protocol)
{
    KXC_HANDLE s = make(road, protocol, "new_testerpresent=tp");
    if (!s)
        return;
    CHECK(road, KXC_setUnsignedNumber(s, "cycle_time", 100) == KXC_OK);
    sleepMs(550);
    CHECK(road, KXC_setUnsignedNumber(s, "cycle_time", 0) == KXC_OK);
    CHECK(road, number(s, "cycle_time") == 0);
    KXC_destroy(s);
}

/* 4: a download in blocks of the ECU's maxNumberOfBlockLength. */
static void download(struct Road* road, KXC_HANDLE protocol)
{
    const unsigned char size[2] = {(unsigned char)(KX_ROAD_DOWNLOAD_SIZE >> 8),
                                   (unsigned char)(KX_ROAD_DOWNLOAD_SIZE & 0xFF)};
    unsigned char block[4096];
    uint64_t blockLength;
    unsigned done = 0;
    unsigned counter = 1;
    KXC_HANDLE rd = make(road, protocol, "new_requestdownload=rd req_dataformatidentifier=0");
    KXC_HANDLE td = make(road, protocol, "new_transferdata=td");
    KXC_HANDLE rte = make(road, protocol, "new_requesttransferexit=rte");
    if (!rd || !td || !rte)
        return;
    CHECK(road, KXC_setUnsignedNumber(rd, "req_memoryaddress", KX_ROAD_DOWNLOAD_ADDRESS) == KXC_OK);
    CHECK(road, KXC_setBinary(rd, "req_memorysize", size, sizeof size) == KXC_OK);
    CHECK(road, number(rd, "req_addressandlengthformatidentifier") == 0x22);
    CHECK(road, KXC_execute(rd, "execute") == 0);
    blockLength = number(rd, "rsp_maxnumberofblocklength");
    CHECK(road, blockLength > 2 && blockLength <= sizeof block);
    if (blockLength <= 2 || blockLength > sizeof block)
        return;
    while (done < KX_ROAD_DOWNLOAD_SIZE && road->failures == 0) {
        unsigned n = (unsigned)blockLength - 2;
        unsigned i;
        if (n > KX_ROAD_DOWNLOAD_SIZE - done)
            n = KX_ROAD_DOWNLOAD_SIZE - done;
        for (i = 0; i < n; ++i)
            block[i] = kxRoadDownloadByte(done + i);
        CHECK(road, KXC_setUnsignedNumber(td, "req_blocksequencecounter", counter & 0xFF) == KXC_OK);
        CHECK(road, KXC_setBinary(td, "req_transferrequestparameterrecord", block, n) == KXC_OK);
        CHECK(road, KXC_execute(td, "execute") == 0);
        CHECK(road, number(td, "rsp_blocksequencecounter") == (counter & 0xFF));
        done += n;
        ++counter;
    }
    CHECK(road, counter > 2);
    CHECK(road, KXC_execute(rte, "execute") == 0);
    KXC_destroy(rd);
    KXC_destroy(td);
    KXC_destroy(rte);
}

/* 5: DTCs read and cleared, a file added, a routine that answers pending. */
static void dtcsFilesAndRoutines(struct Road* road, KXC_HANDLE protocol)
{
    static const unsigned char records[] = {0x12, 0x34, 0x56, 0x2F, 0x0A, 0x0B, 0x0C, 0x08};
    static const unsigned char status[] = {0xCD, 0xEF};
    unsigned char buffer[64];
    KXC_HANDLE rdtc = make(road, protocol, "new_readdtcinformation=rdtc req_subfunction=2 req_dtcstatusmask=255");
    KXC_HANDLE cdi = make(road, protocol, "new_cleardiagnosticinfromation=cdi req_groupofdtc=16777215");
    KXC_HANDLE rft = make(road, protocol, "new_requestfiletransfer=rft req_modeofoperation=1");
    KXC_HANDLE rc = make(road, protocol, "new_routinecontrol=rc req_subfunction=1 req_routineidentifier=65281");
    if (!rdtc || !cdi || !rft || !rc)
        return;
    CHECK(road, KXC_execute(rdtc, "execute") == 0);
    CHECK(road, bytes(rdtc, "rsp_dtcandstatusrecords", buffer, sizeof buffer) == (int)sizeof records);
    CHECK(road, memcmp(buffer, records, sizeof records) == 0);
    CHECK(road, number(rdtc, "rsp_dtcstatusavailabilitymask") == 0xFF);
    CHECK(road, KXC_execute(cdi, "execute") == 0);

    CHECK(road, KXC_setBinary(rft, "req_filepathandname", (const uint8_t*)KX_ROAD_FILE, strlen(KX_ROAD_FILE)) ==
                    KXC_OK);
    CHECK(road, KXC_setUnsignedNumber(rft, "req_dataformatidentifier", 0) == KXC_OK);
    CHECK(road, KXC_setUnsignedNumber(rft, "req_filesizeparameterlength", 2) == KXC_OK);
    CHECK(road, KXC_setUnsignedNumber(rft, "req_filesizeuncompressed", 16) == KXC_OK);
    CHECK(road, KXC_setUnsignedNumber(rft, "req_filesizecompressed", 16) == KXC_OK);
    CHECK(road, KXC_execute(rft, "execute") == 0);
    CHECK(road, number(rft, "rsp_modeofoperation") == 1);
    CHECK(road, number(rft, "rsp_maxnumberofblocklength") > 0);

    CHECK(road, KXC_execute(rc, "execute") == 0);
    CHECK(road, number(rc, "rsp_routineidentifier") == 65281);
    CHECK(road, number(rc, "rsp_routineinfo") == 2);
    CHECK(road, bytes(rc, "rsp_routinestatusrecord", buffer, sizeof buffer) == (int)sizeof status);
    CHECK(road, memcmp(buffer, status, sizeof status) == 0);
    KXC_destroy(rdtc);
    KXC_destroy(cdi);
    KXC_destroy(rft);
    KXC_destroy(rc);
}

/* 6: the responder role: the ECU's tester asks, the service answers with a
   response built from its named fields. */
static void responder(struct Road* road, KXC_HANDLE protocol)
{
    static const unsigned char record[KX_ROAD_RESPONDER_RECORD_LENGTH] = {0xA1, 0xB2, 0xC3};
    static const unsigned char asked[] = {0x22, 0xF1, 0x90};
    unsigned char buffer[16];
    KXC_HANDLE s = make(road, protocol, "new_readdatabyidentifier=resp req_simulate=0 rsp_simulate=1");
    if (!s)
        return;
    CHECK(road, KXC_setUnsignedNumber(s, "rsp_dataidentifier", 61840) == KXC_OK);
    CHECK(road, KXC_setBinary(s, "rsp_datarecord", record, sizeof record) == KXC_OK);
    CHECK(road, KXC_execute(s, "execute") == 0);
    CHECK(road, bytes(s, "req_data", buffer, sizeof buffer) == (int)sizeof asked);
    CHECK(road, memcmp(buffer, asked, sizeof asked) == 0);
    CHECK(road, number(s, "req_dataidentifier") == 61840);
    KXC_destroy(s);
}

int kxUdsRoad(KXC_HANDLE connection, int lastRoad, KxUdsRoadStep step, void* user, FILE* log)
{
    typedef void (*Leg)(struct Road*, KXC_HANDLE);
    static const Leg legs[] = {readIdentifier, sessionAndSecurity, testerPresent, download, dtcsFilesAndRoutines,
                               responder};
    struct Road road;
    KXC_HANDLE protocol = NULL;
    int i;
    road.log = log;
    road.failures = 0;
    protocol = make(&road, connection, "can_channel=0 new_iso_tp_protocol=diag timeout_response=1000");
    if (!protocol)
        return road.failures;
    for (i = 0; i < lastRoad && i < (int)(sizeof legs / sizeof legs[0]); ++i) {
        if (step)
            step(i + 1, user);
        legs[i](&road, protocol);
        if (step)
            step(i + 101, user);
    }
    KXC_destroy(protocol);
    return road.failures;
}

#ifdef KX_UDS_ROAD_MAIN
/* kx_uds_road udp|tcp IP:PORT [LAST_ROAD] */
int main(int argc, char** argv)
{
    char ip[64];
    int port = 0;
    int failures;
    KXC_HANDLE connection;
    if (argc < 3 || sscanf(argv[2], "%63[0-9.]:%d", ip, &port) != 2) {
        fprintf(stderr, "usage: kx_uds_road udp|tcp IP:PORT [LAST_ROAD]\n");
        return 2;
    }
    if (strcmp(argv[1], "tcp") == 0) {
        _KXC_PORTINFO info;
        memset(&info, 0, sizeof info);
        info.portNr = port;
        info.type = 2;
        strcpy(info.device, ip);
        connection = KXC_openPort(info);
    } else {
        connection = KXC_openNet(ip, port);
    }
    if (!connection) {
        fprintf(stderr, "no connection to %s\n", argv[2]);
        return 1;
    }
    failures = kxUdsRoad(connection, argc > 3 ? atoi(argv[3]) : 2, NULL, NULL, stderr);
    KXC_close(connection);
    printf("uds road: %d checks failed\n", failures);
    return failures == 0 ? 0 : 1;
}
#endif
