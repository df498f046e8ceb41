// The layouts callers compile against: every record exchanged through the
// public headers keeps its size and field offsets, and the handle type stays
// pointer-sized. A change here breaks every program built against an older
// header, so it must be deliberate.

#include <cstddef>
#include <cstdint>

#include "kestrix/kestrix.h"
#include "kestrix/kx_records.h"

static_assert(sizeof(KXC_HANDLE) == sizeof(void*));

static_assert(sizeof(_KXC_PORTINFO) == 520);
static_assert(offsetof(_KXC_PORTINFO, portNr) == 0);
static_assert(offsetof(_KXC_PORTINFO, type) == 4);
static_assert(offsetof(_KXC_PORTINFO, name) == 8);
static_assert(offsetof(_KXC_PORTINFO, device) == 264);

static_assert(sizeof(_KXC_TARGETID) == 148);
static_assert(offsetof(_KXC_TARGETID, hwtype) == 0);
static_assert(offsetof(_KXC_TARGETID, version) == 2);
static_assert(offsetof(_KXC_TARGETID, build) == 4);
static_assert(offsetof(_KXC_TARGETID, flags) == 6);
static_assert(offsetof(_KXC_TARGETID, snum) == 8);
static_assert(offsetof(_KXC_TARGETID, heap) == 12);
static_assert(offsetof(_KXC_TARGETID, spare) == 16);
static_assert(offsetof(_KXC_TARGETID, name) == 20);

static_assert(sizeof(_KXC_CHANNELINFO) == 152);
static_assert(offsetof(_KXC_CHANNELINFO, id) == 0);
static_assert(offsetof(_KXC_CHANNELINFO, type) == 2);
static_assert(offsetof(_KXC_CHANNELINFO, name) == 4);
static_assert(offsetof(_KXC_CHANNELINFO, maxbaudrate) == 132);
static_assert(offsetof(_KXC_CHANNELINFO, attribute1) == 136);
static_assert(offsetof(_KXC_CHANNELINFO, attribute2) == 140);
static_assert(offsetof(_KXC_CHANNELINFO, attribute3) == 144);
static_assert(offsetof(_KXC_CHANNELINFO, sectionNr) == 148);

static_assert(sizeof(_KXC_ERROR) == 8);
static_assert(offsetof(_KXC_ERROR, timestamp) == 0);
static_assert(offsetof(_KXC_ERROR, type) == 4);
static_assert(offsetof(_KXC_ERROR, status) == 6);

static_assert(sizeof(_KXC_EVENT) == 24);
static_assert(offsetof(_KXC_EVENT, timestamp) == 0);
static_assert(offsetof(_KXC_EVENT, hostTime) == 4);
static_assert(offsetof(_KXC_EVENT, event) == 8);
static_assert(offsetof(_KXC_EVENT, data) == 16);

