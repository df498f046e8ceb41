#include "sdf/reader/SDFDeserializer.h"

#include "core/Crc.h"
#include "core/ErrorStream.h"
#include "core/LoadSettings.h"
#include "sdf/model/SDFFile.h"
#include "sdf/reader/SDFCallbackHandlerInterface.h"
#include "sdf/reader/SDFDeserializer_V2.h"
#include "sdf/reader/SDFDeserializer_V3.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <sstream>
#include <string>

namespace sdf::serialize {
namespace {

constexpr const char* kCategory = "sdf.deserialize";
constexpr int kPrintSize = 2048;

// The names of the element codes in the reports, by unnamed code.
struct CodeName {
    int32_t code;
    const char* name;
};
constexpr CodeName kCodeNames[] = {
    {DP_BYTE, "DP_BYTE"}, {DP_SHORT, "DP_SHORT"}, {DP_USHORT, "DP_USHORT"}, {DP_INT, "DP_INT"},
    {DP_UINT, "DP_UINT"}, {DP_LONG, "DP_LONG"},   {DP_STR, "DP_STR"},       {DP_BIN, "DP_BIN"},
    {DP_DBL, "DP_DBL"},   {DP_LLONG, "DP_LLONG"}, {DP_ULLONG, "DP_ULLONG"}, {DP_END, "DP_END"},
};

std::string codeText(int32_t code, const char* field)
{
    const bool named = (code & 0xFF) == DP_NAMED;
    const int32_t plain = named ? code & ~0xFF : code;
    std::string text = "DP_";
    for (const CodeName& entry : kCodeNames) {
        if (entry.code == plain) {
            text = entry.name;
            break;
        }
    }
    if (named) {
        text.insert(3, "NAMED_");
        text += " \"";
        text += field ? field : "";
        text += '"';
    }
    return text;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool foldedEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

int clampedLength(const uint8_t* from, const uint8_t* to)
{
    return static_cast<int>(std::min<ptrdiff_t>(to - from, INT_MAX));
}

// The message of reader as text, at most kPrintSize characters.
void printMessage(const DP_Context* reader, char (&text)[kPrintSize])
{
    text[0] = '\0';
    if (reader != nullptr)
        DP_printMessageToBuffer_(reader, text, kPrintSize);
}

} // namespace

SDFDeserializer::SDFDeserializer(const uint8_t* buffer, uint32_t size, SDFCallbackHandlerInterface* handler)
    : start_(buffer), cursor_(buffer), end_(buffer + size), handler_(handler),
      progress_(utils::getProgressCallback())
{
    if (handler_) {
        handler_->errorReporter = [this](const std::string& file, int line, const std::string& function,
                                         const std::string& text, bool error) {
            if (error)
                setError();
            log(file.c_str(), line, function.c_str(), text, error);
        };
    }
}

SDFDeserializer::~SDFDeserializer()
{
    DP_closeReader(message_);
    if (handler_)
        handler_->errorReporter = nullptr;
}

bool SDFDeserializer::foldedEquals(std::string_view a, std::string_view b)
{
    return foldedEqual(a, b);
}

bool SDFDeserializer::finishFile()
{
    if (pending_ == 0)
        nextMessage();
    if (isFinished())
        return true;
    reportText("", 0, "", "the file contains data behind the SDF.");
    setError();
    return false;
}

bool SDFDeserializer::isFinished() const
{
    return cursor_ >= end_ ? true : error_;
}

void SDFDeserializer::nextMessage()
{
    if (message_)
        cursor_ = message_->cursor;
    if (progress_ && *progress_)
        (*progress_)(static_cast<int>(cursor_ - start_), static_cast<int>(end_ - start_), "Loading SDF");

    const int offset = DP_findMessageStart(cursor_, clampedLength(cursor_, end_));
    if (offset < 0) {
        refreshName();
        return;
    }
    cursor_ += offset;
    int left = clampedLength(cursor_, end_);
    int length = DP_getMessageLengthTolerant(cursor_, left);
    while (left > 2 && length == 2) {
        cursor_ += 2;
        left -= 2;
        length = DP_getMessageLengthTolerant(cursor_, left);
    }
    DP_Context* opened = length < 0 ? nullptr : DP_openReader(cursor_, length);
    if (opened == nullptr) {
        setError();
        reportText("", 0, "", "File contains broken message.");
        refreshName();
        return;
    }
    feedObservers();
    DP_closeReader(message_);
    message_ = opened;
    messageLength_ = length;
    itemCount_ = 0;
    ++messageNumber_;
    refreshName();
}

void SDFDeserializer::feedObservers()
{
    if (!message_)
        return;
    for (const auto& observer : observers_)
        observer->update(message_->message, static_cast<size_t>(messageLength_));
}

void SDFDeserializer::refreshName()
{
    char name[sizeof messageName_] = {};
    if (message_ && DP_getReaderMessageName(message_, name, sizeof name) == 0)
        std::memcpy(messageName_, name, sizeof name);
}

int SDFDeserializer::expectName(std::string_view name, int32_t kind)
{
    if (!message_ || message_->cursor >= end_ || message_->remaining <= 0 || DP_getElementType(message_) != kind)
        return -1;
    char found[kNameSize];
    int size = sizeof found;
    if (DP_getElementValue(message_, found, &size) != 0 || !foldedEqual(std::string_view(found, std::strlen(found)), name))
        return -1;
    DP_skipElement(message_);
    return 0;
}

int SDFDeserializer::expectMessage(std::string_view name)
{
    return expectName(name, DP_NAME);
}

int SDFDeserializer::expectFieldName(std::string_view name)
{
    return expectName(name, DP_FIELD_NAME);
}

bool SDFDeserializer::fieldNameFolds(const char* field) const
{
    if (DP_getElementType(message_) != DP_FIELD_NAME)
        return false;
    char found[kNameSize];
    int size = sizeof found;
    return DP_getElementValue(message_, found, &size) == 0 &&
           foldedEqual(std::string_view(found, std::strlen(found)), field);
}

bool SDFDeserializer::reportElementError(bool required, const char* file, int line, const char* function,
                                         std::string_view what, int code)
{
    if (!required)
        return false;
    char text[kPrintSize];
    printMessage(message_, text);
    std::ostringstream out;
    out << "required " << what << (itemCount_ != 0 ? " missing in dpmsg " : " dpmsg not found, got dpmsg ")
        << messageNumber_ << ':' << itemCount_ << '(' << text << ") errorcode: " << code;
    log(file, line, function, out.str(), true);
    setError();
    return true;
}

void SDFDeserializer::reportMessageError(const DP_Context* reader, const char* file, int line,
                                         const char* function, std::string_view what, int code)
{
    char text[kPrintSize];
    printMessage(reader, text);
    std::ostringstream out;
    out << "required " << what << " missing: " << code << '(' << text << ')';
    log(file, line, function, out.str(), true);
}

void SDFDeserializer::reportText(const char* file, int line, const char* function, const std::string& text)
{
    log(file, line, function, text, true);
}

void SDFDeserializer::log(const char* file, int line, const char* function, const std::string& text, bool error)
{
    debug::ErrorStream(file, line, function, kCategory) << text;
    // A file that reports an error per item (unknown events) keeps the
    // loader's text short: the first ones say where reading went wrong.
    constexpr size_t kKeptTexts = 8;
    if (error && errorTexts_.size() < kKeptTexts)
        errorTexts_.push_back(text);
}

bool SDFDeserializer::readIntOrLLong(int64_t& target, bool required)
{
    int32_t small = 0;
    pending_ = DP_getElements(message_, DP_INT, &small, DP_MORE);
    if (pending_ == 0) {
        target = small;
        ++itemCount_;
        return true;
    }
    long long wide = 0;
    pending_ = DP_getElements(message_, DP_LLONG, &wide, DP_MORE);
    if (pending_ == 0) {
        target = wide;
        ++itemCount_;
        return true;
    }
    reportElementError(required, "", 0, "", "DP_LLONG", pending_);
    return false;
}

void SDFDeserializer::addCrcObserver(const std::shared_ptr<utils::crc>& observer)
{
    if (observer)
        observers_.push_back(observer);
}

void SDFDeserializer::removeCrcObserver(const std::shared_ptr<utils::crc>& observer)
{
    std::erase(observers_, observer);
}

bool SDFDeserializer::atMessage(std::string_view name)
{
    if (pending_ == 0)
        nextMessage();
    pending_ = expectMessage(name);
    if (pending_ != 0)
        return false;
    ++itemCount_;
    return true;
}

bool SDFDeserializer::requireMessage(std::string_view name)
{
    if (atMessage(name))
        return true;
    reportElementError(true, "", 0, "", name, pending_);
    return false;
}

bool SDFDeserializer::atFieldName(std::string_view name)
{
    pending_ = expectFieldName(name);
    if (pending_ != 0)
        return false;
    ++itemCount_;
    return true;
}

bool SDFDeserializer::settle(bool required, int32_t code, const char* field, int result)
{
    pending_ = result;
    if (result == 0) {
        ++itemCount_;
        return true;
    }
    if (required)
        reportElementError(true, "", 0, "", codeText(code, field), result);
    return false;
}

bool SDFDeserializer::namedInt(const char* field, int32_t& value, bool required)
{
    return element(required, DP_NAMED_INT, field, &value);
}

bool SDFDeserializer::namedShort(const char* field, int16_t& value, bool required)
{
    return element(required, DP_NAMED_SHORT, field, &value);
}

bool SDFDeserializer::namedByte(const char* field, uint8_t& value, bool required)
{
    return element(required, DP_NAMED_BYTE, field, &value);
}

bool SDFDeserializer::namedLLong(const char* field, int64_t& value, bool required)
{
    long long wide = value;
    const bool read = element(required, DP_NAMED_LLONG, field, &wide);
    if (read)
        value = wide;
    return read;
}

bool SDFDeserializer::namedStr(const char* field, std::string& text, bool required)
{
    char buffer[kTextSize];
    if (!element(required, DP_NAMED_STR, field, static_cast<char*>(buffer), static_cast<int>(sizeof buffer)))
        return false;
    text.assign(buffer);
    return true;
}

bool SDFDeserializer::unnamedInt(int32_t& value, bool required)
{
    return element(required, DP_INT, nullptr, &value);
}

bool SDFDeserializer::unnamedShort(int16_t& value, bool required)
{
    return element(required, DP_SHORT, nullptr, &value);
}

bool SDFDeserializer::unnamedStr(std::string& text, int bufferSize, bool required)
{
    char buffer[kLineSize];
    const int size = std::min(bufferSize, kLineSize);
    if (!element(required, DP_STR, nullptr, static_cast<char*>(buffer), size))
        return false;
    text.assign(buffer);
    return true;
}

bool SDFDeserializer::end()
{
    pending_ = DP_getElements(message_, DP_END);
    return settle(true, DP_END, nullptr, pending_);
}

std::unique_ptr<SDFDeserializer> SDFDeserializer::createDeserializer(const uint8_t* buffer, uint32_t size,
                                                                     SDFCallbackHandlerInterface* handler)
{
    char name[33] = {};
    if (buffer != nullptr)
        DP_getMessageName(buffer, static_cast<int>(std::min<uint32_t>(size, INT_MAX)), name, sizeof name);
    // A reader without a handler would have nobody to call.
    if (handler != nullptr && std::strcmp(name, "sdf_begin") == 0)
        return std::make_unique<SDFDeserializer_V3>(buffer, size, handler);
    if (handler != nullptr && std::strcmp(name, "SDF") == 0)
        return std::make_unique<SDFDeserializer_V2>(buffer, size, handler);
    debug::ErrorStream("", 0, "", "sdf.parser") << "Could not create loader for sdf";
    return nullptr;
}

} // namespace sdf::serialize
