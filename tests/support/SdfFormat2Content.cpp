/*
 * Writes one LIN bus with its surrounding blocks, either as a format 2 file or as the
 * corresponding version 3 file. ContentWriter::write sets the order of the blocks and calls one
 * method for each; v2_ decides how elements are named, typed or left out. The methods append to
 * the shared stream s_ and count in items_, so the order of calls is the order in the file. Blocks
 * refer to one another by number, and modulo operations keep many of these numbers within the
 * given sizes. generateFormat2File runs the same writer with large sizes.
 */
#include "support/SdfFormat2Content.h"

#include "simdevice/SimMessage.h"

#include <string>

namespace kxtest {
namespace {

using E = SdfElement;

std::string numbered(const char* name, int i)
{
    return name + std::to_string(i);
}

// An object serves for one file: stream and item count are not reset, so a second write would
// append to the first. macros must be at least 1, because the menu takes its macro numbers modulo
// macros whatever the other sizes are. In the same way signals need an encoding type, frames need
// signals, schedule entries need frames, and triggers need both signals and frames.
class ContentWriter {
public:
    ContentWriter(bool format2, const LINContentSize& size) : v2_(format2), n_(size) {}

    GeneratedSdf write()
    {
        if (v2_) {
            // Format 2 opens with the version and one info message for the bus; it has no sections
            // here.
            s_.message("SDF", {E::str("2.13", "version")});
            s_.message("info", {E::str("LIN1", "name"), E::str("generated bus", "description")});
        } else {
            // Version 3 announces two sections, and both must follow: the sequences get a DEVICE
            // section of their own ahead of the LIN section.
            s_.header("3.21", 2);
            s_.sectionBegin(0, "DEVICE", "", 99);
            sequences();
            s_.sectionEnd();
            s_.sectionBegin(1, "LIN1", "generated bus", 0);
        }
        // Both formats start from the same count. Later the totals part, as version 3 adds three
        // items per selection.
        items_ += 2;
        text();
        description();
        emulation();
        macros();
        // Format 2 gets no selections block, since its events and menu carry the macro lists
        // themselves.
        if (!v2_)
            selections();
        events();
        menu();
        handheld();
        // In format 2 the sequences come last, and no closing message follows them.
        if (v2_)
            sequences();
        else
            s_.sectionEnd().fileEnd();
        GeneratedSdf out;
        out.bytes = s_.bytes();
        out.messages = s_.messageCount();
        out.items = items_;
        return out;
    }

private:
    // The text goes out line by line, the last line empty, and adds nothing to items_.
    void text()
    {
        s_.bare("ldf_original_begin");
        for (const char* line : {"LIN_description_file;", "LIN_protocol_version = \"2.1\";", ""})
            s_.message("line", {E::str(line)});
        s_.bare("ldf_original_end");
    }

    void description()
    {
        s_.message("ldf_simple_begin", v2_ ? std::vector<E>{E::i32(0, "flashstore")} : std::vector<E>{});
        s_.message("lheader", {E::str("2.1", "protocol_version"), E::str("2.1", "language_version"),
                               E::i32(19200, "speed"), E::str("LIN1", "channel_name")});
        s_.message("lnode", {E::i32(2, "max_node")});
        s_.message("lnode", {E::fieldName("master"), E::i32(0, "node_nr"), E::str("Master", "name"),
                             E::i32(5000, "time_base"), E::i32(100, "jitter")});
        s_.message("lnode", {E::fieldName("slave"), E::i32(1, "node_nr"), E::str("Slave", "name"), E::i32(3, "nad")});
        items_ += 2;

        // The last signal is virtual, every third one has a byte value.
        const int virtualSignals = 1;
        // Format 2 signals carry no flags, so there this count is all that tells of the virtual
        // signal.
        s_.message("lsignal", {E::i32(n_.signals, "max_signal"), E::i32(virtualSignals, "virtual")});
        for (int i = 0; i < n_.signals; ++i) {
            const bool bytes = i % 3 == 1;
            // Both marks can meet in one signal: with five signals, signal 4 is the last and 4 % 3
            // is 1, so its flags are 0x160 | 0x0C = 0x16C.
            const int32_t flags = (i >= n_.signals - virtualSignals ? 0x160 : 0) | (bytes ? 0x0C : 0);
            std::vector<E> e{E::i32(i, "signal_nr"), E::str(numbered("Signal", i), "name"), E::i32(16, "size")};
            if (!v2_)
                e.push_back(E::i32(flags, "flags"));
            // One value in two forms: format 2 stores 0x1234 as two bytes, low byte first, and
            // version 3 as a 64-bit integer.
            if (bytes)
                e.push_back(v2_ ? E::bin({0x34, 0x12}, "initval") : E::i64(0x1234, "initval"));
            else
                e.push_back(v2_ ? E::i32(i, "initval") : E::i64(i, "initval"));
            e.push_back(E::i32(i % n_.encodingTypes, "coding_nr"));
            s_.message("lsignal", e);
        }
        items_ += uint64_t(n_.signals);

        // Four maps per frame.
        s_.message("lframe", {E::i32(n_.frames, "max_frame"), E::i32(4 * n_.frames, "max_signalmaps")});
        for (int f = 0; f < n_.frames; ++f) {
            // Ids stay within 0 to 59, below the diagnostic ids 60 and 61 of LIN, and repeat from
            // frame 60 on. Even frames name node 0, the master, and odd ones node 1.
            std::vector<E> e{E::i32(f, "frame_nr"), E::str(numbered("Frame", f), "name"), E::i32(f % 60, "frame_id"),
                             E::i32(f % 2, "node_nr"), E::i32(8, "size"), E::i32(4, "max_signal")};
            if (!v2_)
                e.push_back(E::i32(0, "flags"));
            e.push_back(E::i32(2, "linversion"));
            if (!v2_)
                e.push_back(E::i32(4, "count"));
            // Four signals of 16 bits fill the 8 bytes of a frame. Frame 2 starts at signal 8, and
            // past the last signal the numbers wrap to 0. Format 2 names both elements of a pair;
            // version 3 leaves them unnamed after a count of the pairs.
            for (int m = 0; m < 4; ++m) {
                const int32_t signal = (f * 4 + m) % n_.signals;
                e.push_back(v2_ ? E::i32(signal, "signal_nr") : E::i32(signal));
                e.push_back(v2_ ? E::i32(16 * m, "offset") : E::i32(16 * m));
            }
            s_.message("lframe", e);
        }
        items_ += uint64_t(n_.frames) * 5;

        // The sporadic frame refers to frames 0 and 1 and the event frame to frame 1, so at least
        // two frames are needed for these numbers to name something.
        s_.message("lsporadic", {E::i32(1, "max_sporadic"), E::i32(2, "max_framemaps")});
        s_.message("lsporadic", {E::i32(0, "sporadic_nr"), E::str("Sporadic", "name"), E::i32(0), E::i32(1)});
        s_.message("levent", {E::i32(1, "max_event"), E::i32(1, "max_framemaps")});
        s_.message("levent", {E::i32(0, "nr"), E::str("Event", "name"), E::i32(0x3A, "frame_id"), E::i32(1)});
        items_ += 2;

        s_.message("lschedule", {E::i32(1, "max_schedule"), E::i32(n_.scheduleEntries, "max_schedentries")});
        // The whole table is collected here and sent as a single message, which is why
        // generateFormat2File keeps its length fixed at every scale.
        std::vector<E> table{E::i32(0, "schedule_nr"), E::str("Main", "name"), E::i32(n_.scheduleEntries, "max_frame")};
        for (int e = 0; e < n_.scheduleEntries; ++e) {
            // Entries cycle through four kinds, so 40 entries hold ten of each. The name of an
            // entry's first element tells its kind, and a delay closes it.
            switch (e % 4) {
            case 0: table.push_back(E::i32(e % n_.frames, "frame_nr")); break;
            case 1: table.push_back(E::i32(0, "sporadic_nr")); break;
            // A format 2 entry names its event with nr, as the levent message does, while version
            // 3 uses a name of its own.
            case 2: table.push_back(E::i32(0, v2_ ? "nr" : "event_nr")); break;
            default:
                // This element is a bare name; the numbers 1 to 4 follow it as unnamed elements.
                table.push_back(E::fieldName("assignNAD"));
                for (int p = 0; p < 4; ++p)
                    table.push_back(E::i32(p + 1));
                break;
            }
            table.push_back(E::i32(10000, "delay"));
        }
        s_.message("lschedule", table);
        items_ += 1 + uint64_t(n_.scheduleEntries);

        s_.message("lenctype", {E::i32(n_.encodingTypes, "max_type")});
        // Bare field names open each encoding: logical is followed by a number and its text,
        // physical by six numbers and a text. The type and its two encodings are the three items
        // counted below.
        for (int t = 0; t < n_.encodingTypes; ++t) {
            s_.message("lenctype", {E::i32(t, "coding_nr"), E::str(numbered("Coding", t), "name"), E::i32(2, "max_enc"),
                                    E::fieldName("logical"), E::i32(0), E::str("off"), E::fieldName("physical"),
                                    E::i32(1), E::i32(254), E::i32(5), E::i32(-1), E::i32(0), E::i32(0), E::str("V")});
        }
        items_ += uint64_t(n_.encodingTypes) * 3;
        s_.bare("ldf_simple_end");
    }

    void emulation()
    {
        s_.message("emulation_setup_begin", {E::i32(1, "flags")});
        s_.message("emulate_node", {E::i32(1, "node_nr")});
        s_.message("monitor_node", {E::i32(0, "node_nr")});
        // The name sigfunc serves for this head, the functions and both sorts of trigger, and the
        // leading element tells them apart. The three totals must match the messages that follow.
        s_.message("sigfunc", {E::i32(2, "func_max"), E::i32(n_.triggers, "framefunc_max"), E::i32(1, "timefunc_max")});
        for (int d = 0; d < 2; ++d)
            s_.message("sigfunc", {E::i32(d, "sigfunc_nr"), E::str(numbered("Function", d), "name"),
                                   E::i32(d + 1, "functype"), E::i32(1, "funcmode"), E::i32(0, "startval"),
                                   E::i32(100, "endval"), E::i32(5, "inc"), E::i32(0, "flags")});
        // Alternates between functions 0 and 1, so it relies on the loop above writing two of
        // them.
        for (int t = 0; t < n_.triggers; ++t)
            s_.message("sigfunc", {E::fieldName("frame"), E::i32(t % 2, "sigfunc_nr"), E::i32(t % n_.signals, "signal_nr"),
                                   E::i32(t % n_.frames, "frame_nr")});
        s_.message("sigfunc", {E::fieldName("time"), E::i32(1, "sigfunc_nr"), E::i32(0, "signal_nr"),
                               E::i32(50, "timebase")});
        s_.bare("emulation_setup_end");
        items_ += 3 + uint64_t(n_.triggers) + 1;
    }

    // Format 2's commands in turn; format 3 writes each as its "cmd".
    void command(int position, int kind)
    {
        // kind picks the entry, modulo the size of this list. position is just the number written
        // as cmd_nr, which format 2 leaves out.
        static const std::vector<std::pair<int32_t, std::vector<int32_t>>> kCommands = {
            {0x102, {250}}, {0x201, {1, -7}}, {0x301, {0}}, {0x404, {60, -78, 0, 0, 0, 0, 0, 0, 4}}, {0x103, {2, 3, -1}},
            {0x104, {0}},
        };
        const auto& [code, parameters] = kCommands[size_t(kind) % kCommands.size()];
        if (!v2_) {
            std::vector<E> e{E::i32(position, "cmd_nr"), E::i32(code, "cmdid")};
            for (const int32_t p : parameters)
                e.push_back(E::i32(p));
            // These four elements close each version 3 command, however many parameters stand
            // before them.
            for (const E& c : {E::i32(-1, "type"), E::i32(0, "num"), E::i32(0, "descr"), E::i32(0, "flags")})
                e.push_back(c);
            s_.message("cmd", e);
            return;
        }
        // Format 2 has separate messages for delay, jump and event, and packs bus commands as the
        // bytes of a device message into lin. The start and sendmasterreq messages use values
        // written here, not those in kCommands, and a code without a case ends in default. So a
        // new or changed entry above needs a look at this switch too.
        switch (code) {
        case 0x102: s_.message("delay", {E::i32(parameters[0])}); break;
        case 0x104: s_.message("jump", {E::i32(parameters[0])}); break;
        // The third parameter of 0x103 is written in version 3 but not here.
        case 0x103: s_.message("event", {E::i32(parameters[0]), E::i32(parameters[1])}); break;
        case 0x201:
            s_.message("lin", {E::bin(kxsim::buildMessage("setsig", {E::i32(parameters[0]), E::i32(parameters[1])}))});
            break;
        case 0x301: s_.message("lin", {E::bin(kxsim::buildMessage("start", {E::i32(-1, "schedule")}))}); break;
        default:
            // The counterpart of 60, -78 and the closing 4 in kCommands: 60 is 0x3C, and -78 as a
            // byte is 256 - 78 = 178, or 0xB2.
            s_.message("lin", {E::bin(kxsim::buildMessage("sendmasterreq", {E::bin({0x3C, 0xB2}), E::i32(4)}))});
            break;
        }
    }

    void macros()
    {
        s_.message("macros_begin", {E::i32(n_.macros, "max_macros"), E::i32(0, "autostart")});
        for (int m = 0; m < n_.macros; ++m) {
            s_.message("macro_begin", {E::i32(m, "macro_nr"), E::str(numbered("Macro", m), "name"),
                                       E::i32(n_.commands, "max_command")});
            // Adding m shifts the cycle by one per macro: macro 2 begins with the third entry of
            // kCommands, and macro 6 begins like macro 0.
            for (int c = 0; c < n_.commands; ++c)
                command(c, m + c);
            s_.bare("macro_end");
        }
        s_.bare("macros_end");
        items_ += uint64_t(n_.macros) * (1 + uint64_t(n_.commands));
    }

    // Every other event runs a selection: the even ones carry their macro
    // list (selection numbers 0, 1, ...), the odd ones name the event
    // before them. Then the menu's selection "Mode".
    int selectionCount() const { return (n_.events + 1) / 2 + 1; }

    // Selections, events and menu all take their macros from here, so that both formats describe
    // the same lists. With 200 macros, selection 199 gives 199 and 0; with a single macro both
    // numbers are 0.
    std::vector<int32_t> selectionMacros(int s) const { return {s % n_.macros, (s + 1) % n_.macros}; }

    void selections()
    {
        // Five events give (5 + 1) / 2 = 3 selections, for events 0, 2 and 4, and then "Mode" as
        // number 3.
        s_.message("macro_sel_begin", {E::i32(selectionCount(), "max_sel")});
        for (int s = 0; s < selectionCount(); ++s) {
            const bool mode = s == selectionCount() - 1;
            const auto macros = selectionMacros(s);
            // The name ties the selection to its event: events() writes type 1 and the event's
            // number as num, so selection 3 is named after event 6.
            std::vector<E> e{E::i32(s, "nr"),
                             E::str(mode ? std::string("Mode") : "Ported from event category 1 event " + std::to_string(2 * s),
                                    "name"),
                             E::i32(int32_t(macros.size()), "count")};
            for (const int32_t m : macros)
                e.push_back(E::i32(m));
            s_.message("macro_select", e);
        }
        s_.bare("macro_sel_end");
        items_ += uint64_t(selectionCount()) * 3;
    }

    void events()
    {
        s_.message("events_begin", {E::i32(n_.events, "max_events"), E::i32(1, "device")});
        for (int e = 0; e < n_.events; ++e) {
            std::vector<E> m{E::i32(e, "nr"),      E::i32(1, "type"),  E::i32(e, "num"),
                             E::i32(-1, "descr"), E::i32(0, "flags"), E::i32(4, "action"),
                             E::i32(0),           E::i32(1),          E::i32(2)};
            // Events 6 and 7 share selection 3. Version 3 writes 3 for both. Format 2 writes -1
            // and then, given at least five macros, macros 3 and 4 for event 6, and for event 7
            // the number 6.
            const int selection = e / 2;
            if (!v2_) {
                m.push_back(E::i32(selection));
            } else if (e % 2 == 0) {
                m.push_back(E::i32(-1));
                for (const int32_t macro : selectionMacros(selection))
                    m.push_back(E::i32(macro));
            } else {
                // Points back to an event already written, as e is odd here and thus at least 1.
                m.push_back(E::i32(e - 1));
            }
            s_.message("event_def", m);
        }
        s_.bare("events_end");
        items_ += uint64_t(n_.events) * 2;
    }

    void menu()
    {
        // Must stay the number under which selections() writes "Mode", since the version 3 menu
        // refers to it.
        const int mode = selectionCount() - 1;
        const auto macros = selectionMacros(mode);
        s_.message("tovrin_ui_begin", {E::i32(2, "max_entry")});
        if (v2_) {
            // Format 2 defines the selection within the menu, so each alias gives its macro number
            // directly.
            s_.message("macro_select_begin", {E::str("Mode", "name"), E::i32(int32_t(macros.size()), "max_macro")});
            for (size_t a = 0; a < macros.size(); ++a)
                s_.message("macro", {E::str(numbered("Alias", int(a)), "name"), E::i32(macros[a], "macro_nr")});
            s_.bare("macro_select_end");
        } else {
            // Version 3 points to the selection by number, and each alias gives its place in that
            // selection's list instead of a macro number.
            s_.message("macro_selection_begin",
                       {E::str("Mode", "name"), E::i32(mode, "nr"), E::i32(int32_t(macros.size()), "max_alias")});
            for (size_t a = 0; a < macros.size(); ++a)
                s_.message("alias", {E::str(numbered("Alias", int(a)), "name"), E::i32(int32_t(a), "alias_nr")});
            s_.bare("macro_selection_end");
        }
        // This submenu is the second of the two entries announced by max_entry of the menu.
        s_.message("submenu_begin", {E::str("More", "name"), E::i32(n_.menuEntries, "max_entry")});
        for (int e = 0; e < n_.menuEntries; ++e) {
            switch (e % 3) {
            case 0: s_.message("monitored_signal", {E::str(numbered("Show", e), "name"), E::i32(e % n_.signals, "signal_nr")}); break;
            case 1: s_.message("editable_signal", {E::str(numbered("Edit", e), "name"), E::i32(e % n_.signals, "signal_nr")}); break;
            default: s_.message("run_macro", {E::str(numbered("Run", e), "name"), E::i32(e % n_.macros, "macro_nr")}); break;
            }
        }
        s_.bare("submenu_end").bare("tovrin_ui_end");
        items_ += 3 + macros.size() + uint64_t(n_.menuEntries);
    }

    // These blocks have a fixed size and are alike in both formats, so their item count is a
    // constant that must be adjusted by hand when the content changes. clresp and clnode are each
    // written twice, first as a head with the count and then as the entry itself.
    void handheld()
    {
        s_.message("jorqsetup_begin", {E::i32(1, "max_mappings"), E::str("Jorq", "name"), E::i32(2, "version"),
                                       E::str("setup", "comment")});
        s_.message("jorq_signal_visibility", {E::i32(0, "signal_nr"), E::i32(1), E::i32(0), E::i32(1)});
        s_.bare("jorqsetup_end");
        s_.message("source_setup_begin", {E::i32(1, "device"), E::i32(1, "max_freq"), E::i32(0, "max_can"),
                                          E::i32(0, "can_speed")});
        s_.message("freq_input", {E::i32(0, "src_index"), E::i32(1, "input_nr"), E::i32(2, "scale"), E::i32(3),
                                  E::i32(4, "offset"), E::i32(0, "signal_nr")});
        s_.bare("source_setup_end");
        s_.message("vesk_logger_begin", {E::i32(1, "filtertype"), E::i32(2, "destination"), E::i32(2, "max_id")});
        s_.message("signals", {E::i32(0, "id"), E::i32(1, "id")});
        s_.bare("vesk_logger_end");
        s_.message("vesk_keyboard_begin", {E::i32(0, "showval1"), E::str("Left", "name"), E::i32(1, "showval2"),
                                           E::str("Right", "name"), E::i32(1, "max_btn")});
        s_.message("btn", {E::i32(10, "id"), E::str("Go", "text")});
        s_.bare("vesk_keyboard_end");
        s_.bare("cooling_begin");
        s_.message("clresp", {E::i32(1, "respcount")});
        s_.message("clresp", {E::i32(0x22, "service"), E::i32(1, "group"), E::i32(2, "index"),
                              E::bin({1, 2, 3}, "values")});
        s_.message("clnode", {E::i32(1, "nodecount")});
        s_.message("clnode", {E::i32(0x10, "adr"), E::i32(0, "flags"), E::str("Fan", "name")});
        s_.bare("cooling_end");
        items_ += 12;
    }

    // Runs once per file, inside the DEVICE section in version 3 and after the bus blocks in
    // format 2. The second command has no expect element, so a reader meets both forms. A sequence
    // and its two commands make three items.
    void sequences()
    {
        s_.message("sequences_begin", {E::i32(n_.sequences, "max_sequences")});
        for (int q = 0; q < n_.sequences; ++q) {
            s_.message("sequence_begin", {E::i32(q, "sequence_nr"), E::i32(2, "max_commands"),
                                          E::str(numbered("Sequence", q), "name"), E::str("steps", "description")});
            s_.message("sequence_command", {E::i32(0, "command_nr"), E::str("start", "command"), E::str("ok", "expect")});
            s_.message("sequence_command", {E::i32(1, "command_nr"), E::str("stop", "command")});
            s_.bare("sequence_end");
        }
        s_.bare("sequences_end");
        items_ += uint64_t(n_.sequences) * 3;
    }

    bool v2_;
    LINContentSize n_;
    SdfStreamBuilder s_;
    uint64_t items_ = 0;
};

} // namespace

// Each call uses a fresh writer, so no content or count carries over from an earlier one.
GeneratedSdf writeLINContent(bool format2, const LINContentSize& size)
{
    return ContentWriter(format2, size).write();
}

GeneratedSdf generateFormat2File(int scale)
{
    // scale must be at least 1, as 0 would leave no macros for the menu's modulo. The sizes fit
    // together: 1000 frames with four maps each use the 4000 signals once. At scale 1 the file
    // describes 19,368 items.
    LINContentSize size;
    size.signals = 4000 * scale;
    size.frames = 1000 * scale;
    size.scheduleEntries = 40; // one message per table
    size.encodingTypes = 100 * scale;
    size.triggers = 500 * scale;
    size.macros = 200 * scale;
    size.commands = 40;
    size.events = 400 * scale;
    size.menuEntries = 200 * scale;
    size.sequences = 100 * scale;
    return writeLINContent(true, size);
}

} // namespace kxtest
