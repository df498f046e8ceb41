#include "channel/CommandResult.h"

#include "channel/Transaction.h"

#include <cstring>

namespace kestrix {
namespace {

// Entries store integers little-endian whatever the host order.
uint64_t readLittleEndian(const uint8_t* data, std::size_t width)
{
    uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | data[i];
    return value;
}

} // namespace

int32_t CommandResultEntry::asInt32() const
{
    if (kind != Integer && kind != Integer64)
        return 0;
    return static_cast<int32_t>(readLittleEndian(data.data(), 4));
}

int64_t CommandResultEntry::asInt64() const
{
    if (kind == Integer)
        return asInt32();
    if (kind != Integer64)
        return 0;
    return static_cast<int64_t>(readLittleEndian(data.data(), 8));
}

std::string CommandResultEntry::asText() const
{
    if (kind != Text)
        return {};
    const std::size_t n = length < kMaxData ? static_cast<std::size_t>(length) : kMaxData;
    return std::string(reinterpret_cast<const char*>(data.data()), n);
}

CommandResult::CommandResult(int32_t code) : code_(code) {}

CommandResult::CommandResult(const Transaction* transaction) : code_(kNothingAvailable)
{
    if (!transaction)
        return;
    code_ = transaction->getResultCode();
    copyEntriesFrom(&transaction->getResultEntries());
}

CommandResult::CommandResult(const CommandResult& other) : code_(other.code_)
{
    copyEntriesFrom(other.entries_.get());
}

CommandResult& CommandResult::operator=(const CommandResult& other)
{
    if (this == &other)
        return *this;
    entries_.reset();
    code_ = other.code_;
    copyEntriesFrom(other.entries_.get());
    return *this;
}

CommandResult::CommandResult(CommandResult&& other) noexcept
    : code_(other.code_), entries_(std::move(other.entries_))
{
}

CommandResult& CommandResult::operator=(CommandResult&& other) noexcept
{
    if (this == &other)
        return *this;
    code_ = other.code_;
    entries_ = std::move(other.entries_);
    return *this;
}

CommandResult::~CommandResult() = default;

void CommandResult::copyEntriesFrom(const std::vector<CommandResultEntry>* entries)
{
    if (entries && !entries->empty())
        entries_ = std::make_unique<std::vector<CommandResultEntry>>(*entries);
}

std::vector<CommandResultEntry> CommandResult::getResults() const
{
    return entries_ ? *entries_ : std::vector<CommandResultEntry>{};
}

void CommandResult::addResult(const CommandResultEntry& entry)
{
    if (!entries_)
        entries_ = std::make_unique<std::vector<CommandResultEntry>>();
    entries_->push_back(entry);
}

void CommandResult::setResults(const std::vector<CommandResultEntry>& entries)
{
    if (!entries_)
        entries_ = std::make_unique<std::vector<CommandResultEntry>>();
    *entries_ = entries;
}

} // namespace kestrix
