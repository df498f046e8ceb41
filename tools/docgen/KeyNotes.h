/*
 * Holds one compile-time table of string literals that ties an object kind and one of its keys to
 * the prose explaining that key. There is no function here and no state that changes: the rows are
 * read as they stand, and kind and key together pick one out. Rows run by kind from the root
 * object through connections, channels and log files to protocols and services, with the single
 * diagnostic services last. Many notes lean on another row by naming its key ("as count_report",
 * "the protocol's timeout_frame"), so a renamed key or a changed default has to be followed
 * through the rows that mention it.
 */
#pragma once
// The meaning of handle-API keys, per object kind, for the generated
// reference. Keys without a note are listed with their type and access
// only; a note whose kind or key the library's tables lack stops kx_docgen,
// so that no note outlives its key.

namespace kxdoc {

// One row of the table. It is a plain aggregate filled by position, and as the three members share
// one type, the compiler accepts a row with its strings in the wrong order; a row that stops after
// two strings also compiles and leaves text a null pointer. Keep the order kind, key, text and
// fill all three. The pointers refer to string literals, which live as long as the program, so a
// row owns nothing and may be copied freely.
struct KeyNote {
    // Part of what identifies a row, since a key name alone is ambiguous:
    // "timeout_handling_enabled" under "root" is the setting copied into connections opened later,
    // under "connection" it is that connection's own, and "add" exists under both "root" and
    // "logfile". Compare it by content (strcmp, or through std::string): == on two const char*
    // compares addresses, and whether equal literals share one address is up to the compiler.
    const char* kind;  // the anchor of the object kind (ObjectKind::anchor)
    // The key's exact spelling, without arguments; a key that takes some shows them in text, as in
    // `channel=N`. Values, commands such as "execute" and callbacks such as "ff_callback" stand
    // side by side, and nothing but the text tells them apart. "req_memmoryaddress" is a key in
    // its own right, a second name beside "req_memoryaddress": respelling it would drop the note
    // for that name and leave two rows with the same kind and key.
    const char* key;
    // The note, with backticks around command syntax. Where it spans several literals the compiler
    // joins them with nothing between, so a piece that ends between two words must keep its
    // closing blank: "whose first " and "or second" would otherwise read "whose firstor second".
    // Some notes hold strftime patterns such as %Y_%m_%d, so write the text out as data and never
    // pass it as a printf format. Double quotes inside it need a backslash.
    const char* text;
};

// The bound comes from the initializer and no empty row ends the list, so walk it with a
// range-for, not up to a null. As constexpr it takes constant expressions, not text built at run
// time; inline makes it one object across all sources that include it. Service defaults repeat the
// protocol rows (1000, 50, 20, 10, 0): change both. Byte positions differ between similar rows:
// address 0x123 and size 0x40 give the format byte 0x12, so RequestDownload sends 34 00 12 01 23
// 40 (address from byte 3), but ReadMemoryByAddress 23 12 01 23 40 (from byte 2).
inline constexpr KeyNote kKeyNotes[] = {
    // The root object.
    {"root", "utf8path", "Whether file names are taken as UTF-8."},
    {"root", "version", "The library's version text, as KXC_getVersionString."},
    {"root", "timeout_handling_enabled",
     "Whether commands time out (copied into each connection opened afterwards)."},
    {"root", "global_sdf_log_enabled", "Whether \"[LOG]\" lines in the device's debug reports run (on by default)."},
    {"root", "global_max_log_memory", "The memory budget of all log writers together, bytes (10240 to 1 GiB)."},
    {"root", "global_fixed_log_path", "The folder of the log files the device creates with \"[LOG]\" lines."},
    {"root", "new_logfile",
     "`new_logfile=NAME key=value ...`: a new log file; the keys set its configuration. A text value whose first "
     "or second character is a digit is read as a number, which a text key refuses: `new_logfile=x "
     "file_extension=b2` answers -100101 (no number: the token is not counted), `new_logfile=x file_prefix=12` "
     "-100102 (a number the key cannot take). Quote such a text when its first character is no digit "
     "(`file_extension=\"b2\"`), else set it with KXC_setBinary on the made log file."},
    {"root", "add", "`add comment=TEXT [channel=HANDLE]`: an application comment for the running log files."},
    // Connections.
    {"connection", "name", "The port's name."},
    {"connection", "channel_count", "The number of channels, the device's own included."},
    {"connection", "timeout_handling_enabled", "Whether this connection's commands time out."},
    {"connection", "channel", "`channel=N` (index from 0) or `channel=NAME`."},
    {"connection", "lin_channel", "`lin_channel=N`: the N-th LIN channel, from 0."},
    {"connection", "can_channel", "`can_channel=N`: the N-th CAN channel, from 0."},
    {"connection", "sdf", "The loaded SDF's model (its faces below)."},
    // Channels.
    {"channel", "name", "The channel's name as the device tells it."},
    {"channel", "index", "The channel's number on the device."},
    {"channel", "type", "0 LIN, 1 CAN, 99 the device's own channel."},
    {"channel", "log_channel_name", "The name log files write for this channel."},
    {"channel", "protocol", "`protocol=N` or `protocol=NAME`: a diagnostic protocol of the channel."},
    {"channel", "section", "The channel's SDF section."},
    {"channel", "new_iso_tp_protocol", "`new_iso_tp_protocol=NAME key=value ...`: a new ISO-TP protocol."},
    // Log files.
    {"logfile", "log_format",
     "0 binary, 1 ASCII (third-party compatible), 2 and 3 deprecated, 4 CSV frames, 5 CSV signals (any other value is refused); see log-formats.md."},
    {"logfile", "logfile_source",
     "0 made by the application, 1 by the device's log commands (its files go into the root's global_fixed_log_path); any other value is refused."},
    {"logfile", "config_name",
     "A name kept in the configuration file (default \"Log config\")."},
    {"logfile", "block_on_destruction",
     "Whether KXC_destroy waits until every report taken is written and the file closed (default 0: the writer finishes in the background)."},
    {"logfile", "file_path",
     "The folder of the files, written with its closing \"/\" (the part after the last \"/\" is dropped); empty: the user's default log folder (on Linux ~/Documents/Tolvaris/Logs/). The folder must exist: none is created."},
    {"logfile", "file_prefix",
     "The start of each generated file name (default Log_)."},
    {"logfile", "file_postfix",
     "A strftime pattern after the prefix (default %Y_%m_%d_%H_%M_%S)."},
    {"logfile", "file_extension",
     "The extension (\"log\" by default); empty: the format's own."},
    {"logfile", "max_filesize",
     "A file rotates at this size, bytes (10240 to 100 GiB)."},
    {"logfile", "max_memorysize",
     "The reports this file may hold in memory, bytes (10240 to 100 MiB); beyond it the oldest are dropped, counted."},
    {"logfile", "enable_frames",
     "Whether frames are logged (always on for the CSV signal log)."},
    {"logfile", "enable_signals",
     "Whether signal reports are logged (default 0 in every format, the CSV signal log included)."},
    {"logfile", "enable_macrostates",
     "Whether macro state reports are logged."},
    {"logfile", "enable_errors",
     "Whether error reports are logged."},
    {"logfile", "enable_events",
     "Whether event reports are logged."},
    {"logfile", "enable_debug",
     "Whether the device's debug texts are logged."},
    {"logfile", "enable_comments",
     "Whether application comments (\"add\") are logged."},
    {"logfile", "enable_dtl_requests",
     "Whether diagnostic transport requests are logged."},
    {"logfile", "enable_dtl_responses",
     "Whether diagnostic transport responses are logged."},
    {"logfile", "date_line_format",
     "ASCII log: the strftime pattern of the header's \"date\" line; empty: no date line."},
    {"logfile", "internal_events_line_enabled",
     "ASCII log: whether the header has the line \"internal events logged\"."},
    {"logfile", "format_version",
     "ASCII log: the header's \"// version\" comment (default 8.0.0); empty: none."},
    {"logfile", "additional_header_text",
     "ASCII log: lines added to the header as they are."},
    {"logfile", "additional_header_comment",
     "ASCII log: lines added to the header as \"// \" comments."},
    {"logfile", "trigger_block_enabled",
     "ASCII log: whether the records are framed by \"Begin Triggerblock DATE\" and \"End TriggerBlock\"."},
    {"logfile", "start_entry",
     "ASCII log: the text of the record at time 0 after the header (default \"Start of measurement\"); empty: none."},
    {"logfile", "timestamp_decimal_places",
     "ASCII log: digits after the point of each record's time, seconds from the start (default 6, at most 9)."},
    {"logfile", "timestamp_integer_places",
     "ASCII log: the width of the time's whole seconds, filled with blanks (default 4, at most 20)."},
    {"logfile", "align_timestamp_enabled",
     "ASCII log: frame records are indented by three blanks, so that their times line up with those of \"// \" comment records."},
    {"logfile", "preceding_timestamp_format",
     "ASCII log: when not empty, each record follows a \"// \" line with its absolute time in this strftime pattern."},
    {"logfile", "min_frame_id_chars",
     "ASCII log: the identifier column is filled with blanks to this width (default 15, 0 to 64)."},
    {"logfile", "d_column_enabled",
     "ASCII log: whether a \"d\" (data frame) follows Rx/Tx; python-can and can-utils need 1."},
    {"logfile", "checksum_enabled",
     "ASCII log: whether LIN frames end with \"checksum = XX\" and the checksum model (default 1)."},
    {"logfile", "frame_id_enabled",
     "ASCII log: whether frame records end with \"ID = \" and the identifier (default 1); python-can and can-utils need 0."},
    {"logfile", "channel_mapping",
     "ASCII log: the names written for channels 1, 2, 3, ..., separated by line feeds or commas (default Li, L2 to L6, C1 to C3); a channel's log_channel_name comes first. \"1,2,3,4\" writes channel numbers, as python-can and can-utils read them."},
    {"logfile", "is_extended",
     "CSV frame log: whether the rows have the extended columns."},
    {"logfile", "integer_coding",
     "CSV frame log: 1 numbers in hex with 0x (default), 0 in decimal; any other value is refused."},
    {"logfile", "count_bytes_written",
     "The bytes the current file holds."},
    {"logfile", "count_report",
     "Reports of every kind the log took, counted when taken, written or not: since \"start\", anew in each file a rotation opens. Until a rotation it is the reports in the file + count_dropped."},
    {"logfile", "count_frame",
     "Frames the log took (as count_report)."},
    {"logfile", "count_signal",
     "Signal reports taken (as count_report)."},
    {"logfile", "count_error",
     "Error reports taken (as count_report)."},
    {"logfile", "count_event",
     "Event reports taken (as count_report)."},
    {"logfile", "count_debug",
     "Debug texts taken (as count_report)."},
    {"logfile", "count_macrostate",
     "Macro state reports taken (as count_report)."},
    {"logfile", "count_comment",
     "Application comments taken (as count_report)."},
    {"logfile", "count_dtl_request",
     "Diagnostic transport requests taken (as count_report)."},
    {"logfile", "count_dtl_response",
     "Diagnostic transport responses taken (as count_report)."},
    {"logfile", "count_dropped",
     "Reports the log took and no file holds, since \"start\": dropped from a full memory budget, while no file could be opened, at a failed write, in a removed file, or held when the log ended without a file."},
    {"logfile", "timestamp_start",
     "The start of the measurement, microseconds since 1970 (UTC); 0 before \"start\"."},
    {"logfile", "timestamp_report",
     "The time of the last report taken, microseconds since 1970 (UTC)."},
    {"logfile", "timestamp_frame",
     "The time of the last frame taken (as timestamp_report)."},
    {"logfile", "timestamp_signal",
     "The time of the last signal report taken (as timestamp_report)."},
    {"logfile", "timestamp_error",
     "The time of the last error report taken (as timestamp_report)."},
    {"logfile", "timestamp_event",
     "The time of the last event report taken (as timestamp_report)."},
    {"logfile", "timestamp_debug",
     "The time of the last debug text taken (as timestamp_report)."},
    {"logfile", "timestamp_macrostate",
     "The time of the last macro state report taken (as timestamp_report)."},
    {"logfile", "timestamp_comment",
     "The time of the last application comment taken (as timestamp_report)."},
    {"logfile", "timestamp_dtl_request",
     "The time of the last diagnostic transport request taken (as timestamp_report)."},
    {"logfile", "timestamp_dtl_response",
     "The time of the last diagnostic transport response taken (as timestamp_report)."},
    {"logfile", "assign_channel",
     "`assign_channel handle=H [mode=1]`: logs the channel whose handle is H, written in decimal; mode=0 takes it off again."},
    {"logfile", "start",
     "Subscribes to the assigned channels; from now on reports are kept in memory. The writer takes its copy of the keys here: later changes reach \"save\", not this log (no arguments)."},
    {"logfile", "write",
     "`write [filename=PATH]`: opens the file; reports wait in memory until it runs. Without a name the file is file_path + file_prefix + the date by file_postfix + . + extension; a bare name goes into the default log folder, and a taken name gets _1, _2, ... before its extension. -100007 when the file cannot be created (tried again every second; another write names a new file); a further write answers -100093 unless the one before answered -100007."},
    {"logfile", "stop",
     "Stops logging: reports after it are not taken; what was taken is still written (no arguments)."},
    {"logfile", "add",
     "`add comment=TEXT [channel=HANDLE]`: an application comment (needs enable_comments)."},
    {"logfile", "load",
     "`load config=PATH`: reads a configuration file."},
    {"logfile", "save",
     "`save config=PATH [overwrite=1]`: writes the configuration, with the keys' current values, as key=value lines. "
     "An existing file needs overwrite=1; only its text changes: it is replaced whole by a new file made for the "
     "caller alone and given its owner, group and bits, or written in place where that would change more (a second "
     "name, extended attributes, an owner the caller cannot give, a folder it cannot write, a file mounted on its "
     "name), which a full disk can leave cut. A file the caller may not write is refused unchanged. -100007 with "
     "the cause on every failure."},
    // Diagnostic protocols.
    {"protocol", "timeout_response",
     "Milliseconds (default 1000) the tester waits for the response's first frame and for each flow-control "
     "frame; beyond it -100204 or -100209. 0: no response is awaited, `execute` ends once the request is sent. "
     "The services copy this and every timing key when they are made."},
    {"protocol", "timeout_frame",
     "Milliseconds (default 50) to wait for the read-back of each frame sent (else -100203) and for the next "
     "consecutive frame of a message being received (else -100202)."},
    {"protocol", "req_slottime",
     "The request's separation time STmin, ms (default 20): the tester leaves it between the consecutive frames "
     "of its request until the ECU's flow control names its own STmin, which replaces it; in the responder role "
     "it is the STmin asked for in the flow control sent for the request. On CAN 0-127 ms are kept, 128-249 "
     "become 0 and 250 or more 127; on LIN it is the time between the request's frames."},
    {"protocol", "rsp_slottime",
     "The response's separation time STmin, ms (default 20): the STmin the tester asks for in its flow-control "
     "frame, so the ECU leaves it between the consecutive frames of its response (on LIN: the time between the "
     "header polls of the response's frames). Each consecutive frame costs it: a 17-byte ReadDataByIdentifier "
     "answer (a first and two consecutive frames) takes 40-44 ms with 20, 2.5-2.9 ms with 0. The flow-control "
     "byte is the value's low 8 bits. In the responder role it separates the frames of the response sent."},
    {"protocol", "req_frame_id", "The frame identifier requests are sent with."},
    {"protocol", "rsp_frame_id", "The frame identifier responses arrive with."},
    {"protocol", "extend_frameid", "29-bit identifiers (CAN)."},
    {"protocol", "padding", "The byte unused frame bytes are filled with."},
    {"protocol", "ff_callback",
     "Called with every frame of the channel whose bytes are an ISO-TP single or first frame, of any identifier "
     "and the tester's own requests (their read-backs) included, with a temporary handle of the frame; it runs "
     "on the protocol thread and blocks it."},
    {"protocol", "service", "`service=N` or `service=NAME`: a service of the protocol."},
    {"iso_tp_protocol", "node_address", "The node address (LIN NAD) of the target."},
    {"iso_tp_protocol", "blocksize",
     "The block size BS the tester asks for in its flow control (default 0: every consecutive frame after one "
     "flow control; N: the tester sends a further flow control after each N frames)."},
    {"iso_tp_protocol", "frame_length", "The frame length (default 8, classic CAN and LIN)."},
    {"iso_tp_protocol", "max_flow_wait",
     "How many flow-control frames in a row may say \"wait\" (default 10) before the transfer ends with -100207."},
    {"iso_tp_protocol", "max_continue_count",
     "How many responses the tester takes for one request (default 10): each \"response pending\" (0x78) "
     "answer costs one, and the service ends with 0x78 when they are used up."},
    {"iso_tp_protocol", "optimize", "1: the last frame of a message is sent without padding (default 0)."},
    {"iso_tp_protocol", "new_service", "`new_service=NAME`: a plain ISO-TP service with raw request bytes."},
    // Services.
    {"service", "req_data", "The request's bytes (built from the named fields of a UDS service)."},
    {"service", "rsp_data", "The response's bytes."},
    {"service", "state", "The service's state bits."},
    {"service", "req_simulate", "1: this side sends the request (the tester role)."},
    {"service", "rsp_simulate", "1: this side answers requests (responder role)."},
    {"service", "req_complete", "Called when the request is complete."},
    {"service", "rsp_complete", "Called when the response is complete."},
    {"service", "execute", "Runs the service and waits for it: its result code (0, a negative response code, or a "
                           "-1002xx code)."},
    {"service", "wait_start", "Starts the service without waiting."},
    {"service", "wait_complete", "Waits for a started service to end: its result code."},
    {"service", "timeout_response", "The service's copy of the protocol's timeout_response (default 1000 ms)."},
    {"service", "timeout_frame", "The service's copy of the protocol's timeout_frame (default 50 ms)."},
    {"service", "req_slottime",
     "The service's copy of the protocol's req_slottime (STmin of the request, default 20 ms); the ECU's flow "
     "control replaces it."},
    {"service", "rsp_slottime",
     "The service's copy of the protocol's rsp_slottime: the STmin its flow control asks the ECU for (default "
     "20 ms; 0 makes a multi-frame response fastest)."},
    {"iso_tp_service", "max_flow_wait", "The service's copy of the protocol's max_flow_wait (default 10)."},
    {"iso_tp_service", "max_continue_count", "The service's copy of the protocol's max_continue_count (default 10)."},
    {"iso_tp_service", "optimize", "The service's copy of the protocol's optimize (default 0)."},
    {"iso_tp_service", "req_blocksize",
     "The block size of the request: the protocol's blocksize, then the one the ECU's flow control names."},
    {"iso_tp_service", "rsp_blocksize", "The block size the service's flow control asks for (the protocol's blocksize)."},
    {"iso_tp_service", "service_id", "The request's service identifier."},
    {"iso_tp_service", "rsp_service_id", "The positive response's service identifier."},
    {"iso_tp_service", "negative_response_code", "The code of the last negative response."},
    {"iso_tp_service", "negative_return_code", "The same value as negative_response_code."},
    {"DiagnosticSessionControl", "req_subfunction", "The session asked for (1 default, 2 programming, 3 extended)."},
    {"DiagnosticSessionControl", "rsp_subfunction", "The session the ECU confirmed."},
    {"ReadDataByIdentifier", "req_dataidentifier", "The identifier asked for."},
    {"ReadDataByIdentifier", "rsp_dataidentifier", "The identifier the ECU answered."},
    {"ReadDataByIdentifier", "rsp_datarecord", "The data record the ECU answered."},
    // RequestDownload: request 0x34 (a new service sends 0x34 alone), positive response 0x74.
    {"RequestDownload", "req_dataformatidentifier",
     "dataFormatIdentifier, request byte 1 (1 byte): the compression method (high 4 bits) and encryption method (low "
     "4 bits) of the data, 0 for neither. 0 until written."},
    {"RequestDownload", "req_addressandlengthformatidentifier",
     "addressAndLengthFormatIdentifier, request byte 2 (1 byte): its low 4 bits count the bytes of "
     "req_memoryaddress, its high 4 bits those of req_memorysize. Writing the address or the size sets its bits; "
     "writing this byte moves no other byte, so the fields behind it are then read through the new counts. 0 "
     "until written."},
    {"RequestDownload", "req_memoryaddress",
     "memoryAddress: the address the download starts at, from request byte 3 on, most significant byte first, in as many "
     "bytes (0 to 15) as the low 4 bits of req_addressandlengthformatidentifier count. A number is written in the "
     "fewest bytes that hold it (0x40 one byte, 0x123 two) and sets those bits; the bytes face takes 0 to 15 bytes as "
     "given (16 or more change nothing). 0, no bytes, until written."},
    {"RequestDownload", "req_memmoryaddress", "A second name of req_memoryaddress: the same field, read and written alike."},
    {"RequestDownload", "req_memorysize",
     "memorySize: the number of bytes to download, right after the address, in as many bytes (0 to 15) as the high 4 bits of "
     "req_addressandlengthformatidentifier count; written as req_memoryaddress. 0 until written."},
    {"RequestDownload", "rsp_lengthformatidentifier",
     "lengthFormatIdentifier, response byte 1 (1 byte): its high 4 bits count the bytes of rsp_maxnumberofblocklength "
     "(a received low nibble other than 0 skips that many bytes before it). Writing rsp_maxnumberofblocklength sets "
     "it. 0 until a response holds it."},
    {"RequestDownload", "rsp_maxnumberofblocklength",
     "maxNumberOfBlockLength: the most bytes one TransferData request of this transfer may hold (its service "
     "identifier and counter included), from response byte 2 on, most significant byte first, in as many bytes as "
     "the high 4 bits of rsp_lengthformatidentifier count. Written (the responding side) it makes the response "
     "74, the count and the value's fewest bytes. 0 until a response holds it."},
    // RequestUpload: request 0x35 (a new service sends 0x35 alone), positive response 0x75.
    {"RequestUpload", "req_dataformatidentifier",
     "dataFormatIdentifier, request byte 1 (1 byte): the compression method (high 4 bits) and encryption method (low "
     "4 bits) of the data, 0 for neither. 0 until written."},
    {"RequestUpload", "req_addressandlengthformatidentifier",
     "addressAndLengthFormatIdentifier, request byte 2 (1 byte): its low 4 bits count the bytes of "
     "req_memoryaddress, its high 4 bits those of req_memorysize. Writing the address or the size sets its bits; "
     "writing this byte moves no other byte, so the fields behind it are then read through the new counts. 0 "
     "until written."},
    {"RequestUpload", "req_memoryaddress",
     "memoryAddress: the address the upload starts at, from request byte 3 on, most significant byte first, in as many "
     "bytes (0 to 15) as the low 4 bits of req_addressandlengthformatidentifier count. A number is written in the "
     "fewest bytes that hold it (0x40 one byte, 0x123 two) and sets those bits; the bytes face takes 0 to 15 bytes as "
     "given (16 or more change nothing). 0, no bytes, until written."},
    {"RequestUpload", "req_memmoryaddress", "A second name of req_memoryaddress: the same field, read and written alike."},
    {"RequestUpload", "req_memorysize",
     "memorySize: the number of bytes to upload, right after the address, in as many bytes (0 to 15) as the high 4 bits of "
     "req_addressandlengthformatidentifier count; written as req_memoryaddress. 0 until written."},
    {"RequestUpload", "rsp_lengthformatidentifier",
     "lengthFormatIdentifier, response byte 1 (1 byte): its high 4 bits count the bytes of rsp_maxnumberofblocklength "
     "(a received low nibble other than 0 skips that many bytes before it). Writing rsp_maxnumberofblocklength sets "
     "it. 0 until a response holds it."},
    {"RequestUpload", "rsp_maxnumberofblocklength",
     "maxNumberOfBlockLength: the most bytes one TransferData request of this transfer may hold (its service "
     "identifier and counter included), from response byte 2 on, most significant byte first, in as many bytes as "
     "the high 4 bits of rsp_lengthformatidentifier count. Written (the responding side) it makes the response "
     "75, the count and the value's fewest bytes. 0 until a response holds it."},
    // TransferData: request 0x36 0x00 and response 0x76 0x00 on a new service.
    {"TransferData", "req_blocksequencecounter",
     "blockSequenceCounter, request byte 1 (1 byte): the number of the block. The service never advances it: write "
     "it for each block (ISO 14229-1 counts from 1 and goes on from 0xFF to 0). 0 on a new service."},
    {"TransferData", "req_transferrequestparameterrecord",
     "transferRequestParameterRecord: request bytes 2 to the end, any length: the block's data in a download, "
     "usually nothing in an upload. Written, it replaces everything after the counter. Empty on a new service."},
    {"TransferData", "rsp_blocksequencecounter",
     "blockSequenceCounter, response byte 1 (1 byte): the counter the ECU answered, that of the request it "
     "confirms. 0 until a response holds it."},
    {"TransferData", "rsp_transferresponseparameterrecord",
     "transferResponseParameterRecord: response bytes 2 to the end: the block's data in an upload, usually nothing "
     "in a download. Empty until a response holds it."},
    // RequestTransferExit: request 0x37 and response 0x77 on a new service.
    {"RequestTransferExit", "req_transferrequestparameterrecord",
     "transferRequestParameterRecord: request bytes 1 to the end, any length (what the ECU asks for to close the "
     "transfer, such as a checksum; often nothing). Empty on a new service."},
    {"RequestTransferExit", "rsp_transferresponseparameterrecord",
     "transferResponseParameterRecord: response bytes 1 to the end, what the ECU answers at the end of the "
     "transfer. Empty until a response holds it."},
    // ReadMemoryByAddress: request 0x23 and response 0x63 on a new service.
    {"ReadMemoryByAddress", "req_addressandlengthformatidentifier",
     "addressAndLengthFormatIdentifier, request byte 1 (1 byte): its low 4 bits count the bytes of "
     "req_memoryaddress, its high 4 bits those of req_memorysize. Writing the address or the size sets its bits; "
     "writing this byte moves no other byte, so the fields behind it are then read through the new counts. 0 "
     "until written."},
    {"ReadMemoryByAddress", "req_memoryaddress",
     "memoryAddress: the address to read from, from request byte 2 on, most significant byte first, in as many "
     "bytes (0 to 15) as the low 4 bits of req_addressandlengthformatidentifier count. A number is written in the "
     "fewest bytes that hold it (0x40 one byte, 0x123 two) and sets those bits; the bytes face takes 0 to 15 bytes as "
     "given (16 or more change nothing). 0, no bytes, until written."},
    {"ReadMemoryByAddress", "req_memmoryaddress", "A second name of req_memoryaddress: the same field, read and written alike."},
    {"ReadMemoryByAddress", "req_memorysize",
     "memorySize: the number of bytes to read, right after the address, in as many bytes (0 to 15) as the high 4 bits of "
     "req_addressandlengthformatidentifier count; written as req_memoryaddress. 0 until written."},
    {"ReadMemoryByAddress", "rsp_datarecord", "dataRecord: the bytes read, response bytes 1 to the end."},
    // WriteMemoryByAddress: request 0x3D and response 0x7D on a new service; the
    // positive response repeats the request's address and size.
    {"WriteMemoryByAddress", "req_addressandlengthformatidentifier",
     "addressAndLengthFormatIdentifier, request byte 1 (1 byte): its low 4 bits count the bytes of "
     "req_memoryaddress, its high 4 bits those of req_memorysize. Writing the address or the size sets its bits; "
     "writing this byte moves no other byte, so the fields behind it are then read through the new counts. 0 "
     "until written."},
    {"WriteMemoryByAddress", "req_memoryaddress",
     "memoryAddress: the address to write at, from request byte 2 on, most significant byte first, in as many "
     "bytes (0 to 15) as the low 4 bits of req_addressandlengthformatidentifier count. A number is written in the "
     "fewest bytes that hold it (0x40 one byte, 0x123 two) and sets those bits; the bytes face takes 0 to 15 bytes as "
     "given (16 or more change nothing). 0, no bytes, until written."},
    {"WriteMemoryByAddress", "req_memmoryaddress", "A second name of req_memoryaddress: the same field, read and written alike."},
    {"WriteMemoryByAddress", "req_memorysize",
     "memorySize: the number of bytes to write, right after the address, in as many bytes (0 to 15) as the high 4 bits of "
     "req_addressandlengthformatidentifier count; written as req_memoryaddress. 0 until written."},
    {"WriteMemoryByAddress", "req_datarecord",
     "dataRecord: the bytes to write, after the address and the size, to the end of the request."},
    {"WriteMemoryByAddress", "rsp_addressandlengthformatidentifier",
     "addressAndLengthFormatIdentifier, response byte 1 (1 byte): its low 4 bits count the bytes of "
     "rsp_memoryaddress, its high 4 bits those of rsp_memorysize. Writing the address or the size sets its bits; "
     "writing this byte moves no other byte, so the fields behind it are then read through the new counts. 0 "
     "until a response holds it."},
    {"WriteMemoryByAddress", "rsp_memoryaddress",
     "memoryAddress: the address the ECU wrote at, from response byte 2 on, most significant byte first, in as many "
     "bytes (0 to 15) as the low 4 bits of rsp_addressandlengthformatidentifier count. A number is written in the "
     "fewest bytes that hold it (0x40 one byte, 0x123 two) and sets those bits; the bytes face takes 0 to 15 bytes as "
     "given (16 or more change nothing). 0, no bytes, until written."},
    {"WriteMemoryByAddress", "rsp_memmoryaddress", "A second name of rsp_memoryaddress: the same field, read and written alike."},
    {"WriteMemoryByAddress", "rsp_memorysize",
     "memorySize: the number of bytes the ECU wrote, right after the address, in as many bytes (0 to 15) as the high 4 bits of "
     "rsp_addressandlengthformatidentifier count; written as rsp_memoryaddress. 0 until written."},
};

} // namespace kxdoc
