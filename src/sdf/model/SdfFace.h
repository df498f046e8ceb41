#pragma once
// Short forms for the tables of the SDF model's handle faces: each returns
// the one shared descriptor that binds a model member.
//
//   utils::PropertyManager<Macro>::fillTables(
//       {{"name", sdf_face::readOnly<Macro, &Macro::getName>()}},
//       {{"parameter", sdf_face::byIndexOrName<Macro, &Macro::getParameterByIndex,
//                                              &Macro::getParameterByName>()}});

#include "properties/PropertyManager.h"

namespace utils::sdf_face {

template <class T, auto Getter>
const PropertyInterface<T>* readOnly()
{
    return &descriptor<PropertyTemplateGetterOnly<T, Getter>>;
}

template <class T, auto Getter, auto Setter>
const PropertyInterface<T>* readWrite()
{
    return &descriptor<PropertyTemplate<T, Getter, Setter>>;
}

template <class T, auto Index>
const PropertyFollowInterface<T>* byIndex()
{
    return &descriptor<PropertyFollowIndex<T, Index>>;
}

template <class T, auto Index, auto Name>
const PropertyFollowInterface<T>* byIndexOrName()
{
    return &descriptor<PropertyFollowIndexName<T, Index, Name>>;
}

template <class T, auto Void>
const PropertyFollowInterface<T>* withoutArgument()
{
    return &descriptor<PropertyFollowVoid<T, Void>>;
}

} // namespace utils::sdf_face
