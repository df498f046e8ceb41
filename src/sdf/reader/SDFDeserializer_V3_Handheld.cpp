// Version 3 reading of the handheld keyboard's begin message: keys 1 and 2,
// optionally 3 to 5, and max_btn. The buttons are read by the shared reader.

#include "sdf/reader/SDFDeserializer_V3.h"

#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include <array>

namespace sdf::serialize {

bool SDFDeserializer_V3::deserializeVeskKeyboard()
{
    if (!atMessage("vesk_keyboard_begin"))
        return true;
    static constexpr const char* kKeyFields[] = {"showval1", "showval2", "showval3", "showval4", "showval5"};
    std::array<int32_t, 5> values{-1, -1, -1, -1, -1};
    std::array<std::string, 5>& names = keyNames_;
    for (auto& name : names)
        name.clear();
    // Keys 1 and 2 are required; 3 to 5 each only after the one before.
    for (size_t key = 0; key < values.size(); ++key) {
        const bool required = key < 2;
        if (!namedInt(kKeyFields[key], values[key], required)) {
            if (required)
                return false;
            break;
        }
        if (!namedStr("name", names[key]))
            return false;
    }
    int32_t maxButtons = 0;
    if (!namedInt("max_btn", maxButtons) || !end())
        return false;
    handler()->veskKeyboardBegin(values[0], names[0], values[1], names[1], values[2], names[2], values[3], names[3],
                                 values[4], names[4], maxButtons);
    return readItemAttributes() && readKeyboardButtons();
}

} // namespace sdf::serialize
