/*
 * Keeps the prose of the command reference as constant data: a row type and one table of rows,
 * with no functions and no state that changes. A row is found by its command name, which ties it
 * to the entry of the command table, while its rule value leads to the channel check that the
 * entry shares with its aliases. The remaining texts are for printing and carry light markup:
 * asterisks around argument names, backticks around literal input. Since the names, rules and
 * argument lists repeat facts held elsewhere, a change to a command has to be made in both places.
 */
#pragma once
// What the command reference says of each entry of the command language
// beyond what the command table holds: the rule that decides the channel
// kinds, the forms of the entries that check their own arguments (or the
// names of the arguments the table checks), a line of meaning and an
// example. kx_docgen refuses to print when the table has an entry without a
// note here, a note names an entry the table lacks, or a table-checked
// entry's names are not one per argument.

#include "channel/ChannelCommandRules.h"

namespace kxdoc {

using kestrix::ChannelCommand;

// A plain aggregate filled by position, so the order of the fields is the order of the values in
// each row. The last three are all text pointers: swapping two of them still compiles and shows
// only in the printed reference. The pointers refer to string literals, which live as long as the
// program, so a copied note stays valid and nothing is to be freed. In the table below, forms
// written out in full start with a backtick and are separated by a bar, while a bare list such as
// "index value" holds argument names.
struct CommandNote {
    // The word as it is typed, and the key of the row: it occurs once in the table, while a rule
    // may occur several times. It has to follow the spelling of the command table letter by
    // letter, even where the enumerator differs, as in sendmsterreq beside Sendmasterreq. Compare
    // it by its characters, not by its pointer, because equal literals need not share an address.
    const char* name;
    // Not usable for finding a row, because aliases share a rule: hwstate and hwstatus both carry
    // Hwstate, dissignal, dissig and nodissignal all carry Dissignal, and nodisframe carries
    // Disframe. In this table Count appears in the row of __raw alone. It names no command there,
    // so code that looks something up by this value has to handle Count first.
    ChannelCommand rule;  // ChannelCommand::Count: no channel check
    // The entry's own forms; for an entry the table checks, the names of its
    // arguments in order, blank-separated (null for one without arguments).
    const char* forms;
    // One or more sentences for the reader, set in each row. Names between asterisks are those of
    // the forms: targetcfg_wr lists "index value" and its meaning speaks of *index* and *value*,
    // so renaming an argument means changing both. Long texts are split into adjacent literals
    // that the compiler joins without a blank, so each piece must end with its own space.
    // Backslashes are written for the C++ compiler first: the four in the varwr row print as two.
    // Numbers such as -100008 are the answers a refused command gives.
    const char* meaning;
    // A complete command line that starts with the name of its own row, so an alias shows itself
    // and not the command it stands for. Where forms lists argument names, the example gives one
    // value for each: sigfuncmodify names signal and v1 to v4, and its example has the five values
    // 3 1 0 0 0. Quotes belong to the command and group words, so log "marker 1" passes a single
    // argument.
    const char* example;
};

// Being inline and constexpr, the table is one object shared by the sources that include it, and
// it can be read in constant expressions. Its length comes from the rows, so a new row needs no
// count changed and a range-based loop picks it up. A new row takes the exact command name, the
// rule of its channel check or Count, and then null, bare argument names or full forms. An alias
// needs a row of its own: nodisframe has the rule Disframe but names just "frame", since its mode
// is fixed at 0, and so "nodisframe 0xff" does what "disframe 0xff 0" does.
inline constexpr CommandNote kCommandNotes[] = {
    {"version", ChannelCommand::Version, nullptr,
     "Asks the device for its firmware version; the answer's values are the device's.", "version"},
    {"reset", ChannelCommand::Reset, nullptr,
     "Resets the channel on the device (KXC_Reset and KXC_flush send it too).", "reset"},
    {"pullup", ChannelCommand::PullupMaster, "mode",
     "Switches the LIN bus pull-up resistor: *mode* is the word `master`, `slave` or `auto`, exactly so (lower "
     "case).",
     "pullup master"},
    {"readspeed", ChannelCommand::Readspeed, nullptr,
     "The bus speed in bit/s as the result code (no answer values); answered from the channel's cache once the "
     "device has told the speed.",
     "readspeed"},
    {"writespeed", ChannelCommand::Writespeed, "speed", "Sets the bus speed to *speed* bit/s.", "writespeed 19200"},
    {"status", ChannelCommand::Status, nullptr, "Asks for the channel's state; the answer's values are the device's.",
     "status"},
    {"targetcfg_wr", ChannelCommand::TargetcfgWr, "index value",
     "Writes configuration word *index* (0 to 63) of the device with *value*.", "targetcfg_wr 3 1"},
    {"targetcfg_rd", ChannelCommand::TargetcfgRd, "index", "Reads configuration word *index* (0 to 63).",
     "targetcfg_rd 3"},
    {"persistent_wr", ChannelCommand::PersistentWr, "`persistent_wr variable` | `persistent_wr variable value`",
     "Writes persistent variable *variable* (0 to 63) of the device, with *value* when given.", "persistent_wr 5 100"},
    {"persistent_rd", ChannelCommand::PersistentRd, "variable", "Reads persistent variable *variable* (0 to 63).",
     "persistent_rd 5"},
    {"ascii", ChannelCommand::Ascii, "mode", "Switches the device's text mode to *mode*.", "ascii 0"},
    {"silence", ChannelCommand::Silence, "`silence` (mode -1) | `silence mode`",
     "Sets the device's report silence mode; the library sends it when it opens a device.", "silence"},
    {"targetid", ChannelCommand::Targetid, nullptr,
     "The device's identity as answer values (the same data KXC_getTargetID copies).", "targetid"},
    {"log", ChannelCommand::Log, "message",
     "Writes *message* into the connection's per-port debug log; nothing goes to the device; answers 0.",
     "log \"marker 1\""},
    {"sdfinfo", ChannelCommand::Sdfinfo, nullptr, "Asks which SDF the device holds (kind and CRC).", "sdfinfo"},
    {"hwtype", ChannelCommand::Hwtype, nullptr, "Asks for the device's hardware type.", "hwtype"},
    {"reboot", ChannelCommand::Reboot, nullptr, "Restarts the device.", "reboot"},
    {"hwstatus", ChannelCommand::Hwstate, nullptr, "The same command as `hwstate`.", "hwstatus"},
    {"wakeup", ChannelCommand::Wakeup, "`wakeup` (500) | `wakeup value`",
     "Sends a LIN wake-up pulse; the value is handed to the device (500 when left out).", "wakeup"},
    {"hwstate", ChannelCommand::Hwstate, nullptr,
     "The LIN transceiver state (0 or 1) as the result code; answered from the channel's cache once known.",
     "hwstate"},
    {"rtcset", ChannelCommand::Rtcset, "v1 v2 v3 v4 v5 v6",
     "Sets the device's real-time clock from six values (its date and time), handed to the device in this order.",
     "rtcset 2026 12 27 10 30 0"},
    {"rtcget", ChannelCommand::Rtcget, nullptr, "Reads the device's real-time clock.", "rtcget"},
    {"output", ChannelCommand::Output, "number value",
     "Sets output *number* of the device to *value*; the result is the code only.",
     "output 1 0"},
    {"__raw", ChannelCommand::Count,
     "`__raw name arguments...`: the first word names the DP message; then an integer becomes a number, a word the "
     "field name of the value after it, a quoted text a string, an integer array a byte block",
     "Sends a DP message built from the arguments, for commands the table does not know.", "__raw nop 4"},
    {"sysinfo", ChannelCommand::Sysinfo, "selector", "Asks for system information block *selector*.", "sysinfo 0"},
    {"factoryreset", ChannelCommand::Factoryreset, "`factoryreset` | `factoryreset value`",
     "Returns the device to its factory settings; the result is the code only.", "factoryreset"},
    {"mon_init", ChannelCommand::MonInit, "`mon_init a` | `mon_init a b` | `mon_init a b c` (missing values 0)",
     "Starts the bus monitor. When the device accepts it the channel's SDF section is dropped (the monitor "
     "replaces it, and reporting modes and stored values are reset).",
     "mon_init 1"},
    {"mon_on", ChannelCommand::MonOn, "`mon_on frameid` (mode 1) | `mon_on frameid mode`",
     "Switches the monitor's reports of one frame identifier on.", "mon_on 0x10"},
    {"mon_off", ChannelCommand::MonOff, "frameid", "Switches the monitor's reports of frame identifier *frameid* off.",
     "mon_off 0x10"},
    {"mon_set", ChannelCommand::MonSet,
     "`mon_set frameid` | `mon_set frameid [bytes]` | `mon_set frameid b0 b1 ...` (at most 1024 bytes)",
     "Sets the data the monitor sends for a frame identifier.", "mon_set 0x10 [1 2 3 4]"},
    {"mon_unset", ChannelCommand::MonUnset, "frameid", "Removes the monitor data of frame identifier *frameid*.",
     "mon_unset 0x10"},
    {"mon_frame", ChannelCommand::MonFrame,
     "`mon_frame id b` | `mon_frame id b length` | `mon_frame id b length [bytes]` | `mon_frame id b length d0 d1 ...`",
     "Defines a frame for the monitor; a length other than the number of data bytes is refused (-100008). A "
     "non-integer among loose data values answers -100021.",
     "mon_frame 0x10 0 2 [0xAA 0x55]"},
    {"mon_reset", ChannelCommand::MonReset, nullptr, "Resets the monitor.", "mon_reset"},
    {"mon_type", ChannelCommand::MonType, "`mon_type a` | `mon_type a b`", "Sets the monitor's frame type (LIN only).",
     "mon_type 1"},
    {"mon_xmit", ChannelCommand::MonXmit, "`mon_xmit frameid` (slot time 0) | `mon_xmit frameid slottime`",
     "Makes the monitor transmit a frame.", "mon_xmit 0x10 10"},
    {"setsig", ChannelCommand::Setsig,
     "`setsig signal value` | `setsig signal value c` | `setsig signal [bytes]` (value 64-bit)",
     "Sets a signal of the channel's SDF section on the device; needs a loaded SDF (-100010) and a signal the "
     "section has (-100008). The value must fit the signal's bits, unsigned or sign-extended (a 16-bit signal "
     "takes -32768 to 65535), and the bytes must be no more than the signal's and each of 8 bits; else -100008 "
     "and nothing is sent. Signal numbers: KXC_SDF_getSignalNr.",
     "setsig 3 0x1F"},
    {"getsig", ChannelCommand::Getsig, "`getsig signal` | `getsig signal b`",
     "Asks the device for a signal's value; needs a loaded SDF.", "getsig 3"},
    {"varwr", ChannelCommand::Varwr,
     "`varwr mode signal [bytes]` | `varwr mode signal count value` | `varwr mode signal \"text\"`",
     "Writes values into signal *signal* of the channel's section used as a variable, in mode *mode* (KXC_varWrite "
     "sends 0): the array's values (at most 400 are sent), or *count* (sent as 400 when above) and one 64-bit "
     "*value*, or the text's characters "
     "(`\\\"` and `\\\\` for the character, `\\` and two hex digits for their number). Needs a loaded SDF (-100010) "
     "and a signal the section has (-100008).",
     "varwr 0 3 [1 2]"},
    {"varrd", ChannelCommand::Varrd, "mode signal count",
     "Reads *count* values of signal *signal* of the channel's section used as a variable, in mode *mode* "
     "(KXC_varRead sends 0); the answer's values become, by mode: 0 a 64-bit integer each, 1 a hexadecimal text "
     "each, 2 and 3 one text of them all. Needs a loaded SDF (-100010) and a signal the section has (-100008).",
     "varrd 0 3 4"},
    {"nop", ChannelCommand::Nop, nullptr, "Does nothing; the library's keep-alive sends it.", "nop"},
    {"channel", ChannelCommand::Channel, nullptr, "Asks for the channel's kind and name.", "channel"},
    {"start", ChannelCommand::Start,
     "`start` | `start schedule N` | `start schedule=N` | `start schedule= N` | `start schedule = N` | "
     "`start schedule =N`",
     "Starts the bus (with a schedule: the schedule of that number, see KXC_SDF_getScheduleNr). The bus running "
     "reports nothing by itself: switch reports on with `disframe` / `dissignal`.",
     "start schedule=0"},
    {"restart", ChannelCommand::Restart, nullptr, "Restarts the bus.", "restart"},
    {"stop", ChannelCommand::Stop, nullptr, "Stops the bus.", "stop"},
    {"sleep", ChannelCommand::Sleep, nullptr, "Sends the LIN go-to-sleep command.", "sleep"},
    {"disframe", ChannelCommand::Disframe, "frame mode",
     "Sets the report mode of frame *frame* to *mode* (0 off; 1 reports each frame; at most 3): *frame* is the "
     "frame's number in the channel's section, or an identifier with a flag (on LIN 0xFF is every frame). The demo "
     "switches the reports of every frame on with `disframe 0xff 1`.",
     "disframe 0xff 1"},
    {"dissig", ChannelCommand::Dissignal, "signal mode", "The same command as `dissignal`.", "dissig 3 1"},
    {"dissignal", ChannelCommand::Dissignal, "signal mode",
     "Sets the report mode of signal *signal* (its number in the channel's section) to *mode* (0 off, 1 on; at most "
     "3).",
     "dissignal 3 1"},
    {"nodisframe", ChannelCommand::Disframe, "frame", "`disframe frame 0`: no reports of frame *frame*.",
     "nodisframe 0xff"},
    {"nodissignal", ChannelCommand::Dissignal, "signal", "`dissignal signal 0`: no reports of signal *signal*.",
     "nodissignal 3"},
    {"frameset", ChannelCommand::Frameset, "frame value", "Sets an attribute of frame *frame* (its number in the channel's section) to *value*.", "frameset 2 1"},
    {"freezesig", ChannelCommand::Freezesig, "signal", "Freezes signal *signal* at its value; needs a loaded SDF and a signal the section has.",
     "freezesig 3"},
    {"addsig", ChannelCommand::Addsig, "`addsig signal value` followed by up to three further integers",
     "Adds a signal function for signal *signal* to the device's emulation; a signal the section lacks is refused "
     "(-100008).", "addsig 3 1"},
    {"inject", ChannelCommand::Inject,
     "`inject frameid b [data] c d` | `inject frameid b length [data] c d`, each optionally followed by `fill value`",
     "Sends frame *frameid* built from the data (at most 1024 bytes); the diagnostic services use it. Without a "
     "length the data's count is sent.",
     "inject 0x3c 0 [0x10 0x02] 0 0"},
    {"sigfuncmodify", ChannelCommand::Sigfuncmodify, "signal v1 v2 v3 v4",
     "Changes the emulation's signal function of signal *signal*; the four values go to the device in order.",
     "sigfuncmodify 3 1 0 0 0"},
    {"setnodesimu", ChannelCommand::Setnodesimu, "node mode",
     "Switches the simulation of node *node* (its number in the section) to *mode* (0 off).",
     "setnodesimu 1 1"},
    {"getnodesimu", ChannelCommand::Getnodesimu, "node", "Asks whether node *node* is simulated.", "getnodesimu 1"},
    {"schedmode", ChannelCommand::Schedmode, "`schedmode schedule` | `schedmode schedule mode`",
     "Sets the mode of schedule *schedule*, a schedule of the channel's section (else -100008).",
     "schedmode 1"},
    {"schedstate", ChannelCommand::Schedstate, nullptr, "Asks for the LIN schedule's state.", "schedstate"},
    {"schedule", ChannelCommand::Schedule, "schedule",
     "Switches to schedule *schedule*, a schedule of the channel's section (else -100008), while the bus runs.",
     "schedule 1"},
    {"crcsection", ChannelCommand::Crcsection, "value", "Asks for the CRC of the channel's section on the device; *value* is handed to the device.",
     "crcsection 0"},
    {"debug", ChannelCommand::Debug, "`debug` (-1) | `debug value`",
     "Sets the device's debug report level; debug reports reach the debug callback and logs.", "debug 1"},
    {"auxout", ChannelCommand::Auxout, "number value", "Sets auxiliary output *number* to *value*.", "auxout 1 1"},
    {"dtlmsg", ChannelCommand::Dtlmsg, nullptr,
     "The diagnostic transport message command (KXC_sendDTLRequest builds its own).", "dtlmsg"},
    {"dtlmode", ChannelCommand::DtlmodeCommand, "mode", "Sets the diagnostic transport mode to *mode* (0 to 2).",
     "dtlmode 1"},
    {"sendmsterreq", ChannelCommand::Sendmasterreq, nullptr,
     "The master-request command (the name is written `sendmsterreq`).", "sendmsterreq"},
    {"sendslaveresp", ChannelCommand::Sendslaveresp, nullptr, "The slave-response command.", "sendslaveresp"},
    {"coolresp", ChannelCommand::Coolresp, nullptr, "The cooling-node response command.", "coolresp"},
    {"coolnode", ChannelCommand::Coolnode, nullptr, "The cooling-node command.", "coolnode"},
    {"tstampzero", ChannelCommand::Tstampzero, nullptr, "Sets the device's time stamps back to 0.", "tstampzero"},
    {"forcechecksum", ChannelCommand::Forcechecksum, "value", "Forces the LIN checksum kind *value*.", "forcechecksum 1"},
    {"sysvar_wr", ChannelCommand::SysvarWr, "name value", "Writes *value* into system variable *name* (a word or quoted text).",
     "sysvar_wr SYSLOGTIMEBASE 1"},
    {"sysvar_rd", ChannelCommand::SysvarRd, "name", "Reads system variable *name*.", "sysvar_rd SYSLOGTIMEBASE"},
    {"macro_rstr", ChannelCommand::MacroRstr, "macro",
     "Asks for the result text of macro *macro* of the channel's section (KXC_getMacroResultString uses it); "
     "needs a loaded SDF (-100010) and a macro the section has (-100008).", "macro_rstr 0"},
    {"macro_exec", ChannelCommand::MacroExec, "`macro_exec macro` | `macro_exec macro [parameters]` | "
                                              "`macro_exec macro p0 p1 ...`",
     "Starts macro *macro* of the channel's section with its parameters (KXC_SDF_getMacroNr gives the number).",
     "macro_exec 0 [1 2]"},
    {"macro_result", ChannelCommand::MacroResult, "macro", "Asks for the result of macro *macro*.", "macro_result 0"},
    {"macro_abort", ChannelCommand::MacroAbort, "`macro_abort` (-1: all) | `macro_abort macro`",
     "Aborts a running macro.", "macro_abort"},
    {"macro_state", ChannelCommand::MacroState, "macro", "Asks for the state of macro *macro*.", "macro_state 0"},
};

} // namespace kxdoc
