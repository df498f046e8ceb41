#include "sdf/model/LocalMacroSignal.h"

namespace sdf::model {

LocalMacroSignal::LocalMacroSignal(std::string name)
    : AbstractSignal(0, std::move(name), 64, FLAG_VIRTUAL | FLAG_SIGNED, 0, NO_CODING)
{
}

void LocalMacroSignal::createAll(const std::shared_ptr<utils::BaseItem>& parent)
{
    for (auto name : kNames)
        std::make_shared<LocalMacroSignal>(std::string(name))->setParent(parent);
}

std::string LocalMacroSignal::nameForNumber(int signalNumber)
{
    const int position = -2 - signalNumber;
    if (position < 0 || position >= static_cast<int>(kNames.size()))
        return "Unknown Localvariable";
    return std::string(kNames[static_cast<size_t>(position)]);
}

int LocalMacroSignal::signalNr() const
{
    const int position = indexInParent();
    return position < 0 ? -1 : -2 - position;
}

std::shared_ptr<SDFBaseItem> LocalMacroSignal::clone() const
{
    return std::make_shared<LocalMacroSignal>(nameForNumber(signalNr()));
}

} // namespace sdf::model
