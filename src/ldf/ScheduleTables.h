#pragma once
// Schedule tables of an LDF file: entries, tables and the section container.

#include "ldf/Checkable.h"
#include "ldf/Frames.h"
#include "ldf/Nodes.h"
#include "ldf/WriterInterface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ldf {

enum ScheduleItemType : int32_t {
    SCHEDULE_NONE = 0,
    SCHEDULE_FRAME = 1,
    SCHEDULE_MASTER_REQ = 2,
    SCHEDULE_SLAVE_RESP = 3,
    SCHEDULE_ASSIGN_FRAME_ID = 4,
    SCHEDULE_UNASSIGN_FRAME_ID = 5,
    SCHEDULE_ASSIGN_NAD = 6,
    SCHEDULE_FREE_FORMAT = 7,
    SCHEDULE_ASSIGN_FRAME_ID_RANGE = 8,
    SCHEDULE_CONDITIONAL_CHANGE_NAD = 9,
    SCHEDULE_DATA_DUMP = 10,
    SCHEDULE_SAVE_CONFIGURATION = 11,
};

// One command of a schedule table with its delay in milliseconds.
class ScheduleItem : public WriterInterface {
public:
    ScheduleItem() = default;
    ScheduleItem(std::shared_ptr<GenericFrame> frame, double delay);
    // Any kind (MasterReq, SlaveResp, FreeFormat with its bytes set later).
    ScheduleItem(int32_t kind, double delay);
    // AssignFrameId, UnassignFrameId.
    ScheduleItem(int32_t kind, std::shared_ptr<Node> node, std::shared_ptr<GenericFrame> frame, double delay);
    // AssignNAD with a node, SaveConfiguration.
    ScheduleItem(int32_t kind, std::shared_ptr<Node> node, double delay);
    // AssignNAD without a node.
    ScheduleItem(uint32_t nad, uint32_t newNad, uint32_t supplierId, uint32_t functionId, double delay);
    // FreeFormat from bytes.
    ScheduleItem(const uint8_t* bytes, size_t count, double delay);
    // AssignFrameIdRange without PIDs.
    ScheduleItem(int32_t kind, std::shared_ptr<Node> node, int32_t startIndex, double delay);
    // AssignFrameIdRange (start index, four PIDs) or DataDump (D1 to D5).
    ScheduleItem(int32_t kind, std::shared_ptr<Node> node, int32_t value, int32_t v1, int32_t v2, int32_t v3,
                 int32_t v4, double delay);
    // ConditionalChangeNAD.
    ScheduleItem(int32_t kind, uint32_t nad, uint8_t id, uint8_t byte, uint8_t mask, uint8_t invert, uint32_t newNad,
                 double delay);
    ScheduleItem(const ScheduleItem&) = default;
    ScheduleItem(ScheduleItem&&) noexcept = default;
    ScheduleItem& operator=(const ScheduleItem&) = default;
    ScheduleItem& operator=(ScheduleItem&&) noexcept = default;
    virtual ~ScheduleItem() = default;

    void write(std::string& out, int indent) const override;
    // The command as the text writes it, without its delay ("AssignNAD { LRM }");
    // none for an entry that is written as nothing.
    std::optional<std::string> commandText() const;
    bool operator==(const ScheduleItem& other) const;

    int32_t getType() const { return kind_; }
    void setType(int32_t kind);
    std::shared_ptr<GenericFrame> getFrame() const { return frame_; }
    const GenericFrame* frame() const { return frame_.get(); }
    void setFrame(std::shared_ptr<GenericFrame> frame) { frame_ = std::move(frame); }
    std::shared_ptr<Node> getNode() const { return node_; }
    const Node* node() const { return node_.get(); }
    void setNode(std::shared_ptr<Node> node) { node_ = std::move(node); }
    double getDelay() const { return delay_; }
    void setDelay(double ms) { delay_ = ms; }
    uint32_t getNAD() const { return nad_; }
    void setNAD(uint32_t nad) { nad_ = nad; }
    uint32_t getNewNAD() const { return newNad_; }
    void setNewNAD(uint32_t nad) { newNad_ = nad; }
    uint32_t getSupplierId() const { return supplierId_; }
    void setSupplierId(uint32_t id) { supplierId_ = id; }
    uint32_t getFunctionId() const { return functionId_; }
    void setFunctionId(uint32_t id) { functionId_ = id; }
    int32_t getStartIndex() const { return startIndex_; }
    void setStartIndex(int32_t index) { startIndex_ = index; }
    int32_t getPID(int index) const;
    void setPID(int index, int32_t pid);
    const std::array<int32_t, 4>& getPIDs() const { return pids_; }
    uint8_t getId() const { return id_; }
    void setId(uint8_t id) { id_ = id; }
    uint8_t getByte() const { return byte_; }
    void setByte(uint8_t byte) { byte_ = byte; }
    uint8_t getMask() const { return mask_; }
    void setMask(uint8_t mask) { mask_ = mask; }
    uint8_t getInvert() const { return invert_; }
    void setInvert(uint8_t invert) { invert_ = invert; }
    int getDataByte(int index) const;
    void setDataByte(int index, uint8_t byte);
    const uint8_t* getDumpData() const { return dump_.data(); }
    void setDumpData(const uint8_t* bytes, size_t count);
    const uint8_t* getData() const { return data_.data(); }
    void setFreeFormatData(const uint8_t* bytes, size_t count);
    void setFreeFormatByte(int index, uint8_t byte);
    // The line of the text the entry stands on; 0 for one not read from a text.
    int getLine() const { return line_; }
    void setLine(int line) { line_ = line; }

private:
    int32_t kind_ = SCHEDULE_NONE;
    std::shared_ptr<Node> node_;
    std::shared_ptr<GenericFrame> frame_;
    double delay_ = 0.0;
    uint32_t nad_ = 0x100;
    uint32_t newNad_ = 0x100;
    uint32_t supplierId_ = 0x7FFF;
    uint32_t functionId_ = 0xFFFF;
    std::array<uint8_t, 8> data_{};
    std::array<uint8_t, 5> dump_{};
    uint8_t id_ = 0;
    uint8_t byte_ = 0;
    uint8_t mask_ = 0;
    uint8_t invert_ = 0;
    int32_t startIndex_ = 0;
    std::array<int32_t, 4> pids_{-1, -1, -1, -1};
    int line_ = 0;
};

class ScheduleTable : public WriterInterface, public Checkable {
public:
    using ItemList = std::vector<ScheduleItem>;

    ScheduleTable() = default;
    explicit ScheduleTable(std::string name) : name_(std::move(name)) {}
    ScheduleTable(std::string name, ItemList items) : name_(std::move(name)), items_(std::move(items)) {}
    ScheduleTable(const ScheduleTable&) = default;
    ScheduleTable& operator=(const ScheduleTable&) = default;
    void write(std::string& out, int indent) const override;
    virtual ~ScheduleTable() = default;
    // Collects every problem, each message ending in "\n\n".
    bool check(std::string& message, const LINDescriptionFile* file) override;

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void addItem(const ScheduleItem& item) { items_.push_back(item); }
    void removeItem(const ScheduleItem& item);
    void clearItems() { items_.clear(); }
    const ItemList& getItems() const { return items_; }
    ItemList& getItems() { return items_; }
    ItemList::const_iterator getItemsBegin() const { return items_.begin(); }
    ItemList::const_iterator getItemsEnd() const { return items_.end(); }
    size_t getItemCount() const { return items_.size(); }
    // The line of the text that defines the table; 0 for one not read from a text.
    int getLine() const { return line_; }
    void setLine(int line) { line_ = line; }

private:
    std::string name_;
    ItemList items_;
    int line_ = 0;
};

class ScheduleTables : public std::vector<std::shared_ptr<ScheduleTable>>, public WriterInterface {
public:
    void write(std::string& out, int indent) const override;
    virtual ~ScheduleTables() = default;

    // Tables named before their definition; never printed.
    std::vector<std::shared_ptr<ScheduleTable>> placeholders;
};

} // namespace ldf
