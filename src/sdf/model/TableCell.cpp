#include "sdf/model/TableCell.h"

#include "core/NumberConversion.h"
#include "sdf/model/TableColumnDescription.h"

#include <mutex>

namespace sdf::model {

namespace {

// Takes the lock of the item that guards a cell's text.
class TextGuard {
public:
    explicit TextGuard(std::shared_ptr<utils::BaseItem> holder, utils::BaseItem& fallback)
        : holder_(std::move(holder)), lock_(holder_ ? holder_->getLock() : fallback.getLock())
    {
    }

private:
    std::shared_ptr<utils::BaseItem> holder_;
    std::lock_guard<std::recursive_mutex> lock_;
};

} // namespace

TableCell::TableCell(const std::string& text, const std::shared_ptr<TableColumnDescription>& column)
    : value_(text), column_(column)
{
}

void TableCell::setParent(const Ptr& newParent)
{
    if (auto holder = std::dynamic_pointer_cast<TableCellHolder>(newParent)) {
        if (getParent() == newParent)
            return;
        if (auto self = std::static_pointer_cast<TableCell>(getSharedPtr()))
            holder->putCell(self);
        return;
    }
    SDFBaseItem::setParent(newParent);
}

std::shared_ptr<SDFBaseItem> TableCell::clone() const
{
    return std::make_shared<TableCell>(value_, column_.lock());
}

std::shared_ptr<utils::BaseItem> TableCell::lockHolder()
{
    auto row = getParent();
    if (!row)
        return sharedFromThisOrNull();
    auto table = row->getParent();
    return table ? table : row;
}

int64_t TableCell::getInteger()
{
    TextGuard guard(lockHolder(), *this);
    return utils::toInteger(value_);
}

void TableCell::setIntegerLocked(int64_t value, const TableColumnDescription& column)
{
    value_ = utils::toString(value, 0, column.isSigned() ? -10 : 10, 0);
}

void TableCell::setInteger(int64_t value)
{
    auto column = getColumn();
    if (!column)
        return;
    TextGuard guard(lockHolder(), *this);
    setIntegerLocked(value, *column);
}

std::string TableCell::getText()
{
    TextGuard guard(lockHolder(), *this);
    return value_;
}

void TableCell::setText(const std::string& text)
{
    TextGuard guard(lockHolder(), *this);
    value_ = text;
}

void TableCell::formatLocked(const TableColumnDescription* column)
{
    if (!column || column->isBinary())
        return;
    const int64_t value = utils::toInteger(value_);
    std::string text;
    switch (column->getFormat()) {
    case TableColumnDescription::FORMAT_HEX: text = utils::toString(value, 0, 16, utils::ToStringPrefix); break;
    case TableColumnDescription::FORMAT_BINARY: text = utils::toString(value, 0, 2, utils::ToStringPrefix); break;
    default: text = utils::toString(value, 0, column->isSigned() ? -10 : 10, 0); break;
    }
    // Equal texts are not written again, so readers of a normalised cell
    // never write.
    if (text != value_)
        value_ = std::move(text);
}

const std::string& TableCell::getFormatedValue()
{
    auto column = getColumn();
    TextGuard guard(lockHolder(), *this);
    formatLocked(column.get());
    return value_;
}

std::string TableCell::copyFormatedValue()
{
    auto column = getColumn();
    TextGuard guard(lockHolder(), *this);
    formatLocked(column.get());
    return value_;
}

bool TableCell::setFormatedValue(const std::string& text)
{
    auto column = getColumn();
    if (!column)
        return false;
    TextGuard guard(lockHolder(), *this);
    if (column->isBinary()) {
        value_ = text;
        return true;
    }
    bool whole = false;
    const int64_t value = utils::toInteger(text, &whole);
    if (!whole || text.empty())
        return false;
    setIntegerLocked(value, *column);
    return true;
}

} // namespace sdf::model
