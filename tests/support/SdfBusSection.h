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

#include "core/BaseItem.h"
#include "core/ReferenceBase.h"

#include <functional>
#include <memory>
#include <string>

namespace kxtest {

using SdfBuild = std::function<void(SdfStreamBuilder&)>;

// The links of class T among the holder's children (what the model creator
// made of mappings, selections and events).
template <class T>
std::vector<std::shared_ptr<T>> linksOf(const std::shared_ptr<utils::BaseItem>& holder)
{
    std::vector<std::shared_ptr<T>> out;
    for (const auto& child : holder->getChildrenCopy(typeid(utils::ReferenceBase)))
        if (auto link = std::dynamic_pointer_cast<T>(child))
            out.push_back(link);
    return out;
}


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
        s.message("lsignal", {E::i32(i, "signal_nr"), E::str(std::string("S").append(std::to_string(i)), "name"), E::i32(8, "size"),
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

// A bus protocol block of `protocols` protocols "P0", "P1", ... with
// `services` services "S0", "S1", ... each, every service with a constant
// mapping and a mapping of signal 0 (there must be one). The 3.16 layout
// when references is set, else the older one, in which every second
// service names macro 0 (so each protocol with two or more services splits
// into a master and a slave protocol).
inline void protocolBlock(SdfStreamBuilder& s, bool references, int32_t protocols, int32_t services)
{
    using E = SdfElement;
    auto constant = [](const char* field, int64_t v) { return std::vector<E>{E::i32(0, field), E::i64(v)}; };
    auto append = [](std::vector<E>& to, const std::vector<E>& more) { to.insert(to.end(), more.begin(), more.end()); };
    s.message("sprotocol", {E::i32(protocols, "max_protocols"), E::i32(protocols * services, "max_services")});
    for (int32_t p = 0; p < protocols; ++p) {
        const std::string name = std::string("P").append(std::to_string(p));
        if (references) {
            std::vector<E> e{E::i16(0, "flags"), E::i16(0, "flags"), E::str(name, "name")};
            for (const char* field : {"active", "slot", "slot", "delay", "fill"})
                append(e, constant(field, 1));
            s.message("sprotocol", e);
        } else {
            s.message("sprotocol", {E::i16(0, "flags"), E::str(name, "name"), E::i32(10, "slot"), E::i32(20, "slot"),
                                    E::i32(40, "delay"), E::byte(0xFF, "fill")});
        }
        s.comment(0, "protocol " + name);
        for (int32_t v = 0; v < services; ++v) {
            const std::string service = std::string("S").append(std::to_string(v));
            if (references) {
                std::vector<E> e{E::str(service, "name"), E::i32(1 << 29, "flags")};
                for (const char* field : {"frame_id", "csize", "psize", "slot", "frame_id", "csize", "psize", "slot",
                                          "delay"})
                    append(e, constant(field, 8));
                s.message("sservice", e);
                s.message("ssmap", {E::i16(0x2000, "flags"), E::i32(3), E::bin({1, 2}), E::i32(2), E::i16(0)});
                s.message("ssmap", {E::i16(0x2000, "flags"), E::i32(1), E::i64(0), E::i16(16)});
            } else {
                std::vector<E> e{E::str(service, "name"), E::i32(0, "flags"), E::i32(0x3C, "frame_id"),
                                 E::i16(4, "size"), E::str("R" + service, "name"), E::i32(0x3D, "frame_id"),
                                 E::i16(6, "size")};
                if (v % 2 == 1)
                    e.push_back(E::i32(0, "macro_nr"));
                s.message("sservice", e);
                s.message("ssmap", {E::i16(0, "flags"), E::i64(-1, "signal_nr"), E::i16(0, "offset"),
                                    E::bin({1, 2}, "constant"), E::i32(2, "size")});
                s.message("ssmap", {E::i16(0, "flags"), E::i64(0, "signal_nr"), E::i16(16, "offset")});
            }
        }
    }
}

} // namespace kxtest
