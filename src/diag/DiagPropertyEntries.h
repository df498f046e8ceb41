#pragma once
// Short names for the table entries of the diagnostic classes, so that each
// class's tables read as one line per name:
//
//   {"padding", rw<ServiceBase, &ServiceBase::getPaddingByte, &ServiceBase::setPaddingByte>},
//
// A class's tables live in a file of their own (ServiceBaseProperties.cpp),
// which also defines a member that every program using the class needs, such
// as getPropertyManager: test programs link the library as an archive, and an
// archive member that nothing refers to (tables alone) is left out.

#include "properties/PropertyManager.h"

namespace kestrix::diag_entries {

// Read and write.
template <class T, auto Getter, auto Setter>
inline constexpr const utils::PropertyInterface<T>* rw =
    &utils::descriptor<utils::PropertyTemplate<T, Getter, Setter>>;
// Read only: writing answers -100098.
template <class T, auto Getter>
inline constexpr const utils::PropertyInterface<T>* ro =
    &utils::descriptor<utils::PropertyTemplateGetterOnly<T, Getter>>;
// Write only (callbacks among them): reading answers -100097.
template <class T, auto Setter>
inline constexpr const utils::PropertyInterface<T>* wo =
    &utils::descriptor<utils::PropertyTemplateSetterOnly<T, Setter>>;

// Number and bytes: both number faces through one accessor pair (a 64-bit
// pair takes every pattern, a narrower one keeps its range check), the
// binary face through a byte-vector pair, raw.
template <class T, auto Getter, auto Setter, auto BytesGetter, auto BytesSetter>
inline constexpr const utils::PropertyInterface<T>* nb = &utils::descriptor<
    utils::PropertyMultitypeTemplate<T, Getter, Setter, Getter, Setter, BytesGetter, BytesSetter>>;

} // namespace kestrix::diag_entries
