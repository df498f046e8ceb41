// The records of the SDF queries and the legacy frame entries keep the sizes
// and offsets their header comments state (the report, port, identity and
// channel records are pinned beside their producers).

#include "kestrix/kestrix.h"

#include <cstddef>

static_assert(sizeof(_KXC_SDFINFO) == 262);
static_assert(offsetof(_KXC_SDFINFO, filename) == 0);
static_assert(offsetof(_KXC_SDFINFO, sectionCount) == 256);
static_assert(offsetof(_KXC_SDFINFO, versionMajor) == 258);
static_assert(offsetof(_KXC_SDFINFO, versionMinor) == 260);

static_assert(sizeof(_KXC_SECTIONINFO) == 136);
static_assert(offsetof(_KXC_SECTIONINFO, name) == 0);
static_assert(offsetof(_KXC_SECTIONINFO, type) == 128);
static_assert(offsetof(_KXC_SECTIONINFO, sectionNr) == 132);

static_assert(sizeof(SDF_SECTIONINFO) == 4168);
static_assert(offsetof(SDF_SECTIONINFO, sectionNr) == 0);
static_assert(offsetof(SDF_SECTIONINFO, type) == 4);
static_assert(offsetof(SDF_SECTIONINFO, name) == 8);
static_assert(offsetof(SDF_SECTIONINFO, description) == 72);

static_assert(sizeof(_KX_FRAME_ENTRY) == 4);
static_assert(offsetof(_KX_FRAME_ENTRY, value) == 0);
static_assert(offsetof(_KX_FRAME_ENTRY, reserved) == 1);
static_assert(offsetof(_KX_FRAME_ENTRY, spare) == 2);

// Handles and BSTRs are pointers: a caller keeps them in pointer-sized values.
static_assert(sizeof(KXC_HANDLE) == sizeof(void*));
static_assert(sizeof(KX_BSTR) == sizeof(void*));

// The documented constants of the public header are the values the library
// works with.
#include "core/ErrorCodes.h"

static_assert(KXC_ERR_EXECUTION_FAILED == kestrix::KX_ERR_EXECUTION_FAILED);
static_assert(KXC_ERR_DIAG_REQUEST_EMPTY == kestrix::KX_ERR_REQUEST_EMPTY);
static_assert(KXC_ERR_DIAG_FRAME_ORDER == kestrix::KX_ERR_FRAME_ORDER);
static_assert(KXC_ERR_DIAG_READ_BACK == kestrix::KX_ERR_READ_BACK);
static_assert(KXC_ERR_DIAG_FRAME_MISSING == kestrix::KX_ERR_FRAME_MISSING);
static_assert(KXC_ERR_DIAG_FLOW_CONTROL_READ_BACK == kestrix::KX_ERR_FLOW_CONTROL_READ_BACK);
static_assert(KXC_ERR_DIAG_FLOW_CONTROL_INVALID == kestrix::KX_ERR_FLOW_CONTROL_INVALID);
static_assert(KXC_ERR_DIAG_FLOW_CONTROL_WAIT == kestrix::KX_ERR_FLOW_CONTROL_WAIT);
static_assert(KXC_ERR_DIAG_FLOW_CONTROL_OVERFLOW == kestrix::KX_ERR_FLOW_CONTROL_OVERFLOW);
static_assert(KXC_ERR_DIAG_FLOW_CONTROL_MISSING == kestrix::KX_ERR_FLOW_CONTROL_MISSING);
static_assert(KXC_ERR_DIAG_FRAME_TOO_LONG == kestrix::KX_ERR_FRAME_TOO_LONG);
static_assert(static_cast<uint16_t>(KXC_ERROR_TYPE_LIBRARY) == kestrix::LibraryErrorType);
static_assert(KXC_LIBRARY_ERROR_CONNECTION_LOST == kestrix::LibraryErrorConnectionLost);
static_assert(KXC_LIBRARY_ERROR_UNPARSABLE_MESSAGE == kestrix::LibraryErrorUnparsableMessage);
static_assert(KXC_LIBRARY_ERROR_REPORT_QUEUE_FULL == kestrix::LibraryErrorReportQueueFull);
static_assert(KXC_LIBRARY_ERROR_UNEXPECTED_MESSAGE == kestrix::LibraryErrorUnexpectedMessage);
