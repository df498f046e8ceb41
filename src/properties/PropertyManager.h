#pragma once
// utils::PropertyManager<T>: the handle-API face of a class T, carried out by
// looking names up in four static tables per class (properties, children,
// creators, actions), then in the object's further managers.
//
// A class fills its tables once, in the static initialiser of its source file:
//
//   [[maybe_unused]] const bool kFooTables = utils::PropertyManager<Foo>::fillTables(
//       {{"name", &utils::descriptor<utils::PropertyTemplateGetterOnly<Foo, &Foo::getName>>}},
//       {{"item", &utils::descriptor<utils::PropertyFollowIndex<Foo, &Foo::getItem>>}},
//       {},
//       {{"reset", &Foo::reset}});
//
// A class U derived from a class S that has a manager of its own derives from
// utils::DerivedPropertyManager<U, S> instead, so that the object answers as
// one through either part.

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/PropertyManagerInterface.h"
#include "properties/PropertyCreate.h"
#include "properties/PropertyFollowTemplate.h"
#include "properties/PropertyInterface.h"
#include "properties/PropertyMultitypeTemplate.h"
#include "properties/PropertyTemplate.h"

namespace utils {

using PropertyManagerPtr = std::shared_ptr<PropertyManagerInterface>;
using FurtherManagers = std::vector<PropertyManagerPtr>;

// The four name tables of a class, ordered byte-wise by name.
template <class T>
struct PropertyTables {
    using Action = int (T::*)(PropertyTokenList& arguments);
    template <class V>
    using Table = std::map<std::string, V, std::less<>>;

    Table<const PropertyInterface<T>*> properties;
    Table<const PropertyFollowInterface<T>*> children;
    Table<const PropertyCreateInterface<T>*> creators;
    Table<Action> actions;
};

// Framework steps that do not depend on the class (PropertyManager.cpp).
namespace property_manager {

// The index of the table a discover kind names: 0 property, 1 child,
// 2 create, 3 execute (the first prefix that matches), -1 for none.
int discoverTableIndex(std::string_view kind);
// The buffer form of discover, built from the object's text forms.
int discoverInto(PropertyManagerInterface& object, const std::string& kind, char* buffer,
                 uint32_t* size);
// Applies the front token as a property setting (setSigned, setUnsigned or
// setBinary of the object) and removes it once a set was tried.
int applySetting(PropertyManagerInterface& object, PropertyTokenList& tokens);
// Reads a child index: a valid, non-negative number of any base the integer
// reader takes.
bool readIndex(const std::string& text, uint64_t& index);
// Detaches a half-made object from its parent (it has then no owner left).
void detach(PropertyManagerInterface& object);

template <class Map>
void appendNames(const Map& table, std::string& out)
{
    for (const auto& entry : table) {
        out += entry.first;
        out += ' ';
    }
}

} // namespace property_manager

template <class T>
class PropertyManager : public PropertyManagerInterface {
public:
    using Tables = PropertyTables<T>;
    using Action = typename Tables::Action;
    template <class V>
    using Entries = std::initializer_list<std::pair<std::string_view, V>>;

    static const Tables& tables() { return storage(); }

    // Fills the tables of T; a name given twice keeps its first entry.
    static bool fillTables(Entries<const PropertyInterface<T>*> properties,
                           Entries<const PropertyFollowInterface<T>*> children = {},
                           Entries<const PropertyCreateInterface<T>*> creators = {},
                           Entries<Action> actions = {})
    {
        Tables& t = storage();
        fill(t.properties, properties);
        fill(t.children, children);
        fill(t.creators, creators);
        fill(t.actions, actions);
        return true;
    }

    int discover(const std::string& kind, char* buffer, uint32_t* size) override
    {
        return property_manager::discoverInto(*this, kind, buffer, size);
    }
    void discover(const std::string& kind, std::string& out) override { discoverLevel(kind, out); }
    PropertyManagerPtr follow(PropertyTokenList& tokens, bool& argumentFailed) override
    {
        return followLevel(tokens, argumentFailed);
    }
    PropertyManagerPtr create(PropertyTokenList& tokens) override { return createLevel(tokens); }
    int execute(PropertyTokenList& tokens) override { return executeLevel(tokens); }
    int getSigned(const std::string& name, int64_t* value) override
    {
        return getSignedLevel(name, value);
    }
    int getUnsigned(const std::string& name, uint64_t* value) override
    {
        return getUnsignedLevel(name, value);
    }
    int getBinary(const std::string& name, uint8_t* buffer, uint32_t* length) override
    {
        return getBinaryLevel(name, buffer, length);
    }
    int setSigned(const std::string& name, int64_t value) override
    {
        return setSignedLevel(name, value);
    }
    int setUnsigned(const std::string& name, uint64_t value) override
    {
        return setUnsignedLevel(name, value);
    }
    int setBinary(const std::string& name, const uint8_t* data, uint32_t length) override
    {
        return setBinaryLevel(name, data, length);
    }
    int setCallback(const std::string& name, PropertyCallback callback) override
    {
        return setCallbackLevel(name, callback);
    }
    int setProperty(PropertyTokenList& tokens) override
    {
        return property_manager::applySetting(*this, tokens);
    }

    // Other objects whose names this object answers as its own; empty
    // entries are skipped.
    virtual FurtherManagers getFurtherManagers() { return {}; }

protected:
    // The operations of this class's level: its own table, then its further
    // managers. DerivedPropertyManager chains the levels of a class and its base.
    int getSignedLevel(const std::string& name, int64_t* value)
    {
        return lookupProperty<&PropertyInterface<T>::getSigned, &PropertyManagerInterface::getSigned>(
            name, value);
    }
    int getUnsignedLevel(const std::string& name, uint64_t* value)
    {
        return lookupProperty<&PropertyInterface<T>::getUnsigned,
                              &PropertyManagerInterface::getUnsigned>(name, value);
    }
    int getBinaryLevel(const std::string& name, uint8_t* buffer, uint32_t* length)
    {
        return lookupProperty<&PropertyInterface<T>::getBinary, &PropertyManagerInterface::getBinary>(
            name, buffer, length);
    }
    int setSignedLevel(const std::string& name, int64_t value)
    {
        return lookupProperty<&PropertyInterface<T>::setSigned, &PropertyManagerInterface::setSigned>(
            name, value);
    }
    int setUnsignedLevel(const std::string& name, uint64_t value)
    {
        return lookupProperty<&PropertyInterface<T>::setUnsigned,
                              &PropertyManagerInterface::setUnsigned>(name, value);
    }
    int setBinaryLevel(const std::string& name, const uint8_t* data, uint32_t length)
    {
        return lookupProperty<&PropertyInterface<T>::setBinary, &PropertyManagerInterface::setBinary>(
            name, data, length);
    }
    int setCallbackLevel(const std::string& name, const PropertyCallback& callback)
    {
        return lookupProperty<&PropertyInterface<T>::setCallback,
                              &PropertyManagerInterface::setCallback>(name, callback);
    }

    void discoverLevel(const std::string& kind, std::string& out)
    {
        const Tables& t = tables();
        switch (property_manager::discoverTableIndex(kind)) {
        case 0: property_manager::appendNames(t.properties, out); break;
        case 1: property_manager::appendNames(t.children, out); break;
        case 2: property_manager::appendNames(t.creators, out); break;
        case 3: property_manager::appendNames(t.actions, out); break;
        default: break;
        }
        for (const PropertyManagerPtr& further : getFurtherManagers()) {
            if (further) {
                further->discover(kind, out);
            }
        }
    }

    PropertyManagerPtr followLevel(PropertyTokenList& tokens, bool& argumentFailed)
    {
        if (tokens.empty()) {
            return {};
        }
        const PropertyToken& token = tokens.front();
        const auto& children = tables().children;
        if (const auto entry = children.find(token.key); entry != children.end()) {
            argumentFailed = true;
            PropertyManagerPtr child = followEntry(*entry->second, token);
            if (child) {
                tokens.pop_front();
            }
            return child;
        }
        return askFurtherForObject(tokens, [&](PropertyManagerInterface& further) {
            return further.follow(tokens, argumentFailed);
        });
    }

    PropertyManagerPtr createLevel(PropertyTokenList& tokens)
    {
        if (tokens.empty()) {
            return {};
        }
        const auto& creators = tables().creators;
        const auto entry = creators.find(tokens.front().key);
        if (entry == creators.end()) {
            return askFurtherForObject(
                tokens, [&](PropertyManagerInterface& further) { return further.create(tokens); });
        }
        const std::string name = std::move(tokens.front().value);
        tokens.pop_front();
        PropertyManagerPtr made = entry->second->create(self(), name, tokens);
        if (!made) {
            return {};
        }
        while (!tokens.empty()) {
            if (made->setProperty(tokens) != property_result::kOk) {
                property_manager::detach(*made);
                return {};
            }
        }
        return made;
    }

    int executeLevel(PropertyTokenList& tokens)
    {
        if (tokens.empty()) {
            return property_result::kNotFound;
        }
        const auto& actions = tables().actions;
        if (const auto entry = actions.find(tokens.front().key); entry != actions.end()) {
            tokens.pop_front();
            return (self().*(entry->second))(tokens);
        }
        const size_t count = tokens.size();
        for (const PropertyManagerPtr& further : getFurtherManagers()) {
            if (!further) {
                continue;
            }
            const int result = further->execute(tokens);
            // A manager that took the action's token has answered, whatever it said.
            if (result != property_result::kNotFound || tokens.size() != count) {
                return result;
            }
        }
        return property_result::kNotFound;
    }

    T& self() { return static_cast<T&>(*this); }

private:
    static Tables& storage()
    {
        static Tables t;
        return t;
    }

    template <class Map, class V>
    static void fill(Map& table, Entries<V> entries)
    {
        for (const auto& [name, value] : entries) {
            table.emplace(std::string(name), value);
        }
    }

    PropertyManagerPtr followEntry(const PropertyFollowInterface<T>& entry,
                                   const PropertyToken& token)
    {
        switch (token.kind) {
        case PropertyToken::Text: return entry.followName(self(), token.value);
        case PropertyToken::NoValue: return entry.followVoid(self());
        default: {
            uint64_t index = 0;
            if (!property_manager::readIndex(token.value, index)) {
                return {};
            }
            return entry.followIndex(self(), index);
        }
        }
    }

    // Own descriptor first; else the further managers in order, the first
    // answer other than "not found" ending the search.
    template <auto DescriptorOp, auto InterfaceOp, class... Args>
    int lookupProperty(const std::string& name, const Args&... args)
    {
        const auto& properties = tables().properties;
        if (const auto entry = properties.find(name); entry != properties.end()) {
            return ((*entry->second).*DescriptorOp)(self(), args...);
        }
        for (const PropertyManagerPtr& further : getFurtherManagers()) {
            if (!further) {
                continue;
            }
            const int result = ((*further).*InterfaceOp)(name, args...);
            if (result != property_result::kNotFound) {
                return result;
            }
        }
        return property_result::kNotFound;
    }

    // Asks each further manager until one gives an object or takes the front token.
    template <class Ask>
    PropertyManagerPtr askFurtherForObject(PropertyTokenList& tokens, Ask&& ask)
    {
        const size_t count = tokens.size();
        for (const PropertyManagerPtr& further : getFurtherManagers()) {
            if (!further) {
                continue;
            }
            PropertyManagerPtr object = ask(*further);
            if (object || tokens.size() != count) {
                return object;
            }
        }
        return {};
    }
};

// The manager part Part of an item, sharing the item's ownership; empty
// while no shared pointer owns the item.
template <class Part, class Item>
PropertyManagerPtr managerPartOf(Item& item)
{
    const std::shared_ptr<BaseItem> self = item.sharedFromThisOrNull();
    if (!self) {
        return {};
    }
    return PropertyManagerPtr(self, static_cast<Part*>(&item));
}

// The face of a class U derived from a class S that has its own manager: U's
// level (its table, then its further managers) answers first, then S as S
// itself answers (so a base that is itself derived asks its own base next).
// Whichever of the manager parts a call enters through, it runs these
// combined operations. The first slots answer as S does unless U overrides them.
template <class U, class S>
class DerivedPropertyManager : public S, public PropertyManager<U> {
    using Own = PropertyManager<U>;

public:
    using S::S;

    bool isValid() override { return S::isValid(); }
    bool keepsHandle() override { return S::keepsHandle(); }
    bool isDestroyable() override { return S::isDestroyable(); }
    void destroy() override { S::destroy(); }
    std::shared_ptr<BaseItem> getSharedBaseItem() override { return S::getSharedBaseItem(); }

    int discover(const std::string& kind, char* buffer, uint32_t* size) override
    {
        return property_manager::discoverInto(static_cast<Own&>(*this), kind, buffer, size);
    }
    void discover(const std::string& kind, std::string& out) override
    {
        Own::discoverLevel(kind, out);
        S::discover(kind, out);
    }
    PropertyManagerPtr follow(PropertyTokenList& tokens, bool& argumentFailed) override
    {
        const size_t count = tokens.size();
        PropertyManagerPtr child = Own::followLevel(tokens, argumentFailed);
        if (child || argumentFailed || tokens.size() != count) {
            return child;
        }
        return S::follow(tokens, argumentFailed);
    }
    PropertyManagerPtr create(PropertyTokenList& tokens) override
    {
        const size_t count = tokens.size();
        PropertyManagerPtr made = Own::createLevel(tokens);
        if (made || tokens.size() != count) {
            return made;
        }
        return S::create(tokens);
    }
    int execute(PropertyTokenList& tokens) override
    {
        const size_t count = tokens.size();
        const int result = Own::executeLevel(tokens);
        if (result != property_result::kNotFound || tokens.size() != count) {
            return result;
        }
        return S::execute(tokens);
    }
    int getSigned(const std::string& name, int64_t* value) override
    {
        return orElse(Own::getSignedLevel(name, value), [&] { return S::getSigned(name, value); });
    }
    int getUnsigned(const std::string& name, uint64_t* value) override
    {
        return orElse(Own::getUnsignedLevel(name, value), [&] { return S::getUnsigned(name, value); });
    }
    int getBinary(const std::string& name, uint8_t* buffer, uint32_t* length) override
    {
        return orElse(Own::getBinaryLevel(name, buffer, length),
                      [&] { return S::getBinary(name, buffer, length); });
    }
    int setSigned(const std::string& name, int64_t value) override
    {
        return orElse(Own::setSignedLevel(name, value), [&] { return S::setSigned(name, value); });
    }
    int setUnsigned(const std::string& name, uint64_t value) override
    {
        return orElse(Own::setUnsignedLevel(name, value), [&] { return S::setUnsigned(name, value); });
    }
    int setBinary(const std::string& name, const uint8_t* data, uint32_t length) override
    {
        return orElse(Own::setBinaryLevel(name, data, length),
                      [&] { return S::setBinary(name, data, length); });
    }
    int setCallback(const std::string& name, PropertyCallback callback) override
    {
        return orElse(Own::setCallbackLevel(name, callback), [&] { return S::setCallback(name, callback); });
    }
    int setProperty(PropertyTokenList& tokens) override
    {
        return property_manager::applySetting(static_cast<Own&>(*this), tokens);
    }

private:
    template <class Next>
    static int orElse(int result, Next&& next)
    {
        return result != property_result::kNotFound ? result : next();
    }
};

} // namespace utils
