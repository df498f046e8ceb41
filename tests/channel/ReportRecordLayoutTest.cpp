// The report records keep the sizes and offsets that callers compile
// against; checked when the test program compiles. (_KXC_ERROR and
// _KXC_EVENT are pinned with the device link's records.)

#include "kestrix/kx_records.h"

#include <cstddef>

static_assert(sizeof(_KXC_FRAME) == 32);
static_assert(offsetof(_KXC_FRAME, channel) == 0);
static_assert(offsetof(_KXC_FRAME, timestamp) == 4);
static_assert(offsetof(_KXC_FRAME, hostTime) == 8);
static_assert(offsetof(_KXC_FRAME, frameId) == 12);
static_assert(offsetof(_KXC_FRAME, length) == 16);
static_assert(offsetof(_KXC_FRAME, data) == 17);
static_assert(offsetof(_KXC_FRAME, frameFlags) == 26);
static_assert(offsetof(_KXC_FRAME, busFlags) == 28);
static_assert(offsetof(_KXC_FRAME, checksum) == 30);

static_assert(sizeof(_KXC_JUMBO_FRAME) == 1052);
static_assert(offsetof(_KXC_JUMBO_FRAME, frameId) == 12);
static_assert(offsetof(_KXC_JUMBO_FRAME, length) == 16);
static_assert(offsetof(_KXC_JUMBO_FRAME, data) == 20);
static_assert(offsetof(_KXC_JUMBO_FRAME, frameFlags) == 1044);
static_assert(offsetof(_KXC_JUMBO_FRAME, busFlags) == 1046);
static_assert(offsetof(_KXC_JUMBO_FRAME, checksum) == 1048);

static_assert(sizeof(_KXC_SIGNAL) == 40);
static_assert(offsetof(_KXC_SIGNAL, index) == 0);
static_assert(offsetof(_KXC_SIGNAL, isArray) == 4);
static_assert(offsetof(_KXC_SIGNAL, value) == 8);
static_assert(offsetof(_KXC_SIGNAL, arrayLength) == 16);
static_assert(offsetof(_KXC_SIGNAL, array) == 20);
static_assert(offsetof(_KXC_SIGNAL, timestamp) == 28);
static_assert(offsetof(_KXC_SIGNAL, channel) == 32);

static_assert(sizeof(_KXC_MACROSTATE) == 20);
static_assert(offsetof(_KXC_MACROSTATE, channel) == 0);
static_assert(offsetof(_KXC_MACROSTATE, macro) == 4);
static_assert(offsetof(_KXC_MACROSTATE, info) == 8);
static_assert(offsetof(_KXC_MACROSTATE, state) == 12);
static_assert(offsetof(_KXC_MACROSTATE, timestamp) == 16);

static_assert(sizeof(_KXC_DTL) == 4108);
static_assert(offsetof(_KXC_DTL, status) == 0);
static_assert(offsetof(_KXC_DTL, nad) == 4);
static_assert(offsetof(_KXC_DTL, length) == 8);
static_assert(offsetof(_KXC_DTL, data) == 12);

static_assert(sizeof(_KX_FRAME_ENTRY) == 4);
static_assert(sizeof(_KX_FRAME) == 56);
static_assert(offsetof(_KX_FRAME, type) == 0);
static_assert(offsetof(_KX_FRAME, flags) == 1);
static_assert(offsetof(_KX_FRAME, timestamp) == 4);
static_assert(offsetof(_KX_FRAME, count) == 12);
static_assert(offsetof(_KX_FRAME, entries) == 14);

static_assert(sizeof(_KX_SIGNAL) == 24);
static_assert(offsetof(_KX_SIGNAL, index) == 0);
static_assert(offsetof(_KX_SIGNAL, isArray) == 4);
static_assert(offsetof(_KX_SIGNAL, value) == 8);
static_assert(offsetof(_KX_SIGNAL, arrayLength) == 12);
static_assert(offsetof(_KX_SIGNAL, array) == 16);

static_assert(sizeof(_KX_ERROR) == 8);
static_assert(sizeof(_KX_DTL) == 4108);
