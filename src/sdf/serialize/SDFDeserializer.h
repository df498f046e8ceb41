#pragma once
// The frame of the SDF readers: a cursor over a file image that is read in
// place, one DP message at a time, with the expectations and element reads
// the reading steps share, the progress reports, the CRC feed and the error
// flag.
//
// Message convention of every step: before it expects a message it moves on
// when the current one has been consumed (pending result 0); the result of
// each expectation and element read is the pending result. A failed
// expectation leaves the message current, so that the next step can test it
// for its own name.

#include "core/Progress.h"
#include "dp/DpCodec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace utils {
class crc;
}

namespace sdf::model {
class SDFFile;
}

namespace sdf::serialize {

class SDFCallbackHandlerInterface;

class SDFDeserializer {
public:
    // The buffer and the handler must outlive the reader. Installs the
    // handler's errorReporter (replacing the one it held).
    SDFDeserializer(const uint8_t* buffer, uint32_t size, SDFCallbackHandlerInterface* handler);
    virtual ~SDFDeserializer();

    SDFDeserializer(const SDFDeserializer&) = delete;
    SDFDeserializer& operator=(const SDFDeserializer&) = delete;

    // Reads the whole buffer into the handler. False where reading stopped on
    // a failure; the verdict of a load is hasError in any case.
    virtual bool deserialize() = 0;
    // The format family: 200 or 300.
    virtual int getFormatVersion() const = 0;

    // The reader for the buffer's first message, which the caller owns:
    // "sdf_begin" (exactly) gives a version 3 reader; anything else, or no
    // handler, none, with "Could not create loader for sdf" logged.
    static std::unique_ptr<SDFDeserializer> createDeserializer(const uint8_t* buffer, uint32_t size,
                                                               SDFCallbackHandlerInterface* handler);

    bool hasError() const { return error_; }
    void setError() { error_ = true; }
    // True when the cursor has reached the buffer end; otherwise the error flag.
    bool isFinished() const;

    void nextMessage();
    // 0 when the current message's next item is a message name (field name)
    // equal to name in ASCII case folding, which is then consumed; else -1.
    int expectMessage(std::string_view name);
    int expectFieldName(std::string_view name);

    // Reports a missing required item of the current message and sets the
    // error flag; true when it reported, false (and silent) when not required.
    bool reportElementError(bool required, const char* file, int line, const char* function,
                            std::string_view what, int code);
    // Reports about a message of the caller's own reader; the error flag stays.
    void reportMessageError(const DP_Context* reader, const char* file, int line, const char* function,
                            std::string_view what, int code);
    void reportText(const char* file, int line, const char* function, const std::string& text);

    // An unnamed INT, or failing that an unnamed LLONG, into target.
    bool readIntOrLLong(int64_t& target, bool required);

    void addCrcObserver(const std::shared_ptr<utils::crc>& observer);
    void removeCrcObserver(const std::shared_ptr<utils::crc>& observer);

    uint32_t getMessageNumber() const { return messageNumber_; }

protected:
    // Text buffer sizes: names and tags, ordinary texts, embedded text lines.
    static constexpr int kNameSize = 256;
    static constexpr int kTextSize = 4097;
    static constexpr int kLineSize = 16385;

    int& pendingResult() { return pending_; }
    uint32_t& itemCount() { return itemCount_; }
    DP_Context* currentMessage() const { return message_; }
    const char* currentMessageName() const { return messageName_; }
    SDFCallbackHandlerInterface* handler() const { return handler_; }

    // The message convention in one call each. atMessage: moves on when the
    // current message is consumed and expects name (optional: false without a
    // report); requireMessage: the same, reporting a missing message.
    bool atMessage(std::string_view name);
    bool requireMessage(std::string_view name);
    // A field name that stands alone (a tag) at the cursor, in ASCII case
    // folding: consumed and counted when there, else false without a report.
    bool atFieldName(std::string_view name);

    // One element of the current message: code is a DP type code (named
    // codes take field), out its out places as DP_getElements takes them.
    // Field names compare in ASCII case folding. Stores the result as the
    // pending result and counts the item; a failure is reported as the
    // type's name with the field when required.
    template <class... Out>
    bool element(bool required, int32_t code, const char* field, Out... out)
    {
        return settle(required, code, field, readElement(code, field, out...));
    }
    bool namedInt(const char* field, int32_t& value, bool required = true);
    bool namedShort(const char* field, int16_t& value, bool required = true);
    bool namedByte(const char* field, uint8_t& value, bool required = true);
    bool namedLLong(const char* field, int64_t& value, bool required = true);
    bool namedStr(const char* field, std::string& text, bool required = true);
    bool unnamedInt(int32_t& value, bool required = true);
    bool unnamedShort(int16_t& value, bool required = true);
    bool unnamedStr(std::string& text, int bufferSize, bool required = true);
    // The message must end here ("DP_END").
    bool end();

private:
    template <class... Out>
    int readElement(int32_t code, const char* field, Out... out)
    {
        if ((code & 0xFF) != DP_NAMED)
            return DP_getElements(message_, code, out..., DP_MORE);
        const int result = DP_getElements(message_, code, field, out..., DP_MORE);
        // 2: a field name stands there but differs; read on when it differs
        // in letter case only.
        if (result != 2 || !fieldNameFolds(field))
            return result;
        uint8_t* const cursor = message_->cursor;
        const int32_t remaining = message_->remaining;
        DP_skipElement(message_);
        const int plain = DP_getElements(message_, code & ~0xFF, out..., DP_MORE);
        if (plain == 0)
            return 0;
        message_->cursor = cursor;
        message_->remaining = remaining;
        return plain + 1;
    }
    bool settle(bool required, int32_t code, const char* field, int result);
    bool fieldNameFolds(const char* field) const;
    int expectName(std::string_view name, int32_t kind);
    void refreshName();
    void feedObservers();

    bool error_ = false;
    const uint8_t* start_;
    const uint8_t* cursor_;
    const uint8_t* end_;
    DP_Context* message_ = nullptr;
    int32_t messageLength_ = 0;
    uint32_t messageNumber_ = 0;
    uint32_t itemCount_ = 0;
    char messageName_[33] = {};
    std::vector<std::shared_ptr<utils::crc>> observers_;
    SDFCallbackHandlerInterface* handler_;
    int pending_ = 0;
    // The progress function as it was when the reader was made.
    std::shared_ptr<const ProgressCallback> progress_;
};

// Reads a whole file image into file. False for a null buffer, fewer than 21
// bytes, no reader, or a failed read; file holds the model also when the
// read returned with the error flag set (the result is then false).
bool loadSDFFromBuffer(std::shared_ptr<sdf::model::SDFFile>& file, const uint8_t* buffer, uint64_t size);

} // namespace sdf::serialize
