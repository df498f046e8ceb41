#pragma once
// A link with typed ends: the left end is always an L, the right end an R.

#include "core/ReferenceBase.h"

namespace utils {

template <class L, class R>
class Ref : public ReferenceBase {
public:
    using Ptr = std::shared_ptr<Ref>;
    using PtrList = std::vector<Ptr>;

    Ref(REFLAGS flags, const std::shared_ptr<L>& left, const std::shared_ptr<R>& right, int index,
        std::string name = {})
        : ReferenceBase(left, right, flags, index, std::move(name))
    {
    }

    std::shared_ptr<L> getLeftItem() const { return std::static_pointer_cast<L>(getLeft()); }
    std::shared_ptr<R> getRightItem() const { return std::static_pointer_cast<R>(getRight()); }

    ReferenceBase::Ptr clone() override
    {
        return std::make_shared<Ref>(getRefFlags(), getLeftItem(), getRightItem(), getRefIndex(),
                                     getRefName());
    }

    // First link child of parent that is a Ref<L, R> (subclasses included)
    // and satisfies pred, under the parent's lock.
    template <class Pred>
    static Ptr firstInParent(const BaseItem::Ptr& parent, Pred&& pred)
    {
        return std::static_pointer_cast<Ref>(
            ReferenceBase::firstInParent(parent, [&pred](const ReferenceBase::Ptr& ref) {
                Ref* typed = dynamic_cast<Ref*>(ref.get());
                return typed && pred(Ptr(ref, typed));
            }));
    }
    static Ptr firstInParentByLeftAndIndex(const BaseItem::Ptr& parent, const std::shared_ptr<L>& left,
                                           int index)
    {
        const BaseItem* wanted = left.get();
        return std::static_pointer_cast<Ref>(
            ReferenceBase::firstInParent(parent, [wanted, index](const ReferenceBase::Ptr& ref) {
                return dynamic_cast<Ref*>(ref.get()) && ref->leftIs(wanted) && ref->getRefIndex() == index;
            }));
    }
    static PtrList findAnyInParentByLeftAndIndex(const BaseItem::Ptr& parent,
                                                 const std::shared_ptr<L>& left, int index)
    {
        return findAs<Ref>(parent, [wanted = static_cast<const BaseItem*>(left.get()),
                                    index](const Ptr& ref) {
            return ref->leftIs(wanted) && ref->getRefIndex() == index;
        });
    }

protected:
    // Every link child of parent that is a T and satisfies pred, in list order,
    // on a copy of the list.
    template <class T, class Pred>
    static std::vector<std::shared_ptr<T>> findAs(const BaseItem::Ptr& parent, Pred&& pred)
    {
        std::vector<std::shared_ptr<T>> found;
        if (!parent) {
            return found;
        }
        for (const BaseItem::Ptr& child : parent->getChildrenCopy(typeid(ReferenceBase))) {
            if (auto typed = std::dynamic_pointer_cast<T>(child); typed && pred(typed)) {
                found.push_back(std::move(typed));
            }
        }
        return found;
    }
};

} // namespace utils
