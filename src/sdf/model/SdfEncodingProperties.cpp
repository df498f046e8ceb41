// The handle faces of an encoding type and of its encodings (plain and DBC
// encodings share the encoding face). Scale and offset read as fixed-point
// texts made anew at each read.

#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/SdfFace.h"

namespace sdf::model {

namespace {

using namespace utils::sdf_face;
using Type = AbstractEncodingType;

[[maybe_unused]] const bool kEncodingTypeTables = utils::PropertyManager<Type>::fillTables(
    {
        {"name", readOnly<Type, &Type::getName>()},
        {"encoding_value_count", readOnly<Type, &Type::getEncodingCount>()},
    },
    {
        {"encoding_value", byIndex<Type, &Type::getEncodingByIndex>()},
    });

// unit and alias report whether the encoding's kind has them (-100095 when not).
[[maybe_unused]] const bool kEncodingTables = utils::PropertyManager<Encoding>::fillTables({
    {"unit", readOnly<Encoding, &Encoding::getUnit>()},
    {"alias", readOnly<Encoding, &Encoding::getAlias>()},
    {"type", readOnly<Encoding, &Encoding::getEncType>()},
    {"raw_max", readOnly<Encoding, &Encoding::getRawMax>()},
    {"raw_min", readOnly<Encoding, &Encoding::getRawMin>()},
    {"scale", readOnly<Encoding, &Encoding::getScaleString>()},
    {"offset", readOnly<Encoding, &Encoding::getOffsetString>()},
});

} // namespace

} // namespace sdf::model
