/*
 * Stores, edits, prints and validates the attributes of slave nodes. Writing and checking are
 * independent: the writer prints what is stored, leaving out values that mark themselves as not
 * given, and never consults the check. The check needs the owning file, because the file's
 * language version is the starting point for the node's own protocol version. The section class
 * prints its entries as one block and finds the entry of a node, which the simplified writer uses
 * to obtain the configured NAD.
 */
#include "ldf/NodeAttributes.h"

#include "ldf/LINDescriptionFile.h"
#include "ldf/formatString.h"

#include <algorithm>

namespace ldf {

// Stores the values as given: the protocol text is not normalised as in setProtocol, and no range
// is tested. Each moved parameter feeds exactly one member, so the order of initialisation does
// not matter.
NodeAttribute::NodeAttribute(std::shared_ptr<Node> node, std::string protocol, uint32_t configuredNAD,
                             int32_t initialNAD, int32_t supplierId, int32_t functionId, int32_t variant,
                             std::shared_ptr<GenericSignal> responseError, SignalList faultStateSignals, double p2Min,
                             double stMin, double nAsTimeout, double nCrTimeout,
                             ConfigurableFrameList configurableFrames)
    : node_(std::move(node)), protocol_(std::move(protocol)), configuredNAD_(configuredNAD), initialNAD_(initialNAD),
      supplierId_(supplierId), functionId_(functionId), variant_(variant), responseError_(std::move(responseError)),
      p2Min_(p2Min), stMin_(stMin), nAsTimeout_(nAsTimeout), nCrTimeout_(nCrTimeout),
      faultStateSignals_(std::move(faultStateSignals)), configurableFrames_(std::move(configurableFrames))
{
}

void NodeAttribute::setProtocol(const std::string& protocol)
{
    // The search is case-sensitive and matches anywhere in the text, so "SAE J2602" is stored as
    // "2.0" while "2.1" is kept unchanged.
    const bool standard = protocol.find("J2602") != std::string::npos || protocol.find("ISO") != std::string::npos;
    protocol_ = standard ? "2.0" : protocol;
}

void NodeAttribute::removeFaultStateSignal(const std::shared_ptr<GenericSignal>& signal)
{
    // Compares pointers, not names: every entry sharing this object goes, another signal of the
    // same name stays, and a signal not listed changes nothing.
    std::erase(faultStateSignals_, signal);
}

void NodeAttribute::removeConfigurableFrame(const ConfigurableFrame& entry)
{
    // Removes every entry that compares equal, not just the first.
    std::erase(configurableFrames_, entry);
}

namespace {

// True for "2.1": digits, a point, digits, which read back as a number.
bool isPlainVersionNumber(const std::string& text)
{
    const size_t point = text.find('.');
    auto digits = [&](size_t from, size_t to) {
        return from < to && std::all_of(text.begin() + from, text.begin() + to, [](char c) { return c >= '0' && c <= '9'; });
    };
    // The test for a missing point must come first, since npos + 1 would wrap to 0. "2.1.3" fails
    // because its second part still contains a point, and ".1" fails because its first part is
    // empty.
    return point != std::string::npos && digits(0, point) && digits(point + 1, text.size());
}

} // namespace

void NodeAttribute::write(std::string& out, int indent) const
{
    const int inner = indent + 1;
    appendLine(out, indent, formatString("%s {", nameOf(node_.get()).c_str()));
    // Any other protocol text ("2.2A", "") is quoted, so that it reads back.
    appendLine(out, inner, formatString(isPlainVersionNumber(protocol_) ? "LIN_protocol = %s ;" : "LIN_protocol = \"%s\" ;",
                                        protocol_.c_str()));
    appendLine(out, inner, formatString("configured_NAD = 0x%02x ;", configuredNAD_));
    // A negative value means that no initial NAD was given; 0 is printed as 0x00.
    if (initialNAD_ >= 0)
        appendLine(out, inner, formatString("initial_NAD = 0x%02x ;", static_cast<unsigned>(initialNAD_)));
    // Supplier ids are 15-bit (0x7FFF: none given); function ids are 16-bit,
    // so every function id up to 0xFFFF is printed rather than lost.
    if (supplierId_ <= 0x7FFE && functionId_ <= 0xFFFF) {
        // A variant above 255 counts as not given: 3 yields the three-part form, 256 the form with
        // two ids only.
        if (variant_ <= 255)
            appendLine(out, inner, formatString("product_id = 0x%04x, 0x%04x, %i ;", static_cast<unsigned>(supplierId_),
                                                static_cast<unsigned>(functionId_), variant_));
        else
            appendLine(out, inner, formatString("product_id = 0x%04x, 0x%04x ;", static_cast<unsigned>(supplierId_),
                                                static_cast<unsigned>(functionId_)));
    }
    if (responseError_)
        appendLine(out, inner, formatString("response_error = %s ;", responseError_->getName().c_str()));
    if (!faultStateSignals_.empty()) {
        appendIndent(out, inner);
        out += "fault_state_signals = ";
        for (size_t i = 0; i < faultStateSignals_.size(); ++i) {
            if (i)
                out += ", ";
            out += nameOf(faultStateSignals_[i].get());
        }
        out += " ;\r\n";
    }
    // Pairs each keyword with the member holding its value, so one loop prints the timings in this
    // order. The text is joined in front of the number and is not used as a format string. Values
    // of zero or below are left out.
    static constexpr struct {
        const char* format;
        double NodeAttribute::*value;
    } timings[] = {
        {"P2_min = ", &NodeAttribute::p2Min_},
        {"ST_min = ", &NodeAttribute::stMin_},
        {"N_As_timeout = ", &NodeAttribute::nAsTimeout_},
        {"N_Cr_timeout = ", &NodeAttribute::nCrTimeout_},
    };
    for (const auto& timing : timings)
        if (this->*timing.value > 0.0)
            appendLine(out, inner, timing.format + realText(this->*timing.value, 4) + " ms ;");
    // The block is opened by the first entry that is printed, so a list holding only skipped
    // entries leaves no empty braces behind.
    bool opened = false;
    for (const auto& entry : configurableFrames_) {
        if (entry.messageId < -1)
            continue;
        if (!opened) {
            appendLine(out, inner, "configurable_frames {");
            opened = true;
        }
        // An entry not linked to a frame object is written under the name it was given.
        const char* name = entry.frame ? entry.frame->getName().c_str() : entry.undeclaredName.c_str();
        appendLine(out, inner + 1,
                   entry.messageId >= 0 ? formatString("%s = 0x%02x ;", name, static_cast<unsigned>(entry.messageId))
                                        : formatString("%s ;", name));
    }
    if (opened)
        appendLine(out, inner, "}");
    for (const auto& named : namedValues_)
        appendLine(out, inner, named.name + " = " + named.value + " ;");
    appendLine(out, indent, "}");
}

bool NodeAttribute::check(std::string& message, const LINDescriptionFile* file)
{
    // The result is derived from the text at the end, so leftovers of an earlier call must not
    // remain.
    message.clear();
    if (!file) {
        message = "ldf::NodeAttribute: got NULL pointer as ldf! Unable to check.\n\n";
        return false;
    }
    int fileMajor = 0, fileMinor = 0;
    readVersion(file->getLanguageVersion(), fileMajor, fileMinor);
    // The node's version starts as that of the file, so whatever readVersion does not set from the
    // protocol text keeps the file's value.
    int major = fileMajor, minor = fileMinor;
    readVersion(protocol_, major, minor);
    const bool before21 = major < 2 || (major == 2 && minor == 0);

    // The findings up to the configurable frames accumulate, and several can be reported at once.
    // From there on the first finding returns immediately.
    if (fileMajor < 2)
        message += "Node Attributes can only be used with LDF language version 2.0 and above.\n\n";
    if (!faultStateSignals_.empty() && before21)
        message += "Fault State Signals can only be used with LDF language version 2.1 and above.\n\n";
    if (nAsTimeout_ > 0.0 && before21)
        message += "N_As_Timeout can only be used with LDF language version 2.1 and above.\n\n";
    if (nCrTimeout_ > 0.0 && before21)
        message += "N_Cr_Timeout can only be used with LDF language version 2.1 and above.\n\n";

    bool withIds = false, withoutIds = false;
    // Id 0 counts as an id; every negative value counts as having none.
    for (const auto& entry : configurableFrames_)
        (entry.messageId >= 0 ? withIds : withoutIds) = true;
    if (withIds && withoutIds) {
        message += "You must not mix ConfigurableFrames with and without MessageIDs.\n\n";
        return false;
    }
    if (major < 2) {
        message += "ConfigurableFrames/NodeAttributes can't used with LDF language version lower than 2.0.\n\n";
        return false;
    }
    // Together with the next test this ties the form to the version: 2.0 requires ids, 2.1 and
    // above forbids them. An entry with id 0x10 passes under 2.0 and is rejected under 2.1; an
    // empty list passes both.
    if (major == 2 && minor < 1 && withoutIds) {
        message += "ConfigurableFrames without MessageIDs can only be used with LDF language version 2.1 and above.\n\n";
        return false;
    }
    if (withIds && !(major == 2 && minor < 1)) {
        message += "ConfigurableFrames with MessageIDs can only be used with LDF language version 2.0.\n\n";
        return false;
    }
    // Still false when one of the accumulated findings above was added.
    return message.empty();
}

void NodeAttributes::write(std::string& out, int indent) const
{
    writeSection(out, indent, "Node_attributes {", *this);
}

std::shared_ptr<NodeAttribute> NodeAttributes::findByNode(const std::shared_ptr<Node>& node) const
{
    // Matches by object identity and returns the first hit, so a second attribute block for the
    // same node is never reached through this lookup.
    for (const auto& attribute : *this)
        if (attribute && attribute->node() == node.get())
            return attribute;
    return nullptr;
}

} // namespace ldf
