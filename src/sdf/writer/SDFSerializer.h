#pragma once
// The abstract SDF writer: the callbacks of the version classes turn SDF
// elements into DP messages through the message primitives below. The writer
// counts messages and elements, hands every message to its sink and lets its
// CRC observers see every completed message, start tag through end tag.
//
// Failure: the first failed write is reported (sink, "serializing" error
// stream) and sets the error flag, which stays set for the rest of the
// stream; while it is set every primitive does nothing. The caller asks
// hasError once at the end.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Crc.h"
#include "core/LoadSettings.h"
#include "dp/DpCodec.h"
#include "sdf/reader/SDFCallbackHandlerInterface.h"
#include "sdf/writer/SDFSerializeHandler.h"

namespace sdf::serialize {

class SDFSerializer : public SDFCallbackHandlerInterface {
public:
    SDFSerializer(SDFSerializeHandler* sink, uint32_t deviceType);
    ~SDFSerializer() override;

    // Writers keep no current item.
    void setCurrentItem(std::shared_ptr<utils::BaseItem> item) override;
    std::shared_ptr<sdf::model::SDFBaseItem> getCurrentItem() override;

    virtual bool hasError();
    // An empty pointer is ignored.
    virtual void addCrcObserver(std::shared_ptr<utils::crc> observer);
    // Removes every entry that points to that engine.
    virtual void removeCrcObserver(std::shared_ptr<utils::crc> observer);
    // Entry index of the finished section CRCs; std::out_of_range beyond them.
    virtual std::shared_ptr<utils::crc> getSectionCrc(uint64_t index);
    virtual uint32_t getVersion();

    virtual void startMessage(const char* name);
    // With a null name the element is written bare.
    virtual void writeInt(int32_t value, const char* name);
    virtual void writeLong(int32_t value, const char* name);
    virtual void writeBin(const uint8_t* data, uint32_t length, const char* name);
    virtual void writeByte(int8_t value, const char* name);
    virtual void writeDouble(double value);
    virtual void writeLLong(int64_t value, const char* name);
    virtual void writeShort(int16_t value, const char* name);
    virtual void writeCString(const char* text, const char* name);
    virtual void writeString(const std::string& text, const char* name);
    // A bare field name; a null name appends nothing.
    virtual void writeName(const char* name);
    virtual void endMessage();
    // Reports text when the latest primitive failed; answers its result.
    virtual int32_t check(const char* file, int32_t line, const char* function, const char* text);
    virtual void reportSerializeError(const char* file, int32_t line, const char* function, const char* text);
    virtual void reportWarning(const char* file, int32_t line, const char* function, const char* text);
    virtual void reportDebug(const char* file, int32_t line, const char* function, const char* text);
    virtual uint32_t getDeviceType();
    virtual void saveState();
    // Undoes every element appended since saveState.
    virtual void restoreState();
    // Bytes of the current message so far, from its start tag.
    virtual uint32_t getMessageLength();
    // Clears the latest primitive's result; an error already reported stays.
    virtual void clearError();
    virtual int32_t getLastError();

    // Reports "The <field> of the <container> \"<shown>\" exeeds the Limit of
    // <limit> characters." and answers true when text is longer than limit
    // bytes; the limit itself passes.
    // The primitives with their check: "could not start message <name>",
    // "could not correctly end message", "could not write [named] int",
    // "could not write [named] string".
    void beginMessage(const char* name);
    void finishMessage();
    void putInt(int32_t value, const char* name);
    void putString(const std::string& text, const char* name);

    // Keeps a finished section CRC (device writers, in section order).
    void addSectionCrc(std::shared_ptr<utils::crc> crc);

    bool exceedsLimit(const std::string& text, size_t limit, const char* field, const char* container,
                      const std::string& shown);

protected:
    // Runs every primitive: false once the error flag is set.
    bool writing() const { return !errorFlag; }
    // One DP append ended with DP_MORE, its result kept in lastError.
    template <typename... Args>
    void append(Args... args);
    // The named form of code when name is not null, else the bare one.
    template <typename... Value>
    void appendValue(int32_t code, const char* name, Value... value);

    std::vector<std::shared_ptr<utils::crc>> crcObservers;
    bool errorFlag = false;
    uint32_t messageCount = 0;
    uint32_t elementCount = 0;
    DP_Context* message = nullptr;
    DP_Context savedMessage{};
    uint32_t savedElementCount = 0;
    int32_t lastError = 0;
    uint32_t version = 0;
    SDFSerializeHandler* sink;
    std::vector<std::shared_ptr<utils::crc>> sectionCrcs;
    uint32_t deviceType;

private:
    // The progress callback as it was when the writer was made.
    std::shared_ptr<const ProgressCallback> progress_;
    std::string progressText_;
};

} // namespace sdf::serialize
