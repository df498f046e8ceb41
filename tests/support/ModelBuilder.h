#pragma once
// Builds small SDF sections for tests in a few lines, the way the model
// creator does: section by its factory, bus description with the local macro
// signals, items parented in call order, then the post-processing step.
//
//   auto lin = kxtest::ModelBuilder::lin()
//                  .master("Master").slave("Door", 0x10)
//                  .signal("Speed", 8).signal("Temp", 12, kSigned)
//                  .frame("Status", 0x10, 2, 1, {{0, 0}, {1, 8}})
//                  .schedule("Normal", {0})
//                  .build();
//
// Numbers are positions in call order: the first signal() is signal 0, the
// first frame() frame 0, and so on.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/PostProcessSection.h"
#include "sdf/model/SDFFile.h"

namespace kxtest {

class ModelBuilder {
public:
    using SignalPositions = std::vector<std::pair<int32_t, int32_t>>;
    static constexpr uint32_t kSigned = sdf::model::AbstractSignal::FLAG_SIGNED;
    static constexpr uint32_t kIntel = sdf::model::AbstractSignal::FLAG_INTEL;
    static constexpr uint32_t kNoCoding = sdf::model::AbstractSignal::NO_CODING;

    // A LIN section with a SimplifiedLDF.
    static ModelBuilder lin(const std::string& name = "LIN1", int32_t speed = 19200);
    // A CAN section with a SimplifiedDBC; fd marks it a CAN-FD section.
    static ModelBuilder can(const std::string& name = "CAN1", bool fd = false, uint64_t speed = 500000,
                            uint64_t dataSpeed = 2000000);
    // A device section (no bus description).
    static ModelBuilder device(const std::string& name = "DEVICE");

    // Appends the section to a file (its section number is then its
    // position there); without this the section has no file.
    ModelBuilder& inFile(const std::shared_ptr<sdf::model::SDFFile>& file);

    // LIN nodes.
    ModelBuilder& master(const std::string& name, int32_t timeBase = 5, int32_t jitter = 0);
    ModelBuilder& slave(const std::string& name, int32_t nad);
    // A plain node (the CAN kind).
    ModelBuilder& node(const std::string& name);

    // A LINSignal in a LIN section, a CANSignal in a CAN section (Motorola
    // byte order unless flags hold kIntel).
    ModelBuilder& signal(const std::string& name, int32_t size, uint32_t flags = 0, uint64_t initialValue = 0,
                         uint32_t coding = kNoCoding);
    // A CAN signal multiplexed by the signal at position multiplexer.
    ModelBuilder& multiplexedSignal(const std::string& name, int32_t size, uint32_t flags, int32_t multiplexer,
                                    int64_t multiplexerValue);

    // A LINFrame or CANFrame published by the node at position nodeNumber
    // (-1 for none), carrying the given (signal number, bit offset) pairs.
    // In a CAN-FD section a frame longer than 8 bytes is marked FD.
    ModelBuilder& frame(const std::string& name, uint32_t id, int32_t size, int32_t nodeNumber,
                        const SignalPositions& signals, uint32_t flags = 0);

    // An encoding type with the given encodings, in order.
    ModelBuilder& encodingType(const std::string& name,
                               const std::vector<std::shared_ptr<sdf::model::Encoding>>& encodings);

    // A macro of the section; a non-empty parameter text becomes its comment
    // of macro parameter names ("a;b"), which the link step of build() reads.
    ModelBuilder& macro(const std::string& name, const std::string& parameterNames = "");

    // A table of the section with rows x descriptors.size() default cells;
    // column i takes names[i] where given (else its position's digits).
    ModelBuilder& table(const std::string& name, uint16_t rows, const std::vector<uint16_t>& descriptors,
                        const std::vector<std::string>& names = {});

    // A LIN schedule with one unconditional-frame entry per frame number, or
    // a CAN schedule whose groups are the numbers.
    ModelBuilder& schedule(const std::string& name, const std::vector<int32_t>& frames);

    // A target configuration entry of a device section.
    ModelBuilder& targetConfig(uint32_t optionCode, uint32_t value);

    // The section, post-processed unless asked otherwise; with macros also
    // linked as the model creator links them.
    std::shared_ptr<sdf::model::AbstractSection> build(bool postProcess = true,
                                                       const sdf::model::PostProcessProgress& progress = {});
    template <class S>
    std::shared_ptr<S> buildAs(bool postProcess = true)
    {
        return std::dynamic_pointer_cast<S>(build(postProcess));
    }

    std::shared_ptr<sdf::model::AbstractSection> section() const { return section_; }
    std::shared_ptr<sdf::model::AbstractSimplified> description() const { return description_; }

private:
    explicit ModelBuilder(std::shared_ptr<sdf::model::AbstractSection> section);
    bool isCAN() const;

    std::shared_ptr<sdf::model::AbstractSection> section_;
    std::shared_ptr<sdf::model::AbstractSimplified> description_;
    bool hasMacros_ = false;
};

} // namespace kxtest
