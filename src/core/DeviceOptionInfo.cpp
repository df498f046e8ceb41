#include "core/DeviceOptionInfo.h"

namespace {

constexpr uint16_t DxTypes[] = {0x200};
constexpr uint16_t HxTypes[] = {0x102};
constexpr uint16_t Vesk4Types[] = {0x502};
constexpr uint16_t HxIITypes[] = {0x501};

constexpr DeviceOptionInfo rows[] = {
    {0, {}},       {1, {}},       {2, {}},         {3, {}},         {4, DxTypes},
    {5, DxTypes},  {6, DxTypes},  {7, {}},         {8, HxTypes},    {9, {}},
    {10, {}},      {11, Vesk4Types}, {12, HxIITypes}, {13, {}},
};
static_assert(std::size(rows) == 14);

} // namespace

constinit const std::span<const DeviceOptionInfo> deviceOptionCatalog(rows);

const DeviceOptionInfo* findDeviceOption(uint32_t code)
{
    for (const DeviceOptionInfo& row : rows)
        if (row.code == code)
            return &row;
    return nullptr;
}

uint16_t getDeviceOptionHardwareType(uint32_t code)
{
    const DeviceOptionInfo* row = findDeviceOption(code);
    return row && !row->hardwareTypes.empty() ? row->hardwareTypes.front() : 0;
}
