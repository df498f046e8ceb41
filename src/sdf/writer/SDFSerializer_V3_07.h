#pragma once
// The SDF 3.07 writer: the callbacks below take their 3.07 form; every other
// callback is that of SDFSerializer_V3_06.

#include "sdf/writer/SDFSerializer_V3_06.h"

namespace sdf::serialize {

class SDFSerializer_V3_07 : public SDFSerializer_V3_06 {
public:
    using SDFSerializer_V3_06::SDFSerializer_V3_06;

    void dsignal(int32_t signalNr, const std::string& name, int16_t length, int64_t initValue, int32_t encodingNr, int16_t flags, int32_t muxReference, int64_t muxValue, const std::vector<int32_t>& nodes) override;
    void ssmapSignal(int16_t flags, const sdf::model::VarRef& signal, int16_t offset, int32_t muxSignalNr, int64_t value) override;
    void macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) override;
    void eventDefinition(int32_t number, int32_t eventType, int32_t eventNr, int64_t description, int64_t flags, int32_t actionCode, const std::vector<int64_t>& actionParameters) override;
};

} // namespace sdf::serialize
