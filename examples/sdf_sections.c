/* Loads an SDF file into a device, downloads it and lists its sections and
 * which channel holds each.
 *
 *   sdf_sections IP:PORT FILE.sdf
 *
 * (kx_ldf2sdf makes an SDF file from an LDF file.) Exit code 0 on success.
 */
#include <kestrix/kestrix.h>

#include <stdio.h>

static const char* kindName(uint32_t type)
{
    switch (type) {
    case KXC_CHANNEL_LIN: return "LIN";
    case KXC_CHANNEL_CAN: return "CAN";
    case KXC_CHANNEL_DEVICE: return "device";
    default: return "other";
    }
}

static int fail(const char* what, int code)
{
    char text[512];
    KXC_getLastError(NULL, text, sizeof text);
    fprintf(stderr, "%s failed: %d (%s) %s\n", what, code, KXC_getErrorString(code), text);
    return 1;
}

int main(int argc, char** argv)
{
    char ip[64];
    int port = 0;
    char rest;
    KXC_HANDLE connection;
    _KXC_SDFINFO info;
    int code;
    int i;
    int channels;

    if (argc != 3 || sscanf(argv[1], "%63[0-9.]:%d%c", ip, &port, &rest) != 2 || port < 1 || port > 65535) {
        fprintf(stderr, "usage: sdf_sections IP:PORT FILE.sdf\n");
        return 2;
    }
    connection = KXC_openNet(ip, port);
    if (!connection)
        return fail("KXC_openNet", 0);

    /* Load and download in one call; KXC_DOWNLOAD_CONDITIONAL would skip the
       download when the device holds this SDF already. */
    code = KXC_loadSDF(connection, argv[2], KXC_DOWNLOAD_ALWAYS);
    if (code != KXC_OK) {
        fail("KXC_loadSDF", code);
        KXC_close(connection);
        return 1;
    }
    code = KXC_getSDFInfo(connection, &info);
    if (code != KXC_OK) {
        fail("KXC_getSDFInfo", code);
        KXC_close(connection);
        return 1;
    }
    printf("%s: SDF version %u.%02u, %u sections\n", info.filename, info.versionMajor, info.versionMinor,
           info.sectionCount);
    for (i = 0; i < info.sectionCount; ++i) {
        _KXC_SECTIONINFO section;
        if (KXC_getSectionInfo(connection, i, &section) != KXC_OK)
            continue;
        /* The name field is not zero-terminated at 128 characters. */
        printf("  section %u: %.128s (%s)\n", section.sectionNr, section.name, kindName(section.type));
    }

    /* Each section went to the next free channel of its kind. */
    channels = KXC_getChannelCount(connection);
    for (i = 0; i < channels; ++i) {
        _KXC_CHANNELINFO channel;
        KXC_HANDLE handle = KXC_getChannelHandle(connection, i);
        if (!handle || KXC_getChannelInfo(handle, &channel) != KXC_OK)
            continue;
        if (channel.sectionNr >= 0)
            printf("  channel %u %s holds section %d: %s\n", channel.id, channel.name, channel.sectionNr,
                   KXC_getChannelSectionDescription(handle));
        else
            printf("  channel %u %s holds no section\n", channel.id, channel.name);
    }
    KXC_close(connection);
    printf("sdf_sections: ok\n");
    return 0;
}
