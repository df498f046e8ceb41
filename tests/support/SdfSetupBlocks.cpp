#include "support/SdfSetupBlocks.h"

#include "support/BusBlockStream.h"

#include <string>

namespace kxtest {

namespace {

using E = SdfElement;
namespace bus = kxtest::bus;

E sh(int v)
{
    return E::i16(static_cast<int16_t>(v));
}

void classic(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t type, int32_t mode)
{
    s.message("sigfunc", {E::i32(number, "sigfunc_nr"), E::str(name, "name"), E::i32(type, "functype"),
                          E::i32(mode, "funcmode"), E::i32(1, "startval"), E::i32(15, "endval"), E::i32(1, "inc"),
                          E::i32(0, "flags")});
}

} // namespace

void smallLinDescription(SdfStreamBuilder& s, const std::string& channel)
{
    bus::linBegin(s, "2.1", "2.1", 19200, channel);
    bus::linNodeHead(s, 2);
    bus::linMaster(s, 0, "Master", 5, 0);
    bus::linSlave(s, 1, "Door", 0x10);
    bus::linSignalHead(s, 2, 0);
    bus::linSignal(s, 0, "Speed", 8, 0, 0, -1);
    bus::linSignal(s, 1, "Temp", 8, 0, 0, -1);
    bus::linFrameHead(s, 1, 2);
    bus::linFrame(s, 0, "Status", 0x10, 1, 2, 0, 2, {{0, 0}, {1, 8}});
    bus::linScheduleHead(s, 0, 0);
    bus::linEncTypeHead(s, 0);
    bus::linEnd(s);
}

void oneMacroAndSelection(SdfStreamBuilder& s)
{
    s.message("macros_begin", {E::i32(1, "max_macros")});
    s.message("macro_begin", {E::i32(0, "macro_nr"), E::str("Run", "name"), E::i32(0, "max_command")});
    s.bare("macro_end").bare("macros_end");
    s.message("macro_sel_begin", {E::i32(1, "max_sel")});
    s.message("macro_select", {E::i32(0, "nr"), E::str("Pick", "name"), E::i32(1, "count"), E::i32(0)});
    s.bare("macro_sel_end");
}

void emulationAndTables(SdfStreamBuilder& s, int tables)
{
    s.message("emulation_setup_begin", {E::i32(1, "flags")});
    s.message("emulate_node", {E::i32(1, "node_nr")});
    s.message("monitor_node", {E::i32(0, "node_nr")});
    s.message("sigfunc", {E::i32(3, "func_max"), E::i32(3, "framefunc_max"), E::i32(1, "timefunc_max")});
    classic(s, 0, "Counter", 0, 0);
    s.comment(0, "counts").comment(0, "up");
    classic(s, 1, "Sum", 3, 0);
    // A frame-based counter as parameter table: one frame trigger less.
    s.message("sigfunc", {E::i32(2, "sigfunc_nr"), E::str("Table", "name"), E::i32(4, "functype"), E::i32(8),
                          E::i64(1), E::i64(1), E::i64(0), E::i64(0), E::i64(15), E::i64(1), E::i64(0), E::i64(0)});
    s.message("sigfunc", {E::fieldName("frame"), E::i32(0, "sigfunc_nr"), E::i32(0, "signal_nr"),
                          E::i32(0, "frame_nr")});
    s.message("sigfunc", {E::fieldName("frame"), E::i32(1, "sigfunc_nr"), E::i32(1, "signal_nr"),
                          E::i32(0, "frame_nr")});
    s.message("sigfunc", {E::fieldName("time"), E::i32(0, "sigfunc_nr"), E::i32(1, "signal_nr"),
                          E::i32(10, "timebase")});
    s.bare("emulation_setup_end");

    s.message("tab_begin", {sh(tables)});
    for (int t = 0; t < tables; ++t) {
        s.message("tab_def", {sh(t), E::str("Table" + std::to_string(t)), sh(3), sh(4), sh(2), sh(0x0110), sh(0)});
        s.comment(0, "table " + std::to_string(t));
        s.message("tab_cn", {sh(t), sh(0), sh(0), E::str("Value")});
        for (int r = 0; r < 3; ++r) {
            s.message("tab_rn", {sh(t), sh(r)});
            s.message("tab_val", {sh(t), sh(r), sh(0), E::i64(r * 100 + t)});
            s.message("tab_val", {sh(t), sh(r), sh(1), E::bin({static_cast<uint8_t>(r), 0xFF})});
        }
    }
    s.bare("tab_end");
}

void menuAndHandheld(SdfStreamBuilder& s, bool lin, int depth)
{
    s.message("tovrin_ui_begin", {E::i32(5, "max_entry")});
    s.message("monitored_signal", {E::str("Shown", "name"), E::i32(0, "signal_nr")});
    s.alias(0, "shown");
    s.message("editable_signal", {E::str("Edit", "name"), E::i32(1, "signal_nr")});
    s.message("run_macro", {E::str("Run", "name"), E::i32(0, "macro_nr")});
    s.message("macro_selection_begin", {E::str("Pick", "name"), E::i32(0, "nr"), E::i32(2, "max_alias")});
    s.message("alias", {E::str("Low", "name"), E::i32(0, "alias_nr")});
    s.message("alias", {E::str("High", "name"), E::i32(1, "alias_nr")});
    s.bare("macro_selection_end");
    for (int level = 1; level <= depth; ++level)
        s.message("submenu_begin", {E::str("Level" + std::to_string(level), "name"), E::i32(1, "max_entry")});
    s.message("monitored_signal", {E::str("Deep", "name"), E::i32(1, "signal_nr")});
    for (int level = 0; level < depth; ++level)
        s.bare("submenu_end");
    s.bare("tovrin_ui_end");

    s.message("jorqsetup_begin", {E::i32(2, "max_mappings"), E::str("Setup", "name"), E::i32(3, "version"),
                                  E::str("jorq", "comment")});
    for (int n = 0; n < 2; ++n)
        s.message("jorq_signal_visibility", {E::i32(n, "signal_nr"), E::i32(1), E::i32(0), E::i32(1)});
    s.bare("jorqsetup_end");

    s.message("source_setup_begin",
              {E::i32(1, "device"), E::i32(1, "max_freq"), E::i32(1, "max_can"), E::i32(500, "can_speed")});
    s.message("freq_input", {E::i32(0, "src_index"), E::i32(1, "input_nr"), E::i32(2, "scale"), E::i32(3),
                             E::i32(4, "offset"), E::i32(0, "signal_nr")});
    s.message("can_input", {E::i32(0, "src_index"), E::i32(0x100, "msg_id"), E::i32(11, "msg_id_len"),
                            E::i32(0, "val_offset"), E::i32(8, "val_len"), E::i32(1, "scale"), E::i32(1),
                            E::i32(0, "offset"), E::i32(1, "signal_nr")});
    s.bare("source_setup_end");

    s.message("vesk_logger_begin", {E::i32(1, "filtertype"), E::i32(2, "destination"), E::i32(2, "max_id")});
    s.message("signals", {E::i32(0, "id")});
    s.message("signals", {E::i32(1, "id")});
    s.bare("vesk_logger_end");

    s.message("vesk_keyboard_begin", {E::i32(0, "showval1"), E::str("One", "name"), E::i32(1, "showval2"),
                                      E::str("Two", "name"), E::i32(0, "showval3"), E::str("Three", "name"),
                                      E::i32(2, "max_btn")});
    s.message("btn", {E::i32(1, "id"), E::str("Start", "text")});
    s.message("btn", {E::i32(10, "id"), E::str("Menu", "text")});
    s.bare("vesk_keyboard_end");

    if (!lin)
        return;
    s.bare("cooling_begin");
    s.message("clresp", {E::i32(1, "respcount")});
    s.message("clresp", {E::i32(0x22, "service"), E::i32(1, "group"), E::i32(0, "index"), E::bin({1, 2}, "values")});
    s.message("clnode", {E::i32(1, "nodecount")});
    s.message("clnode", {E::i32(0x10, "adr"), E::i32(0, "flags"), E::str("Fan", "name")});
    s.bare("cooling_end");
}

GeneratedSdf generateSetupBlocksFile(int scale)
{
    constexpr int kFunctions = 200;
    constexpr int kTables = 100;
    constexpr int kRows = 16;
    constexpr int kColumns = 4;
    SdfStreamBuilder s;
    s.header("3.21", scale, 0, "bench");
    for (int section = 0; section < scale; ++section) {
        s.sectionBegin(section, "LIN" + std::to_string(section), "", 0);
        smallLinDescription(s, "LIN");
        s.message("emulation_setup_begin", {E::i32(0, "flags")});
        s.message("emulate_node", {E::i32(1, "node_nr")});
        s.message("sigfunc", {E::i32(kFunctions, "func_max"), E::i32(kFunctions, "framefunc_max"),
                              E::i32(0, "timefunc_max")});
        for (int f = 0; f < kFunctions; ++f) {
            classic(s, f, std::string("F").append(std::to_string(f)), f % 4, 0);
            s.comment(0, "function");
        }
        for (int f = 0; f < kFunctions; ++f)
            s.message("sigfunc", {E::fieldName("frame"), E::i32(f, "sigfunc_nr"), E::i32(f % 2, "signal_nr"),
                                  E::i32(0, "frame_nr")});
        s.bare("emulation_setup_end");
        s.message("tab_begin", {sh(kTables)});
        for (int t = 0; t < kTables; ++t) {
            s.message("tab_def", {sh(t), E::str(std::string("T").append(std::to_string(t))), sh(kRows), sh(kColumns), sh(2), sh(0x0120),
                                  sh(0)});
            for (int r = 0; r < kRows; ++r) {
                s.message("tab_rn", {sh(t), sh(r)});
                s.message("tab_val", {sh(t), sh(r), sh(0), E::i64(r * 1000 + t)});
                for (int c = 1; c < kColumns; ++c)
                    s.message("tab_val", {sh(t), sh(r), sh(c), E::bin({static_cast<uint8_t>(r), 1, 2, 3})});
            }
        }
        s.bare("tab_end");
        oneMacroAndSelection(s);
        menuAndHandheld(s, true, 8);
        s.sectionEnd();
    }
    s.fileEnd();
    GeneratedSdf out;
    out.messages = s.messageCount();
    // Per section: functions with a comment each, tables with their cells,
    // columns and rows, and about 30 menu, handheld and cooling items.
    out.items = static_cast<uint64_t>(scale) *
                (2 * kFunctions + kTables * (1 + kRows * kColumns + kColumns + kRows) + 30);
    out.bytes = s.bytes();
    return out;
}

} // namespace kxtest
