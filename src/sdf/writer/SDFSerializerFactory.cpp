#include "sdf/writer/SDFSerializerFactory.h"

#include <array>

#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFDeviceSerializer_V2.h"
#include "sdf/writer/SDFDeviceSerializer_V3.h"
#include "sdf/writer/SDFSerializer_V3_21.h"

namespace sdf::serialize {

namespace {

using MakeWriter = std::shared_ptr<SDFSerializer_V3> (*)(SDFSerializeHandler*, uint32_t);

template <class W>
std::shared_ptr<SDFSerializer_V3> make(SDFSerializeHandler* sink, uint32_t deviceType)
{
    return std::make_shared<W>(sink, deviceType);
}

// Required versions from first to last take the class made by make, set to version.
struct ChainRow {
    int32_t first;
    int32_t last;
    uint32_t version;
    MakeWriter make;
};

constexpr std::array<ChainRow, 15> kChain{{
    {300, 305, 300, &make<SDFSerializer_V3>},
    {306, 306, 306, &make<SDFSerializer_V3_06>},
    {307, 307, 307, &make<SDFSerializer_V3_07>},
    {308, 310, 310, &make<SDFSerializer_V3_10>},
    {311, 311, 311, &make<SDFSerializer_V3_11>},
    {312, 312, 312, &make<SDFSerializer_V3_12>},
    {313, 313, 313, &make<SDFSerializer_V3_13>},
    {314, 314, 314, &make<SDFSerializer_V3_14>},
    {315, 315, 315, &make<SDFSerializer_V3_15>},
    {316, 316, 316, &make<SDFSerializer_V3_16>},
    {317, 317, 317, &make<SDFSerializer_V3_17>},
    {318, 318, 318, &make<SDFSerializer_V3_18>},
    {319, 319, 319, &make<SDFSerializer_V3_19>},
    {320, 320, 320, &make<SDFSerializer_V3_20>},
    {321, 321, 321, &make<SDFSerializer_V3_21>},
}};

} // namespace

std::shared_ptr<SDFSerializer> createSerializer(SDFSerializeHandler* sink, uint32_t deviceType,
                                                const std::vector<std::shared_ptr<utils::BaseItem>>& items,
                                                bool toDevice, uint32_t sectionIndex, uint32_t minimumVersion)
{
    const auto base = static_cast<sdf::SDFVersion>(minimumVersion);
    const sdf::SDFVersion required =
        sectionIndex != SDFSerializer_V2::kFirstLINSection
            ? SDFDataSerialize::calculateSDFVersion({items.at(sectionIndex)}, base, toDevice)
            : SDFDataSerialize::calculateSDFVersion(items, base, toDevice);
    if (required == 0 || required == 200) {
        if (toDevice)
            return std::make_shared<SDFDeviceSerializer_V2>(sink, deviceType, sectionIndex);
        return std::make_shared<SDFSerializer_V2>(sink, deviceType, sectionIndex);
    }
    for (const auto& row : kChain) {
        if (required >= row.first && required <= row.last) {
            auto writer = row.make(sink, deviceType);
            writer->setVersion(row.version);
            if (toDevice)
                return std::make_shared<SDFDeviceSerializer_V3>(std::move(writer));
            return writer;
        }
    }
    return {};
}

} // namespace sdf::serialize
