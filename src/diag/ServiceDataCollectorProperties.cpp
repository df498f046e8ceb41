// The handle-API face of a service's bit-field view ("mapping"): the steps
// that choose the field and the two properties that move it.

#include "diag/ServiceDataCollector.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using C = ServiceDataCollector;

template <auto SignedGet, auto SignedSet, auto UnsignedGet, auto UnsignedSet, auto BytesGet, auto BytesSet>
constexpr const utils::PropertyInterface<C>* field = &utils::descriptor<
    utils::PropertyMultitypeTemplate<C, SignedGet, SignedSet, UnsignedGet, UnsignedSet, BytesGet, BytesSet>>;

[[maybe_unused]] const bool kDataCollectorTables = utils::PropertyManager<C>::fillTables(
    {
        {"request", field<&C::mapSignedValueFromRequest, &C::mapSignedValueToRequest,
                          &C::mapUnsignedValueFromRequest, &C::mapUnsignedValueToRequest,
                          &C::mapDataFromRequest, &C::mapDataToRequest>},
        {"response", field<&C::mapSignedValueFromResponse, &C::mapSignedValueToResponse,
                           &C::mapUnsignedValueFromResponse, &C::mapUnsignedValueToResponse,
                           &C::mapDataFromResponse, &C::mapDataToResponse>},
    },
    {
        {"offset", &utils::descriptor<utils::PropertyFollowIndex<C, &C::followOffset>>},
        {"length", &utils::descriptor<utils::PropertyFollowIndex<C, &C::followLength>>},
        {"type", &utils::descriptor<
                     utils::PropertyFollowIndexName<C, &C::followMappingType, &C::followMappingTypeNames>>},
        {"extend", &utils::descriptor<utils::PropertyFollowIndexName<C, &C::followExtendIndex, &C::followExtend>>},
    });

} // namespace

// Defined with the tables, so that a program that makes collectors has them too.
ServiceDataCollector::ServiceDataCollector(std::shared_ptr<ServiceBase> service) : service_(std::move(service)) {}

} // namespace kestrix
