#pragma once
// Version rules of bus protocols and services as tables: each row a
// version, a reason text and a condition over the item's facts.

#include "sdf/model/SDFSupport.h"

#include <memory>

namespace sdf::model {

template <class Facts>
struct VersionRule {
    SDFVersion version;
    const char* reason;
    bool (*holds)(const Facts&);
};

// A record of the SDFSupport class of version (a plain record for a
// version without a class of its own).
std::shared_ptr<SDFSupportBase> makeVersionRecord(SDFVersion version, const std::shared_ptr<utils::BaseItem>& item,
                                                  const char* reason);

// Hands one record per rule that holds, in table order, to attach.
template <class Facts, size_t N>
void attachRuleRecords(const VersionRule<Facts> (&rules)[N], const Facts& facts,
                       const std::shared_ptr<utils::BaseItem>& item, const std::shared_ptr<AbstractSection>& section,
                       const AttachSDFSupport& attach)
{
    for (const auto& rule : rules)
        if (rule.holds(facts))
            attach(makeVersionRecord(rule.version, item, rule.reason), section);
}

} // namespace sdf::model
