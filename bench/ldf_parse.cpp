// LDF parse throughput on generated files of about 0.2 MB and 2 MB: many
// nodes, signals, frames, schedule entries, attributes and encodings, so
// that a name lookup that grows with the number of names shows up as a
// throughput that falls with the file size.

#include "ldf/LINDescriptionFile.h"
#include "ldf/ParseLDF.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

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
    s += "}\n\nFrames {\n";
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

void BM_ParseLdf(benchmark::State& state)
{
    const std::string text = generateLdf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::istringstream in(text);
        ldf::LINDescriptionFile root;
        const int result = ldf::parseLDF(&in, &root);
        if (result != 0)
            state.SkipWithError("generated LDF did not parse");
        benchmark::DoNotOptimize(root.frames.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
// About 0.2 MB and 2 MB of text.
BENCHMARK(BM_ParseLdf)->Arg(210)->Arg(2100)->Unit(benchmark::kMillisecond);

void BM_WriteLdf(benchmark::State& state)
{
    std::istringstream in(generateLdf(static_cast<int>(state.range(0))));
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
