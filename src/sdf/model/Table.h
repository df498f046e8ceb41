#pragma once
// A table of a section: typed columns and rows with one cell per column,
// read and written by the table commands of macros.

#include "properties/PropertyManager.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdf::model {

class TableCell;
class TableColumnDescription;
class TableRowDescription;

class Table : public SDFBaseItem, public utils::PropertyManager<Table> {
public:
    explicit Table(const std::string& name) : name_(name) {}

    // A table of rows x columns default cells; column i is named i and made
    // from descriptor i, or from the last descriptor when the list is
    // shorter. Refused with an error (empty pointer) when columns are asked
    // for without any descriptor.
    static std::shared_ptr<Table> create(const std::string& name, uint16_t rows, uint16_t columns,
                                         const std::vector<uint16_t>& descriptors);
    // A full copy: the same name, columns, rows and cell texts.
    static std::shared_ptr<Table> copy(const Table& source);

    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    // The same name, no columns and no rows.
    std::shared_ptr<SDFBaseItem> clone() const override;
    // Every table needs SDF 3.10.
    void checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                         const DetachSDFSupport& detach) override;
    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override { return faceOf(this); }
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }

    // True when the integer column's cell took the value and reads it back
    // equal; false for a row, column or cell that does not exist and for a
    // byte-block column.
    bool setCellInteger(uint64_t row, uint64_t column, int64_t value);
    // True when the byte-block column's cell took the bytes.
    bool setCellBinary(uint64_t row, uint64_t column, const std::string& bytes);
    // Appends n rows with one default cell per column; always true.
    bool addRows(uint64_t n);

    uint64_t getRowCount() const;
    uint64_t getColumnCount() const;
    std::shared_ptr<TableRowDescription> getRowDescriptionByIndex(uint64_t index) const;
    std::shared_ptr<TableColumnDescription> getColumnDescriptionByIndex(uint64_t index) const;
    std::shared_ptr<TableColumnDescription> getColumnDescriptionByName(const std::string& name) const;
    // The cell of that row for that column; empty when any is missing.
    std::shared_ptr<TableCell> getCell(uint64_t row, uint64_t column) const;
    // getIndex widened with its sign, as the handle face reads it.
    uint64_t getUnsignedIndex() { return static_cast<uint64_t>(static_cast<int64_t>(getIndex())); }

private:
    std::vector<std::shared_ptr<utils::BaseItem>> columnItems() const;

    std::string name_;
};

} // namespace sdf::model
