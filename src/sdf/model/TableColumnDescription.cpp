#include "sdf/model/TableColumnDescription.h"

namespace sdf::model {

uint16_t TableColumnDescription::pack(uint8_t width, bool isSigned, uint16_t format)
{
    return static_cast<uint16_t>((width & WIDTH_MASK) | (isSigned ? SIGNED_BIT : 0) |
                                 ((format & FORMAT_MASK) << FORMAT_SHIFT));
}

TableColumnDescription::TableColumnDescription(const std::string& name, uint8_t width, bool isSigned,
                                               uint16_t format)
    : name_(name), descriptor_(pack(width, isSigned, format))
{
}

std::shared_ptr<SDFBaseItem> TableColumnDescription::clone() const
{
    return std::make_shared<TableColumnDescription>(name_, getWidth(), isSigned(), getFormat());
}

void TableColumnDescription::widenIfBinary(bool resetFormat)
{
    if (!isBinary())
        return;
    uint16_t keep = static_cast<uint16_t>(~WIDTH_MASK);
    if (resetFormat)
        keep &= static_cast<uint16_t>(~(FORMAT_MASK << FORMAT_SHIFT));
    descriptor_ = static_cast<uint16_t>((descriptor_ & keep) | INTEGER_WIDTH);
}

void TableColumnDescription::setWidth(uint8_t width)
{
    if (width == 0) {
        descriptor_ = 0;
        return;
    }
    uint16_t descriptor = descriptor_;
    if (isBinary())
        descriptor &= static_cast<uint16_t>(~(FORMAT_MASK << FORMAT_SHIFT));
    descriptor_ = static_cast<uint16_t>((descriptor & ~WIDTH_MASK) | (width & WIDTH_MASK));
}

void TableColumnDescription::setBinary(bool binary)
{
    if (binary)
        descriptor_ = 0;
    else
        widenIfBinary(true);
}

void TableColumnDescription::setSigned(bool isSigned)
{
    widenIfBinary(false);
    descriptor_ = static_cast<uint16_t>(isSigned ? descriptor_ | SIGNED_BIT : descriptor_ & ~SIGNED_BIT);
}

TableColumnDescription::COLUMN_TYPE TableColumnDescription::getType() const
{
    if (isBinary())
        return COLUMN_TYPE::BYTES;
    return isSigned() ? COLUMN_TYPE::SIGNED : COLUMN_TYPE::UNSIGNED;
}

void TableColumnDescription::setType(COLUMN_TYPE type)
{
    switch (type) {
    case COLUMN_TYPE::BYTES: descriptor_ = 0; break;
    case COLUMN_TYPE::SIGNED: setSigned(true); break;
    case COLUMN_TYPE::UNSIGNED: setSigned(false); break;
    default: break;
    }
}

void TableColumnDescription::setFormat(uint16_t format)
{
    descriptor_ = static_cast<uint16_t>((descriptor_ & ~(FORMAT_MASK << FORMAT_SHIFT)) |
                                        ((format & FORMAT_MASK) << FORMAT_SHIFT));
}

} // namespace sdf::model
