// The handle faces of a table, its rows, its columns and the rows' cells. A
// cell's "value" is the one settable entry of the model's faces: it reads in
// the form of the cell's column (copied under the table's lock) and stores
// what the cell accepts (-100099, the cell unchanged, for a text it refuses).

#include "sdf/model/SdfFace.h"
#include "sdf/model/Table.h"
#include "sdf/model/TableCell.h"
#include "sdf/model/TableColumnDescription.h"
#include "sdf/model/TableRowDescription.h"

namespace sdf::model {

namespace {

using namespace utils::sdf_face;
using Row = TableRowDescription;
using Column = TableColumnDescription;
using Cell = TableCell;

[[maybe_unused]] const bool kTableTables = utils::PropertyManager<Table>::fillTables(
    {
        {"name", readOnly<Table, &Table::getName>()},
        {"index", readOnly<Table, &Table::getUnsignedIndex>()},
        {"row_count", readOnly<Table, &Table::getRowCount>()},
        {"column_count", readOnly<Table, &Table::getColumnCount>()},
    },
    {
        {"row", byIndex<Table, &Table::getRowDescriptionByIndex>()},
        {"column", byIndexOrName<Table, &Table::getColumnDescriptionByIndex,
                                 &Table::getColumnDescriptionByName>()},
    });

[[maybe_unused]] const bool kRowTables = utils::PropertyManager<Row>::fillTables(
    {
        {"index", readOnly<Row, &Row::getUnsignedIndex>()},
        {"cell_count", readOnly<Row, &Row::getCellCount>()},
    },
    {
        {"cell", byIndex<Row, &Row::getCellByIndex>()},
    });

[[maybe_unused]] const bool kColumnTables = utils::PropertyManager<Column>::fillTables({
    {"name", readOnly<Column, &Column::getName>()},
    {"index", readOnly<Column, &Column::getUnsignedIndex>()},
    {"type", readOnly<Column, &Column::getType>()},
    {"width", readOnly<Column, &Column::getWidth>()},
    {"format", readOnly<Column, &Column::getFormat>()},
});

[[maybe_unused]] const bool kCellTables = utils::PropertyManager<Cell>::fillTables({
    {"value", readWrite<Cell, &Cell::copyFormatedValue, &Cell::setFormatedValue>()},
});

} // namespace

} // namespace sdf::model
