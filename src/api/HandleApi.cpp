// The handle API: each function parses its path, walks the leading child
// tokens from the handle's object and calls one operation of the object
// reached. Failures in the path name the token at fault (codes minus the
// number of tokens consumed). Nothing here stores a last-error text.

#include <memory>
#include <string>
#include <tuple>

#include "core/DetatchableThread.h"
#include "core/SharedObject.h"
#include "kestrix/kestrix.h"
#include "properties/PropertyPath.h"
#include "properties/PropertyResult.h"
#include "root/NullHandleClass.h"

namespace {

using utils::PropertyManagerInterface;
using utils::PropertyTokenList;
using ObjectPtr = std::shared_ptr<PropertyManagerInterface>;
namespace result = utils::property_result;

KXC_HANDLE toHandle(SharedObject::Handle handle) { return static_cast<KXC_HANDLE>(handle); }
SharedObject::Handle fromHandle(KXC_HANDLE handle) { return static_cast<SharedObject::Handle>(handle); }

// Where a path led: the object reached, the tokens left after the walk, and
// how many the parser made (the failure position is parsed - tokens left).
struct PathTarget {
    ObjectPtr object;
    PropertyTokenList tokens;
    size_t parsed = 0;

    int position() const { return static_cast<int>(parsed - tokens.size()); }
    // A "not found" answer becomes the code naming the current token.
    int positioned(int code) const
    {
        return code == result::kNotFound ? result::kNotFound - position() : code;
    }
};

// Looks the handle up, parses the path and follows its child tokens.
int walkPath(KXC_HANDLE handle, const char* path, PathTarget& target)
{
    const ObjectPtr start = SharedObject::lookup(fromHandle(handle));
    if (!start) {
        return result::kInvalidHandle;
    }
    if (const int parsed = utils::parsePropertyPath(path, target.tokens); parsed != result::kOk) {
        return parsed;
    }
    target.parsed = target.tokens.size();
    const int walked = utils::followPropertyPath(start, target.tokens, target.object);
    if (walked == result::kArgumentNotFound) {
        return result::kArgumentNotFound - target.position();
    }
    return result::kOk;
}

// Walks to the object whose one remaining token names a property or a kind
// of listing; name is that token's key, or the empty text for an empty path.
int walkToName(KXC_HANDLE handle, const char* path, PathTarget& target, const std::string*& name)
{
    static const std::string kEmpty;
    if (const int walked = walkPath(handle, path, target); walked != result::kOk) {
        return walked;
    }
    if (target.parsed == 0) {
        name = &kEmpty;
        return result::kOk;
    }
    // Every token consumed (no name), or more than the name left.
    if (target.tokens.size() != 1) {
        return result::kNotFound - target.position();
    }
    name = &target.tokens.front().key;
    return result::kOk;
}

// Walks to the object whose remaining tokens name an action and its arguments.
int walkToAction(KXC_HANDLE handle, const char* path, PathTarget& target)
{
    if (const int walked = walkPath(handle, path, target); walked != result::kOk) {
        return walked;
    }
    if (target.tokens.empty()) {
        return result::kNotFound - target.position();
    }
    return result::kOk;
}

// Walks to the named property (or kind of listing) and calls op(object, name);
// a "not found" answer names the token.
template <class Op>
int onNamed(KXC_HANDLE handle, const char* path, Op&& op)
{
    PathTarget target;
    const std::string* name = nullptr;
    if (const int walked = walkToName(handle, path, target, name); walked != result::kOk) {
        return walked;
    }
    return target.positioned(op(*target.object, *name));
}

// Calls fn with a handle of object: the one the application holds, or a
// temporary one that ends when fn returns.
template <class Fn>
void withHandle(const ObjectPtr& object, Fn&& fn)
{
    const SharedObject::Handle handle = object ? SharedObject::acquireTemporaryHandle(object) : nullptr;
    fn(toHandle(handle));
    if (handle != nullptr) {
        SharedObject::releaseTemporaryHandle(handle);
    }
}

bool clearsBinaryResult(int code)
{
    return code == result::kInvalidParameter || code == result::kInvalidHandle
        || code == result::kNoGetter
        || (code <= result::kNotFound && code >= result::kNotFound - 100)
        || (code <= result::kArgumentNotFound && code >= result::kArgumentNotFound - 100);
}

// The worker of KXC_execute_async owns copies of all it reads.
using AsyncArguments = std::tuple<PropertyTokenList, ObjectPtr, KXC_RESULT_CALLBACK, void*>;

void runAsyncAction(AsyncArguments& arguments)
{
    const ObjectPtr& object = std::get<ObjectPtr>(arguments);
    const KXC_RESULT_CALLBACK report = std::get<KXC_RESULT_CALLBACK>(arguments);
    void* const user = std::get<void*>(arguments);
    const int code = object->execute(std::get<PropertyTokenList>(arguments));
    if (report != nullptr) {
        withHandle(object, [&](KXC_HANDLE handle) { report(code, handle, user); });
    }
}

using AsyncWorker = utils::DetatchableThread<void (*)(AsyncArguments&), PropertyTokenList, ObjectPtr,
                                             KXC_RESULT_CALLBACK, void*>;

} // namespace

KX_EXTERN_C KX_API int KXC_createHandle(KXC_HANDLE handle, const char* path, KXC_HANDLE* resultHandle)
{
    if (resultHandle == nullptr) {
        return result::kInvalidParameter;
    }
    *resultHandle = nullptr;
    if (path == nullptr) {
        return result::kInvalidParameter;
    }
    ObjectPtr object;
    if (handle == nullptr && path[0] == '\0') {
        object = kestrix::NullHandleClass::getInstance();
    } else {
        PathTarget target;
        if (const int walked = walkPath(handle, path, target); walked != result::kOk) {
            return walked;
        }
        object = target.object;
        if (!target.tokens.empty()) {
            object = target.object->create(target.tokens);
            if (!object) {
                return result::kNotFound - target.position();
            }
        }
    }
    if (!object->isValid()) {
        return result::kValueNotReadable;
    }
    const SharedObject::Handle made = SharedObject::hold(object);
    if (made == nullptr) {
        // The registry could not register the object: no handle to give.
        return result::kValueNotReadable;
    }
    *resultHandle = toHandle(made);
    return result::kOk;
}

KX_EXTERN_C KX_API int KXC_discover(KXC_HANDLE handle, const char* path, char* buffer, uint32_t* size)
{
    if (size == nullptr || path == nullptr) {
        return result::kInvalidParameter;
    }
    return onNamed(handle, path, [&](PropertyManagerInterface& object, const std::string& kind) {
        return object.discover(kind, buffer, size);
    });
}

KX_EXTERN_C KX_API int KXC_getSignedNumber(KXC_HANDLE handle, const char* path, int64_t* value)
{
    if (value == nullptr || path == nullptr) {
        return result::kInvalidParameter;
    }
    return onNamed(handle, path, [&](PropertyManagerInterface& object, const std::string& name) {
        return object.getSigned(name, value);
    });
}

KX_EXTERN_C KX_API int KXC_getUnsignedNumber(KXC_HANDLE handle, const char* path, uint64_t* value)
{
    if (value == nullptr || path == nullptr) {
        return result::kInvalidParameter;
    }
    return onNamed(handle, path, [&](PropertyManagerInterface& object, const std::string& name) {
        return object.getUnsigned(name, value);
    });
}

KX_EXTERN_C KX_API int KXC_getBinary(KXC_HANDLE handle, const char* path, uint8_t* buffer, uint32_t* length)
{
    if (length == nullptr) {
        return result::kInvalidParameter;
    }
    const int code = path == nullptr
        ? result::kInvalidParameter
        : onNamed(handle, path, [&](PropertyManagerInterface& object, const std::string& name) {
              return object.getBinary(name, buffer, length);
          });
    if (clearsBinaryResult(code)) {
        // Only a buffer with room is written: a capacity of 0 may mean no storage.
        if (buffer != nullptr && *length > 0) {
            buffer[0] = 0;
        }
        *length = 0;
    }
    return code;
}

KX_EXTERN_C KX_API int KXC_setSignedNumber(KXC_HANDLE handle, const char* path, int64_t value)
{
    if (path == nullptr) {
        return result::kInvalidParameter;
    }
    return onNamed(handle, path, [&](PropertyManagerInterface& object, const std::string& name) {
        return object.setSigned(name, value);
    });
}

KX_EXTERN_C KX_API int KXC_setUnsignedNumber(KXC_HANDLE handle, const char* path, uint64_t value)
{
    if (path == nullptr) {
        return result::kInvalidParameter;
    }
    return onNamed(handle, path, [&](PropertyManagerInterface& object, const std::string& name) {
        return object.setUnsigned(name, value);
    });
}

KX_EXTERN_C KX_API int KXC_setBinary(KXC_HANDLE handle, const char* path, const uint8_t* data, uint32_t length)
{
    if ((data == nullptr && length != 0) || path == nullptr) {
        return result::kInvalidParameter;
    }
    return onNamed(handle, path, [&](PropertyManagerInterface& object, const std::string& name) {
        return object.setBinary(name, data, length);
    });
}

KX_EXTERN_C KX_API int KXC_setCallback(KXC_HANDLE handle, const char* path, KXC_PROPERTY_CALLBACK function,
                                       void* user)
{
    if (path == nullptr) {
        return result::kInvalidParameter;
    }
    utils::PropertyCallback callback;
    if (function != nullptr) {
        callback = [function, user](const ObjectPtr& object) {
            withHandle(object, [&](KXC_HANDLE objectHandle) { function(objectHandle, user); });
        };
    }
    return onNamed(handle, path, [&](PropertyManagerInterface& object, const std::string& name) {
        return object.setCallback(name, std::move(callback));
    });
}

KX_EXTERN_C KX_API int KXC_execute(KXC_HANDLE handle, const char* path)
{
    if (path == nullptr) {
        return result::kInvalidParameter;
    }
    PathTarget target;
    if (const int walked = walkToAction(handle, path, target); walked != result::kOk) {
        return walked;
    }
    const int actionPosition = target.position();
    const int code = target.object->execute(target.tokens);
    return code == result::kNotFound ? result::kNotFound - actionPosition : code;
}

KX_EXTERN_C KX_API int KXC_execute_async(KXC_HANDLE handle, const char* path, KXC_RESULT_CALLBACK report,
                                         void* user)
{
    if (path == nullptr) {
        return result::kInvalidParameter;
    }
    PathTarget target;
    if (const int walked = walkToAction(handle, path, target); walked != result::kOk) {
        return walked;
    }
    std::string name = target.tokens.front().key;
    AsyncWorker worker(std::move(name), &runAsyncAction, std::move(target.tokens), target.object, report,
                       user);
    return worker.start() == 0 ? result::kOk : result::kTimeout;
}

KX_EXTERN_C KX_API int KXC_releaseHandle(KXC_HANDLE handle)
{
    SharedObject::endHold(fromHandle(handle));
    return result::kOk;
}

KX_EXTERN_C KX_API int KXC_destroy(KXC_HANDLE handle)
{
    SharedObject::close(fromHandle(handle));
    return result::kOk;
}
