#pragma once

#include <cstdint>

// Device categories of event definitions: the device family codes, and 255
// for any device (also the answer when an item has no device).
enum EventCategory : uint32_t {
    EVENT_CATEGORY_HX = 0,
    EVENT_CATEGORY_DX = 1,
    EVENT_CATEGORY_BASE = 2,
    EVENT_CATEGORY_VESK = 3,
    EVENT_CATEGORY_GLOBAL = 255,
};
