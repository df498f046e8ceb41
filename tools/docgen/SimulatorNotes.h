#pragma once
// What the simulated device (kx_simdev) answers where a device answers from
// what it keeps: a speed, a variable, a stored value, a macro's run. The
// simulator answers these commands with code 0 and the values named here
// (none, mostly), so that a user can tell its answer from a fault.
// kx_simdev --help prints the lines, and the command reference adds each to
// the rows of its commands; kx_docgen refuses a line that names a command
// the command table lacks.

namespace kxdoc {

struct SimulatorNote {
    const char* commands;  // entries of the command table, blank-separated
    const char* answer;    // what the simulated device answers instead
};

inline constexpr SimulatorNote kSimulatorNotes[] = {
    {"readspeed", "answers 0 on LIN1 and CAN1, also after writespeed (the speed is not kept)"},
    {"varrd varwr", "varrd answers no values (the variables varwr writes are not kept)"},
    {"getsig", "answers no value (setsig changes what the bus plays, not this answer)"},
    {"hwstate hwstatus", "answer 0 (there is no transceiver state)"},
    {"targetcfg_rd persistent_rd sysvar_rd rtcget",
     "answer no values (what targetcfg_wr, persistent_wr, sysvar_wr and rtcset write is not kept)"},
    {"macro_exec macro_result macro_state macro_rstr",
     "run no macro and bring no macro state reports; their answers hold no values (KXC_macro_result and "
     "KXC_getMacroResultString answer -100009)"},
    {"hwtype getnodesimu schedstate crcsection", "answer no values (the hardware type is in targetid's answer)"},
    {"status", "answers state 0 whether the bus runs or not"},
    {"debug", "brings no debug reports"},
    {"mon_init mon_on mon_set mon_frame mon_xmit", "the bus monitor sends and reports nothing"},
    {"sendmsterreq sendslaveresp dtlmsg", "bring no slave responses and no diagnostic transport answers"},
};

} // namespace kxdoc
