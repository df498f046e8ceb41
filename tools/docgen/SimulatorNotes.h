#pragma once
// What the simulated device (kx_simdev) answers where a device answers from
// what it keeps: a speed, a variable, a stored value, a macro's run, the bus
// monitor's settings. The simulator answers these commands with code 0 and
// the values named here (none, mostly), so that a user can tell its answer
// from a fault.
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
    {"hwtype", "answers no values (the hardware type is in targetid's answer)"},
    {"getnodesimu", "answers no values (what setnodesimu switches is not kept)"},
    {"schedstate", "answers no values (which table LIN1 plays, and whether it runs, is not told)"},
    {"crcsection", "answers no values (the CRC of the downloaded image is in sdfinfo's answer)"},
    {"status", "answers state 0 whether the bus runs or not"},
    {"debug", "brings no debug reports"},
    {"mon_init mon_on mon_set mon_frame mon_xmit",
     "keep nothing of the monitor: a started channel reports every frame it plays (LIN1 the downloaded "
     "schedule or its two built-in frames, CAN1 the downloaded messages or the built-in pattern), and the "
     "library passes on those that mon_on switches on (on CAN1, \"mon_init 1; mon_on 0x100; start\" gives the "
     "frames of 0x100, \"mon_on -1\" all of them); the frames of mon_set, mon_frame and mon_xmit are not sent"},
    {"sendmsterreq sendslaveresp dtlmsg", "bring no slave responses and no diagnostic transport answers"},
};

} // namespace kxdoc
