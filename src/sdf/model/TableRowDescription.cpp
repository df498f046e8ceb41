#include "sdf/model/TableRowDescription.h"

#include "sdf/model/TableCell.h"
#include "sdf/model/TableColumnDescription.h"

#include <mutex>

namespace sdf::model {

namespace {

// Cell texts are guarded by the table's lock, which is always taken before
// the row's.
class RowGuard {
public:
    explicit RowGuard(utils::BaseItem& row)
        : table_(row.getParent()),
          tableLock_(table_ ? table_->getLock() : row.getLock()),
          rowLock_(row.getLock())
    {
    }

private:
    std::shared_ptr<utils::BaseItem> table_;
    std::lock_guard<std::recursive_mutex> tableLock_;
    std::lock_guard<std::recursive_mutex> rowLock_;
};

} // namespace

std::shared_ptr<TableRowDescription> TableRowDescription::create(
    const std::vector<std::shared_ptr<utils::BaseItem>>& items)
{
    auto row = std::make_shared<TableRowDescription>();
    for (const auto& item : items)
        if (auto column = std::dynamic_pointer_cast<TableColumnDescription>(item))
            row->addCellForColumn(column);
    return row;
}

std::shared_ptr<SDFBaseItem> TableRowDescription::clone() const
{
    return create({});
}

bool TableRowDescription::takesOver(const std::shared_ptr<TableColumnDescription>& column,
                                    const std::shared_ptr<TableCell>& cell)
{
    auto it = cells_.find(column);
    if (it == cells_.end())
        return true;
    if (it->second == cell)
        return false;
    const std::string defaultText = column->getDefaultValue();
    return it->second->getText() == defaultText && cell->getText() != defaultText;
}

int64_t TableRowDescription::addChild(const Ptr& child, uint64_t position)
{
    RowGuard guard(*this);
    const int64_t index = SDFBaseItem::addChild(child, position);
    auto cell = std::dynamic_pointer_cast<TableCell>(child);
    auto column = cell ? cell->getColumn() : nullptr;
    if (column && takesOver(column, cell))
        cells_[column] = cell;
    return index;
}

void TableRowDescription::putCell(const std::shared_ptr<TableCell>& cell)
{
    if (!cell)
        return;
    RowGuard guard(*this);
    auto column = cell->getColumn();
    if (!column) {
        SDFBaseItem::addChild(cell, kAppend);
        return;
    }
    if (!takesOver(column, cell))
        return;
    cells_[column] = cell;
    SDFBaseItem::addChild(cell, kAppend);
}

void TableRowDescription::addCellForColumn(const std::shared_ptr<TableColumnDescription>& column)
{
    if (column)
        addCell(column, std::make_shared<TableCell>(column->getDefaultValue(), column));
}

void TableRowDescription::addCell(const std::shared_ptr<TableColumnDescription>& column,
                                  const std::shared_ptr<TableCell>& cell)
{
    if (!column || !cell)
        return;
    RowGuard guard(*this);
    cell->setColumn(column);
    if (cells_.count(column))
        return;
    cells_[column] = cell;
    SDFBaseItem::addChild(cell, kAppend);
}

void TableRowDescription::removeCell(const std::shared_ptr<TableColumnDescription>& column)
{
    RowGuard guard(*this);
    auto it = cells_.find(column);
    if (it == cells_.end())
        return;
    auto cell = it->second;
    cells_.erase(it);
    cell->setParent(nullptr);
}

std::shared_ptr<TableCell> TableRowDescription::getCellForColumn(
    const std::shared_ptr<TableColumnDescription>& column) const
{
    std::lock_guard<std::recursive_mutex> guard(getLock());
    auto it = cells_.find(column);
    return it != cells_.end() ? it->second : nullptr;
}

uint64_t TableRowDescription::getCellCount() const
{
    return countOf<TableCell>(this);
}

std::shared_ptr<TableCell> TableRowDescription::getCellByIndex(uint64_t index) const
{
    return childAt<TableCell>(this, index);
}

} // namespace sdf::model
