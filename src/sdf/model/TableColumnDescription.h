#pragma once
// A column of a table: a name and a 16-bit descriptor (bits 0 to 6 the
// integer width, 0 for a byte-block column; bit 7 signed; bits 8 and 9 the
// display format: 0 decimal, 1 hexadecimal, 2 base 2).

#include "properties/PropertyManager.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sdf::model {

class TableColumnDescription : public SDFBaseItem, public utils::PropertyManager<TableColumnDescription> {
public:
    enum class COLUMN_TYPE : uint32_t { BYTES = 0, SIGNED = 1, UNSIGNED = 2 };
    enum Format : uint16_t { FORMAT_DECIMAL = 0, FORMAT_HEX = 1, FORMAT_BINARY = 2 };

    TableColumnDescription(const std::string& name, uint16_t descriptor) : name_(name), descriptor_(descriptor) {}
    TableColumnDescription(const std::string& name, uint8_t width, bool isSigned, uint16_t format);

    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    // The same name and the descriptor packed again (bits 10 to 15 dropped).
    std::shared_ptr<SDFBaseItem> clone() const override;
    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override { return faceOf(this); }
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }

    // getIndex widened with its sign, as the handle face reads it.
    uint64_t getUnsignedIndex() { return static_cast<uint64_t>(static_cast<int64_t>(getIndex())); }
    uint16_t getDescriptor() const { return descriptor_; }
    uint8_t getWidth() const { return descriptor_ & WIDTH_MASK; }
    void setWidth(uint8_t width);
    bool isBinary() const { return getWidth() == 0; }
    void setBinary(bool binary);
    bool isSigned() const { return (descriptor_ & SIGNED_BIT) != 0; }
    void setSigned(bool isSigned);
    // The property setters of the handle API keep their names beside these.
    using utils::PropertyManager<TableColumnDescription>::setBinary;
    using utils::PropertyManager<TableColumnDescription>::setSigned;
    COLUMN_TYPE getType() const;
    void setType(COLUMN_TYPE type);
    uint16_t getFormat() const { return (descriptor_ >> FORMAT_SHIFT) & FORMAT_MASK; }
    void setFormat(uint16_t format);
    // The text a new cell of the column holds: "0", or empty for bytes.
    std::string getDefaultValue() const { return isBinary() ? std::string() : std::string("0"); }

    static uint16_t pack(uint8_t width, bool isSigned, uint16_t format);

private:
    static constexpr uint16_t WIDTH_MASK = 0x7F;
    static constexpr uint16_t SIGNED_BIT = 0x80;
    static constexpr int FORMAT_SHIFT = 8;
    static constexpr uint16_t FORMAT_MASK = 0x3;
    static constexpr uint8_t INTEGER_WIDTH = 64;

    // A byte-block column becomes a 64-bit integer column.
    void widenIfBinary(bool resetFormat);

    std::string name_;
    uint16_t descriptor_;
};

} // namespace sdf::model
