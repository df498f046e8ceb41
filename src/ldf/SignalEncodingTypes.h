/*
 * Describes how the raw values of signals are to be read. A SignalEncodingType is a named list of
 * encodings, and a SignalRepresentation ties one such type to the signals that use it. The links
 * are shared pointers, so a type reached through a representation can be the same object as the
 * one in the type list, and a change made through either is seen by both. The tag from getType
 * stands in for the concrete class wherever encodings are compared or checked.
 */
#pragma once
// Signal encoding types, their value encodings, and signal representations.

#include "ldf/Checkable.h"
#include "ldf/Signals.h"
#include "ldf/WriterInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ldf {

// Base of the four encodings. A subclass must return its own tag, because operator== picks a
// static_cast by that tag and SignalRepresentation::check finds the bytewise encodings with it.
class SignalEncoding : public WriterInterface {
public:
    // These numbers overlap with the tags of GenericSignal, where 0x80 is a signal and 0x81 a
    // group, so a tag has meaning only within the hierarchy it came from.
    static constexpr int TypeLogical = 0x80;
    static constexpr int TypePhysical = 0x81;
    static constexpr int TypeBCD = 0x82;
    static constexpr int TypeASCII = 0x83;

    virtual ~SignalEncoding() = default;
    virtual int getType() const = 0;
};

// Works on the objects themselves. Comparing two shared pointers only asks whether they point to
// the same encoding, so dereference them to compare values.
bool operator==(const SignalEncoding& a, const SignalEncoding& b);

// Gives one raw value a text. An empty text means there is none, and write then leaves the field
// out.
class LogicalSignalEncoding : public SignalEncoding {
public:
    LogicalSignalEncoding() = default;
    LogicalSignalEncoding(uint32_t value, std::string text) : value_(value), text_(std::move(text)) {}
    void write(std::string& out, int indent) const override;
    int getType() const override { return TypeLogical; }

    void setValue(uint32_t value) { value_ = value; }
    uint32_t getValue() const { return value_; }
    void setText(const std::string& text) { text_ = text; }
    const std::string& getText() const { return text_; }

private:
    uint32_t value_ = 0;
    std::string text_;
};

// Maps a range of raw values to a physical one by scale and offset. The setters do not depend on
// each other, so the fields may be filled in any order.
class PhysicalSignalEncoding : public SignalEncoding {
public:
    PhysicalSignalEncoding() = default;
    PhysicalSignalEncoding(uint32_t min, uint32_t max, double scale, double offset, std::string text)
        : min_(min), max_(max), scale_(scale), offset_(offset), text_(std::move(text)) {}
    void write(std::string& out, int indent) const override;
    int getType() const override { return TypePhysical; }

    void setMin(uint32_t v) { min_ = v; }
    uint32_t getMin() const { return min_; }
    void setMax(uint32_t v) { max_ = v; }
    uint32_t getMax() const { return max_; }
    void setScale(double v) { scale_ = v; }
    double getScale() const { return scale_; }
    void setOffset(double v) { offset_ = v; }
    double getOffset() const { return offset_; }
    void setText(const std::string& text) { text_ = text; }
    const std::string& getText() const { return text_; }

private:
    uint32_t min_ = 0;
    uint32_t max_ = 0;
    // Starts at 0.0 rather than 1.0, so code that builds an encoding through the setters has to
    // supply the scale itself.
    double scale_ = 0.0;
    double offset_ = 0.0;
    std::string text_;
};

// Has no fields: any two instances are equal under operator==, and the line written is a bare
// keyword.
class BCDSignalEncoding : public SignalEncoding {
public:
    void write(std::string& out, int indent) const override;
    int getType() const override { return TypeBCD; }
};

// Stateless like the BCD encoding; only the tag keeps the two unequal.
class ASCIISignalEncoding : public SignalEncoding {
public:
    void write(std::string& out, int indent) const override;
    int getType() const override { return TypeASCII; }
};

// The name is what a representation prints to refer to the type, so renaming the type changes the
// text of each representation that holds it.
class SignalEncodingType : public WriterInterface, public Checkable {
public:
    using EncodingList = std::vector<std::shared_ptr<SignalEncoding>>;

    SignalEncodingType() = default;
    explicit SignalEncodingType(std::string name) : name_(std::move(name)) {}
    SignalEncodingType(std::string name, EncodingList encodings)
        : name_(std::move(name)), encodings_(std::move(encodings)) {}
    // A copy gets its own list but shares the encoding objects, so editing an encoding through one
    // copy shows in the other. Declaring the copies also suppresses the implicit moves, so
    // std::move on a type still copies it.
    SignalEncodingType(const SignalEncodingType&) = default;
    SignalEncodingType& operator=(const SignalEncodingType&) = default;
    void write(std::string& out, int indent) const override;
    virtual ~SignalEncodingType() = default;
    bool check(std::string& message, const LINDescriptionFile* file) override;

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // Keeps insertion order and filters nothing: the same pointer may be added twice, and
    // removeEncoding then takes out both.
    void addEncoding(std::shared_ptr<SignalEncoding> encoding) { encodings_.push_back(std::move(encoding)); }
    void removeEncoding(const std::shared_ptr<SignalEncoding>& encoding);
    void clearEncodings() { encodings_.clear(); }
    const EncodingList& getEncodings() const { return encodings_; }
    // Adding, removing or clearing encodings can invalidate these iterators, so do not change the
    // list while walking it.
    EncodingList::const_iterator getEncodingsBegin() const { return encodings_.begin(); }
    EncodingList::const_iterator getEncodingsEnd() const { return encodings_.end(); }
    size_t getEncodingCount() const { return encodings_.size(); }
    // The line of the text that defines the type; 0 for one not read from a text.
    int getLine() const { return line_; }
    void setLine(int line) { line_ = line; }

private:
    std::string name_;
    EncodingList encodings_;
    int line_ = 0;
};

// The vector base holds the declared types, and it alone is passed on for printing, which is what
// keeps placeholders out of the text. std::vector has no virtual destructor, so do not delete an
// object of this class through a pointer to that base.
class SignalEncodingTypes : public std::vector<std::shared_ptr<SignalEncodingType>>, public WriterInterface {
public:
    void write(std::string& out, int indent) const override;
    virtual ~SignalEncodingTypes() = default;

    // Types named before (or without) their declaration; never printed.
    std::vector<std::shared_ptr<SignalEncodingType>> placeholders;
};

// One line of the representation section, such as Type:a,b; with the type before the colon and its
// signals after it.
class SignalRepresentation : public WriterInterface, public Checkable {
public:
    using SignalList = std::vector<std::shared_ptr<GenericSignal>>;

    SignalRepresentation() = default;
    void write(std::string& out, int indent) const override;
    virtual ~SignalRepresentation() = default;
    // Copied and moved member by member: the destructor's declaration would
    // otherwise leave the lists of these entries copying where they move.
    SignalRepresentation(const SignalRepresentation&) = default;
    // The noexcept matters: std::vector moves copyable elements while growing only if their move
    // constructor cannot throw, and copies them otherwise.
    SignalRepresentation(SignalRepresentation&&) noexcept = default;
    SignalRepresentation& operator=(const SignalRepresentation&) = default;
    SignalRepresentation& operator=(SignalRepresentation&&) noexcept = default;
    // Rejects a BCD or ASCII encoding of a signal wider than 64 bits: such a
    // reading covers at most the 8 bytes of a raw value.
    bool check(std::string& message, const LINDescriptionFile* file) override;

    void setEncodingType(std::shared_ptr<SignalEncodingType> type) { type_ = std::move(type); }
    std::shared_ptr<SignalEncodingType> getEncodingType() const { return type_; }
    void addSignal(std::shared_ptr<GenericSignal> signal) { signals_.push_back(std::move(signal)); }
    void removeSignal(const std::shared_ptr<GenericSignal>& signal);
    void clearSignals() { signals_.clear(); }
    const SignalList& getSignals() const { return signals_; }
    SignalList::const_iterator getSignalsBegin() const { return signals_.begin(); }
    SignalList::const_iterator getSignalsEnd() const { return signals_.end(); }

private:
    // May be null; write then starts the line at the colon, and check has nothing to reject.
    std::shared_ptr<SignalEncodingType> type_;
    SignalList signals_;
};

// Holds its entries by value, unlike SignalEncodingTypes, so growing the list invalidates
// references and pointers to them.
class SignalRepresentations : public std::vector<SignalRepresentation>, public WriterInterface {
public:
    void write(std::string& out, int indent) const override;
    virtual ~SignalRepresentations() = default;
};

} // namespace ldf
