#pragma once
// A value reference: a constant, a reference to a model item (a signal,
// whose current value is meant), a byte array, or empty. A value reference
// held in the model keeps a back link (VarRefReferenceBase) among the
// children of its scope item, refreshed after every change.

#include "sdf/model/SDFBaseItem.h"
#include "sdf/model/VarRefReferenceBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdf::model {

class VarRef : public SDFBaseItem {
public:
    using Ptr = std::shared_ptr<VarRef>;

    enum Kind : uint32_t {
        KIND_CONSTANT = 0,
        KIND_ITEM = 1,
        KIND_EMPTY_BYTE_ARRAY = 2, // made by no operation
        KIND_BYTE_ARRAY = 3,
        KIND_EMPTY = 4,
    };

    explicit VarRef(std::string name = {});
    VarRef(uint64_t value, std::string name);
    VarRef(const std::shared_ptr<utils::BaseItem>& item, std::string name);
    // Copies kind, value, item, bytes, name and scope; owner and self stay
    // empty, so the copy makes no back link until its holder sets one.
    VarRef(const VarRef& other);
    // Copies kind, value, item and bytes; name, scope, owner and self stay.
    VarRef& operator=(const VarRef& other);
    ~VarRef() override;

    std::shared_ptr<SDFBaseItem> clone() const override;

    uint32_t getKind() const { return kind_; }
    bool isConstant() const { return kind_ == KIND_CONSTANT; }
    uint64_t getValue() const { return value_; }
    const std::shared_ptr<utils::BaseItem>& getItem() const { return item_; }
    const std::vector<uint8_t>& getBytes() const { return bytes_; }
    // The value reference's own name (getName answers the empty default).
    const std::string& getRefName() const { return name_; }
    void setRefName(std::string name);

    void clear();
    void setConstant(uint64_t value);
    // A constant; the item is kept.
    void setValue(uint64_t value);
    void setSignal(const std::shared_ptr<utils::BaseItem>& item);
    // Nothing changes for a null pointer or a length whose low 32 bits are 0.
    void setByteArray(const uint8_t* data, uint64_t length);
    // A byte array; item and value are kept.
    void setByteArray(const std::vector<uint8_t>& bytes);
    // Replaces the bits of the constant that mask selects with number,
    // shifted to the mask's lowest set bit; bits of number beyond the mask
    // are dropped and an empty mask changes nothing. Kind and back link stay.
    void setConstantBits(uint64_t mask, int16_t number);

    // An empty scope is ignored.
    void setScope(const std::shared_ptr<utils::BaseItem>& scope);
    std::shared_ptr<utils::BaseItem> getScope() const { return scope_.lock(); }
    void setOwner(const std::shared_ptr<utils::BaseItem>& owner);
    std::shared_ptr<utils::BaseItem> getOwner() const { return owner_.lock(); }
    // The holder's owning pointer to this value reference: the back link's
    // left end.
    void setSelf(const Ptr& self);

    std::string toString(bool withPrefix) const;

    // Makes or re-targets the back link in the scope.
    void updateBackReference();
    // Detaches this value reference's back link from the scope.
    void removeBackReferences();

    // Same kind and: the same constant, items with the same number, or the
    // same bytes; empty (and unknown kinds) always, kind 2 never.
    bool operator==(const VarRef& other) const;
    bool operator!=(const VarRef& other) const { return !(*this == other); }

protected:
    uint32_t kind_;

private:
    VarRefReferenceBase::Ptr findBackReference(const std::shared_ptr<utils::BaseItem>& scope,
                                               const Ptr& left) const;

    uint64_t value_ = 0;
    std::shared_ptr<utils::BaseItem> item_;
    std::vector<uint8_t> bytes_;
    std::string name_;
    std::weak_ptr<utils::BaseItem> scope_;
    std::weak_ptr<utils::BaseItem> owner_;
    std::weak_ptr<VarRef> self_;
};

} // namespace sdf::model
