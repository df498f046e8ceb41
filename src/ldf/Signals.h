#pragma once
// Signals of an LDF file: standard signals, signal groups, placements and
// the fixed diagnostic signals.

#include "ldf/Checkable.h"
#include "ldf/Nodes.h"
#include "ldf/WriterInterface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ldf {

class GenericSignal : public Checkable {
public:
    static constexpr int TypeGeneric = 0;
    static constexpr int TypeSignal = 0x80;
    static constexpr int TypeGroup = 0x81;

    GenericSignal() = default;
    explicit GenericSignal(std::string name, uint32_t size = 0) : name_(std::move(name)), size_(size) {}
    bool check(std::string&, const LINDescriptionFile*) override { return true; }
    virtual ~GenericSignal() = default;
    virtual void setName(const std::string& name) { name_ = name; }
    virtual const std::string& getName() const { return name_; }
    virtual void setSize(uint32_t bits) { size_ = bits; }
    virtual uint32_t getSize() const { return size_; }
    virtual int getType() const { return TypeGeneric; }
    // The line of the text that declares the signal; 0 for one not read from a text.
    int getLine() const { return line_; }
    void setLine(int line) { line_ = line; }

private:
    std::string name_;
    uint32_t size_ = 0;
    int line_ = 0;
};

// A signal, a signal group or a placeholder at a bit position.
class SignalOffset : public WriterInterface {
public:
    SignalOffset() = default;
    SignalOffset(std::shared_ptr<GenericSignal> signal, uint32_t offset) : signal_(std::move(signal)), offset_(offset) {}
    void write(std::string& out, int indent) const override;
    virtual ~SignalOffset() = default;
    // Copied and moved member by member: the destructor's declaration would
    // otherwise leave the lists of these entries copying where they move.
    SignalOffset(const SignalOffset&) = default;
    SignalOffset(SignalOffset&&) noexcept = default;
    SignalOffset& operator=(const SignalOffset&) = default;
    SignalOffset& operator=(SignalOffset&&) noexcept = default;

    void setSignal(std::shared_ptr<GenericSignal> signal) { signal_ = std::move(signal); }
    std::shared_ptr<GenericSignal> getSignal() const { return signal_; }
    const GenericSignal* signal() const { return signal_.get(); }
    void setOffset(uint32_t offset) { offset_ = offset; }
    uint32_t getOffset() const { return offset_; }
    bool operator==(const SignalOffset& other) const { return signal_ == other.signal_ && offset_ == other.offset_; }

private:
    std::shared_ptr<GenericSignal> signal_;
    uint32_t offset_ = 0;
};

class Signal : public WriterInterface, public GenericSignal {
public:
    using NodeList = std::vector<std::shared_ptr<Node>>;
    static constexpr size_t MaxInitBytes = 8;

    Signal() = default;
    explicit Signal(std::string name) : GenericSignal(std::move(name)) {}
    Signal(std::string name, uint32_t size, uint32_t initValue, std::shared_ptr<Node> publisher, NodeList subscribers);
    Signal(std::string name, uint32_t size, const uint8_t* initBytes, std::shared_ptr<Node> publisher,
           NodeList subscribers);
    Signal(const Signal&) = default;
    Signal& operator=(const Signal&) = default;

    void write(std::string& out, int indent) const override;
    int getType() const override { return TypeSignal; }
    bool check(std::string& message, const LINDescriptionFile* file) override;

    bool isInitValueArray() const { return byteArray_; }
    void setInitValue(uint32_t value);
    uint32_t getInitValue() const;
    void setInitValueArray(const uint8_t* bytes, size_t count);
    // Copies the initial value's bytes, one per started 8 bits of the size
    // and at most 8 (the storage holds no more), into `destination`.
    void getInitValueArray(uint8_t* destination) const;
    // The number of bytes getInitValueArray copies.
    size_t getInitValueArraySize() const;

    void setPublisher(std::shared_ptr<Node> node) { publisher_ = std::move(node); }
    std::shared_ptr<Node> getPublisher() const { return publisher_; }
    void addSubscriber(std::shared_ptr<Node> node) { subscribers_.push_back(std::move(node)); }
    void removeSubscriber(const std::shared_ptr<Node>& node);
    void clearSubscribers() { subscribers_.clear(); }
    NodeList::const_iterator getSubscribersBegin() const { return subscribers_.begin(); }
    NodeList::const_iterator getSubscribersEnd() const { return subscribers_.end(); }

private:
    bool byteArray_ = false;
    std::array<uint8_t, MaxInitBytes> init_{};
    std::shared_ptr<Node> publisher_;
    NodeList subscribers_;
};

class Signals : public std::vector<std::shared_ptr<Signal>>, public WriterInterface {
public:
    void write(std::string& out, int indent) const override;
    virtual ~Signals() = default;

    // Signals named before (or without) their declaration; never printed.
    std::vector<std::shared_ptr<GenericSignal>> placeholders;
};

class SignalGroup : public WriterInterface, public GenericSignal {
public:
    using OffsetList = std::vector<SignalOffset>;

    SignalGroup() = default;
    explicit SignalGroup(std::string name) : GenericSignal(std::move(name)) {}
    SignalGroup(std::string name, uint32_t size, OffsetList entries);
    SignalGroup(const SignalGroup&) = default;
    SignalGroup& operator=(const SignalGroup&) = default;

    void write(std::string& out, int indent) const override;
    int getType() const override { return TypeGroup; }
    bool check(std::string& message, const LINDescriptionFile* file) override;

    void addSignalOffset(const SignalOffset& entry) { entries_.push_back(entry); }
    void removeSignalOffset(const SignalOffset& entry);
    void clearSignalOffsets() { entries_.clear(); }
    OffsetList::const_iterator getSignalOffsetsBegin() const { return entries_.begin(); }
    OffsetList::const_iterator getSignalOffsetsEnd() const { return entries_.end(); }

private:
    OffsetList entries_;
};

class SignalGroups : public std::vector<std::shared_ptr<SignalGroup>>, public WriterInterface {
public:
    void write(std::string& out, int indent) const override;
    virtual ~SignalGroups() = default;
};

class DiagnosticSignals : public WriterInterface {
public:
    void write(std::string& out, int indent) const override;
    virtual ~DiagnosticSignals() = default;
};

// Marks the bits of signal placements in a 64-bit frame or group and
// reports the first entry that is missing, leaves the 64 bits or overlaps.
// `highest` is the highest bit reached; answers false with a message.
bool layOutSignals(const std::vector<SignalOffset>& entries, std::string& message, int& highest);

const std::string& nameOf(const GenericSignal* signal);

} // namespace ldf
