/*
 * Builds DP messages one at a time in a context lent by the sink: startMessage fetches it, the
 * write primitives append to it, and endMessage has the sink complete it and then feeds its bytes
 * to the CRC observers. Two error states work together: lastError holds the latest primitive's
 * result and can be cleared, while errorFlag is set by reportSerializeError and stops later
 * primitives. A raw primitive only records its failure, so check must follow before the next one
 * overwrites the result; beginMessage, finishMessage, putInt and putString bundle both steps.
 */
#include "sdf/writer/SDFSerializer.h"

#include <algorithm>
#include <stdexcept>

#include "core/ErrorStream.h"
#include "core/MessageHandler.h"

namespace sdf::serialize {

namespace {
constexpr const char* kCategory = "serializing";
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }
} // namespace

SDFSerializer::SDFSerializer(SDFSerializeHandler* sink, uint32_t deviceType)
    : sink(sink), deviceType(deviceType), progress_(utils::getProgressCallback())
{
}

SDFSerializer::~SDFSerializer() = default;

void SDFSerializer::setCurrentItem(std::shared_ptr<utils::BaseItem>) {}

std::shared_ptr<sdf::model::SDFBaseItem> SDFSerializer::getCurrentItem() { return {}; }

bool SDFSerializer::hasError() { return errorFlag; }

void SDFSerializer::addCrcObserver(std::shared_ptr<utils::crc> observer)
{
    if (observer) {
        crcObservers.push_back(std::move(observer));
    }
}

void SDFSerializer::removeCrcObserver(std::shared_ptr<utils::crc> observer)
{
    std::erase(crcObservers, observer);
}

std::shared_ptr<utils::crc> SDFSerializer::getSectionCrc(uint64_t index) { return sectionCrcs.at(index); }

void SDFSerializer::addSectionCrc(std::shared_ptr<utils::crc> crc) { sectionCrcs.push_back(std::move(crc)); }

uint32_t SDFSerializer::getVersion() { return version; }

void SDFSerializer::startMessage(const char* name)
{
    if (!writing()) {
        return;
    }
    if (progress_ && *progress_) {
        progressText_.assign("Generating device data (").append(orEmpty(name)).append(")");
        (*progress_)(0, 0, progressText_);
    }
    message = sink != nullptr ? sink->getBuffer(name) : nullptr;
    // Without a sink, or when the sink answers null, the result is -1 and nothing is counted. With
    // a message the name counts as element 1, so two ints after it bring elementCount to 3.
    lastError = message != nullptr ? 0 : -1;
    if (lastError == 0) {
        ++elementCount;
    }
}

template <typename... Args>
void SDFSerializer::append(Args... args)
{
    // DP_MORE ends the argument list but leaves the message open for further appends. A failed
    // append is not counted, which keeps elementCount at the elements written before it.
    lastError = DP_addElements(message, args..., DP_MORE);
    if (lastError == 0) {
        ++elementCount;
    }
}

template <typename... Value>
void SDFSerializer::appendValue(int32_t code, const char* name, Value... value)
{
    if (!writing()) {
        return;
    }
    // The named form sets DP_NAMED in the type code and passes the name ahead of the value: 5 goes
    // out as DP_INT | DP_NAMED, name, 5 or as DP_INT, 5.
    if (name != nullptr) {
        append(code | DP_NAMED, name, value...);
    } else {
        append(code, value...);
    }
}

void SDFSerializer::writeInt(int32_t value, const char* name) { appendValue(DP_INT, name, int(value)); }

void SDFSerializer::writeLong(int32_t value, const char* name) { appendValue(DP_LONG, name, value); }

void SDFSerializer::writeBin(const uint8_t* data, uint32_t length, const char* name)
{
    // Null data is written as an element of length 0 that still has a valid address. The cap keeps
    // a length above 2147483647 from turning negative in the cast to int.
    static const uint8_t kNoBytes = 0;
    const void* bytes = data != nullptr ? static_cast<const void*>(data) : &kNoBytes;
    const int count = data != nullptr ? int(std::min<uint32_t>(length, INT32_MAX)) : 0;
    appendValue(DP_BIN, name, bytes, count);
}

void SDFSerializer::writeByte(int8_t value, const char* name) { appendValue(DP_BYTE, name, int(value)); }

void SDFSerializer::writeDouble(double value) { appendValue(DP_DBL, nullptr, value); }

void SDFSerializer::writeLLong(int64_t value, const char* name)
{
    appendValue(DP_LLONG, name, static_cast<long long>(value));
}

void SDFSerializer::writeShort(int16_t value, const char* name) { appendValue(DP_SHORT, name, int(value)); }

void SDFSerializer::writeCString(const char* text, const char* name) { appendValue(DP_STR, name, orEmpty(text)); }

void SDFSerializer::writeString(const std::string& text, const char* name) { writeCString(text.c_str(), name); }

void SDFSerializer::writeName(const char* name)
{
    if (writing() && name != nullptr) {
        append(DP_FIELD_NAME, name);
    }
}

void SDFSerializer::endMessage()
{
    if (!writing()) {
        return;
    }
    // messageDone must come before the observers because it adds the end tag that they have to
    // see. The context stays readable afterwards, until the next getBuffer call.
    lastError = sink != nullptr && message != nullptr ? sink->messageDone() : -1;
    if (lastError != 0) {
        return; // check reports it; the message reaches no observer
    }
    const auto length = static_cast<size_t>(message->length);
    for (const auto& observer : crcObservers) {
        observer->update(message->message, length);
    }
    ++messageCount;
    elementCount = 0;
}

void SDFSerializer::beginMessage(const char* name)
{
    startMessage(name);
    if (getLastError() != 0) {
        const std::string text = std::string("could not start message ") + orEmpty(name);
        check("", 0, "", text.c_str());
    }
}

void SDFSerializer::finishMessage()
{
    endMessage();
    check("", 0, "", "could not correctly end message");
}

void SDFSerializer::putInt(int32_t value, const char* name)
{
    writeInt(value, name);
    check("", 0, "", name != nullptr ? "could not write named int" : "could not write int");
}

void SDFSerializer::putString(const std::string& text, const char* name)
{
    writeString(text, name);
    check("", 0, "", name != nullptr ? "could not write named string" : "could not write string");
}

int32_t SDFSerializer::check(const char* file, int32_t line, const char* function, const char* text)
{
    // lastError is left as it is, so later checks answer the same failure again; errorFlag keeps
    // it from being reported twice.
    if (lastError != 0) {
        reportSerializeError(file, line, function, text);
    }
    return lastError;
}

void SDFSerializer::reportSerializeError(const char* file, int32_t line, const char* function, const char* text)
{
    if (errorFlag) {
        return; // only the first failure of a stream is reported
    }
    // A limit or count violation arrives here without a failed primitive, so the error code passed
    // on can be 0.
    if (sink != nullptr) {
        sink->reportError(file, line, function, messageCount, elementCount, lastError, text);
    }
    if (text != nullptr) {
        debug::ErrorStream(file, line, function, kCategory) << text;
    }
    errorFlag = true;
}

void SDFSerializer::reportWarning(const char* file, int32_t line, const char* function, const char* text)
{
    debug::getMessageHandler().report(debug::MessageKindWarning, orEmpty(file), line, orEmpty(function), kCategory,
                                      orEmpty(text));
}

void SDFSerializer::reportDebug(const char* file, int32_t line, const char* function, const char* text)
{
    debug::getMessageHandler().report(debug::MessageKindDebug, orEmpty(file), line, orEmpty(function), kCategory,
                                      orEmpty(text));
}

uint32_t SDFSerializer::getDeviceType() { return deviceType; }

void SDFSerializer::saveState()
{
    if (message != nullptr) {
        savedMessage = *message;
        savedElementCount = elementCount;
    }
}

void SDFSerializer::restoreState()
{
    // The byte pointers must match, so that a state saved in another buffer is not put into this
    // message. If the message grew from 120 to 180 bytes since saveState, its length is 120 again
    // and the next append overwrites the undone elements.
    if (message != nullptr && savedMessage.message == message->message) {
        *message = savedMessage;
        elementCount = savedElementCount;
    }
}

uint32_t SDFSerializer::getMessageLength()
{
    return message != nullptr && message->length > 0 ? uint32_t(message->length) : 0;
}

// Together with restoreState this lets a caller go on after a raw write that failed, as long as
// check has not reported it.
void SDFSerializer::clearError() { lastError = 0; }

int32_t SDFSerializer::getLastError() { return lastError; }

bool SDFSerializer::exceedsLimit(const std::string& text, size_t limit, const char* field, const char* container,
                                 const std::string& shown)
{
    // Lengths are counted in bytes: with a limit of 64, a text of 64 passes and one of 65 is
    // refused. A UTF-8 character can take several of them.
    if (text.size() <= limit) {
        return false;
    }
    // After an earlier failure the answer is still true, so the caller stops, but no text is built
    // because it would be dropped.
    if (hasError()) {
        return true;
    }
    const std::string report = std::string("The ") + field + " of the " + container + " \"" + shown +
                               "\" exeeds the Limit of " + std::to_string(limit) + " characters.";
    reportSerializeError("", 0, "", report.c_str());
    return true;
}

} // namespace sdf::serialize
