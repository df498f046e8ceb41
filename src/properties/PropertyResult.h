#pragma once
// Result codes of the property framework and the handle API.

#include "kestrix/kestrix.h"

namespace utils::property_result {

constexpr int kOk = KXC_OK;
constexpr int kInvalidHandle = KXC_ERR_INVALID_HANDLE;
constexpr int kInvalidParameter = KXC_ERR_INVALID_PARAMETER;
constexpr int kBufferTooSmall = KXC_ERR_BUFFER_TOO_SMALL;
constexpr int kTimeout = KXC_ERR_TIMEOUT;
constexpr int kParameterCount = KXC_ERR_PARAMETER_COUNT;
constexpr int kValueNotReadable = KXC_ERR_VALUE_NOT_READABLE;
constexpr int kInvalidArgument = KXC_ERR_INVALID_ARGUMENT;
constexpr int kNoGetter = KXC_ERR_NO_GETTER;
constexpr int kNoSetter = KXC_ERR_NO_SETTER;
constexpr int kSetFailed = KXC_ERR_SET_FAILED;
// The one answer that lets a lookup go on to the next manager.
constexpr int kNotFound = KXC_ERR_PATH_COMPONENT;
constexpr int kArgumentNotFound = KXC_ERR_PATH_PARAMETER;

} // namespace utils::property_result
