#pragma once
// The uniform face through which the handle API reaches an object: named
// properties, children, creators and actions. utils::PropertyManager<T>
// implements it from per-class name tables.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

class SharedObject;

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

// Results are 0 for success or a negative code; -100100 ("not found") is the
// one answer that lets a lookup go on to the next manager. The operations from
// follow to setProperty look at the front token and remove what they consume.
class PropertyManagerInterface {
public:
    // May a handle be made for this object.
    virtual bool isValid() { return true; }
    // Asked by the handle registry at the end of a temporary use.
    virtual bool keepsHandle() { return true; }
    // May KXC_destroy close this object (detach it and call destroy).
    virtual bool isDestroyable() { return false; }
    virtual void destroy() {}
    // The object as a base item; empty for objects that are none.
    virtual std::shared_ptr<BaseItem> getSharedBaseItem() { return {}; }
    virtual ~PropertyManagerInterface() = default;

    // Lists names of a kind ("property", "child", "create", "execute"; empty
    // or "all" for all four) into buffer; *size is capacity in, length + 1 out.
    virtual int discover(const std::string& kind, char* buffer, uint32_t* size)
    {
        (void)kind; (void)buffer; (void)size;
        return 0;
    }
    // Appends the names of a kind, each followed by a blank.
    virtual void discover(const std::string& kind, std::string& out) { (void)kind; (void)out; }

    // The child named by the front token; argumentFailed is set when a child
    // entry had the key but its value found no object.
    virtual std::shared_ptr<PropertyManagerInterface> follow(PropertyTokenList& tokens,
                                                             bool& argumentFailed) = 0;
    // A new object made by the creator the front token names, with the
    // further tokens applied to it as settings.
    virtual std::shared_ptr<PropertyManagerInterface> create(PropertyTokenList& tokens) = 0;
    // Runs the action the front token names with the further tokens.
    virtual int execute(PropertyTokenList& tokens) = 0;
    virtual int getSigned(const std::string& name, int64_t* value) = 0;
    virtual int getUnsigned(const std::string& name, uint64_t* value) = 0;
    virtual int getBinary(const std::string& name, uint8_t* buffer, uint32_t* length) = 0;
    virtual int setSigned(const std::string& name, int64_t value) = 0;
    virtual int setUnsigned(const std::string& name, uint64_t value) = 0;
    virtual int setBinary(const std::string& name, const uint8_t* data, uint32_t length) = 0;
    virtual int setCallback(const std::string& name, PropertyCallback callback) = 0;
    // Applies the front token as a setting and removes it once a set was tried.
    virtual int setProperty(PropertyTokenList& tokens) = 0;

private:
    friend class ::SharedObject;

    // The handle value the registry gave this object. It stays with the
    // object for its whole life, so that every handle made for it, before or
    // after a release, is the same value; read and written under the
    // registry's lock. A copy of an object is another object: it has none.
    struct RegistryHandle {
        void* value = nullptr;
        RegistryHandle() = default;
        RegistryHandle(const RegistryHandle&) {}
        RegistryHandle& operator=(const RegistryHandle&) { return *this; }
    };
    RegistryHandle registryHandle_;
};

} // namespace utils
