#include "ModelFixtures.h"

#include "sdf/model/ModelReferences.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskKeyboardButton.h"
#include "sdf/model/VeskLogger.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {
size_t linkCount(const std::shared_ptr<AbstractSection>& section)
{
    return section->getChildCount(typeid(utils::ReferenceBase));
}
} // namespace

TEST(Handheld, KeyboardKeysLinkSignalsOfTheSection)
{
    BusSection s;
    for (const char* n : {"a", "b", "c"})
        s.signal(n, 8);
    auto keyboard = s.section->getVeskKeyboard();
    for (int key = 1; key <= 5; ++key)
        EXPECT_EQ(keyboard->showValueSignal(key), -1);

    keyboard->setShowValueSignal3(2);
    EXPECT_EQ(keyboard->getShowValueSignal3(), 2);
    EXPECT_EQ(linkCount(s.section), 1u);
    keyboard->setShowValueSignal3(0); // retargets the same link
    EXPECT_EQ(keyboard->getShowValueSignal3(), 0);
    EXPECT_EQ(linkCount(s.section), 1u);
    EXPECT_EQ(keyboard->getKeyReference(3)->getLeft(), keyboard);

    keyboard->setShowValueSignal1(-1); // a link without a signal
    EXPECT_EQ(linkCount(s.section), 2u);
    EXPECT_EQ(keyboard->getShowValueSignal1(), -1);
    keyboard->setShowValueSignal3(3); // the signal count names nothing
    EXPECT_EQ(keyboard->getShowValueSignal3(), -1);

    VeskKeyboard loose;
    loose.setShowValueSignal2(0);
    EXPECT_EQ(loose.getKeyReference(2), nullptr);

    keyboard->setKeyName(1, "Speed");
    std::make_shared<VeskKeyboardButton>(10, "Menu")->setParent(keyboard);
    auto copy = std::static_pointer_cast<VeskKeyboard>(keyboard->clone());
    EXPECT_EQ(copy->getKeyReference(3), nullptr);
    EXPECT_EQ(copy->getKeyName(1), "");
    EXPECT_EQ(copy->getChildCount(typeid(VeskKeyboardButton)), 0u);
}

TEST(Handheld, MenuAndEscButtonsNeed312)
{
    auto section = TestSection::create("S", sdf::SECTION_LIN);
    struct Case { uint32_t id; const char* label; bool needs; };
    for (auto c : {Case{10, "", true}, Case{11, "Esc", true}, Case{9, "x", false}, Case{12, "x", false}}) {
        auto button = std::make_shared<VeskKeyboardButton>(c.id, c.label);
        button->setParent(section->getVeskKeyboard());
        button->updateSDFSupport(section);
        button->updateSDFSupport(section);
        auto records = SDFSupportBase::findByItem(section, button);
        ASSERT_EQ(records.size(), c.needs ? 1u : 0u) << c.id;
        if (c.needs) {
            EXPECT_EQ(records[0]->getVersion(), 312);
            EXPECT_EQ(records[0]->getReason(), "Label set for MENU or ESC button");
        }
    }
    auto copy = std::static_pointer_cast<VeskKeyboardButton>(VeskKeyboardButton(11, "Esc").clone());
    EXPECT_EQ(copy->getId(), 11u);
    EXPECT_EQ(copy->getLabel(), "Esc");
}

TEST(Handheld, LoggerWords)
{
    VeskLogger logger;
    EXPECT_EQ(logger.getFilterType(), 0xFFFFFFFFu);
    EXPECT_EQ(logger.getDestination(), 0xFFFFFFFFu);
    auto copy = std::static_pointer_cast<VeskLogger>(VeskLogger(1, 2).clone());
    EXPECT_EQ(copy->getFilterType(), 1u);
    EXPECT_EQ(copy->getDestination(), 2u);
}
