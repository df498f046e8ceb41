#pragma once
// The reader of format 3 SDF files (versions 3.00 to 3.21): "sdf_begin", an
// optional version comment, the file's attributes, an optional section map,
// "max_sections" sections and "sdf_end" with the file CRC.
//
// Each step takes no arguments and answers true when its block was read or
// is absent (the first message that is not its own then stays current for
// the next step), false after a reported failure. The block steps of a
// section live in one source file per block family.

#include "sdf/reader/SDFDeserializer.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace utils {
class BaseItem;
}

namespace sdf::model {
class BUSProtocol;
class BUSProtocolService;
class VarRef;
} // namespace sdf::model

namespace sdf::serialize {

class DummySDFBaseItem;

class SDFDeserializer_V3 : public SDFDeserializer {
public:
    static constexpr uint32_t kMaximumVersion = 321;

    SDFDeserializer_V3(const uint8_t* buffer, uint32_t size, SDFCallbackHandlerInterface* handler);
    ~SDFDeserializer_V3() override;

    bool deserialize() override;
    int getFormatVersion() const override { return 300; }
    // The file's own version, major * 100 + minor, once the header is read.
    uint32_t getFileVersion() const { return fileVersion_; }

    // "sdf_begin" version texts: "%2u.%2u" exactly, as major * 100 + minor;
    // 0 for any other text.
    static uint32_t parseVersionText(const std::string& text);

    // Section readers.
    bool deserializeLINSection();
    bool deserializeCANSection();
    bool deserializeDeviceSection();

    // Embedded LDF and DBC text.
    bool deserializeLDFText();
    bool deserializeDBCText();

    // "com" and "alias" messages after an item. parseAttributes is the form
    // the steps call: it reports a failure of readAttributes.
    bool readAttributes();
    bool parseAttributes();

    // Block steps of LIN and CAN sections, one source file per family.
    bool deserializeSimplifiedLDF();   // SDFDeserializer_V3_LDF.cpp
    bool deserializeSimplifiedDBC();   // SDFDeserializer_V3_DBC.cpp
    bool deserializeBUSProtocols();    // SDFDeserializer_V3_Protocols.cpp
    bool deserializeEmulationSetup();  // SDFDeserializer_V3_Emulation.cpp
    bool deserializeTables();          // SDFDeserializer_V3_Tables.cpp
    bool deserializeMacroSelections(); // SDFDeserializer_V3_Events.cpp
    bool deserializeVeskKeyboard();    // SDFDeserializer_V3_Handheld.cpp
    bool deserializeSourceSetup();     // SDFDeserializer_V3_Cooling.cpp
    // Macros, menu, JORQ setup, handheld logger, cooling and sequences: the
    // shared readers of SDFDeserializer.

protected:
    bool readItemAttributes() override { return parseAttributes(); }
    bool readMenuSelectionEntry(bool& taken) override; // SDFDeserializer_V3_Menu.cpp
    bool readMacroCommand(int32_t position) override;  // SDFDeserializer_V3_Macros.cpp
    bool readEventDefinitions(int32_t category) override; // SDFDeserializer_V3_Events.cpp
    // Classic definitions kept back, parameter tables made at once; either
    // may lower the trigger counts (SDFDeserializer_V3_Emulation.cpp).
    bool readSigfuncDefinition(int32_t& frameTriggers, int32_t& timeTriggers) override;

private:
    using Step = bool (SDFDeserializer_V3::*)();

    bool readHeader(int32_t& maxSections);
    bool readVersionComment();
    bool readSectionMap();
    bool readSection();
    bool readFileEnd(const std::shared_ptr<utils::crc>& fileCrc);
    bool runSteps(const Step* steps, size_t count);
    // An embedded text block after its begin message: the lines, then endName.
    bool readText(const char* endName, void (SDFCallbackHandlerInterface::*onBegin)(),
                  void (SDFCallbackHandlerInterface::*onEnd)());

    // Bus protocols, macros, selections and events (their family files).
    enum class ReferenceRead { Read, Absent, Invalid, Failed };
    std::shared_ptr<utils::BaseItem> signalAt(int64_t number);
    // A value reference from 3.16 on (named kind element, or unnamed without
    // field). Invalid: a kind, signal number or byte array that gives nothing
    // (an empty byte array is still set into target).
    ReferenceRead readReference(sdf::model::VarRef& target, const char* field, bool required);
    // A required reference into target; an invalid one leaves it empty, an
    // empty byte array is taken as it is.
    bool readReferenceField(sdf::model::VarRef& work, const char* field, sdf::model::VarRef& target);
    bool readProtocol();
    bool readService(const std::shared_ptr<sdf::model::BUSProtocol>& protocol, int64_t containerSize);
    bool readServiceNumbers(sdf::model::BUSProtocolService& service, uint32_t word);
    bool readMapping();
    bool readCommand();
    bool readCommandParameters(int32_t code);
    bool readSelection();
    bool readEventDefinition();
    // Tables (SDFDeserializer_V3_Tables.cpp). readTableContent reads one
    // "tab_cn", "tab_rn" or "tab_val"; more turns false at any other message.
    bool readUnsignedShort(uint16_t& value);
    bool readTableDefinition();
    bool readTableContent(bool& more);

    // The lists of the simplified LDF description (SDFDeserializer_V3_LDF.cpp).
    bool readLINSignals();
    bool readLINFrames();
    // The lists of the simplified DBC description (SDFDeserializer_V3_DBC.cpp).
    bool readDBCHeader();
    bool readDBCNodes();
    bool readDBCSignals();
    bool readDBCFrames();
    bool readDBCSchedules();
    bool readDBCEncodingTypes();
    bool readDBCEncodings();
    // Shared by both descriptions (SDFDeserializer_V3_BusItems.cpp).
    // Up to count (signal, bit position) pairs, then the message end: a pair
    // whose first number is missing ends the pairs early.
    bool readSignalMaps(int32_t count);

    uint32_t fileVersion_ = 0;
    // Kept across messages so that texts reuse their storage.
    std::string name_;
    std::string description_;
    std::vector<std::string> lines_;
    std::vector<int64_t> parameters_;
    std::vector<int64_t> scratch_;
    std::span<const uint8_t> data_;
    // Bus description items spread over several messages, joined here.
    std::vector<std::pair<int32_t, int32_t>> maps_;
    std::vector<int32_t> numbers_;
    std::vector<uint16_t> descriptors_;
    // The key names of a handheld keyboard.
    std::array<std::string, 5> keyNames_;
};

} // namespace sdf::serialize
