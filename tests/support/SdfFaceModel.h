#pragma once
// The model that the tests of the SDF model's handle faces browse, written
// once: a file of five sections, each item placed so that one case of the
// faces shows on it. Positions are fixed; the comments in SdfFaceModel.cpp
// say which item stands where.

#include <memory>

#include "sdf/model/SDFFile.h"

namespace kxtest {

// Section 0 "LIN1" (19200): nodes Master (publishes F0, F1, F2), Door (F3),
// Seat (none); frames F0..F3; signals U8, S8, U4, @@SYS_Count, Virt, Wide,
// Both, Lonely, Half; encoding types Enc (the plain and logical examples,
// BCD, ASCII) and Empty; macros Params ("a;b"), Twin, Twin ("x;x"); tables
// Shape (3 x 2) and Examples (the cell forms, 13 x 1).
// Section 1 "CAN1" (500000, data phase 2000000): node Ecu; frames Brs
// (bit-rate switching), Ext (extended), Emu (emulated flag); signals Dbc
// (encoding type Dbc: one plain and the DBC examples, a float).
// Section 2 "DEVICE" without bus description; section 3 "LIN1" again.
std::shared_ptr<sdf::model::SDFFile> makeFaceModel();

} // namespace kxtest
