#pragma once
// A generated model for the writer benchmarks and tests: per scale step
// device sections with many target configuration entries and sequences of
// long command texts, LIN sections that carry only a long LDF source text,
// and one LIN and one CAN section with a bus description (together
// busSignals signals and busFrames frames with their mappings, nodes,
// sporadic and event-triggered frames, schedule tables with every entry kind
// and encoding types; the LIN section also macros cycling through the
// command layouts, macro selections, tables and events with macro and
// signal actions). The file form grows linearly with the scale; the
// device form keeps the target configuration and the bus descriptions
// without their encoding types.

#include <cstdint>
#include <memory>

#include "sdf/model/SDFFile.h"

namespace kxtest {

struct WriteModelSize {
    int sections = 4;          // device sections (and as many LIN sections) per scale step
    int targetConfigs = 2000;  // per device section
    int sequences = 40;        // per device section
    int commands = 25;         // per sequence
    int sourceLines = 2000;    // per LIN section
    int busSignals = 10000;    // per scale step, half in each bus section
    int busFrames = 2000;      // per scale step, half in each bus section
    int mapsPerFrame = 5;
    int busNodes = 16;         // per bus section
    int schedules = 20;        // per LIN section
    int scheduleEntries = 55;  // per schedule table
    int encodingTypes = 100;   // per bus section
    int encodings = 6;         // per encoding type
    // The other blocks of each LIN bus section.
    int macros = 200;
    int macroCommands = 50;    // per macro: 10,000 commands per scale step
    int selections = 20;
    int tables = 10;
    int tableRows = 100;       // of four columns: two integer kinds, hexadecimal, byte blocks
    int eventDefinitions = 200;
};

std::shared_ptr<sdf::model::SDFFile> generateWriteModel(int scale, const WriteModelSize& size = {});

} // namespace kxtest
