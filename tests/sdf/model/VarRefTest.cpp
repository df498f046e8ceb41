/*
 * Checks value references, which hold a constant, an item, a byte array or nothing, and the back
 * links they keep in a scope. Setters change the kind, and text form and comparison depend on it.
 * A back link appears once a reference has both its self link and a scope. After that, changes of
 * target, owner or content update that one link until it is removed.
 */
#include "ModelFixtures.h"

#include "sdf/model/VarRef.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

// A value reference of a kind that no operation makes.
class OddVarRef : public VarRef {
public:
    // Sets the kind directly and nothing else, which gives states the setters do not produce, such
    // as a byte array kind without any bytes.
    explicit OddVarRef(uint32_t kind) { kind_ = kind; }
};

// A value reference held as its holders hold one: shared, with its self link.
VarRef::Ptr held(VarRef::Ptr ref)
{
    // The reference needs this link to itself before a back link can point to it; a bare copy has
    // none and therefore creates no back link.
    ref->setSelf(ref);
    return ref;
}

std::vector<VarRefReferenceBase::Ptr> backLinks(const std::shared_ptr<utils::BaseItem>& scope)
{
    // The predicate accepts everything, so the result holds all back links found in the scope,
    // whatever they point to.
    return VarRefReference::findInParentIf<VarRefReferenceBase>(scope, [](const auto&) { return true; });
}

} // namespace

TEST(VarRef, Texts)
{
    auto signal = std::make_shared<AbstractSignal>(0, "Speed", 8, 0, 0, AbstractSignal::NO_CODING);
    VarRef bytes("b");
    const uint8_t data[] = {1, 2, 255};
    bytes.setByteArray(data, 3);
    struct Case {
        std::string text;
        std::string expected;
    };
    // The flag asks for a prefix naming the kind, but constants look the same either way. A byte
    // array kind without bytes prints its prefix even when none is asked for.
    const Case cases[] = {
        {VarRef(255, "c").toString(false), "0xFF"},
        {VarRef(0, "c").toString(true), "0x0"},
        {VarRef(0xABCDEF0123456789ULL, "c").toString(false), "0xABCDEF0123456789"},
        {bytes.toString(false), "1 2 255 "},
        {bytes.toString(true), "Bytearray: 1 2 255 "},
        {VarRef(signal, "s").toString(true), "Signal: Speed"},
        {VarRef(signal, "s").toString(false), "Speed"},
        {VarRef("e").toString(true), "Empty"},
        {OddVarRef(2).toString(false), "Bytearray: "},
        {OddVarRef(7).toString(true), "Invalid VarRef Type7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST(VarRef, ChangesOfKind)
{
    auto signal = std::make_shared<AbstractSignal>(0, "Speed", 8, 0, 0, AbstractSignal::NO_CODING);
    VarRef ref(signal, "r");
    EXPECT_EQ(ref.getKind(), VarRef::KIND_ITEM);
    // setValue switches to a constant but leaves the item behind it, while setConstant below drops
    // the item as well.
    ref.setValue(9); // keeps the item
    EXPECT_EQ(ref.getKind(), VarRef::KIND_CONSTANT);
    EXPECT_EQ(ref.getItem(), signal);
    ref.setConstant(10);
    EXPECT_EQ(ref.getItem(), nullptr);
    EXPECT_EQ(ref.getValue(), 10u);

    const uint8_t data[] = {4};
    // A null pointer, a length of 0 and a length whose low 32 bits are 0 are all ignored: kind and
    // value stay as they were.
    ref.setByteArray(nullptr, 1);
    ref.setByteArray(data, 0);
    ref.setByteArray(data, 0x100000000ULL); // low 32 bits 0
    EXPECT_EQ(ref.getKind(), VarRef::KIND_CONSTANT);
    EXPECT_EQ(ref.getValue(), 10u);
    ref.setByteArray(data, 1);
    EXPECT_EQ(ref.getKind(), VarRef::KIND_BYTE_ARRAY);
    EXPECT_EQ(ref.getValue(), 0u);
    ref.clear();
    EXPECT_EQ(ref.getKind(), VarRef::KIND_EMPTY);
    EXPECT_EQ(ref.getName(), ""); // the name field is not the item name
    EXPECT_EQ(ref.getRefName(), "r");
}

TEST(VarRef, SetConstantBits)
{
    struct Case {
        uint64_t before;
        uint64_t mask;
        int16_t number;
        uint64_t after;
    };
    // The number is shifted to the lowest set bit of the mask and cut to the mask; the other bits
    // stay. With mask 0xF0, 5 becomes 0x50 and replaces the 3 in 0x1234, giving 0x1254. For -1 the
    // pattern 0xFFFF is shifted by 8 and cut to 0xFF00.
    const Case cases[] = {
        {0x1234, 0xF0, 5, 0x1254},
        {0x1234, 0xF0, 0x1F, 0x12F4},                    // bits beyond the field are dropped
        {0x1234, 0xF000000000000000ULL, 3, 0x3000000000001234ULL}, // a field above bit 32
        {0x1234, 0xFF00, -1, 0xFF34},                    // a negative number as its 16-bit pattern
        {0x1234, 0, 5, 0x1234},                          // an empty mask changes nothing
    };
    for (const Case& c : cases) {
        VarRef ref(c.before, "c");
        ref.setConstantBits(c.mask, c.number);
        EXPECT_EQ(ref.getValue(), c.after) << std::hex << c.mask;
        EXPECT_EQ(ref.getKind(), VarRef::KIND_CONSTANT);
    }
}

TEST(VarRef, Equality)
{
    BusSection bus;
    auto a = bus.signal("a", 8);
    auto b = bus.signal("b", 8);
    const uint8_t one[] = {1}, two[] = {2};
    VarRef bytesOne("x"), bytesOther("y");
    bytesOne.setByteArray(one, 1);
    bytesOther.setByteArray(two, 1);
    // The name plays no part in a comparison; kind and content decide.
    EXPECT_TRUE(VarRef(5, "x") == VarRef(5, "y"));
    EXPECT_TRUE(VarRef(5, "x") != VarRef(6, "x"));
    EXPECT_TRUE(VarRef(a, "x") == VarRef(a, "y"));
    EXPECT_TRUE(VarRef(a, "x") != VarRef(b, "x"));
    EXPECT_TRUE(VarRef(0, "x") != VarRef("x")); // kinds differ
    EXPECT_TRUE(bytesOne != bytesOther);
    EXPECT_TRUE(VarRef("x") == VarRef("y"));
    // Two byte array kinds without bytes are not equal, whereas two references of the same unknown
    // kind are.
    EXPECT_FALSE(OddVarRef(2) == OddVarRef(2));
    EXPECT_TRUE(OddVarRef(9) == OddVarRef(9));
}

TEST(VarRef, BackLinkFollowsTheTarget)
{
    BusSection bus;
    auto a = bus.signal("a", 8);
    auto b = bus.signal("b", 8);
    auto owner = std::make_shared<AbstractSignal>(0, "owner", 8, 0, 0, AbstractSignal::NO_CODING);
    auto ref = held(std::make_shared<VarRef>(a, "Request frame ID"));
    EXPECT_TRUE(backLinks(bus.section).empty()); // no scope yet

    // Setting the same scope twice must not create a second link. The owner set afterwards still
    // reaches the link that exists.
    ref->setScope(bus.section);
    ref->setScope(bus.section);
    ref->setOwner(owner);
    auto links = backLinks(bus.section);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]->getLeft(), ref);
    EXPECT_EQ(links[0]->getRight(), a);
    EXPECT_EQ(links[0]->getRefName(), "Request frame ID");
    EXPECT_EQ(links[0]->getOwner(), owner);

    ref->setSignal(b); // retargets the same link
    ref->setConstant(3); // a constant keeps a link without target
    links = backLinks(bus.section);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]->getRight(), nullptr);

    // The copy takes the scope but neither the owner nor the self link, so the number of links
    // stays at one.
    auto copy = std::make_shared<VarRef>(*ref);
    EXPECT_EQ(copy->getScope(), bus.section);
    EXPECT_EQ(copy->getOwner(), nullptr);
    EXPECT_EQ(backLinks(bus.section).size(), 1u); // no self link, no back link

    // Cloning a link keeps its owner but loses the reference name.
    auto cloned = links[0]->clone();
    EXPECT_EQ(cloned->getRefName(), "");
    EXPECT_EQ(std::static_pointer_cast<VarRefReferenceBase>(cloned)->getOwner(), owner);

    // Removal is repeated to show that it does no harm when no link is left.
    ref->removeBackReferences();
    EXPECT_TRUE(backLinks(bus.section).empty());
    ref->removeBackReferences();
    EXPECT_TRUE(backLinks(bus.section).empty());
}

TEST(VarRef, AssignmentKeepsTheNameAndTheLink)
{
    BusSection bus;
    auto a = bus.signal("a", 8);
    auto ref = held(std::make_shared<VarRef>(1, "slot"));
    ref->setScope(bus.section);
    *ref = VarRef(a, "other");
    // Assignment takes over kind and target but not the name "other". The existing link stays in
    // the scope and now points to the new item.
    EXPECT_EQ(ref->getRefName(), "slot");
    EXPECT_EQ(ref->getKind(), VarRef::KIND_ITEM);
    auto links = backLinks(bus.section);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]->getRight(), a);
    EXPECT_EQ(links[0]->getRefName(), "slot");
}
