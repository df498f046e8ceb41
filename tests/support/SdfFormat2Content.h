#pragma once
// One LIN bus content written as a format 2 file or as the format 3 file
// that carries the same data, for the end-to-end test of the format 2
// reader, its benchmark and its fuzz seeds:
//
//   const auto v2 = kxtest::writeLINContent(true, kxtest::LINContentSize{});
//   const auto v3 = kxtest::writeLINContent(false, kxtest::LINContentSize{});
//
// Every block of format 2 is there: the embedded LDF text, a simplified
// description with nodes, signals (virtual ones and byte values), frames,
// sporadic and event-triggered frames, schedules and encodings, the
// emulation setup, macros of every format 2 command, events with macro
// selections of their own, a menu with a selection entry and a submenu,
// the JORQ setup, source setup, handheld logger and keyboard, cooling and
// sequences. Format 3 puts the selections into its selection block and the
// sequences into its device section.

#include "support/SdfFileGenerator.h"
#include "support/SdfStreamBuilder.h"

namespace kxtest {

struct LINContentSize {
    int signals = 6;
    int frames = 3;
    int scheduleEntries = 4;
    int encodingTypes = 2;
    int triggers = 3;
    int macros = 3;
    int commands = 6;
    int events = 4;
    int menuEntries = 3;
    int sequences = 2;
};

// The stream and the number of its messages and model items.
GeneratedSdf writeLINContent(bool format2, const LINContentSize& size);

// Format 2 files whose content grows with scale (about 1.5 MB at 1).
GeneratedSdf generateFormat2File(int scale);

} // namespace kxtest
