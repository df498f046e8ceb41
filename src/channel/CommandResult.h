#pragma once
// The outcome of one device command: a result code and, when the device
// answered with values, those values in answer order.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrix {

class Transaction;

// One value of a device answer.
struct CommandResultEntry {
    // Kinds of value, and how the data bytes hold them.
    enum Kind : uint32_t {
        Integer = 0,   // 32-bit little-endian; narrower values widened
        Text = 1,      // the characters and one zero byte; length without it
        Binary = 2,    // the bytes
        Integer64 = 3, // 64-bit little-endian
        Double = 4,    // IEEE 754 binary64, host order
    };
    static constexpr std::size_t kMaxData = 5168;

    uint32_t kind = Integer;
    std::string name;  // the field name that came before the value, or empty
    uint64_t length = 0;
    std::array<uint8_t, kMaxData> data{};

    // The value of an integer entry; 0 for other kinds.
    int32_t asInt32() const;
    int64_t asInt64() const;
    // The characters of a text entry; empty for other kinds.
    std::string asText() const;
};

class CommandResult {
public:
    // Code of a result that has neither a transaction nor a code.
    static constexpr int32_t kNothingAvailable = -100009;

    explicit CommandResult(int32_t code);
    // The transaction's code and a copy of its answer entries; -100009 and no
    // entries without a transaction.
    explicit CommandResult(const Transaction* transaction);
    CommandResult(const CommandResult& other);
    CommandResult& operator=(const CommandResult& other);
    // The source keeps its code and has no entries afterwards.
    CommandResult(CommandResult&& other) noexcept;
    CommandResult& operator=(CommandResult&& other) noexcept;
    virtual ~CommandResult();

    int32_t getCode() const { return code_; }
    // True when the result holds an entry list (possibly emptied by setResults).
    bool hasResults() const { return entries_ != nullptr; }
    // A copy of the entries; empty when there are none.
    std::vector<CommandResultEntry> getResults() const;
    void addResult(const CommandResultEntry& entry);
    void setResults(const std::vector<CommandResultEntry>& entries);

private:
    void copyEntriesFrom(const std::vector<CommandResultEntry>* entries);

    int32_t code_;
    std::unique_ptr<std::vector<CommandResultEntry>> entries_;
};

} // namespace kestrix
