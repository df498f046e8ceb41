#pragma once
// Writes the setup blocks of a version 3 LIN or CAN section into an
// SdfStreamBuilder, with the field names the reader expects, for end-to-end
// loads and fuzz seeds. A section reads them in this order:
//
//   kxtest::emulationAndTables(s, 3);   // after the bus description
//   ... macros, macro selections, events ...
//   kxtest::menuAndHandheld(s, true, 4); // then menu to cooling
//
// Signal, node, frame, macro and selection numbers name item 0 and 1 of
// each; a section with fewer items simply links less.

#include "support/SdfFileGenerator.h"
#include "support/SdfStreamBuilder.h"

#include <string>

namespace kxtest {

// A simplified LDF description with the nodes "Master" and "Door", the
// 8-bit signals "Speed" and "Temp" and the frame "Status" that maps both.
void smallLinDescription(SdfStreamBuilder& s, const std::string& channel);

// One macro "Run" without commands and one macro selection "Pick" of it.
void oneMacroAndSelection(SdfStreamBuilder& s);

// An emulation setup (node 1 emulated, node 0 monitored; a classic frame
// counter with two comments, a classic checksum, a parameter table and a
// time trigger) and `tables` tables of 3 x 4 cells, integer and byte-block
// columns, with names, values and comments.
void emulationAndTables(SdfStreamBuilder& s, int tables);

// A menu with every entry kind and `depth` nested submenus, the JORQ setup,
// the source setup, the handheld logger and keyboard, and in a LIN section
// the cooling block.
void menuAndHandheld(SdfStreamBuilder& s, bool lin, int depth);

// Per scale step a LIN section with the small description, 200 classic
// signal functions with their frame triggers, 100 tables of 16 x 4 cells,
// a macro and selection, and the menu (8 levels) and handheld blocks.
GeneratedSdf generateSetupBlocksFile(int scale);

} // namespace kxtest
