/* libkestrix: the C API of the Kestrix LIN and CAN bus interface library.
 *
 * Every function returns a signed 32-bit result code: KXC_OK (0) for success,
 * a negative KXC_ERR_... code for a failure. KXC_getErrorString turns a code
 * into its text. Texts are zero-terminated 8-bit strings; every buffer passed
 * in stays owned by the caller and is only used during the call.
 */
#ifndef KESTRIX_KESTRIX_H
#define KESTRIX_KESTRIX_H

#include <stdint.h>

#include "kestrix/kx_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* An opaque, pointer-sized handle of a library object; NULL names no object. */
typedef void* KXC_HANDLE;

/* ---- Result codes ---------------------------------------------------- */

#define KXC_OK 0
/* "The specified handle is invalid." */
#define KXC_ERR_INVALID_HANDLE (-100002)
/* "A parameter given to a library function was not valid." (a NULL pointer
   where one is required) */
#define KXC_ERR_INVALID_PARAMETER (-100008)
/* "The given buffer is too small." (the buffer still received what fits) */
#define KXC_ERR_BUFFER_TOO_SMALL (-100017)
/* "A timeout has occurred." */
#define KXC_ERR_TIMEOUT (-100022)
/* "The parameter count is not valid." (an action got the wrong arguments) */
#define KXC_ERR_PARAMETER_COUNT (-100094)
/* "The requested value could not be read." */
#define KXC_ERR_VALUE_NOT_READABLE (-100095)
/* "One of the given parameters is invalid." (out of range, not a number,
   a buffer too small for a number's text) */
#define KXC_ERR_INVALID_ARGUMENT (-100096)
/* "The property has no getter of that type." */
#define KXC_ERR_NO_GETTER (-100097)
/* "The property has no setter for that type." */
#define KXC_ERR_NO_SETTER (-100098)
/* "The target value could not be set." (the object refused the value) */
#define KXC_ERR_SET_FAILED (-100099)
/* "A component of the path could not be resolved.": the path's token i
   names nothing usable; reported as KXC_ERR_PATH_COMPONENT_AT(i). */
#define KXC_ERR_PATH_COMPONENT (-100100)
/* "A parameter in the path could not be resolved.": token i names a child
   whose value found no object; reported as KXC_ERR_PATH_PARAMETER_AT(i). */
#define KXC_ERR_PATH_PARAMETER (-101100)

#define KXC_ERR_PATH_COMPONENT_AT(i) (KXC_ERR_PATH_COMPONENT - (int)(i))
#define KXC_ERR_PATH_PARAMETER_AT(i) (KXC_ERR_PATH_PARAMETER - (int)(i))

/* ---- Handle API ------------------------------------------------------ *
 *
 * A path is blank-separated tokens, each "key" or "key=value"; a value may be
 * quoted with '...' or "..." to hold blanks. Keys are case-insensitive. The
 * leading tokens that name children are followed from the handle's object;
 * what remains names the property, kind of listing, creator or action. Path
 * failures name the token at fault, counted from 0: KXC_ERR_PATH_COMPONENT_AT(i)
 * and KXC_ERR_PATH_PARAMETER_AT(i). None of these functions stores a last-error
 * text: the result code is the only report.
 *
 * Common to the functions below (KXC_releaseHandle and KXC_destroy aside):
 * KXC_ERR_INVALID_PARAMETER for a NULL path or a NULL pointer that receives
 * the result, and KXC_ERR_INVALID_HANDLE for a handle that names no living
 * object. Paths and data are read during the call only.
 */

/* Called when the object's event fires, on the library thread that raised it.
   object is valid during the call (see KXC_setCallback). */
typedef void (*KXC_PROPERTY_CALLBACK)(KXC_HANDLE object, void* user);
/* Receives the result of an action run by KXC_execute_async, on its worker
   thread; object is valid during the call. */
typedef void (*KXC_RESULT_CALLBACK)(int result, KXC_HANDLE object, void* user);

/* Sets *result to a handle of the object at path below handle, or of a new
   object when the path ends in a creator ("new_logfile=name key=value ...").
   Handle NULL with an empty path gives the root object of the library
   settings. *result is NULL on failure; a handle made stays valid until
   KXC_releaseHandle or KXC_destroy. Returns KXC_OK, a path code, or
   KXC_ERR_VALUE_NOT_READABLE (the object refuses handles). */
KX_API int KXC_createHandle(KXC_HANDLE handle, const char* path, KXC_HANDLE* result);

/* Lists names at path: the last token is the kind ("property", "child",
   "create", "execute"; none or "all" gives all four as "kind:=names" lines).
   Names end with a blank. *size is the buffer's capacity in, the text length
   plus one out; a NULL buffer only measures. Returns KXC_OK, a path code, or
   KXC_ERR_INVALID_ARGUMENT when the buffer is too small (it receives what
   fits, zero-terminated). */
KX_API int KXC_discover(KXC_HANDLE handle, const char* path, char* buffer, uint32_t* size);

/* Reads the property named by the last token of path as a signed 64-bit
   number into *value (integers sign- or zero-extended by their type). Returns
   KXC_OK, KXC_ERR_NO_GETTER (not a number property), KXC_ERR_VALUE_NOT_READABLE
   (the object could not give the value) or a path code. */
KX_API int KXC_getSignedNumber(KXC_HANDLE handle, const char* path, int64_t* value);

/* As KXC_getSignedNumber, into an unsigned 64-bit number (the same 64 bits);
   the same codes. */
KX_API int KXC_getUnsignedNumber(KXC_HANDLE handle, const char* path, uint64_t* value);

/* Reads a property as text or bytes into buffer; *length is the capacity in.
   Text: *length becomes the text length plus one, a NULL buffer only measures,
   a short buffer gets what fits zero-terminated and KXC_ERR_BUFFER_TOO_SMALL.
   Bytes: *length becomes the byte count (no terminator). A number is written
   as decimal text with a terminating zero; it needs a buffer of the digits
   plus one, else KXC_ERR_INVALID_ARGUMENT and nothing is written. On a
   handle or path failure, or without a getter (KXC_ERR_NO_GETTER), the length
   becomes 0 and the buffer's first byte 0 (when its capacity is above 0). */
KX_API int KXC_getBinary(KXC_HANDLE handle, const char* path, uint8_t* buffer, uint32_t* length);

/* Writes a property from a signed number; KXC_ERR_INVALID_ARGUMENT when the
   value does not fit the property's type, KXC_ERR_NO_SETTER when it cannot
   be written as a number, KXC_ERR_SET_FAILED when the object refused it. */
KX_API int KXC_setSignedNumber(KXC_HANDLE handle, const char* path, int64_t value);

/* As KXC_setSignedNumber, from an unsigned number; the same codes. */
KX_API int KXC_setUnsignedNumber(KXC_HANDLE handle, const char* path, uint64_t value);

/* Writes a property from length bytes of data (not zero-terminated; data may
   be NULL when length is 0). A number property reads the bytes as decimal
   text, or "true"/"false" (KXC_ERR_INVALID_ARGUMENT for anything else).
   Codes as KXC_setSignedNumber. */
KX_API int KXC_setBinary(KXC_HANDLE handle, const char* path, const uint8_t* data, uint32_t length);

/* Stores function as the callback property named by path; NULL clears it.
   The function receives a handle of the object concerned: the one the caller
   holds, or a temporary one valid only during the call (KXC_createHandle with
   it and an empty path makes it lasting). user is handed back unchanged and
   stays the caller's. Returns KXC_OK, KXC_ERR_NO_SETTER (no callback
   property) or a path code. */
KX_API int KXC_setCallback(KXC_HANDLE handle, const char* path, KXC_PROPERTY_CALLBACK function,
                           void* user);

/* Runs the action named by the first token left after the walk; the tokens
   after it are its arguments (key=value). Returns the action's own result
   (KXC_OK, KXC_ERR_PARAMETER_COUNT, ...) or a path code; a path without an
   action token names the token after the last one. */
KX_API int KXC_execute(KXC_HANDLE handle, const char* path);

/* As KXC_execute, on a worker thread of its own; result (may be NULL) then
   receives the action's code, a handle of the object valid during the call,
   and user. The worker keeps its own copies of the tokens and the object.
   Returns KXC_OK once the worker has taken its arguments, KXC_ERR_TIMEOUT when
   it could not start within 10 s, or a path code. */
KX_API int KXC_execute_async(KXC_HANDLE handle, const char* path, KXC_RESULT_CALLBACK result,
                             void* user);

/* Ends the handle; an object that nothing else holds is destroyed with its
   children, whose handles then stop resolving. Returns KXC_OK, also for NULL
   or an unknown handle. */
KX_API int KXC_releaseHandle(KXC_HANDLE handle);

/* Ends the handle and closes its object when the object allows it (a
   connection is closed; the object is taken from its parent and destroyed).
   Returns KXC_OK in all cases, also for NULL or an unknown handle. */
KX_API int KXC_destroy(KXC_HANDLE handle);

#ifdef __cplusplus
}
#endif

#endif
