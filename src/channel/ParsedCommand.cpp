#include "channel/ParsedCommand.h"

namespace kestrix::utility {

bool matchesSpec(const std::vector<CommandArg>& arguments, const int* kinds, std::size_t count)
{
    if (arguments.size() != count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t kind = arguments[i].getKind();
        const uint32_t want = static_cast<uint32_t>(kinds[i]);
        const bool ok = want == CommandArg::Text ? (kind == CommandArg::String || kind == CommandArg::LongString)
                                                 : kind == want;
        if (!ok)
            return false;
    }
    return true;
}

} // namespace kestrix::utility
