#include "core/BaseItem.h"

#include <algorithm>

#include "core/PropertyManagerInterface.h"

namespace utils {

namespace {

const BaseItem::List& emptyList()
{
    static const BaseItem::List empty;
    return empty;
}

const std::string& emptyName()
{
    static const std::string empty;
    return empty;
}

} // namespace

BaseItem::~BaseItem() = default;

bool BaseItem::isEqual(const Ptr& other)
{
    if (other.get() == this) {
        return true;
    }
    if (!other || getItemType() != other->getItemType()) {
        return false;
    }
    const Ptr parent = getParent();
    if (parent != other->getParent()) {
        return false;
    }
    if (!parent) {
        return true;
    }
    // Both locks at once, so that a concurrent other->isEqual(this) cannot
    // deadlock against this call.
    std::scoped_lock both(lock_, other->lock_);
    if (children_.size() != other->children_.size()) {
        return false;
    }
    for (const auto& [key, list] : children_) {
        const auto it = other->children_.find(key);
        if (it == other->children_.end() || it->second != list) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<PropertyManagerInterface> BaseItem::getPropertyManager()
{
    return {};
}

const std::type_info& BaseItem::getItemType() const
{
    return typeid(*this);
}

int64_t BaseItem::addChild(const Ptr& child, uint64_t position)
{
    if (!child) {
        return 0;
    }
    return attach(child, position, true);
}

void BaseItem::setParent(const Ptr& newParent)
{
    const Ptr current = getParent();
    if (current == newParent) {
        return;
    }
    if (!newParent) {
        // Keeps this item alive until the parent's lock is released: the
        // former parent's list may hold its last owner. An item that nothing
        // owns is not adopted here, which would delete it on return.
        const Ptr self = sharedFromThisOrNull();
        if (current) {
            std::lock_guard<std::recursive_mutex> guard(current->lock_);
            if (getParent() == current) {
                current->removeLocked(this);
            }
        }
        return;
    }
    if (const Ptr self = getSharedPtr()) {
        newParent->attach(self, kAppend, false);
    }
}

int BaseItem::getIndex()
{
    return indexInParent();
}

const std::string& BaseItem::getName() const
{
    return emptyName();
}

void BaseItem::setName(const std::string&) {}

const BaseItem::List& BaseItem::getChildren(const std::type_info& type) const
{
    const auto it = children_.find(std::type_index(type));
    return it == children_.end() ? emptyList() : it->second;
}

BaseItem::List BaseItem::getChildrenCopy(const std::type_info& type) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return getChildren(type);
}

BaseItem::Ptr BaseItem::getChild(const std::type_info& type, uint64_t index) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const List& list = getChildren(type);
    return index < list.size() ? list[index] : Ptr();
}

uint64_t BaseItem::getChildCount(const std::type_info& type) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return getChildren(type).size();
}

BaseItem::Ptr BaseItem::findChildByName(const std::type_info& type, const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return findChildIf(type, [&name](const Ptr& item) { return nameEquals(name, item); });
}

bool BaseItem::nameEquals(const std::string& name, const Ptr& item)
{
    return item && item->getName() == name;
}

void BaseItem::visitChildren(const Visitor& visitor, const TypeFilter& filter) const
{
    ChildMap copy;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        copy = children_;
    }
    for (const auto& [key, list] : copy) {
        if (filter && !filter(key)) {
            continue;
        }
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            visitor(*it);
        }
    }
}

BaseItem::Ptr BaseItem::getSharedPtr()
{
    const std::weak_ptr<BaseItem> self = weak_from_this();
    if (Ptr owned = self.lock()) {
        return owned;
    }
    // An expired weak pointer that shares a control block means the owners
    // are gone and the item is being destroyed: adopting it again would
    // delete it twice.
    const std::weak_ptr<BaseItem> none;
    const bool neverOwned = !self.owner_before(none) && !none.owner_before(self);
    return neverOwned ? Ptr(this) : Ptr();
}

BaseItem::Ptr BaseItem::sharedFromThisOrNull()
{
    return weak_from_this().lock();
}

BaseItem::Ptr BaseItem::getParent() const
{
    std::lock_guard<std::mutex> guard(parentLock_);
    return parent_.lock();
}

void BaseItem::setParentLink(const Ptr& parent)
{
    std::lock_guard<std::mutex> guard(parentLock_);
    parent_ = parent;
}

int BaseItem::indexInParent() const
{
    const Ptr parent = getParent();
    if (!parent) {
        return -1;
    }
    std::lock_guard<std::recursive_mutex> guard(parent->lock_);
    const List& list = parent->getChildren(getItemType());
    const size_t hint = position_.load(std::memory_order_relaxed);
    if (hint < list.size() && list[hint].get() == this) {
        return static_cast<int>(hint);
    }
    int found = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->position_.store(static_cast<uint32_t>(i), std::memory_order_relaxed);
        if (list[i].get() == this && found < 0) {
            found = static_cast<int>(i);
        }
    }
    return found;
}

int64_t BaseItem::addChildUnlocked(const Ptr& child, uint64_t position)
{
    if (!child) {
        return -1;
    }
    const Ptr former = child->getParent();
    if (former && former.get() != this) {
        std::lock_guard<std::recursive_mutex> guard(former->lock_);
        return insertLocked(child, position, true);
    }
    return insertLocked(child, position, true);
}

int64_t BaseItem::attach(const Ptr& child, uint64_t position, bool moveWithin)
{
    for (;;) {
        const Ptr former = child->getParent();
        if (!former || former.get() == this) {
            std::lock_guard<std::recursive_mutex> guard(lock_);
            if (child->getParent() == former) {
                return insertLocked(child, position, moveWithin);
            }
            continue;
        }
        // Receiver and former parent together, so that two moves in opposite
        // directions cannot deadlock.
        std::scoped_lock both(lock_, former->lock_);
        if (child->getParent() == former) {
            return insertLocked(child, position, moveWithin);
        }
    }
}

int64_t BaseItem::insertLocked(const Ptr& child, uint64_t position, bool moveWithin)
{
    const Ptr former = child->getParent();
    List& list = children_[std::type_index(child->getItemType())];
    if (former.get() == this) {
        const auto it = std::find(list.begin(), list.end(), child);
        if (!moveWithin && it != list.end()) {
            return it - list.begin();
        }
        if (position < list.size() && list[position] == child) {
            return static_cast<int64_t>(position);
        }
        if (it != list.end()) {
            list.erase(it);
        }
        const uint64_t at = std::min<uint64_t>(position, list.size());
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), child);
        child->position_.store(static_cast<uint32_t>(at), std::memory_order_relaxed);
        return static_cast<int64_t>(at);
    }
    if (former) {
        former->removeLocked(child.get());
    }
    const uint64_t at = std::min<uint64_t>(position, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), child);
    child->position_.store(static_cast<uint32_t>(at), std::memory_order_relaxed);
    // A parent that no shared pointer owns is not adopted: the new owner
    // would be dropped at once and delete it. The child's link stays empty.
    child->setParentLink(sharedFromThisOrNull());
    return static_cast<int64_t>(at);
}

bool BaseItem::insertChildren(const std::vector<std::pair<uint64_t, Ptr>>& placed)
{
    if (placed.empty()) {
        return true;
    }
    const std::type_info& type = placed.front().second ? placed.front().second->getItemType() : typeid(void);
    for (size_t i = 0; i < placed.size(); ++i) {
        const auto& [position, child] = placed[i];
        if (!child || child->getItemType() != type || child->getParent() ||
            (i > 0 && position <= placed[i - 1].first)) {
            return false;
        }
    }
    std::lock_guard<std::recursive_mutex> guard(lock_);
    List& list = children_[std::type_index(type)];
    List merged;
    merged.reserve(list.size() + placed.size());
    size_t from = 0;
    for (const auto& [position, child] : placed) {
        while (merged.size() < position && from < list.size()) {
            merged.push_back(std::move(list[from++]));
        }
        child->position_.store(static_cast<uint32_t>(merged.size()), std::memory_order_relaxed);
        merged.push_back(child);
    }
    while (from < list.size()) {
        merged.push_back(std::move(list[from++]));
    }
    list = std::move(merged);
    // As insertLocked: an unowned parent is not adopted.
    const Ptr self = sharedFromThisOrNull();
    for (const auto& entry : placed) {
        entry.second->setParentLink(self);
    }
    return true;
}

void BaseItem::removeLocked(BaseItem* child)
{
    child->setParentLink(nullptr);
    const auto entry = children_.find(std::type_index(child->getItemType()));
    if (entry == children_.end()) {
        return;
    }
    List& list = entry->second;
    const auto it =
        std::find_if(list.begin(), list.end(), [child](const Ptr& p) { return p.get() == child; });
    if (it == list.end()) {
        return;
    }
    // Keep the child alive until the map is consistent again.
    const Ptr keep = *it;
    list.erase(it);
    if (list.empty()) {
        children_.erase(entry);
    }
}

} // namespace utils
