#include "PropertyTestObjects.h"

namespace kxtest {

using utils::descriptor;
using utils::PropertyTokenList;

int Gadget::touch(PropertyTokenList& arguments)
{
    if (!arguments.empty()) {
        return -100094;
    }
    ++touched;
    if (onChange) {
        onChange(asPropertyInterface(std::static_pointer_cast<Gadget>(getSharedPtr())));
    }
    return 0;
}

// Adds the numbers of the arguments "a" and "b"; both are required.
int Gadget::sum(PropertyTokenList& arguments)
{
    if (arguments.size() != 2) {
        return -100094;
    }
    int64_t total = 0;
    for (const utils::PropertyToken& token : arguments) {
        if (token.key != "a" && token.key != "b") {
            return -100096;
        }
        total += std::stoll(token.value);
    }
    lastSum = total;
    return static_cast<int>(total);
}

int Gadget::waitGate(PropertyTokenList&)
{
    if (gate) {
        gate->wait();
    }
    return 5;
}

std::shared_ptr<Gadget> Extras::makeLoose(const std::string& name, PropertyTokenList&)
{
    return std::make_shared<Gadget>(name);
}

int Extras::ping(PropertyTokenList&)
{
    ++pinged;
    return 7;
}

std::shared_ptr<Gadget> Box::addGadget(const std::string& name)
{
    auto gadget = std::make_shared<Gadget>(name);
    addChild(gadget);
    return gadget;
}

std::shared_ptr<Gadget> Box::getGadgetByName(const std::string& name) const
{
    return std::static_pointer_cast<Gadget>(findChildByName(typeid(Gadget), name));
}

// "new_gadget": an empty name is refused.
std::shared_ptr<Gadget> Box::makeGadget(const std::string& name, PropertyTokenList&)
{
    if (name.empty()) {
        return {};
    }
    auto made = addGadget(name);
    lastMade = made;
    return made;
}

int Box::clear(PropertyTokenList&)
{
    for (const auto& gadget : getChildrenCopy(typeid(Gadget))) {
        gadget->setParent(nullptr);
    }
    return 0;
}

int BaseDevice::baseAction(PropertyTokenList& arguments)
{
    return static_cast<int>(arguments.size());
}

namespace {

[[maybe_unused]] const bool kGadgetTables = utils::PropertyManager<Gadget>::fillTables(
    {
        {"flag", &descriptor<utils::PropertyTemplate<Gadget, &Gadget::getFlag, &Gadget::setFlag>>},
        {"small", &descriptor<utils::PropertyTemplate<Gadget, &Gadget::getSmall, &Gadget::setSmall>>},
        {"short", &descriptor<utils::PropertyTemplate<Gadget, &Gadget::getShort, &Gadget::setShort>>},
        {"count", &descriptor<utils::PropertyTemplate<Gadget, &Gadget::getCount, &Gadget::setCount>>},
        {"level", &descriptor<utils::PropertyTemplate<Gadget, &Gadget::getLevel, &Gadget::setLevel>>},
        {"wide", &descriptor<utils::PropertyTemplate<Gadget, &Gadget::getWide, &Gadget::setWide>>},
        {"big", &descriptor<utils::PropertyTemplate<Gadget, &Gadget::getBig, &Gadget::setBig>>},
        {"mode", &descriptor<utils::PropertyTemplateGetterOnly<Gadget, &Gadget::getMode>>},
        {"name", &descriptor<utils::PropertyTemplateGetterOnly<Gadget, &utils::BaseItem::getName>>},
        {"label", &descriptor<utils::PropertyTemplate<Gadget, &Gadget::getLabel, &Gadget::setLabel>>},
        {"payload",
         &descriptor<utils::PropertyTemplate<Gadget, &Gadget::getPayload, &Gadget::setPayload>>},
        {"fragile", &descriptor<utils::PropertyTemplateGetterOnly<Gadget, &Gadget::getFragile>>},
        {"fragile_text",
         &descriptor<utils::PropertyTemplateGetterOnly<Gadget, &Gadget::getFragileText>>},
        {"coded", &descriptor<utils::PropertyTemplateGetterOnly<Gadget, &Gadget::getCoded>>},
        {"mapped", &descriptor<utils::PropertyTemplateGetterOnly<Gadget, &Gadget::getMapped>>},
        {"on_change", &descriptor<utils::PropertyTemplateSetterOnly<Gadget, &Gadget::setOnChange>>},
        {"multi",
         &descriptor<utils::PropertyMultitypeTemplate<
             Gadget, &Gadget::getMultiSigned, &Gadget::setMultiSigned, &Gadget::getMultiUnsigned,
             &Gadget::setMultiUnsigned, &Gadget::getMultiBytes, &Gadget::setMultiBytes>>},
    },
    {}, {}, {{"touch", &Gadget::touch}, {"sum", &Gadget::sum}, {"wait_gate", &Gadget::waitGate}});

[[maybe_unused]] const bool kExtrasTables = utils::PropertyManager<Extras>::fillTables(
    {{"extra", &descriptor<utils::PropertyTemplate<Extras, &Extras::getExtra, &Extras::setExtra>>}},
    {{"spare", &descriptor<utils::PropertyFollowVoid<Extras, &Extras::getSpare>>}},
    {{"new_loose", &descriptor<utils::PropertyCreate<Extras, &Extras::makeLoose>>}},
    {{"ping", &Extras::ping}});

[[maybe_unused]] const bool kBoxTables = utils::PropertyManager<Box>::fillTables(
    {{"size", &descriptor<utils::PropertyTemplateGetterOnly<Box, &Box::getSize>>}},
    {
        {"gadget", &descriptor<utils::PropertyFollowIndexName<Box, &Box::getGadgetByIndex,
                                                             &Box::getGadgetByName>>},
        {"first", &descriptor<utils::PropertyFollowVoid<Box, &Box::getFirst>>},
        {"numbered", &descriptor<utils::PropertyFollowIndex<Box, &Box::getGadgetByIndex>>},
    },
    {{"new_gadget", &descriptor<utils::PropertyCreate<Box, &Box::makeGadget>>}},
    {{"clear", &Box::clear}});

[[maybe_unused]] const bool kBaseDeviceTables = utils::PropertyManager<BaseDevice>::fillTables(
    {
        {"shared", &descriptor<utils::PropertyTemplateGetterOnly<BaseDevice, &BaseDevice::getBaseShared>>},
        {"middle", &descriptor<utils::PropertyTemplateGetterOnly<BaseDevice, &BaseDevice::getBaseMiddle>>},
        {"base_only", &descriptor<utils::PropertyTemplateGetterOnly<BaseDevice, &BaseDevice::getBaseOnly>>},
        {"extra", &descriptor<utils::PropertyTemplateGetterOnly<BaseDevice, &BaseDevice::getBaseExtra>>},
    },
    {{"part", &descriptor<utils::PropertyFollowVoid<BaseDevice, &BaseDevice::getPart>>}}, {},
    {{"base_action", &BaseDevice::baseAction}});

[[maybe_unused]] const bool kDeviceTables = utils::PropertyManager<Device>::fillTables({
    {"shared", &descriptor<utils::PropertyTemplateGetterOnly<Device, &Device::getDeviceShared>>},
    {"middle", &descriptor<utils::PropertyTemplateGetterOnly<Device, &Device::getDeviceMiddle>>},
});

[[maybe_unused]] const bool kSpecialTables = utils::PropertyManager<SpecialDevice>::fillTables({
    {"shared",
     &descriptor<utils::PropertyTemplateGetterOnly<SpecialDevice, &SpecialDevice::getSpecialShared>>},
});

} // namespace

} // namespace kxtest
