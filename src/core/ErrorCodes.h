#pragma once
// Named return codes of the library and the codes of its own error records;
// their texts are rows of the error catalogue.

#include <cstdint>

namespace kestrix {

enum ErrorCode : int32_t {
    KX_OK = 0,
    KX_ERR_LIMIT = -100000,
    KX_ERR_RESOURCE = -100001,
    KX_ERR_INVALID_HANDLE = -100002,
    KX_ERR_NOT_OPENED = -100003,
    KX_ERR_PORT_OPEN = -100004,
    KX_ERR_COMMAND_SYNTAX = -100005,
    KX_ERR_NO_ANSWER = -100006,
    KX_ERR_FILE_OPEN = -100007,
    KX_ERR_INVALID_PARAMETER = -100008,
    KX_ERR_DATA_NOT_AVAILABLE = -100009,
    KX_ERR_NO_SDF = -100010,
    KX_ERR_MESSAGE_FORMAT = -100011,
    KX_ERR_UNKNOWN_SIGNAL = -100012,
    KX_ERR_SIGNAL_IS_SCALAR = -100013,
    KX_ERR_SIGNAL_IS_ARRAY = -100014,
    KX_ERR_FIRMWARE_TOO_OLD = -100015,
    KX_ERR_NO_ENCODING = -100016,
    KX_ERR_BUFFER_TOO_SMALL = -100017,
    KX_ERR_NO_MORE_ANSWER_DATA = -100018,
    KX_ERR_NO_ANSWER_DATA = -100019,
    KX_ERR_NO_CHANNELS = -100020,
    KX_ERR_UNKNOWN_COMMAND = -100021,
    KX_ERR_TIMEOUT = -100022,
    KX_ERR_DEVICE_SDF_V2_ONLY = -100023,
    KX_ERR_INVALID_SDF_HANDLE = -100024,
    KX_ERR_SDF_IN_USE = -100025,
    KX_ERR_DOWNLOAD_IN_PROGRESS = -100026,
    KX_ERR_PREVENTED_BY_MODE = -100027,
    KX_ERR_EXECUTION_FAILED = -100093,
    KX_ERR_PARAMETER_COUNT = -100094,
    KX_ERR_VALUE_NOT_READABLE = -100095,
    KX_ERR_INVALID_ARGUMENT = -100096,
    KX_ERR_NO_GETTER = -100097,
    KX_ERR_NO_SETTER = -100098,
    KX_ERR_SET_FAILED = -100099,
    // Minus the index of the path component or parameter that failed (0 to 99).
    KX_ERR_PATH_COMPONENT = -100100,
    KX_ERR_PATH_PARAMETER = -101100,
    KX_ERR_REQUEST_EMPTY = -100201,
    KX_ERR_FRAME_ORDER = -100202,
    KX_ERR_READ_BACK = -100203,
    KX_ERR_FRAME_MISSING = -100204,
    KX_ERR_FLOW_CONTROL_READ_BACK = -100205,
    KX_ERR_FLOW_CONTROL_INVALID = -100206,
    KX_ERR_FLOW_CONTROL_WAIT = -100207,
    KX_ERR_FLOW_CONTROL_OVERFLOW = -100208,
    KX_ERR_FLOW_CONTROL_MISSING = -100209,
    KX_ERR_FRAME_TOO_LONG = -100210,
};

// The error type of the library's own error records (-1 as 16 bits) and its values.
inline constexpr uint16_t LibraryErrorType = 0xFFFF;
inline constexpr uint16_t LibraryErrorConnectionLost = 1;
inline constexpr uint16_t LibraryErrorUnparsableMessage = 2;
inline constexpr uint16_t LibraryErrorReportQueueFull = 3;
inline constexpr uint16_t LibraryErrorUnexpectedMessage = 4;

} // namespace kestrix
