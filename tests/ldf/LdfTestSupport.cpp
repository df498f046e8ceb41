/*
 * Compares two models section by section and reports differences through the test framework.
 * Objects that refer to each other are compared by name and not by address, because two models own
 * separate objects. Most lists are first turned into lists of strings, so a difference in order or
 * number shows up as readable text. Presence and sizes are asserted before anything is
 * dereferenced or indexed by them, and such a failure ends the comparison at that point. Plain
 * values are only expected to match, so one run can report several of them.
 */
#include "LdfTestSupport.h"

#include <cmath>

namespace ldftest {

namespace {

using namespace ldf;

// Applies the given function to each entry and keeps the order and any duplicates. Two results are
// therefore equal only if the lists agree place by place.
template <class List, class Names>
std::vector<std::string> namesOf(const List& list, Names name)
{
    std::vector<std::string> out;
    for (const auto& entry : list)
        out.push_back(name(entry));
    return out;
}

std::vector<std::string> frameNames(const FrameList& frames)
{
    return namesOf(frames, [](const auto& f) { return nameOf(f.get()); });
}

// Gives one string per entry in the form name/type@offset. A1 with type 0 at offset 1 becomes
// "A1/0@1". The type keeps two entries apart that share a name but differ in kind, and an entry
// without a signal gets type -1.
std::vector<std::string> offsets(const std::vector<SignalOffset>& entries)
{
    return namesOf(entries, [](const SignalOffset& e) {
        return nameOf(e.signal()) + "/" + std::to_string(e.signal() ? e.signal()->getType() : -1) + "@" +
               std::to_string(e.getOffset());
    });
}

// A section that is absent counts as size 0, so it equals one that is present but empty. The loops
// that use this size then run zero times and never dereference the null pointer.
template <class Container>
size_t sizeOf(const std::shared_ptr<Container>& container)
{
    return container ? container->size() : 0;
}

void compareSignals(const Signal& x, const Signal& y)
{
    // Stays in force until the function returns, so each failure below names the signal.
    SCOPED_TRACE("signal " + x.getName());
    EXPECT_EQ(x.getName(), y.getName());
    EXPECT_EQ(x.getSize(), y.getSize());
    EXPECT_EQ(x.isInitValueArray(), y.isInitValueArray());
    // An initial value is either a byte array or a number, and x decides which is read. If y has
    // the other form, the line above has already reported it.
    if (x.isInitValueArray()) {
        // The buffers start as zeros. Only as many bytes as each signal says it has are compared,
        // so a different length fails even if the extra bytes are zero.
        uint8_t bx[8] = {}, by[8] = {};
        x.getInitValueArray(bx);
        y.getInitValueArray(by);
        EXPECT_EQ(std::vector<uint8_t>(bx, bx + x.getInitValueArraySize()),
                  std::vector<uint8_t>(by, by + y.getInitValueArraySize()));
    } else {
        EXPECT_EQ(x.getInitValue(), y.getInitValue());
    }
    EXPECT_EQ(nameOf(x.getPublisher().get()), nameOf(y.getPublisher().get()));
    // Subscribers are offered as a pair of iterators, not as a container, so their names are
    // collected here by hand. The order counts.
    std::vector<std::string> sx, sy;
    for (auto it = x.getSubscribersBegin(); it != x.getSubscribersEnd(); ++it)
        sx.push_back(nameOf(it->get()));
    for (auto it = y.getSubscribersBegin(); it != y.getSubscribersEnd(); ++it)
        sy.push_back(nameOf(it->get()));
    EXPECT_EQ(sx, sy);
}

// Compares the fields of all kinds whatever the kind of the entry is. A value left in a field that
// the kind does not use therefore makes two entries differ, which operator== on entries may
// overlook.
void compareItems(const ScheduleItem& x, const ScheduleItem& y)
{
    EXPECT_EQ(x.getType(), y.getType());
    EXPECT_EQ(nameOf(x.frame()), nameOf(y.frame()));
    EXPECT_EQ(nameOf(x.node()), nameOf(y.node()));
    // Exact comparison of the delay. Entries are printed with four decimals, so 1.25 survives a
    // trip through text, while 1.23456 would come back as 1.2346 and fail here.
    EXPECT_EQ(x.getDelay(), y.getDelay());
    EXPECT_EQ(x.getNAD(), y.getNAD());
    EXPECT_EQ(x.getNewNAD(), y.getNewNAD());
    EXPECT_EQ(x.getSupplierId(), y.getSupplierId());
    EXPECT_EQ(x.getFunctionId(), y.getFunctionId());
    EXPECT_EQ(x.getStartIndex(), y.getStartIndex());
    EXPECT_EQ(x.getPIDs(), y.getPIDs());
    EXPECT_EQ(x.getId(), y.getId());
    EXPECT_EQ(x.getByte(), y.getByte());
    EXPECT_EQ(x.getMask(), y.getMask());
    EXPECT_EQ(x.getInvert(), y.getInvert());
    // The dump has a fixed length of five bytes and the free format data below one of eight.
    // Copying them into vectors compares the contents, where the bare pointers would only compare
    // addresses.
    EXPECT_EQ(std::vector<uint8_t>(x.getDumpData(), x.getDumpData() + 5),
              std::vector<uint8_t>(y.getDumpData(), y.getDumpData() + 5));
    EXPECT_EQ(std::vector<uint8_t>(x.getData(), x.getData() + 8), std::vector<uint8_t>(y.getData(), y.getData() + 8));
}

// Works like the signal comparison: plain values directly, referenced signals and frames by name.
void compareAttributes(const NodeAttribute& x, const NodeAttribute& y)
{
    SCOPED_TRACE("node attribute " + nameOf(x.node()));
    EXPECT_EQ(nameOf(x.node()), nameOf(y.node()));
    EXPECT_EQ(x.getProtocol(), y.getProtocol());
    EXPECT_EQ(x.getConfiguredNAD(), y.getConfiguredNAD());
    EXPECT_EQ(x.getInitialNAD(), y.getInitialNAD());
    EXPECT_EQ(x.getSupplierId(), y.getSupplierId());
    EXPECT_EQ(x.getFunctionId(), y.getFunctionId());
    EXPECT_EQ(x.getVariant(), y.getVariant());
    EXPECT_EQ(nameOf(x.getResponseError().get()), nameOf(y.getResponseError().get()));
    EXPECT_EQ(x.getP2Min(), y.getP2Min());
    EXPECT_EQ(x.getSTMin(), y.getSTMin());
    EXPECT_EQ(x.getNAsTimeout(), y.getNAsTimeout());
    EXPECT_EQ(x.getNCrTimeout(), y.getNCrTimeout());
    // Fault state signals are compared in order, so the same signals in another order count as a
    // difference.
    std::vector<std::string> fx, fy;
    for (auto it = x.getFaultStateSignalsBegin(); it != x.getFaultStateSignalsEnd(); ++it)
        fx.push_back(nameOf(it->get()));
    for (auto it = y.getFaultStateSignalsBegin(); it != y.getFaultStateSignalsEnd(); ++it)
        fy.push_back(nameOf(it->get()));
    EXPECT_EQ(fx, fy);
    std::vector<std::string> cx, cy;
    // Joins frame name and message id, for example "F1=32", so that a right frame with a wrong id
    // still fails.
    for (auto it = x.getConfigurableFramesBegin(); it != x.getConfigurableFramesEnd(); ++it)
        cx.push_back(nameOf(it->frame.get()) + "=" + std::to_string(it->messageId));
    for (auto it = y.getConfigurableFramesBegin(); it != y.getConfigurableFramesEnd(); ++it)
        cy.push_back(nameOf(it->frame.get()) + "=" + std::to_string(it->messageId));
    EXPECT_EQ(cx, cy);
    EXPECT_EQ(x.namedValues(), y.namedValues());
}

} // namespace

// The assertions here only return from this function, and the calling test goes on. After a failed
// one the later sections are not compared, so the first report may hide others.
void expectSameModel(const LINDescriptionFile& a, const LINDescriptionFile& b)
{
    EXPECT_EQ(a.getProtocolVersion(), b.getProtocolVersion());
    EXPECT_EQ(a.getLanguageVersion(), b.getLanguageVersion());
    EXPECT_EQ(a.getSpeed(), b.getSpeed());
    EXPECT_EQ(a.getChannelName(), b.getChannelName());
    EXPECT_EQ(a.fileRevision, b.fileRevision);
    EXPECT_EQ(a.byteOrder, b.byteOrder);

    // The double negation turns the pointers into plain flags, so two masters at different
    // addresses count as equal here. Once the flags agree, testing a alone is enough to
    // dereference both.
    ASSERT_EQ(!!a.nodes.master, !!b.nodes.master);
    if (a.nodes.master) {
        EXPECT_EQ(a.nodes.master->getName(), b.nodes.master->getName());
        EXPECT_EQ(a.nodes.master->getTimeBase(), b.nodes.master->getTimeBase());
        EXPECT_EQ(a.nodes.master->getJitter(), b.nodes.master->getJitter());
        EXPECT_EQ(a.nodes.master->extras(), b.nodes.master->extras());
    }
    auto nodeName = [](const auto& n) { return nameOf(n.get()); };
    EXPECT_EQ(namesOf(a.nodes.slaves, nodeName), namesOf(b.nodes.slaves, nodeName));

    // Through sizeOf, a missing section and an empty one are treated alike. The sections compared
    // with a double negation make that distinction.
    ASSERT_EQ(sizeOf(a.nodeCompositions), sizeOf(b.nodeCompositions));
    for (size_t i = 0; i < sizeOf(a.nodeCompositions); ++i) {
        const auto& x = *(*a.nodeCompositions)[i];
        const auto& y = *(*b.nodeCompositions)[i];
        EXPECT_EQ(x.getName(), y.getName());
        // Must be an assertion, because the loop below indexes y up to the size of x.
        ASSERT_EQ(x.size(), y.size());
        for (size_t j = 0; j < x.size(); ++j) {
            EXPECT_EQ(nameOf(x[j].getNode().get()), nameOf(y[j].getNode().get()));
            // For combined nodes the number of members is compared; the entry itself goes by the
            // name of its node.
            EXPECT_EQ(std::distance(x[j].getNodesBegin(), x[j].getNodesEnd()),
                      std::distance(y[j].getNodesBegin(), y[j].getNodesEnd()));
        }
    }

    ASSERT_EQ(!!a.diagnosticAddresses, !!b.diagnosticAddresses);
    if (a.diagnosticAddresses) {
        // Gives strings such as "S1:33", with the address in decimal.
        auto addr = [](const DiagAddress& d) { return nameOf(d.getNode().get()) + ":" + std::to_string(d.getAddress()); };
        EXPECT_EQ(namesOf(*a.diagnosticAddresses, addr), namesOf(*b.diagnosticAddresses, addr));
    }

    // Signals are paired by position, so one signal inserted early is reported as a size
    // difference instead of a mismatch in each following pair.
    ASSERT_EQ(a.signals.size(), b.signals.size());
    for (size_t i = 0; i < a.signals.size(); ++i)
        compareSignals(*a.signals[i], *b.signals[i]);
    // Only the presence is compared, and nothing is dereferenced afterwards, so a plain
    // expectation is enough.
    EXPECT_EQ(!!a.diagnosticSignals, !!b.diagnosticSignals);

    // A missing list becomes an empty vector and so equals an empty one. The explicit conversion
    // also gives both branches of the conditional the same type.
    EXPECT_EQ(a.dynamicFrames ? std::vector<uint32_t>(*a.dynamicFrames) : std::vector<uint32_t>(),
              b.dynamicFrames ? std::vector<uint32_t>(*b.dynamicFrames) : std::vector<uint32_t>());

    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (size_t i = 0; i < a.frames.size(); ++i) {
        const Frame& x = *a.frames[i];
        const Frame& y = *b.frames[i];
        SCOPED_TRACE("frame " + x.getName());
        EXPECT_EQ(x.getName(), y.getName());
        EXPECT_EQ(x.getId(), y.getId());
        EXPECT_EQ(x.getSize(), y.getSize());
        EXPECT_EQ(nameOf(x.publisher()), nameOf(y.publisher()));
        // Entries are compared through their strings, which covers name, type and offset at once.
        EXPECT_EQ(offsets(x.getSignals()), offsets(y.getSignals()));
    }

    ASSERT_EQ(sizeOf(a.sporadicFrames), sizeOf(b.sporadicFrames));
    for (size_t i = 0; i < sizeOf(a.sporadicFrames); ++i) {
        EXPECT_EQ((*a.sporadicFrames)[i]->getName(), (*b.sporadicFrames)[i]->getName());
        EXPECT_EQ(frameNames((*a.sporadicFrames)[i]->getFrames()), frameNames((*b.sporadicFrames)[i]->getFrames()));
    }
    ASSERT_EQ(sizeOf(a.eventTriggeredFrames), sizeOf(b.eventTriggeredFrames));
    for (size_t i = 0; i < sizeOf(a.eventTriggeredFrames); ++i) {
        const auto& x = *(*a.eventTriggeredFrames)[i];
        const auto& y = *(*b.eventTriggeredFrames)[i];
        EXPECT_EQ(x.getName(), y.getName());
        EXPECT_EQ(x.getId(), y.getId());
        auto table = [](const EventTriggeredFrame& f) {
            auto t = f.getCollisionResolvingScheduleTable();
            return t ? t->getName() : std::string("<none>");
        };
        EXPECT_EQ(table(x), table(y));
        EXPECT_EQ(frameNames(x.getFrames()), frameNames(y.getFrames()));
    }
    EXPECT_EQ(!!a.diagnosticFrames, !!b.diagnosticFrames);

    // Here an absent section differs from an empty one, because the flags are compared before the
    // sizes.
    ASSERT_EQ(!!a.nodeAttributes, !!b.nodeAttributes);
    if (a.nodeAttributes) {
        ASSERT_EQ(a.nodeAttributes->size(), b.nodeAttributes->size());
        for (size_t i = 0; i < a.nodeAttributes->size(); ++i)
            compareAttributes(*(*a.nodeAttributes)[i], *(*b.nodeAttributes)[i]);
    }

    // Tables without entries are not printed.
    auto tables = [](const LINDescriptionFile& f) {
        std::vector<const ScheduleTable*> out;
        for (const auto& t : f.scheduleTables)
            if (t->getItemCount())
                out.push_back(t.get());
        return out;
    };
    // From here on, positions refer to the filtered lists and not to scheduleTables, so the two
    // must not be mixed.
    const auto ta = tables(a), tb = tables(b);
    ASSERT_EQ(ta.size(), tb.size());
    for (size_t i = 0; i < ta.size(); ++i) {
        SCOPED_TRACE("schedule table " + ta[i]->getName());
        EXPECT_EQ(ta[i]->getName(), tb[i]->getName());
        // Guards the inner loop, which reads the entries of both tables by the same index.
        ASSERT_EQ(ta[i]->getItemCount(), tb[i]->getItemCount());
        for (size_t j = 0; j < ta[i]->getItemCount(); ++j)
            compareItems(ta[i]->getItems()[j], tb[i]->getItems()[j]);
    }

    ASSERT_EQ(!!a.signalGroups, !!b.signalGroups);
    if (a.signalGroups) {
        ASSERT_EQ(a.signalGroups->size(), b.signalGroups->size());
        for (size_t i = 0; i < a.signalGroups->size(); ++i) {
            const SignalGroup& x = *(*a.signalGroups)[i];
            const SignalGroup& y = *(*b.signalGroups)[i];
            EXPECT_EQ(x.getName(), y.getName());
            EXPECT_EQ(x.getSize(), y.getSize());
            // The braces build a temporary vector from the iterator pair, because the helper takes
            // a vector and the group offers only iterators.
            EXPECT_EQ(offsets({x.getSignalOffsetsBegin(), x.getSignalOffsetsEnd()}),
                      offsets({y.getSignalOffsetsBegin(), y.getSignalOffsetsEnd()}));
        }
    }

    ASSERT_EQ(!!a.signalEncodingTypes, !!b.signalEncodingTypes);
    if (a.signalEncodingTypes) {
        ASSERT_EQ(a.signalEncodingTypes->size(), b.signalEncodingTypes->size());
        for (size_t i = 0; i < a.signalEncodingTypes->size(); ++i) {
            const auto& x = *(*a.signalEncodingTypes)[i];
            const auto& y = *(*b.signalEncodingTypes)[i];
            SCOPED_TRACE("encoding type " + x.getName());
            EXPECT_EQ(x.getName(), y.getName());
            // Without equal counts the loop below could index past the encodings of y.
            ASSERT_EQ(x.getEncodingCount(), y.getEncodingCount());
            // Both sides are dereferenced so that the encodings are compared by value. The
            // position is added to the message because the trace names only the type.
            for (size_t j = 0; j < x.getEncodingCount(); ++j)
                EXPECT_TRUE(*x.getEncodings()[j] == *y.getEncodings()[j]) << "encoding " << j;
        }
    }

    ASSERT_EQ(!!a.signalRepresentations, !!b.signalRepresentations);
    if (a.signalRepresentations) {
        auto rep = [](const SignalRepresentation& r) {
            std::string s = r.getEncodingType() ? r.getEncodingType()->getName() : "<none>";
            for (const auto& signal : r.getSignals())
                s += "," + nameOf(signal.get());
            return s;
        };
        EXPECT_EQ(namesOf(*a.signalRepresentations, rep), namesOf(*b.signalRepresentations, rep));
    }
}

} // namespace ldftest
