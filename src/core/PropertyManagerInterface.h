#pragma once
// The uniform face through which the handle API reaches an object: named
// properties, children, creators and actions. utils::PropertyManager<T>
// implements it from per-class name tables.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace utils {

class BaseItem;
class PropertyManagerInterface;

// One step of a property path: key (lower case), value text and its kind.
struct PropertyToken {
    enum Kind : uint64_t { Number = 0, Text = 1, NoValue = 2 };
    std::string key;
    std::string value;
    uint64_t kind = NoValue;
};
using PropertyTokenList = std::list<PropertyToken>;

// A callback receives the object the event concerns; an empty function clears it.
using PropertyCallback = std::function<void(std::shared_ptr<PropertyManagerInterface>)>;

class PropertyManagerInterface {
public:
    virtual bool isValid() { return true; }
    virtual bool keepsHandle() { return true; }
    virtual bool isDestroyable() { return false; }
    virtual void destroy() {}
    virtual std::shared_ptr<BaseItem> getSharedBaseItem() { return {}; }
    virtual ~PropertyManagerInterface() = default;

    virtual int discover(const std::string& kind, char* buffer, uint32_t* size)
    {
        (void)kind; (void)buffer; (void)size;
        return 0;
    }
    virtual void discover(const std::string& kind, std::string& out) { (void)kind; (void)out; }

    virtual std::shared_ptr<PropertyManagerInterface> follow(PropertyTokenList& tokens,
                                                             bool& argumentFailed) = 0;
    virtual std::shared_ptr<PropertyManagerInterface> create(PropertyTokenList& tokens) = 0;
    virtual int execute(PropertyTokenList& tokens) = 0;
    virtual int getSigned(const std::string& name, int64_t* value) = 0;
    virtual int getUnsigned(const std::string& name, uint64_t* value) = 0;
    virtual int getBinary(const std::string& name, uint8_t* buffer, uint32_t* length) = 0;
    virtual int setSigned(const std::string& name, int64_t value) = 0;
    virtual int setUnsigned(const std::string& name, uint64_t value) = 0;
    virtual int setBinary(const std::string& name, const uint8_t* data, uint32_t length) = 0;
    virtual int setCallback(const std::string& name, PropertyCallback callback) = 0;
    virtual int setProperty(PropertyTokenList& tokens) = 0;
};

} // namespace utils
