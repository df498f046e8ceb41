// Model creation of the JORQ setup, the handheld logger and keyboard: the
// section's own items take the values; signal numbers are positions in the
// section's bus description, and one that names no signal links nothing.
// None of these callbacks changes the current item.

#include "sdf/creator/SDFModelCreator.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/JORQSetup.h"
#include "sdf/model/JORQSignalVisibility.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskKeyboardButton.h"
#include "sdf/model/VeskLogger.h"

namespace sdf::serialize {

// Uses section_ without a test, so callers check holdsBusSection first.
std::shared_ptr<sdf::model::AbstractSignal> SDFModelCreator::signalAtIndex(int32_t number) const
{
    // A negative number is stopped before the cast, which would turn -1 into the largest 64-bit
    // index.
    return number < 0 ? nullptr : section_->getSignalByIndex(static_cast<uint64_t>(number));
}

void SDFModelCreator::jorqSetupBegin(int32_t, const std::string& name, int32_t version, const std::string& comment)
{
    if (!holdsBusSection())
        return;
    // The setup is the section's own object, so a second call overwrites its values and adds no
    // second setup.
    const auto setup = section_->getJORQSetup();
    setup->setName(name);
    setup->setVersion(static_cast<uint32_t>(version));
    setup->setComment(comment);
    // Comes after the setters, so that it works on the new values.
    setup->updateSDFSupport(section_);
}

void SDFModelCreator::jorqSignalVisibility(int32_t signalNr, const std::array<int32_t, 3>& visibility)
{
    if (!holdsBusSection())
        return;
    // An unknown number makes no visibility item at all, so the setup holds no entry without a
    // signal.
    if (const auto signal = signalAtIndex(signalNr))
        place(std::make_shared<sdf::model::JORQSignalVisibility>(
                  signal, std::vector<int32_t>(visibility.begin(), visibility.end())),
              section_->getJORQSetup(), false);
}

void SDFModelCreator::veskLoggerBegin(int32_t filterType, int32_t destination, int32_t)
{
    if (!holdsBusSection())
        return;
    // The values go in first and updateSDFSupport follows, the same order as for the JORQ setup
    // and the keyboard.
    const auto logger = section_->getVeskLogger();
    logger->setFilterType(static_cast<uint32_t>(filterType));
    logger->setDestination(static_cast<uint32_t>(destination));
    logger->updateSDFSupport(section_);
}

void SDFModelCreator::veskLoggerSignal(int32_t signalNr)
{
    if (!holdsBusSection())
        return;
    // The reference is tied to the logger through its constructor, but its parent in the model is
    // the section.
    if (const auto signal = signalAtIndex(signalNr))
        std::make_shared<sdf::model::LoggerSignalReference>(section_->getVeskLogger(), signal)->setParent(section_);
}

void SDFModelCreator::veskKeyboardBegin(int32_t showval1, const std::string& name1, int32_t showval2,
                                        const std::string& name2, int32_t showval3, const std::string& name3,
                                        int32_t showval4, const std::string& name4, int32_t showval5,
                                        const std::string& name5, int32_t)
{
    if (!holdsBusSection())
        return;
    // The five show values are passed on unchanged; the setters are separate methods and so cannot
    // share the loop used for the names.
    const auto keyboard = section_->getVeskKeyboard();
    keyboard->setShowValueSignal1(showval1);
    keyboard->setShowValueSignal2(showval2);
    keyboard->setShowValueSignal3(showval3);
    keyboard->setShowValueSignal4(showval4);
    keyboard->setShowValueSignal5(showval5);
    // Pointers avoid copying the strings; they refer to the arguments and are valid only during
    // this call.
    const std::string* names[] = {&name1, &name2, &name3, &name4, &name5};
    // Keys count from 1 and the array from 0, so key 1 takes names[0] and key 5 takes names[4].
    for (int key = 1; key <= 5; ++key)
        keyboard->setKeyName(key, *names[key - 1]);
    keyboard->updateSDFSupport(section_);
}

void SDFModelCreator::veskKeyboardButton(int32_t id, const std::string& text)
{
    if (!holdsBusSection())
        return;
    // Each call adds a new button under the section's keyboard, unlike veskKeyboardBegin, which
    // sets values on the existing one.
    place(std::make_shared<sdf::model::VeskKeyboardButton>(static_cast<uint32_t>(id), text),
          section_->getVeskKeyboard(), false);
}

} // namespace sdf::serialize
