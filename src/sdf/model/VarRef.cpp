#include "sdf/model/VarRef.h"

#include "core/NumberConversion.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/SectionLookupScope.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <optional>

namespace sdf::model {

namespace {

// The number an item answers: a signal's number, else its index.
std::optional<int> numberOf(const std::shared_ptr<utils::BaseItem>& item)
{
    if (!item)
        return std::nullopt;
    if (auto signal = std::dynamic_pointer_cast<AbstractSignal>(item))
        return signal->signalNr();
    return item->getIndex();
}

} // namespace

VarRef::VarRef(std::string name) : kind_(KIND_EMPTY), name_(std::move(name)) {}

VarRef::VarRef(uint64_t value, std::string name) : kind_(KIND_CONSTANT), value_(value), name_(std::move(name)) {}

VarRef::VarRef(const std::shared_ptr<utils::BaseItem>& item, std::string name)
    : kind_(KIND_ITEM), item_(item), name_(std::move(name))
{
}

VarRef::VarRef(const VarRef& other)
    : SDFBaseItem(),
      kind_(other.kind_),
      value_(other.value_),
      item_(other.item_),
      bytes_(other.bytes_),
      name_(other.name_),
      scope_(other.scope_)
{
    updateBackReference();
}

VarRef& VarRef::operator=(const VarRef& other)
{
    if (this != &other) {
        kind_ = other.kind_;
        value_ = other.value_;
        item_ = other.item_;
        bytes_ = other.bytes_;
    }
    updateBackReference();
    return *this;
}

VarRef::~VarRef() = default;

std::shared_ptr<SDFBaseItem> VarRef::clone() const
{
    return std::make_shared<VarRef>(*this);
}

void VarRef::setRefName(std::string name)
{
    name_ = std::move(name);
    updateBackReference();
}

void VarRef::clear()
{
    kind_ = KIND_EMPTY;
    value_ = 0;
    item_.reset();
    updateBackReference();
}

void VarRef::setConstant(uint64_t value)
{
    kind_ = KIND_CONSTANT;
    value_ = value;
    item_.reset();
    updateBackReference();
}

void VarRef::setValue(uint64_t value)
{
    kind_ = KIND_CONSTANT;
    value_ = value;
    updateBackReference();
}

void VarRef::setSignal(const std::shared_ptr<utils::BaseItem>& item)
{
    kind_ = KIND_ITEM;
    item_ = item;
    value_ = 0;
    updateBackReference();
}

void VarRef::setByteArray(const uint8_t* data, uint64_t length)
{
    const uint32_t count = static_cast<uint32_t>(length);
    if (!data || count == 0)
        return;
    kind_ = KIND_BYTE_ARRAY;
    item_.reset();
    value_ = 0;
    bytes_.assign(data, data + count);
    updateBackReference();
}

void VarRef::setByteArray(const std::vector<uint8_t>& bytes)
{
    kind_ = KIND_BYTE_ARRAY;
    bytes_ = bytes;
    updateBackReference();
}

void VarRef::setConstantBits(uint64_t mask, int16_t number)
{
    if (mask == 0)
        return;
    const int shift = std::countr_zero(mask);
    const uint64_t field = static_cast<uint64_t>(static_cast<uint16_t>(number)) << shift;
    value_ = (value_ & ~mask) | (field & mask);
}

void VarRef::setScope(const std::shared_ptr<utils::BaseItem>& scope)
{
    if (!scope || scope == scope_.lock())
        return;
    scope_ = scope;
    updateBackReference();
}

void VarRef::setOwner(const std::shared_ptr<utils::BaseItem>& owner)
{
    owner_ = owner;
    updateBackReference();
}

void VarRef::setSelf(const Ptr& self)
{
    self_ = self;
    updateBackReference();
}

std::string VarRef::toString(bool withPrefix) const
{
    switch (kind_) {
    case KIND_CONSTANT: {
        std::string digits = utils::toString(static_cast<int64_t>(value_), 1, 16, 0);
        std::transform(digits.begin(), digits.end(), digits.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return "0x" + digits;
    }
    case KIND_ITEM: return (withPrefix ? "Signal: " : "") + (item_ ? item_->getName() : std::string());
    case KIND_EMPTY_BYTE_ARRAY: return "Bytearray: ";
    case KIND_BYTE_ARRAY: {
        std::string text = withPrefix ? "Bytearray: " : "";
        for (uint8_t byte : bytes_)
            text += std::to_string(byte) + " ";
        return text;
    }
    case KIND_EMPTY: return "Empty";
    default: return "Invalid VarRef Type" + std::to_string(kind_);
    }
}

VarRefReferenceBase::Ptr VarRef::findBackReference(const std::shared_ptr<utils::BaseItem>& scope,
                                                   const Ptr& left) const
{
    return firstLinkOfLeft<VarRefReferenceBase>(scope, left);
}

void VarRef::updateBackReference()
{
    auto scope = scope_.lock();
    auto self = self_.lock();
    if (!scope || !self)
        return;
    auto owner = owner_.lock();
    auto link = findBackReference(scope, self);
    if (!link) {
        adoptLink(scope, std::make_shared<VarRefReferenceBase>(self, item_, name_, owner));
        return;
    }
    link->setRight(item_);
    link->setRefName(name_);
    link->setOwner(owner);
}

void VarRef::removeBackReferences()
{
    auto scope = scope_.lock();
    auto self = std::static_pointer_cast<VarRef>(sharedFromThisOrNull());
    if (!scope || !self)
        return;
    if (auto link = findBackReference(scope, self))
        link->setParent(nullptr);
}

bool VarRef::operator==(const VarRef& other) const
{
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case KIND_CONSTANT: return value_ == other.value_;
    case KIND_ITEM: return numberOf(item_) == numberOf(other.item_);
    case KIND_EMPTY_BYTE_ARRAY: return false;
    case KIND_BYTE_ARRAY: return bytes_ == other.bytes_;
    default: return true;
    }
}

} // namespace sdf::model
