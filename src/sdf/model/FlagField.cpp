#include "sdf/model/FlagField.h"

namespace sdf::model {

uint64_t packMappingFlags(bool first, bool second, bool third, uint32_t layout)
{
    if (layout > FLAG_LAYOUT_1)
        return 0;
    uint64_t word = 0;
    setFlagField(word, MappingFlags::thirdInverted, third ? 0 : 1);
    setFlagField(word, MappingFlags::secondInverted, second ? 0 : 1);
    setFlagField(word, MappingFlags::firstInverted, first ? 0 : 1);
    setFlagField(word, MappingFlags::layout, layout);
    return word;
}

bool unpackMappingFlags(uint64_t word, bool& first, bool& second, bool& third)
{
    if (getFlagField(word, MappingFlags::layout) > FLAG_LAYOUT_1)
        return false;
    first = getFlagField(word, MappingFlags::firstInverted) == 0;
    second = getFlagField(word, MappingFlags::secondInverted) == 0;
    third = getFlagField(word, MappingFlags::thirdInverted) == 0;
    return true;
}

} // namespace sdf::model
