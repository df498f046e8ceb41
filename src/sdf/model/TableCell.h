#pragma once
// A cell of a table row: its value as text and a weak link to its column.
// An integer is kept as digits, a byte block as its raw bytes.

#include "properties/PropertyManager.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sdf::model {

class TableCell;
class TableColumnDescription;

// A parent that decides itself whether it takes a cell (a table row): the
// cell hands itself over instead of being appended.
class TableCellHolder {
public:
    virtual void putCell(const std::shared_ptr<TableCell>& cell) = 0;

protected:
    ~TableCellHolder() = default;
};

class TableCell : public SDFBaseItem, public utils::PropertyManager<TableCell> {
public:
    TableCell(const std::string& text, const std::shared_ptr<TableColumnDescription>& column);

    // A holder parent (a row) takes the cell through its putCell.
    void setParent(const Ptr& newParent) override;
    // The same text and column, no parent.
    std::shared_ptr<SDFBaseItem> clone() const override;
    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override { return faceOf(this); }
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }

    std::shared_ptr<TableColumnDescription> getColumn() const { return column_.lock(); }
    void setColumn(const std::shared_ptr<TableColumnDescription>& column) { column_ = column; }

    // The text read as an integer (sign and base prefixes accepted).
    int64_t getInteger();
    // The value in decimal, signed or unsigned by the column; nothing
    // without a column.
    void setInteger(int64_t value);
    // The stored text as it stands.
    std::string getText();
    void setText(const std::string& text);

    // The text brought into the column's display form (0x.., 0b.. or
    // decimal) and stored so; byte blocks and cells without a column are
    // answered unchanged. The rewrite runs under the table's lock.
    const std::string& getFormatedValue();
    // The same, copied while the lock is held: the handle face reads this,
    // so that a write on another thread never meets a copy in progress.
    std::string copyFormatedValue();
    // Stores a value given as text: an integer column takes a text that
    // reads wholly as an integer, a byte-block column any text. False, with
    // the cell unchanged, for other texts and for a cell without a column.
    bool setFormatedValue(const std::string& text);

private:
    // The item whose lock guards the text: the table, else the row, else
    // the cell itself.
    std::shared_ptr<utils::BaseItem> lockHolder();
    void setIntegerLocked(int64_t value, const TableColumnDescription& column);
    // Under the lock: the text brought into the column's form.
    void formatLocked(const TableColumnDescription* column);

    std::string value_;
    std::weak_ptr<TableColumnDescription> column_;
};

} // namespace sdf::model
