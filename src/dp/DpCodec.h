#pragma once
// The DP message codec: the tagged binary message format of the device link,
// SDF images and binary logs.
//
// A message is 0x80, a message name (tag 0x90 + n), typed elements (a value may
// be preceded by a field name, tag 0xC0 + n) and 0x8F. Every number and length
// is big-endian. The interface is C style: contexts, variadic lists of 32-bit
// type codes each followed by its arguments, integer results, no exceptions.
//
// Argument types of the variadic lists (writer / reader):
//   DP_NAME, DP_FIELD_NAME   const char*          / const char* (expected name)
//   DP_BYTE                  int (low byte)       / uint8_t*
//   DP_SHORT, DP_USHORT      int (low 16 bits)    / int16_t* or uint16_t*
//   DP_INT                   int                  / int*
//   DP_UINT                  unsigned int         / unsigned int*
//   DP_LONG                  int32_t              / int32_t*
//   DP_STR                   const char* (null = empty) / char* buffer, int size
//   DP_BIN                   const void*, int length / const uint8_t**, unsigned int*
//   DP_STR_NEW               (reader only)        / char** (a malloc'ed copy; free() it)
//   DP_DBL                   double               / double*
//   DP_LLONG                 long long            / long long*
//   DP_ULLONG                unsigned long long   / unsigned long long*
// A named code (value code | 0x50) takes the field name (const char*) first.
// Lists end with DP_END (the message ends) or DP_MORE (it stays open).

#include <cstdint>

// List type codes.
enum : int32_t {
    DP_NAME = 0x30,
    DP_FIELD_NAME = 0x50,
    DP_BYTE = 0x5100,
    DP_SHORT = 0x5200,
    DP_USHORT = 0x5300,
    DP_INT = 0x5400,
    DP_UINT = 0x5500,
    DP_LONG = 0x5600,
    DP_STR = 0x5700,
    DP_BIN = 0x5800,
    DP_STR_NEW = 0x5900,
    DP_DBL = 0x5A00,
    DP_LLONG = 0x5B00,
    DP_ULLONG = 0x5C00,
    DP_END = 0x0999,
    DP_MORE = 0x5099,

    DP_NAMED = 0x50,
    DP_NAMED_BYTE = DP_BYTE | DP_NAMED,
    DP_NAMED_SHORT = DP_SHORT | DP_NAMED,
    DP_NAMED_USHORT = DP_USHORT | DP_NAMED,
    DP_NAMED_INT = DP_INT | DP_NAMED,
    DP_NAMED_UINT = DP_UINT | DP_NAMED,
    DP_NAMED_LONG = DP_LONG | DP_NAMED,
    DP_NAMED_STR = DP_STR | DP_NAMED,
    DP_NAMED_BIN = DP_BIN | DP_NAMED,
    DP_NAMED_STR_NEW = DP_STR_NEW | DP_NAMED,
    DP_NAMED_DBL = DP_DBL | DP_NAMED,
    DP_NAMED_LLONG = DP_LLONG | DP_NAMED,
    DP_NAMED_ULLONG = DP_ULLONG | DP_NAMED,
};

// Wire tags.
enum : uint8_t {
    DP_TAG_MSG_START = 0x80,
    DP_TAG_U8 = 0x81,
    DP_TAG_I16 = 0x82,
    DP_TAG_U16 = 0x83,
    DP_TAG_I32 = 0x84,
    DP_TAG_U32 = 0x85,
    DP_TAG_DOUBLE = 0x86,
    DP_TAG_STR8 = 0x88,
    DP_TAG_STR16 = 0x89,
    DP_TAG_BIN8 = 0x8A,
    DP_TAG_BIN16 = 0x8B,
    DP_TAG_BIN32 = 0x8C,
    DP_TAG_I64 = 0x8D,
    DP_TAG_U64 = 0x8E,
    DP_TAG_MSG_END = 0x8F,
    DP_TAG_MSG_NAME = 0x90,   // + length, 0 to 32
    DP_TAG_FIELD_NAME = 0xC0, // + length, 0 to 32
};

enum : int32_t {
    DP_MAX_NAME_LENGTH = 32,
    DP_MAX_TEXT_LENGTH = 0x4000,
    DP_MAX_BIN_LENGTH = 0x80000,
    DP_MAX_ITEMS = 256,
    DP_WRITER_MIN_SIZE = 50, // bytes left after rounding the buffer start up to 8
};

// Writer and reader contexts share this layout (48 bytes). Callers read
// message/length of a writer to send or store the message, and cursor/remaining
// of a reader; a writer context may be copied to undo appends.
struct DP_Context {
    void* allocation;    // writer: the caller's buffer; reader: the context itself
    uint8_t* message;    // the message's 0x80
    int32_t length;      // writer: bytes written so far; reader: message length
    void* base;          // second copy of the allocation pointer
    uint8_t* cursor;     // reader: next element to read
    int32_t remaining;   // writer: capacity of the message; reader: bytes from the cursor
};

// ---- Writer ----

// Places a writer context at the first 8-aligned address of the buffer and the
// message right behind it, and writes the start byte. Null when fewer than 50
// bytes remain after the rounding. Nothing is allocated; the caller owns the buffer.
DP_Context* DP_initWriter(void* buffer, unsigned int size);

// Appends the listed elements. 0 on success; -1 for no context or message, no
// room, or a list that goes on past 256 items or past a full message; otherwise
// the 1-based item number that failed (a named code counts as two items). On
// failure the message is as it was before the call.
int DP_addElements(DP_Context* context, int32_t type, ...);

// Appends 0x8F. 0, or -1 for no context or message, or when no byte of room is left.
int DP_endMessage(DP_Context* context);

// Releases a reader context. A writer context lives in the caller's buffer,
// which stays the caller's: freeing it does nothing. Null is ignored.
void DP_freeContext(DP_Context* context);

// ---- Reader ----

// A reader over the message at buffer (which must start with 0x80, length >= 2);
// the cursor is on the byte after the start byte. Null on bad input or no
// memory. Close with DP_closeReader. The message bytes must outlive the reader.
DP_Context* DP_openReader(const void* buffer, int length);

// A reader over the message at buffer placed in the caller's storage, as
// DP_openReader makes one but without taking a context: nothing to close
// (DP_closeReader and DP_freeContext leave it alone). Null on bad input.
DP_Context* DP_initReader(DP_Context* storage, const void* buffer, int length);

// Matches the list at the cursor and stores the values. 0 on success (the
// cursor moves past what matched); -1 for no context, cursor or empty view;
// otherwise the 1-based position (counting codes and arguments) of what failed,
// and the cursor does not move.
int DP_getElements(DP_Context* reader, int32_t type, ...);

// Reads one plain value at the cursor as DP_getElements(reader, code, target,
// DP_MORE) would (for DP_BIN: target, length, DP_MORE), without walking a
// list: the same answer, the same cursor move. DP_STR is not taken (1).
int DP_getValue(DP_Context* reader, int32_t code, void* target, unsigned int* length);

// Reads a named integer at the cursor as DP_getElements(reader,
// DP_NAMED_INT, name, value, DP_MORE) would, without walking a list: the same
// answer, the same cursor move.
int DP_getNamedInt(DP_Context* reader, const char* name, int* value);

// Copies the message name at the cursor into name, zero-terminated, and moves
// the cursor past it. Answers the name's length, or -1 (cursor unchanged) when
// no whole message name lies at the cursor or name cannot hold it and its zero.
int DP_takeMessageName(DP_Context* reader, char* name, int size);

// Reads the plain byte elements (0x81) at the cursor into out, at most max,
// stopping at anything else; each is read as DP_getElements(reader, DP_BYTE,
// &b, DP_MORE) would read it, without walking a list. Answers the count read.
int DP_getByteRun(DP_Context* reader, uint8_t* out, int max);

// The list type code of the element at the cursor, DP_END for 0x8F, DP_NAME or
// DP_FIELD_NAME for names, 0 for anything else (0x80 included).
int32_t DP_getElementType(const DP_Context* reader);

// Copies the value at the cursor into buffer in host order (texts and names
// zero-terminated); *size is the buffer size in, the bytes stored out (a text's
// length without its zero). 0; -1 bad argument, empty view or buffer too small;
// -2 element cut short; -3 cursor on 0x80 or 0x8F; -4 not a tag.
int DP_getElementValue(const DP_Context* reader, void* buffer, int* size);

// Moves the cursor past one element. 0; -1 no context or cursor; -2 not a tag
// or an element that runs past the end.
int DP_skipElement(DP_Context* reader);

// DP_getMessageName applied to the reader's message.
int DP_getReaderMessageName(const DP_Context* reader, char* buffer, int size);

// Releases a reader context; null is ignored.
void DP_closeReader(DP_Context* reader);

// ---- Messages in raw buffers ----

// Size of the element whose tag is at p: its size, 0 for a byte that is not a
// tag, -1 for a null pointer, no bytes, or an element larger than available.
int DP_getElementSize(const void* p, int available);

// Offset of the first 0x80, or -1 (none, or length below 1).
int DP_findMessageStart(const void* buffer, int length);

// Length of the message at the buffer's start, 0x80 through its 0x8F.
// -1 no start byte or length below 1; -2 incomplete (an element or the message
// runs past the buffer); -3 (strict only) a byte that is not a tag. The
// tolerant form skips such bytes up to the next message-name or field-name tag.
int DP_getMessageLengthStrict(const void* buffer, int length);
int DP_getMessageLengthTolerant(const void* buffer, int length);

// Copies the name of the first message in the buffer, zero-terminated. 0; 1 no
// 0x80 or nothing after it; 2 no name tag after it; 3 the name runs past the
// buffer; 4 the output cannot hold the name and its zero. On failure the output
// is left as it was.
int DP_getMessageName(const void* buffer, int length, char* name, int size);

// ---- Printer ----

// Renders the message given by the context's message and length fields as one
// line of text (e.g. abc x=5 ), cut to the output size. 0 (also when cut);
// -2 no output or size below 1; -3 no context or message.
int DP_printMessageToBuffer_(const DP_Context* context, char* output, int size);
