/* The companion families of the KXC_ functions (included by kestrix.h):
 * the no-struct forms for callers that cannot declare records, SDF files
 * opened into models of the caller's own, the legacy KX_ interface on a
 * connection's default channel, the BT-Basic entry point, and the internal
 * functions with C linkage. Codes and texts are those of kestrix.h.
 */
#ifndef KESTRIX_KX_COMPANION_H
#define KESTRIX_KX_COMPANION_H

#ifndef KESTRIX_KESTRIX_H
#error "include kestrix/kestrix.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- No-struct functions ---------------------------------------------------- *
 *
 * Each calls the KXC_ function of its name with a record of its own and
 * spreads the record over separate outputs; a NULL output skips its field,
 * and on failure nothing is written. Byte fields are copied with the record's
 * own length and no zero byte. Name buffers get at most nameLength bytes of
 * the 128-byte name field. The array forms place record i's bytes at i times
 * 8 (frames, signals) or 1024 (jumbo frames) in data, take at most 2000
 * records per call (no queue holds more), and give KXC_ERR_INVALID_PARAMETER
 * for a NULL size or a count below 1. A negative nameLength gives
 * KXC_ERR_INVALID_PARAMETER after the wrapped call succeeded, and nothing is
 * written. Each of these failures stores its text.
 */

/* Opens the port the four values describe (texts cut to 255 characters,
   NULL counts as empty); NULL on failure. */
KX_API KXC_HANDLE KXCns_openPort(uint32_t portNr, uint32_t type, const char* name, const char* device);
/* Opens a port text as KXC_convertUrl reads it; NULL when it is refused. */
KX_API KXC_HANDLE KXCns_openURL(const char* url);

/* KXC_getTargetID with the record's fields in separate outputs; name gets at
   most nameLength bytes of the name. */
KX_API int KXCns_getTargetID(KXC_HANDLE handle, uint16_t* hwtype, uint16_t* version, uint16_t* flags,
                             uint32_t* snum, uint32_t* heap, uint32_t* spare, char* name, int nameLength);
/* KXC_getChannelInfo with the record's fields in separate outputs; name gets
   at most nameLength bytes of the name. */
KX_API int KXCns_getChannelInfo(KXC_HANDLE handle, uint16_t* id, uint16_t* type, char* name, int nameLength,
                                uint32_t* maxbaudrate, uint32_t* attribute1, uint32_t* attribute2,
                                uint32_t* attribute3, int32_t* sectionNr);
/* KXC_getSDFInfo with the record's fields in separate outputs; filename
   receives the whole 256-byte field. */
KX_API int KXCns_getSDFInfo(KXC_HANDLE handle, char* filename, uint16_t* sectionCount, uint16_t* versionMajor,
                            uint16_t* versionMinor);
/* KXC_getSectionInfo with the record's fields in separate outputs; name
   receives the whole 128-byte field. */
KX_API int KXCns_getSectionInfo(KXC_HANDLE handle, int infoAboutSectionNr, char* name, uint32_t* type,
                                uint16_t* sectionNr);
/* KXC_getLastFrame with the frame record's fields in separate outputs; data
   gets the frame's bytes. */
KX_API int KXCns_getLastFrame(KXC_HANDLE handle, int frameNr, uint32_t* channel, uint32_t* timestamp,
                              uint32_t* hostTime, uint32_t* frameId, uint8_t* length, uint8_t* data,
                              uint16_t* frameFlags, uint16_t* busFlags, uint8_t* checksum);
/* KXC_getNextFrame with the frame record's fields in separate outputs. */
KX_API int KXCns_getNextFrame(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                              uint32_t* frameId, uint8_t* length, uint8_t* data, uint16_t* frameFlags,
                              uint16_t* busFlags, uint8_t* checksum);
/* KXC_getNextFrameTimeout with the frame record's fields in separate
   outputs. */
KX_API int KXCns_getNextFrameTimeout(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                                     uint32_t* frameId, uint8_t* length, uint8_t* data, uint16_t* frameFlags,
                                     uint16_t* busFlags, uint8_t* checksum, uint32_t timeout_ms);
/* KXC_getNextJumboFrame with the jumbo record's fields in separate outputs
   (data up to 1024 bytes). */
KX_API int KXCns_getNextJumboFrame(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                                   uint32_t* frameId, uint32_t* length, uint8_t* data, uint16_t* frameFlags,
                                   uint16_t* busFlags, uint8_t* checksum);
/* KXC_getNextJumboFrameTimeout with the jumbo record's fields in separate
   outputs. */
KX_API int KXCns_getNextJumboFrameTimeout(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp,
                                          uint32_t* hostTime, uint32_t* frameId, uint32_t* length, uint8_t* data,
                                          uint16_t* frameFlags, uint16_t* busFlags, uint8_t* checksum,
                                          uint32_t timeout_ms);
/* KXC_getNextSignal with the signal record's fields in separate outputs;
   array gets the bytes of an array signal. */
KX_API int KXCns_getNextSignal(KXC_HANDLE handle, uint32_t* index, uint32_t* isArray, uint64_t* value,
                               uint32_t* arrayLength, uint8_t* array, uint32_t* timestamp, uint16_t* channel);
/* KXC_getNextBusError with the error record's fields in separate outputs. */
KX_API int KXCns_getNextBusError(KXC_HANDLE handle, uint32_t* timestamp, uint16_t* type, uint16_t* status);
/* KXC_getNextDTLRequest with the DTL record's fields in separate outputs. */
KX_API int KXCns_getNextDTLRequest(KXC_HANDLE handle, uint32_t* status, uint8_t* nad, uint32_t* length,
                                   uint8_t* data);
/* KXC_getNextDTLResponse with the DTL record's fields in separate outputs. */
KX_API int KXCns_getNextDTLResponse(KXC_HANDLE handle, uint32_t* status, uint8_t* nad, uint32_t* length,
                                    uint8_t* data);
/* The first length characters of the version text, no zero byte; returns
   KXC_OK (not the count copied), KXC_ERR_INVALID_PARAMETER for a NULL buffer or a length below 1
   ("length should be at least 1 (is 0)"). */
KX_API int KXCns_getVersionString(char* buffer, int length);

/* KXC_getNextFrames into arrays of the fields, element i of each for frame i
   (data at i times 8); *size is the arrays' length in and the count out. */
KX_API int KXCns_getNextFrames(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                               uint32_t* frameId, uint8_t* length, uint8_t* data, uint16_t* frameFlags,
                               uint16_t* busFlags, uint8_t* checksum, int* size);
/* KXC_getNextFramesTimeout into arrays of the fields, as
   KXCns_getNextFrames. */
KX_API int KXCns_getNextFramesTimeout(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                                      uint32_t* frameId, uint8_t* length, uint8_t* data, uint16_t* frameFlags,
                                      uint16_t* busFlags, uint8_t* checksum, uint32_t timeout_ms, int* size);
/* KXC_getNextJumboFrames into arrays of the fields (data at i times 1024);
   *size is the arrays' length in and the count out. */
KX_API int KXCns_getNextJumboFrames(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                                    uint32_t* frameId, uint32_t* length, uint8_t* data, uint16_t* frameFlags,
                                    uint16_t* busFlags, uint8_t* checksum, int* size);
/* KXC_getNextJumboFramesTimeout into arrays of the fields, as
   KXCns_getNextJumboFrames. */
KX_API int KXCns_getNextJumboFramesTimeout(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp,
                                           uint32_t* hostTime, uint32_t* frameId, uint32_t* length, uint8_t* data,
                                           uint16_t* frameFlags, uint16_t* busFlags, uint8_t* checksum,
                                           uint32_t timeout_ms, int* size);
/* KXC_getNextSignals into arrays of the fields (array bytes at i times 8);
   *size is the arrays' length in and the count out. */
KX_API int KXCns_getNextSignals(KXC_HANDLE handle, uint32_t* index, uint32_t* isArray, uint64_t* value,
                                uint32_t* arrayLength, uint8_t* array, uint32_t* timestamp, uint16_t* channel,
                                int* size);
/* KXC_getNextSignalsForNumber into arrays of the fields: returns the count
   taken (1 or more) or a code. */
KX_API int KXCns_getNextSignalsForNumber(KXC_HANDLE handle, uint32_t* index, uint32_t* isArray, uint64_t* value,
                                         uint32_t* arrayLength, uint8_t* array, uint32_t* timestamp,
                                         uint16_t* channel, int size, uint32_t signalNumber);

/* ---- SDF file handles ---------------------------------------------------------- *
 *
 * An SDF handle holds a model of the caller's own, opened from a file; no
 * device is involved until SDF_downloadToDevice. Section handles lead to its
 * sections and resolve while the model lives. KXC_ERR_NO_SDF_HANDLE for a
 * handle that is no SDF (or section) handle; no call trace. An SDF handle
 * is also a handle of the handle API (its model's faces: docs/handle-api.md).
 */

/* One section (4168 bytes; offsets sectionNr 0, type 4, name 8, description
   72): its position among the file's sections (-1 when
   it is no longer part of one), its type (0 LIN, 1 CAN, 99 device), and its
   name and description cut to 63 and 4095 characters with a zero byte. */
typedef struct SDF_SECTIONINFO {
    int32_t sectionNr;
    uint32_t type;
    char name[64];
    char description[4096];
} SDF_SECTIONINFO;

/* A new SDF handle of the SDF file at path; NULL when it cannot be opened or
   read, with the reason as the last error: "path should not be null",
   "could not open file "path"", "file "path" has size 0", or the reader's. */
KX_API KXC_HANDLE SDF_open(const char* path);
/* A new SDF handle of the LDF file at path converted into an SDF; NULL on
   failure with the reason and its line as the last error. The problems a
   load gets over are named with their lines in the last error, as
   KXC_loadLDF does. */
KX_API KXC_HANDLE SDF_openLDF(const char* path);
/* Ends the hold that SDF_open or SDF_openLDF gave: KXC_OK, or
   KXC_ERR_NO_SDF_HANDLE, changing nothing, for a handle that is no SDF
   handle or whose hold has ended already. The model lives on while a
   connection uses it or a KXC_createHandle hold keeps its handle. */
KX_API int SDF_close(KXC_HANDLE handle);
/* The number of sections of the SDF handle's model; KXC_ERR_NO_SDF_HANDLE
   for a handle that is no SDF handle. */
KX_API int SDF_getSectionCount(KXC_HANDLE sdf);
/* The handle of section index (the same handle every time); NULL when sdf is
   no SDF handle or index is out of range (the latter with a text naming the
   index and the count). */
KX_API KXC_HANDLE SDF_getSectionHandle(KXC_HANDLE sdf, int index);
/* Copies the section's position, type, name and description into *info: the
   texts with their zero bytes, the bytes behind them left as they were.
   KXC_ERR_NO_SDF_HANDLE (no text) for a handle that is no section handle,
   KXC_ERR_INVALID_PARAMETER ("info should not be null") for a NULL info. */
KX_API int SDF_getSectionInfo(KXC_HANDLE section, SDF_SECTIONINFO* info);
/* Makes the model the connection's, gives its sections to the channels and,
   for a mode of 0 or more, downloads it as KXC_downloadSDF does, with its
   codes (KXC_ERR_FIRMWARE_TOO_OLD, KXC_ERR_SDF_VERSION, the device's code,
   KXC_ERR_TIMEOUT). A negative mode sends nothing. KXC_ERR_INVALID_HANDLE
   ("invalid connection handle") is checked before KXC_ERR_NO_SDF_HANDLE
   ("invalid sdf handle"). */
KX_API int SDF_downloadToDevice(KXC_HANDLE sdf, KXC_HANDLE connection, int mode);
/* Downloads one section (of any model) into a channel, which then holds it.
   KXC_ERR_INVALID_HANDLE (no text) for a handle that is no channel;
   KXC_ERR_INVALID_PARAMETER, with a text naming the section and the
   channel, for a section of another kind than the channel's or a channel
   that takes no section (bit 0 of attribute2); then the download's codes as
   KXC_downloadSDF gives them (KXC_ERR_FIRMWARE_TOO_OLD, KXC_ERR_SDF_VERSION,
   the device's code, KXC_ERR_TIMEOUT). */
KX_API int SDF_downloadSectionToChannel(KXC_HANDLE section, KXC_HANDLE channel);

/* ---- Legacy functions ------------------------------------------------------------ *
 *
 * The KX_ functions take the connection handle and work on its default
 * channel, its first LIN channel (KXC_ERR_INVALID_HANDLE when there is none,
 * or for a channel handle), through the KXC_ function of the same name.
 * Records are the _KX_ layouts of kx_records.h. A NULL record or value
 * pointer gives KXC_ERR_INVALID_PARAMETER with "<name> should not be null".
 * The command and answer functions take the command language of
 * docs/commands.md. A function that sends a command answers its code: the
 * device's, or KXC_ERR_TIMEOUT when the device does not answer in time or
 * the link failed.
 */

typedef void (*KX_FRAME_CALLBACK)(_KX_FRAME frame);
typedef void (*KX_SIGNAL_CALLBACK)(_KX_SIGNAL signal);
typedef void (*KX_BUSERROR_CALLBACK)(_KX_ERROR error);
typedef void (*KX_DEBUG_CALLBACK)(const char* text);
typedef void (*KX_DTL_CALLBACK)(_KX_DTL message);

/* Opens serial port port as KXC_open does: the connection handle, NULL on
   failure. */
KX_API KXC_HANDLE KX_open(uint32_t port);
/* Closes the connection as KXC_close does. */
KX_API int KX_close(KXC_HANDLE handle);
/* Closes every connection as KXC_closeAll does; always KXC_OK. */
KX_API int KX_closeAll(void);
/* KXC_sendRaw on the connection: one complete DP message sent unchanged, its
   answer awaited. */
KX_API int KX_sendRaw(KXC_HANDLE handle, const uint8_t* command, const uint32_t* length);
/* Writes the library version as KXC_getVersion does (NULL pointers are
   skipped). */
KX_API void KX_getVersion(int* major, int* minor);
/* The version text of KXC_getVersionString: a constant, never freed. */
KX_API const char* KX_getVersionString(void);
/* Copies the device identity of the connection into *targetID, as
   KXC_getTargetID does. */
KX_API int KX_getTargetID(KXC_HANDLE handle, _KXC_TARGETID* targetID);
/* A copy of the last error text of the process: the one text that
   KXC_getLastError copies too, shared by all threads and not cleared by a
   success, so it may come from another thread's failure. The copy is the
   calling thread's own and stays valid until that thread calls
   KX_getLastError again; never free it. */
KX_API const char* KX_getLastError(void);
/* The port number of the first serial device, or KXC_ERR_COM_PORT. */
KX_API int KX_searchKestrix(void);
/* Returns the number of serial devices found; with *count of 1 or more
   their records (at most *count) go to ports. *count is never written. */
KX_API int KX_searchKestrixPorts(_KXC_PORTINFO* ports, const int* count);

/* KXC_loadSDF on the connection: reads an SDF file and, with download other
   than 0, downloads it in that mode. */
KX_API int KX_loadSDF(KXC_HANDLE handle, const char* filename, int download);
/* KXC_downloadSDF with mode 1. */
KX_API int KX_downloadSDF(KXC_HANDLE handle);

/* KXC_getNodeCount on the default channel: the number of nodes of its
   section. */
KX_API int KX_getNodeCount(KXC_HANDLE handle);
/* KXC_getNodeName on the default channel: returns the count copied. */
KX_API int KX_getNodeName(KXC_HANDLE handle, int idx, char* dstbuf, int buflen);
/* KXC_getFrameCount on the default channel: the number of frames of its
   section. */
KX_API int KX_getFrameCount(KXC_HANDLE handle);
/* KXC_getFrameName on the default channel: returns the count copied. */
KX_API int KX_getFrameName(KXC_HANDLE handle, int idx, char* dstbuf, int buflen);
/* KXC_getSignalCount on the default channel: the number of signals of its
   section. */
KX_API int KX_getSignalCount(KXC_HANDLE handle);
/* KXC_getSignalName on the default channel: returns the count copied. */
KX_API int KX_getSignalName(KXC_HANDLE handle, int idx, char* dstbuf, int buflen);
/* KXC_isSignalArray on the default channel: 1 for an array signal, 0 for a
   scalar. */
KX_API int KX_isSignalArray(KXC_HANDLE handle, int idx);
/* KXC_getSignalsInFrameCount on the default channel: the number of signals
   mapped into frame idx. */
KX_API int KX_getSignalsInFrameCount(KXC_HANDLE handle, int idx);
/* KXC_getSignalInFrame on the default channel: the signal number of the
   signalIndex-th signal mapped into the frame. */
KX_API int KX_getSignalInFrame(KXC_HANDLE handle, int frameIndex, int signalIndex);
/* KXC_getFrameDetails on the default channel. */
KX_API int KX_getFrameDetails(KXC_HANDLE handle, int idx, int* pbusid, int* psize, int* pnodenum, int* pframetype);
/* KXC_encodeSignal on the default channel. **WARNING: buffLen0 and buffLen1
   point to size_t (8 bytes), not int: see KXC_encodeSignal.** */
KX_API int KX_encodeSignal(KXC_HANDLE handle, int signalNr, unsigned long long value, char* encSignal,
                           size_t* buffLen0, char* encUnit, size_t* buffLen1);
/* KXC_getSignalArray on the default channel. */
KX_API int KX_getSignalArray(KXC_HANDLE handle, int signalNr, uint8_t* array);
/* KXC_getSignalArrayByName on the default channel. */
KX_API int KX_getSignalArrayByName(KXC_HANDLE handle, const char* signalName, uint8_t* array);
/* KXC_setDTLMode on the default channel. */
KX_API int KX_setDTLMode(KXC_HANDLE handle, int mode);
/* KXC_getDTLRequestStatus on the default channel: the status of the last
   DTL request. */
KX_API int KX_getDTLRequestStatus(KXC_HANDLE handle);
/* KXC_getDTLResponseStatus on the default channel: the status of the last
   DTL response. */
KX_API int KX_getDTLResponseStatus(KXC_HANDLE handle);
/* KXC_sendDTLRequest on the default channel. */
KX_API int KX_sendDTLRequest(KXC_HANDLE handle, uint8_t nad, int length, const uint8_t* data);
/* KXC_sendDTLResponse on the default channel. */
KX_API int KX_sendDTLResponse(KXC_HANDLE handle, uint8_t nad, int length, const uint8_t* data);
/* KXC_sendRawMasterRequest on the default channel (data must point to 8
   readable bytes). */
KX_API int KX_sendRawMasterRequest(KXC_HANDLE handle, const uint8_t* data, int count);
/* KXC_getRawSlaveResponse on the default channel. */
KX_API int KX_getRawSlaveResponse(KXC_HANDLE handle, uint8_t* data, int length);
/* KXC_sendRawSlaveResponse on the default channel. */
KX_API int KX_sendRawSlaveResponse(KXC_HANDLE handle, const uint8_t* reqdata, const uint8_t* reqmask,
                                   const uint8_t* data, int length);
/* KXC_updRawSlaveResponse on the default channel. */
KX_API int KX_updRawSlaveResponse(KXC_HANDLE handle);
/* KXC_mon_set on the default channel. */
KX_API int KX_mon_set(KXC_HANDLE handle, int frameid, const int* databytes, int len);
/* KXC_mon_xmit on the default channel. */
KX_API int KX_mon_xmit(KXC_HANDLE handle, int frameId, int slottime);

/* KXC_getFrameNrForFrameId on the default channel, for frame identifiers up
   to 255 only: the frame's number. */
KX_API int KX_getFrameNrForFrameId(KXC_HANDLE handle, uint8_t frameId);
/* KXC_getSignalValue on the default channel, the low 16 bits of the value
   into *value. */
KX_API int KX_getSignalValue(KXC_HANDLE handle, int signalNr, uint16_t* value);
/* KXC_getSignalValueByName on the default channel, the low 16 bits of the
   value into *value. */
KX_API int KX_getSignalValueByName(KXC_HANDLE handle, const char* signalName, uint16_t* value);
/* KXC_getLastFrame on the default channel, into a legacy _KX_FRAME record. */
KX_API int KX_getLastFrame(KXC_HANDLE handle, int frameNr, _KX_FRAME* framedata);
/* KXC_getSignalsInFrame on the default channel into legacy records: returns
   the number of signals mapped into the frame for signalListLen 0, else the
   count of records filled, at most that many and at most signalListLen
   (numbers cut to 8 bits). A negative signalListLen or a NULL signalList
   with a positive one gives KXC_ERR_INVALID_PARAMETER. */
KX_API int KX_getSignalsInFrame(KXC_HANDLE handle, int frameNr, _KX_SIGNAL* signalList, int signalListLen);

/* KXC_getNextFrame on the default channel, into a legacy _KX_FRAME record. */
KX_API int KX_getNextFrame(KXC_HANDLE handle, _KX_FRAME* framedata);
/* KXC_getNextFrameTimeout on the default channel, into a legacy _KX_FRAME
   record. */
KX_API int KX_getNextFrameTimeout(KXC_HANDLE handle, _KX_FRAME* framedata, int timeout_ms);
/* KXC_getNextSignal on the default channel, into a legacy _KX_SIGNAL record.
   A signal numbered above 255 is taken from the queue all the same and
   answered with KXC_ERR_NO_ANSWER_DATA (-100018) and a text naming it;
   nothing is written. */
KX_API int KX_getNextSignal(KXC_HANDLE handle, _KX_SIGNAL* signaldata);
/* KXC_getNextBusError on the default channel, into a legacy _KX_ERROR
   record. */
KX_API int KX_getNextBusError(KXC_HANDLE handle, _KX_ERROR* errordata);
/* KXC_getNextDTLRequest on the default channel, into a legacy _KX_DTL
   record. */
KX_API int KX_getNextDTLRequest(KXC_HANDLE handle, _KX_DTL* frame);
/* KXC_getNextDTLResponse on the default channel, into a legacy _KX_DTL
   record. */
KX_API int KX_getNextDTLResponse(KXC_HANDLE handle, _KX_DTL* frame);

/* KXC_sendCommand on the default channel; a command it refuses with
   KXC_ERR_INVALID_HANDLE goes once more to channel 0. The legacy answer
   functions then read the channel that answered. */
KX_API int KX_sendCommand(KXC_HANDLE handle, const char* command);
/* The same as KX_sendCommand. */
KX_API int KX_sendCommandD(KXC_HANDLE handle, const char* command);
/* KX_sendCommand of a command made from format: format may hold the
   placeholders %M, %S and %F, each taking one further argument, the name of
   a macro, signal or frame of the default channel's section, and replaced by
   its number; every other character is sent as written. A name not found
   leaves "%i" in its place and stops the replacing. KXC_ERR_SYNTAX for a
   format of 512 characters or more, KXC_ERR_NO_SDF without a section, each
   with its text. */
KX_API int KX_sendCommandF(KXC_HANDLE handle, const char* format, ...);
/* The same as KX_sendCommandF. */
KX_API int KX_sendCommandFs(KXC_HANDLE handle, const char* format, ...);
/* KXC_lastAnswerHasData on the channel that answered the last legacy
   command. */
KX_API int KX_lastAnswerHasData(KXC_HANDLE handle);
/* KXC_getAnswerTypeByName on the channel that answered the last legacy
   command. */
KX_API int KX_getAnswerTypeByName(KXC_HANDLE handle, const char* name, int* type, uint64_t* length);
/* KXC_getAnswerTypeByIndex on the channel that answered the last legacy
   command. */
KX_API int KX_getAnswerTypeByIndex(KXC_HANDLE handle, uint32_t index, int* type, uint64_t* length);
/* KXC_getAnswerByName on the channel that answered the last legacy command. */
KX_API int KX_getAnswerByName(KXC_HANDLE handle, const char* name, void* buffer, uint64_t length);
/* KXC_getAnswerByIndex on the channel that answered the last legacy command. */
KX_API int KX_getAnswerByIndex(KXC_HANDLE handle, uint32_t index, void* buffer, uint64_t length);

/* Decodes signal signalIndex out of a legacy frame record with the default
   channel's section: at most 8 bytes, an array length of at most 8.
   KXC_ERR_NO_SDF without a section or bus description,
   KXC_ERR_INVALID_PARAMETER when the signal, the frame or the mapping is
   not found or the signal lies outside the record's data; the first three
   and KXC_ERR_NO_SDF store a text that names what is missing. */
KX_API int KX_getSignalDataFromFrame(KXC_HANDLE handle, const _KX_FRAME* frame, int signalIndex,
                                     _KX_SIGNAL* signaldata);
/* Sends "reset" on the default channel and returns its code; queued reports
   stay. */
KX_API int KX_flush(KXC_HANDLE handle);
/* "mon_set" with len values of databytes, then "mon_xmit" when it succeeded;
   returns the code of the last command sent. */
KX_API int KX_mon_set_xmit(KXC_HANDLE handle, int frameId, const int* databytes, int len, int slottime);

/* Fills the default channel's frame slot, the one KXC_registerFrameCallback
   fills, with a function of legacy records; NULL empties it. The records
   arrive converted; the lifetime and unregistering rules of the KXC_
   callbacks hold. */
KX_API int KX_registerFrameCallback(KXC_HANDLE handle, KX_FRAME_CALLBACK callback);
/* Fills the default channel's signal slot with a function of legacy records;
   NULL empties it. */
KX_API int KX_registerSignalCallback(KXC_HANDLE handle, KX_SIGNAL_CALLBACK callback);
/* Fills the default channel's error slot with a function of legacy records;
   NULL empties it. */
KX_API int KX_registerBusErrorCallback(KXC_HANDLE handle, KX_BUSERROR_CALLBACK callback);
/* Fills the default channel's debug slot with a function of the text (valid
   during the call); NULL empties it. */
KX_API int KX_registerDebugCallback(KXC_HANDLE handle, KX_DEBUG_CALLBACK callback);
/* Fills the default channel's DTL-request slot with a function of legacy
   records; NULL empties it. */
KX_API int KX_registerDTLRequestCallback(KXC_HANDLE handle, KX_DTL_CALLBACK callback);
/* Fills the default channel's DTL-response slot with a function of legacy
   records; NULL empties it. */
KX_API int KX_registerDTLResponseCallback(KXC_HANDLE handle, KX_DTL_CALLBACK callback);

/* ---- BT-Basic ---------------------------------------------------------------------- *
 *
 * Runs "KXC_open" (COM number), "KXC_close" (connection number),
 * "KXC_getChannelHandle" (connection number, channel index), "KXC_loadSDF"
 * (connection number, file name, download flag), "KXC_sendCommand" (channel
 * number, command) or "BTBasic_setDebugMode" (1 on, else off) with the
 * comma-separated params (the first 2047 characters count). A number is its
 * argument's leading number as scanf's "%i" reads it (blanks, a sign, decimal,
 * 0x hex or 0 octal digits; what follows is ignored), refused with "Could not
 * parse parameter ..." outside -2147483648 ... 4294967295. Connections and
 * channels are named by numbers from 1 that are never reused. resultText
 * must hold 2048 bytes and receives at most that many. Returns 0 when the
 * name selected a function, -1 otherwise (resultCode -100008) and for NULL
 * arguments. Calls must come one at a time.
 */
/* Runs the function named function with the comma-separated params and
   writes its result text to resultText (2048 bytes) and its code to
   *resultCode: 0 when the name selected a function, -1 otherwise and for
   NULL arguments. */
KX_API int BTBasic_DLL_Call(const char* function, const char* params, char* resultText, int32_t* resultCode);

/* ---- Internal functions with C linkage ----------------------------------------------- *
 *
 * The pointer-callback registrations fill the slot of their kind that the
 * KXC_ registrations fill, and return KXC_OK or KXC_ERR_INVALID_HANDLE (not
 * a channel).
 */

/* Serial devices: ports[0] receives the count, ports[1..] their port numbers
   (room for 65 values), and the search's result is returned, as
   KXC_getKestrixPortsTimout with timoutms 0: the number found; NULL ports
   gives KXC_ERR_INVALID_PARAMETER ("ports should not be null"). */
KX_API int __getKestrixPorts(uint32_t* ports);

/* Callbacks that receive a pointer to the record, valid during the call. The
   lifetime and unregistering rules of the KXC_ callbacks hold. */
typedef void (*KX_SIGNAL_POINTER_CALLBACK)(KXC_HANDLE hChannel, const _KXC_SIGNAL* signal, void* user);
typedef void (*KX_ERROR_POINTER_CALLBACK)(KXC_HANDLE hChannel, const _KXC_ERROR* error, void* user);
typedef void (*KX_MACROSTATE_POINTER_CALLBACK)(KXC_HANDLE hChannel, const _KXC_MACROSTATE* state, void* user);
typedef void (*KX_DTL_POINTER_CALLBACK)(KXC_HANDLE hChannel, const _KXC_DTL* message, void* user);
typedef void (*KX_EVENT_POINTER_CALLBACK)(KXC_HANDLE hChannel, const _KXC_EVENT* event, void* user);
/* Frames and jumbo frames as they arrive: one of the two pointers is NULL. */
typedef void (*KX_ALLFRAME_POINTER_CALLBACK)(KXC_HANDLE hChannel, const _KXC_FRAME* frame,
                                             const _KXC_JUMBO_FRAME* jumbo, void* user);

/* Fills the channel's signal slot, as KXC_registerUserDataSignalCallback,
   with a function that receives a pointer to the record; NULL empties it. */
KX_API int __registerSignalPointerCallbackFunction(KXC_HANDLE hChannel, KX_SIGNAL_POINTER_CALLBACK callback,
                                                   void* user);
/* Fills the channel's error slot with a function that receives a pointer to
   the record; NULL empties it. */
KX_API int __registerErrorPointerCallbackFunction(KXC_HANDLE hChannel, KX_ERROR_POINTER_CALLBACK callback,
                                                  void* user);
/* Fills the channel's macro-state slot with a function that receives a
   pointer to the record; NULL empties it. */
KX_API int __registerMacroStatePointerCallbackFunction(KXC_HANDLE hChannel, KX_MACROSTATE_POINTER_CALLBACK callback,
                                                       void* user);
/* Fills the channel's DTL-request slot with a function that receives a
   pointer to the record; NULL empties it. */
KX_API int __registerDTLRequestPointerCallbackFunction(KXC_HANDLE hChannel, KX_DTL_POINTER_CALLBACK callback,
                                                       void* user);
/* Fills the channel's DTL-response slot with a function that receives a
   pointer to the record; NULL empties it. */
KX_API int __registerDTLResponsePointerCallbackFunction(KXC_HANDLE hChannel, KX_DTL_POINTER_CALLBACK callback,
                                                        void* user);
/* Fills the channel's event slot with a function that receives a pointer to
   the record; NULL empties it. */
KX_API int __registerEventPointerCallbackFunction(KXC_HANDLE hChannel, KX_EVENT_POINTER_CALLBACK callback,
                                                  void* user);
/* Fills the channel's frame and jumbo-frame slot with one function that
   receives each frame as it arrives, through one of its two pointers (the
   other NULL); NULL empties both. */
KX_API int __registerAllFramePointerCallbackFunction(KXC_HANDLE hChannel, KX_ALLFRAME_POINTER_CALLBACK callback,
                                                     void* user);

#ifdef __cplusplus
}
#endif

#endif
