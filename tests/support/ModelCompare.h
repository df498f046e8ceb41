#pragma once
// Structural comparison of two SDF models: each is turned into a canonical
// text, one line per item, and the texts are compared line by line.
//
// A line holds the item's indentation (its depth), its class, its name, the
// values that the rows of ModelCompare.cpp print for its class (comments,
// value references, links with the labels of their ends, file, sections,
// target configuration, sequences; readers and writers of further blocks add
// rows for their classes) and its property values through its handle face.
// Children are grouped by item type, the types in name order, each list in
// its own order.

#include "core/BaseItem.h"

#include <memory>
#include <string>

namespace kxtest {

std::string describeModel(const std::shared_ptr<utils::BaseItem>& root);

// describeModel without what the file form derives, for round trips: the
// version records, the sections' lines (their flags), the file's line (its
// version is the one the model requires) and the back links of value
// references (the readers make them in another order; the references
// themselves stay).
std::string describeContent(const std::shared_ptr<utils::BaseItem>& root);

// Empty when both models describe alike; otherwise the first differing line
// of each, with its line number.
std::string compareModels(const std::shared_ptr<utils::BaseItem>& expected,
                          const std::shared_ptr<utils::BaseItem>& actual);
// The same for their content (describeContent), for a model and the one its
// file reads back into.
std::string compareContent(const std::shared_ptr<utils::BaseItem>& expected,
                           const std::shared_ptr<utils::BaseItem>& actual);

} // namespace kxtest
