// Lookup through the tables, further managers and base-class managers.

#include <gtest/gtest.h>

#include <string>

#include "PropertyTestObjects.h"
#include "properties/PropertyPath.h"

namespace kxtest {
namespace {

using utils::PropertyToken;
using utils::PropertyTokenList;

constexpr int kNotFound = -100100;

PropertyTokenList tokens(const char* path)
{
    PropertyTokenList list;
    EXPECT_EQ(utils::parsePropertyPath(path, list), 0) << path;
    return list;
}

uint64_t readUnsigned(utils::PropertyManagerInterface& object, const std::string& name, int expected = 0)
{
    uint64_t value = 0;
    EXPECT_EQ(object.getUnsigned(name, &value), expected) << name;
    return value;
}

struct BoxWithExtras : ::testing::Test {
    std::shared_ptr<Box> box = std::make_shared<Box>();
    std::shared_ptr<Extras> extras = std::make_shared<Extras>();
    std::shared_ptr<Gadget> one = box->addGadget("one");
    std::shared_ptr<Gadget> two = box->addGadget("two");

    void SetUp() override { box->further = {nullptr, extras}; }
};

TEST_F(BoxWithExtras, PropertiesComeFromTheTableThenFurtherManagersSkippingEmptyOnes)
{
    EXPECT_EQ(readUnsigned(*box, "size"), 2u);
    extras->extra = 5;
    EXPECT_EQ(readUnsigned(*box, "extra"), 5u);
    EXPECT_EQ(box->setUnsigned("extra", 6), 0);
    EXPECT_EQ(extras->extra, 6u);
    // The first answer other than "not found" ends the search, failures included.
    EXPECT_EQ(box->setUnsigned("extra", 1ull << 40), -100096);
    EXPECT_EQ(box->setSigned("size", 1), -100098);
}

TEST_F(BoxWithExtras, UnknownNamesAreNotFoundByEveryOperation)
{
    int64_t s = 0;
    uint64_t u = 0;
    uint8_t buffer[4];
    uint32_t length = sizeof buffer;
    EXPECT_EQ(box->getSigned("nosuch", &s), kNotFound);
    EXPECT_EQ(box->getUnsigned("nosuch", &u), kNotFound);
    EXPECT_EQ(box->getBinary("nosuch", buffer, &length), kNotFound);
    EXPECT_EQ(box->setSigned("nosuch", 1), kNotFound);
    EXPECT_EQ(box->setUnsigned("nosuch", 1), kNotFound);
    EXPECT_EQ(box->setBinary("nosuch", buffer, 1), kNotFound);
    EXPECT_EQ(box->setCallback("nosuch", {}), kNotFound);
    auto list = tokens("nosuch=1");
    EXPECT_EQ(box->execute(list), kNotFound);
    EXPECT_EQ(box->setProperty(list), kNotFound);
    // A name matches byte for byte: no case folding, no prefixes.
    EXPECT_EQ(box->getUnsigned("Size", &u), kNotFound);
    EXPECT_EQ(box->getUnsigned("siz", &u), kNotFound);
}

TEST_F(BoxWithExtras, FollowTakesTheFormTheTokenKindAsksFor)
{
    struct Case {
        const char* path;
        Gadget* expected;  // null: no object
        bool argumentFailed;
    };
    extras->spare = std::make_shared<Gadget>("spare");
    const Case cases[] = {
        {"gadget=1", two.get(), true},
        {"gadget=0x1", two.get(), true},
        {"gadget=two", two.get(), true},
        {"gadget='1'", two.get(), true},  // the kind is decided before the quotes go
        {"gadget=2", nullptr, true},
        {"gadget=-1", nullptr, true},
        {"gadget=1x", nullptr, true},
        {"gadget=TWO", nullptr, true},
        {"gadget", nullptr, true},         // no by-void accessor
        {"first", one.get(), true},
        {"first=one", nullptr, true},      // no by-name accessor
        {"numbered=0", one.get(), true},
        {"numbered=one", nullptr, true},
        {"spare", extras->spare.get(), true},  // a further manager's child
        {"nosuch", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto list = tokens(c.path);
        bool argumentFailed = false;
        const auto child = box->follow(list, argumentFailed);
        EXPECT_EQ(child.get(), c.expected ? static_cast<utils::PropertyManagerInterface*>(c.expected) : nullptr);
        EXPECT_EQ(argumentFailed, c.argumentFailed);
        EXPECT_EQ(list.size(), child ? 0u : 1u);
    }
    PropertyTokenList empty;
    bool flag = false;
    EXPECT_FALSE(box->follow(empty, flag));
    EXPECT_FALSE(flag);
}

TEST_F(BoxWithExtras, CreateAppliesTheRemainingTokensToTheNewObject)
{
    auto list = tokens("new_gadget=three count=12 label=hello flag=1");
    const auto made = box->create(list);
    ASSERT_TRUE(made);
    EXPECT_TRUE(list.empty());
    auto gadget = box->getGadgetByName("three");
    ASSERT_TRUE(gadget);
    EXPECT_EQ(made.get(), static_cast<utils::PropertyManagerInterface*>(gadget.get()));
    EXPECT_EQ(gadget->count, 12u);
    EXPECT_EQ(gadget->label, "hello");
    EXPECT_TRUE(gadget->flag);
    EXPECT_EQ(box->getSize(), 3u);
}

TEST_F(BoxWithExtras, CreateDetachesTheNewObjectWhenASettingFails)
{
    struct Case {
        const char* path;
        size_t tokensLeft;  // a set that was tried removes its token
    };
    const Case cases[] = {
        {"new_gadget=x nosuchkey=1 label=never", 1},
        {"new_gadget=x count=13 label=never", 1},   // the setter refused
        {"new_gadget=x count=1abc label=never", 2},  // not a number: the token stays
        {"new_gadget=x bare", 1},                    // a token without value stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto list = tokens(c.path);
        EXPECT_FALSE(box->create(list));
        EXPECT_EQ(list.size(), c.tokensLeft);
        EXPECT_EQ(box->getSize(), 2u);
        EXPECT_TRUE(box->lastMade.expired());  // detached, and nothing else held it
    }
}

TEST_F(BoxWithExtras, CreateFindsCreatorsOfFurtherManagers)
{
    auto list = tokens("new_loose=free label=x");
    const auto made = box->create(list);
    ASSERT_TRUE(made);
    EXPECT_EQ(readUnsigned(*made, "name", -100097), 0u);
    uint8_t name[8];
    uint32_t length = sizeof name;
    ASSERT_EQ(made->getBinary("name", name, &length), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "free");
    // An empty name is refused by the factory: no object, token consumed.
    auto refused = tokens("new_gadget other=1");
    EXPECT_FALSE(box->create(refused));
    EXPECT_EQ(refused.size(), 1u);
    auto unknown = tokens("nosuch=1");
    EXPECT_FALSE(box->create(unknown));
    EXPECT_EQ(unknown.size(), 1u);
}

TEST_F(BoxWithExtras, ExecuteRunsTheActionWithTheRemainingTokens)
{
    auto list = tokens("sum=ignored a=2 b=40");
    EXPECT_EQ(one->execute(list), 42);
    auto wrongCount = tokens("sum a=1");
    EXPECT_EQ(one->execute(wrongCount), -100094);
    auto further = tokens("ping");
    EXPECT_EQ(box->execute(further), 7);
    EXPECT_EQ(extras->pinged, 1);
    PropertyTokenList empty;
    EXPECT_EQ(box->execute(empty), kNotFound);
}

TEST(PropertySetting, TokenKindChoosesTheSetter)
{
    auto gadget = std::make_shared<Gadget>();
    struct Case {
        const char* path;
        int expected;
        size_t tokensLeft;
    };
    const Case cases[] = {
        {"label=abc", 0, 0},    // text: setBinary
        {"label=12", -100098, 0},  // number: setUnsigned, which a text has not
        {"level=-12", 0, 0},    // a minus sign: setSigned
        {"wide=0x10", 0, 0},    // any base the integer reader takes
        {"level=1.5", -100096, 1},
        {"label", kNotFound, 1},
        {"nosuch=1", kNotFound, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto list = tokens(c.path);
        EXPECT_EQ(gadget->setProperty(list), c.expected);
        EXPECT_EQ(list.size(), c.tokensLeft);
    }
    EXPECT_EQ(gadget->label, "abc");
    EXPECT_EQ(gadget->level, -12);
    EXPECT_EQ(gadget->wide, 16u);
    PropertyTokenList empty;
    EXPECT_EQ(gadget->setProperty(empty), kNotFound);
}

TEST(PropertyDerived, MostDerivedTableFirstThenFurtherManagersThenBaseTables)
{
    auto device = std::make_shared<SpecialDevice>();
    auto extras = std::make_shared<Extras>();
    extras->extra = 9;
    device->further = {extras};
    // Both manager parts answer alike, and the first slots answer as the base.
    utils::PropertyManagerInterface& basePart = static_cast<utils::PropertyManager<BaseDevice>&>(*device);
    utils::PropertyManagerInterface& ownPart = static_cast<utils::PropertyManager<SpecialDevice>&>(*device);
    for (utils::PropertyManagerInterface* part : {&ownPart, &basePart}) {
        EXPECT_EQ(readUnsigned(*part, "shared"), 3u);   // SpecialDevice
        EXPECT_EQ(readUnsigned(*part, "middle"), 2u);   // Device
        EXPECT_EQ(readUnsigned(*part, "extra"), 9u);    // Device's further manager before BaseDevice
        EXPECT_EQ(readUnsigned(*part, "base_only"), 1u);
        readUnsigned(*part, "nosuch", kNotFound);
    }
    EXPECT_TRUE(ownPart.isDestroyable());
    ownPart.destroy();
    EXPECT_EQ(device->destroyed, 1);
    EXPECT_EQ(ownPart.getSharedBaseItem().get(), static_cast<utils::BaseItem*>(device.get()));

    bool argumentFailed = false;
    auto part = tokens("part");
    EXPECT_TRUE(ownPart.follow(part, argumentFailed));
    auto action = tokens("base_action a b");
    EXPECT_EQ(basePart.execute(action), 2);
    auto ping = tokens("ping");
    EXPECT_EQ(ownPart.execute(ping), 7);
}

TEST(PropertyDiscover, TextFormListsTheFirstMatchingKindInTableOrder)
{
    auto box = std::make_shared<Box>();
    auto extras = std::make_shared<Extras>();
    box->further = {extras};
    struct Case {
        const char* kind;
        const char* listing;
    };
    const Case cases[] = {
        {"property", "size extra "},
        {"propertylist", "size extra "},
        {"properties", ""},  // does not begin with "property"
        {"child", "first gadget numbered spare "},
        {"create", "new_gadget new_loose "},
        {"execute", "clear ping "},
        {"nosuch", ""},
    };
    for (const Case& c : cases) {
        std::string text;
        box->discover(c.kind, text);
        EXPECT_EQ(text, c.listing) << c.kind;
    }
}

TEST(PropertyDiscover, BufferFormListsAllKindsAndMeasures)
{
    auto box = std::make_shared<Box>();
    const std::string all =
        "property:=size \nchild:=first gadget numbered \ncreate:=new_gadget \nexecute:=clear ";
    for (const char* kind : {"", "all"}) {
        char buffer[128];
        uint32_t size = sizeof buffer;
        ASSERT_EQ(box->discover(kind, buffer, &size), 0);
        EXPECT_EQ(std::string(buffer), all);
        EXPECT_EQ(size, all.size() + 1);
    }
    const uint32_t n = static_cast<uint32_t>(all.size());
    uint32_t size = 0;
    EXPECT_EQ(box->discover("all", nullptr, &size), 0);
    EXPECT_EQ(size, n + 1);
    std::string exact(n + 1, '#');
    size = n + 1;
    EXPECT_EQ(box->discover("all", exact.data(), &size), 0);
    std::string shorter(n, '#');
    size = n;
    EXPECT_EQ(box->discover("all", shorter.data(), &size), -100096);
    EXPECT_EQ(size, n + 1);
    EXPECT_EQ(shorter.substr(0, n - 1), all.substr(0, n - 1));
    EXPECT_EQ(shorter[n - 1], '\0');
    EXPECT_EQ(box->discover("all", nullptr, nullptr), -100096);
}

TEST(PropertyDiscover, DerivedClassesListOwnNamesThenTheBasesNames)
{
    auto device = std::make_shared<SpecialDevice>();
    std::string text;
    utils::asPropertyInterface(device)->discover("property", text);
    EXPECT_EQ(text, "shared middle shared base_only extra middle shared ");
}

} // namespace
} // namespace kxtest
