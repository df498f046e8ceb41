#pragma once
// The links of bus protocol services; children of the section's bus
// description, with the service as left end.

#include "core/BaseItem.h"
#include "core/Reference.h"

#include <cstdint>
#include <memory>

namespace sdf::model {

class AbstractSection;
class AbstractSignal;
class BUSProtocolService;
class Macro;

// The right end type of constant mappings, which have no target item: the
// class is only named, never made.
class ConstBaseItem : public utils::BaseItem {
};

// The macro that answers a service, made by the post-processing step.
using ServiceMacroReference = utils::Reference<BUSProtocolService, Macro, (utils::ReferenceBase::REFLAGS)0, 0>;
// Bases of the signal and constant mappings of a service message.
using ServiceSignalReferenceBase =
    utils::Reference<BUSProtocolService, AbstractSignal, (utils::ReferenceBase::REFLAGS)0, 0>;
using ServiceConstantReferenceBase =
    utils::Reference<BUSProtocolService, ConstBaseItem, (utils::ReferenceBase::REFLAGS)0, 0>;

// The three option flags of a signal or constant mapping; the "flags" of an
// "ssmap" message carries them inverted (FlagField.h).
class ServiceMappingOptions {
public:
    ServiceMappingOptions(uint8_t option0, uint8_t option1, uint8_t option2)
        : options_{option0 != 0, option1 != 0, option2 != 0}
    {
    }
    bool getOption0() const { return options_[0]; }
    bool getOption1() const { return options_[1]; }
    bool getOption2() const { return options_[2]; }
    void setOptions(bool option0, bool option1, bool option2)
    {
        options_[0] = option0;
        options_[1] = option1;
        options_[2] = option2;
    }
    // The mapping word in a layout (0 for a layout above 1).
    uint64_t packOptions(uint32_t layout) const;
    // False, changing nothing, for a word of a layout above 1.
    bool unpackOptions(uint64_t word);

private:
    bool options_[3];
};

// Links every service of the section's protocols whose macro number names a
// macro of the section to that macro, and brings the service's version
// records up to date. Part of the post-processing after loading.
void linkServiceMacros(const std::shared_ptr<AbstractSection>& section);

} // namespace sdf::model
