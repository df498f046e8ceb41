#pragma once
// Version 3 LIN sections for reader tests of the blocks inside and after a
// simplified LDF description:
//
//   kxtest::linSection(s, 0, 2, protocols, blocks);
//
// writes a LIN section whose description has `signals` unsigned 8-bit
// signals "S0", "S1", ..., no nodes, frames, schedules or encodings; inside
// calls its writer before "ldf_simple_end" (the bus protocols go there),
// after calls its writer after it (macros, selections, events).

#include "support/SdfStreamBuilder.h"

#include <functional>
#include <string>

namespace kxtest {

using SdfBuild = std::function<void(SdfStreamBuilder&)>;

inline SdfStreamBuilder& linSection(SdfStreamBuilder& s, int32_t number, int32_t signals,
                                    const SdfBuild& inside = {}, const SdfBuild& after = {})
{
    using E = SdfElement;
    s.sectionBegin(number, "LIN" + std::to_string(number), "", 0).bare("ldf_simple_begin");
    s.message("lheader", {E::str("2.1", "protocol_version"), E::str("2.1", "language_version"),
                          E::i32(19200, "speed")});
    s.message("lnode", {E::i32(0, "max_node")});
    s.message("lsignal", {E::i32(signals, "max_signal")});
    for (int32_t i = 0; i < signals; ++i)
        s.message("lsignal", {E::i32(i, "signal_nr"), E::str("S" + std::to_string(i), "name"), E::i32(8, "size"),
                              E::i32(0, "flags"), E::i64(0, "initval")});
    s.message("lframe", {E::i32(0, "max_frame"), E::i32(0, "max_signalmaps")});
    s.message("lschedule", {E::i32(0, "max_schedule"), E::i32(0, "max_schedentries")});
    s.message("lenctype", {E::i32(0, "max_type")});
    if (inside)
        inside(s);
    s.bare("ldf_simple_end");
    if (after)
        after(s);
    return s.sectionEnd();
}

} // namespace kxtest
