#pragma once
// A link between two items that are not parent and child: a left item (the
// owner of the link) and a right item (its target), both held weakly so that
// a link never keeps its ends alive. A link is itself a child of a common
// parent; every link class answers the item type of ReferenceBase, so all
// links of one parent share one list, which the static lookups below walk.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseItem.h"

namespace utils {

class ReferenceBase : public BaseItem {
public:
    // Stored and copied, interpreted by no operation: 1 marks the signal a
    // command writes and the signal of a signal function.
    enum REFLAGS : uint32_t { REF_NONE = 0, REF_TARGET = 1 };

    using Ptr = std::shared_ptr<ReferenceBase>;
    using PtrList = std::vector<Ptr>;

    ReferenceBase(const BaseItem::Ptr& left, const BaseItem::Ptr& right, REFLAGS flags, int index,
                  std::string name);
    ~ReferenceBase() override;

    const std::type_info& getItemType() const override;
    // A copy of the same class linking the same two items, owned by a new
    // shared pointer and standing in no list.
    virtual Ptr clone();

    BaseItem::Ptr getLeft() const { return left_.lock(); }
    BaseItem::Ptr getRight() const { return right_.lock(); }
    // Replace the end; false when it already is that item (both empty counts
    // as the same). Takes no lock and moves nothing in any list.
    bool setLeft(const BaseItem::Ptr& item);
    bool setRight(const BaseItem::Ptr& item);
    int getRefIndex() const { return index_; }
    void setRefIndex(int index) { index_ = index; }
    REFLAGS getRefFlags() const { return flags_; }
    const std::string& getRefName() const { return name_; }
    void setRefName(std::string name) { name_ = std::move(name); }

    // Whether an end is that item; a dead end matches only an empty wanted item.
    bool leftIs(const BaseItem* wanted) const { return left_.lock().get() == wanted; }
    bool rightIs(const BaseItem* wanted) const { return right_.lock().get() == wanted; }

    // First link child of parent that satisfies pred; the walk runs under the
    // parent's lock, and so does pred.
    template <class Pred>
    static Ptr firstInParent(const BaseItem::Ptr& parent, Pred&& pred)
    {
        if (!parent) {
            return {};
        }
        std::lock_guard<std::recursive_mutex> guard(parent->getLock());
        for (const BaseItem::Ptr& child : parent->getChildren(typeid(ReferenceBase))) {
            Ptr ref = std::static_pointer_cast<ReferenceBase>(child);
            if (pred(ref)) {
                return ref;
            }
        }
        return {};
    }
    // Every link child of parent, of any class, that satisfies pred, in list
    // order; pred runs on a copy of the list, without the lock.
    template <class Pred>
    static PtrList findAnyInParent(const BaseItem::Ptr& parent, Pred&& pred)
    {
        PtrList found;
        if (!parent) {
            return found;
        }
        for (const BaseItem::Ptr& child : parent->getChildrenCopy(typeid(ReferenceBase))) {
            if (!child) {
                continue;
            }
            const Ptr ref = std::static_pointer_cast<ReferenceBase>(child);
            if (pred(ref)) {
                found.push_back(ref);
            }
        }
        return found;
    }
    static PtrList findAnyInParentByLeft(const BaseItem::Ptr& parent, const BaseItem::Ptr& left);
    // The first element of list that is a T (or derives from it) and
    // satisfies pred; list.end() when none does.
    template <class T, class Pred>
    static PtrList::const_iterator findInChildrenIf(const PtrList& list, Pred&& pred)
    {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (auto typed = std::dynamic_pointer_cast<T>(*it); typed && pred(typed)) {
                return it;
            }
        }
        return list.end();
    }

private:
    std::weak_ptr<BaseItem> left_;
    std::weak_ptr<BaseItem> right_;
    std::string name_;
    int index_;
    REFLAGS flags_;
};

} // namespace utils
