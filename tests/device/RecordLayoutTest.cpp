// The caller-visible records the device link fills keep their layouts;
// checked when the test program compiles.

#include "kestrix/kx_records.h"

#include <cstddef>

// The two texts fill 256 bytes each: name from 8 to 264, device from 264 to 520.
static_assert(sizeof(_KXC_PORTINFO) == 520);
static_assert(offsetof(_KXC_PORTINFO, type) == 4);
static_assert(offsetof(_KXC_PORTINFO, name) == 8);
static_assert(offsetof(_KXC_PORTINFO, device) == 264);

// The name takes the last 128 bytes, 20 to 148.
static_assert(sizeof(_KXC_TARGETID) == 148);
static_assert(offsetof(_KXC_TARGETID, snum) == 8);
static_assert(offsetof(_KXC_TARGETID, spare) == 16);
static_assert(offsetof(_KXC_TARGETID, name) == 20);

// The name again has 128 bytes, 4 to 132.
static_assert(sizeof(_KXC_CHANNELINFO) == 152);
static_assert(offsetof(_KXC_CHANNELINFO, name) == 4);
static_assert(offsetof(_KXC_CHANNELINFO, maxbaudrate) == 132);
static_assert(offsetof(_KXC_CHANNELINFO, attribute3) == 144);
static_assert(offsetof(_KXC_CHANNELINFO, sectionNr) == 148);

// Type and status are 16 bits each behind a 4-byte start.
static_assert(sizeof(_KXC_ERROR) == 8);
static_assert(offsetof(_KXC_ERROR, type) == 4);
static_assert(offsetof(_KXC_ERROR, status) == 6);

// Data takes the last 8 bytes, 16 to 24.
static_assert(sizeof(_KXC_EVENT) == 24);
static_assert(offsetof(_KXC_EVENT, hostTime) == 4);
static_assert(offsetof(_KXC_EVENT, event) == 8);
static_assert(offsetof(_KXC_EVENT, data) == 16);
