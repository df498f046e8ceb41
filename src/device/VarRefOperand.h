#pragma once
// What the "varwr" and "varrd" commands send of a value reference
// (sdf::model::VarRef): its kind and the value of that kind. A model value
// reference converts into this before it is written.

#include <cstdint>
#include <vector>

namespace kestrix {

struct VarRefOperand {
    enum Kind : uint32_t {
        Constant = 0,
        Item = 1,
        EmptyByteArray = 2,
        ByteArray = 3,
        Empty = 4,
    };

    uint32_t kind = Empty;
    uint64_t value = 0;          // Constant
    bool hasItem = false;        // Item: whether the reference holds an item
    int32_t itemNumber = 0;      // Item: the number the item reports (a signal's number)
    std::vector<uint8_t> bytes;  // ByteArray

    static VarRefOperand constant(uint64_t v)
    {
        VarRefOperand r;
        r.kind = Constant;
        r.value = v;
        return r;
    }
    static VarRefOperand item(int32_t number)
    {
        VarRefOperand r;
        r.kind = Item;
        r.hasItem = true;
        r.itemNumber = number;
        return r;
    }
    static VarRefOperand byteArray(std::vector<uint8_t> b)
    {
        VarRefOperand r;
        r.kind = ByteArray;
        r.bytes = std::move(b);
        return r;
    }
};

} // namespace kestrix
