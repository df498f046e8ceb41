#pragma once
// A small log format for the tests, one line per report, and helpers to
// make records and to dispose of writers as a log file does.

#include "log/LogTargetAbstract.h"

#include <cstdint>
#include <string>

namespace kxlogtest {

// Writes one line per report: "<type> <channel> <time> <detail>", the
// header "header" and the trailer "trailer". Frames give their identifier,
// data length and first data byte.
class LineFormat : public kestrix::LogTargetAbstract {
public:
    explicit LineFormat(const kestrix::LogConfig& config) : LogTargetAbstract(config) {}
    ~LineFormat() override;

    void writeFrame(const _KXC_JUMBO_FRAME& frame) override;
    void writeSignal(const _KXC_SIGNAL& signal) override;
    void writeMacroState(const _KXC_MACROSTATE& state) override;
    void writeError(const _KXC_ERROR& error) override;
    void writeDebug(const char* text) override;
    void writeDtlRequest(const _KXC_DTL& message) override;
    void writeDtlResponse(const _KXC_DTL& message) override;
    void writeEvent(const _KXC_EVENT& event) override;
    void writeComment(const std::string& text) override;
    void writeHeader() override;
    void writeTrailer() override;

    // When not 0, every report line is padded with '.' to this many bytes
    // (its line feed included).
    size_t lineLength = 0;
    std::string headerText = "header\n";

private:
    void line(const char* type, const std::string& detail);
};

// A configuration for the tests: the folder, binary-free defaults.
kestrix::LogConfig testConfig(const std::string& folder);

// Disposes of a writer as the log file does (stop, then wait for the
// thread to hand it back when blockOnDestruction, else leave it).
void finishWriter(kestrix::LogTargetAbstract* writer);

_KXC_FRAME makeFrame(uint32_t id, uint32_t timestamp, uint8_t length = 1, uint8_t first = 0);

} // namespace kxlogtest
