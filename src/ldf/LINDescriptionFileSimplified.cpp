// The simplified line format of an LDF model: one record per node, signal,
// frame, schedule table and encoding type, references given by number.

#include "ldf/LINDescriptionFile.h"
#include "ldf/formatString.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace ldf {

namespace {

// Milliseconds to microseconds, kbit/s to bit/s: times 1000, halves away from zero.
unsigned thousandths(double value)
{
    // Rounding instead of truncating keeps a product that lands just under a whole number from
    // losing one unit. A speed of 19.2 becomes 19200 and a time base of 5 ms becomes 5000. The
    // cast to unsigned expects a value that is not negative.
    return static_cast<unsigned>(std::llround(value * 1000.0));
}

// Appends one record per group of eight continuation lines; every record
// repeats `head`. Nothing at all when there is no line.
void appendGrouped(std::string& out, const std::string& indent, const std::string& head,
                   const std::vector<std::string>& lines)
{
    for (size_t start = 0; start < lines.size(); start += 8) {
        out += indent;
        out += head;
        for (size_t i = start; i < lines.size() && i < start + 8; ++i)
            out += lines[i];
        out += ";\r\n";
    }
}

// Each result starts with its own line break and ends without one, because appendGrouped joins the
// pieces directly and closes the record itself.
std::string encodingLine(const SignalEncoding& encoding)
{
    // The casts are unchecked, so getType() has to agree with the dynamic class of the object. Any
    // type without a case of its own is written as ascii.
    switch (encoding.getType()) {
    case SignalEncoding::TypeLogical: {
        const auto& logical = static_cast<const LogicalSignalEncoding&>(encoding);
        return formatString("\n    logical %u \"%s\"", logical.getValue(), logical.getText().c_str());
    }
    case SignalEncoding::TypePhysical: {
        const auto& physical = static_cast<const PhysicalSignalEncoding&>(encoding);
        return formatString("\n    physical %u %u \"%1.4f\" \"%1.4f\" \"%s\"", physical.getMin(), physical.getMax(),
                            physical.getScale(), physical.getOffset(), physical.getText().c_str());
    }
    case SignalEncoding::TypeBCD:
        return "\n    bcd";
    default:
        return "\n    ascii";
    }
}

} // namespace

// Sections are produced in dependency order: a record can only cite numbers handed out earlier, so
// nodes come before frames, signals before frames, and frames before schedule tables. Null list
// entries are skipped without using up a number. Text is appended to `out`; what it already holds
// stays.
void LINDescriptionFile::writeSimplifiedLDF(std::string& out, int indent, uint32_t options) const
{
    std::string I;
    appendIndent(I, indent);
    const bool withEncodings = (options & SimplifiedWithEncodings) != 0;

    out += I;
    out += formatString("Lheader protocol_version=\"%s\" language_version=\"%s\" speed=%u;\r\n",
                        protocolVersion.c_str(), languageVersion.c_str(), thousandths(speed));

    // Keyed by object address, as are the other number maps, so a reference resolves only when it
    // points at the very object in the declared list. A different object of the same name is not
    // found.
    std::unordered_map<const Node*, unsigned> nodeNumbers;
    out += I;
    out += formatString("\nLnode max_node=%u;\r\n",
                        static_cast<unsigned>(nodes.slaves.size() + (nodes.master ? 1 : 0)));
    // The master takes 0 when there is one, and the slaves follow from 1; without a master the
    // first slave gets 0.
    unsigned nodeNr = 0;
    if (nodes.master) {
        nodeNumbers.emplace(nodes.master.get(), nodeNr);
        out += I;
        out += formatString("Lnode master node_nr=%u name=\"%s\" time_base=%u jitter=%u;\r\n", nodeNr++,
                            nodes.master->getName().c_str(), thousandths(nodes.master->getTimeBase()),
                            thousandths(nodes.master->getJitter()));
    }
    for (const auto& slave : nodes.slaves) {
        if (!slave)
            continue;
        // Attributes are optional per slave; one without them is written with attr_nad=0.
        std::shared_ptr<NodeAttribute> attribute = nodeAttributes ? nodeAttributes->findByNode(slave) : nullptr;
        nodeNumbers.emplace(slave.get(), nodeNr);
        out += I;
        out += formatString("Lnode slave node_nr=%u name=\"%s\" attr_nad=%u ;\r\n", nodeNr++, slave->getName().c_str(),
                            attribute ? attribute->getConfiguredNAD() : 0u);
    }

    // Stays empty when the option bit is clear or the file has no encoding section, which also
    // keeps coding_nr out of the signal records.
    std::unordered_map<const SignalEncodingType*, unsigned> codingNumbers;
    // Buffered because the numbers are needed by the signal records, while the text itself belongs
    // at the end of the output.
    std::string encodingText;
    if (withEncodings && signalEncodingTypes) {
        encodingText += I;
        encodingText += formatString("\nLenctype max_type=%u;\r\n", static_cast<unsigned>(signalEncodingTypes->size()));
        unsigned codingNr = 0;
        for (const auto& type : *signalEncodingTypes) {
            if (!type)
                continue;
            codingNumbers.emplace(type.get(), codingNr);
            std::vector<std::string> lines;
            for (const auto& encoding : type->getEncodings())
                if (encoding)
                    lines.push_back(encodingLine(*encoding));
            appendGrouped(encodingText, I,
                          formatString("Lenctype coding_nr=%u name=\"%s\" max_enc=%u", codingNr, type->getName().c_str(),
                                       static_cast<unsigned>(type->getEncodingCount())),
                          lines);
            // Advances even for a type without encodings, which writes no record, so numbers
            // follow the non-null types of the list.
            ++codingNr;
        }
    }

    // Coding numbers per signal, from the representations in list order.
    std::unordered_map<const GenericSignal*, std::vector<unsigned>> signalCodings;
    if (withEncodings && signalRepresentations)
        for (const auto& representation : *signalRepresentations) {
            // A representation whose encoding type received no number contributes nothing to its
            // signals.
            auto coding = codingNumbers.find(representation.getEncodingType().get());
            if (coding == codingNumbers.end())
                continue;
            // A signal named by several representations collects one number for each, and its
            // record then repeats coding_nr in that order.
            for (const auto& signal : representation.getSignals())
                signalCodings[signal.get()].push_back(coding->second);
        }

    std::unordered_map<const GenericSignal*, unsigned> signalNumbers;
    out += I;
    out += formatString("\nLsignal max_signal=%u;\r\n", static_cast<unsigned>(signals.size()));
    unsigned signalNr = 0;
    for (const auto& signal : signals) {
        if (!signal)
            continue;
        signalNumbers.emplace(signal.get(), signalNr);
        out += I;
        out += formatString("Lsignal signal_nr=%u name=\"%s\" size=%u initval=%u", signalNr++,
                            signal->getName().c_str(), signal->getSize(), signal->getInitValue());
        auto codings = signalCodings.find(signal.get());
        if (codings != signalCodings.end())
            for (unsigned nr : codings->second)
                out += formatString(" coding_nr=%u", nr);
        out += ";\r\n";
    }

    std::unordered_map<const GenericFrame*, unsigned> frameNumbers;
    out += I;
    out += formatString("\nLframe max_frame=%u;\r\n", static_cast<unsigned>(frames.size()));
    unsigned frameNr = 0;
    for (const auto& frame : frames) {
        if (!frame)
            continue;
        // A frame is numbered only if its publisher is the master or a listed slave. With an
        // unresolved publisher on the first frame, the second one becomes frame_nr=0, and schedule
        // items pointing at the first are left out below.
        auto publisher = nodeNumbers.find(frame->publisher());
        if (publisher == nodeNumbers.end())
            continue;
        frameNumbers.emplace(frame.get(), frameNr);
        std::vector<std::string> lines;
        for (const auto& entry : frame->getSignals()) {
            // Signals that have no number are dropped here, and max_signal counts the lines kept
            // rather than the entries of the frame.
            auto signal = signalNumbers.find(entry.signal());
            if (signal != signalNumbers.end())
                lines.push_back(formatString("\n    signal_nr=%u offset=%u", signal->second, entry.getOffset()));
        }
        appendGrouped(out, I,
                      formatString("Lframe frame_nr=%u name=\"%s\" frame_id=%u node_nr=%u size=%u max_signal=%u",
                                   frameNr, frame->getName().c_str(), static_cast<unsigned>(frame->getId()),
                                   publisher->second, static_cast<unsigned>(frame->getLength()),
                                   static_cast<unsigned>(lines.size())),
                      lines);
        ++frameNr;
    }

    out += I;
    out += formatString("\nLschedule max_schedule=%u;\r\n", static_cast<unsigned>(scheduleTables.size()));
    unsigned scheduleNr = 0;
    for (const auto& table : scheduleTables) {
        if (!table)
            continue;
        std::vector<std::string> lines;
        for (const auto& item : table->getItems()) {
            // Only entries of `frames` were numbered, so items without a frame, or with one from
            // another list such as the event-triggered frames, give no line. A kept item with a 10
            // ms delay is written as delay=10000.
            auto frame = frameNumbers.find(item.frame());
            if (item.frame() && frame != frameNumbers.end())
                lines.push_back(formatString("\n    frame_nr=%u delay=%u", frame->second, thousandths(item.getDelay())));
        }
        appendGrouped(out, I,
                      formatString("Lschedule schedule_nr=%u name=\"%s\" max_frame=%u", scheduleNr,
                                   table->getName().c_str(), static_cast<unsigned>(lines.size())),
                      lines);
        // A table left with no lines writes no record but still consumes its number.
        ++scheduleNr;
    }

    out += encodingText;
}

} // namespace ldf
