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
#include <span>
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
class DummySDFBaseItem;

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
    // "sdf_begin" (exactly) gives a version 3 reader, "SDF" (exactly) a
    // version 2 one; anything else, or no handler, none, with "Could not
    // create loader for sdf" logged.
    static std::unique_ptr<SDFDeserializer> createDeserializer(const uint8_t* buffer, uint32_t size,
                                                               SDFCallbackHandlerInterface* handler);

    // ASCII case folding, as message names and tags compare.
    static bool foldedEquals(std::string_view a, std::string_view b);

    bool hasError() const { return error_; }
    void setError() { error_ = true; }
    // True when the cursor has reached the buffer end; otherwise the error flag.
    bool isFinished() const;

    void nextMessage();
    // After the last block: true when nothing is left but the buffer's end
    // (or the error flag is set already); otherwise "the file contains data
    // behind the SDF." is logged, the error flag set and false answered.
    bool finishFile();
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
    // The texts of the errors reported so far (the first few), for the
    // loader's own message.
    const std::vector<std::string>& errorTexts() const { return errorTexts_; }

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
    // An element of bytes; a required one that is missing is reported as what.
    bool readBytes(int32_t code, const char* field, std::span<const uint8_t>& bytes, const char* what,
                   bool required);

    // The comment and alias messages that may follow an item: format 3 reads
    // them, format 2 has none. The shared block readers call it after each
    // item where format 3 allows them.
    virtual bool readItemAttributes() { return true; }

public:
    // Block readers both formats share (SDFDeserializerBlocks.cpp); each
    // answers true when its block was read or is absent.
    bool deserializeMacros();
    // Any number of event blocks, each read by readEventDefinitions.
    bool deserializeEvents();
    bool deserializeJORQSetup();
    bool deserializeVeskLogger();
    bool deserializeCooling();
    bool deserializeSequences();
    bool deserializeTovrinUI();
    // One menu entry; calls itself for the entries of a submenu.
    bool deserializeTovrinUIEntry();
    // Submenu levels a menu may nest; one more fails the menu.
    static constexpr int kMaximumMenuDepth = 32;

protected:
    // The "event_def" messages of one block of the category; this reader
    // knows none.
    virtual bool readEventDefinitions(int32_t category);
    // One macro: "macro_begin", max_command command places, "macro_end".
    bool readMacro();
    // One command place of a macro, whose messages differ between the
    // formats; this reader knows none and reports the place.
    virtual bool readMacroCommand(int32_t position);
    // The menu's macro selection entry, whose form differs between the
    // formats: taken false (and true answered) when the current message is
    // not one, as for a reader that knows none.
    virtual bool readMenuSelectionEntry(bool& taken)
    {
        taken = false;
        return true;
    }
    // The source setup after its begin test: can_speed's default, and whether
    // an entry's end is read before it is handed on.
    bool readSourceSetup(int32_t canSpeedDefault, bool endBeforeHandOn);
    // The keyboard's "btn" list, then "vesk_keyboard_end".
    bool readKeyboardButtons();

    // Lists of the simplified LIN description both formats share
    // (SDFDeserializerLIN.cpp). The signal and frame list heads read the
    // count and hand the head on.
    bool readLINHeader();
    bool readLINSignalsHead(int32_t& count);
    bool readLINFramesHead(int32_t& count);
    bool readLINNodes();
    // The optional sporadic and event-triggered frame lists; with
    // sporadicStopsAtEnd a -1 closes a sporadic frame's list as it does an
    // event-triggered one's.
    bool readLINFrameLists(bool sporadicStopsAtEnd);
    // Schedule tables; an absent optional head still ends the (empty) list.
    // eventKey is the key of the event-triggered entry.
    bool readLINSchedules(bool headRequired, const char* eventKey);
    bool readLINScheduleEntry(bool& found, const char* eventKey);
    // Encoding types; limited reads at most max_enc encodings per message.
    bool readLINEncodingTypes(bool limited);
    // The fields of a list head after its name: the count, a second number
    // when secondField is set (left as it is when optional and absent), then
    // the end of the message.
    bool readListHead(const char* countField, int32_t& count, const char* secondField = nullptr,
                      int32_t* second = nullptr, bool secondRequired = true);

    // The emulation setup (SDFDeserializerEmulation.cpp): the begin message
    // (flags required or optional), the nodes, the list head, the format's
    // own definitions (readSigfuncDefinition), the triggers and the end.
    bool readEmulationSetup(bool flagsRequired);
    // One signal-function definition, kept in the classic lists; a format 3
    // definition may lower the trigger counts still to read. This reader
    // knows none.
    virtual bool readSigfuncDefinition(int32_t& frameTriggers, int32_t& timeTriggers);
    // A trigger naming a definition by its place; one naming no definition
    // fails the block with a report of its own.
    bool readSigfuncTrigger(bool time);

    // The classic signal-function definitions of the emulation setup being
    // read, by position: parameter list, name and (format 3) the placeholder
    // of their comments, empty once a function took them.
    std::vector<std::vector<int64_t>> classicParameters_;
    std::vector<std::string> classicNames_;
    std::vector<std::shared_ptr<DummySDFBaseItem>> classicPlaceholders_;
    // Kept across messages so that texts reuse their storage.
    std::string itemName_;
    std::string text_;
    std::vector<uint8_t> bytes_;
    // Submenus open around the menu entry being read.
    int menuDepth_ = 0;
    // The "virtual" count of the signal list head read last.
    int32_t virtualSignals_ = 0;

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

    // Logs the text in the reader's category; an error's text is kept for
    // errorTexts.
    void log(const char* file, int line, const char* function, const std::string& text, bool error);

    bool error_ = false;
    std::vector<std::string> errorTexts_;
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

} // namespace sdf::serialize
