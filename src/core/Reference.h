#pragma once
// A link class of its own for each left type, right type, flags value and
// role number: links that differ only in F or N are unrelated classes, so a
// lookup for one never answers the other.

#include "core/Ref.h"

namespace utils {

template <class L, class R, ReferenceBase::REFLAGS F, int N>
class Reference : public Ref<L, R> {
    using Base = Ref<L, R>;

public:
    using Ptr = std::shared_ptr<Reference>;
    using PtrList = std::vector<Ptr>;

    Reference(const std::shared_ptr<L>& left, const std::shared_ptr<R>& right, int index = N,
              ReferenceBase::REFLAGS flags = F, std::string name = {})
        : Base(flags, left, right, index, std::move(name))
    {
    }

    ReferenceBase::Ptr clone() override
    {
        return std::make_shared<Reference>(this->getLeftItem(), this->getRightItem(), this->getRefIndex(),
                                           this->getRefFlags(), this->getRefName());
    }

    // First link child of parent whose left (right) end is the item and whose
    // class is this one or derives from it; the end is compared first.
    static Ptr firstInParentByLeft(const BaseItem::Ptr& parent, const std::shared_ptr<L>& left)
    {
        const BaseItem* wanted = left.get();
        return firstWhere(parent, [wanted](const ReferenceBase& ref) { return ref.leftIs(wanted); });
    }
    static Ptr firstInParentByRight(const BaseItem::Ptr& parent, const std::shared_ptr<R>& right)
    {
        const BaseItem* wanted = right.get();
        return firstWhere(parent, [wanted](const ReferenceBase& ref) { return ref.rightIs(wanted); });
    }

    // Every link child of parent that is a T (this class or one derived from
    // it) and satisfies pred, in list order; pred runs without the lock.
    template <class T = Reference, class Pred>
    static std::vector<std::shared_ptr<T>> findInParentIf(const BaseItem::Ptr& parent, Pred&& pred)
    {
        static_assert(std::is_base_of_v<Reference, T>, "T must be this link class or derive from it");
        return Base::template findAs<T>(parent, std::forward<Pred>(pred));
    }
    template <class T = Reference>
    static std::vector<std::shared_ptr<T>> findInParentByLeft(const BaseItem::Ptr& parent,
                                                              const std::shared_ptr<L>& left)
    {
        const BaseItem* wanted = left.get();
        return findInParentIf<T>(parent, [wanted](const std::shared_ptr<T>& ref) { return ref->leftIs(wanted); });
    }
    template <class T = Reference>
    static std::vector<std::shared_ptr<T>> findInParentByRight(const BaseItem::Ptr& parent,
                                                               const std::shared_ptr<R>& right)
    {
        const BaseItem* wanted = right.get();
        return findInParentIf<T>(parent, [wanted](const std::shared_ptr<T>& ref) { return ref->rightIs(wanted); });
    }
    template <class T = Reference>
    static std::vector<std::shared_ptr<T>> findInParentByLeftAndRight(const BaseItem::Ptr& parent,
                                                                      const std::shared_ptr<L>& left,
                                                                      const std::shared_ptr<R>& right)
    {
        const BaseItem* l = left.get();
        const BaseItem* r = right.get();
        return findInParentIf<T>(parent, [l, r](const std::shared_ptr<T>& ref) {
            return ref->leftIs(l) && ref->rightIs(r);
        });
    }

private:
    template <class EndTest>
    static Ptr firstWhere(const BaseItem::Ptr& parent, EndTest&& endTest)
    {
        return std::static_pointer_cast<Reference>(
            ReferenceBase::firstInParent(parent, [&endTest](const ReferenceBase::Ptr& ref) {
                return endTest(*ref) && dynamic_cast<Reference*>(ref.get()) != nullptr;
            }));
    }
};

} // namespace utils
