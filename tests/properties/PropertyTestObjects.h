#pragma once
// A small class hierarchy with a property of each descriptor family, children,
// creators, actions, further managers and derived managers, for the tests of
// the property framework and the handle API. Tables in PropertyTestObjects.cpp.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseItem.h"
#include "properties/PropertyManager.h"
#include "support/Gate.h"

namespace kxtest {

using Bytes = std::vector<uint8_t>;

enum class Mode : int8_t { Off = 0, On = 1, Broken = -1 };

// A leaf with one property of every value type and accessor shape.
class Gadget : public utils::BaseItem, public utils::PropertyManager<Gadget> {
public:
    explicit Gadget(std::string name = {}) : name_(std::move(name)) {}

    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return getSharedPtr(); }
    bool isValid() override { return valid; }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }

    bool getFlag() const { return flag; }
    void setFlag(bool value) { flag = value; }
    uint8_t getSmall() const { return small; }
    void setSmall(uint8_t value) { small = value; }
    int16_t getShort() const { return shortValue; }
    void setShort(int16_t value) { shortValue = value; }
    uint32_t getCount() const { return count; }
    // Refuses 13.
    bool setCount(uint32_t value)
    {
        if (value == 13) {
            return false;
        }
        count = value;
        return true;
    }
    int32_t getLevel() const { return level; }
    // Answers its own code for values below -1000.
    int setLevel(int32_t value)
    {
        if (value < -1000) {
            return -100027;
        }
        level = value;
        return 0;
    }
    uint64_t getWide() const { return wide; }
    void setWide(uint64_t value) { wide = value; }
    int64_t getBig() const { return big; }
    void setBig(const int64_t& value) { big = value; }
    Mode getMode() const { return mode; }

    const std::string& getLabel() const { return label; }
    void setLabel(const std::string& value) { label = value; }
    Bytes getPayload() const { return payload; }
    bool setPayload(const Bytes& value)
    {
        if (value.size() > 16) {
            return false;
        }
        payload = value;
        return true;
    }

    uint32_t getFragile(bool& ok) const
    {
        ok = available;
        return 7;
    }
    std::string getFragileText(bool& ok) const
    {
        ok = available;
        return "stale";
    }
    int32_t getCoded(int& error) const
    {
        error = errorCode;
        return -5;
    }
    // A byte mapping: as many bytes as the caller's buffer has room for.
    Bytes getMapped(bool& ok, uint32_t bits)
    {
        lastBits = bits;
        ok = true;
        return Bytes(bits / 8, 0xAB);
    }
    void setOnChange(utils::PropertyCallback callback) { onChange = std::move(callback); }

    int64_t getMultiSigned() const { return multiSigned; }
    void setMultiSigned(int64_t value) { multiSigned = value; }
    uint32_t getMultiUnsigned() const { return multiUnsigned; }
    void setMultiUnsigned(uint32_t value) { multiUnsigned = value; }
    Bytes getMultiBytes() const { return multiBytes; }
    void setMultiBytes(const Bytes& value) { multiBytes = value; }

    // Actions.
    int touch(utils::PropertyTokenList& arguments);
    int sum(utils::PropertyTokenList& arguments);
    // Waits for the gate, then answers 5.
    int waitGate(utils::PropertyTokenList& arguments);

    bool valid = true;
    bool flag = false;
    uint8_t small = 0;
    int16_t shortValue = 0;
    uint32_t count = 0;
    int32_t level = 0;
    uint64_t wide = 0;
    int64_t big = 0;
    Mode mode = Mode::Broken;
    std::string label;
    Bytes payload;
    bool available = true;
    int errorCode = 0;
    uint32_t lastBits = 0;
    utils::PropertyCallback onChange;
    int64_t multiSigned = 0;
    uint32_t multiUnsigned = 0;
    Bytes multiBytes;
    std::atomic<int> touched{0};
    int64_t lastSum = 0;
    std::shared_ptr<Gate> gate;

private:
    std::string name_;
};

// Names reached through a Box as if they were the box's own.
class Extras : public utils::PropertyManager<Extras> {
public:
    uint32_t getExtra() const { return extra; }
    void setExtra(uint32_t value) { extra = value; }
    std::shared_ptr<Gadget> getSpare() const { return spare; }
    std::shared_ptr<Gadget> makeLoose(const std::string& name, utils::PropertyTokenList& tokens);
    int ping(utils::PropertyTokenList& arguments);

    uint32_t extra = 0;
    int pinged = 0;
    std::shared_ptr<Gadget> spare;
};

// A container: children by index, name and without argument, a creator,
// and further managers.
class Box : public utils::BaseItem, public utils::PropertyManager<Box> {
public:
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return getSharedPtr(); }

    std::shared_ptr<Gadget> addGadget(const std::string& name);
    uint64_t getSize() const { return getChildCount(typeid(Gadget)); }
    std::shared_ptr<Gadget> getGadgetByIndex(uint64_t index) const { return getChild<Gadget>(index); }
    std::shared_ptr<Gadget> getGadgetByName(const std::string& name) const;
    std::shared_ptr<Gadget> getFirst() const { return getGadgetByIndex(0); }
    std::shared_ptr<Gadget> makeGadget(const std::string& name, utils::PropertyTokenList& tokens);
    int clear(utils::PropertyTokenList& arguments);

    utils::FurtherManagers getFurtherManagers() override { return further; }

    utils::FurtherManagers further;
    std::weak_ptr<Gadget> lastMade;
};

// A three-level hierarchy with a manager at each level: "shared" is in all
// three tables, "middle" in Device and BaseDevice, "extra" in the further
// manager and in BaseDevice.
class BaseDevice : public utils::BaseItem, public utils::PropertyManager<BaseDevice> {
public:
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return getSharedPtr(); }
    bool isDestroyable() override { return true; }
    void destroy() override { ++destroyed; }

    uint32_t getBaseShared() const { return 1; }
    uint32_t getBaseMiddle() const { return 1; }
    uint32_t getBaseOnly() const { return 1; }
    uint32_t getBaseExtra() const { return 1; }
    std::shared_ptr<Gadget> getPart() const { return part; }
    int baseAction(utils::PropertyTokenList& arguments);

    std::shared_ptr<Gadget> part = std::make_shared<Gadget>("part");
    int destroyed = 0;
};

class Device : public utils::DerivedPropertyManager<Device, BaseDevice> {
public:
    uint32_t getDeviceShared() const { return 2; }
    uint32_t getDeviceMiddle() const { return 2; }

    utils::FurtherManagers getFurtherManagers() override { return further; }

    utils::FurtherManagers further;
};

class SpecialDevice : public utils::DerivedPropertyManager<SpecialDevice, Device> {
public:
    uint32_t getSpecialShared() const { return 3; }
};

} // namespace kxtest
