#pragma once
// Name → number lookups of one SDF section, built once per section and kept
// while the section lives, so a lookup by name costs a hash probe whatever
// the section's size. Names compare byte for byte; the first item of a name
// in file order wins.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace sdf::model {
class AbstractSection;
} // namespace sdf::model

namespace kestrix::api {

class SectionNameIndex {
public:
    enum class List { Signals, Frames, Nodes, Schedules, Macros };

    explicit SectionNameIndex(const sdf::model::AbstractSection& section);

    // The item's number (its position; for a schedule the number stored
    // with it), -1 when no item has the name.
    int find(List list, const std::string& name) const;

private:
    using Map = std::unordered_map<std::string, int>;
    struct Entry {
        Map names;
        uint64_t count = 0;  // the list's length when it was indexed
    };
    Entry entries_[5];

    friend std::shared_ptr<const SectionNameIndex> nameIndexOf(const std::shared_ptr<sdf::model::AbstractSection>&,
                                                               List);
};

// The index of the section, built on first use; built again when the list
// asked for has changed its length since.
std::shared_ptr<const SectionNameIndex> nameIndexOf(const std::shared_ptr<sdf::model::AbstractSection>& section,
                                                    SectionNameIndex::List list);

} // namespace kestrix::api
