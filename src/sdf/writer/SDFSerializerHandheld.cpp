// The writers' callbacks of the handheld logger and keyboard. Files hold the
// logged signal ids packed into "signals" messages below 512 bytes; a format
// 3 device takes one id per "signals" message. Only handheld devices (or a
// download whose target is unknown) get the logger; no device gets the
// keyboard.

#include <algorithm>

#include "sdf/writer/SDFDeviceSerializer_V2.h"
#include "sdf/writer/SDFDeviceSerializer_V3.h"
#include "sdf/writer/SDFSerializer_V2.h"
#include "sdf/writer/SDFSerializer_V3.h"

namespace sdf::serialize {

namespace {

constexpr uint32_t kSignalsLimit = 512;
constexpr uint32_t kIdRoom = 9; // a named "id" takes at most 8 bytes, the end tag one more
constexpr size_t kKeyNameLimit = 64;
constexpr size_t kButtonTextLimit = 256;
constexpr const char* kKeyValueFields[] = {"showval1", "showval2", "showval3", "showval4", "showval5"};
constexpr const char* kKeyNameFields[] = {"name1", "name2", "name3", "name4", "name5"};

// 0 is a download without a known target.
bool isHandheldTarget(uint32_t hardwareType)
{
    constexpr uint32_t kHandheldTypes[] = {0, 0x300, 0x502, 0x511};
    return std::find(std::begin(kHandheldTypes), std::end(kHandheldTypes), hardwareType) != std::end(kHandheldTypes);
}

} // namespace

// ---- Logger ----

void SDFSerializer_V2::writeLoggerBegin(int32_t filterType, int32_t destination, int32_t maxId, bool packed)
{
    beginMessage("vesk_logger_begin");
    putInt(filterType, "filtertype");
    putInt(destination, "destination");
    putInt(maxId, "max_id");
    finishMessage();
    remaining = uint32_t(maxId);
    loggerSignalsOpen = packed && maxId >= 1;
    if (loggerSignalsOpen)
        beginMessage("signals");
}

void SDFSerializer_V2::writeLoggerSignal(int32_t signalNr, bool packed)
{
    if (!hasRoom(remaining, "trying to serialize more vesk logger signal entries than max_id specifies"))
        return;
    if (!packed) {
        beginMessage("signals");
    } else if (getMessageLength() > kSignalsLimit - kIdRoom) {
        finishMessage();
        beginMessage("signals");
    }
    putInt(signalNr, "id");
    if (!packed)
        finishMessage();
    --remaining;
}

void SDFSerializer_V2::writeLoggerEnd()
{
    if (!allWritten(remaining, "missing vesk logger signal entries"))
        return;
    if (loggerSignalsOpen)
        finishMessage();
    loggerSignalsOpen = false;
    writeEmptyMessage("vesk_logger_end");
}

void SDFSerializer_V2::veskLoggerBegin(int32_t filterType, int32_t destination, int32_t maxId)
{
    if (active)
        writeLoggerBegin(filterType, destination, maxId, true);
}

void SDFSerializer_V2::veskLoggerSignal(int32_t signalNr)
{
    if (active)
        writeLoggerSignal(signalNr, true);
}

void SDFSerializer_V2::veskLoggerEnd()
{
    if (active)
        writeLoggerEnd();
}

void SDFDeviceSerializer_V2::veskLoggerBegin(int32_t filterType, int32_t destination, int32_t maxId)
{
    if (isHandheldTarget(getDeviceType()))
        SDFSerializer_V2::veskLoggerBegin(filterType, destination, maxId);
}

void SDFDeviceSerializer_V2::veskLoggerSignal(int32_t signalNr)
{
    if (isHandheldTarget(getDeviceType()))
        SDFSerializer_V2::veskLoggerSignal(signalNr);
}

void SDFDeviceSerializer_V2::veskLoggerEnd()
{
    if (isHandheldTarget(getDeviceType()))
        SDFSerializer_V2::veskLoggerEnd();
}

// The wrapped writer keeps the count; the factory wraps only writers of the
// format 2 family.
void SDFDeviceSerializer_V3::veskLoggerBegin(int32_t filterType, int32_t destination, int32_t maxId)
{
    auto* writer = dynamic_cast<SDFSerializer_V2*>(inner.get());
    if (writer != nullptr && isHandheldTarget(getDeviceType()))
        writer->writeLoggerBegin(filterType, destination, maxId, false);
}

void SDFDeviceSerializer_V3::veskLoggerSignal(int32_t signalNr)
{
    auto* writer = dynamic_cast<SDFSerializer_V2*>(inner.get());
    if (writer != nullptr && isHandheldTarget(getDeviceType()))
        writer->writeLoggerSignal(signalNr, false);
}

void SDFDeviceSerializer_V3::veskLoggerEnd()
{
    auto* writer = dynamic_cast<SDFSerializer_V2*>(inner.get());
    if (writer != nullptr && isHandheldTarget(getDeviceType()))
        writer->writeLoggerEnd();
}

// ---- Keyboard ----

bool SDFSerializer_V2::writeKey(int key, int32_t signalNr, const std::string& name)
{
    const auto index = size_t(key - 1);
    putInt(signalNr, kKeyValueFields[index]);
    if (exceedsLimit(name, kKeyNameLimit, kKeyNameFields[index], "Vesk Key", name))
        return false;
    putString(name, "name");
    return true;
}

// Format 2 has keys 1 and 2, each with its name as it is.
void SDFSerializer_V2::veskKeyboardBegin(int32_t showval1, const std::string& name1, int32_t showval2,
                                         const std::string& name2, int32_t, const std::string&, int32_t,
                                         const std::string&, int32_t, const std::string&, int32_t maxButton)
{
    if (!active)
        return;
    beginMessage("vesk_keyboard_begin");
    if (!writeKey(1, showval1, name1) || !writeKey(2, showval2, name2))
        return;
    putInt(maxButton, "max_btn");
    finishMessage();
}

// Format 3 has five keys; a key that shows no signal is written without its
// name.
void SDFSerializer_V3::veskKeyboardBegin(int32_t showval1, const std::string& name1, int32_t showval2,
                                         const std::string& name2, int32_t showval3, const std::string& name3,
                                         int32_t showval4, const std::string& name4, int32_t showval5,
                                         const std::string& name5, int32_t maxButton)
{
    static const std::string kNoName;
    const int32_t values[] = {showval1, showval2, showval3, showval4, showval5};
    const std::string* names[] = {&name1, &name2, &name3, &name4, &name5};
    beginMessage("vesk_keyboard_begin");
    for (int key = 1; key <= 5; ++key) {
        const int32_t value = values[key - 1];
        if (!writeKey(key, value, value == -1 ? kNoName : *names[key - 1]))
            return;
    }
    putInt(maxButton, "max_btn");
    finishMessage();
}

void SDFSerializer_V2::veskKeyboardButton(int32_t id, const std::string& text)
{
    if (!active)
        return;
    beginMessage("btn");
    putInt(id, "id");
    if (exceedsLimit(text, kButtonTextLimit, "text", "Button", " "))
        return;
    putString(text, "text");
    finishMessage();
}

void SDFSerializer_V2::veskKeyboardEnd()
{
    if (active)
        writeEmptyMessage("vesk_keyboard_end");
}

} // namespace sdf::serialize
