/*
 * Builds, copies and searches links whose ends are weak pointers, each locked just for the moment
 * it is compared or copied.
 */
#include "core/ReferenceBase.h"

namespace utils {

namespace {

// Replaces a weak end unless it already names item.
bool replaceEnd(std::weak_ptr<BaseItem>& end, const BaseItem::Ptr& item)
{
    // An expired end locks to null, so setting null on it returns false and changes nothing.
    if (end.lock() == item) {
        return false;
    }
    end = item;
    return true;
}

} // namespace

ReferenceBase::ReferenceBase(const BaseItem::Ptr& left, const BaseItem::Ptr& right, REFLAGS flags,
                             int index, std::string name)
    : left_(left), right_(right), name_(std::move(name)), index_(index), flags_(flags)
{
}

ReferenceBase::~ReferenceBase() = default;

const std::type_info& ReferenceBase::getItemType() const
{
    return typeid(ReferenceBase);
}

ReferenceBase::Ptr ReferenceBase::clone()
{
    // A subclass that does not override this gets a plain ReferenceBase as its copy.
    return std::make_shared<ReferenceBase>(getLeft(), getRight(), flags_, index_, name_);
}

bool ReferenceBase::setLeft(const BaseItem::Ptr& item)
{
    return replaceEnd(left_, item);
}

bool ReferenceBase::setRight(const BaseItem::Ptr& item)
{
    return replaceEnd(right_, item);
}

ReferenceBase::PtrList ReferenceBase::findAnyInParentByLeft(const BaseItem::Ptr& parent,
                                                            const BaseItem::Ptr& left)
{
    // A null left finds the links whose left end is gone or was never set.
    return findAnyInParent(parent, [wanted = left.get()](const Ptr& ref) { return ref->leftIs(wanted); });
}

} // namespace utils
