// Version 3 reading of the emulation setup: "emulation_setup_begin", the
// emulated and monitored nodes, the signal-function list head "sigfunc",
// its definitions, frame triggers and time triggers, then
// "emulation_setup_end".
//
// A classic definition is kept back until a trigger names it by its
// position among the classic definitions; its comments and aliases wait on
// a placeholder item and move to the first function made from it. The
// begin message ("flags" required), nodes, list head and triggers are read
// by the shared reader (SDFDeserializerEmulation.cpp).

#include "sdf/reader/SDFDeserializer_V3.h"

#include "sdf/model/Sigfunc.h"
#include "sdf/reader/DummySDFBaseItem.h"
#include "sdf/reader/SDFCallbackHandlerInterface.h"


namespace sdf::serialize {
namespace {

constexpr int32_t kLastClassicType = 3;
constexpr int32_t kParameterTableType = 4;

} // namespace

bool SDFDeserializer_V3::deserializeEmulationSetup()
{
    return readEmulationSetup(true);
}

bool SDFDeserializer_V3::readSigfuncDefinition(int32_t& frameTriggers, int32_t& timeTriggers)
{
    int32_t number = 0;
    int32_t type = 0;
    itemName_.clear();
    if (!requireMessage("sigfunc") || !namedInt("sigfunc_nr", number) || !namedStr("name", itemName_) ||
        !namedInt("functype", type))
        return false;

    if (type <= kLastClassicType) {
        int32_t mode = 0;
        int32_t start = 0;
        int32_t stop = 0;
        int32_t increment = -1;
        int32_t flags = 0;
        int32_t extra = 0;
        if (!namedInt("funcmode", mode) || !namedInt("startval", start) || !namedInt("endval", stop))
            return false;
        namedInt("inc", increment, false);
        namedInt("flags", flags, false);
        unnamedInt(extra, false);
        std::vector<int64_t> parameters{0, 0, 0, type, mode, start, stop, increment, flags};
        for (int32_t i = 0; i < extra; ++i) {
            int32_t value = 0;
            if (!unnamedInt(value))
                return false;
            parameters.push_back(value);
        }
        if (!end())
            return false;
        classicParameters_.push_back(std::move(parameters));
        classicNames_.push_back(itemName_);
        classicPlaceholders_.push_back(std::make_shared<DummySDFBaseItem>());
        handler()->setCurrentItem(classicPlaceholders_.back());
    } else if (type == kParameterTableType) {
        int32_t count = 0;
        const bool counted = unnamedInt(count, false);
        std::vector<int64_t> table;
        if (counted && count > 1) {
            for (int32_t i = 0; i < count; ++i) {
                int64_t value = 0;
                if (!element(true, DP_LLONG, nullptr, reinterpret_cast<long long*>(&value)))
                    return false;
                table.push_back(value);
            }
        }
        if (counted && count <= 1) {
            reportText("", 0, "", "Not Supported Parameter Table Version.");
        } else if (counted && table[0] > 1) {
            reportText("", 0, "", "Not Supported Parameter Table Version.");
        } else if (counted) {
            table[0] = 1;
            const auto* description = sdf::model::Sigfunc::getTypeDescription(static_cast<int>(table[1]));
            if (description) {
                frameTriggers -= description->frameTriggered ? 1 : 0;
                timeTriggers -= description->timeTriggered ? 1 : 0;
            } else {
                reportText("", 0, "", "No Supported Function Type.");
            }
        }
        // The function is made before the end of its message is checked.
        handler()->sigfunc(number, itemName_, table, 0, nullptr);
        if (!end())
            return false;
    } else {
        if (!end())
            return false;
        reportText("", 0, "", "Not Supported functype value!");
    }
    return parseAttributes();
}

} // namespace sdf::serialize
