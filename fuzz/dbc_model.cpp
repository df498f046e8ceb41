// Fuzzes the DBC model conversion: the input's bytes build a DBC model
// (counts, names from a small alphabet so that names repeat, identifiers,
// sizes, start bits, byte orders, multiplexing, factors, value tables,
// attributes and links, some of them to nothing), which is then converted
// into an SDF model.

#include "sdf/creator/SDFModelCreator.h"
#include "support/DbcModelBuilder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// A cursor over the input that never runs out: past the end each read yields zero, so a record cut
// short is still completed.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // The first byte read becomes the highest. If only the byte 01 is left, the seven missing ones
    // count as zero and the result is 1 << 56.
    uint64_t word()
    {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | byte();
        return value;
    }
    // Reinterprets the bits instead of converting the number, so infinities, NaN and denormals
    // turn up as well. The bytes 3F F0 followed by six zeros give 1.0.
    double real()
    {
        const uint64_t bits = word();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Byte 10 gives index 2, "Speed"; byte 12 gives the empty name. An exhausted input gives "A".
    std::string name()
    {
        static const char* const names[] = {"A", "B", "Speed", "Mux", "", "A@B", "VFrameFormat", "1"};
        return names[byte() % 8];
    }
    std::string text()
    {
        static const char* const texts[] = {"StandardCAN", "ExtendedCAN_FD", "1", "0", "CAN_FD", ""};
        return texts[byte() % 6];
    }
    bool done() const { return pos_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    Bytes in(data, size);
    kxtest::DbcModelBuilder model;
    std::vector<std::shared_ptr<dbc::model::Node>> nodes;
    std::vector<std::shared_ptr<dbc::model::Message>> messages;
    std::vector<std::shared_ptr<dbc::model::Signal>> signals;
    // Yields null for an empty list, without using up a byte, so records that come before any
    // node, message or signal refer to nothing.
    const auto pick = [&](const auto& list) { return list.empty() ? nullptr : list[in.byte() % list.size()]; };
    // Every pass takes at least the operation byte, so the loop ends after at most 4096 passes.
    while (!in.done()) {
        switch (in.byte() % 12) {
        case 0:
            nodes.push_back(model.node(in.name()));
            break;
        case 1: {
            // Separate statements fix the order of these reads: eight bytes of identifier, then
            // one for the name.
            const uint64_t id = in.word();
            const std::string name = in.name();
            messages.push_back(model.message(id, name, in.byte(), in.byte() & 1 ? pick(nodes) : nullptr));
            break;
        }
        case 2: {
            const std::string name = in.name();
            // The int8_t cast lets this value go negative: byte 200 arrives as -56. The node list
            // is either empty or has one entry, which is null while no node exists.
            auto signal = model.signal(name, pick(messages), static_cast<int8_t>(in.byte()), in.word(),
                                       in.byte() & 1 ? std::vector{pick(nodes)} : std::vector<std::shared_ptr<dbc::model::Node>>{});
            // Takes the full range 0 to 255, not just two byte orders.
            signal->byteOrder = in.byte();
            signal->isUnsigned = in.byte() & 1;
            signal->multiplexer = static_cast<int64_t>(in.word());
            // The list shares ownership with the model, so later records can still change or link
            // this signal.
            signals.push_back(std::move(signal));
            break;
        }
        case 3:
            if (auto signal = pick(signals)) {
                signal->factor = in.real();
                signal->offset = in.real();
                signal->minimum = in.real();
                signal->maximum = in.real();
                signal->unit = in.name();
            }
            break;
        case 4: {
            // An odd byte takes any identifier, mostly one no message has; an even one takes that
            // of an existing message, or 0 if there is none.
            const uint64_t id = in.byte() & 1 ? in.word() : (messages.empty() ? 0 : pick(messages)->id);
            const std::string name = in.name();
            // Reads inside braces run left to right. The second value is a whole number from 0 to
            // 255, while the first can be any double.
            model.valueTable(id, name, {{in.real(), in.text()}, {static_cast<double>(in.byte()), in.text()}});
            break;
        }
        case 5:
            model.enumeration(in.byte() & 1 ? "VFrameFormat" : "CANFD_BRS", {in.text(), in.text(), in.text()});
            break;
        case 6:
            // The default may name an attribute that no enumeration record has defined, and its
            // index may lie beyond the three texts of one.
            if (in.byte() & 1)
                model.defaultIndex(in.byte() & 1 ? "VFrameFormat" : "CANFD_BRS", in.byte());
            else
                model.defaultText(in.byte() & 1 ? "VFrameFormat" : "CANFD_BRS", in.text());
            break;
        case 7: {
            const uint64_t id = messages.empty() ? in.word() : pick(messages)->id;
            if (in.byte() & 1)
                model.messageIndex(in.byte() & 1 ? "VFrameFormat" : "CANFD_BRS", id, in.word());
            else
                model.messageText(in.byte() & 1 ? "VFrameFormat" : "CANFD_BRS", id, in.text());
            break;
        }
        case 8:
            model.busAttribute("Baudrate", in.word());
            break;
        case 9:
            model.bitTiming(in.word());
            break;
        case 10: {
            const std::string name = in.name();
            // The name is drawn from the alphabet, not from the signals made so far, so it may
            // match none of them or several.
            model.signalAttribute("GenSigStartValue", name, in.word());
            break;
        }
        default:
            // A second link of a signal, or a link to a signal outside the model.
            if (auto message = pick(messages)) {
                // An odd byte links a known signal, perhaps one already linked elsewhere, or null
                // if there is none. The signal made for an even byte enters no list, so no later
                // record can pick it.
                if (in.byte() & 1)
                    model.link(message, pick(signals));
                else
                    model.link(message, std::make_shared<dbc::model::Signal>(in.name()));
            }
            break;
        }
    }
    // Constructed last, once the model is complete. The callback discards whatever it is told, and
    // the creator is not used afterwards.
    sdf::serialize::SDFModelCreator creator(model.root(), [](int32_t, int32_t, const std::string&) {});
    return 0;
}
