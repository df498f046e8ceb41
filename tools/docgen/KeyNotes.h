#pragma once
// The meaning of handle-API keys, per object kind, for the generated
// reference. Keys without a note are listed with their type and access
// only; a note whose kind or key the library's tables lack stops kx_docgen,
// so that no note outlives its key.

namespace kxdoc {

struct KeyNote {
    const char* kind;  // the anchor of the object kind (ObjectKind::anchor)
    const char* key;
    const char* text;
};

inline constexpr KeyNote kKeyNotes[] = {
    // The root object.
    {"root", "utf8path", "Whether file names are taken as UTF-8."},
    {"root", "version", "The library's version text, as KXC_getVersionString."},
    {"root", "timeout_handling_enabled",
     "Whether commands time out (copied into each connection opened afterwards)."},
    {"root", "global_sdf_log_enabled", "Whether \"[LOG]\" lines in the device's debug reports run (on by default)."},
    {"root", "global_max_log_memory", "The memory budget of all log writers together, bytes (10240 to 1 GiB)."},
    {"root", "global_fixed_log_path", "The folder of the log files the device creates with \"[LOG]\" lines."},
    {"root", "new_logfile", "`new_logfile=NAME key=value ...`: a new log file; the keys set its configuration."},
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
     "0 binary, 1 ASCII (third-party compatible), 2 and 3 deprecated, 4 CSV frames, 5 CSV signals; see "
     "log-formats.md."},
    {"logfile", "file_path", "The folder of the files, written with its closing \"/\" (the part after the last \"/\" "
                            "is dropped); empty: the user's default log folder."},
    {"logfile", "file_prefix", "The start of each file name."},
    {"logfile", "file_postfix", "A strftime pattern after the prefix (default %Y_%m_%d_%H_%M_%S)."},
    {"logfile", "file_extension", "The extension (\"log\" by default); empty: the format's own."},
    {"logfile", "max_filesize", "A file rotates at this size, bytes (10240 to 100 GiB)."},
    {"logfile", "max_memorysize", "The reports this file may hold in memory, bytes (10240 to 100 MiB)."},
    {"logfile", "count_dropped", "Reports not written because the memory budget was full."},
    {"logfile", "count_report", "Reports written, of all kinds."},
    {"logfile", "assign_channel",
     "`assign_channel handle=H [mode=1]`: logs the channel whose handle is H, written in decimal; mode=0 takes it "
     "off again."},
    {"logfile", "start", "Subscribes to the assigned channels and starts writing (no arguments)."},
    {"logfile", "write", "`write [filename=PATH]`: opens the file; reports wait in memory until it runs. Without a "
                         "name the file is file_path + file_prefix + the date by file_postfix + . + extension. "
                         "Once per log file (again: -100093)."},
    {"logfile", "stop", "Stops writing: reports after it are not logged (no arguments)."},
    {"logfile", "add", "`add comment=TEXT [channel=HANDLE]`: an application comment (needs enable_comments)."},
    {"logfile", "load", "`load config=PATH`: reads a configuration file."},
    {"logfile", "save", "`save config=PATH [overwrite=1]`: writes the configuration as key=value lines."},
    // Diagnostic protocols.
    {"protocol", "timeout_response", "Milliseconds to wait for a response (the services copy it when made)."},
    {"protocol", "timeout_frame", "Milliseconds to wait for each frame of a segmented message."},
    {"protocol", "req_frame_id", "The frame identifier requests are sent with."},
    {"protocol", "rsp_frame_id", "The frame identifier responses arrive with."},
    {"protocol", "extend_frameid", "29-bit identifiers (CAN)."},
    {"protocol", "padding", "The byte unused frame bytes are filled with."},
    {"protocol", "ff_callback", "Called with every first frame the protocol receives (a temporary handle)."},
    {"protocol", "service", "`service=N` or `service=NAME`: a service of the protocol."},
    {"iso_tp_protocol", "node_address", "The node address (LIN NAD) of the target."},
    {"iso_tp_protocol", "blocksize", "The block size the protocol asks for in its flow control."},
    {"iso_tp_protocol", "frame_length", "The frame length (8 for classic CAN and LIN)."},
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
    {"iso_tp_service", "service_id", "The request's service identifier."},
    {"iso_tp_service", "rsp_service_id", "The positive response's service identifier."},
    {"iso_tp_service", "negative_response_code", "The code of the last negative response."},
    {"iso_tp_service", "negative_return_code", "The same value as negative_response_code."},
    {"DiagnosticSessionControl", "req_subfunction", "The session asked for (1 default, 2 programming, 3 extended)."},
    {"DiagnosticSessionControl", "rsp_subfunction", "The session the ECU confirmed."},
    {"ReadDataByIdentifier", "req_dataidentifier", "The identifier asked for."},
    {"ReadDataByIdentifier", "rsp_dataidentifier", "The identifier the ECU answered."},
    {"ReadDataByIdentifier", "rsp_datarecord", "The data record the ECU answered."},
};

} // namespace kxdoc
