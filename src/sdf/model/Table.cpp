#include "sdf/model/Table.h"

#include "core/ErrorStream.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/TableCell.h"
#include "sdf/model/TableColumnDescription.h"
#include "sdf/model/TableRowDescription.h"

#include <mutex>

namespace sdf::model {

std::shared_ptr<Table> Table::create(const std::string& name, uint16_t rows, uint16_t columns,
                                     const std::vector<uint16_t>& descriptors)
{
    if (columns > 0 && descriptors.empty()) {
        debug::ErrorStream("", 0, "", "sdf.deserialize")
            << "table \"" << name << "\" has " << columns << " columns but no column descriptor";
        return {};
    }
    auto table = std::make_shared<Table>(name);
    for (uint16_t i = 0; i < columns; ++i) {
        const uint16_t d = i < descriptors.size() ? descriptors[i] : descriptors.back();
        std::make_shared<TableColumnDescription>(std::to_string(i), static_cast<uint8_t>(d & 0x7F), (d & 0x80) != 0,
                                                 static_cast<uint16_t>((d >> 8) & 3))
            ->setParent(table);
    }
    table->addRows(rows);
    return table;
}

std::shared_ptr<Table> Table::copy(const Table& source)
{
    auto table = std::make_shared<Table>(source.getName());
    for (const auto& column : childrenOf<TableColumnDescription>(&source))
        std::make_shared<TableColumnDescription>(column->getName(), column->getWidth(), column->isSigned(),
                                                 column->getFormat())
            ->setParent(table);
    const auto sourceColumns = childrenOf<TableColumnDescription>(&source);
    const auto newColumns = childrenOf<TableColumnDescription>(table);
    for (const auto& sourceRow : childrenOf<TableRowDescription>(&source)) {
        auto row = TableRowDescription::create(table->columnItems());
        row->setParent(table);
        for (size_t j = 0; j < sourceColumns.size() && j < newColumns.size(); ++j) {
            auto from = sourceRow->getCellForColumn(sourceColumns[j]);
            auto to = row->getCellForColumn(newColumns[j]);
            if (from && to)
                to->setText(from->getText());
        }
    }
    return table;
}

std::shared_ptr<SDFBaseItem> Table::clone() const
{
    return create(name_, 0, 0, {});
}

void Table::checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                            const DetachSDFSupport& detach)
{
    detachOwnRecords(section, detach);
    attachRecord<310>(section, attach, "Tables do not exist in the SDF V2.");
}

std::vector<std::shared_ptr<utils::BaseItem>> Table::columnItems() const
{
    return getChildrenCopy(typeid(TableColumnDescription));
}

bool Table::addRows(uint64_t n)
{
    auto self = getSharedPtr();
    const auto columns = columnItems();
    for (uint64_t i = 0; i < n; ++i)
        TableRowDescription::create(columns)->setParent(self);
    return true;
}

std::shared_ptr<TableCell> Table::getCell(uint64_t row, uint64_t column) const
{
    std::lock_guard<std::recursive_mutex> guard(getLock());
    auto rowItem = getRowDescriptionByIndex(row);
    auto columnItem = getColumnDescriptionByIndex(column);
    return rowItem && columnItem ? rowItem->getCellForColumn(columnItem) : nullptr;
}

bool Table::setCellInteger(uint64_t row, uint64_t column, int64_t value)
{
    std::lock_guard<std::recursive_mutex> guard(getLock());
    auto cell = getCell(row, column);
    auto columnItem = getColumnDescriptionByIndex(column);
    if (!cell || columnItem->isBinary())
        return false;
    cell->setInteger(value);
    return cell->getInteger() == value;
}

bool Table::setCellBinary(uint64_t row, uint64_t column, const std::string& bytes)
{
    std::lock_guard<std::recursive_mutex> guard(getLock());
    auto cell = getCell(row, column);
    auto columnItem = getColumnDescriptionByIndex(column);
    if (!cell || !columnItem->isBinary())
        return false;
    cell->setText(bytes);
    return true;
}

uint64_t Table::getRowCount() const { return countOf<TableRowDescription>(this); }
uint64_t Table::getColumnCount() const { return countOf<TableColumnDescription>(this); }

std::shared_ptr<TableRowDescription> Table::getRowDescriptionByIndex(uint64_t index) const
{
    return childAt<TableRowDescription>(this, index);
}

std::shared_ptr<TableColumnDescription> Table::getColumnDescriptionByIndex(uint64_t index) const
{
    return childAt<TableColumnDescription>(this, index);
}

std::shared_ptr<TableColumnDescription> Table::getColumnDescriptionByName(const std::string& name) const
{
    return childNamed<TableColumnDescription>(this, name);
}

// Table lookups of the section.

uint64_t AbstractSection::getTableCount() const { return countOf<Table>(this); }

std::shared_ptr<Table> AbstractSection::getTableByName(const std::string& name) const
{
    return childNamed<Table>(this, name);
}

std::shared_ptr<Table> AbstractSection::getTableByIndex(uint64_t index) const
{
    return childAt<Table>(this, index);
}

} // namespace sdf::model
