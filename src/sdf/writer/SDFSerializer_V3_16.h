#pragma once
// The SDF 3.16 writer: the callbacks below take their 3.16 form; every other
// callback is that of SDFSerializer_V3_15.

#include "sdf/writer/SDFSerializer_V3_15.h"

namespace sdf::serialize {

class SDFSerializer_V3_16 : public SDFSerializer_V3_15 {
public:
    using SDFSerializer_V3_15::SDFSerializer_V3_15;

    void sprotocol(const sdf::model::BUSProtocol& protocol) override;
    void sservice(const sdf::model::BUSProtocol& protocol, const sdf::model::BUSProtocolService& service) override;
    void ssmapConstant(int16_t flags, int16_t offset, const std::vector<uint8_t>& bytes, int32_t size) override;
    void ssmapSignal(int16_t flags, const sdf::model::VarRef& signal, int16_t offset, int32_t muxSignalNr, int64_t value) override;
};

} // namespace sdf::serialize
