/* Records that libkestrix exchanges with its callers: little-endian, laid
   out by the ordinary C rules of this platform (each field aligned to its
   own size, the record to its largest field). Several records therefore
   hold padding bytes between fields or at their end; each record's comment
   gives its size and the offset of every field, so that a caller in another
   language (ctypes.Structure without _pack_) can check its own layout. No
   #pragma pack applies. Reference: docs/other-languages.md. */
#ifndef KESTRIX_KX_RECORDS_H
#define KESTRIX_KX_RECORDS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One device port (520 bytes; offsets portNr 0, type 4, name 8, device
   264). type: 0 serial, 1 UDP, 2 TCP, 3 ASCII text lines over TCP
   (KXC_PORT_...). device: the serial port's name such as "COM5", or the
   network device's dotted IPv4 address. */
typedef struct _KXC_PORTINFO {
    uint32_t portNr;
    uint32_t type;
    char name[256];
    char device[256];
} _KXC_PORTINFO;

/* The device identity from the "targetid" answer (148 bytes; offsets hwtype
   0, version 2, build 4, flags 6, snum 8, heap 12, spare 16, name 20). spare
   is the device's channel count. */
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

/* One channel (152 bytes; offsets id 0, type 2, name 4, maxbaudrate 132,
   attribute1 136, attribute2 140, attribute3 144, sectionNr 148). type: 0
   LIN, 1 CAN, 99 the device's own channel (KXC_CHANNEL_...); sectionNr -1
   without an SDF section. */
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
   (8 bytes; offsets timestamp 0, type 4, status 6). */
typedef struct _KXC_ERROR {
    uint32_t timestamp;
    int16_t type;
    uint16_t status;
} _KXC_ERROR;

/* A device event (24 bytes; offsets timestamp 0, hostTime 4, event 8,
   data 16: 4 bytes of padding before data). */
typedef struct _KXC_EVENT {
    uint32_t timestamp;
    uint32_t hostTime;
    int32_t event;
    int64_t data;
} _KXC_EVENT;

/* One LIN or CAN frame with up to 8 data bytes (32 bytes; offsets channel 0,
   timestamp 4, hostTime 8, frameId 12, length 16, data 17, frameFlags 26,
   busFlags 28, checksum 30: 1 byte of padding before frameFlags and 1 at the
   end). timestamp is the
   device's wrapping time, hostTime the host's wall-clock milliseconds cut to
   32 bits. frameFlags bit 0: transmission error; bit 1: sent by the device
   itself; bits 2..5: further kind bits of the compact report. busFlags, LIN:
   bit 0 classic checksum valid, bit 2 no checksum, bit 4 raw slave response,
   bit 5 collision, bits 6..8 request counter, bits 9..10 frame format; CAN:
   bit 0 29-bit identifier, bits 1..2 frame format. Data bytes from length on
   are 0. */
typedef struct _KXC_FRAME {
    uint32_t channel;
    uint32_t timestamp;
    uint32_t hostTime;
    uint32_t frameId;
    uint8_t length;
    uint8_t data[8];
    uint16_t frameFlags;
    uint16_t busFlags;
    uint8_t checksum;
} _KXC_FRAME;

/* A frame with up to 1024 data bytes (1052 bytes; offsets channel 0,
   timestamp 4, hostTime 8, frameId 12, length 16, data 20, frameFlags 1044,
   busFlags 1046, checksum 1048: 3 bytes of padding at the end); also every
   plain frame in this layout. Fields as in _KXC_FRAME. */
typedef struct _KXC_JUMBO_FRAME {
    uint32_t channel;
    uint32_t timestamp;
    uint32_t hostTime;
    uint32_t frameId;
    uint32_t length;
    uint8_t data[1024];
    uint16_t frameFlags;
    uint16_t busFlags;
    uint8_t checksum;
} _KXC_JUMBO_FRAME;

/* The value of one SDF signal (40 bytes; offsets index 0, isArray 4, value
   8, arrayLength 16, array 20, timestamp 28, channel 32: 6 bytes of padding
   at the end): a scalar in value, or up to 8 bytes
   of a byte-array signal in array (isArray 1). index is the signal's number
   in the channel's SDF section; timestamp the device time. */
typedef struct _KXC_SIGNAL {
    uint32_t index;
    uint32_t isArray;
    uint64_t value;
    uint32_t arrayLength;
    uint8_t array[8];
    uint32_t timestamp;
    uint16_t channel;
} _KXC_SIGNAL;

/* The state of a macro run on the device (20 bytes; offsets channel 0,
   macro 4, info 8, state 12, timestamp 16). state: 0 ended, 1 started,
   2 running, 3 error (KXC_MACROSTATE_...); other values as the device sends
   them. */
typedef struct _KXC_MACROSTATE {
    uint32_t channel;
    uint32_t macro;
    uint32_t info;
    uint32_t state;
    uint32_t timestamp;
} _KXC_MACROSTATE;

/* One complete diagnostic transport message, request or response (4108
   bytes; offsets status 0, nad 4, length 8, data 12: 3 bytes of padding
   after nad). status is 0 in every record the library makes; data bytes
   from length on are 0. */
typedef struct _KXC_DTL {
    uint32_t status;
    uint8_t nad;
    int32_t length;
    uint8_t data[4096];
} _KXC_DTL;

/* What KXC_getSDFInfo tells of the loaded SDF (262 bytes; offsets filename
   0, sectionCount 256, versionMajor 258, versionMinor 260). filename: the
   path given to KXC_loadSDF, at most 255 characters, zero-terminated; empty
   after KXC_loadLDF. The file's SDF version is versionMajor * 100 +
   versionMinor. */
typedef struct _KXC_SDFINFO {
    char filename[256];
    uint16_t sectionCount;
    uint16_t versionMajor;
    uint16_t versionMinor;
} _KXC_SDFINFO;

/* One section of the loaded SDF (136 bytes; offsets name 0, type 128,
   sectionNr 132: 2 bytes of padding at the end).
   name is not zero-terminated when the name has 128 characters or more;
   type: 0 LIN, 1 CAN, 99 the device's own section; sectionNr: its position
   in the SDF, from 0. */
typedef struct _KXC_SECTIONINFO {
    char name[128];
    uint32_t type;
    uint16_t sectionNr;
} _KXC_SECTIONINFO;

/* Legacy records of the KX_ interface. */

/* One byte of a legacy frame (4 bytes; offsets value 0, reserved 1,
   spare 2). */
typedef struct _KX_FRAME_ENTRY {
    uint8_t value;
    uint8_t reserved;
    uint16_t spare; /* always 0 */
} _KX_FRAME_ENTRY;

/* A legacy frame (56 bytes; offsets type 0, flags 1, reserved1 2,
   timestamp 4, reserved2 8, count 12, reserved3 13, entries 14: 2 bytes of
   padding at the end): entry 0 the identifier, then the data bytes,
   then the checksum unless busFlags bit 2 was set; count entries are valid. */
typedef struct _KX_FRAME {
    uint8_t type; /* always 0 */
    uint8_t flags; /* low byte of busFlags */
    uint8_t reserved1[2];
    uint32_t timestamp;
    uint32_t reserved2;
    uint8_t count;
    uint8_t reserved3;
    _KX_FRAME_ENTRY entries[10];
} _KX_FRAME;

/* A legacy signal (24 bytes; offsets index 0, isArray 4, value 8,
   arrayLength 12, array 16: 3 bytes of padding after index, 2 after value):
   the number cut to 8 bits, the value to 16. */
typedef struct _KX_SIGNAL {
    uint8_t index;
    uint32_t isArray;
    uint16_t value;
    uint32_t arrayLength;
    uint8_t array[8];
} _KX_SIGNAL;

/* The legacy bus error and DTL records have the layouts of _KXC_ERROR and
   _KXC_DTL. */
typedef _KXC_ERROR _KX_ERROR;
typedef _KXC_DTL _KX_DTL;

#ifdef __cplusplus
}
#endif

#endif
