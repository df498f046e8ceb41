#pragma once
// Helpers of the LDF tests: parsing a text while collecting the error
// reports, writing a model, and comparing two models item by item.

#include "core/MessageHandler.h"
#include "ldf/LINDescriptionFile.h"
#include "ldf/ParseLDF.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ldftest {

// Collects the error texts that reach the message handler while it lives.
class ErrorRecorder {
public:
    ErrorRecorder()
    {
        debug::getMessageHandler().registerCallback([this](int kind, const std::string&, int, const std::string&,
                                                           const std::string& category, const std::string& text) {
            if (kind == debug::MessageKindError) {
                errors.push_back(text);
                categories.push_back(category);
            }
        });
    }
    ~ErrorRecorder() { debug::getMessageHandler().registerCallback({}); }
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    std::vector<std::string> errors;
    std::vector<std::string> categories;
};

struct ParseRun {
    int result;
    // The reports, in the order they reached the handler.
    std::vector<std::string> errors;
    // The summary that follows two or more reports; empty otherwise.
    std::string summary;
};

inline ParseRun parse(const std::string& text, ldf::LINDescriptionFile& root)
{
    ErrorRecorder recorder;
    std::istringstream in(text);
    const int result = ldf::parseLDF(&in, &root);
    ParseRun run{result, recorder.errors, {}};
    if (run.errors.size() > 1 && run.errors.back().find(" problems in the LDF text:") != std::string::npos) {
        run.summary = run.errors.back();
        run.errors.pop_back();
    }
    return run;
}

template <class Printable>
std::string written(const Printable& object, int indent = 0)
{
    std::string out;
    object.write(out, indent);
    return out;
}

// "a\nb\n" with CR LF line ends, for golden texts written readably.
inline std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The parts of a minimal valid file, to embed a section under test.
inline std::string minimalFile(const std::string& beforeFrames = "", const std::string& afterFrames = "",
                               const std::string& afterSchedules = "")
{
    return "LIN_description_file;\n"
           "LIN_protocol_version = \"2.1\";\n"
           "LIN_language_version = \"2.1\";\n"
           "LIN_speed = 19.2 kbps;\n"
           "Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S1, S2; }\n"
           "Signals { A: 8, 0, M, S1; B: 16, 0x1234, S1, M; }\n" +
           beforeFrames +
           "Frames { F1: 0x10, M, 2 { A, 0; } F2: 0x11, S1 { B, 0; } }\n" + afterFrames +
           "Schedule_tables { T1 { F1 delay 10 ms; F2 delay 10 ms; } }\n" + afterSchedules;
}

// Compares two models by their content: headers, declared objects and what
// they refer to (by name and kind), so that a model can be compared with
// the model of its own written text.
void expectSameModel(const ldf::LINDescriptionFile& a, const ldf::LINDescriptionFile& b);

} // namespace ldftest
