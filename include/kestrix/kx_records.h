/* Records that libkestrix exchanges with its callers: fixed layouts,
   little-endian, no padding between the listed fields. */
#ifndef KESTRIX_KX_RECORDS_H
#define KESTRIX_KX_RECORDS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One device port (520 bytes). type: 0 serial, 1 UDP, 2 TCP, 3 ASCII text
   lines over TCP. device: the serial port's name such as "COM5", or the
   network device's dotted IPv4 address. */
typedef struct _KXC_PORTINFO {
    uint32_t portNr;
    uint32_t type;
    char name[256];
    char device[256];
} _KXC_PORTINFO;

/* The device identity from the "targetid" answer (148 bytes). spare is the
   device's channel count. */
typedef struct _KXC_TARGETID {
    uint16_t hwtype;
    uint16_t version;
    uint16_t build;
    uint16_t flags;
    uint32_t snum;
    uint32_t heap;
    uint32_t spare;
    char name[128];
} _KXC_TARGETID;

/* One channel (152 bytes). type: 0 LIN, 1 CAN, 99 the device's own
   channel; sectionNr -1 without an SDF section. */
typedef struct _KXC_CHANNELINFO {
    uint16_t id;
    uint16_t type;
    char name[128];
    uint32_t maxbaudrate;
    uint32_t attribute1;
    uint32_t attribute2;
    uint32_t attribute3;
    int32_t sectionNr;
} _KXC_CHANNELINFO;

/* A bus or device error, or one the library raises itself with type -1
   (8 bytes). */
typedef struct _KXC_ERROR {
    uint32_t timestamp;
    int16_t type;
    uint16_t status;
} _KXC_ERROR;

/* A device event (24 bytes, 4 of them padding before data). */
typedef struct _KXC_EVENT {
    uint32_t timestamp;
    uint32_t hostTime;
    int32_t event;
    int64_t data;
} _KXC_EVENT;

#ifdef __cplusplus
}
#endif

#endif
