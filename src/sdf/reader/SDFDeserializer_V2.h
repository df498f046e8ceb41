#pragma once
// The reader of format 2 SDF files: "SDF" with a version text that is never
// interpreted, an optional "info" with the LIN section's name and
// description, then the blocks of one LIN bus description in a fixed order
// up to the end of the file. The reader makes up what format 3 carries and
// format 2 does not: the header (format version 200), a device section,
// which the model creator gives the sequences, and the LIN section.
//
// Format 2 has no comment or alias messages, no CRC, no CAN section, no
// tables, no bus protocols and no block of macro selections: the menu and
// the events make their macro selections themselves, numbered by one
// counter over the whole file.

#include "sdf/reader/SDFDeserializer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sdf::serialize {

class SDFDeserializer_V2 : public SDFDeserializer {
public:
    SDFDeserializer_V2(const uint8_t* buffer, uint32_t size, SDFCallbackHandlerInterface* handler);
    ~SDFDeserializer_V2() override;

    bool deserialize() override;
    int getFormatVersion() const override { return 200; }

    // Block steps in file order; each answers true when its block was read or
    // is absent, false after a reported failure.
    bool deserializeLDFText();
    bool deserializeSimplifiedLDF();
    bool deserializeEmulationSetup();
    bool deserializeSourceSetup();   // SDFDeserializer_V2_Setup.cpp
    bool deserializeVeskKeyboard();  // SDFDeserializer_V2_Setup.cpp
    // The macros (but their commands), events (but their definitions), menu,
    // JORQ setup, handheld logger, cooling and sequences: the shared readers
    // of SDFDeserializer.

    // One command wrapped in a "lin" message: the nested DP message in bytes.
    // A nested message that cannot be read makes no command and is reported
    // without failing the load; always true.
    bool deserializeLinCommand(int32_t position, const uint8_t* bytes, uint32_t length);

protected:
    // "macro_select_begin" with its "macro" list (SDFDeserializer_V2_Setup.cpp).
    bool readMenuSelectionEntry(bool& taken) override;
    // "delay", "lin", "jump" or "event" (SDFDeserializer_V2_Macros.cpp).
    bool readMacroCommand(int32_t position) override;
    // Kept back, the block's selections made, their numbers settled, then
    // handed on (SDFDeserializer_V2_Events.cpp).
    bool readEventDefinitions(int32_t category) override;
    // A definition: kind, mode, start, end, increment and flags.
    bool readSigfuncDefinition(int32_t& frameTriggers, int32_t& timeTriggers) override;

private:
    using Step = bool (SDFDeserializer_V2::*)();
    struct BlockStep {
        Step read;
        const char* failure;
    };
    static const BlockStep kSteps[];

    bool readLINSignals();
    bool readLINFrames();
    bool readEventDefinition();
    // The selection numbers of the kept event definitions; false, with a
    // report, for one naming an event that made no selection.
    bool settleSelections(int32_t category);
    // Hands one command to the handler with format 2's defaults.
    void handOnCommand(int32_t position, int32_t code);

    // Number for the next macro selection the reader makes (menu and events).
    uint32_t selectionCounter_ = 0;

    std::vector<std::string> lines_;
    std::vector<std::pair<int32_t, int32_t>> maps_;
    std::vector<int64_t> parameters_;
    // The name, macro numbers and alias texts of a menu selection entry.
    std::string selectionName_;
    std::vector<int32_t> macroNumbers_;
    std::vector<std::string> aliases_;
    // The event definitions of the block being read, kept back until its
    // selection numbers are settled: their parameters in one store, and the
    // selections made for them as (event number, selection number).
    struct KeptEvent {
        int32_t number;
        int32_t type;
        int32_t eventNr;
        int64_t description;
        int64_t flags;
        int32_t action;
        size_t first;
        size_t count;
    };
    std::vector<KeptEvent> events_;
    std::vector<int64_t> eventParameters_;
    std::vector<std::pair<int32_t, int32_t>> eventSelections_;
};

} // namespace sdf::serialize
