#pragma once
// The SDF 3.08 writer: the callbacks below take their 3.08 form; every other
// callback is that of SDFSerializer_V3_07.

#include "sdf/writer/SDFSerializer_V3_07.h"

namespace sdf::serialize {

class SDFSerializer_V3_08 : public SDFSerializer_V3_07 {
public:
    using SDFSerializer_V3_07::SDFSerializer_V3_07;

    void tablesBegin(int32_t count) override;
    void tableDef(const std::string& name, uint16_t rowCount, uint16_t columnCount, const std::vector<uint16_t>& columnDescriptors) override;
    void tableColumn(uint16_t tableNr, uint16_t columnNr, uint16_t reserved, const std::string& name) override;
    void tableRow(uint16_t tableNr, uint16_t rowNr) override;
    void tableValue(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, int64_t value) override;
    void tableValueBin(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, const std::string& bytes) override;
    void tablesEnd() override;
    void macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) override;
};

} // namespace sdf::serialize
