#pragma once
// The root of the model of one LIN description file: header values, one
// container per section, name lookups that create placeholders, uniqueness
// tests, index lookups and the writers.

#include "ldf/Checkable.h"
#include "ldf/Frames.h"
#include "ldf/NameIndex.h"
#include "ldf/NodeAttributes.h"
#include "ldf/Nodes.h"
#include "ldf/ScheduleTables.h"
#include "ldf/SignalEncodingTypes.h"
#include "ldf/Signals.h"
#include "ldf/WriterInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ldf {

// The signal byte order statement of an ISO 17987 file.
enum ByteOrder { BYTE_ORDER_NOT_GIVEN, BYTE_ORDER_LITTLE_ENDIAN, BYTE_ORDER_BIG_ENDIAN };

class LINDescriptionFile : public WriterInterface, public Checkable {
public:
    static constexpr uint32_t NoIndex = 0xFFFFFFFFu;
    // Option bit of writeSimplifiedLDF: number and print the encoding types.
    static constexpr uint32_t SimplifiedWithEncodings = 2;

    LINDescriptionFile() = default;
    LINDescriptionFile(const LINDescriptionFile&) = delete;
    LINDescriptionFile& operator=(const LINDescriptionFile&) = delete;

    // The whole file as LDF text, sections in grammar order.
    void write(std::string& out, int indent) const override;
    // Unlinks the collision-resolving tables of the event-triggered frames,
    // whose entries usually list the frame itself, so that the model goes.
    virtual ~LINDescriptionFile();
    // Back to the defaults of a new root.
    void clear();
    // Checks the header values only; may create or drop the diagnostic signals.
    bool check(std::string& message, const LINDescriptionFile* file) override;
    // The simplified line format; options bit 2 adds the encoding types.
    virtual void writeSimplifiedLDF(std::string& out, int indent, uint32_t options) const;

    // Name lookups: the declared object or placeholder of that name; with
    // `create` a missing name gets a new placeholder, else the result is empty.
    virtual std::shared_ptr<Node> findNode(std::string_view name, bool create);
    virtual std::shared_ptr<GenericSignal> findSignal(std::string_view name, bool create);
    virtual std::shared_ptr<GenericSignal> findSignalOrGroup(std::string_view name, bool create);
    virtual std::shared_ptr<GenericFrame> findFrame(std::string_view name, bool create);
    // Creates the encoding-type section when the file has none, whatever `create` says.
    virtual std::shared_ptr<SignalEncodingType> findEncodingType(std::string_view name, bool create);
    virtual std::shared_ptr<ScheduleTable> findScheduleTable(std::string_view name, bool create);
    // Puts `frame` in place of the frame placeholder of its name wherever
    // associated-frame lists and schedule entries refer to that placeholder,
    // and drops the placeholder. True when there was one.
    virtual bool resolveFrameReferences(const std::shared_ptr<GenericFrame>& frame);
    // The declared object of that name, never a placeholder; null when none.
    // A node is the master or a slave; a frame is unconditional, event-
    // triggered, sporadic or diagnostic.
    std::shared_ptr<Node> findDeclaredNode(std::string_view name);
    std::shared_ptr<GenericFrame> findDeclaredFrame(std::string_view name);
    std::shared_ptr<GenericSignal> findDeclaredSignal(std::string_view name) const;
    // A declared signal, else a declared signal group.
    std::shared_ptr<GenericSignal> findDeclaredSignalOrGroup(std::string_view name) const;

    // The positions of the declared signals, schedule tables and encoding
    // types whose name an earlier one of their list carries, in list order.
    const std::vector<size_t>& repeatedSignals() const { return index_.signals.hidden(signals); }
    const std::vector<size_t>& repeatedScheduleTables() const { return index_.scheduleTables.hidden(scheduleTables); }
    const std::vector<size_t>& repeatedEncodingTypes() const;
    // The same for the slaves and the signal groups.
    const std::vector<size_t>& repeatedSlaves() const { return index_.slaves.hidden(nodes.slaves); }
    const std::vector<size_t>& repeatedSignalGroups() const;

    // Positions among the declared objects; NoIndex when no object has the name.
    virtual uint32_t getNodeIndex(std::string_view name) const;
    virtual uint32_t getSignalIndex(std::string_view name) const;
    virtual uint32_t getFrameIndex(std::string_view name) const;
    virtual uint32_t getScheduleTableIndex(std::string_view name) const;

    // False when another object (by identity) in the lists that share the
    // name space carries the name.
    bool isNodeNameUnique(const Node* node, std::string_view name) const;
    bool isSignalNameUnique(const GenericSignal* signal, std::string_view name) const;
    bool isFrameNameUnique(const GenericFrame* frame, std::string_view name) const;
    bool isFrameIdUnique(const GenericFrame* frame, uint32_t id) const;
    bool isScheduleTableNameUnique(const ScheduleTable* table, std::string_view name) const;
    bool isEncodingTypeNameUnique(const SignalEncodingType* type, std::string_view name) const;
    bool isNodeConfigurationNameUnique(const NodeConfiguration* configuration, std::string_view name) const;

    const std::string& getProtocolVersion() const { return protocolVersion; }
    const std::string& getLanguageVersion() const { return languageVersion; }
    double getSpeed() const { return speed; }
    const std::string& getChannelName() const { return channelName; }
    // Store "2.2" for a text naming ISO, "2.0" for one naming J2602.
    void setProtocolVersion(const std::string& version);
    void setLanguageVersion(const std::string& version);
    void setSpeed(double kbps) { speed = kbps; }
    void setChannelName(const std::string& name) { channelName = name; }

    std::string protocolVersion = "2.1";
    std::string languageVersion = "2.1";
    double speed = 20.0;
    std::string channelName;
    // LDF_file_revision; empty when not given.
    std::string fileRevision;
    ByteOrder byteOrder = BYTE_ORDER_NOT_GIVEN;
    // The line of the byte order statement; 0 when none was read.
    int byteOrderLine = 0;
    Nodes nodes;
    std::shared_ptr<NodeCompositions> nodeCompositions;
    std::shared_ptr<DiagAddresses> diagnosticAddresses;
    Signals signals;
    std::shared_ptr<DiagnosticSignals> diagnosticSignals;
    std::shared_ptr<DynamicFrames> dynamicFrames;
    Frames frames;
    std::shared_ptr<EventTriggeredFrames> eventTriggeredFrames;
    std::shared_ptr<SporadicFrames> sporadicFrames;
    std::shared_ptr<DiagnosticFrames> diagnosticFrames;
    std::shared_ptr<NodeAttributes> nodeAttributes;
    ScheduleTables scheduleTables;
    std::shared_ptr<SignalGroups> signalGroups;
    std::shared_ptr<SignalEncodingTypes> signalEncodingTypes;
    std::shared_ptr<SignalRepresentations> signalRepresentations;

private:
    struct Indexes {
        NameIndex slaves, nodePlaceholders;
        NameIndex signals, signalPlaceholders, signalGroups;
        NameIndex frames, framePlaceholders, eventTriggeredFrames, sporadicFrames;
        NameIndex encodingTypes, encodingTypePlaceholders;
        NameIndex scheduleTables, scheduleTablePlaceholders;
    };
    template <class List>
    static std::shared_ptr<typename List::value_type::element_type> findIn(NameIndex& index, const List& list,
                                                                           std::string_view name);
    std::shared_ptr<GenericFrame> findOtherDeclaredFrame(std::string_view name);
    void unlinkCollisionTables();

    mutable Indexes index_;
};

} // namespace ldf
