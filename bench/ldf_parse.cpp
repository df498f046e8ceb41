// LDF parse throughput on generated files of about 0.2 MB and of 2 MB times
// 1, 2, 4 and 8: many nodes, signals, frames, schedule entries, attributes
// and encodings, so that work that grows faster than the text shows up as a
// throughput that falls with the size. Beside the parse stand its two floors
// on the same text: the scanner alone (the token rules without the parser
// and the model) and memchr over the text.
//
// Counters: allocations per token of the parse and, where the processor's
// instruction counter can be read, instructions per byte. Elsewhere count
// them with callgrind on the single-parse runs, for example (one line)
//   valgrind --tool=callgrind --toggle-collect='ldf::parseLDF*'
//            build-rel/bench/bench_ldf_parse --benchmark_filter='Once/2100/'
// and divide the instructions by the "bytes" counter.

#include "AllocationCounter.h"
#include "CounterNames.h"

#include "ldf/LINDescriptionFile.h"
#include "ldf/ParseLDF.h"
#include "ldf/ldfScanner.h"
#include "sdf/creator/LoadLDFText.h"
#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/SDFFile.h"

#include <benchmark/benchmark.h>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace {

// Every run of this program carries all of its counters.
constexpr const char* kCounters[] = {"bytes", "tokens", "allocs_per_token", "instr_per_byte", "frames", "ns_per_frame"};

// A well-formed LDF text with `slaves` slave nodes, each publishing four
// signals in two frames, with attributes, encodings and schedule slots.
std::string generateLdf(int slaves)
{
    std::string s;
    s += "LIN_description_file;\nLIN_protocol_version = \"2.1\";\nLIN_language_version = \"2.1\";\n"
         "LIN_speed = 19.2 kbps;\nChannel_name = \"Bench\";\n\n";
    s += "Nodes {\n    Master: Master_Node, 5 ms, 0.1 ms;\n    Slaves: ";
    for (int n = 0; n < slaves; ++n)
        s += (n ? ", Slave_Node_" : "Slave_Node_") + std::to_string(n);
    s += ";\n}\n\nSignals {\n";
    for (int n = 0; n < slaves; ++n)
        for (int k = 0; k < 4; ++k)
            s += "    Signal_" + std::to_string(n) + "_" + std::to_string(k) + ": 8, 0x" + std::to_string(k) +
                 ", Slave_Node_" + std::to_string(n) + ", Master_Node;\n";
    // The frames share the ids 0 to 59, which the file declares dynamic.
    s += "}\n\ndynamic_frames { 0";
    for (int id = 1; id < 60; ++id)
        s += ", " + std::to_string(id);
    s += " }\n\nFrames {\n";
    for (int n = 0; n < slaves; ++n)
        for (int f = 0; f < 2; ++f) {
            const std::string sig = "Signal_" + std::to_string(n) + "_";
            s += "    Frame_" + std::to_string(n) + "_" + std::to_string(f) + ": " + std::to_string((2 * n + f) % 60) +
                 ", Slave_Node_" + std::to_string(n) + ", 2 {\n        " + sig + std::to_string(2 * f) +
                 ", 0;\n        " + sig + std::to_string(2 * f + 1) + ", 8;\n    }\n";
        }
    s += "}\n\nNode_attributes {\n";
    for (int n = 0; n < slaves; ++n)
        s += "    Slave_Node_" + std::to_string(n) +
             " {\n        LIN_protocol = \"2.1\";\n        configured_NAD = 0x" + std::to_string(n % 100) +
             ";\n        product_id = 0x1234, 0x5678, 1;\n        response_error = Signal_" + std::to_string(n) +
             "_0;\n        P2_min = 50 ms;\n        ST_min = 0 ms;\n        configurable_frames {\n            Frame_" +
             std::to_string(n) + "_0;\n            Frame_" + std::to_string(n) + "_1;\n        }\n    }\n";
    s += "}\n\nSchedule_tables {\n";
    for (int t = 0; t < (slaves + 15) / 16; ++t) {
        s += "    Table_" + std::to_string(t) + " {\n";
        for (int n = 16 * t; n < slaves && n < 16 * (t + 1); ++n)
            for (int f = 0; f < 2; ++f)
                s += "        Frame_" + std::to_string(n) + "_" + std::to_string(f) + " delay 10 ms;\n";
        s += "    }\n";
    }
    s += "}\n\nSignal_encoding_types {\n";
    for (int n = 0; n < slaves; ++n)
        s += "    Encoding_" + std::to_string(n) +
             " {\n        logical_value, 0, \"off\";\n        physical_value, 1, 254, 0.5, -40, \"degree\";\n    }\n";
    s += "}\n\nSignal_representation {\n";
    for (int n = 0; n < slaves; ++n)
        s += "    Encoding_" + std::to_string(n) + ": Signal_" + std::to_string(n) + "_0, Signal_" +
             std::to_string(n) + "_1;\n";
    s += "}\n";
    return s;
}

// The text for `slaves` slave nodes, made once per size.
const std::string& ldfText(int slaves)
{
    static std::map<int, std::string> texts;
    auto it = texts.find(slaves);
    if (it == texts.end())
        it = texts.emplace(slaves, generateLdf(slaves)).first;
    return it->second;
}

int64_t scanTokens(const std::string& text)
{
    std::istringstream in(text);
    ldfFlexLexer scanner(&in, nullptr);
    int64_t tokens = 0;
    while (scanner.yylex() != 0)
        ++tokens;
    return tokens;
}

// The user-space instructions of this thread, where the processor's counter
// can be read; -1 elsewhere.
class InstructionCounter {
public:
    InstructionCounter()
    {
        perf_event_attr attr;
        std::memset(&attr, 0, sizeof attr);
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_HARDWARE;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~InstructionCounter()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    int64_t read() const
    {
        int64_t count = -1;
        if (fd_ < 0 || ::read(fd_, &count, sizeof count) != sizeof count)
            return -1;
        return count;
    }

private:
    int fd_ = -1;
};

void setPerByte(benchmark::State& state, const std::string& text)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_ParseLdf(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    const std::string& text = ldfText(static_cast<int>(state.range(0)));
    const int64_t tokens = scanTokens(text);
    const InstructionCounter counter;
    const uint64_t allocationsBefore = kxbench::allocations();
    const int64_t instructionsBefore = counter.read();
    for (auto _ : state) {
        std::istringstream in(text);
        ldf::LINDescriptionFile root;
        const int result = ldf::parseLDF(&in, &root);
        if (result != 0)
            state.SkipWithError("generated LDF did not parse");
        benchmark::DoNotOptimize(root.frames.size());
    }
    const int64_t instructions = counter.read() - instructionsBefore;
    const double runs = static_cast<double>(state.iterations());
    setPerByte(state, text);
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["allocs_per_token"] =
        static_cast<double>(kxbench::allocations() - allocationsBefore) / runs / static_cast<double>(tokens);
    if (instructionsBefore >= 0)
        state.counters["instr_per_byte"] = static_cast<double>(instructions) / runs / static_cast<double>(text.size());
}

// The floors: the scanner alone, and memchr over the same text.
void BM_ScanLdf(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    const std::string& text = ldfText(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(scanTokens(text));
    setPerByte(state, text);
}

void BM_MemchrLdf(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    const std::string& text = ldfText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        size_t lines = 0;
        for (const char* p = text.data(); (p = static_cast<const char*>(
                                                std::memchr(p, '\n', text.data() + text.size() - p))) != nullptr;
             ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    setPerByte(state, text);
}

// About 0.2 MB, then 2 MB times 1, 2, 4 and 8.
void sizes(benchmark::internal::Benchmark* b)
{
    for (int slaves : {210, 2100, 4200, 8400, 16800})
        b->Arg(slaves);
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ParseLdf)->Apply(sizes);
BENCHMARK(BM_ScanLdf)->Apply(sizes);
BENCHMARK(BM_MemchrLdf)->Apply(sizes);
// One parse per size, for counting instructions with callgrind.
BENCHMARK(BM_ParseLdf)->Name("BM_ParseLdfOnce")->Apply(sizes)->Iterations(1);

void BM_WriteLdf(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    std::istringstream in(ldfText(static_cast<int>(state.range(0))));
    ldf::LINDescriptionFile root;
    ldf::parseLDF(&in, &root);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        root.write(out, 0);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteLdf)->Arg(210)->Arg(2100)->Unit(benchmark::kMillisecond);

} // namespace

// The whole LDF load (text, parse, conversion into an SDF model with the
// section's link steps) and the conversion alone, at 2 and 4 MB of text:
// time per frame should stay flat between the sizes.
void setPerFrame(benchmark::State& state, int slaves)
{
    state.counters["frames"] = 2.0 * slaves;
    state.counters["ns_per_frame"] = benchmark::Counter(
        2.0 * slaves * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LoadLdf(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    const int slaves = static_cast<int>(state.range(0));
    const std::string& text = ldfText(slaves);
    for (auto _ : state) {
        auto loaded = sdf::serialize::loadLDFText(text, "bench.ldf");
        if (!loaded.file)
            state.SkipWithError(loaded.error.c_str());
        benchmark::DoNotOptimize(loaded.file.get());
    }
    setPerByte(state, text);
    setPerFrame(state, slaves);
}

void BM_ConvertLdf(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    const int slaves = static_cast<int>(state.range(0));
    std::istringstream in(ldfText(slaves));
    ldf::LINDescriptionFile root;
    ldf::parseLDF(&in, &root);
    for (auto _ : state) {
        sdf::serialize::SDFModelCreator creator(root, {});
        if (!creator.getFile())
            state.SkipWithError(creator.getConversionError().c_str());
        benchmark::DoNotOptimize(creator.getFile().get());
    }
    setPerFrame(state, slaves);
}
BENCHMARK(BM_LoadLdf)->Arg(2100)->Arg(4200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertLdf)->Arg(2100)->Arg(4200)->Unit(benchmark::kMillisecond);
// One load per size, for counting instructions with callgrind
// (--toggle-collect='sdf::serialize::loadLDFText*').
BENCHMARK(BM_LoadLdf)->Name("BM_LoadLdfOnce")->Arg(2100)->Arg(4200)->Iterations(1);
