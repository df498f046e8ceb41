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
#include "kestrix/kx_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* An opaque, pointer-sized handle of a library object; NULL names no object. */
typedef void* KXC_HANDLE;

/* ---- Result codes ---------------------------------------------------- */

#define KXC_OK 0
/* Codes above this limit come from the device, codes at or below it from the
   library. */
#define KXC_ERR_LIMIT (-100000)
/* "Internal resource allocation problem." */
#define KXC_ERR_RESOURCE (-100001)
/* "The specified handle is invalid." */
#define KXC_ERR_INVALID_HANDLE (-100002)
/* "The connection is not opened." */
#define KXC_ERR_NOT_OPENED (-100003)
/* "The virtual COM port of the USB connection could not be opened." */
#define KXC_ERR_COM_PORT (-100004)
/* "The command syntax is not valid." */
#define KXC_ERR_SYNTAX (-100005)
/* "A command was not answered by the Kestrix device within time." */
#define KXC_ERR_NOT_ANSWERED (-100006)
/* "The file could not be opened." */
#define KXC_ERR_FILE (-100007)
/* "A parameter given to a library function was not valid." (a NULL pointer
   where one is required) */
#define KXC_ERR_INVALID_PARAMETER (-100008)
/* "The requested data are not availbale at the moment." (nothing queued,
   or a callback of that kind is registered) */
#define KXC_ERR_NOT_AVAILABLE (-100009)
/* "No SDF was loaded previously." */
#define KXC_ERR_NO_SDF (-100010)
/* "Internal message format error." */
#define KXC_ERR_MESSAGE_FORMAT (-100011)
/* "The given signal index or name does not exist in the loaded SDF section." */
#define KXC_ERR_NO_SIGNAL (-100012)
/* "The given signal is a scalar, but an array function was called." */
#define KXC_ERR_SIGNAL_IS_SCALAR (-100013)
/* "The given signal is an array, but a scalar function was called." */
#define KXC_ERR_SIGNAL_IS_ARRAY (-100014)
/* "The SDF uses features, that require a newer firmware version." */
#define KXC_ERR_FIRMWARE_TOO_OLD (-100015)
/* "The given signal has no encoding." */
#define KXC_ERR_NO_ENCODING (-100016)
/* "The given buffer is too small." (the buffer still received what fits) */
#define KXC_ERR_BUFFER_TOO_SMALL (-100017)
/* "There are no additional answer data available." */
#define KXC_ERR_NO_ANSWER_DATA (-100018)
/* "There are no additional answer data with the given index or name available." */
#define KXC_ERR_NO_ANSWER_ENTRY (-100019)
/* "The device does not support channels." */
#define KXC_ERR_NO_CHANNELS (-100020)
/* "The given command is unknown." (also a line that cannot be parsed) */
#define KXC_ERR_UNKNOWN_COMMAND (-100021)
/* "A timeout has occurred." */
#define KXC_ERR_TIMEOUT (-100022)
/* "The SDF is a SDFv3, but the Kestrix device does only support SDFv2." */
#define KXC_ERR_SDF_VERSION (-100023)
/* "The given handle is no valid SDF handle." */
#define KXC_ERR_NO_SDF_HANDLE (-100024)
/* "The SDF handle can not be closed, since the SDF is in use." */
#define KXC_ERR_SDF_IN_USE (-100025)
/* "The command can not be sent, since a SDF downlaod is in progress." */
#define KXC_ERR_DOWNLOADING (-100026)
/* "The function can not be executed, since an mode or configuration prevents it." */
#define KXC_ERR_MODE (-100027)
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
   it and an empty path makes it lasting, except for the first-frame object of
   a protocol's "ff_callback", whose handle always ends with the call). user
   is handed back unchanged and stays the caller's. Returns KXC_OK,
   KXC_ERR_NO_SETTER (no callback property) or a path code. A diagnostic
   object never calls the former function once this has returned. The
   "ff_callback" runs on the channel's protocol-handler thread and holds it:
   an "execute" started from inside it receives no frames (start it on
   another thread). */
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

/* ---- Macro result codes of the device ---------------------------------- */

/* "No Macro command available yet, as macro is still runnig." */
#define KXC_MACRO_RUNNING 150
/* "Macro start failed." */
#define KXC_MACRO_START_FAILED 153
/* "Macro result actually contains an error value." */
#define KXC_MACRO_ERROR_VALUE 155
/* "Macro result actually contains an unhandled exception code." */
#define KXC_MACRO_EXCEPTION 156

/* Kinds of an answer value (KXC_getAnswerTypeByName/ByIndex). */
#define KXC_ANSWER_INT 0    /* 4 bytes, little-endian */
#define KXC_ANSWER_TEXT 1   /* the characters; the length does not count a zero */
#define KXC_ANSWER_BINARY 2 /* bytes */
#define KXC_ANSWER_INT64 3  /* 8 bytes, little-endian */
#define KXC_ANSWER_DOUBLE 4 /* 8 bytes, IEEE 754 */

/* ---- Devices, connections and channels --------------------------------- *
 *
 * A connection handle comes from one of the open functions and stays valid
 * until KXC_close or KXC_closeAll; a channel handle comes from
 * KXC_getChannelHandle and stays valid while its connection is open. A
 * function given a handle of the wrong kind, 0, or a closed handle returns
 * KXC_ERR_INVALID_HANDLE (0 for functions that return a handle) and stores
 * no last-error text. Every other failing argument check stores its text
 * (KXC_getLastError) and writes nothing to the caller's outputs. Functions
 * may be called from any thread, also from inside a callback.
 */

/* Opens the device on serial port "COM<port>" (/dev/ttyUSB<port>), runs its
   start-up sequence and returns the connection handle; NULL on failure. */
KX_API KXC_HANDLE KXC_open(uint32_t port);

/* Opens the device at the dotted IPv4 address ip and UDP port port; NULL for
   a NULL ip or any failure. (TCP: KXC_openPort with type 2.) */
KX_API KXC_HANDLE KXC_openNet(const char* ip, int port);

/* Opens the port the record describes (passed by value): type 0 as KXC_open
   with portNr; 1 UDP and 2 TCP to device (IPv4 text) and portNr; 3 text
   lines over TCP; a negative type gives NULL at once. */
KX_API KXC_HANDLE KXC_openPort(_KXC_PORTINFO port);

/* Kept for old programs: always NULL. */
KX_API KXC_HANDLE KXC_openUSB(void);

/* Fills *portInfo from a port text: "COM5" or "5" (serial), or
   "serial://COM3", "udp://10.0.0.1:30004?Name", "tcp://a.b.c.d:port",
   "ascii://a.b.c.d:port". The first 63 characters count, white space is
   ignored, the text after "?" becomes name. Returns KXC_OK, or
   KXC_ERR_INVALID_PARAMETER (no last-error text) for a NULL or unusable
   text; the record is then all zero or untouched. */
KX_API int KXC_convertUrl(const char* url, _KXC_PORTINFO* portInfo);

/* Closes the connection and ends its handle and its channels' handles.
   KXC_OK, or KXC_ERR_INVALID_HANDLE for anything but a connection. */
KX_API int KXC_close(KXC_HANDLE handle);

/* Ends every handle the library gave out; connections nothing else holds are
   closed. Always KXC_OK. */
KX_API int KXC_closeAll(void);

/* Lists device ports into portListToBeFilled, whose capacity in records is
   *pFoundPortCount (read, never written): first the serial ports of the
   device family, then, with timoutms of 1 or more and room left, network
   devices found within timoutms. Returns the number of records written; with
   a NULL pFoundPortCount or a capacity of 0 nothing is written and the result
   is the number of serial device ports. KXC_ERR_INVALID_PARAMETER for a NULL
   list with a capacity above 0. */
KX_API int KXC_getKestrixPortsTimout(_KXC_PORTINFO* portListToBeFilled, const int* pFoundPortCount,
                                     int timoutms);
/* KXC_getKestrixPortsTimout with timoutms 0: serial ports only. */
KX_API int KXC_getKestrixPorts(_KXC_PORTINFO* portListToBeFilled, const int* pFoundPortCount);

/* The number of channels of a connection, or KXC_ERR_INVALID_HANDLE. */
KX_API int KXC_getChannelCount(KXC_HANDLE handle);

/* The handle of the connection's channel with number channelID (the same
   handle on every call); NULL when the connection has no such channel. */
KX_API KXC_HANDLE KXC_getChannelHandle(KXC_HANDLE handle, int channelID);

/* Copies the channel's description into *pinfo; sectionNr is the position of
   the channel's SDF section in its SDF, -1 without one. Bit 0 of attribute2
   set keeps SDF sections off the channel. KXC_OK, KXC_ERR_INVALID_HANDLE,
   KXC_ERR_INVALID_PARAMETER ("pinfo should not be null"). */
KX_API int KXC_getChannelInfo(KXC_HANDLE handle, _KXC_CHANNELINFO* pinfo);

/* The device's hardware type (0 to 65535), or KXC_ERR_INVALID_HANDLE. */
KX_API int KXC_getHWType(KXC_HANDLE handle);

/* Copies the device identity read at start-up into *targetID. KXC_OK,
   KXC_ERR_INVALID_HANDLE, KXC_ERR_INVALID_PARAMETER ("targetID should not be
   null"). */
KX_API int KXC_getTargetID(KXC_HANDLE handle, _KXC_TARGETID* targetID);

/* Sends "reset" on a channel, or on channel 0 of a connection; returns the
   command's code (KXC_ERR_INVALID_HANDLE without a channel 0). */
KX_API int KXC_Reset(KXC_HANDLE handle);

/* ---- Commands and answers ---------------------------------------------- */

/* Runs one line of the device command language on a channel ("start",
   "disframe 0xff 1; status"); statements run in order, the first failing
   one ends the line. Returns 0, the device's code, KXC_ERR_UNKNOWN_COMMAND
   for a line that cannot be parsed or an unknown command (its text in
   KXC_getLastError), KXC_ERR_DOWNLOADING during an SDF download,
   KXC_ERR_INVALID_PARAMETER for a NULL command. The values of the answer of
   the last statement become the channel's last answer. */
KX_API int KXC_sendCommand(KXC_HANDLE handle, const char* command);

/* Sends a text line to a connection opened with type 3 and copies the
   answer line, zero-terminated, into buffer of bufferLength bytes within
   timeout_ms. KXC_OK, KXC_ERR_INVALID_HANDLE (not such a connection),
   KXC_ERR_INVALID_PARAMETER (NULL command or buffer, bufferLength below 1,
   answer too long), KXC_ERR_NOT_OPENED, KXC_ERR_TIMEOUT. */
KX_API int KXC_sendASCIICommand(KXC_HANDLE handle, const char* command, char* buffer, int bufferLength,
                                int timeout_ms);

/* Sends *length bytes of one complete DP message unchanged on a connection
   and waits for its answer, whose values become the connection's last
   answer. Returns the answer's code, KXC_ERR_TIMEOUT, or
   KXC_ERR_INVALID_PARAMETER for NULL pointers or bytes that do not start a
   named message. */
KX_API int KXC_sendRaw(KXC_HANDLE handle, const uint8_t* command, const uint32_t* length);

/* The answer functions read the last answer of a channel (a channel handle)
   or of a connection (the answer of KXC_sendRaw); they store a last-error
   text also for a bad handle ("handle is not valid"). */

/* KXC_OK when the last answer holds a value, else KXC_ERR_NO_ANSWER_DATA. */
KX_API int KXC_lastAnswerHasData(KXC_HANDLE handle);

/* *type (KXC_ANSWER_...) and *length (data bytes) of the first value named
   name. An empty name returns KXC_OK and writes nothing. Codes:
   KXC_ERR_INVALID_PARAMETER (NULL type, name or length),
   KXC_ERR_NO_ANSWER_DATA, KXC_ERR_NO_ANSWER_ENTRY. */
KX_API int KXC_getAnswerTypeByName(KXC_HANDLE handle, const char* name, int* type, uint64_t* length);
/* As KXC_getAnswerTypeByName for value number index, from 0. */
KX_API int KXC_getAnswerTypeByIndex(KXC_HANDLE handle, uint32_t index, int* type, uint64_t* length);

/* Copies the data of the value named name into buffer of length bytes, and
   a zero byte after them when length leaves room. KXC_ERR_INVALID_PARAMETER
   for a NULL buffer or name or a buffer shorter than the data,
   KXC_ERR_NO_ANSWER_DATA, KXC_ERR_NO_ANSWER_ENTRY. */
KX_API int KXC_getAnswerByName(KXC_HANDLE handle, const char* name, void* buffer, uint64_t length);
/* As KXC_getAnswerByName for value number index, from 0. */
KX_API int KXC_getAnswerByIndex(KXC_HANDLE handle, uint32_t index, void* buffer, uint64_t length);

/* Copies the name of value number index: n = the smaller of
   *nameBufferLength and the name's length characters and a zero byte, so
   nameBuffer must hold *nameBufferLength + 1 bytes; *nameBufferLength
   becomes n. KXC_ERR_INVALID_PARAMETER (NULL pointers, negative length),
   KXC_ERR_NO_ANSWER_DATA, KXC_ERR_NO_ANSWER_ENTRY. */
KX_API int KXC_getAnswerNameByIndex(KXC_HANDLE handle, int index, char* nameBuffer, int* nameBufferLength);

/* Waits up to timeout_ms for the result of macro macro_nr on the channel
   (from the macro reports, else by asking the device) and writes its value to
   *return_value (may be NULL). Returns 0, KXC_MACRO_RUNNING (no result in
   time), KXC_MACRO_START_FAILED, KXC_MACRO_ERROR_VALUE, KXC_MACRO_EXCEPTION,
   or the command's failure code. */
KX_API int KXC_macro_result(KXC_HANDLE handle, int macro_nr, int64_t* return_value, uint32_t timeout_ms);

/* Copies the result text of macro macro_nr, zero-terminated, into dstbuf of
   buflen bytes. KXC_OK or the command's code, KXC_ERR_INVALID_PARAMETER
   (NULL dstbuf, buflen below 1, text does not fit), KXC_ERR_NOT_AVAILABLE
   (no text). */
KX_API int KXC_getMacroResultString(KXC_HANDLE handle, int macro_nr, char* dstbuf, int buflen);

/* ---- Version and error texts ------------------------------------------- */

/* Writes the library version 10.19 (NULL pointers are skipped). */
KX_API void KXC_getVersion(int* major, int* minor);
/* Writes 10, 19, 1 and 0; NULL pointers are skipped. */
KX_API void KXC_getExtendedVersion(int* major, int* minor, int* patch, int* buildrev);
/* "Kestrix-DLL v10.19.1 (64Bit) (release)": a constant, never freed. */
KX_API const char* KXC_getVersionString(void);
/* The text of a result code (a constant, never freed): "Unknown error." for
   a code without one. */
KX_API const char* KXC_getErrorString(int code);
/* Writes every meaning of a code with its sources and hints into buffer of
   bufferSize bytes, reportParameter filled into device texts. Returns the
   number of meanings (0 for an unknown code), KXC_ERR_BUFFER_TOO_SMALL when
   the text does not fit (nothing beyond bufferSize is written), or
   KXC_ERR_INVALID_PARAMETER for a NULL buffer. */
KX_API int KXC_getDetailedErrorString(int code, int reportParameter, char* buffer, uint32_t bufferSize);
/* Copies the text of the most recent error of any call (of any thread) with
   a zero byte into pErrorBuffer of bufferLength bytes; handle is ignored.
   KXC_ERR_INVALID_PARAMETER for a NULL buffer or one too small (that failure
   then is the last error). */
KX_API int KXC_getLastError(KXC_HANDLE handle, char* pErrorBuffer, int bufferLength);

/* ---- Callbacks ---------------------------------------------------------- *
 *
 * Per channel and report kind one callback slot: while it holds a function,
 * reports of that kind go to it instead of the polling queue. All callbacks
 * of one connection run on its one callback thread, one at a time, in
 * arrival order. hChannel is the handle given at registration; a record
 * passed by value is the callback's own copy; the debug text is valid during
 * the call only. A registration replaces what the slot held, a NULL function
 * empties it; when it returns, the previous function is not running (unless
 * it is the caller itself) and is never called again. Registering or
 * closing from inside a callback is allowed. Returns KXC_OK or
 * KXC_ERR_INVALID_HANDLE (not a channel).
 */
typedef void (*KXC_FRAME_CALLBACK)(KXC_HANDLE hChannel, _KXC_FRAME frame);
typedef void (*KXC_JUMBO_FRAME_CALLBACK)(KXC_HANDLE hChannel, _KXC_JUMBO_FRAME frame);
typedef void (*KXC_SIGNAL_CALLBACK)(KXC_HANDLE hChannel, _KXC_SIGNAL signal);
typedef void (*KXC_ERROR_CALLBACK)(KXC_HANDLE hChannel, _KXC_ERROR error);
typedef void (*KXC_EVENT_CALLBACK)(KXC_HANDLE hChannel, _KXC_EVENT event);
typedef void (*KXC_DEBUG_CALLBACK)(KXC_HANDLE hChannel, const char* text);
typedef void (*KXC_MACROSTATE_CALLBACK)(KXC_HANDLE hChannel, _KXC_MACROSTATE state);
typedef void (*KXC_DTL_CALLBACK)(KXC_HANDLE hChannel, _KXC_DTL message);

typedef void (*KXC_USERDATA_FRAME_CALLBACK)(KXC_HANDLE hChannel, _KXC_FRAME frame, void* user);
typedef void (*KXC_USERDATA_JUMBO_FRAME_CALLBACK)(KXC_HANDLE hChannel, _KXC_JUMBO_FRAME frame, void* user);
typedef void (*KXC_USERDATA_SIGNAL_CALLBACK)(KXC_HANDLE hChannel, _KXC_SIGNAL signal, void* user);
typedef void (*KXC_USERDATA_ERROR_CALLBACK)(KXC_HANDLE hChannel, _KXC_ERROR error, void* user);
typedef void (*KXC_USERDATA_EVENT_CALLBACK)(KXC_HANDLE hChannel, _KXC_EVENT event, void* user);
typedef void (*KXC_USERDATA_DEBUG_CALLBACK)(KXC_HANDLE hChannel, const char* text, void* user);
typedef void (*KXC_USERDATA_MACROSTATE_CALLBACK)(KXC_HANDLE hChannel, _KXC_MACROSTATE state, void* user);
typedef void (*KXC_USERDATA_DTL_CALLBACK)(KXC_HANDLE hChannel, _KXC_DTL message, void* user);

/* The stdcall forms; the error form receives a pointer to a copy of the
   record that lives during the call. */
typedef void(KX_STDCALL* KXC_FRAME_CALLBACK_STDCALL)(KXC_HANDLE hChannel, _KXC_FRAME frame);
typedef void(KX_STDCALL* KXC_JUMBO_FRAME_CALLBACK_STDCALL)(KXC_HANDLE hChannel, _KXC_JUMBO_FRAME frame);
typedef void(KX_STDCALL* KXC_SIGNAL_CALLBACK_STDCALL)(KXC_HANDLE hChannel, _KXC_SIGNAL signal);
typedef void(KX_STDCALL* KXC_ERROR_CALLBACK_STDCALL)(KXC_HANDLE hChannel, _KXC_ERROR* error);
typedef void(KX_STDCALL* KXC_EVENT_CALLBACK_STDCALL)(KXC_HANDLE hChannel, _KXC_EVENT event);
typedef void(KX_STDCALL* KXC_MACROSTATE_CALLBACK_STDCALL)(KXC_HANDLE hChannel, _KXC_MACROSTATE state);
typedef void(KX_STDCALL* KXC_DTL_CALLBACK_STDCALL)(KXC_HANDLE hChannel, _KXC_DTL message);

KX_API int KXC_registerFrameCallback(KXC_HANDLE hChannel, KXC_FRAME_CALLBACK callback);
/* Fills the jumbo-frame slot and the frame slot (frames arrive widened to
   jumbo records); NULL empties both. */
KX_API int KXC_registerJumboFrameCallback(KXC_HANDLE handle, KXC_JUMBO_FRAME_CALLBACK callback);
KX_API int KXC_registerSignalCallback(KXC_HANDLE hChannel, KXC_SIGNAL_CALLBACK callback);
KX_API int KXC_registerErrorCallback(KXC_HANDLE hChannel, KXC_ERROR_CALLBACK callback);
KX_API int KXC_registerEventCallback(KXC_HANDLE hChannel, KXC_EVENT_CALLBACK callback);
KX_API int KXC_registerDebugCallback(KXC_HANDLE hChannel, KXC_DEBUG_CALLBACK callback);
KX_API int KXC_registerMacroStateCallback(KXC_HANDLE hChannel, KXC_MACROSTATE_CALLBACK callback);
KX_API int KXC_registerDTLRequestCallback(KXC_HANDLE hChannel, KXC_DTL_CALLBACK callback);
KX_API int KXC_registerDTLResponseCallback(KXC_HANDLE hChannel, KXC_DTL_CALLBACK callback);

/* user is handed back unchanged on every call; it stays the caller's. */
KX_API int KXC_registerUserDataFrameCallback(KXC_HANDLE hChannel, KXC_USERDATA_FRAME_CALLBACK callback, void* user);
KX_API int KXC_registerUserDataJumboFrameCallback(KXC_HANDLE hChannel, KXC_USERDATA_JUMBO_FRAME_CALLBACK callback,
                                                  void* user);
KX_API int KXC_registerUserDataSignalCallback(KXC_HANDLE hChannel, KXC_USERDATA_SIGNAL_CALLBACK callback,
                                              void* user);
KX_API int KXC_registerUserDataErrorCallback(KXC_HANDLE hChannel, KXC_USERDATA_ERROR_CALLBACK callback, void* user);
KX_API int KXC_registerUserDataEvent(KXC_HANDLE hChannel, KXC_USERDATA_EVENT_CALLBACK callback, void* user);
/* The same as KXC_registerUserDataEvent. */
KX_API int KXC_registerUserDataEventCallback(KXC_HANDLE hChannel, KXC_USERDATA_EVENT_CALLBACK callback,
                                             void* user);
KX_API int KXC_registerUserDataDebugCallback(KXC_HANDLE hChannel, KXC_USERDATA_DEBUG_CALLBACK callback, void* user);
KX_API int KXC_registerUserDataMacroStateCallback(KXC_HANDLE hChannel, KXC_USERDATA_MACROSTATE_CALLBACK callback,
                                                  void* user);
KX_API int KXC_registerUserDataDTLRequestCallback(KXC_HANDLE hChannel, KXC_USERDATA_DTL_CALLBACK callback,
                                                  void* user);
KX_API int KXC_registerUserDataDTLResponseCallback(KXC_HANDLE hChannel, KXC_USERDATA_DTL_CALLBACK callback,
                                                   void* user);

KX_API int KXC_registerFrameCallbackSTDCall(KXC_HANDLE hChannel, KXC_FRAME_CALLBACK_STDCALL callback);
KX_API int KXC_registerJumboFrameCallbackSTDCall(KXC_HANDLE hChannel, KXC_JUMBO_FRAME_CALLBACK_STDCALL callback);
KX_API int KXC_registerSignalCallbackSTDCall(KXC_HANDLE hChannel, KXC_SIGNAL_CALLBACK_STDCALL callback);
KX_API int KXC_registerErrorCallbackSTDCall(KXC_HANDLE hChannel, KXC_ERROR_CALLBACK_STDCALL callback);
KX_API int KXC_registerEventCallbackSTDCall(KXC_HANDLE hChannel, KXC_EVENT_CALLBACK_STDCALL callback);
KX_API int KXC_registerMacroStateCallbackSTDCall(KXC_HANDLE hChannel, KXC_MACROSTATE_CALLBACK_STDCALL callback);
KX_API int KXC_registerDTLRequestCallbackSTDCall(KXC_HANDLE hChannel, KXC_DTL_CALLBACK_STDCALL callback);
KX_API int KXC_registerDTLResponseCallbackSTDCall(KXC_HANDLE hChannel, KXC_DTL_CALLBACK_STDCALL callback);

/* ---- Polling -------------------------------------------------------------- *
 *
 * Each function takes the oldest queued reports of the channel's kind (a
 * connection's queues hold at most 2000 reports of a kind; beyond that the
 * oldest are dropped). Codes: KXC_OK (the array forms also set *size to the
 * count), KXC_ERR_NOT_AVAILABLE when nothing was taken (array forms set *size
 * to 0) or a callback of the kind is registered on the channel (nothing is
 * touched), KXC_ERR_INVALID_PARAMETER for a NULL pointer or a size below 1,
 * KXC_ERR_INVALID_HANDLE. The Timeout forms wait up to timeout_ms for a
 * report of their channel; 0 or less does not wait. Records are copied into
 * caller memory, element i at i times the record size.
 */
KX_API int KXC_getNextFrame(KXC_HANDLE handle, _KXC_FRAME* framedata);
KX_API int KXC_getNextFrameTimeout(KXC_HANDLE handle, _KXC_FRAME* framedata, int timeout_ms);
/* *size: the array's length in, the count out. */
KX_API int KXC_getNextFrames(KXC_HANDLE handle, _KXC_FRAME* framedata, int* size);
/* Note the order: the time-out comes before size. */
KX_API int KXC_getNextFramesTimeout(KXC_HANDLE handle, _KXC_FRAME* framedata, int timeout_ms, int* size);
/* Jumbo records, also every frame of the frame queue widened. */
KX_API int KXC_getNextJumboFrame(KXC_HANDLE handle, _KXC_JUMBO_FRAME* framedata);
KX_API int KXC_getNextJumboFrameTimeout(KXC_HANDLE handle, _KXC_JUMBO_FRAME* framedata, int timeout_ms);
KX_API int KXC_getNextJumboFrames(KXC_HANDLE handle, _KXC_JUMBO_FRAME* framedata, int* size);
KX_API int KXC_getNextJumboFramesTimeout(KXC_HANDLE handle, _KXC_JUMBO_FRAME* framedata, int timeout_ms,
                                         int* size);
KX_API int KXC_getNextSignal(KXC_HANDLE handle, _KXC_SIGNAL* signaldata);
KX_API int KXC_getNextSignals(KXC_HANDLE handle, _KXC_SIGNAL* signaldata, int* size);
/* Up to size reports of signal signalNumber (any signal when negative);
   returns the count (1 or more) instead of KXC_OK. */
KX_API int KXC_getNextSignalsForNumber(KXC_HANDLE handle, _KXC_SIGNAL* signaldata, int size, int signalNumber);
KX_API int KXC_getNextBusError(KXC_HANDLE handle, _KXC_ERROR* errordata);
KX_API int KXC_getNextDTLRequest(KXC_HANDLE handle, _KXC_DTL* frame);
KX_API int KXC_getNextDTLResponse(KXC_HANDLE handle, _KXC_DTL* frame);
/* Sends "reset" on the channel and, when it succeeds, drops every queued
   report of the channel; returns the reset's code. */
KX_API int KXC_flush(KXC_HANDLE handle);

/* ---- Library entry and strings ------------------------------------------ */

/* The platform's library entry point: returns 1 for every reason. Reason 0
   (unload) with a module leaves open connections untouched at unload. */
KX_API int DllMain(void* module, uint32_t reason, void* reserved);

/* A BSTR: the pointer stands right after a 32-bit byte length, and two zero
   bytes follow the bytes. Free it with SysFreeString. */
typedef char* KX_BSTR;
/* A new BSTR of len bytes copied from psz (zeros for a NULL psz); NULL when
   memory runs out. */
KX_API KX_BSTR SysAllocStringByteLen(const char* psz, uint32_t len);
/* The byte length of a BSTR; 0 for NULL. */
KX_API uint32_t SysStringByteLen(KX_BSTR bstr);
/* Frees a BSTR; NULL does nothing. */
KX_API void SysFreeString(KX_BSTR bstr);
/* A new BSTR holding the bytes of text (unchanged, without its zero); a
   NULL text gives one of length 0. */
KX_API KX_BSTR KX_conv_CSTR_BSTR(const char* text);

#ifdef __cplusplus
}
#endif

#endif
