// The exported handle functions on the test hierarchy and the root object.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PropertyTestObjects.h"
#include "core/SharedObject.h"
#include "kestrix/kestrix.h"

namespace kxtest {
namespace {

// A handle held as KXC_createHandle holds it, so that KXC_releaseHandle ends it.
template <class C>
KXC_HANDLE handleOf(const std::shared_ptr<C>& object)
{
    // Holding makes the registry a co-owner of the object, so a handle made here must be released
    // or destroyed again, or the object lives on after its test.
    return SharedObject::hold(utils::asPropertyInterface(object));
}

// Lookup gives null once a handle has ended, so this can be asked about a stale handle value.
bool isKnown(KXC_HANDLE handle) { return SharedObject::lookup(handle) != nullptr; }

struct HandleApi : ::testing::Test {
    std::shared_ptr<Box> box = std::make_shared<Box>();
    // Uses box in its initializer and so has to be declared after it. It is the one gadget in the
    // box, reached as "gadget=0", "gadget=g" or "first".
    std::shared_ptr<Gadget> gadget = box->addGadget("g");
    KXC_HANDLE boxHandle = nullptr;

    void SetUp() override
    {
        gadget->count = 1234;
        gadget->label = "abcdef";
        boxHandle = handleOf(box);
        ASSERT_NE(boxHandle, nullptr);
    }
    // Runs even when SetUp stops at its assertion; the handle may then be null, which
    // KXC_releaseHandle accepts.
    void TearDown() override { KXC_releaseHandle(boxHandle); }
};

TEST(HandleApiRoot, HandleZeroWithAnEmptyPathIsTheRoot)
{
    KXC_HANDLE root = nullptr;
    ASSERT_EQ(KXC_createHandle(nullptr, "", &root), KXC_OK);
    ASSERT_NE(root, nullptr);
    KXC_HANDLE again = nullptr;
    ASSERT_EQ(KXC_createHandle(nullptr, "", &again), KXC_OK);
    // While the root has a handle, asking again gives the same value, so handles can be compared
    // to tell whether two objects are the same.
    EXPECT_EQ(again, root);
    int64_t value = 0;
    EXPECT_EQ(KXC_getSignedNumber(root, "", &value), KXC_ERR_PATH_COMPONENT);
    // The root lists its six settings, its create entry and its action.
    const char* kListing = "property:=global_fixed_log_path global_max_log_memory global_sdf_log_enabled "
                           "timeout_handling_enabled utf8path version \nchild:=\ncreate:=new_logfile \n"
                           "execute:=add ";
    char listing[256];
    // The size is the capacity on the way in and the bytes needed, with the ending zero, on the
    // way out. A null buffer just asks for that size and succeeds; a buffer that is too small
    // fails but still reports it, so a caller can allocate and repeat the call.
    uint32_t size = sizeof listing;
    ASSERT_EQ(KXC_discover(root, "", listing, &size), KXC_OK);
    EXPECT_STREQ(listing, kListing);
    size = 0;
    EXPECT_EQ(KXC_discover(root, "", nullptr, &size), KXC_OK);
    EXPECT_EQ(size, std::strlen(kListing) + 1);
    size = 0;
    EXPECT_EQ(KXC_discover(root, "property", listing, &size), KXC_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(size, std::strlen("global_fixed_log_path global_max_log_memory global_sdf_log_enabled "
                                "timeout_handling_enabled utf8path version ") + 1);

    // Starts as a value other than null so that the clearing on failure can be seen. Handle zero
    // means the root for the empty path alone; with a path behind it, it is an invalid handle.
    KXC_HANDLE none = reinterpret_cast<KXC_HANDLE>(1);
    EXPECT_EQ(KXC_createHandle(nullptr, "version", &none), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(none, nullptr);
}

TEST_F(HandleApi, ArgumentChecksComeFirst)
{
    EXPECT_EQ(KXC_createHandle(boxHandle, "", nullptr), KXC_ERR_INVALID_PARAMETER);
    // Preset to a real handle: once the result pointer itself is usable, a failing call has to
    // overwrite it with null.
    KXC_HANDLE made = boxHandle;
    EXPECT_EQ(KXC_createHandle(boxHandle, nullptr, &made), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(made, nullptr);
    uint32_t size = 4;
    EXPECT_EQ(KXC_discover(boxHandle, nullptr, nullptr, &size), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXC_discover(boxHandle, "", nullptr, nullptr), KXC_ERR_INVALID_PARAMETER);
    int64_t s = 0;
    uint64_t u = 0;
    EXPECT_EQ(KXC_getSignedNumber(boxHandle, "size", nullptr), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXC_getSignedNumber(boxHandle, nullptr, &s), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXC_getUnsignedNumber(boxHandle, nullptr, &u), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXC_setSignedNumber(boxHandle, nullptr, 1), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXC_setUnsignedNumber(boxHandle, nullptr, 1), KXC_ERR_INVALID_PARAMETER);
    // Null data with a length of 1 is refused as a parameter, before the path has any say in the
    // result.
    EXPECT_EQ(KXC_setBinary(boxHandle, "size", nullptr, 1), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXC_setBinary(boxHandle, nullptr, nullptr, 0), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXC_setCallback(boxHandle, nullptr, nullptr, nullptr), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXC_execute(boxHandle, nullptr), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXC_execute_async(boxHandle, nullptr, nullptr, nullptr), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXC_getUnsignedNumber(nullptr, "size", &u), KXC_ERR_INVALID_HANDLE);
    // A value that was not given out as a handle gets the same answer as null.
    EXPECT_EQ(KXC_getUnsignedNumber(reinterpret_cast<KXC_HANDLE>(0x10), "size", &u),
              KXC_ERR_INVALID_HANDLE);
}

// The failure position is the number of tokens consumed when it is found.
TEST_F(HandleApi, PathFailuresNameTheTokenAtFault)
{
    struct Case {
        const char* path;
        int expected;
    };
    // A component error means that a name is unknown or the path has the wrong number of tokens; a
    // parameter error means that the child name is right but no child matches its value, as with
    // gadget=7 in a box of one. In "gadget=0 count extra" the walk takes one token and finds two
    // left where a single property name is due, hence position 1. In "first first count" the
    // second token is looked up in the gadget, which has no such child.
    const Case cases[] = {
        {"size", KXC_OK},
        {"gadget=0 count", KXC_OK},
        {"first count", KXC_OK},
        {"", KXC_ERR_PATH_COMPONENT_AT(0)},             // the empty name is no property
        {"nosuch", KXC_ERR_PATH_COMPONENT_AT(0)},
        {"gadget=0", KXC_ERR_PATH_COMPONENT_AT(1)},     // the walk consumed every token
        {"gadget=0 count extra", KXC_ERR_PATH_COMPONENT_AT(1)},  // two tokens left
        {"size count", KXC_ERR_PATH_COMPONENT_AT(0)},   // the first is not a child
        {"gadget=0 nosuch", KXC_ERR_PATH_COMPONENT_AT(1)},
        {"gadget=7 count", KXC_ERR_PATH_PARAMETER_AT(0)},
        {"gadget=-1 count", KXC_ERR_PATH_PARAMETER_AT(0)},
        {"first first count", KXC_ERR_PATH_COMPONENT_AT(1)},
        {"first gadget=nosuch count", KXC_ERR_PATH_COMPONENT_AT(1)},
        {"  ", KXC_ERR_PATH_COMPONENT_AT(0)},            // parse failures
        {"size  ", KXC_ERR_PATH_COMPONENT_AT(1)},
        {"gadget=0 count =", KXC_ERR_PATH_COMPONENT_AT(2)},
        {"gadget=0 label", KXC_ERR_NO_GETTER},            // other results pass unchanged
        {"gadget=0 fragile", KXC_ERR_VALUE_NOT_READABLE},
    };
    // Set for the last case, whose read of fragile is to be refused; count still reads with it.
    gadget->available = false;
    for (const Case& c : cases) {
        uint64_t value = 0;
        EXPECT_EQ(KXC_getUnsignedNumber(boxHandle, c.path, &value), c.expected) << c.path;
    }
}

TEST_F(HandleApi, ReadsAndWritesPropertiesAtThePath)
{
    uint64_t u = 0;
    // The child is picked by name here and by index below; both reach the same gadget.
    ASSERT_EQ(KXC_getUnsignedNumber(boxHandle, "gadget=g count", &u), KXC_OK);
    EXPECT_EQ(u, 1234u);
    EXPECT_EQ(KXC_setSignedNumber(boxHandle, "gadget=0 level", -7), KXC_OK);
    int64_t s = 0;
    ASSERT_EQ(KXC_getSignedNumber(boxHandle, "gadget=0 level", &s), KXC_OK);
    EXPECT_EQ(s, -7);
    // One more than an 8-bit value holds: it must be refused and not cut to 0, while 255 is still
    // taken.
    EXPECT_EQ(KXC_setUnsignedNumber(boxHandle, "gadget=0 small", 256), KXC_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(KXC_setUnsignedNumber(boxHandle, "gadget=0 small", 255), KXC_OK);
    EXPECT_EQ(gadget->small, 255);
    const char text[] = "new label";
    // The given length decides, not the ending zero: 3 bytes of "new label" store "new".
    EXPECT_EQ(KXC_setBinary(boxHandle, "gadget=0 label", reinterpret_cast<const uint8_t*>(text), 3), KXC_OK);
    EXPECT_EQ(gadget->label, "new");
    EXPECT_EQ(KXC_setBinary(boxHandle, "gadget=0 nosuch", nullptr, 0), KXC_ERR_PATH_COMPONENT_AT(1));

    char buffer[16];
    // Capacity in, length out: a number read this way comes as decimal text, so 1234 needs four
    // digits and the zero byte, 5 in all.
    uint32_t length = sizeof buffer;
    ASSERT_EQ(KXC_getBinary(boxHandle, "gadget=0 count", reinterpret_cast<uint8_t*>(buffer), &length), KXC_OK);
    EXPECT_STREQ(buffer, "1234");
    EXPECT_EQ(length, 5u);
}

// A number property takes text only when all of it is one decimal number; a
// refused text leaves the value as it was.
TEST_F(HandleApi, SetBinaryOfANumberTakesTheWholeTextOrNothing)
{
    struct Case {
        std::string text;  // given with its exact length
        int expected;
        uint32_t stored;
    };
    // Blanks around the number and a single ending zero byte are accepted; a second zero byte or
    // one between the digits is not. The explicit lengths keep those zero bytes in the strings,
    // and the split literal keeps \0 and 2 from being read as one octal escape.
    const Case cases[] = {
        {" 42 ", KXC_OK, 42},
        {std::string("42\0", 3), KXC_OK, 42},  // the C text's zero byte counted
        {"12abc", KXC_ERR_INVALID_ARGUMENT, 1234},
        {"0xF190", KXC_ERR_INVALID_ARGUMENT, 1234},
        {"", KXC_ERR_INVALID_ARGUMENT, 1234},
        {std::string("42\0\0", 4), KXC_ERR_INVALID_ARGUMENT, 1234},
        {std::string("4\0" "2", 3), KXC_ERR_INVALID_ARGUMENT, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Set back for each case, so that a refused text must show 1234 and cannot pass on a value
        // left by the case before.
        gadget->count = 1234;
        EXPECT_EQ(KXC_setBinary(boxHandle, "gadget=0 count", reinterpret_cast<const uint8_t*>(c.text.data()),
                                static_cast<uint32_t>(c.text.size())),
                  c.expected);
        EXPECT_EQ(gadget->count, c.stored);
    }
}

// Handle and path failures clear the caller's data; property failures leave
// it as the property left it.
TEST_F(HandleApi, GetBinaryClearsTheResultOnHandleAndPathFailures)
{
    struct Case {
        KXC_HANDLE handle;
        const char* path;
        int expected;
        bool cleared;
    };
    // A property without a getter counts among the failures that clear. The last case gets as far
    // as the label itself, which then writes what fits.
    const Case cases[] = {
        {boxHandle, nullptr, KXC_ERR_INVALID_PARAMETER, true},
        {nullptr, "size", KXC_ERR_INVALID_HANDLE, true},
        {boxHandle, "gadget=0 on_change", KXC_ERR_NO_GETTER, true},
        {boxHandle, "nosuch", KXC_ERR_PATH_COMPONENT_AT(0), true},
        {boxHandle, "gadget=9 label", KXC_ERR_PATH_PARAMETER_AT(0), true},
        {boxHandle, "gadget=0 label", KXC_ERR_BUFFER_TOO_SMALL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        // Filled with letters and no zero byte, so both a cleared and an untouched buffer can be
        // told apart.
        char buffer[4] = {'x', 'y', 'z', 'w'};
        uint32_t length = sizeof buffer;
        EXPECT_EQ(KXC_getBinary(c.handle, c.path, reinterpret_cast<uint8_t*>(buffer), &length), c.expected);
        if (c.cleared) {
            EXPECT_EQ(buffer[0], '\0');
            EXPECT_EQ(length, 0u);
        } else {
            // Four bytes hold "abc" and the ending zero, while the length reports what the whole
            // label needs: six letters and the zero, 7.
            EXPECT_STREQ(buffer, "abc");
            EXPECT_EQ(length, 7u);
        }
    }
    // Without a length nothing can be written.
    char buffer[2] = {'x', 'y'};
    EXPECT_EQ(KXC_getBinary(boxHandle, nullptr, reinterpret_cast<uint8_t*>(buffer), nullptr),
              KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(buffer[0], 'x');
    // A capacity of 0 says the buffer has no room: it is not written either.
    uint32_t length = 0;
    EXPECT_EQ(KXC_getBinary(boxHandle, "nosuch", reinterpret_cast<uint8_t*>(buffer), &length),
              KXC_ERR_PATH_COMPONENT_AT(0));
    EXPECT_EQ(buffer[0], 'x');
}

TEST_F(HandleApi, DiscoverListsTheKindNamedByTheLastToken)
{
    // The tokens before the last one walk to an object, and the last one picks the list: here the
    // children of the box, next the actions of its gadget.
    char buffer[128];
    uint32_t size = sizeof buffer;
    ASSERT_EQ(KXC_discover(boxHandle, "child", buffer, &size), KXC_OK);
    EXPECT_STREQ(buffer, "first gadget numbered ");
    size = sizeof buffer;
    ASSERT_EQ(KXC_discover(boxHandle, "gadget=0 execute", buffer, &size), KXC_OK);
    EXPECT_STREQ(buffer, "sum touch wait_gate ");
    size = sizeof buffer;
    // An unknown kind is no error; it gives an empty list.
    EXPECT_EQ(KXC_discover(boxHandle, "gadget=0 nosuch", buffer, &size), KXC_OK);
    EXPECT_STREQ(buffer, "");
    // Too small on purpose: the list has 6 + 7 + 9 = 22 characters with its blanks, so 23 bytes
    // are needed with the zero.
    size = 3;
    EXPECT_EQ(KXC_discover(boxHandle, "child", buffer, &size), KXC_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(size, 23u);
    // The kind has to be the last token. With one behind it, "child" is taken for a step of the
    // walk, and the gadget has no child of that name.
    EXPECT_EQ(KXC_discover(boxHandle, "gadget=0 child extra", buffer, &size), KXC_ERR_PATH_COMPONENT_AT(1));
}

TEST_F(HandleApi, CreateHandleGivesTheObjectReachedOrMade)
{
    KXC_HANDLE same = nullptr;
    ASSERT_EQ(KXC_createHandle(boxHandle, "", &same), KXC_OK);
    // An empty path gives the object of the handle itself, and with it the same handle value.
    EXPECT_EQ(same, boxHandle);

    KXC_HANDLE child = nullptr;
    ASSERT_EQ(KXC_createHandle(boxHandle, "gadget=g", &child), KXC_OK);
    // The registry works with the interface pointer, so the gadget is cast to that base before the
    // addresses are compared.
    EXPECT_EQ(SharedObject::lookup(child).get(), static_cast<utils::PropertyManagerInterface*>(gadget.get()));
    KXC_releaseHandle(child);

    KXC_HANDLE made = nullptr;
    // The first token makes the object and the ones behind it set properties on it before the
    // handle is returned. The quotes keep the blank inside the label.
    ASSERT_EQ(KXC_createHandle(boxHandle, "new_gadget=two count=3 label='a b'", &made), KXC_OK);
    uint64_t count = 0;
    ASSERT_EQ(KXC_getUnsignedNumber(made, "count", &count), KXC_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(box->getGadgetByName("two")->label, "a b");
    KXC_releaseHandle(made);
}

TEST_F(HandleApi, CreateHandleFailuresLeaveNoHandleAndNoObject)
{
    struct Case {
        const char* path;
        int expected;
    };
    // The position is that of the token count when the fault is found: an unknown key, a value the
    // setter refuses and a token without a value all end at 2, after the factory token and one
    // more. A factory that refuses its own token ends at 1, and a first name that is unknown ends
    // at 0.
    const Case cases[] = {
        {"new_gadget=x nosuchkey=1", KXC_ERR_PATH_COMPONENT_AT(2)},
        {"new_gadget=x count=13", KXC_ERR_PATH_COMPONENT_AT(2)},  // refused by the setter
        {"new_gadget=x label=a bare", KXC_ERR_PATH_COMPONENT_AT(2)},
        {"new_gadget", KXC_ERR_PATH_COMPONENT_AT(1)},  // the factory refused an empty name
        {"nosuch=1", KXC_ERR_PATH_COMPONENT_AT(0)},
        {"gadget=9", KXC_ERR_PATH_PARAMETER_AT(0)},
        {"gadget=0 gadget=0", KXC_ERR_PATH_COMPONENT_AT(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        KXC_HANDLE made = boxHandle;
        EXPECT_EQ(KXC_createHandle(boxHandle, c.path, &made), c.expected);
        EXPECT_EQ(made, nullptr);
        // Only the fixture's gadget may be in the box: an object whose later settings fail must
        // not stay behind as a child.
        EXPECT_EQ(box->getSize(), 1u);
    }
    // The gadget now refuses to be given a handle, though the path to it is still right, so the
    // error is not a path error.
    gadget->valid = false;
    KXC_HANDLE refused = boxHandle;
    EXPECT_EQ(KXC_createHandle(boxHandle, "first", &refused), KXC_ERR_VALUE_NOT_READABLE);
    EXPECT_EQ(refused, nullptr);
    // Objects that refuse handles still answer property calls reached by a path.
    uint64_t count = 0;
    EXPECT_EQ(KXC_getUnsignedNumber(boxHandle, "first count", &count), KXC_OK);
}

TEST_F(HandleApi, ExecuteRunsTheActionAfterTheWalk)
{
    // The result of the action is the return value of the call: 40 + 2 = 42. A caller therefore
    // reads the same int as a result or as an error code.
    EXPECT_EQ(KXC_execute(boxHandle, "gadget=0 sum a=40 b=2"), 42);
    EXPECT_EQ(gadget->lastSum, 42);
    // With b left out the action is found but not run, and the error speaks of the parameters and
    // not of the path.
    EXPECT_EQ(KXC_execute(boxHandle, "gadget=0 sum a=1"), KXC_ERR_PARAMETER_COUNT);
    EXPECT_EQ(KXC_execute(boxHandle, "gadget=0 nosuch a=1"), KXC_ERR_PATH_COMPONENT_AT(1));
    // The walk uses up the one token as a child and finds no action name after it, so the position
    // is 1.
    EXPECT_EQ(KXC_execute(boxHandle, "gadget=0"), KXC_ERR_PATH_COMPONENT_AT(1));
    EXPECT_EQ(KXC_execute(boxHandle, ""), KXC_ERR_PATH_COMPONENT_AT(0));
    EXPECT_EQ(KXC_execute(boxHandle, "gadget=5 sum"), KXC_ERR_PATH_PARAMETER_AT(0));
    // An action of the box itself, reached without a walk. The gadget leaves the box but lives on
    // through the fixture's own pointer.
    EXPECT_EQ(KXC_execute(boxHandle, "clear"), KXC_OK);
    EXPECT_EQ(box->getSize(), 0u);
}

// Passed as the user pointer, so it has to outlive the time the callback is set.
struct CallbackLog {
    int calls = 0;
    KXC_HANDLE seen = nullptr;
    bool knownDuringCall = false;
};

void recordCallback(KXC_HANDLE object, void* user)
{
    auto* log = static_cast<CallbackLog*>(user);
    ++log->calls;
    log->seen = object;
    // Has to be asked inside the callback, since a temporary handle is already gone when
    // KXC_execute returns.
    log->knownDuringCall = isKnown(object);
}

TEST_F(HandleApi, CallbackGetsTheHeldHandleOrATemporaryOne)
{
    CallbackLog log;
    // Nobody holds a handle to the gadget yet: boxHandle belongs to the box, and the path leads to
    // the gadget without making one.
    ASSERT_EQ(KXC_setCallback(boxHandle, "gadget=0 on_change", &recordCallback, &log), KXC_OK);
    ASSERT_EQ(KXC_execute(boxHandle, "gadget=0 touch"), KXC_OK);
    ASSERT_EQ(log.calls, 1);
    EXPECT_TRUE(log.knownDuringCall);
    EXPECT_FALSE(isKnown(log.seen));  // temporary: gone after the call

    // Now the gadget has a handle of its own, so the callback must get that one, and the end of
    // the call must not release it.
    const KXC_HANDLE held = handleOf(gadget);
    ASSERT_EQ(KXC_execute(boxHandle, "gadget=0 touch"), KXC_OK);
    EXPECT_EQ(log.seen, held);
    EXPECT_TRUE(isKnown(held));
    KXC_releaseHandle(held);

    // A null function takes the callback away again, which also ends the gadget's use of the local
    // log.
    ASSERT_EQ(KXC_setCallback(boxHandle, "gadget=0 on_change", nullptr, nullptr), KXC_OK);
    EXPECT_FALSE(gadget->onChange);
    // An ordinary value such as count has no place for a callback and answers as if it had no
    // setter; an unknown name is a path error.
    EXPECT_EQ(KXC_setCallback(boxHandle, "gadget=0 count", &recordCallback, &log), KXC_ERR_NO_SETTER);
    EXPECT_EQ(KXC_setCallback(boxHandle, "gadget=0 nosuch", &recordCallback, &log),
              KXC_ERR_PATH_COMPONENT_AT(1));
}

TEST(HandleApiEnd, ReleaseAndDestroyAnswerZeroAndDestroyOnlyWhatAllowsIt)
{
    // Ending a handle twice or ending a null one is no error, so callers can clean up without
    // keeping track.
    EXPECT_EQ(KXC_releaseHandle(nullptr), KXC_OK);
    EXPECT_EQ(KXC_releaseHandle(reinterpret_cast<KXC_HANDLE>(0x20)), KXC_OK);
    EXPECT_EQ(KXC_destroy(reinterpret_cast<KXC_HANDLE>(0x20)), KXC_OK);

    auto device = std::make_shared<Device>();
    const KXC_HANDLE deviceHandle = handleOf(device);
    // A device allows destruction: its destroy hook runs once and the handle ends, though the
    // local pointer still keeps the object alive to be looked at.
    EXPECT_EQ(KXC_destroy(deviceHandle), KXC_OK);
    EXPECT_EQ(device->destroyed, 1);
    EXPECT_FALSE(isKnown(deviceHandle));

    auto box = std::make_shared<Box>();
    // Held weakly, so that the box is the gadget's owner and the size check below speaks for the
    // box alone.
    std::weak_ptr<Gadget> gadget = box->addGadget("g");
    const KXC_HANDLE gadgetHandle = handleOf(gadget.lock());
    EXPECT_EQ(KXC_destroy(gadgetHandle), KXC_OK);  // not destroyable: stays a child
    EXPECT_FALSE(isKnown(gadgetHandle));
    EXPECT_EQ(box->getSize(), 1u);

    // A root that only the registry holds ends with its handle.
    auto loose = std::make_shared<Box>();
    std::weak_ptr<Box> watch = loose;
    const KXC_HANDLE looseHandle = handleOf(loose);
    // Drops the last pointer outside the registry; the check that follows proves that the handle
    // alone keeps the box alive.
    loose.reset();
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(KXC_releaseHandle(looseHandle), KXC_OK);
    EXPECT_TRUE(watch.expired());
}

} // namespace
} // namespace kxtest
