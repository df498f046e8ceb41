/* libkestrix: the C API of the Kestrix LIN and CAN bus interface library.
 *
 * A function returns a signed 32-bit result code: KXC_OK (0) for success,
 * a negative KXC_ERR_... code for a failure. One whose success is a value (a
 * count, a number, a length, a status) says so in its comment and answers
 * failures with the same negative codes; one that returns a handle or a text
 * says what it gives on failure. KXC_getErrorString turns a code into its
 * text. Texts are zero-terminated 8-bit strings; every buffer passed
 * in stays owned by the caller and is only used during the call. A text the
 * library returns (const char*) is the library's: never free it.
 *
 * The guides and references are in the docs/ folder of the source tree:
 * getting-started.md, commands.md (the command language of KXC_sendCommand),
 * handle-api.md (the path language of KXC_createHandle and its relatives),
 * logging.md, diagnostics.md (ISO-TP and UDS), error-codes.md,
 * threads-and-ownership.md and other-languages.md (ctypes and friends);
 * reference/functions.md lists every function of this header and of
 * kx_companion.h with the first sentence of its comment and its codes.
 */
#ifndef KESTRIX_KESTRIX_H
#define KESTRIX_KESTRIX_H

#include <stddef.h>
#include <stdint.h>

#include "kestrix/kx_export.h"
#include "kestrix/kx_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* An opaque, pointer-sized handle of a library object; NULL names no object.
   Keep it in a pointer-sized variable (ctypes: c_void_p), never in a 32-bit
   integer: a handle is an address and does not fit one. */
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
/* "The given signal index or name does not exist in the loaded SDF section."
   (KXC_getNodeForSignal only; the signal readers and setters answer
   KXC_ERR_INVALID_PARAMETER for a signal the section lacks) */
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
/* "The execution failed." (an action of the handle API failed; the last
   error text tells why) */
#define KXC_ERR_EXECUTION_FAILED (-100093)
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

/* Codes of the diagnostic services (ISO-TP and UDS, docs/diagnostics.md):
   the result of "execute", "wait_complete" and the service's "result". */
/* "The request data are empty." (set the request fields before "execute") */
#define KXC_ERR_DIAG_REQUEST_EMPTY (-100201)
/* "The frame order of a protocol service request or response was wrong."
   (a consecutive frame out of sequence; another node on the same identifiers) */
#define KXC_ERR_DIAG_FRAME_ORDER (-100202)
/* "A frame sent on the bus could not be read back." (bus not started, or the
   identifier used by another node) */
#define KXC_ERR_DIAG_READ_BACK (-100203)
/* "An expected frame was not received from the bus." (the target did not
   answer in time: no node, wrong identifiers, or a time-out too short) */
#define KXC_ERR_DIAG_FRAME_MISSING (-100204)
/* "A flow-control frame sent on the bus could not be read back." */
#define KXC_ERR_DIAG_FLOW_CONTROL_READ_BACK (-100205)
/* "The flow-control state reported by the target was not valid." */
#define KXC_ERR_DIAG_FLOW_CONTROL_INVALID (-100206)
/* "The flow-control state was "wait"(0x1) in more then max_flow_wait
   flow-control frames." */
#define KXC_ERR_DIAG_FLOW_CONTROL_WAIT (-100207)
/* "The flow-control state was "overflow"(0x2)." */
#define KXC_ERR_DIAG_FLOW_CONTROL_OVERFLOW (-100208)
/* "The flow-control was not issued by the target." */
#define KXC_ERR_DIAG_FLOW_CONTROL_MISSING (-100209)
/* "The data for a frame to send can not be put into a frame with the
   specified frame length." */
#define KXC_ERR_DIAG_FRAME_TOO_LONG (-100210)

/* ---- Values the calls answer ------------------------------------------ */

/* Channel kinds: _KXC_CHANNELINFO.type, _KXC_SECTIONINFO.type,
   SDF_SECTIONINFO.type. */
#define KXC_CHANNEL_LIN 0
#define KXC_CHANNEL_CAN 1
#define KXC_CHANNEL_DEVICE 99

/* Port kinds: _KXC_PORTINFO.type. */
#define KXC_PORT_SERIAL 0
#define KXC_PORT_UDP 1
#define KXC_PORT_TCP 2
#define KXC_PORT_ASCII 3 /* text lines over TCP (KXC_sendASCIICommand) */

/* Download modes of KXC_downloadSDF and SDF_downloadToDevice: 2 sends
   nothing when the device holds the same SDF already; any other value of 0
   or more downloads. */
#define KXC_DOWNLOAD_ALWAYS 1
#define KXC_DOWNLOAD_CONDITIONAL 2

/* _KXC_ERROR.type of the errors the library raises itself (-1), and their
   status values. */
#define KXC_ERROR_TYPE_LIBRARY (-1)
#define KXC_LIBRARY_ERROR_CONNECTION_LOST 1
#define KXC_LIBRARY_ERROR_UNPARSABLE_MESSAGE 2
#define KXC_LIBRARY_ERROR_REPORT_QUEUE_FULL 3
#define KXC_LIBRARY_ERROR_UNEXPECTED_MESSAGE 4

/* _KXC_MACROSTATE.state. */
#define KXC_MACROSTATE_ENDED 0
#define KXC_MACROSTATE_STARTED 1
#define KXC_MACROSTATE_RUNNING 2
#define KXC_MACROSTATE_ERROR 3

/* KXC_getDTLRequestStatus / KXC_getDTLResponseStatus. */
#define KXC_DTL_STATUS_COMPLETE 0
#define KXC_DTL_STATUS_SEQUENCE_ERROR 1
#define KXC_DTL_STATUS_PENDING 2

/* ---- Handle API ------------------------------------------------------ *
 *
 * A path is blank-separated tokens, each "key" or "key=value"; a value may be
 * quoted with '...' or "..." to hold blanks. Keys are case-insensitive. A
 * value is read as a number when its first character is a digit or a minus
 * sign or its second character is a digit, an opening quote counted as a
 * character: file_extension=b2 is a number (refused by a text key), "b2"
 * quoted a text, "2b" quoted still a number; KXC_setBinary takes any text.
 * The leading tokens that name children are followed from the handle's object;
 * what remains names the property, kind of listing, creator or action. Path
 * failures carry a token position i, counted from 0:
 * KXC_ERR_PATH_COMPONENT_AT(i) and KXC_ERR_PATH_PARAMETER_AT(i) (see each
 * function for which token i is). None of these functions stores a last-error
 * text: the result code is the only report. The objects, their keys, creators
 * and actions: docs/handle-api.md (generated from the library's tables).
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
   settings. *result is NULL on failure. An object has one handle value:
   asked for an object that has one (a connection, a channel), the call gives
   that value and adds a hold of the caller's to it, which stays until
   KXC_releaseHandle or KXC_destroy ends it. Returns KXC_OK, a path code, or
   KXC_ERR_VALUE_NOT_READABLE (the object refuses handles). A creator that
   fails answers KXC_ERR_PATH_COMPONENT_AT(n), n the number of tokens used
   up when it gave up: those of the walk, plus those the creator took. An
   unknown creator after "channel=1" gives n = 1; "new_logfile=x bogus=1",
   whose creator took both tokens before refusing bogus, gives n = 2. n does
   not name the faulty token. Reference: docs/handle-api.md. */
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

/* Writes a property from a signed number. KXC_ERR_INVALID_ARGUMENT when the
   value does not fit the property's type (a flag takes 0 and 1, an unsigned
   32-bit property 0 to 4294967295; a 64-bit property takes every value, -1
   as 18446744073709551615) or is not one of the property's list of values
   ("log_format" 0 to 5, "integer_coding" and "logfile_source" 0 and 1); the
   value then stays. A property with limits ("max_filesize",
   "global_max_log_memory") stores a value beyond them as the nearest limit
   and answers KXC_OK. KXC_ERR_NO_SETTER when it cannot be written as a
   number, KXC_ERR_SET_FAILED when the object refused it. */
KX_API int KXC_setSignedNumber(KXC_HANDLE handle, const char* path, int64_t value);

/* As KXC_setSignedNumber, from an unsigned number; the same codes. */
KX_API int KXC_setUnsignedNumber(KXC_HANDLE handle, const char* path, uint64_t value);

/* Writes a property from length bytes of data (not zero-terminated; data may
   be NULL when length is 0). A number property takes the whole bytes as one
   decimal number, with an optional sign, blanks around it and one trailing
   zero byte allowed; a flag also takes "true" and "false". Anything else
   ("12abc", "0xF190", an empty text) gives KXC_ERR_INVALID_ARGUMENT and the
   value stays. KXC_ERR_NO_SETTER when it cannot be written from bytes,
   KXC_ERR_SET_FAILED when the object refused the value (a number beyond
   the property's range, "node_address" 600), KXC_OK. */
KX_API int KXC_setBinary(KXC_HANDLE handle, const char* path, const uint8_t* data, uint32_t length);

/* Stores function as the callback property named by path; NULL clears it.
   The function receives a handle of the object concerned: the one the caller
   holds, or a temporary one valid only during the call (KXC_createHandle with
   it and an empty path makes it lasting, except for the first-frame object of
   a protocol's "ff_callback", whose handle always ends with the call). user
   is handed back unchanged and stays the caller's. Returns KXC_OK,
   KXC_ERR_NO_SETTER (no callback property) or a path code. A diagnostic
   object never calls the former function once this has returned; until
   then the function must stay valid (docs/threads-and-ownership.md). The
   "ff_callback" runs on the channel's protocol-handler thread and holds it:
   an "execute" started from inside it receives no frames (start it on
   another thread). */
KX_API int KXC_setCallback(KXC_HANDLE handle, const char* path, KXC_PROPERTY_CALLBACK function,
                           void* user);

/* Runs the action named by the first token left after the walk; the tokens
   after it are its arguments (key=value). Returns the action's own result
   or a path code; a path without an action token names the token after the
   last one. The actions answer (each action's own in its row of
   docs/reference/handle-api.md): KXC_OK, KXC_ERR_PARAMETER_COUNT (arguments
   missing or too many), KXC_ERR_INVALID_PARAMETER (an argument missing or
   unknown), KXC_ERR_INVALID_ARGUMENT (a value out of range),
   KXC_ERR_INVALID_HANDLE (a handle argument that names no channel),
   KXC_ERR_FILE (a file that cannot be opened or written; a log's "add" before
   "start"), KXC_ERR_NOT_AVAILABLE (a file "load" refuses),
   KXC_ERR_EXECUTION_FAILED (a second "write"), KXC_ERR_MODE (a log's "add"
   with enable_comments 0); a service's "execute" and "wait_complete" its
   result: 0, the negative response code made negative, a code from
   KXC_ERR_DIAG_REQUEST_EMPTY to KXC_ERR_DIAG_FRAME_TOO_LONG, or the code the
   device answered its "inject" with (KXC_ERR_TIMEOUT when the link fails). */
KX_API int KXC_execute(KXC_HANDLE handle, const char* path);

/* As KXC_execute, on a worker thread of its own; result (may be NULL) then
   receives the action's code, a handle of the object valid during the call,
   and user. The worker keeps its own copies of the tokens and the object.
   Returns KXC_OK once the worker has taken its arguments, KXC_ERR_TIMEOUT when
   it could not start within 10 s, or a path code. */
KX_API int KXC_execute_async(KXC_HANDLE handle, const char* path, KXC_RESULT_CALLBACK result,
                             void* user);

/* Ends one hold that KXC_createHandle made for the handle; the handle stays
   valid while anything else holds it (the opener of a connection until
   KXC_close, a connection for its channels, SDF_open until SDF_close, another
   KXC_createHandle, a running callback). An object that nothing else holds
   is destroyed with its children, whose handles then stop resolving. A
   handle that no KXC_createHandle hold backs is left as it is. Returns
   KXC_OK, also for NULL or an unknown handle. */
KX_API int KXC_releaseHandle(KXC_HANDLE handle);

/* Closes the handle's object when the object allows it (a connection is
   closed; the object is taken from its parent and destroyed), which ends
   every hold of its handle; of any other object it ends one hold as
   KXC_releaseHandle does. Returns KXC_OK in all cases, also for NULL or an
   unknown handle. */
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
 * KXC_getChannelHandle and stays valid while its connection is open. Every
 * handle value lies above 2^32, so no small integer passed by mistake names
 * an object. A function given a handle of the wrong kind, 0, or a closed
 * handle returns
 * KXC_ERR_INVALID_HANDLE (0 for functions that return a handle) and stores
 * no last-error text. Every other failing argument check stores its text
 * (KXC_getLastError) and writes nothing to the caller's outputs. A function
 * that sends a command to the device (KXC_Reset) answers KXC_ERR_TIMEOUT
 * when the device does not answer within the command time-out (500 ms
 * serial, 2000 ms network), also when the link failed (the device gone, the
 * port closed). Functions may be called from any thread, also from inside
 * a callback. A first program: docs/getting-started.md.
 */

/* Opens the device on serial port "COM<port>" (/dev/ttyUSB<port>), runs its
   start-up sequence and returns the connection handle; NULL on failure. */
KX_API KXC_HANDLE KXC_open(uint32_t port);

/* Opens the device at the dotted IPv4 address ip and UDP port port; NULL for
   a NULL ip or any failure. A refused open leaves a text that names the
   address, the port and the cause ("could not connect to device: 127.0.0.1
   port 106867: the port is above 65535", an address that is no dotted IPv4
   address, "111 Connection refused"). (TCP: KXC_openPort with type 2.) */
KX_API KXC_HANDLE KXC_openNet(const char* ip, int port);

/* Opens the port the record describes (passed by value): type 0 as KXC_open
   with portNr; 1 UDP and 2 TCP to device (IPv4 text) and portNr; 3 text
   lines over TCP; a negative type or one above 3 gives NULL at once (with a
   text). A refused open leaves its text as KXC_openNet does. */
KX_API KXC_HANDLE KXC_openPort(_KXC_PORTINFO port);

/* Kept for old programs: always NULL. */
KX_API KXC_HANDLE KXC_openUSB(void);

/* Fills *portInfo from a port text: "COM5" or "5" (serial), or
   "serial://COM3", "udp://10.0.0.1:30004?Name", "tcp://a.b.c.d:port",
   "ascii://a.b.c.d:port". The first 63 characters count, white space is
   ignored, the text after "?" becomes name. Returns KXC_OK, or
   KXC_ERR_INVALID_PARAMETER for a NULL or unusable text, with a text that
   names the port text and why it is refused; the record is then all zero or
   untouched. */
KX_API int KXC_convertUrl(const char* url, _KXC_PORTINFO* portInfo);

/* Closes the connection and ends its handle (KXC_createHandle holds on it
   included) and its channels' handles. KXC_OK, or KXC_ERR_INVALID_HANDLE,
   changing nothing, for anything but a connection. */
KX_API int KXC_close(KXC_HANDLE handle);

/* Ends every handle the library gave out; connections nothing else holds are
   closed. Always KXC_OK. */
KX_API int KXC_closeAll(void);

/* Lists device ports into portListToBeFilled and returns the number of
   records written. Its capacity in records is *pFoundPortCount (read, never
   written): first the serial ports of the device family, then, with
   timoutms of 1 or more and room left, network devices found within
   timoutms. With a NULL pFoundPortCount or a capacity of 0 nothing is
   written and the result is the number of serial device ports. KXC_ERR_INVALID_PARAMETER for a NULL
   list with a capacity above 0. */
KX_API int KXC_getKestrixPortsTimout(_KXC_PORTINFO* portListToBeFilled, const int* pFoundPortCount,
                                     int timoutms);
/* KXC_getKestrixPortsTimout with timoutms 0: serial ports only; returns the
   number of records written. */
KX_API int KXC_getKestrixPorts(_KXC_PORTINFO* portListToBeFilled, const int* pFoundPortCount);

/* The number of channels of a connection, or KXC_ERR_INVALID_HANDLE. */
KX_API int KXC_getChannelCount(KXC_HANDLE handle);

/* The handle of the connection's channel with number channelID (the same
   handle on every call); NULL when the connection has no such channel
   ("the connection has no channel number 7"). */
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

/* ---- Commands and answers ---------------------------------------------- *
 *
 * KXC_ERR_INVALID_HANDLE for a handle that is no channel (KXC_sendRaw: no
 * connection; the answer functions: neither). A function that sends a
 * command answers KXC_ERR_TIMEOUT when the device does not answer in time
 * or the link failed.
 */

/* Runs one line of the device command language on a channel ("start",
   "disframe 0xff 1; status") and returns the code of its last statement run:
   statements run in order, the first failing one ends the line. Returns 0, the device's code (a positive number for a
   command answered with one: "readspeed" the bit rate, "hwstate" 0 or 1),
   KXC_ERR_UNKNOWN_COMMAND
   for a line that cannot be parsed or an unknown command (its text in
   KXC_getLastError), KXC_ERR_NO_SDF for a command that needs the channel's
   SDF section ("setsig", "getsig", "varrd", "macro_rstr") on a channel
   without one, KXC_ERR_DOWNLOADING during an SDF download,
   KXC_ERR_INVALID_PARAMETER for a NULL command, KXC_ERR_TIMEOUT when the
   device does not answer in time. An integer argument of a 32-bit parameter
   must fit a signed or an unsigned 32-bit number (-2147483648 to
   4294967295), a setsig value the signal's bits: otherwise
   KXC_ERR_INVALID_PARAMETER with a text naming the parameter and nothing is
   sent. A command the channel's kind does not take
   (a device command such as "targetid" on a bus channel, "start" on the
   device's own channel) answers KXC_ERR_INVALID_HANDLE (-100002), some with a
   text ("can not execute ... command on a bus channel"), some ("version")
   without one. "start" alone answers 0 and reports nothing: frames and
   signals are reported once "disframe"/"dissignal" switched them on.
   The values of the answer of the last statement become the channel's last
   answer. Every command, its arguments and answers: docs/commands.md. */
KX_API int KXC_sendCommand(KXC_HANDLE handle, const char* command);

/* Sends a text line to a connection opened with type 3 and copies the
   answer line, zero-terminated, into buffer of bufferLength bytes within
   timeout_ms. KXC_OK, KXC_ERR_INVALID_HANDLE (not such a connection),
   KXC_ERR_INVALID_PARAMETER (NULL command or buffer, bufferLength below 1:
   nothing is sent; an answer too long), KXC_ERR_NOT_OPENED, KXC_ERR_TIMEOUT;
   each failure but the handle's with its text. */
KX_API int KXC_sendASCIICommand(KXC_HANDLE handle, const char* command, char* buffer, int bufferLength,
                                int timeout_ms);

/* Sends *length bytes of one complete DP message unchanged on a connection
   and waits for its answer, whose values become the connection's last
   answer. Returns the answer's code, KXC_ERR_TIMEOUT, or
   KXC_ERR_INVALID_PARAMETER for NULL pointers, a length above 2^31 - 1 or
   bytes that do not start a named message (each with its text; nothing is
   sent), KXC_ERR_RESOURCE (with its text) when no transaction could be
   made of it. */
KX_API int KXC_sendRaw(KXC_HANDLE handle, const uint8_t* command, const uint32_t* length);

/* The answer functions read the last answer of a channel (a channel handle)
   or of a connection (the answer of KXC_sendRaw); they store a last-error
   text also for a bad handle ("handle is not valid"), and for
   KXC_ERR_NO_ANSWER_DATA ("the last answer holds no values") and
   KXC_ERR_NO_ANSWER_ENTRY (naming the value asked for and the count held). */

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
   becomes n. KXC_ERR_INVALID_PARAMETER (NULL pointers, a negative length:
   "nameBufferLength should not be negative (is -1)"),
   KXC_ERR_NO_ANSWER_DATA, KXC_ERR_NO_ANSWER_ENTRY. */
KX_API int KXC_getAnswerNameByIndex(KXC_HANDLE handle, int index, char* nameBuffer, int* nameBufferLength);

/* Waits up to timeout_ms for the result of macro macro_nr on the channel
   (from the macro reports, else by asking the device) and writes its value to
   *return_value (may be NULL). Returns 0, KXC_MACRO_RUNNING (no result in
   time), KXC_MACRO_START_FAILED, KXC_MACRO_ERROR_VALUE, KXC_MACRO_EXCEPTION,
   KXC_ERR_NOT_AVAILABLE (the answer holds no value; *return_value is left
   alone), or the command's failure code (KXC_ERR_TIMEOUT when the link
   fails). */
KX_API int KXC_macro_result(KXC_HANDLE handle, int macro_nr, int64_t* return_value, uint32_t timeout_ms);

/* Copies the result text of macro macro_nr, zero-terminated, into dstbuf of
   buflen bytes (a text the macro reports gave, else asked of the device
   with "macro_rstr"). KXC_OK or the command's code, KXC_ERR_INVALID_PARAMETER
   (NULL dstbuf, buflen below 1, text does not fit), KXC_ERR_NOT_AVAILABLE
   when the device's answer holds no text, or the failed command's own code
   (KXC_ERR_NO_SDF without an SDF, KXC_ERR_INVALID_PARAMETER for a macro the
   SDF does not hold, KXC_ERR_TIMEOUT when the link fails). */
KX_API int KXC_getMacroResultString(KXC_HANDLE handle, int macro_nr, char* dstbuf, int buflen);

/* ---- Version and error texts ------------------------------------------- *
 *
 * Every code with its text and hint: docs/reference/error-codes.md; the
 * last error text: docs/error-codes.md.
 */

/* Writes the library version, 10 and 19 (NULL pointers are skipped). The
   pkg-config file and the CMake package carry the same numbers. */
KX_API void KXC_getVersion(int* major, int* minor);
/* Writes 10, 19, 1 and 0; NULL pointers are skipped. */
KX_API void KXC_getExtendedVersion(int* major, int* minor, int* patch, int* buildrev);
/* "Kestrix-DLL v10.19.1 (64Bit) (release)": a constant, never freed. */
KX_API const char* KXC_getVersionString(void);
/* The text of a result code (a constant, never freed): "Unknown error." for
   a code without one. */
KX_API const char* KXC_getErrorString(int code);
/* Writes every meaning of a code with its sources and hints into buffer of
   bufferSize bytes and returns the number of meanings (0 for an unknown
   code). reportParameter is filled into device texts. KXC_ERR_BUFFER_TOO_SMALL when
   the text does not fit (nothing beyond bufferSize is written), or
   KXC_ERR_INVALID_PARAMETER for a NULL buffer, each with its text. */
KX_API int KXC_getDetailedErrorString(int code, int reportParameter, char* buffer, uint32_t bufferSize);
/* Copies the text of the most recent error of any call (of any thread) with
   a zero byte into pErrorBuffer of bufferLength bytes; handle is ignored.
   There is one last-error text for the whole process, shared by all threads
   and connections, and a call that succeeds does not clear it: read it right
   after the failing call, and only trust it when that call failed with a
   code whose comment says it stores a text. Callbacks and worker threads
   may replace it at any time. KXC_ERR_INVALID_PARAMETER for a NULL buffer
   (that failure then is the last error) or a bufferLength not above the
   text's length, 0 and negative ones included: the text stays the last
   error, nothing is written, and "bufferLength too small, should be at
   least <n> bytes" goes to the error stream (the message callback) only. */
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
 *
 * Lifetime: the function (and what user points to) must stay valid until the
 * slot is emptied or replaced, or the connection is closed; a callback freed
 * earlier (a ctypes CFUNCTYPE object collected by Python) is still called,
 * and the process dies. Unregistering waits for a running call of the former
 * function to end, so do not unregister while holding a lock that the
 * callback takes: both threads then wait for ever. Polling functions of a
 * kind answer KXC_ERR_NOT_AVAILABLE while its slot holds a function.
 * More: docs/threads-and-ownership.md.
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

/* Fills the channel's frame slot with callback (NULL empties it): each frame
   report of the channel then goes to it as a _KXC_FRAME instead of to the
   frame queue. */
KX_API int KXC_registerFrameCallback(KXC_HANDLE hChannel, KXC_FRAME_CALLBACK callback);
/* Fills the jumbo-frame slot and the frame slot (frames arrive widened to
   jumbo records); NULL empties both. */
KX_API int KXC_registerJumboFrameCallback(KXC_HANDLE handle, KXC_JUMBO_FRAME_CALLBACK callback);
/* Fills the channel's signal slot: each signal report goes to callback
   instead of to the signal queue; NULL empties the slot. */
KX_API int KXC_registerSignalCallback(KXC_HANDLE hChannel, KXC_SIGNAL_CALLBACK callback);
/* Fills the channel's error slot: each error report (on the device channel
   also the library's own, type -1) goes to callback instead of to the error
   queue; NULL empties the slot. */
KX_API int KXC_registerErrorCallback(KXC_HANDLE hChannel, KXC_ERROR_CALLBACK callback);
/* Fills the channel's event slot with callback, which then receives each
   event report; NULL empties it. */
KX_API int KXC_registerEventCallback(KXC_HANDLE hChannel, KXC_EVENT_CALLBACK callback);
/* Fills the channel's debug slot with callback, which then receives each
   debug text of the device (valid during the call); NULL empties it. */
KX_API int KXC_registerDebugCallback(KXC_HANDLE hChannel, KXC_DEBUG_CALLBACK callback);
/* Fills the channel's macro-state slot with callback, which then receives
   each macro state report; NULL empties it. */
KX_API int KXC_registerMacroStateCallback(KXC_HANDLE hChannel, KXC_MACROSTATE_CALLBACK callback);
/* Fills the channel's DTL-request slot: each diagnostic transport request
   report goes to callback instead of to its queue; NULL empties the slot. */
KX_API int KXC_registerDTLRequestCallback(KXC_HANDLE hChannel, KXC_DTL_CALLBACK callback);
/* Fills the channel's DTL-response slot: each diagnostic transport response
   report goes to callback instead of to its queue; NULL empties the slot. */
KX_API int KXC_registerDTLResponseCallback(KXC_HANDLE hChannel, KXC_DTL_CALLBACK callback);

/* As KXC_registerFrameCallback, with user handed back unchanged on every
   call; user stays the caller's. */
KX_API int KXC_registerUserDataFrameCallback(KXC_HANDLE hChannel, KXC_USERDATA_FRAME_CALLBACK callback, void* user);
/* As KXC_registerJumboFrameCallback (it fills the jumbo-frame and the frame
   slot), with user handed back on every call. */
KX_API int KXC_registerUserDataJumboFrameCallback(KXC_HANDLE hChannel, KXC_USERDATA_JUMBO_FRAME_CALLBACK callback,
                                                  void* user);
/* As KXC_registerSignalCallback, with user handed back on every call. */
KX_API int KXC_registerUserDataSignalCallback(KXC_HANDLE hChannel, KXC_USERDATA_SIGNAL_CALLBACK callback,
                                              void* user);
/* As KXC_registerErrorCallback, with user handed back on every call. */
KX_API int KXC_registerUserDataErrorCallback(KXC_HANDLE hChannel, KXC_USERDATA_ERROR_CALLBACK callback, void* user);
/* As KXC_registerEventCallback, with user handed back on every call. */
KX_API int KXC_registerUserDataEvent(KXC_HANDLE hChannel, KXC_USERDATA_EVENT_CALLBACK callback, void* user);
/* The same as KXC_registerUserDataEvent. */
KX_API int KXC_registerUserDataEventCallback(KXC_HANDLE hChannel, KXC_USERDATA_EVENT_CALLBACK callback,
                                             void* user);
/* As KXC_registerDebugCallback, with user handed back on every call. */
KX_API int KXC_registerUserDataDebugCallback(KXC_HANDLE hChannel, KXC_USERDATA_DEBUG_CALLBACK callback, void* user);
/* As KXC_registerMacroStateCallback, with user handed back on every call. */
KX_API int KXC_registerUserDataMacroStateCallback(KXC_HANDLE hChannel, KXC_USERDATA_MACROSTATE_CALLBACK callback,
                                                  void* user);
/* As KXC_registerDTLRequestCallback, with user handed back on every call. */
KX_API int KXC_registerUserDataDTLRequestCallback(KXC_HANDLE hChannel, KXC_USERDATA_DTL_CALLBACK callback,
                                                  void* user);
/* As KXC_registerDTLResponseCallback, with user handed back on every call. */
KX_API int KXC_registerUserDataDTLResponseCallback(KXC_HANDLE hChannel, KXC_USERDATA_DTL_CALLBACK callback,
                                                   void* user);

/* As KXC_registerFrameCallback, for a function of the stdcall convention
   (the plain C convention on Linux). */
KX_API int KXC_registerFrameCallbackSTDCall(KXC_HANDLE hChannel, KXC_FRAME_CALLBACK_STDCALL callback);
/* As KXC_registerJumboFrameCallback, for a stdcall function. */
KX_API int KXC_registerJumboFrameCallbackSTDCall(KXC_HANDLE hChannel, KXC_JUMBO_FRAME_CALLBACK_STDCALL callback);
/* As KXC_registerSignalCallback, for a stdcall function. */
KX_API int KXC_registerSignalCallbackSTDCall(KXC_HANDLE hChannel, KXC_SIGNAL_CALLBACK_STDCALL callback);
/* As KXC_registerErrorCallback, for a stdcall function that receives a
   pointer to a copy of the record, valid during the call. */
KX_API int KXC_registerErrorCallbackSTDCall(KXC_HANDLE hChannel, KXC_ERROR_CALLBACK_STDCALL callback);
/* As KXC_registerEventCallback, for a stdcall function. */
KX_API int KXC_registerEventCallbackSTDCall(KXC_HANDLE hChannel, KXC_EVENT_CALLBACK_STDCALL callback);
/* As KXC_registerMacroStateCallback, for a stdcall function. */
KX_API int KXC_registerMacroStateCallbackSTDCall(KXC_HANDLE hChannel, KXC_MACROSTATE_CALLBACK_STDCALL callback);
/* As KXC_registerDTLRequestCallback, for a stdcall function. */
KX_API int KXC_registerDTLRequestCallbackSTDCall(KXC_HANDLE hChannel, KXC_DTL_CALLBACK_STDCALL callback);
/* As KXC_registerDTLResponseCallback, for a stdcall function. */
KX_API int KXC_registerDTLResponseCallbackSTDCall(KXC_HANDLE hChannel, KXC_DTL_CALLBACK_STDCALL callback);

/* ---- Polling -------------------------------------------------------------- *
 *
 * Each function takes the oldest queued reports of the channel's kind (a
 * connection's queues hold at most 2000 reports of a kind; beyond that the
 * oldest are dropped; once the application has taken from a queue for a
 * channel, or waited on it, each report it loses comes back as an error
 * report of the device channel, type -1 and status 3, to its error callback
 * or else to its error queue while that has room; a frame counts once, in
 * the frame queue when that is read; error reports lost from a full error
 * queue, and loss reports that find it full, are reported only to an error
 * callback and else written to the debug log).
 * Codes: KXC_OK (the array forms also set *size to the
 * count), KXC_ERR_NOT_AVAILABLE when nothing was taken (array forms set *size
 * to 0; no text, as polling asks far more often than reports come) or a
 * callback of the kind is registered on the channel (nothing is touched; a
 * text says so), KXC_ERR_INVALID_PARAMETER for a NULL pointer or a size
 * below 1 (with its text), KXC_ERR_INVALID_HANDLE. The Timeout forms wait up to timeout_ms for a
 * report of their channel; 0 or less does not wait. Records are copied into
 * caller memory, element i at i times the record size. Frames are queued
 * only once their reports are on ("disframe", docs/commands.md); threads:
 * docs/threads-and-ownership.md.
 */
/* Takes the oldest frame of the channel's frame queue into *framedata. */
KX_API int KXC_getNextFrame(KXC_HANDLE handle, _KXC_FRAME* framedata);
/* As KXC_getNextFrame, waiting up to timeout_ms while the queue is empty. */
KX_API int KXC_getNextFrameTimeout(KXC_HANDLE handle, _KXC_FRAME* framedata, int timeout_ms);
/* Takes up to *size of the oldest frames into the array framedata; *size is
   the array's length in and the count taken out. */
KX_API int KXC_getNextFrames(KXC_HANDLE handle, _KXC_FRAME* framedata, int* size);
/* As KXC_getNextFrames, waiting up to timeout_ms while the queue is empty.
   Note the order: the time-out comes before size. */
KX_API int KXC_getNextFramesTimeout(KXC_HANDLE handle, _KXC_FRAME* framedata, int timeout_ms, int* size);
/* Takes the oldest frame of the channel as a jumbo record (up to 1024 data
   bytes) into *framedata; the jumbo-frame queue also holds every frame of
   the frame queue, widened. */
KX_API int KXC_getNextJumboFrame(KXC_HANDLE handle, _KXC_JUMBO_FRAME* framedata);
/* As KXC_getNextJumboFrame, waiting up to timeout_ms while the queue is
   empty. */
KX_API int KXC_getNextJumboFrameTimeout(KXC_HANDLE handle, _KXC_JUMBO_FRAME* framedata, int timeout_ms);
/* Takes up to *size of the oldest jumbo frames into the array framedata;
   *size is the array's length in and the count out. */
KX_API int KXC_getNextJumboFrames(KXC_HANDLE handle, _KXC_JUMBO_FRAME* framedata, int* size);
/* As KXC_getNextJumboFrames, waiting up to timeout_ms while the queue is
   empty (the time-out before size). */
KX_API int KXC_getNextJumboFramesTimeout(KXC_HANDLE handle, _KXC_JUMBO_FRAME* framedata, int timeout_ms,
                                         int* size);
/* Takes the oldest signal report of the channel into *signaldata. */
KX_API int KXC_getNextSignal(KXC_HANDLE handle, _KXC_SIGNAL* signaldata);
/* Takes up to *size of the oldest signal reports into the array signaldata;
   *size is the array's length in and the count out. */
KX_API int KXC_getNextSignals(KXC_HANDLE handle, _KXC_SIGNAL* signaldata, int* size);
/* Takes up to size queued reports of signal signalNumber (of any signal when
   negative) into signaldata; returns their count (1 or more) instead of
   KXC_OK. A number the channel's section lacks gives
   KXC_ERR_INVALID_PARAMETER with a text. */
KX_API int KXC_getNextSignalsForNumber(KXC_HANDLE handle, _KXC_SIGNAL* signaldata, int size, int signalNumber);
/* Takes the oldest error report of the channel into *errordata: bus and
   device errors, and on the device channel the library's own (type -1). */
KX_API int KXC_getNextBusError(KXC_HANDLE handle, _KXC_ERROR* errordata);
/* Takes the oldest diagnostic transport (DTL) request the channel reported
   into *frame. */
KX_API int KXC_getNextDTLRequest(KXC_HANDLE handle, _KXC_DTL* frame);
/* Takes the oldest diagnostic transport (DTL) response the channel reported
   into *frame. */
KX_API int KXC_getNextDTLResponse(KXC_HANDLE handle, _KXC_DTL* frame);
/* Sends "reset" on the channel and, when it succeeds, drops every queued
   report of the channel; returns the reset's code (the device's, or
   KXC_ERR_TIMEOUT when the device does not answer in time or the link
   failed: the reports then stay). */
KX_API int KXC_flush(KXC_HANDLE handle);

/* ---- Signal and frame values ------------------------------------------- *
 *
 * The readers answer from what the channel last received (they never ask the
 * device). Signal and frame numbers are positions, from 0, in the lists of
 * the channel's SDF section. Codes: KXC_ERR_NO_SDF (no section),
 * KXC_ERR_NOT_AVAILABLE (nothing received since the section was assigned),
 * KXC_ERR_INVALID_PARAMETER (a NULL output or name, a number the section
 * does not have, a name no signal of the section has: "signal "..." does
 * not exist"; these readers never answer KXC_ERR_NO_SIGNAL),
 * KXC_ERR_SIGNAL_IS_SCALAR / KXC_ERR_SIGNAL_IS_ARRAY for the wrong reader. Test numbers: signal -1 gives 4711 (value readers) or the
 * bytes 01 23 45 67 89 AB CD EF (array readers); -2 gives a per-handle,
 * per-function sequence (value: 0, 1, 2 ... wrapping at 65536; array: 00..,
 * 01 00.., 02 01 00.., until the first byte reaches 0x80). Timestamps are
 * wall-clock milliseconds since 1970 of the time the value was stored (0 for
 * the test numbers); a NULL timestamp pointer is allowed. A value is stored
 * only for signals whose reports are on ("dissignal N 1",
 * docs/commands.md). Every failure but KXC_ERR_INVALID_HANDLE stores its
 * text ("nothing was received yet for signal number 3", "signal number 0 is
 * a scalar: read it with KXC_getSignalValue"). The writers and the variable
 * functions send a command: KXC_ERR_TIMEOUT when the device does not answer
 * in time or the link failed.
 */

/* Copies the last frame received for frame number frameNr. */
KX_API int KXC_getLastFrame(KXC_HANDLE handle, int frameNr, _KXC_FRAME* framedata);
/* The last value received of scalar signal number signalNr into *value. */
KX_API int KXC_getSignalValue(KXC_HANDLE handle, int signalNr, uint64_t* value);
/* As KXC_getSignalValue for the first signal of the section whose name
   equals signalName exactly. */
KX_API int KXC_getSignalValueByName(KXC_HANDLE handle, const char* signalName, uint64_t* value);
/* As KXC_getSignalValue, and the time the value was stored into *timestamp
   (may be NULL). */
KX_API int KXC_getSignalValueWithTimestamp(KXC_HANDLE handle, int signalNr, uint64_t* value, int64_t* timestamp);
/* The last bytes received of array signal number signalNr into array (up to
   8 bytes); the rest of array is left as it was. */
KX_API int KXC_getSignalArray(KXC_HANDLE handle, int signalNr, uint8_t* array);
/* As KXC_getSignalArray for the first signal of the section whose name
   equals signalName exactly. */
KX_API int KXC_getSignalArrayByName(KXC_HANDLE handle, const char* signalName, uint8_t* array);
/* As KXC_getSignalArray, and the time the bytes were stored into *timestamp
   (may be NULL). */
KX_API int KXC_getSignalArrayWithTimestamp(KXC_HANDLE handle, int signalNr, uint8_t* array, int64_t* timestamp);
/* Sends "setsig" with the 64-bit value; the device's code. The value must
   fit the signal's bits as an unsigned or a sign-extended signed number (a
   16-bit signal takes 0 to 0xFFFF and -32768 to -1, so ~0 is -1): otherwise
   KXC_ERR_INVALID_PARAMETER with a text naming the signal, its width and the
   value, and nothing is sent. KXC_ERR_NO_SDF without a section,
   KXC_ERR_INVALID_PARAMETER for a signal the section lacks,
   KXC_ERR_INVALID_HANDLE on the device's own channel. */
KX_API int KXC_setsig(KXC_HANDLE handle, int signalNr, uint64_t value);
/* "varrd" of signal signal_nr used as a variable: up to length bytes of the
   answer go to dstbuf (the count is not returned). The command's code;
   KXC_ERR_INVALID_HANDLE also without an SDF section (with a text saying
   so), KXC_ERR_INVALID_PARAMETER, with its text and nothing sent, for a
   signal number the section lacks, a negative length or a NULL dstbuf with
   a positive length. */
KX_API int KXC_varRead(KXC_HANDLE handle, int signal_nr, uint8_t* dstbuf, int length);
/* "varwr": each of the data_len bytes as a signed 8-bit value. Codes as
   KXC_varRead (a negative data_len, or a NULL data with a positive one, is
   refused). */
KX_API int KXC_varWrite(KXC_HANDLE handle, int signal_nr, const uint8_t* data, int data_len);

/* ---- Diagnostic transport, raw frames, monitor ------------------------- *
 *
 * Thin layers over the channel commands; each returns the command's code
 * (the device's, KXC_ERR_TIMEOUT, or the channel's check: a channel of a
 * kind the command does not take answers KXC_ERR_INVALID_HANDLE, most with a
 * text). KXC_ERR_INVALID_HANDLE (no text) for a handle that is no channel. A negative
 * length, or a NULL data pointer with a positive one, is refused with
 * KXC_ERR_INVALID_PARAMETER and its text ("length should not be negative
 * (is -1)"; the raw frame functions refuse a NULL pointer whatever the
 * length); nothing is sent.
 * ISO-TP and UDS through the handle API: docs/diagnostics.md.
 */

/* The status of the last DTL request: 0 none or complete, 1 a sequence
   error, 2 sent and not reported on yet, or the device's status. */
KX_API int KXC_getDTLRequestStatus(KXC_HANDLE handle);
/* The status of the last DTL response, as KXC_getDTLRequestStatus. */
KX_API int KXC_getDTLResponseStatus(KXC_HANDLE handle);
/* Sends "dtlmode" with mode (0 to 2), the diagnostic transport mode, on a
   LIN channel. KXC_ERR_INVALID_PARAMETER ("mode 3 not supported, should be
   within [0, 2]") for another mode, checked first; KXC_ERR_INVALID_HANDLE
   ("dtl mode only available on LIN bus") on another channel. */
KX_API int KXC_setDTLMode(KXC_HANDLE handle, int mode);
/* Sends the length bytes of data as a DTL request to node nad, in one or
   more "dtlmsg" commands. */
KX_API int KXC_sendDTLRequest(KXC_HANDLE handle, uint8_t nad, int length, const uint8_t* data);
/* Sends the length bytes of data as a DTL response of node nad, in one or
   more "dtlmsg" commands. */
KX_API int KXC_sendDTLResponse(KXC_HANDLE handle, uint8_t nad, int length, const uint8_t* data);
/* "sendmasterreq" with the 8 bytes of data: data must point to 8 readable
   bytes, all 8 are sent whatever count is (count is the number of slave
   responses to capture). Earlier captured slave responses are dropped once
   the device accepts it. KXC_ERR_INVALID_PARAMETER ("data should not be
   null") for NULL data. */
KX_API int KXC_sendRawMasterRequest(KXC_HANDLE handle, const uint8_t* data, int count);
/* Takes length bytes (8 per response) from the captured slave responses;
   KXC_ERR_NOT_AVAILABLE, taking nothing, while fewer are held (with a text
   naming the count asked for). */
KX_API int KXC_getRawSlaveResponse(KXC_HANDLE handle, uint8_t* data, int length);
/* "sendslaveresp": answer master requests matching reqdata under reqmask (8
   bytes each) with the length bytes of data. KXC_ERR_INVALID_PARAMETER, with
   its text, for a NULL pointer among the three or a negative length. */
KX_API int KXC_sendRawSlaveResponse(KXC_HANDLE handle, const uint8_t* reqdata, const uint8_t* reqmask,
                                    const uint8_t* data, int length);
/* Drops the captured slave responses and restarts the request counter;
   KXC_OK. */
KX_API int KXC_updRawSlaveResponse(KXC_HANDLE handle);
/* Sends "mon_set": the data bytes of bus-monitor frame frameid, len values
   of databytes (at most 1024). */
KX_API int KXC_mon_set(KXC_HANDLE handle, int frameid, const int* databytes, int len);
/* Sends "mon_xmit": the bus monitor sends frame frameId with the slot time
   slottime. */
KX_API int KXC_mon_xmit(KXC_HANDLE handle, int frameId, int slottime);
/* Sends "mon_set" and, when it succeeded, "mon_xmit" (KXC_mon_set, then
   KXC_mon_xmit); LIN channels only (KXC_ERR_INVALID_HANDLE otherwise). */
KX_API int KXC_mon_set_xmit(KXC_HANDLE handle, int frameId, const int* databytes, int len, int slottime);

/* ---- Direct mode (LIN channels) ----------------------------------------- *
 *
 * The values are passed to the device unchanged. Received bytes wait in the
 * channel's direct-mode queue until a read takes them. A function that sends
 * a command returns its code (0, the device's code, KXC_ERR_TIMEOUT);
 * KXC_ERR_INVALID_HANDLE (no text) for a handle that is no channel, and
 * KXC_ERR_INVALID_PARAMETER with its text, nothing sent, on a channel that
 * is not LIN ("KXC_dmStart works on LIN channels only; channel 2 is a CAN
 * channel"): KXC_dmReportConfig and KXC_dmPrepare answer that channel with
 * KXC_ERR_INVALID_HANDLE and the same text instead.
 */

/* Starts direct mode: "dm_config" 0 0 0 0, "dm_config" with the four values
   (the last three left out when 0xFFFFFFFF), "dm_open" 1, "dm_rep" 5 8;
   stops at the first failing command and returns its code.
   KXC_ERR_INVALID_PARAMETER (nothing sent, with its text) for config0
   below 1 ("config0 should be at least 1 (is 0)"). */
KX_API int KXC_dmStart(KXC_HANDLE handle, uint32_t config0, uint32_t config1, uint32_t config2, uint32_t config3);
/* Sends bytes in direct mode, the first min(length, 1023) bytes of data,
   and returns that count; a failing command's code made negative.
   KXC_ERR_INVALID_PARAMETER ("data should not be null") for NULL data. */
KX_API int KXC_dmWrite(KXC_HANDLE handle, const uint8_t* data, uint32_t length);
/* Sends "dm_timer" with the two values: a pulse of the direct-mode line. */
KX_API int KXC_dmPulse(KXC_HANDLE handle, uint32_t timer0, uint32_t timer1);
/* A direct-mode pause: KXC_dmPulse with 0 and time. */
KX_API int KXC_dmDelay(KXC_HANDLE handle, uint32_t time);
/* Ends direct mode: "dm_open" 0. */
KX_API int KXC_dmStop(KXC_HANDLE handle);
/* Sends "dm_rep" with timeout, and bytes when bytes is 0 or more: the
   report settings of direct mode. On a channel that is not LIN:
   KXC_ERR_INVALID_HANDLE with its text ("KXC_dmReportConfig works on LIN
   channels only; channel 2 is a CAN channel"). */
KX_API int KXC_dmReportConfig(KXC_HANDLE handle, uint32_t timeout, int32_t bytes);
/* Sends "dm_prepare" with mode. On a channel that is not LIN:
   KXC_ERR_INVALID_HANDLE with its text, as KXC_dmReportConfig. */
KX_API int KXC_dmPrepare(KXC_HANDLE channel, uint8_t mode);
/* Waits until bufferSize direct-mode bytes were received, takes them into
   buffer and returns bufferSize; KXC_ERR_NOT_OPENED when the connection
   closes during the wait. KXC_ERR_INVALID_PARAMETER, with its text, for a
   NULL buffer, a bufferSize of 0 or one above the bytes the queue holds. */
KX_API int KXC_dmRead(KXC_HANDLE handle, uint8_t* buffer, uint32_t bufferSize);
/* Waits up to timeout_ms for bufferSize bytes, then takes what is there (up
   to bufferSize) and returns that count; KXC_ERR_TIMEOUT when nothing
   arrived, KXC_ERR_NOT_OPENED when the connection closed, each with its
   text; KXC_ERR_INVALID_PARAMETER for a NULL buffer or a bufferSize of 0. */
KX_API int KXC_dmReadTimeout(KXC_HANDLE handle, uint8_t* buffer, uint32_t bufferSize, uint32_t timeout_ms);

/* ---- SDF loading and download ------------------------------------------ *
 *
 * A connection holds one loaded SDF. After a load or download its sections
 * go to the connection's channels: the n-th LIN (CAN) section to the n-th
 * LIN (CAN) channel whose attribute2 has bit 0 clear. Download modes: 2
 * conditional (nothing is sent when the device holds this SDF already, by
 * kind and CRC), any other value unconditional. KXC_ERR_FIRMWARE_TOO_OLD
 * when the device's SDF version is below the one the SDF needs ("sdf version
 * of device (3.00) does not support required version (3.05), please update
 * firmware": the minor part in two digits); KXC_ERR_SDF_VERSION when a
 * device that takes only SDF 2.00 finds no section of that version. A
 * download (KXC_downloadSDF, a load with download other than 0) answers
 * KXC_ERR_TIMEOUT when the device does not answer one of its messages in
 * time or the link failed, and the device's code when it refuses one.
 * KXC_ERR_INVALID_HANDLE (no text) for a handle that is no connection, a
 * channel's included. Loads and
 * downloads of one connection run one at a time. Guide:
 * docs/getting-started.md; the loaded model through the handle API:
 * docs/handle-api.md.
 */

/* Reads an SDF file; download 0 only hands the sections out, else it is the
   download mode. KXC_ERR_FILE (unreadable, empty or not an SDF: the previous
   SDF stays loaded), KXC_ERR_INVALID_PARAMETER for a NULL filename. */
KX_API int KXC_loadSDF(KXC_HANDLE handle, const char* filename, int download);
/* Reads an LDF file and converts it; download other than 0 downloads
   unconditionally. Problems the load gets over (syntax errors recovered from,
   names that nothing declares, items the SDF model leaves out) cost only
   their item and are named with their lines in the last error; a file the
   parser gives up on or that cannot be converted gives KXC_ERR_FILE with its
   cause and line and keeps the previous SDF; KXC_ERR_INVALID_PARAMETER for a
   NULL filename. */
KX_API int KXC_loadLDF(KXC_HANDLE handle, const char* filename, int download);
/* Downloads the loaded SDF (KXC_ERR_NO_SDF without one). */
KX_API int KXC_downloadSDF(KXC_HANDLE handle, int mode);
/* Copies the loaded SDF's description (file name, section count, version)
   into *pSDFInfo; KXC_ERR_NO_SDF without a loaded SDF,
   KXC_ERR_INVALID_PARAMETER ("pSDFInfo should not be null"), each with its
   text. */
KX_API int KXC_getSDFInfo(KXC_HANDLE handle, _KXC_SDFINFO* pSDFInfo);
/* Copies the description of the loaded SDF's section at position
   infoAboutSectionNr into *pSectionInfo; KXC_ERR_INVALID_PARAMETER ("section
   number 3 does not exist (the SDF has 1 sections)") when there is none or
   for a NULL pSectionInfo, KXC_ERR_NO_SDF without a loaded SDF. */
KX_API int KXC_getSectionInfo(KXC_HANDLE handle, int infoAboutSectionNr, _KXC_SECTIONINFO* pSectionInfo);
/* The description of the channel's section, valid while the channel holds
   it; an empty text (never NULL) without one. */
KX_API const char* KXC_getChannelSectionDescription(KXC_HANDLE handle);

/* ---- SDF queries -------------------------------------------------------- *
 *
 * They read the channel's SDF section: nodes, frames and signals by number
 * (position from 0). KXC_ERR_INVALID_HANDLE (no text) for a handle that is
 * no channel, KXC_ERR_NO_SDF without a section or its bus
 * description, KXC_ERR_INVALID_PARAMETER for a number the section lacks
 * ("signal number 999 does not exist") or a NULL buffer, each with its text
 * (KXC_getFrameNrForFrameId: "no frame of the section has the id 0x3B"). On
 * the device's own channel the counts, names and frame-number functions
 * answer 0.
 */
/* The number of nodes of the channel's SDF section. */
KX_API int KXC_getNodeCount(KXC_HANDLE handle);
/* The number of frames of the channel's SDF section. */
KX_API int KXC_getFrameCount(KXC_HANDLE handle);
/* The number of signals of the channel's SDF section (its bus signals only). */
KX_API int KXC_getSignalCount(KXC_HANDLE handle);
/* Copies min(buflen, length) characters of the node's name (" (master)"
   appended for the LIN master) and returns that count; no zero byte. */
KX_API int KXC_getNodeName(KXC_HANDLE handle, int idx, char* dstbuf, int buflen);
/* Copies up to buflen - 1 characters of the name of frame idx and a zero
   byte into dstbuf; returns the count copied. */
KX_API int KXC_getFrameName(KXC_HANDLE handle, int idx, char* dstbuf, int buflen);
/* Copies up to buflen - 1 characters of the name of signal idx and a zero
   byte into dstbuf; returns the count copied. */
KX_API int KXC_getSignalName(KXC_HANDLE handle, int idx, char* dstbuf, int buflen);
/* Writes the identifier, size in bytes, publishing node and (LIN) LIN
   version of frame idx; NULL pointers are skipped. */
KX_API int KXC_getFrameDetails(KXC_HANDLE handle, int idx, int* pbusid, int* psize, int* pnodenum,
                               int* pframetype);
/* The number of the section's frame with identifier frameId (LIN: frameId
   AND 63; CAN: an identifier above 0x7FF is extended). */
KX_API int KXC_getFrameNrForFrameId(KXC_HANDLE handle, unsigned int frameId);
/* The identifier of frame number frameNr. */
KX_API int KXC_getFrameIdForFrameNr(KXC_HANDLE handle, unsigned char frameNr);
/* The number of signals mapped into frame idx. */
KX_API int KXC_getSignalsInFrameCount(KXC_HANDLE handle, int idx);
/* The signal number of the signalIndex-th signal mapped into the frame. */
KX_API int KXC_getSignalInFrame(KXC_HANDLE handle, int frameIndex, int signalIndex);
/* Fills up to signalListLen records with the last values of the frame's
   signals and returns their count; signalListLen 0 returns the count of
   mapped signals (signalList is not read). A signal with no value yet gets
   a record with its number in index and everything else 0 (value 0,
   timestamp 0): KXC_getSignalValue tells it apart (KXC_ERR_NOT_AVAILABLE).
   KXC_ERR_INVALID_PARAMETER with a text for a NULL signalList with a
   length above 0 or a negative length. */
KX_API int KXC_getSignalsInFrame(KXC_HANDLE handle, int frameNr, _KXC_SIGNAL* signalList, int signalListLen);
/* The bit length of signal idx. */
KX_API int KXC_getSignalSize(KXC_HANDLE handle, int idx);
/* 1 when signal idx is an array (read with the array readers), 0 when it is
   a scalar. */
KX_API int KXC_isSignalArray(KXC_HANDLE handle, int idx);
/* 1 when the device emulates signal idx (the section's emulation setup or
   the signal's flags say so), else 0. */
KX_API int KXC_isSignalEmulated(KXC_HANDLE handle, int idx);
/* The node publishing the signal's first frame, -1 for a signal the device
   emulates; KXC_ERR_NO_SIGNAL, KXC_ERR_NOT_AVAILABLE (mapped nowhere), each
   with its text. */
KX_API int KXC_getNodeForSignal(KXC_HANDLE handle, int signalNr);
/* The value's encoded text into encSignal and its unit into encUnit (the
   unit follows the text after a blank without encUnit); *buffLen0 and
   *buffLen1 are the buffers' sizes in bytes in and the characters written
   out. A buffer too small for its whole text and zero byte still gets the
   text cut to fit, zero-terminated, its size becomes the bytes the whole
   text needs (its zero byte included) and the result is
   KXC_ERR_BUFFER_TOO_SMALL, as for KXC_getBinary.
   **WARNING: buffLen0 and buffLen1 point to size_t (8 bytes), unlike every
   other length of this API (int, uint32_t). Passing the address of an int
   has 8 bytes read and written: a neighbouring variable is overwritten and
   a 4-byte buffer overrun. Declare size_t variables (ctypes: c_size_t).**
   KXC_ERR_NO_ENCODING (the signal has none), KXC_ERR_RESOURCE (no range
   takes the value: "???"); each failure stores its text. */
KX_API int KXC_encodeSignal(KXC_HANDLE handle, int signalNr, unsigned long long value, char* encSignal,
                            size_t* buffLen0, char* encUnit, size_t* buffLen1);
/* The raw value of an encoded text; signalNr -2 and below name the
   section's macro-local signals. The value ranges are tried in order: a
   logical range takes its own text, a physical range a text that is wholly
   a decimal number (blanks around it, a sign, digits, an optional fraction
   and exponent: "12.5", " -4e1 "; not "12abc", "0x10", "10 km/h", "nan" or
   ""), rounded to the nearest raw value, a BCD range a text of decimal
   digits ("1234" gives 0x3412) and an ASCII range one of characters whose
   value fits the signal's bits ("" gives 0 on either). KXC_ERR_RESOURCE when a number is
   read and the text is none; KXC_ERR_NO_ENCODING when no range takes the
   text, and for a signal without encoding, whose text is then read as a
   whole decimal integer into *value (KXC_ERR_RESOURCE when it is none).
   KXC_ERR_INVALID_PARAMETER for a signal the section lacks or a NULL
   pointer. Each failure stores its text, naming the signal and the text. */
KX_API int KXC_decodeSignal(KXC_HANDLE handle, int signalNr, const char* encSignal, int64_t* value);

/* ---- SDF name lookups --------------------------------------------------- *
 *
 * Names compare exactly; the first match in file order counts. The KXC_SDF_
 * forms take a channel, the KX_SDF_ forms a connection (its first LIN
 * channel). -1 when no item has the name; KXC_ERR_INVALID_HANDLE (also the
 * device's own channel, or a connection without a LIN channel),
 * KXC_ERR_NO_SDF, KXC_ERR_INVALID_PARAMETER for a NULL name; these two
 * store their text, KXC_ERR_INVALID_HANDLE and -1 none. A schedule name
 * stays valid while the channel holds its section; any failure gives an
 * empty text.
 */
/* The number of schedule tables of the channel's section. */
KX_API int KXC_SDF_getNumSchedules(KXC_HANDLE handle);
/* The name of schedule number scheduleNr, an empty text when there is none. */
KX_API const char* KXC_SDF_getScheduleName(KXC_HANDLE handle, int scheduleNr);
/* The number, as stored in the SDF, of the schedule named scheduleName. */
KX_API int KXC_SDF_getScheduleNr(KXC_HANDLE handle, const char* scheduleName);
/* The number of the signal named signalName. */
KX_API int KXC_SDF_getSignalNr(KXC_HANDLE handle, const char* signalName);
/* The number of the frame named frameName. */
KX_API int KXC_SDF_getFrameNr(KXC_HANDLE handle, const char* frameName);
/* The number of the node named nodeName. */
KX_API int KXC_SDF_getNodeNr(KXC_HANDLE handle, const char* nodeName);
/* The number of the macro named macroName. */
KX_API int KXC_SDF_getMacroNr(KXC_HANDLE handle, const char* macroName);
/* KXC_SDF_getNumSchedules on the connection's first LIN channel. */
KX_API int KX_SDF_getNumSchedules(KXC_HANDLE handle);
/* KXC_SDF_getScheduleName on the connection's first LIN channel. */
KX_API const char* KX_SDF_getScheduleName(KXC_HANDLE handle, int scheduleNr);
/* KXC_SDF_getScheduleNr on the connection's first LIN channel. */
KX_API int KX_SDF_getScheduleNr(KXC_HANDLE handle, const char* scheduleName);
/* KXC_SDF_getSignalNr on the connection's first LIN channel. */
KX_API int KX_SDF_getSignalNr(KXC_HANDLE handle, const char* signalName);
/* KXC_SDF_getFrameNr on the connection's first LIN channel. */
KX_API int KX_SDF_getFrameNr(KXC_HANDLE handle, const char* frameName);
/* KXC_SDF_getNodeNr on the connection's first LIN channel. */
KX_API int KX_SDF_getNodeNr(KXC_HANDLE handle, const char* nodeName);
/* KXC_SDF_getMacroNr on the connection's first LIN channel; it also finds
   macros of a section without a bus description. */
KX_API int KX_SDF_getMacroNr(KXC_HANDLE handle, const char* macroName);

/* ---- Library entry and strings ------------------------------------------ */

/* The platform's library entry point: returns 1 for every reason, never an
   error code. Reason 0 (unload) with a module leaves open connections
   untouched at unload. */
KX_API int DllMain(void* module, uint32_t reason, void* reserved);

/* A BSTR: a plain char* (not a wide-character string) that stands right
   after a 32-bit byte length, with two zero bytes after the bytes. Free it
   only with SysFreeString, never with free(): the allocation starts 4 bytes
   before the pointer. */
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

/* The no-struct, SDF handle, legacy and BT-Basic families. */
#include "kestrix/kx_companion.h"

#endif
