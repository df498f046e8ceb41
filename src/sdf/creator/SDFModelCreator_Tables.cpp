// Model creation of tables. The creator keeps no table of its own: every
// column name, row and cell finds its table by number in the current
// section. Data that names no table, row or column, and a definition the
// model refuses, is reported with the error mark, which fails the load.

#include "sdf/creator/SDFModelCreator.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/Table.h"
#include "sdf/model/TableColumnDescription.h"
#include "sdf/model/TableRowDescription.h"

namespace sdf::serialize {

// Common exit for table faults. It clears currentItem_, so that it does not keep pointing at the
// item of an earlier, accepted call, and reports the text without a position.
void SDFModelCreator::reportTableFault(const std::string& text)
{
    currentItem_.reset();
    if (errorReporter)
        errorReporter("", 0, "", text, true);
}

void SDFModelCreator::tableDef(const std::string& name, uint16_t rowCount, uint16_t columnCount,
                               const std::vector<uint16_t>& descriptors)
{
    if (!holdsBusSection())
        return;
    // Widened before multiplying, because 65535 rows by 65535 columns give 4294836225 cells, more
    // than a 32-bit int holds.
    const uint64_t cells = uint64_t{rowCount} * columnCount;
    // Compares with what is left of the budget, which all tables of the load share. The
    // subtraction cannot go below zero as long as tableCellsMade_ grows only by amounts that
    // passed this test. Checking before create means that an oversized table is never allocated.
    if (cells > kMaximumTableCells - tableCellsMade_) {
        reportTableFault("Table \"" + name + "\" with " + std::to_string(rowCount) + " rows and " +
                         std::to_string(columnCount) + " columns exceeds the limit of " +
                         std::to_string(kMaximumTableCells) + " table cells per load.");
        return;
    }
    auto table = sdf::model::Table::create(name, rowCount, columnCount, descriptors);
    if (!table) {
        reportTableFault("Table \"" + name + "\" has " + std::to_string(columnCount) +
                         " columns and no column descriptor.");
        return;
    }
    // Counted only once the table exists, so a refused definition uses up none of the budget.
    tableCellsMade_ += cells;
    place(table, section_, true);
}

// Finds a table and checks the row and column numbers in one place, so callers can use them
// without another range check. hasRow and hasColumn say which numbers count; callers pass 0 for
// the others. On failure the fault is already reported and the caller just returns.
std::shared_ptr<sdf::model::Table> SDFModelCreator::tableAt(uint16_t tableNr, const char* what, uint16_t rowNr,
                                                             uint16_t columnNr, bool hasRow, bool hasColumn)
{
    auto table = section_->getTableByIndex(tableNr);
    // Without a table this is false too, and the row count is never read through a null pointer.
    const bool rowOk = !hasRow || (table && rowNr < table->getRowCount());
    const bool columnOk = !hasColumn || (table && columnNr < table->getColumnCount());
    if (table && rowOk && columnOk)
        return table;
    std::string text = std::string(what) + " for table " + std::to_string(tableNr);
    if (hasRow)
        text += ", row " + std::to_string(rowNr);
    if (hasColumn)
        text += ", column " + std::to_string(columnNr);
    // Names the first fault in the order table, row, column. For a table 2 with 4 rows, a value in
    // row 9, column 1 reads "Value for table 2, row 9, column 1: no such row."
    text += !table ? ": no such table." : !rowOk ? ": no such row." : ": no such column.";
    reportTableFault(text);
    return nullptr;
}

void SDFModelCreator::tableColumn(uint16_t tableNr, uint16_t columnNr, uint16_t, const std::string& name)
{
    if (!holdsBusSection())
        return;
    const auto table = tableAt(tableNr, "Column name", 0, columnNr, false, true);
    if (!table)
        return;
    const auto column = table->getColumnDescriptionByIndex(columnNr);
    column->setName(name);
    // Runs after the renaming, so the version check sees the new name.
    column->updateSDFSupport(section_);
    currentItem_ = column;
}

void SDFModelCreator::tableRow(uint16_t tableNr, uint16_t rowNr)
{
    if (!holdsBusSection())
        return;
    // Creates nothing: the row count was fixed by tableDef, and this only makes an existing row
    // the current item.
    if (const auto table = tableAt(tableNr, "Row", rowNr, 0, true, false))
        currentItem_ = table->getRowDescriptionByIndex(rowNr);
}

void SDFModelCreator::tableValue(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, int64_t value)
{
    if (!holdsBusSection())
        return;
    if (const auto table = tableAt(tableNr, "Value", rowNr, columnNr, true, true)) {
        table->setCellInteger(rowNr, columnNr, value);
        // The row becomes the current item, since a cell is addressed only by its numbers.
        currentItem_ = table->getRowDescriptionByIndex(rowNr);
    }
}

// Same path as tableValue, but the cell takes the bytes of a string. A std::string carries its own
// length, so zero bytes inside the value do not end it.
void SDFModelCreator::tableValueBin(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, const std::string& value)
{
    if (!holdsBusSection())
        return;
    if (const auto table = tableAt(tableNr, "Value", rowNr, columnNr, true, true)) {
        table->setCellBinary(rowNr, columnNr, value);
        currentItem_ = table->getRowDescriptionByIndex(rowNr);
    }
}

} // namespace sdf::serialize
