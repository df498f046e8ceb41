// The rows of the error and event catalogue, in lookup order: the first row
// of a code that a lookup accepts wins.

#include "core/ErrorCatalog.h"

#include <initializer_list>

namespace {

// The aliases from here to LEV keep the rows one line wide. The source bit is part of a row's
// identity because the same number is reused: code 1 stands for a LIN voltage change as EV, a
// parity error as ER, a memory problem as MAC, and an undescribed response as NX. SUCCESS_SOURCES
// leaves this bit out, so an event record of code 0 gets past the first row and reaches the reboot
// row.
constexpr uint32_t EV = ErrorSourceDeviceEvent;
// There is no ER row for code 0, and the success mask lacks this bit. An error record of code 0
// still finds "Operation successful.", because the error mask 0x202 also contains LERR, which the
// success mask does keep.
constexpr uint32_t ER = ErrorSourceDeviceError;
// CMD is the lowest bit in SUCCESS_SOURCES. The CMD rows also serve the two rows of code 999
// marked CatalogValuesCommandCode, whose reported value is itself a device command response: a
// value of 113 there refers to the CMD row "Heap memory exhausted". Removing a CMD row therefore
// also takes away the explanation of such runtime errors.
constexpr uint32_t CMD = ErrorSourceDeviceCommand;
// Macro results share small numbers with events, device errors and NX responses. For the short
// text MAC comes before those three but after CMD, so code 1 gives the heap memory text below,
// while code 100 is answered by its CMD row and not by the operand overflow row.
constexpr uint32_t MAC = ErrorSourceMacroCommand;
// Apart from success, these rows use codes of -100000 and below, where no other source has a row.
// LIB ranks first for the short text, so a positive code added here would replace the short text
// that device and macro rows give for that number.
constexpr uint32_t LIB = ErrorSourceLibrary;
// Most NX rows have an empty description and exist so that the code is recognised: a known code
// without a text gives "No description available yet." rather than "Unknown error.". NX ranks low
// for the short text. Code 20 shows the MAC text about the bus not being started, and the NX text
// about a pending SDF download appears only when the source mask or a full listing selects it.
constexpr uint32_t NX = ErrorSourceNxCommand;
// PRAMO numbers overlap with other sources. Code 256 has an ER, a MAC and a PRAMO row, which a
// listing returns in that order, while the short text takes the MAC row by priority.
constexpr uint32_t PRAMO = ErrorSourceNxPramoCommand;
// No other source has a row for codes 3001 to 3009, and the KOBU rows carry no description, so
// their short text is "No description available yet.".
constexpr uint32_t KOBU = ErrorSourceNxKobuCommand;
// LERR belongs to the error mask 0x202 together with ER, so an error record is looked up in both
// sets at once. Codes 32, 61166 and 65535 have no ER row, and a new code must stay distinct from
// the ER codes in the same way, or the earlier row hides the later one. The library's own code -1
// arrives as 0xFFFF, which is why its row is stored as 65535.
constexpr uint32_t LERR = ErrorSourceLibraryError;
// LEV belongs to the event mask 0x401 together with EV, so both share one number space: EV uses 0
// to 10 without 2, and 999, while LEV uses 11 and 12. The success mask below clears this bit,
// 0x3FFFFFFC becoming 0x3FFFFBFC. With the bit left in, 0x401 would share 0x400 with the first
// row, and a reboot event of code 0 would read "Operation successful.".
constexpr uint32_t LEV = ErrorSourceLibraryEvent;

// Success stands for every source from device command responses upward, except
// the library's event reports: an event of code 0 is the device's reboot.
constexpr uint32_t SUCCESS_SOURCES = 0x3FFFFFFCu & ~LEV;

// Builds a plain row: one exact code, no value texts. V and Range take such a row and return a
// changed copy, each touching only its own fields, so a row can be written as V(R(...)) or
// Range(R(...)). The defaults are empty strings rather than null because both texts of an entry
// must never be null; R(100, CMD) is therefore a complete row whose description is empty.
constexpr ErrorCatalogEntry R(int32_t code, uint32_t sources, const char* description = "",
                              const char* hint = "")
{
    // The braces clear every field, including all 25 value slots. This is required, not just tidy:
    // the row is copied while the table is computed at compile time, and copying uninitialised
    // members is not a constant expression. Slots beyond valueCount keep the value 0 and a null
    // text, so readers must stop at valueCount.
    ErrorCatalogEntry e{};
    // The code is signed and stored as written. -1 (the device command "Operation pending") and
    // 65535 (a library error record) are therefore different rows, although both have the same
    // lower 16 bits.
    e.code = code;
    // This is a mask and not a single source. A lookup accepts the row as soon as one bit is
    // shared with the mask it was given, which is how the one success row serves many sources at
    // once.
    e.sources = sources;
    // A length of 1 means the row stands for its own code alone. Range replaces both this and the
    // match kind.
    e.rangeLength = 1;
    e.matchKind = CatalogMatchExact;
    // Only the pointer is stored. The text must live as long as the table, which string literals
    // and the constants below do.
    e.description = description;
    // With CatalogValuesAll and a count of 0 there is nothing to add after the description, so the
    // reported value is not explained for a row that does not go through V.
    e.valueFormat = CatalogValuesAll;
    e.valueCount = 0;
    // Hints belong to the detailed text, not to the one-line text or the short text. A row may
    // have a hint without a description, as code 420 does.
    e.hint = hint;
    return e;
}

// Returns the row with an explanation for its reported value. The parameter is a copy, so the row
// passed in stays as it was. The list may be left out when the format needs no texts, as in the
// rows of code 999, where the value is looked up as a command response instead.
constexpr ErrorCatalogEntry V(ErrorCatalogEntry e, uint32_t format,
                              std::initializer_list<CatalogValueText> values = {})
{
    // The format decides what the value field of each text means. For CatalogValuesEqual it is
    // compared with the reported value: event 1 with value 1 gives "LIN bus voltage detected.".
    // For CatalogValuesFlags it is a bit mask: error 16 with value 5 gives "No acknowledgement."
    // (1) and "Framing error." (4). For CatalogValuesPrintf and CatalogValuesAll every text is
    // used, and the rows simply put 0 there.
    e.valueFormat = format;
    int n = 0;
    // The entries have to be copied because the array behind an initializer_list ends with the
    // expression that created it, while the row lives on. List order is kept. There is room for
    // CatalogMaxValues entries, and the log file row (code 32) uses all 25; a 26th would write
    // past the array, which the compiler rejects because the table is evaluated as a constant.
    // Raise CatalogMaxValues before adding one, and note that this enlarges every row.
    for (const CatalogValueText& v : values)
        e.values[n++] = v;
    // Set from the number of entries actually copied, so count and list cannot drift apart: two
    // texts for event 1 give 2, and an omitted list gives 0.
    e.valueCount = n;
    return e;
}

// Turns a row into one that stands for a run of codes sharing one text. The row's own code is the
// first of the run and length includes it: code 512 with length 256 covers 512 to 767. Kind must
// be one of the two range kinds, since an exact match covers the single code only.
constexpr ErrorCatalogEntry Range(ErrorCatalogEntry e, uint32_t length, uint32_t kind)
{
    // The length counts codes and is not the last code. The three NX rows from 50000 on use 10000
    // each and join without gap or overlap: 50000 to 59999, 60000 to 69999 and 70000 to 79999.
    e.rangeLength = length;
    // The direction matters for negative codes. Away from zero, -100100 with length 100 covers
    // -100100 down to -100199, so -100103 is offset 3 and, by its hint, means path component 3
    // counted from 0. Upward, the same row would run towards -100001 and take in ordinary library
    // codes. For positive codes both kinds go the same way: 300 with length 100 covers 300 to 399.
    e.matchKind = kind;
    return e;
}

// Texts with a conversion are for CatalogValuesPrintf rows, where the text is the format and the
// 64-bit reported value its single argument. Each must hold exactly one conversion with the ll
// length; a shorter one would not match the argument. A value of 60 prints "The frame ID is
// '0x3c'.", in lower case and without padding.
constexpr const char* FRAME_ID_QUOTED = "The frame ID is '0x%llx'.";
// The conversion is signed. Through formatErrorText the value is only 16 bits wide, so a status
// shows as 0 to 65535, and 0xFFFF reads as 65535 and not as -1.
constexpr const char* INTERNAL_STATUS = "The internal status is '%lld'.";
// The width of 2 is a minimum, not a limit: 5 prints as 0x05, while 0x1A3 prints in full as 0x1a3.
// The bootloader and firmware start events share this text so that both report the type in the
// same form.
constexpr const char* HARDWARE_TYPE = "The hardware type is 0x%02llx.";
// Shared by the events for an added and a destroyed log, where the reported value is the number of
// logs and not a log handle.
constexpr const char* ACTIVE_LOGS = "Number of currently active SDF log files: %lld";
// Used by the CAN error rows whose remedy is the same. Codes 26 and 31 have hints of their own,
// because a missing acknowledgement points to an absent partner node, and a bus that is off also
// has to be started again.
constexpr const char* CAN_WIRING_HINT = "Please check the CAN wiring, the bus speed and the terminating resistors.";
// For NX codes that have no description here. The hint shows only in the detailed text; the short
// text of code 420, for example, remains "No description available yet.".
constexpr const char* NX_HINT = "Please look this code up in the documentation of the Kestrix-NX-II.";

// Row order is behaviour. A lookup with a mask takes the first matching row, and a listing returns
// rows in this order: code 999 yields EV, ER, CMD, then NX. At present no code is covered twice
// for the same source, ranges included. When adding a row, keep it so: an exact row placed after a
// range that covers its code, such as a library code between -100100 and -100199, would never be
// found first. The numbers need not be sorted, and some are not.
constexpr ErrorCatalogEntry rows[] = {
    R(0, SUCCESS_SOURCES, "Operation successful."),

    // Device event reports.
    V(R(0, EV, "The device was rebooted."), CatalogValuesAll, {{0, "The connection will be lost."}}),
    V(R(1, EV, "The state of the LIN bus voltage has changed."), CatalogValuesEqual,
      {{0, "LIN bus voltage missing."}, {1, "LIN bus voltage detected."}}),
    R(3, EV, "Direct mode event."),
    V(R(4, EV, "The bootloader is starting after a reboot."), CatalogValuesPrintf, {{0, HARDWARE_TYPE}}),
    V(R(5, EV, "The firmware is starting after a reboot."), CatalogValuesPrintf, {{0, HARDWARE_TYPE}}),
    V(R(6, EV, "The bus speed has changed."), CatalogValuesPrintf, {{0, "The new bus speed is '%lld' Bit/s."}}),
    V(R(7, EV, "The firmware requests a change of the default timeout."), CatalogValuesPrintf,
      {{0, "The timeout is increased by '%lld' ms."}}),
    R(8, EV, "Is sent before the device executes a reboot."),
    V(R(9, EV, "An inject command was rejected."), CatalogValuesAll,
      {{0, "A protocol with the same RX ID was actually executed."}}),
    V(R(10, EV, "The device diconnected from the host."), CatalogValuesEqual,
      {{0, "Reason: The device did not receive a periodic command from the Kestrix library within time."},
       {1, "Reason: The command of a host device got no response from a channel within time."},
       {2, "Reason: The channel did not receive a periodic command from the host within time."}}),

    // Library event reports.
    V(R(11, LEV, "A SDF log was added."), CatalogValuesPrintf, {{0, ACTIVE_LOGS}}),
    V(R(12, LEV, "A SDF log was destroyed."), CatalogValuesPrintf, {{0, ACTIVE_LOGS}}),

    V(R(999, EV, "A runtime error occurred."), CatalogValuesCommandCode),

    // Device error reports.
    V(R(1, ER, "A parity error occurred in a frame."), CatalogValuesPrintf, {{0, "The frame ID is 0x%llx."}}),
    V(R(2, ER, "The data read from the bus did not match the data sent.",
        "This usually is caused by collisions on the bus.\n"
        "LIN: Please check, that only one master is connected.\n"
        "CAN: Please check, that the terminating resistors are installed correctly."),
      CatalogValuesPrintf, {{0, FRAME_ID_QUOTED}}),
    V(R(3, ER, "A received frame was not correctly framed.",
        "This usually is caused by collisions or disturbances on the bus.\n"
        "Please check the wiring and the bus speed."),
      CatalogValuesPrintf, {{0, FRAME_ID_QUOTED}}),
    V(R(4, ER, "The checksum of the frame did not match.",
        "Please check, that the checksum model of the frame matches the LIN version of the SDF.\n"
        "Collisions on the bus can also cause this error."),
      CatalogValuesPrintf, {{0, FRAME_ID_QUOTED}}),
    V(R(5, ER, "The data timed out. A frame was incomplete.",
        "The response did not arrive completely within time.\n"
        "Please check, that the slave is connected and powered and that the frame length in the SDF is correct."),
      CatalogValuesPrintf, {{0, FRAME_ID_QUOTED}}),
    V(R(12, ER, "Length of received valid frame did not match SDF or protocol definitions.",
        "Please check, that the frame lengths of the SDF and of its protocols match the frames on the bus."),
      CatalogValuesPrintf, {{0, FRAME_ID_QUOTED}}),
    V(R(13, ER, "Received invalid probably incomplete frame.",
        "This usually is caused by a node that stopped sending within a frame, or by disturbances on the bus."),
      CatalogValuesPrintf, {{0, FRAME_ID_QUOTED}}),
    V(R(6, ER, "An unexpected state sequencing was experienced."), CatalogValuesAll,
      {{0, "This is an internal error."}}),
    R(9, ER, "LIN Bus level was detected low, when expected high.",
      "Please check the LIN bus for a short circuit to GND."),
    R(10, ER, "No LIN bus voltage available.", "Please check, that the LIN bus supply voltage is connected."),
    R(11, ER, "The measured bus speed differs from the specified value.",
      "Please check, that the bus speed of the SDF matches the bus speed of the other nodes."),
    R(14, ER, "The response buffer has overflown."),
    R(15, ER, "A CAN error disappeared."),
    V(R(16, ER, "At least one CAN error occured."), CatalogValuesFlags,
      {{1, "No acknowledgement."}, {2, "Stuffing error."}, {4, "Framing error."},
       {8, "Recessive bit error."}, {16, "Dominant bit error."}, {32, "Checksum error."}}),
    V(R(17, ER, "A received frame does not match its definition in the SDF.",
        "Please check, that the SDF matches the nodes on the bus."),
      CatalogValuesPrintf, {{0, FRAME_ID_QUOTED}}),
    R(18, ER, "The LIN master bus low level is too low, maybe short circuit to GND?",
      "Attention: The master pull-up could be destroyed."),
    V(R(19, ER, "Queue overflow of an internal buffer/queue."), CatalogValuesEqual,
      {{0, "Overflow of system signal queue."},
       {1, "Overflow of report queue. SDF probaly generates too much signal or debug reports."},
       {2, "Overflow of inject queue."},
       {3, "Overflow of library TCP queue."},
       {4, "Overflow of Yrm-LIN queue."},
       {5, "Overflow of fast lane queue."},
       {6, "Overflow of send on connection queue."}}),
    V(R(20, ER, "The SDF could not be loaded from the dataflash."), CatalogValuesPrintf, {{0, INTERNAL_STATUS}}),
    V(R(33, ER, "The SDF could not be loaded from the SDCard."), CatalogValuesPrintf, {{0, INTERNAL_STATUS}}),
    V(R(21, ER, "An error occurred during the sending of a frame header."), CatalogValuesPrintf,
      {{0, INTERNAL_STATUS}}),
    R(22, ER, "BusStart without activated CAN-Transceiver.",
      "Please activate the CAN transceiver in the SDF or by a command before the bus is started."),
    R(23, ER, "Slave processing of response processing was timed out.",
      "The slave response could not be prepared within time.\n"
      "Please reduce what the SDF computes for slave responses."),
    R(24, ER, "A CAN stuff error occurred.", CAN_WIRING_HINT),
    R(25, ER, "A CAN form error occurred.", CAN_WIRING_HINT),
    R(26, ER, "A CAN ack error occurred.",
      "No other node acknowledged the frame.\n"
      "Please check, that another CAN node with the same bus speed is connected."),
    R(27, ER, "A CAN bit recessive error occurred.", CAN_WIRING_HINT),
    R(28, ER, "A CAN bit dominant error occurred.", CAN_WIRING_HINT),
    R(29, ER, "A CAN CRC error occurred.", CAN_WIRING_HINT),
    R(30, ER, "A CAN frame can't be send on the bus.",
      "Please check, that the CAN bus is started and that another node acknowledges the frames."),
    R(31, ER, "The CAN Bus is off.",
      "Too many errors occurred on the CAN bus.\n"
      "Please check the wiring, the terminating resistors and the bus speed, then start the bus again."),

    // Library error reports.
    V(R(32, LERR, "Log file error.", "Please check the log file commands of your SDF."), CatalogValuesEqual,
      {{0, "An internal error occurred."},
       {1, "The log command is unknown."},
       {2, "The log command has too few parameters."},
       {3, "The log command has too many parameters."},
       {4, "The log file handle is invalid."},
       {10, "A parameter is invalid."},
       {11, "The first parameter is mandatory."},
       {12, "The first parameter is no unsigned integer."},
       {13, "The first parameter is no handle."},
       {14, "The first parameter is no valid handle."},
       {21, "The second parameter is mandatory."},
       {22, "The second parameter is no unsigned integer."},
       {23, "The second parameter is no handle."},
       {24, "The second parameter is no valid handle."},
       {31, "The third parameter is mandatory."},
       {32, "The third parameter is no unsigned integer."},
       {33, "The third parameter is no handle."},
       {34, "The third parameter is no valid handle."},
       {100, "Could not create log file."},
       {101, "Could not close log file."},
       {102, "Could not start log file."},
       {103, "Could not stop log file."},
       {104, "Could not pause log file."},
       {105, "Could not resume log file."},
       {106, "Could not write to file."}}),

    // Device error reports.
    R(256, ER, "The CAN speed defintions are suspicious.", "Please check the CAN bus speed definitions of the SDF."),
    R(257, ER, "The CAN transceiver selection is missing.", "Please select a CAN transceiver in the SDF."),
    R(258, ER, "CAN section seems to contain multiple frames with same frame id."),
    R(512, ER, "Skipped execution of slave protocol.",
      "Please check the slave protocol definitions of the SDF and their timing."),
    R(513, ER, "The first of multiple possible services is executed."),
    V(R(999, ER, "A runtime error occurred in the SDF."), CatalogValuesCommandCode),

    // Library error reports.
    V(R(61166, LERR, "A runtime error occurred in the NX-II dll connector firmware."), CatalogValuesEqual,
      {{1, "Internal connection to Yrm module lost."},
       {2, "A message from Yrm module could not be parsed and was dropped."},
       {3, "A message from a Yrm module was dropped because the report queue was full."}}),
    V(R(65535, LERR, "A runtime error occurred in the Kestrix library."), CatalogValuesEqual,
      {{1, "Connection lost (Please check, that the device is still connected and powered)."},
       {2, "A message from a Kestrix device could not be parsed and was dropped."},
       {3, "A message from a Kestrix device was dropped because the report queue was full."},
       {4, "A message from a Kestrix device was no report and not an answer to a transaction."},
       {5, "The Kestrix library was not active for more than 2s."},
       {6, "The Kestrix library was not active for more than 3s."},
       {7, "The Kestrix library was not active for more than 4s."},
       {8, "The Kestrix library was not active for more than 5s."}}),

    // Device command responses.
    R(98, CMD, "Missing or unknown SDF header"),
    R(100, CMD),
    R(101, CMD, "Invalid DPMessage or to long"),
    R(102, CMD, "Invalid DP Message sequence detected"),
    R(103, CMD, "No channel for section was found, or Channel not activated"),
    R(104, CMD, "Invalid Channel used"),
    R(105, CMD, "Channel type does not match section type"),
    R(106, CMD, "Nullpointer exception"),
    R(107, CMD, "No channel found for section type"),
    R(108, CMD, "Data flash initialisation failed"),
    R(109, CMD, "Requested SDF index not available in Dataflash"),
    R(110, CMD, "Dataflash memory exhausted"),
    R(111, CMD, "A read or write error occurred when accessing the dataflash/persistent memory."),
    R(113, CMD, "Heap memory exhausted"),
    R(114, CMD, "Invalid Signal reference"),
    R(115, CMD, "Invalid Frame reference"),
    R(116, CMD, "Invalid Section Configuration reference"),
    R(117, CMD, "Invalid MacroSelection reference"),
    R(118, CMD, "Invalid Event reference"),
    R(119, CMD, "Invalid Signal function reference"),
    R(120, CMD, "SDF CRC Error"),
    R(121, CMD, "Not Initialized Object found"),
    R(122, CMD, "Frame Lookup by frame id failed"),
    R(123, CMD, "Same CAN FrameId used for different frames"),
    R(124, CMD, "Error in multiplexer definition"),
    R(125, CMD, "Error in multiplexer size"),
    R(126, CMD),
    R(129, CMD, "Invalid Signal Index"),
    R(130, CMD, "Invalid macro reference"),
    R(131, CMD, "Invalid table reference"),
    R(133, CMD, "Invalid table col or row reference"),
    R(132, CMD, "Table element exceeds buffer size"),
    R(134, CMD, "table Column type mismatch"),
    R(135, CMD),
    R(136, CMD, "CAN Baudrate is missing"),
    R(137, CMD, "Read Inject on CAN not supported"),
    R(138, CMD, "Access of Hardware RTC failed"),
    R(139, CMD, "Invalid Baudrate"),
    R(140, CMD, "Invalid reference to local variable"),
    R(141, CMD, "Write Access to special local variable rejected"),
    R(142, CMD),
    R(200, CMD, "Parameter Wert not supported"),
    R(210, CMD, "Missing pre condition"),
    R(211, CMD, "Invalid parameter count"),
    R(212, CMD, "Parameter value exceeds maximal supported value"),
    R(220, CMD, "Initialsation of Command failed"),
    R(221, CMD),
    R(222, CMD, "Internal Queue overflow"),
    R(223, CMD, "Inject Queue not empty on blocking inject"),
    R(224, CMD, "Invalid reference to local variable outside macro context"),
    R(225, CMD, "Invalid write operation on Const"),
    R(226, CMD, "Applying signal reference form Varreference failed"),
    R(227, CMD, "Frame size exceeds maximal allowed value"),
    R(228, CMD, "Frame size too small"),
    R(229, CMD, "Varreference type not supported"),
    R(230, CMD, "Frame size mismatch on ETF (Event Triggered Frame)"),
    R(231, CMD, "LinVersion mismatch on ETF (Event Triggered Frame)"),
    R(232, CMD, "Mixing Slave and Master Protocol services in same protocol not supported"),
    R(233, CMD, "Void varreference not possible in this context"),
    R(234, CMD, "Used varreference type is not supported"),
    R(235, CMD, "DPMSG exceeds allowed maximal size"),
    R(236, CMD, "Monitor master mode not enabled"),
    R(238, CMD, "Invalid VARREF indexed access"),
    R(239, CMD, "This device does not support event with given Input index"),
    R(240, CMD, "Lookup of Command execution failed"),
    R(241, CMD, "Condition defintion failure in event or macro"),
    R(300, CMD, "Protocol service queue exhausted"),
    R(301, CMD, "Schedule queue exhausted"),
    R(302, CMD, "Invalid schedule index"),
    R(303, CMD, "Bus start failed by missing bus voltage"),
    R(304, CMD, "Array access on Local variable not supported"),
    R(305, CMD),
    R(310, CMD),
    R(311, CMD),
    R(312, CMD),
    R(400, CMD, "Division by zero"),
    R(401, CMD, "Eror during expression evaluation"),
    R(880, CMD, "EEPROM located AIN calibration data has CRC error."),
    R(881, CMD, "Invalid ADC channel index."),
    R(887, CMD, "EEPROM format error detected, EEPROM Values could not be read."),
    R(888, CMD, "EEPROM error detected, default value recovery successful."),
    R(889, CMD, "EEPROM error detected, Deafult value recovery failed."),
    R(890, CMD, "API command sysvar_wr/_rd using invalid sysvar name."),
    R(891, CMD, "This sysvar does not support API command sysvar_wr/_rd without SDF."),
    R(895, CMD, "WakeUp as slave failed beause not in state sleep.",
      "A slave can only send a wake-up signal while the bus sleeps.\n"
      "Please send the wake-up after the bus went to sleep."),
    R(900, CMD, "DPMSG Parser error."),
    R(976, CMD, "Protocol/Service defintion with invalid index."),
    R(977, CMD, "DPMSG has invalid format type."),
    R(978, CMD, "Inject FORMAT_SLAVERESPONSE supported on LIN only"),
    R(979, CMD, "Macro command timed out "),
    R(980, CMD, "DLL communication version not supported"),
    R(981, CMD, "Missing section end"),
    R(982, CMD, "Invalid SDF parse info entry"),
    R(984, CMD, "Signal  storage size assignmement failed"),
    R(985, CMD, "Section selftest failed"),
    R(986, CMD, "Empty macro selection"),
    R(987, CMD, "Error on creating response message"),
    R(988, CMD, "Assigned buffer to small for operation"),
    R(989, CMD, "DP ARRAY SIZE ???"),
    R(990, CMD, "Missing DPMSG name"),
    R(991, CMD, "DPMSG name too short"),
    R(992, CMD, "DPMSG name too long"),
    R(993, CMD, "DPMSG Bin object holds invalid flatbuf message"),
    R(994, CMD, "DPMSG Bin Object holds unexpected message type"),
    R(995, CMD, "Flatbuf msg content with error"),
    R(997, CMD, "Command not supported"),
    R(998, CMD, "Undefined error"),
    R(999, CMD, "Unknown command"),
    R(-1, CMD, "Operation pending"),
    R(150, CMD, "No Macro command available yet, as macro is still runnig."),
    R(151, CMD, "Macro could not be started, as it is already running."),
    R(152, CMD, "No more parllel macros allowed."),
    R(153, CMD, "Macro start failed."),
    R(154, CMD, "This macro has never been executed."),
    R(155, CMD, "Macro result actually contains an error value."),
    R(156, CMD, "Macro result actually contains an unhandled exception code."),

    // Macro command results.
    R(1, MAC, "Macro commands could not get necessary memory on heap.",
      "Please reduce the number or the size of the macros that run at the same time."),
    R(2, MAC, "Command fails due to missing LIN bus voltage."),
    R(3, MAC, "Command failed due to missing Slave response."),
    R(4, MAC, "DTL Sequencing error CF frame index."),
    R(5, MAC, "NAD in response did not match Nad in request."),
    R(6, MAC, "Frame type on bus was not expected."),
    R(7, MAC, "Error for a customer specific extension."),
    R(8, MAC, "Error for a customer specific extension."),
    R(9, MAC, "Error for a customer specific extension."),
    R(10, MAC, "Command could not aquire temporary frame object.",
      "Please reduce the number of macro commands that run at the same time."),
    R(14, MAC, "The received payload lenght does not match the DTL definitions."),
    R(16, MAC, "Macro Command was rejected"),
    R(17, MAC, "The queue of macro commands to be executed is full."),
    R(18, MAC, "The queue is not empty as expected."),
    R(19, MAC, "The maximum timeout for executing the macro command was exceeded."),
    R(20, MAC, "The command failed because the bus was not started."),
    R(21, MAC, "The command failed because LIN bus is unexpectedly low."),
    R(22, MAC, "The checksum did not match."),
    R(23, MAC, "The frame was incomplete."),
    R(24, MAC, "The data read back does not match the expected data."),
    R(25, MAC, "An error occurred during frame processing."),
    R(26, MAC, "The frame ID is outside the allowed range."),
    R(27, MAC, "An error has occurred in the internal macro processing."),
    R(28, MAC, "The framesize did not match the expected length."),
    R(29, MAC, "An unexpected single frame was detected."),
    R(30, MAC, "An unexpected first frame was detected."),
    R(31, MAC, "An unexpected consecutive frame was detected."),
    R(32, MAC, "The PCI (Protocol Control Information) is incorrect."),
    R(33, MAC, "The length defined by the PCI does not match."),
    R(34, MAC, "The given payload size does not correspond to the actual length."),
    R(35, MAC, "The data receive buffer has overflowed-"),
    R(36, MAC, "The data transmit buffer has overflowed."),
    R(37, MAC, "The slave answer came unexpectedly too early."),
    R(38, MAC, "An unexpected slave answer was detected."),
    R(39, MAC, "An unexpected empty slave answer was detected."),
    R(40, MAC, "An error occurred during the initialisation of the protocol."),
    R(41, MAC, "The protocol frame size is incorrect."),
    R(42, MAC, "The command IDs of the Halvorn protocol are not correct."),
    R(43, MAC, "The expected container size did not match the actual size."),
    R(44, MAC, "A CAN No Acknowledge error has occurred."),
    R(45, MAC, "The NegativeResponseCode78 was not received, leding to a timeout."),
    R(46, MAC, "Could not send frame."),
    R(47, MAC, "LIN Header failed, may be to short circuit to 12V."),
    R(48, MAC, "CAN receiver reports overflow in Flow Conrtol."),
    R(49, MAC, "Service was timed out before execution started."),
    R(50, MAC, "Service was timed out due to Frame abort (e.g. Stop command)."),
    R(51, MAC, "Payload length is not valid."),
    R(52, MAC, "Unknown protocol type detected."),
    R(53, MAC, "The flow control frame is missing."),
    R(54, MAC, "Error when accessing an internal variable reference."),
    R(55, MAC, "Invalid Varreference (void)"),
    R(80, MAC, "The bus baudrate is invalid."),
    R(70, MAC, "Resultstring buffer overflow, Resultstring too large!"),
    R(100, MAC, "Internal errorm, operand overflow."),
    R(101, MAC, "Internal error, operand underflow."),
    R(102, MAC, "Internal error, divide by 0."),
    R(255, MAC, "Internal Processing"),
    R(256, MAC, "DTL receiver sent negative response."),
    R(512, MAC),

    // Library return codes.
    R(-100000, LIB, "Limit for separating Kestrix- and PC-side errors.",
      "Codes above this limit come from the Kestrix device, codes below it from the Kestrix library."),
    R(-100001, LIB, "Internal resource allocation problem.",
      "The library could not allocate a resource it needs.\n"
      "Please close connections and handles that are no longer needed."),
    R(-100002, LIB, "The specified handle is invalid.",
      "Please check, what kind of handle the called function requires.\n"
      "Maybe you mixed device and channel handles.\n"
      "Please also check, that the handle is still valid.\n"
      "A handle is no longer valid, if you closed it."),
    R(-100003, LIB, "The connection is not opened.", "Please open the connection before calling this function."),
    R(-100004, LIB, "The virtual COM port of the USB connection could not be opened.",
      "Please check, that the device is connected and that no other program uses the port."),
    R(-100005, LIB, "The command syntax is not valid.", "Please check the spelling and the arguments of the command."),
    R(-100006, LIB, "A command was not answered by the Kestrix device within time.",
      "The Kestrix device did not answer at all or not within time.\n"
      "Please check, that the connection cables are still connected.\n"
      "Please check, that the Kestrix device is still powered."),
    R(-100007, LIB, "The file could not be opened.",
      "Please check, that the file exists and that you may open it."),
    R(-100008, LIB, "A parameter given to a library function was not valid.",
      "Please check the arguments of the called function."),
    R(-100009, LIB, "The requested data are not availbale at the moment.", "Please try again later."),
    R(-100010, LIB, "No SDF was loaded previously.", "Please load a SDF before calling this function."),
    R(-100011, LIB, "Internal message format error.",
      "A message from the Kestrix device could not be read.\n"
      "Please check, that the firmware of the device fits this library."),
    R(-100012, LIB, "The given signal index or name does not exist in the loaded SDF section.",
      "Please check the signal index or name against the loaded SDF."),
    R(-100013, LIB, "The given signal is a scalar, but an array function was called.",
      "Please use the scalar functions for this signal."),
    R(-100014, LIB, "The given signal is an array, but a scalar function was called.",
      "Please use the array functions for this signal."),
    R(-100015, LIB, "The SDF uses features, that require a newer firmware version.",
      "Please update the firmware of the Kestrix device or remove these features from the SDF."),
    R(-100016, LIB, "The given signal has no encoding.", "Please define an encoding for the signal in the SDF."),
    R(-100017, LIB, "The given buffer is too small.", "Please pass a larger buffer."),
    R(-100018, LIB, "There are no additional answer data available.",
      "All data of the last answer have been read already."),
    R(-100019, LIB, "There are no additional answer data with the given index or name available.",
      "Please check the index or the name against the data of the last answer."),
    R(-100020, LIB, "The device does not support channels.",
      "Please use the connection handle instead of a channel handle for this device."),
    R(-100021, LIB, "The given command is unknown.", "Please check the spelling of the command."),
    R(-100022, LIB, "A timeout has occurred.",
      "The operation did not complete within its timeout.\n"
      "Please check the connection to the Kestrix device."),
    R(-100023, LIB, "The SDF is a SDFv3, but the Kestrix device does only support SDFv2.",
      "Please convert the SDF to a SDFv2 within the Calvetta.\n"
      "If you are using SDFv3 features, you have to replace them with a SDFv2 mechanism.\n"
      "Please consider replacing your old Kestrix device with a new one, if you want to use SDFv3 features."),
    R(-100026, LIB, "The command can not be sent, since a SDF downlaod is in progress.",
      "Please wait until the SDF download has finished."),
    R(-100027, LIB, "The function can not be executed, since an mode or configuration prevents it.",
      "Please check the settings of the connection and of the library."),
    R(-100024, LIB, "The given handle is no valid SDF handle.",
      "Please check, that the handle was returned by a SDF function and was not closed."),
    R(-100025, LIB, "The SDF handle can not be closed, since the SDF is in use.",
      "Please release every use of the SDF before closing its handle."),
    R(-100093, LIB, "The execution failed.", "The last error text tells the reason."),
    R(-100094, LIB, "The parameter count is not valid.", "Please check the number of parameters of the action."),
    R(-100095, LIB, "The requested value could not be read.",
      "The property exists, but its value is not available at the moment."),
    R(-100096, LIB, "One of the given parameters is invalid.", "Please check the parameters of the action."),
    R(-100097, LIB, "The property has no getter of that type.",
      "Please use the getter function that matches the type of the property."),
    R(-100098, LIB, "The property has no setter for that type.",
      "Please use the setter function that matches the type of the property."),
    R(-100099, LIB, "The target value could not be set.",
      "Please check, that the property accepts the value at this moment."),
    Range(R(-101100, LIB, "A parameter in the path could not be resolved.",
            "The return value offset is the 0 based index of the path parameter, that could not be resolved.\n"
            "Please check, that the path is valid."),
          100, CatalogMatchAwayFromZero),
    Range(R(-100100, LIB, "A component of the path could not be resolved.",
            "The return value offset is the 0 based index of the path component, that could not be resolved.\n"
            "Please check, that the path is valid."),
          100, CatalogMatchAwayFromZero),
    R(-100201, LIB, "The request data are empty.", "Please set the request data of the service before executing it."),
    R(-100202, LIB, "The frame order of a protocol service request or response was wrong.",
      "Please check, that no other node sends frames with the same identifiers."),
    R(-100203, LIB, "A frame sent on the bus could not be read back.",
      "Please check, that the bus is started and that no other node uses the same frame identifier."),
    R(-100204, LIB, "An expected frame was not received from the bus.",
      "Please check, that the target node is connected and answers the request."),
    R(-100205, LIB, "A flow-control frame sent on the bus could not be read back.",
      "Please check, that the bus is started and that no other node uses the same frame identifier."),
    R(-100206, LIB, "The flow-control state reported by the target was not valid."),
    R(-100207, LIB, "The flow-control state was \"wait\"(0x1) in more then max_flow_wait flow-control frames."),
    R(-100208, LIB, "The flow-control state was \"overflow\"(0x2)."),
    R(-100209, LIB, "The flow-control was not issued by the target."),
    R(-100210, LIB, "The data for a frame to send can not be put into a frame with the specified frame length."),

    // NX-II command responses.
    R(1, NX), R(2, NX), R(3, NX), R(4, NX), R(5, NX), R(6, NX), R(7, NX), R(8, NX), R(9, NX), R(10, NX),
    R(11, NX), R(12, NX), R(13, NX), R(14, NX), R(15, NX), R(16, NX), R(17, NX), R(18, NX), R(19, NX),
    R(20, NX, "A SDF download is pending."),
    R(30, NX), R(32, NX), R(33, NX), R(34, NX), R(35, NX), R(40, NX), R(41, NX), R(42, NX), R(50, NX),
    R(51, NX), R(60, NX), R(61, NX), R(70, NX), R(71, NX), R(72, NX), R(80, NX), R(81, NX), R(82, NX),
    R(83, NX), R(400, NX), R(401, NX), R(402, NX), R(403, NX), R(404, NX), R(405, NX), R(406, NX),
    R(420, NX, "", NX_HINT), R(430, NX, "", NX_HINT), R(431, NX, "", NX_HINT), R(432, NX, "", NX_HINT),
    Range(R(512, NX, "", "Negative Response with Errorcode %d"), 256, CatalogMatchUpward),
    R(790, NX), R(791, NX), R(792, NX), R(793, NX), R(794, NX), R(800, NX), R(801, NX), R(802, NX),
    R(803, NX), R(810, NX), R(811, NX), R(812, NX), R(813, NX), R(815, NX), R(816, NX), R(817, NX),
    R(818, NX), R(819, NX), R(820, NX), R(840, NX), R(960, NX), R(961, NX), R(962, NX), R(998, NX),
    R(999, NX), R(1000, NX), R(2000, NX), R(2001, NX), R(2002, NX), R(4000, NX), R(10000, NX),
    R(10001, NX), R(10002, NX), R(10003, NX),
    Range(R(300, NX), 100, CatalogMatchAwayFromZero),
    Range(R(50000, NX), 10000, CatalogMatchUpward),
    Range(R(60000, NX), 10000, CatalogMatchUpward),
    Range(R(70000, NX), 10000, CatalogMatchUpward),

    // NX-II Pramo plug-in command responses.
    R(256, PRAMO, "Power missing, when trying to establish EOL session."),
    R(257, PRAMO, "EOL request was responded by negative response."),
    R(260, PRAMO, "Slave did not stop reporting Command in progress."),
    R(266, PRAMO, "Slave did not respond neither valid Positive nor valid negative repsonse."),
    R(267, PRAMO, "Slave did not respond on MasterRequest."),
    R(268, PRAMO, "Power turned off, after being present in phase eol_initialisation."),
    R(280, PRAMO, "Angle sent in Write OW Offset out of range.",
      "Please check the angle sent with Write OW Offset."),

    // NX-II Kobu plug-in command responses.
    R(3001, KOBU), R(3002, KOBU), R(3003, KOBU), R(3004, KOBU), R(3005, KOBU), R(3006, KOBU),
    R(3007, KOBU), R(3008, KOBU), R(3009, KOBU),
};

// Stops the build when a row is lost or added by accident, for example while merging. Change the
// number together with the rows. It checks the count only; a duplicate code or a wrong source bit
// passes unnoticed.
static_assert(std::size(rows) == 380, "the catalogue holds 380 rows");

} // namespace

// The table itself is private to this file, and this view of it is what the rest of the program
// sees. constinit guarantees that it is filled in at compile time, so code that runs during static
// initialisation can already look up errors. A const object at namespace scope would normally be
// local to its file; the extern declaration in the included header gives it external linkage. The
// view does not own the rows, which exist for the whole run of the program.
constinit const std::span<const ErrorCatalogEntry> errorCatalog(rows);
