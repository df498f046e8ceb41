#pragma once
// What the handle registry holds across fuzz inputs: an input that leaves an
// entry behind keeps its objects alive for the rest of the run, and every
// later input pays for them in the leak checker's scans.

#include <cstddef>
#include <list>

#include "core/SharedObject.h"

namespace kxfuzz {

// The number of objects the registry holds entries for.
inline std::size_t registryEntries()
{
    std::list<SharedObject::InterfacePtr> entries;
    SharedObject::listAll(entries);
    return entries.size();
}

} // namespace kxfuzz
