// The writers of the emulation setup and its signal functions in format 2
// and every format 3 generation, called directly and through the traversal,
// and the round trip of emulation setups through the readers.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/Sigfunc.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFSerializerFactory.h"
#include "support/CapturingSink.h"
#include "support/ModelBuilder.h"
#include "support/ModelCompare.h"
#include "support/SdfWriting.h"
#include "support/StreamDump.h"

using namespace sdf::model;
using namespace sdf::serialize;
using kxtest::CapturingSink;
using kxtest::plainStream;
using Lines = std::vector<std::string>;
using Parameters = std::vector<int64_t>;

namespace {

// A LIN section with a master and two slaves, signals s0 (8 bits), s1 (8)
// and s2 (16), frame 0 of 4 bytes carrying them at bits 0, 8 and 16, and
// frame 1 of 8 bytes carrying s0 at bit 0.
struct EmulationModel {
    std::shared_ptr<SDFFile> file;
    std::shared_ptr<AbstractSection> section;
    std::shared_ptr<EmulationSetup> setup;

    explicit EmulationModel(uint32_t version = 300) : file(SDFFile::create(0, "", version))
    {
        section = kxtest::ModelBuilder::lin("L")
                      .inFile(file)
                      .master("M")
                      .slave("S1", 1)
                      .slave("S2", 2)
                      .signal("s0", 8)
                      .signal("s1", 8)
                      .signal("s2", 16)
                      .frame("F0", 0x10, 4, 1, {{0, 0}, {1, 8}, {2, 16}})
                      .frame("F1", 0x11, 8, 2, {{0, 0}})
                      .build();
        setup = section->getEmulationSetup();
    }
    std::shared_ptr<Sigfunc> add(const std::string& name, const Parameters& parameters)
    {
        auto function = std::make_shared<Sigfunc>(name);
        function->setParent(setup);
        function->setParameters(parameters);
        function->updateSDFSupport(section);
        return function;
    }
    template <class Link>
    void link(int node)
    {
        std::make_shared<Link>(setup, section->getSimplified()->getChild<AbstractNode>(uint64_t(node)))
            ->setParent(section);
    }
};

// The defaults of a type, on frame 1 (8 bytes), with every frame check met.
Parameters onFrame1(int type)
{
    if (type >= 10) {
        Parameters p(12, 0);
        p[0] = 1;
        p[1] = type;
        return p;
    }
    Parameters p = Sigfunc::getTypeDescription(type)->defaults;
    if (type >= 2) {
        p[2] = 1;
        p[3] = 2;
        p[4] = 0;
        p[8] = 0;
        p[9] = 1;
    }
    return p;
}

Parameters with(Parameters p, std::initializer_list<std::pair<size_t, int64_t>> values)
{
    for (const auto& [position, value] : values)
        p[position] = value;
    return p;
}

Parameters firstOf(const Parameters& p, size_t n) { return Parameters(p.begin(), p.begin() + long(n)); }

std::shared_ptr<SDFSerializer> writerFor(CapturingSink& sink, uint32_t version)
{
    auto writer = createSerializer(&sink, 0, {}, false, 0xFFFFFFFFu, version);
    writer->sectionBegin(0, "L", "", 0, 0); // format 2 writes only inside its section
    sink.clear();
    return writer;
}

struct Written {
    Lines lines;
    std::string error; // the first error, empty without one
    uint32_t errorElement = 0;
};

Written run(uint32_t version, const std::function<void(SDFSerializer&)>& calls)
{
    CapturingSink sink;
    auto writer = writerFor(sink, version);
    calls(*writer);
    Written out{plainStream(sink.bytes()), "", 0};
    if (writer->hasError()) {
        out.error = sink.errors().front().text;
        out.errorElement = sink.errors().front().elementIndex;
    }
    return out;
}

// One function written in a pass after a list head that expects it: the
// message, "error: <text>", or "<none>".
std::string one(uint32_t version, const Parameters& p, int32_t pass, const std::shared_ptr<AbstractSection>& section)
{
    const Written r = run(version, [&](SDFSerializer& w) {
        w.sigfuncsBegin(1, 1, 1);
        w.sigfunc(0, "f", p, pass, section);
    });
    if (!r.error.empty())
        return "error: " + r.error;
    return r.lines.size() > 1 ? r.lines[1] : "<none>";
}

// The count N of a parameter list message.
std::string countOf(const std::string& line)
{
    const std::string marker = "functype=4 ";
    const size_t at = line.find(marker);
    return at == std::string::npos ? line : line.substr(at + marker.size(), line.find(' ', at + marker.size()) - at - marker.size());
}

TEST(SDFSigfuncWriter, ParameterCountPerTypeAndVersion)
{
    EmulationModel m;
    const std::map<uint32_t, std::vector<std::string>> expected{
        {306, {"8", "8", "10", "10", "10", "10", "13", "26", "15", "17"}},
        {312, {"8", "8", "14", "14", "14", "14", "17", "30", "15", "17"}},
        {315, {"8", "8", "14", "14", "14", "14", "17", "30", "15", "17"}},
        {317, {"8", "8", "14", "14", "14", "14", "17", "30", "15", "17"}},
    };
    for (const auto& [version, counts] : expected) {
        for (int type = 0; type < 10; ++type)
            EXPECT_EQ(countOf(one(version, onFrame1(type), 0, m.section)), counts[size_t(type)])
                << version << " type " << type;
        // Type 10 is written, then refused for its unknown type.
        EXPECT_EQ(one(version, onFrame1(10), 0, m.section), "error: Not Supported parameter list length!") << version;
    }
    // The whole message: P0 … P(N-1) as 64-bit values.
    EXPECT_EQ(one(306, with(onFrame1(3), {{7, int64_t(1) << 40}}), 0, m.section),
              "sigfunc sigfunc_nr=0 name=str:\"f\" functype=4 10 1 3 1 2 0 0 0 1099511627776 0 1");
}

TEST(SDFSigfuncWriter, FrameChecksFailAtTheirBoundaries)
{
    EmulationModel m;
    struct Case {
        uint32_t version;
        int type;
        std::initializer_list<std::pair<size_t, int64_t>> values;
        std::string expected; // "ok" or the refusal
    };
    const int64_t counterAt60 = (60 << 8) | 4, counterAt61 = (61 << 8) | 4;
    const Case cases[] = {
        {306, 3, {{9, 99}}, "CRC frame index is invalid"},
        {306, 3, {{2, 8}, {3, 0}}, "ok"},
        {306, 3, {{2, 9}, {3, 0}}, "Input block exceeds frame_len"},
        {312, 3, {{2, 4}, {3, 4}}, "ok"},
        {312, 3, {{2, 4}, {3, 5}}, "CRC Input block exceeds frame length"},
        {306, 3, {{4, 7}}, "ok"},
        {306, 3, {{4, 8}}, "CRC-Value mapping exceeds frame_len"},
        {306, 4, {{4, 6}}, "ok"},
        {312, 4, {{4, 7}}, "CRC-Value mapping exceeds frame length"},
        {315, 8, {{4, 6}}, "ok"},
        {315, 8, {{4, 7}}, "CRC-Value mapping exceeds frame length"},
        {317, 9, {{4, 7}}, "ok"},
        {317, 9, {{4, 8}}, "CRC-Value mapping exceeds frame length"},
        // Types 8 and 9 are checked from the version that knows them.
        {312, 8, {{9, 99}}, "ok"},
        {315, 8, {{9, 99}}, "CRC frame index is invalid"},
        {315, 9, {{9, 99}}, "ok"},
        {317, 9, {{9, 99}}, "CRC frame index is invalid"},
        {306, 6, {{8, counterAt60}}, "ok"},
        {306, 6, {{8, counterAt61}}, "CRC-Counter-Value mapping exceeds frame_len"},
        {312, 7, {{8, counterAt61}}, "CRC-Counter-Value mapping exceeds frame length"},
        {315, 8, {{8, counterAt61}}, "CRC-Counter-Value mapping exceeds frame length"},
        {317, 9, {{8, counterAt61}}, "CRC-Counter-Value mapping exceeds frame length"},
        {306, 3, {{8, counterAt61}}, "ok"}, // no counter in a CRC 8
        // The DataID nibble in the last four bits of the frame, and one bit on.
        {306, 6, {{10, 3}, {12, 60}}, "ok"},
        {306, 6, {{10, 3}, {12, 61}}, "DataID nibble mapping exceeds frame_len"},
        {312, 6, {{10, 3}, {12, 61}}, "DataID nibble mapping exceeds frame length"},
        {312, 6, {{10, 2}, {12, 61}}, "ok"},
    };
    for (const auto& c : cases) {
        const std::string got = one(c.version, with(onFrame1(c.type), c.values), 0, m.section);
        EXPECT_EQ(got.rfind("error: ", 0) == 0 ? got.substr(7) : "ok", c.expected) << c.version << " type " << c.type;
    }
}

TEST(SDFSigfuncWriter, ClassicDefinitionsAndTriggers)
{
    EmulationModel m;
    Parameters autosar2 = with(onFrame1(7), {{7, 5}, {8, (8 << 8) | 4}, {9, 0}});
    for (size_t i = 10; i < 26; ++i)
        autosar2[i] = int64_t(i);
    const std::string ar2Tail = " 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25";
    const std::string head = "sigfunc sigfunc_nr=0 name=str:\"f\" ";
    struct Case {
        uint32_t version;
        Parameters p;
        int32_t pass;
        std::string expected;
    };
    const Case cases[] = {
        {200, {1, 0, 0, 5, 100, 2, 3, 10}, 0, head + "functype=2 funcmode=1 startval=5 endval=100 inc=2 flags=1"},
        {200, {1, 5, 1, 2, 0, 1, 7, 0, 0, 0, 0, 0, 0, 0}, 0, head + "functype=3 funcmode=3 startval=1 endval=2 inc=1 flags=7"},
        {200, onFrame1(3), 0, head + "functype=3 funcmode=1 startval=1 endval=2 inc=0 flags=0"},
        {300, onFrame1(3), 0, head + "functype=3 funcmode=1 startval=1 endval=2 inc=0 flags=0 1 255"},
        {300, with(onFrame1(6), {{7, 5}, {10, 2}, {11, 9}}), 0, head + "functype=3 funcmode=4 startval=1 endval=2 inc=0 flags=29 4 5 0 9 2"},
        // The signal at the counter's bit of frame 0 (s1 at bit 8); 0 when
        // the frame index names no frame.
        {300, autosar2, 0, head + "functype=3 funcmode=5 startval=1 endval=2 inc=255 flags=47 18 5 1" + ar2Tail},
        {300, with(autosar2, {{9, 99}}), 0, head + "functype=3 funcmode=5 startval=1 endval=2 inc=255 flags=47 18 5 0" + ar2Tail},
        {300, with(autosar2, {{9, 99}}), 1, "error: CRC frame index is invalid"},
        {200, onFrame1(10), 0, "error: trying to serialize an invalid Signal Function"},
        {305, onFrame1(10), 0, "error: trying to serialize an invalid Signal Function"},
        // Triggers: the counters name their signal and frame or time base.
        {200, {1, 0, 2, 0, 9, 1, 0, 10}, 2, "sigfunc time sigfunc_nr=0 signal_nr=2 timebase=10"},
        {200, {1, 0, 2, 0, 9, 1, 0, 10}, 1, "<none>"},
        {200, {1, 1, 2, 0, 9, 1, 0, 1}, 1, "sigfunc frame sigfunc_nr=0 signal_nr=2 frame_nr=1"},
        {200, {1, 1, 2, 0, 9, 1, 0, 1}, 2, "<none>"},
        // A checksum names the signal at its CRC byte (frame 0: s1 at byte 1).
        {200, with(onFrame1(2), {{9, 0}, {4, 1}}), 1, "sigfunc frame sigfunc_nr=0 signal_nr=1 frame_nr=0"},
        {200, with(onFrame1(2), {{9, 0}, {4, 3}}), 1, "error: Could not map signal"},
        {200, with(onFrame1(2), {{9, 0}, {2, 3}, {3, 2}}), 1, "error: Parameters exceed frame_len"},
        {200, with(onFrame1(2), {{9, 0}, {4, 5}}), 1, "error: Parameters exceed frame_len"},
        {200, with(onFrame1(2), {{9, 7}}), 1, "error: CRC frame index is invalid"},
        // The AUTOSAR CRCs have triggers from 3.00: the signal at the input
        // block, 0 without one.
        {200, with(onFrame1(6), {{9, 0}}), 1, "<none>"},
        {300, with(onFrame1(6), {{9, 0}}), 1, "sigfunc frame sigfunc_nr=0 signal_nr=1 frame_nr=0"},
        {305, with(onFrame1(7), {{9, 0}, {2, 3}, {3, 1}}), 1, "sigfunc frame sigfunc_nr=0 signal_nr=0 frame_nr=0"},
        {305, onFrame1(8), 1, "<none>"},
        // From 3.06 the later passes write nothing.
        {306, onFrame1(3), 1, "<none>"},
        {321, onFrame1(0), 2, "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(one(c.version, c.p, c.pass, m.section), c.expected) << c.version << " pass " << c.pass;
}

TEST(SDFSigfuncWriter, CountsNamesAndShortLists)
{
    EmulationModel m;
    const auto counter = onFrame1(0), crc8 = onFrame1(3);
    const auto definitions = [&](uint32_t version, int32_t announced, const Parameters& p) {
        return run(version, [&](SDFSerializer& w) {
            w.sigfuncsBegin(announced, p[1] == 0 ? 0 : announced, p[1] == 0 ? announced : 0);
            w.sigfunc(0, "f", p, 0, m.section);
        });
    };
    // One function more than announced: format 2 writes it, format 3 refuses.
    const Written format2 = run(200, [&](SDFSerializer& w) {
        w.sigfuncsBegin(0, 0, 0);
        w.sigfunc(0, "f", crc8, 0, m.section);
        w.sigfuncsEnd();
    });
    EXPECT_EQ(format2.lines.size(), 2u);
    EXPECT_EQ(format2.error, "");
    for (const uint32_t version : {300u, 306u, 314u})
        EXPECT_EQ(definitions(version, 0, crc8).error, "trying to serialize more sigfuncs than func_max specifies");
    for (const uint32_t version : {315u, 317u})
        EXPECT_EQ(definitions(version, 0, onFrame1(9)).error, "trying to serialize more signal functions than specified");

    // The end check names what is missing.
    struct EndCase {
        uint32_t version;
        int32_t functions, frames, times;
        std::vector<int32_t> passes;
        std::string error;
    };
    const EndCase ends[] = {
        {200, 2, 0, 0, {0}, "missing sigfuncs"},
        {200, 1, 1, 0, {0}, "missing frame sigfuncs"},
        {305, 1, 1, 1, {0, 1}, "missing time sigfuncs"},
        {305, 1, 1, 0, {0, 1, 2}, ""},
        // From 3.06 the definition counts its kind and the later passes clear
        // the rest.
        {306, 1, 1, 1, {0}, "missing time sigfuncs"},
        {306, 1, 1, 1, {0, 1, 2}, ""},
        {306, 2, 1, 1, {0, 1, 2}, "missing sigfuncs"},
    };
    for (const auto& e : ends) {
        const Written r = run(e.version, [&](SDFSerializer& w) {
            w.sigfuncsBegin(e.functions, e.frames, e.times);
            for (const int32_t pass : e.passes)
                w.sigfunc(0, "f", crc8, pass, m.section);
            w.sigfuncsEnd();
        });
        EXPECT_EQ(r.error, e.error) << e.version << " " << e.functions << e.frames << e.times;
    }
    const Written head = run(300, [](SDFSerializer& w) { w.sigfuncsBegin(3, 2, 1); });
    EXPECT_EQ(head.lines, (Lines{"sigfunc func_max=3 framefunc_max=2 timefunc_max=1"}));

    // A name of 65 characters is refused right after "sigfunc_nr".
    const std::string name65(65, 'n');
    for (const uint32_t version : {200u, 300u, 306u, 317u}) {
        const Written r = run(version, [&](SDFSerializer& w) {
            w.sigfuncsBegin(1, 0, 1);
            w.sigfunc(0, name65, counter, 0, m.section);
        });
        EXPECT_EQ(r.error, "The name of the Signal Function \"" + name65 + "\" exeeds the Limit of 64 characters.");
        EXPECT_EQ(r.errorElement, 2u) << version; // the message start and "sigfunc_nr"
        EXPECT_EQ(r.lines.size(), 1u);
    }

    // A list shorter than what a writer reads is a writer error naming the
    // function; nothing is written.
    struct Short {
        uint32_t version;
        Parameters p;
        int32_t pass;
        size_t reads;
    };
    const Short shorts[] = {
        {200, {1, 0, 0, 0}, 0, 7},
        {200, {1}, 0, 2},
        {200, firstOf(crc8, 9), 1, 10},
        {200, firstOf(counter, 7), 2, 8},
        {300, firstOf(onFrame1(7), 25), 0, 26},
        {300, firstOf(onFrame1(6), 11), 0, 12},
        {306, firstOf(crc8, 9), 0, 10},
        {312, firstOf(onFrame1(6), 16), 0, 17},
        {317, firstOf(onFrame1(9), 16), 0, 17},
    };
    for (const auto& s : shorts) {
        const Written r = run(s.version, [&](SDFSerializer& w) {
            w.sigfuncsBegin(1, 1, 1);
            w.sigfunc(0, "short one", s.p, s.pass, m.section);
        });
        EXPECT_EQ(r.error, "The parameter list of the Signal Function \"short one\" holds " + std::to_string(s.p.size()) +
                               " values, its writer reads " + std::to_string(s.reads) + ".")
            << s.version;
        EXPECT_EQ(r.lines.size(), 1u);
    }
}

Lines emulationBlock(const std::shared_ptr<SDFFile>& file, uint32_t version, bool device = false)
{
    CapturingSink sink(65536);
    auto writer = createSerializer(&sink, 0, {}, device, 0xFFFFFFFFu, version);
    SDFDataSerialize(file, writer.get()).serialize();
    if (writer->hasError())
        return {"error: " + sink.errors().front().text};
    return kxtest::streamBlock(plainStream(sink.bytes()), "emulation_setup_begin", "emulation_setup_end");
}

TEST(SDFEmulationWalker, CounterAndCRCInFormat2And3_06)
{
    EmulationModel m;
    m.link<EmulatedNodeReference>(1);
    m.add("cnt", {1, 0, 0, 0, 65535, 1, 0, 10});
    m.add("crc", with(onFrame1(3), {{9, 0}, {3, 2}}));
    std::make_shared<SDFComment>(0, "counts")->setParent(m.setup->getSigfuncByIndex(0));
    EXPECT_EQ(emulationBlock(m.file, 200),
              (Lines{"emulation_setup_begin",
                     "emulate_node node_nr=1",
                     "sigfunc func_max=2 framefunc_max=1 timefunc_max=1",
                     "sigfunc sigfunc_nr=0 name=str:\"cnt\" functype=2 funcmode=0 startval=0 endval=65535 inc=1 flags=0",
                     "sigfunc sigfunc_nr=1 name=str:\"crc\" functype=3 funcmode=1 startval=1 endval=2 inc=0 flags=0",
                     "sigfunc frame sigfunc_nr=1 signal_nr=0 frame_nr=0",
                     "sigfunc time sigfunc_nr=0 signal_nr=0 timebase=10",
                     "emulation_setup_end"}));
    const Lines v306{"emulation_setup_begin flags=0",
                     "emulate_node node_nr=1",
                     "sigfunc func_max=2 framefunc_max=1 timefunc_max=1",
                     "sigfunc sigfunc_nr=0 name=str:\"cnt\" functype=4 8 1 0 0 0 65535 1 0 10",
                     "com flags=0 text=str:\"counts\"",
                     "sigfunc sigfunc_nr=1 name=str:\"crc\" functype=4 10 1 3 1 2 0 0 0 255 0 0",
                     "emulation_setup_end"};
    EXPECT_EQ(emulationBlock(m.file, 306), v306);
    // The device form: the same messages without the comment.
    Lines device = v306;
    device.erase(device.begin() + 4);
    EXPECT_EQ(emulationBlock(m.file, 306, true), device);
}

TEST(SDFEmulationWalker, NodesFlagsAndEmptySetups)
{
    EmulationModel empty;
    EXPECT_EQ(emulationBlock(empty.file, 300), Lines{});

    // Monitored nodes come after the emulated ones whatever their order; a
    // reference whose node is gone is skipped.
    EmulationModel m;
    m.link<MonitoredNodeReference>(1);
    m.link<EmulatedNodeReference>(2);
    m.link<EmulatedNodeReference>(0);
    {
        auto node = m.section->getSimplified()->getChild<AbstractNode>(2);
        node->setParent(nullptr);
    }
    EXPECT_EQ(emulationBlock(m.file, 300),
              (Lines{"emulation_setup_begin flags=0", "emulate_node node_nr=0", "monitor_node node_nr=1",
                     "sigfunc func_max=0 framefunc_max=0 timefunc_max=0", "emulation_setup_end"}));
    m.setup->setFlags(5);
    EXPECT_EQ(emulationBlock(m.file, 300).front(), "emulation_setup_begin flags=5");
    EXPECT_EQ(emulationBlock(m.file, 200).front(), "emulation_setup_begin");
}

} // namespace

namespace {

// An emulation setup with nodes and a signal function of every type the
// version knows, each in the form its messages carry whole: up to 3.05 the
// AUTOSAR CRC right in front of its block, from 3.06 the positions the
// parameter list of the version holds. Up to 3.05 the readers make the
// time-triggered functions after the frame-triggered ones, so the time
// counter comes last there.
TEST(SDFEmulationRoundTrip, EverySignalFunctionTypeReadsBackWhole)
{
    for (const uint32_t version : {305u, 306u, 312u, 315u, 317u}) {
        SCOPED_TRACE(version);
        EmulationModel m(version);
        m.setup->setFlags(3);
        m.link<EmulatedNodeReference>(1);
        m.link<MonitoredNodeReference>(2);
        const int types = version >= 317 ? 10 : version >= 315 ? 9 : 8;
        const Parameters onFrame0[] = {
            {1, 0, 0, 0, 255, 1, 0, 10},
            {1, 1, 1, 0, 15, 1, 0, 0},
        };
        for (int n = 0; n < types; ++n) {
            const int type = version <= 305 ? (n + 1) % types : n;
            Parameters p = type < 2 ? onFrame0[type] : Sigfunc::getTypeDescription(type)->defaults;
            if (type >= 2 && type <= 5)
                p[9] = 0;
            if (type == 4)
                p[4] = 2; // the 16-bit s2
            if (type >= 6)
                p[9] = 1;
            if (version >= 306 && type >= 2)
                p[5] = 3;
            auto function = m.add("f" + std::to_string(type), p);
            std::make_shared<SDFComment>(0, "type " + std::to_string(type))->setParent(function);
        }
        ASSERT_EQ(m.section->getRequiredVersion() <= int32_t(version), true) << m.section->getRequiredVersion();
        EXPECT_EQ(kxtest::roundTripDifference(m.file, version), "");
    }
}

} // namespace
