// Version 3 reading of the emulation setup: "emulation_setup_begin", the
// emulated and monitored nodes, the signal-function list head "sigfunc",
// its definitions, frame triggers and time triggers, then
// "emulation_setup_end".
//
// A classic definition is kept back until a trigger names it by its
// position among the classic definitions; its comments and aliases wait on
// a placeholder item and move to the first function made from it.

#include "sdf/serialize/SDFDeserializer_V3.h"

#include "sdf/model/Sigfunc.h"
#include "sdf/serialize/DummySDFBaseItem.h"
#include "sdf/serialize/SDFCallbackHandlerInterface.h"

#include <algorithm>

namespace sdf::serialize {
namespace {

// Turns the emulation block into handler calls, keeping state from one message to the next.
// Parameter-table functions are complete in their definition and go to the handler at once, while
// classic ones wait in three parallel vectors until a trigger supplies the signal and the frame or
// time base. The definitions must therefore all be read before the triggers. Each parameter-table
// function of a known type also lowers the number of trigger messages still to be read, which is
// why the two counts are passed by reference.
constexpr int32_t kLastClassicType = 3;
constexpr int32_t kParameterTableType = 4;

// Gives the placeholder's children to target in their order, or drops them
// when there is no target.
void moveChildren(const std::shared_ptr<DummySDFBaseItem>& placeholder, const std::shared_ptr<utils::BaseItem>& target)
{
    // The children are collected first and moved afterwards, so that none changes its parent while
    // the visit is still running.
    std::vector<utils::BaseItem::Ptr> children;
    placeholder->visitChildren([&](const utils::BaseItem::Ptr& child) { children.push_back(child); });
    // visitChildren gives each type's children last first.
    std::reverse(children.begin(), children.end());
    for (const auto& child : children)
        child->setParent(target);
}

} // namespace

// The two node lists carry no count: each runs until another message comes, and emulated nodes
// must stand before monitored ones. The function list after them is counted by its head message.
bool SDFDeserializer_V3::deserializeEmulationSetup()
{
    if (!atMessage("emulation_setup_begin"))
        return true;
    int32_t flags = 0;
    if (!namedInt("flags", flags) || !end())
        return false;
    handler()->emulationSetupBegin(flags);
    int32_t node = 0;
    while (atMessage("emulate_node")) {
        if (!namedInt("node_nr", node) || !end())
            return false;
        handler()->emulateNode(node);
    }
    while (atMessage("monitor_node")) {
        if (!namedInt("node_nr", node) || !end())
            return false;
        handler()->monitorNode(node);
    }

    int32_t definitions = 0;
    int32_t frameTriggers = 0;
    int32_t timeTriggers = 0;
    if (!requireMessage("sigfunc") || !namedInt("func_max", definitions) ||
        !namedInt("framefunc_max", frameTriggers) || !namedInt("timefunc_max", timeTriggers) || !end())
        return false;
    // The handler gets the counts as the head gives them, before parameter-table functions lower
    // the trigger counts.
    handler()->sigfuncsBegin(definitions, frameTriggers, timeTriggers);

    classicParameters_.clear();
    classicNames_.clear();
    classicPlaceholders_.clear();
    // The loops stop through this flag instead of returning, so that the kept definitions are
    // cleared below after a failure too.
    bool read = true;
    // Both trigger counts may shrink here. With framefunc_max 5 and two frame-triggered
    // parameter-table functions, the next loop reads three frame triggers.
    for (int32_t i = 0; read && i < definitions; ++i)
        read = readSigfuncDefinition(frameTriggers, timeTriggers);
    for (int32_t i = 0; read && i < frameTriggers; ++i)
        read = readSigfuncTrigger(false);
    for (int32_t i = 0; read && i < timeTriggers; ++i)
        read = readSigfuncTrigger(true);
    // This also lets go of the placeholders of definitions that no trigger named, and with them
    // the reader's hold on their attributes.
    classicParameters_.clear();
    classicNames_.clear();
    classicPlaceholders_.clear();
    if (!read)
        return false;
    handler()->sigfuncsEnd();
    if (!requireMessage("emulation_setup_end") || !end())
        return false;
    handler()->emulationSetupEnd();
    return true;
}

// Reads one definition and then the attributes after it. An unsupported type or table is reported,
// but reading goes on.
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
        // Places 0 to 2 are left for the trigger kind, the signal and the frame or time base,
        // which readSigfuncTrigger fills in. The extra values start at place 9.
        std::vector<int64_t> parameters{0, 0, 0, type, mode, start, stop, increment, flags};
        for (int32_t i = 0; i < extra; ++i) {
            int32_t value = 0;
            if (!unnamedInt(value))
                return false;
            parameters.push_back(value);
        }
        if (!end())
            return false;
        // The three vectors must grow together, since a trigger uses one index for all of them.
        classicParameters_.push_back(std::move(parameters));
        classicNames_.push_back(itemName_);
        classicPlaceholders_.push_back(std::make_shared<DummySDFBaseItem>());
        // Makes the placeholder current before parseAttributes runs at the end, as the real
        // function does not exist yet.
        handler()->setCurrentItem(classicPlaceholders_.back());
    } else if (type == kParameterTableType) {
        int32_t count = 0;
        const bool counted = unnamedInt(count, false);
        std::vector<int64_t> table;
        // A count of 0 or 1 reads no values and leaves the table empty, so table[0] and table[1]
        // may be used only after this test has passed.
        if (counted && count > 1) {
            for (int32_t i = 0; i < count; ++i) {
                int64_t value = 0;
                // int64_t is long on some platforms and long long on others, hence the cast to the
                // pointer type used for DP_LLONG.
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
            // A first value below 1 is raised to 1; larger ones were turned away above.
            table[0] = 1;
            const auto* description = sdf::model::Sigfunc::getTypeDescription(static_cast<int>(table[1]));
            if (description) {
                // The head's trigger counts include this function, but no trigger message follows
                // for it, so it is taken out of each count it belongs to.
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
        // Such a definition takes no place among the classic ones, so it does not shift the
        // positions that triggers use.
        if (!end())
            return false;
        reportText("", 0, "", "Not Supported functype value!");
    }
    return parseAttributes();
}

// Makes one function from a kept classic definition and the trigger's own values. The tag "time"
// or "frame" must match the list being read.
bool SDFDeserializer_V3::readSigfuncTrigger(bool time)
{
    int32_t number = 0;
    int32_t signal = 0;
    int32_t place = 0;
    const char* tag = time ? "time" : "frame";
    if (!requireMessage("sigfunc"))
        return false;
    if (!atFieldName(tag)) {
        reportElementError(true, "", 0, "", time ? "DP_NAME \"time\"" : "DP_NAME \"frame\"", pendingResult());
        return false;
    }
    if (!namedInt("sigfunc_nr", number) || !namedInt("signal_nr", signal) ||
        !namedInt(time ? "timebase" : "frame_nr", place) || !end())
        return false;
    // The number is a position in the vectors, not the sigfunc_nr of the definition. With
    // definitions of types 4, 1 and 2, number 0 means the second and number 1 the third.
    if (number < 0 || static_cast<size_t>(number) >= classicParameters_.size()) {
        reportText("", 0, "",
                   std::string(time ? "Time" : "Frame") + " trigger names signal function " +
                       std::to_string(number) + ", but " + std::to_string(classicParameters_.size()) +
                       " classic signal functions were defined.");
        setError();
        return false;
    }
    const auto index = static_cast<size_t>(number);
    // Works on a copy, because several triggers may name the same definition and each needs the
    // kept values unchanged.
    std::vector<int64_t> parameters = classicParameters_[index];
    parameters[0] = time ? 1 : 0;
    parameters[1] = signal;
    parameters[2] = place;
    handler()->sigfunc(number, classicNames_[index], parameters, time ? 2 : 1, nullptr);
    if (auto& placeholder = classicPlaceholders_[index]) {
        // Must follow the sigfunc call, since the target is whatever item is current after it.
        moveChildren(placeholder, handler()->getCurrentItem());
        // Only the first function made from a definition takes its attributes.
        placeholder.reset();
    }
    return parseAttributes();
}

} // namespace sdf::serialize
