#pragma once
// Small item classes for the foundation tests.

#include <atomic>
#include <memory>
#include <string>

#include "core/BaseItem.h"
#include "core/PropertyManagerInterface.h"
#include "support/NullInterface.h"

namespace kxtest {

// A named item; its subclasses share its child list.
class Named : public utils::BaseItem {
public:
    explicit Named(std::string name = {}) : name_(std::move(name)) {}
    const std::type_info& getItemType() const override { return typeid(Named); }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }

private:
    std::string name_;
};

class NamedA : public Named {
public:
    using Named::Named;
};

class NamedB : public Named {
public:
    using Named::Named;
};

// An item that keeps its own dynamic type as item type.
class Plain : public utils::BaseItem {};

// An item with a handle face, as the registry sees connections and channels.
class Object : public utils::BaseItem, public NullInterface {
public:
    explicit Object(bool destroyable = false, std::atomic<int>* destroyed = nullptr)
        : destroyable_(destroyable), destroyed_(destroyed)
    {
    }
    ~Object() override
    {
        if (destroyed_) {
            ++*destroyed_;
        }
    }

    // Order of events seen by the registry's close.
    bool parentAtDestroy = true;
    int destroyCalls = 0;

    bool isDestroyable() override { return destroyable_; }
    void destroy() override
    {
        parentAtDestroy = getParent() != nullptr;
        ++destroyCalls;
    }
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return getSharedPtr(); }

    std::shared_ptr<PropertyManagerInterface> face()
    {
        return std::dynamic_pointer_cast<Object>(getSharedPtr());
    }

private:
    bool destroyable_;
    std::atomic<int>* destroyed_;
};

} // namespace kxtest
