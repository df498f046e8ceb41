#pragma once
// The SDF 3.06 writer: the callbacks below take their 3.06 form; every other
// callback is that of SDFSerializer_V3.

#include "sdf/writer/SDFSerializer_V3.h"

namespace sdf::serialize {

class SDFSerializer_V3_06 : public SDFSerializer_V3 {
public:
    using SDFSerializer_V3::SDFSerializer_V3;

    // "sdf_begin" with the version as "3.06" … "3.21".
    void setHeader(uint32_t maxSections, uint32_t flags, const std::string& creator, int32_t version) override;

    void sservice(const sdf::model::BUSProtocol& protocol, const sdf::model::BUSProtocolService& service) override;
    void sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters, int32_t kind, std::shared_ptr<utils::BaseItem> item) override;
};

} // namespace sdf::serialize
