/* A UDS client on the CAN channel: the extended session, then the
 * identifier 0xF190 read.
 *
 *   uds_session IP:PORT [REQUEST_ID RESPONSE_ID]
 *
 * The frame identifiers (decimal, or hexadecimal with 0x) default to 0x1 and
 * 0x2, those of the ECU of kx_simdev. Exit code 0 when both services answered
 * positively.
 */
#include <kestrix/kestrix.h>

#include <stdio.h>
#include <stdlib.h>

/* A frame identifier of the command line; false unless the whole text is one. */
static int readId(const char* text, unsigned long* id)
{
    char* end = NULL;
    *id = strtoul(text, &end, 0);
    return *text >= '0' && *text <= '9' && *end == '\0' && *id <= 0x1FFFFFFFul;
}

static KXC_HANDLE make(KXC_HANDLE parent, const char* path)
{
    KXC_HANDLE handle = NULL;
    const int code = KXC_createHandle(parent, path, &handle);
    if (code != KXC_OK)
        fprintf(stderr, "\"%s\": %d %s\n", path, code, KXC_getErrorString(code));
    return handle;
}

/* execute runs the service and waits: 0, a negative response code (1 to
   255) or a library code (-1002xx among them). */
static int run(KXC_HANDLE service, const char* what)
{
    const int code = KXC_execute(service, "execute");
    uint64_t negative = 0;
    if (code == 0)
        return 0;
    KXC_getUnsignedNumber(service, "negative_response_code", &negative);
    fprintf(stderr, "%s: %d (%s), negative response 0x%02llx\n", what, code,
            code < 0 ? KXC_getErrorString(code) : "negative response", (unsigned long long)negative);
    return code;
}

int main(int argc, char** argv)
{
    char ip[64];
    char path[256];
    int port = 0;
    char rest;
    unsigned long request = 0x1;
    unsigned long response = 0x2;
    KXC_HANDLE connection;
    KXC_HANDLE protocol;
    KXC_HANDLE session;
    KXC_HANDLE read;
    uint8_t record[256];
    uint32_t length = sizeof record;
    uint64_t confirmed = 0;
    int failed = 0;

    if ((argc != 2 && argc != 4) || sscanf(argv[1], "%63[0-9.]:%d%c", ip, &port, &rest) != 2 || port < 1 ||
        port > 65535 || (argc == 4 && (!readId(argv[2], &request) || !readId(argv[3], &response)))) {
        fprintf(stderr, "usage: uds_session IP:PORT [REQUEST_ID RESPONSE_ID]\n");
        return 2;
    }
    connection = KXC_openNet(ip, port);
    if (!connection)
        return 1;

    /* Values in a path are decimal. The protocol lives on the first CAN
       channel; its keys follow the creator and become the defaults of the
       services made under it. */
    snprintf(path, sizeof path,
             "can_channel=0 new_iso_tp_protocol=diag req_frame_id=%lu rsp_frame_id=%lu timeout_response=1000",
             request, response);
    protocol = make(connection, path);
    session = protocol ? make(protocol, "new_diagnosticsessioncontrol=session req_subfunction=3") : NULL;
    read = protocol ? make(protocol, "new_readdatabyidentifier=read req_dataidentifier=61840") : NULL;
    if (!session || !read) {
        KXC_close(connection);
        return 1;
    }

    failed |= run(session, "DiagnosticSessionControl");
    KXC_getUnsignedNumber(session, "rsp_subfunction", &confirmed);
    printf("session %llu confirmed\n", (unsigned long long)confirmed);

    failed |= run(read, "ReadDataByIdentifier");
    if (KXC_getBinary(read, "rsp_datarecord", record, &length) == KXC_OK)
        printf("0xF190: %.*s\n", (int)length, (const char*)record);

    /* KXC_destroy ends a service or protocol; closing the connection would
       end them too. */
    KXC_destroy(read);
    KXC_destroy(session);
    KXC_destroy(protocol);
    KXC_close(connection);
    if (failed)
        return 1;
    printf("uds_session: ok\n");
    return 0;
}
