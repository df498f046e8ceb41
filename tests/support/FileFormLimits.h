#pragma once
// What the SDF file form does not carry, in one place, for the round trips
// of the tests and the fuzz targets. A model written and read back equals
// the model it was written from after dropWhatTheFileFormLeavesOut, and each
// rule below says why the format drops it:
//
// - File comments: the reader takes the first "com" after "sdf_begin" as the
//   format's version comment and keeps no comment of the file.
// - Section comments at 3.00: that format writes none.
// - Section names beyond 64 and descriptions beyond 256 characters: the
//   header fields hold no more.
// - The JORQ setup, Vesk logger and keyboard as far as they write nothing
//   (no entries, no shown keys, the MENU button, buttons without text), and
//   menu names beyond 63 characters.
// - The options of protocols and services that their flag words do not pack
//   in the layout of the writer's version.
// - A signal action's values after its operand that are zero: the file pads
//   every signal action with zeros, so they read as padding; an action with
//   only its signal gets the operand 0.
// - Schedule numbers: a schedule is written with its position, by which
//   commands name it.
// - From 3.16, a value reference to a signal that is gone: written as no
//   reference.
// - The LIN "no requirement" flag (bit 0 of a LIN section's flags) and the
//   version records: both follow from what the items need.
// Not normalised here, as the readers and the model generator make none: an
// encoding of the LIN class in a CAN section other than a six-value physical
// range comes back in the CAN class (it reads alike); the bit-timing words
// of a CAN description after an unset first one come back unset (the header
// carries all five or none).
//
// Two version limits that are no fields: a 3.00 file carries no section
// comment, so an LDF conversion written at 3.00 loses its speed comment; and
// an LDF conversion holds a device section that needs 3.00, so a minimum
// version of 200 writes it at 3.00 (as it writes a CAN section, or more
// sections than format 2 holds).

#include <cstdint>
#include <memory>
#include <string>

#include "sdf/model/SDFFile.h"

namespace kxtest {

// Changes file to what the file form of writerVersion carries.
void dropWhatTheFileFormLeavesOut(const std::shared_ptr<sdf::model::SDFFile>& file, uint32_t writerVersion);

// describeModel without what a write derives: the file's own line, the flags
// of LIN sections and the order of an item's links (each run of link lines of
// one parent sorted).
std::string tripComparable(const std::shared_ptr<sdf::model::SDFFile>& file);

} // namespace kxtest
