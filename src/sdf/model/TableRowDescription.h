#pragma once
// A row of a table: its cells, in the order they were added, and the cell
// that stands for each column (found by the column's identity).

#include "properties/PropertyManager.h"
#include "sdf/model/SDFBaseItem.h"
#include "sdf/model/TableCell.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace sdf::model {

class TableColumnDescription;

class TableRowDescription : public SDFBaseItem,
                            public utils::PropertyManager<TableRowDescription>,
                            public TableCellHolder {
public:
    TableRowDescription() = default;
    // A row with one default cell for each column among items, in order;
    // other items are skipped.
    static std::shared_ptr<TableRowDescription> create(const std::vector<std::shared_ptr<utils::BaseItem>>& items);

    // Adds the child; a cell with a column is also recorded for that column
    // (see putCell for when it replaces the recorded one).
    int64_t addChild(const Ptr& child, uint64_t position = kAppend) override;
    // An empty row.
    std::shared_ptr<SDFBaseItem> clone() const override;
    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override { return faceOf(this); }
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }

    // Makes a cell with the column's default text and adds it.
    void addCellForColumn(const std::shared_ptr<TableColumnDescription>& column);
    // Links cell to column and adds it unless the column already has a cell.
    void addCell(const std::shared_ptr<TableColumnDescription>& column, const std::shared_ptr<TableCell>& cell);
    // Detaches and forgets the column's cell.
    void removeCell(const std::shared_ptr<TableColumnDescription>& column);
    // Takes cell as the cell of its column when the column has none, or
    // when the recorded one still holds the default text and cell another;
    // otherwise nothing changes.
    void putCell(const std::shared_ptr<TableCell>& cell) override;

    std::shared_ptr<TableCell> getCellForColumn(const std::shared_ptr<TableColumnDescription>& column) const;
    uint64_t getCellCount() const;
    std::shared_ptr<TableCell> getCellByIndex(uint64_t index) const;
    // getIndex widened with its sign, as the handle face reads it.
    uint64_t getUnsignedIndex() { return static_cast<uint64_t>(static_cast<int64_t>(getIndex())); }

private:
    using CellMap = std::map<std::weak_ptr<TableColumnDescription>, std::shared_ptr<TableCell>, std::owner_less<>>;

    // Under the row's lock: whether cell should become its column's cell.
    bool takesOver(const std::shared_ptr<TableColumnDescription>& column, const std::shared_ptr<TableCell>& cell);

    CellMap cells_;
};

} // namespace sdf::model
