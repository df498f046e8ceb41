/*
 * Turns encoding types and signal representations into LDF text and validates them. Output is
 * appended to one string passed in by the caller: section writers hand their entries to
 * writeSection, while a single encoding or representation builds its own line. The checks answer
 * false with an explanation in message and leave message alone when they pass. Removal goes by
 * pointer identity, whereas operator== compares the contents of two encodings.
 */
#include "ldf/SignalEncodingTypes.h"

#include "ldf/LINDescriptionFile.h"
#include "ldf/formatString.h"

#include <algorithm>
#include <cmath>

namespace ldf {

namespace {

// Empty text drops the comma along with the quotes: a logical value of 5 gives logical_value,0x05
// ; without text and logical_value,0x05,"on" ; with the text on.
void appendText(std::string& out, const std::string& text)
{
    if (!text.empty())
        out += formatString(",\"%s\"", text.c_str());
}

// Scales and offsets compare within the single-precision value of 0.01.
bool close(double a, double b)
{
    // 1.0 and 1.005 count as equal, 1.0 and 1.01 do not. The relation is not transitive: 0.0
    // matches 0.009 and 0.009 matches 0.018, but 0.0 does not match 0.018, so it cannot back a
    // sort order or a hash.
    return std::fabs(a - b) < static_cast<double>(0.01f);
}

} // namespace

bool operator==(const SignalEncoding& a, const SignalEncoding& b)
{
    // The tags must match before the casts below, which are unchecked and rely on getType naming
    // the real class.
    if (a.getType() != b.getType())
        return false;
    switch (a.getType()) {
    case SignalEncoding::TypeLogical: {
        const auto& x = static_cast<const LogicalSignalEncoding&>(a);
        const auto& y = static_cast<const LogicalSignalEncoding&>(b);
        return x.getValue() == y.getValue() && x.getText() == y.getText();
    }
    case SignalEncoding::TypePhysical: {
        const auto& x = static_cast<const PhysicalSignalEncoding&>(a);
        const auto& y = static_cast<const PhysicalSignalEncoding&>(b);
        return x.getMin() == y.getMin() && x.getMax() == y.getMax() && close(x.getScale(), y.getScale()) &&
               close(x.getOffset(), y.getOffset()) && x.getText() == y.getText();
    }
    // Neither class has data of its own, so equal tags settle it.
    case SignalEncoding::TypeBCD:
    case SignalEncoding::TypeASCII:
        return true;
    // An encoding with a new tag compares unequal even to itself until it gets a case here.
    default:
        return false;
    }
}

void LogicalSignalEncoding::write(std::string& out, int indent) const
{
    appendIndent(out, indent);
    // Two digits are a minimum, not a limit: 300 prints as 0x12C.
    out += formatString("logical_value,0x%02X", value_);
    appendText(out, text_);
    out += " ;\r\n";
}

void PhysicalSignalEncoding::write(std::string& out, int indent) const
{
    appendIndent(out, indent);
    out += formatString("physical_value,%i,%i,", static_cast<int>(min_), static_cast<int>(max_));
    out += realText(scale_, 4);
    out += ',';
    out += realText(offset_, 4);
    appendText(out, text_);
    out += " ;\r\n";
}

void BCDSignalEncoding::write(std::string& out, int indent) const
{
    appendLine(out, indent, "bcd_value ;");
}

void ASCIISignalEncoding::write(std::string& out, int indent) const
{
    appendLine(out, indent, "ascii_value ;");
}

void SignalEncodingType::removeEncoding(const std::shared_ptr<SignalEncoding>& encoding)
{
    // Drops each entry that points to this very object; an equal encoding held in another object
    // stays.
    std::erase(encodings_, encoding);
}

void SignalEncodingType::write(std::string& out, int indent) const
{
    writeSection(out, indent, (name_ + " {").c_str(), encodings_);
}

bool SignalEncodingType::check(std::string& message, const LINDescriptionFile* file)
{
    if (!file) {
        message = "ldf::SignalEncodingType: got NULL pointer as ldf! Could not check.";
        return false;
    }
    if (!file->isEncodingTypeNameUnique(this, name_)) {
        message = "The SignalEncodingType needs an unique, valid name!\nIt may consist of a-z, A-Z, 0-9 and '_'; it "
                  "must start\nwith an alphabetic character or an underscore.";
        return false;
    }
    return true;
}

void SignalEncodingTypes::write(std::string& out, int indent) const
{
    writeSection(out, indent, "Signal_encoding_types {", *this);
}

void SignalRepresentation::removeSignal(const std::shared_ptr<GenericSignal>& signal)
{
    std::erase(signals_, signal);
}

void SignalRepresentation::write(std::string& out, int indent) const
{
    appendIndent(out, indent);
    out += type_ ? type_->getName() : std::string();
    out += ':';
    for (size_t i = 0; i < signals_.size(); ++i) {
        if (i)
            out += ',';
        // A null entry adds an empty name but keeps its comma.
        out += nameOf(signals_[i].get());
    }
    out += ";\r\n";
}

bool SignalRepresentation::check(std::string& message, const LINDescriptionFile*)
{
    // Without a type there is no encoding to restrict the signals, and the lines below dereference
    // type_.
    if (!type_)
        return true;
    // One BCD or ASCII entry is enough for the limit to apply, even beside logical or physical
    // ones.
    const bool bytewise = std::any_of(type_->getEncodingsBegin(), type_->getEncodingsEnd(), [](const auto& e) {
        return e && (e->getType() == SignalEncoding::TypeBCD || e->getType() == SignalEncoding::TypeASCII);
    });
    if (!bytewise)
        return true;
    // Stops at the first signal that is too wide: 64 bits pass, 65 fail.
    for (const auto& signal : signals_)
        if (signal && signal->getSize() > 64) {
            message = formatString("The Signal %s is wider than 64 bits and cannot be read with the BCD or ASCII "
                                   "encoding of '%s'!",
                                   signal->getName().c_str(), type_->getName().c_str());
            return false;
        }
    return true;
}

void SignalRepresentations::write(std::string& out, int indent) const
{
    writeSection(out, indent, "Signal_representation {", *this);
}

} // namespace ldf
