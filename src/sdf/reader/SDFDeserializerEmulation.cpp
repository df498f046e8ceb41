// The emulation setup as both file formats write it: the begin message, the
// emulated and monitored nodes, the signal-function list head, the format's
// own definitions, and the frame and time triggers that name a definition
// kept back by them.

#include "sdf/reader/SDFDeserializer.h"

#include "sdf/reader/DummySDFBaseItem.h"
#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include <algorithm>

namespace sdf::serialize {
namespace {

// Gives the placeholder's children to target in their order, or drops them
// when there is no target.
void moveChildren(const std::shared_ptr<DummySDFBaseItem>& placeholder, const std::shared_ptr<utils::BaseItem>& target)
{
    std::vector<utils::BaseItem::Ptr> children;
    placeholder->visitChildren([&](const utils::BaseItem::Ptr& child) { children.push_back(child); });
    // visitChildren gives each type's children last first.
    std::reverse(children.begin(), children.end());
    for (const auto& child : children)
        child->setParent(target);
}

} // namespace

bool SDFDeserializer::readEmulationSetup(bool flagsRequired)
{
    if (!atMessage("emulation_setup_begin"))
        return true;
    int32_t flags = 0;
    if (!namedInt("flags", flags, flagsRequired) && flagsRequired)
        return false;
    if (!end())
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
    handler()->sigfuncsBegin(definitions, frameTriggers, timeTriggers);

    classicParameters_.clear();
    classicNames_.clear();
    classicPlaceholders_.clear();
    bool read = true;
    for (int32_t i = 0; read && i < definitions; ++i)
        read = readSigfuncDefinition(frameTriggers, timeTriggers);
    for (int32_t i = 0; read && i < frameTriggers; ++i)
        read = readSigfuncTrigger(false);
    for (int32_t i = 0; read && i < timeTriggers; ++i)
        read = readSigfuncTrigger(true);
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

bool SDFDeserializer::readSigfuncDefinition(int32_t&, int32_t&)
{
    reportElementError(true, "", 0, "", "sigfunc", -1);
    return false;
}

bool SDFDeserializer::readSigfuncTrigger(bool time)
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
    if (number < 0 || static_cast<size_t>(number) >= classicParameters_.size()) {
        reportText("", 0, "",
                   std::string(time ? "Time" : "Frame") + " trigger names signal function " +
                       std::to_string(number) + ", but " + std::to_string(classicParameters_.size()) +
                       " classic signal functions were defined.");
        setError();
        return false;
    }
    const auto index = static_cast<size_t>(number);
    std::vector<int64_t> parameters = classicParameters_[index];
    parameters[0] = time ? 1 : 0;
    parameters[1] = signal;
    parameters[2] = place;
    handler()->sigfunc(number, classicNames_[index], parameters, time ? 2 : 1, nullptr);
    // Format 3 only: the comments kept for the definition; only the first
    // function made from it takes them.
    if (index < classicPlaceholders_.size() && classicPlaceholders_[index]) {
        moveChildren(classicPlaceholders_[index], handler()->getCurrentItem());
        classicPlaceholders_[index].reset();
    }
    return readItemAttributes();
}


} // namespace sdf::serialize
