#pragma once
// One value range of an encoding type: how a raw signal value reads as text.
// Encoding is the LIN form (raw limits given), DBCEncoding the CAN form
// (physical limits given, raw limits derived).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "properties/PropertyManager.h"
#include "sdf/model/SDFBaseItem.h"

namespace sdf::serialize {

// The reading of an encoding, as the SDF file numbers it.
enum class EEncoding : int32_t { Logical = 0, Physical = 1, Float = 2, BCD = 3, ASCII = 4 };

} // namespace sdf::serialize

namespace sdf::model {

// m x 10^e. Trailing zeros of the mantissa move into the exponent, and both
// are written back normalised; (250, -2) becomes (25, -1) and answers 2.5.
double decimalToDouble(int32_t* mantissa, int32_t* exponent);

class Encoding : public SDFBaseItem, public utils::PropertyManager<Encoding> {
public:
    // LIN form: the values as the file gives them (logical: the raw value;
    // physical: raw min, raw max, scale and offset as decimal pairs).
    Encoding(serialize::EEncoding kind, const std::string& text, const std::vector<int32_t>& values);
    // Explicit form (float encodings of CAN descriptions): no values, decimals 0.
    Encoding(serialize::EEncoding kind, const std::string& text, double scale, double offset,
             int64_t rawMin, int64_t rawMax, double physMin, double physMax);

    // The handle-API face, sharing ownership with the encoding.
    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;
    const std::type_info& getItemType() const override;
    const std::string& getName() const override { return text_; }
    void setName(const std::string& name) override { text_ = name; }
    std::shared_ptr<SDFBaseItem> clone() const override;
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }

    // Whether this encoding reads the raw value (the first accepting
    // encoding of a type formats it).
    virtual bool accepts(int64_t raw) const;
    // Writes the value's text (and the unit of a physical range) into the
    // buffers. A length is the number of characters that fit before the
    // terminating zero on entry and the number written on return. The unit
    // buffer and its length come together or not at all. 0 on success, -1
    // for a kind that is not formatted here (float).
    virtual int32_t format(int64_t raw, uint32_t bits, char* text, uint64_t* textLength,
                           char* unit, uint64_t* unitLength) const;

    serialize::EEncoding getEncType() const { return kind_; }
    int64_t getRawMin() const { return rawMin_; }
    int64_t getRawMax() const { return rawMax_; }
    std::string getUnit(bool& present) const;
    std::string getAlias(bool& present) const;
    std::string getScaleString() const;
    std::string getOffsetString() const;

    const std::string& getText() const { return text_; }
    const std::vector<int32_t>& getValues() const { return values_; }
    double getScale() const { return scale_; }
    double getOffset() const { return offset_; }
    uint32_t getDecimals() const { return decimals_; }
    double getPhysMin() const { return physMin_; }
    double getPhysMax() const { return physMax_; }
    // False when the values cannot describe the range (a physical encoding
    // with fewer values than it needs, a CAN range with scale 0 or limits
    // beyond 64 bits); such an encoding accepts no value.
    bool isWellFormed() const { return valid_; }

protected:
    serialize::EEncoding kind_;
    std::string text_;
    std::vector<int32_t> values_;
    double scale_ = 1.0;
    double offset_ = 0.0;
    int64_t rawMin_ = 0;
    int64_t rawMax_ = 0;
    uint32_t decimals_ = 0;
    double physMin_ = 0.0;
    double physMax_ = 0.0;
    bool valid_ = true;
};

class DBCEncoding : public Encoding {
public:
    // CAN form: a physical range gives physical min, physical max, scale and
    // offset as four decimal pairs; the raw limits are derived from them.
    DBCEncoding(serialize::EEncoding kind, const std::string& text, const std::vector<int32_t>& values);
    DBCEncoding(serialize::EEncoding kind, const std::string& text, double scale, double offset,
                int64_t rawMin, int64_t rawMax, double physMin, double physMax);

    std::shared_ptr<SDFBaseItem> clone() const override;
};

} // namespace sdf::model
