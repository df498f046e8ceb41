#pragma once
// Base of every item of the SDF object model: the classification answers,
// the polymorphic copy and the SDF-version self-check with its records.

#include "core/BaseItem.h"
#include "core/PropertyManagerInterface.h"
#include "core/SharedObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace sdf {

// An SDF format version as major * 100 + minor: 200, or 300 to 321.
using SDFVersion = int32_t;

// Section kinds; the same numbers as the channel kinds.
enum SectionType : uint32_t { SECTION_LIN = 0, SECTION_CAN = 1, SECTION_DEVICE = 99 };

} // namespace sdf

namespace sdf::model {

class AbstractSection;
class SDFSupportBase;
template <int N>
class SDFSupport;

using AttachSDFSupport =
    std::function<void(std::shared_ptr<SDFSupportBase>, std::shared_ptr<AbstractSection>)>;
using DetachSDFSupport = std::function<void(std::shared_ptr<SDFSupportBase>)>;

class SDFBaseItem : public utils::BaseItem {
public:
    SDFBaseItem() = default;
    ~SDFBaseItem() override = default;

    virtual bool isLINItem() const { return false; }
    virtual bool isCANItem() const { return false; }
    // A copy of the item's own attribute values: no parent, children,
    // references or version records.
    virtual std::shared_ptr<SDFBaseItem> clone() const = 0;
    // Detaches the item's stale records and attaches one per rule that holds.
    virtual void checkSDFSupport(const std::shared_ptr<AbstractSection>& section,
                                 const AttachSDFSupport& attach, const DetachSDFSupport& detach)
    {
        (void)section; (void)attach; (void)detach;
    }

    // Runs checkSDFSupport with the standard attach and detach operations.
    void updateSDFSupport(const std::shared_ptr<AbstractSection>& section);

    static void attachSDFSupport(std::shared_ptr<SDFSupportBase> record,
                                 std::shared_ptr<AbstractSection> section);
    static void detachSDFSupport(std::shared_ptr<SDFSupportBase> record);

    // Typed child access over the list of T's bucket of holder (a pointer or
    // shared pointer to an item; empty holders answer nothing).
    template <class T, class H>
    static uint64_t countOf(const H& holder)
    {
        return holder ? holder->getChildCount(typeid(T)) : 0;
    }
    template <class T, class H>
    static std::shared_ptr<T> childAt(const H& holder, uint64_t index)
    {
        if (!holder)
            return {};
        return std::static_pointer_cast<T>(holder->getChild(typeid(T), index));
    }
    template <class T, class H>
    static std::shared_ptr<T> childNamed(const H& holder, const std::string& name)
    {
        if (!holder)
            return {};
        return std::static_pointer_cast<T>(holder->findChildByName(typeid(T), name));
    }
    template <class T, class H>
    static std::vector<std::shared_ptr<T>> childrenOf(const H& holder)
    {
        std::vector<std::shared_ptr<T>> out;
        if (!holder)
            return out;
        for (auto& child : holder->getChildrenCopy(typeid(T)))
            out.push_back(std::static_pointer_cast<T>(child));
        return out;
    }
    // First child of T's list that satisfies pred(const T&), searched under
    // holder's lock.
    template <class T, class H, class Pred>
    static std::shared_ptr<T> firstChild(const H& holder, Pred pred)
    {
        if (!holder)
            return {};
        return holder->template findChild<T>(
            [&](const utils::BaseItem::Ptr& c) { return pred(static_cast<const T&>(*c)); });
    }

protected:
    // Hands every record of section that names this item to detach.
    void detachOwnRecords(const std::shared_ptr<AbstractSection>& section,
                          const DetachSDFSupport& detach);
    // Hands a new SDFSupport<N> record for this item to attach (callers
    // include SDFSupport.h).
    template <int N>
    void attachRecord(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                      std::string reason)
    {
        attach(SDFSupport<N>::create(sharedFromThisOrNull(), std::move(reason)), section);
    }
    // The handle face of this item, sharing the item's ownership; empty for
    // an item that no shared pointer owns.
    std::shared_ptr<utils::PropertyManagerInterface> faceOf(utils::PropertyManagerInterface* face) const
    {
        auto owner = selfPtr();
        if (!owner)
            return {};
        return std::shared_ptr<utils::PropertyManagerInterface>(owner, face);
    }
    // The item's owning pointer from const code; empty for an unowned item.
    std::shared_ptr<utils::BaseItem> selfPtr() const
    {
        return std::const_pointer_cast<utils::BaseItem>(weak_from_this().lock());
    }
    // The nearest ancestor that is a section, or empty.
    std::shared_ptr<AbstractSection> findSection() const;
};

// Owns a new root object (file or section) through a shared pointer whose
// deleter first removes the object's handle-registry entries; entries left
// over from an earlier object at the same address are removed first.
template <class T>
std::shared_ptr<T> makeRegistryOwned(T* object)
{
    SharedObject::releaseBaseItem(static_cast<utils::BaseItem*>(object));
    return std::shared_ptr<T>(object, [](T* p) {
        SharedObject::releaseBaseItem(static_cast<utils::BaseItem*>(p));
        delete p;
    });
}

} // namespace sdf::model
