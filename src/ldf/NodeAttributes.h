#pragma once
// The Node_attributes section: one attribute record per node.

#include "ldf/Checkable.h"
#include "ldf/Frames.h"
#include "ldf/Nodes.h"
#include "ldf/Signals.h"
#include "ldf/WriterInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ldf {

// A configurable frame of a node; message id -1 when the file gives none.
// The frame is a declared frame of the file: usually an unconditional
// frame, but also an event-triggered or sporadic one. An entry that names
// no declared frame has none and keeps the name as written, so that the
// entries after it keep their positions.
struct ConfigurableFrame {
    ConfigurableFrame() = default;
    ConfigurableFrame(std::shared_ptr<GenericFrame> frame, int32_t messageId, std::string undeclaredName = {})
        : frame(std::move(frame)), messageId(messageId), undeclaredName(std::move(undeclaredName))
    {
    }

    std::shared_ptr<GenericFrame> frame;
    int32_t messageId = -1;
    std::string undeclaredName;
    bool operator==(const ConfigurableFrame& other) const = default;
};

// An attribute that the model has no field for (a J2602 file's
// "response_tolerance = 38 %"): its name and its value as written.
struct NamedValue {
    std::string name;
    std::string value;
    bool operator==(const NamedValue&) const = default;
};

class NodeAttribute : public WriterInterface, public Checkable {
public:
    using SignalList = std::vector<std::shared_ptr<GenericSignal>>;
    using ConfigurableFrameList = std::vector<ConfigurableFrame>;

    NodeAttribute() = default;
    explicit NodeAttribute(std::shared_ptr<Node> node) : node_(std::move(node)) {}
    NodeAttribute(std::shared_ptr<Node> node, std::string protocol, uint32_t configuredNAD, int32_t initialNAD,
                  int32_t supplierId, int32_t functionId, int32_t variant, std::shared_ptr<GenericSignal> responseError,
                  SignalList faultStateSignals, double p2Min, double stMin, double nAsTimeout, double nCrTimeout,
                  ConfigurableFrameList configurableFrames);
    NodeAttribute(const NodeAttribute&) = default;
    NodeAttribute& operator=(const NodeAttribute&) = default;
    void write(std::string& out, int indent) const override;
    virtual ~NodeAttribute() = default;
    // Collects its messages, each ending in "\n\n".
    bool check(std::string& message, const LINDescriptionFile* file) override;

    void setNode(std::shared_ptr<Node> node) { node_ = std::move(node); }
    std::shared_ptr<Node> getNode() const { return node_; }
    const Node* node() const { return node_.get(); }
    // Stores "2.0" for a text that names J2602 or ISO.
    void setProtocol(const std::string& protocol);
    const std::string& getProtocol() const { return protocol_; }
    void setConfiguredNAD(uint32_t nad) { configuredNAD_ = nad; }
    uint32_t getConfiguredNAD() const { return configuredNAD_; }
    void setInitialNAD(int32_t nad) { initialNAD_ = nad; }
    int32_t getInitialNAD() const { return initialNAD_; }
    void setSupplierId(int32_t id) { supplierId_ = id; }
    int32_t getSupplierId() const { return supplierId_; }
    void setFunctionId(int32_t id) { functionId_ = id; }
    int32_t getFunctionId() const { return functionId_; }
    void setVariant(int32_t variant) { variant_ = variant; }
    int32_t getVariant() const { return variant_; }
    void setResponseError(std::shared_ptr<GenericSignal> signal) { responseError_ = std::move(signal); }
    std::shared_ptr<GenericSignal> getResponseError() const { return responseError_; }
    void setP2Min(double ms) { p2Min_ = ms; }
    double getP2Min() const { return p2Min_; }
    void setSTMin(double ms) { stMin_ = ms; }
    double getSTMin() const { return stMin_; }
    void setNAsTimeout(double ms) { nAsTimeout_ = ms; }
    double getNAsTimeout() const { return nAsTimeout_; }
    void setNCrTimeout(double ms) { nCrTimeout_ = ms; }
    double getNCrTimeout() const { return nCrTimeout_; }

    void addFaultStateSignal(std::shared_ptr<GenericSignal> signal) { faultStateSignals_.push_back(std::move(signal)); }
    void removeFaultStateSignal(const std::shared_ptr<GenericSignal>& signal);
    void clearFaultStateSignals() { faultStateSignals_.clear(); }
    size_t getFaultStateSignalCount() const { return faultStateSignals_.size(); }
    SignalList::const_iterator getFaultStateSignalsBegin() const { return faultStateSignals_.begin(); }
    SignalList::const_iterator getFaultStateSignalsEnd() const { return faultStateSignals_.end(); }

    void addConfigurableFrame(const ConfigurableFrame& entry) { configurableFrames_.push_back(entry); }
    void removeConfigurableFrame(const ConfigurableFrame& entry);
    void clearConfigurableFrames() { configurableFrames_.clear(); }
    size_t getConfigurableFrameCount() const { return configurableFrames_.size(); }
    ConfigurableFrameList::const_iterator getConfigurableFramesBegin() const { return configurableFrames_.begin(); }
    ConfigurableFrameList::const_iterator getConfigurableFramesEnd() const { return configurableFrames_.end(); }
    // The frame of the entry at that position of the list; null for a
    // position the list does not have and for an entry without a frame.
    const GenericFrame* configurableFrameAt(int64_t position) const
    {
        if (position < 0 || static_cast<uint64_t>(position) >= configurableFrames_.size())
            return nullptr;
        return configurableFrames_[static_cast<size_t>(position)].frame.get();
    }

    // The other attributes of the block, in file order.
    std::vector<NamedValue>& namedValues() { return namedValues_; }
    const std::vector<NamedValue>& namedValues() const { return namedValues_; }

private:
    std::shared_ptr<Node> node_;
    std::string protocol_;
    uint32_t configuredNAD_ = 1;
    int32_t initialNAD_ = -1;
    int32_t supplierId_ = 0x7FFF;
    int32_t functionId_ = 0x7FFF;
    int32_t variant_ = 256;
    std::shared_ptr<GenericSignal> responseError_;
    double p2Min_ = 0.0;
    double stMin_ = 0.0;
    double nAsTimeout_ = 0.0;
    double nCrTimeout_ = 0.0;
    SignalList faultStateSignals_;
    ConfigurableFrameList configurableFrames_;
    std::vector<NamedValue> namedValues_;
};

class NodeAttributes : public std::vector<std::shared_ptr<NodeAttribute>>, public WriterInterface {
public:
    void write(std::string& out, int indent) const override;
    virtual ~NodeAttributes() = default;
    // The first record whose node is that very node object, or empty.
    std::shared_ptr<NodeAttribute> findByNode(const std::shared_ptr<Node>& node) const;
};

} // namespace ldf
