#pragma once
// The base of every item that lives in an object tree: model items,
// connections, channels, log files, protocols and services.
//
// An item is owned through shared pointers, holds its parent weakly and owns
// its children, kept in one ordered list per item type (the type that the
// child's getItemType answers). A recursive lock guards the child lists; a
// small leaf lock guards the parent link, which is read by other threads while
// a parent moves the item.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace utils {

class PropertyManagerInterface;

class BaseItem : public std::enable_shared_from_this<BaseItem> {
public:
    using Ptr = std::shared_ptr<BaseItem>;
    using List = std::vector<Ptr>;
    using Predicate = std::function<bool(const Ptr&)>;
    using Visitor = std::function<void(const Ptr&)>;
    using TypeFilter = std::function<bool(const std::type_index&)>;

    // Position that appends (the unsigned reading of -1).
    static constexpr uint64_t kAppend = UINT64_MAX;

    BaseItem() = default;
    BaseItem(const BaseItem&) = delete;
    BaseItem& operator=(const BaseItem&) = delete;

    // Same item type, same living parent and, under a common parent, the same
    // children in the same order (by identity). Parentless items of one item
    // type are equal whatever their children.
    virtual bool isEqual(const Ptr& other);
    // The item's handle-API face; empty for items without one.
    virtual std::shared_ptr<PropertyManagerInterface> getPropertyManager();
    // Releases the child lists without taking the lock.
    virtual ~BaseItem();
    // The key of the list in which the item stands among its parent's
    // children. A family base answers its own type so its members share a list.
    virtual const std::type_info& getItemType() const;
    // Inserts child at position (appends when position is at or beyond the
    // end), taking it from a former parent; answers its index, 0 for an empty
    // child.
    virtual int64_t addChild(const Ptr& child, uint64_t position = kAppend);
    // Moves this item to the end of newParent's list; empty detaches it.
    virtual void setParent(const Ptr& newParent);
    // Position among the parent's children of this item type; -1 without a
    // living parent or when the parent does not list it.
    virtual int getIndex();
    virtual const std::string& getName() const;
    virtual void setName(const std::string& name);

    // The list of that type, or a shared empty list. Takes no lock: a caller
    // that may meet concurrent changes holds getLock() around it.
    const List& getChildren(const std::type_info& type) const;
    List getChildrenCopy(const std::type_info& type) const;
    // The child at index, empty when index is not below the list's length.
    Ptr getChild(const std::type_info& type, uint64_t index) const;
    template <class T>
    std::shared_ptr<T> getChild(uint64_t index) const
    {
        return std::dynamic_pointer_cast<T>(getChild(typeid(T), index));
    }
    uint64_t getChildCount(const std::type_info& type) const;

    // First child of the list for which pred answers true. No lock taken.
    template <class Pred>
    Ptr findChildIf(const std::type_info& type, Pred&& pred) const
    {
        for (const Ptr& child : getChildren(type)) {
            if (pred(child)) {
                return child;
            }
        }
        return {};
    }
    // Every child of the list that satisfies pred, in list order. No lock taken.
    template <class Pred>
    List findChildrenIf(const std::type_info& type, Pred&& pred) const
    {
        List found;
        for (const Ptr& child : getChildren(type)) {
            if (pred(child)) {
                found.push_back(child);
            }
        }
        return found;
    }
    // First child of T's list that the finder accepts, under this item's lock.
    template <class T, class Finder>
    std::shared_ptr<T> findChild(const Finder& finder) const
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        for (const Ptr& child : getChildren(typeid(T))) {
            if (finder(child)) {
                return std::static_pointer_cast<T>(child);
            }
        }
        return {};
    }
    // First child of the list whose getName equals name, under the lock.
    Ptr findChildByName(const std::type_info& type, const std::string& name) const;
    static bool nameEquals(const std::string& name, const Ptr& item);

    // Calls fn with each child of T's list on a copy taken under the lock;
    // fn runs without the lock.
    template <class T, class Fn>
    void forEachChild(Fn&& fn) const
    {
        for (const Ptr& child : getChildrenCopy(typeid(T))) {
            if (auto typed = std::dynamic_pointer_cast<T>(child)) {
                fn(typed);
            }
        }
    }
    // Copies the whole children map under the lock, then calls visitor for
    // each child of each type the filter accepts (all types without a
    // filter), last child first. Visitor and filter run without the lock.
    void visitChildren(const Visitor& visitor, const TypeFilter& filter = {}) const;

    // The owning pointer; an item that no shared pointer owns yet is adopted
    // by a new one. Empty for an item whose owners are already gone (it is
    // being destroyed).
    Ptr getSharedPtr();
    // The owning pointer, or empty when no shared pointer owns the item.
    Ptr sharedFromThisOrNull();
    // The living parent, or empty.
    Ptr getParent() const;
    // getIndex without the virtual call. O(1) while the item's position is
    // the one last recorded for it (at insertion or by the previous lookup);
    // otherwise one pass over the list records the positions of all its
    // children, so a walk that asks every child costs one pass per change
    // of the list, not one per child.
    int indexInParent() const;
    // addChild for callers that already hold this item's lock; answers -1
    // for an empty child. It takes the former parent's lock while holding
    // this one, so callers must not hold another item's lock.
    int64_t addChildUnlocked(const Ptr& child, uint64_t position);

    // Inserts children that have no parent, all of one item type, each at the
    // position it holds once all are in (ascending; beyond the end appends),
    // in one pass over the list instead of one shift of it per child.
    // Answers false and changes nothing when a child is empty or has a
    // parent, the item types differ or the positions do not ascend.
    bool insertChildren(const std::vector<std::pair<uint64_t, Ptr>>& placed);

    // Detaches, in one pass over the list, every child of that type for
    // which pred(const Ptr&) answers true; answers how many. pred runs under
    // this item's lock; the children are released after it.
    template <class Pred>
    size_t removeChildrenIf(const std::type_info& type, Pred&& pred)
    {
        List removed;
        {
            std::lock_guard<std::recursive_mutex> guard(lock_);
            const auto entry = children_.find(std::type_index(type));
            if (entry == children_.end()) {
                return 0;
            }
            List kept;
            kept.reserve(entry->second.size());
            for (Ptr& child : entry->second) {
                if (pred(child)) {
                    removed.push_back(std::move(child));
                } else {
                    child->position_.store(static_cast<uint32_t>(kept.size()), std::memory_order_relaxed);
                    kept.push_back(std::move(child));
                }
            }
            for (const Ptr& child : removed) {
                child->setParentLink(nullptr);
            }
            if (kept.empty()) {
                children_.erase(entry);
            } else {
                entry->second = std::move(kept);
            }
        }
        return removed.size();
    }

    std::recursive_mutex& getLock() const { return lock_; }

private:
    using ChildMap = std::unordered_map<std::type_index, List>;

    void setParentLink(const Ptr& parent);
    // Both the receiver's lock and the former parent's lock are held.
    int64_t insertLocked(const Ptr& child, uint64_t position, bool moveWithin);
    int64_t attach(const Ptr& child, uint64_t position, bool moveWithin);
    // Under this item's lock: takes child out of its list and clears its link.
    void removeLocked(BaseItem* child);

    std::weak_ptr<BaseItem> parent_;
    ChildMap children_;
    mutable std::recursive_mutex lock_;
    mutable std::mutex parentLock_;
    // The position last recorded for this item in its parent's list; a hint
    // that indexInParent checks, written only under the parent's lock. Last,
    // so that a derived class may place a small member in the padding after it.
    mutable std::atomic<uint32_t> position_{0};
};

// Predicate that compares one member of a child of class T with a key, for
// BaseItem::findChild. Accessor is a data member or member function of T; a
// key held by reference must outlive the search.
template <class T, class Key, auto Accessor>
class BaseItemFinder {
public:
    explicit BaseItemFinder(Key key) : key_(key) {}
    bool operator()(const BaseItem::Ptr& child) const
    {
        T* item = static_cast<T*>(child.get());
        return std::invoke(Accessor, *item) == key_;
    }

private:
    Key key_;
};

} // namespace utils
