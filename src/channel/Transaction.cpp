#include "channel/Transaction.h"

#include <algorithm>
#include <cstring>

namespace kestrix {
namespace {

// The DP writer context sits in front of the message in the command buffer.
constexpr uint32_t kWriterHeader = Transaction::kBufferSize - Transaction::kMaxMessage;

void storeLittleEndian(CommandResultEntry& entry, uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        entry.data[i] = static_cast<uint8_t>(value >> (8 * i));
    entry.length = width;
}

// Fills the entry from the value that DP_getElementValue stored in host
// order; false for element types that give no entry.
bool makeEntry(int32_t type, const uint8_t* value, int size, CommandResultEntry& entry)
{
    switch (type) {
    case DP_BYTE:
        entry.kind = CommandResultEntry::Integer;
        storeLittleEndian(entry, value[0], 4);
        return true;
    case DP_SHORT:
    case DP_USHORT: {
        uint16_t v16;
        std::memcpy(&v16, value, sizeof(v16));
        // Signed 16-bit values are sign-extended, unsigned ones zero-extended.
        const uint32_t widened = type == DP_SHORT
                                     ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v16)))
                                     : v16;
        entry.kind = CommandResultEntry::Integer;
        storeLittleEndian(entry, widened, 4);
        return true;
    }
    case DP_INT:
    case DP_UINT:
    case DP_LONG: {
        uint32_t v32;
        std::memcpy(&v32, value, sizeof(v32));
        entry.kind = CommandResultEntry::Integer;
        storeLittleEndian(entry, v32, 4);
        return true;
    }
    case DP_STR:
    case DP_STR_NEW:
        if (static_cast<std::size_t>(size) + 1 > CommandResultEntry::kMaxData)
            return false;
        entry.kind = CommandResultEntry::Text;
        std::memcpy(entry.data.data(), value, static_cast<std::size_t>(size));
        entry.data[static_cast<std::size_t>(size)] = 0;
        entry.length = static_cast<uint64_t>(size);
        return true;
    case DP_BIN:
        entry.kind = CommandResultEntry::Binary;
        std::memcpy(entry.data.data(), value, static_cast<std::size_t>(size));
        entry.length = static_cast<uint64_t>(size);
        return true;
    case DP_LLONG:
    case DP_ULLONG: {
        uint64_t v64;
        std::memcpy(&v64, value, sizeof(v64));
        entry.kind = CommandResultEntry::Integer64;
        storeLittleEndian(entry, v64, 8);
        return true;
    }
    case DP_DBL:
        entry.kind = CommandResultEntry::Double;
        std::memcpy(entry.data.data(), value, 8);
        entry.length = 8;
        return true;
    default:
        return false;
    }
}

} // namespace

Transaction::Transaction(int32_t channel, const std::string& name, int32_t messageSize,
                         const uint8_t* raw, int32_t rawLength)
    : commandName_(name), channel_(channel)
{
    // Neither buffer is cleared: the writer sets its whole context and only
    // the bytes it wrote leave, and an answer is read within its copied length.
    const uint32_t capacity =
        std::min<uint32_t>(messageSize > 0 ? static_cast<uint32_t>(messageSize) : 0, kMaxMessage);
    writer_ = DP_initWriter(commandBuffer_, capacity + kWriterHeader);
    if (!writer_)
        return;
    const int rc = channel == kNoChannel
                       ? DP_addElements(writer_, DP_NAME, name.c_str(), DP_MORE)
                       : DP_addElements(writer_, DP_NAME, name.c_str(), DP_NAMED_INT, "chid", channel,
                                        DP_MORE);
    if (rc != 0) {
        // A name the format refuses: nothing can be built or sent.
        writer_ = nullptr;
        return;
    }
    if (raw && rawLength != 0) {
        if (rawLength < 0 || rawLength > writer_->remaining) {
            writer_ = nullptr;
            return;
        }
        std::memcpy(writer_->message, raw, static_cast<std::size_t>(rawLength));
        writer_->length = rawLength;
        complete_ = true;
    }
}

Transaction::~Transaction()
{
    if (answerReader_)
        DP_closeReader(answerReader_);
}

void Transaction::setCompletionCallback(CompletionCallback callback)
{
    std::lock_guard<std::mutex> guard(timeout_.getMutex());
    completion_ = std::move(callback);
}

const uint8_t* Transaction::getMessage() const
{
    return writer_ ? writer_->message : nullptr;
}

uint32_t Transaction::getMessageLength() const
{
    return writer_ ? static_cast<uint32_t>(writer_->length) : 0;
}

void Transaction::takeAnswer(const uint8_t* message, uint32_t length)
{
    const uint32_t n = std::min(length, kMaxMessage);
    std::memcpy(answerBuffer_, message, n);
    if (answerReader_)
        DP_closeReader(answerReader_);
    answerReader_ = DP_openReader(answerBuffer_, static_cast<int>(n));
    if (!answerReader_)
        return;
    int16_t chid = 0;
    int32_t code = resultCode_;
    const char* name = commandName_.c_str();
    if (DP_getElements(answerReader_, DP_NAME, name, DP_NAMED_SHORT, "chid", &chid, DP_INT, &code,
                       DP_MORE) == 0 ||
        DP_getElements(answerReader_, DP_NAME, name, DP_INT, &code, DP_MORE) == 0)
        resultCode_ = code;
    parseAnswerValues();
}

void Transaction::parseAnswerValues()
{
    DP_Context* reader = answerReader_;
    uint8_t* const savedCursor = reader->cursor;
    const int32_t savedRemaining = reader->remaining;
    std::string fieldName;
    // Static scratch is not possible (several receivers); values are small
    // enough for the stack.
    uint8_t value[CommandResultEntry::kMaxData];
    for (;;) {
        const int32_t type = DP_getElementType(reader);
        if (type == DP_END || type == 0)
            break;
        int size = static_cast<int>(sizeof(value));
        if (type == DP_FIELD_NAME) {
            fieldName = DP_getElementValue(reader, value, &size) == 0
                            ? std::string(reinterpret_cast<const char*>(value), static_cast<std::size_t>(size))
                            : std::string();
        } else if (DP_getElementValue(reader, value, &size) == 0) {
            CommandResultEntry entry;
            if (makeEntry(type, value, size, entry)) {
                entry.name = fieldName;
                entries_.push_back(std::move(entry));
            }
        }
        if (DP_skipElement(reader) != 0)
            break;
    }
    reader->cursor = savedCursor;
    reader->remaining = savedRemaining;
}

} // namespace kestrix
