#pragma once
// Log format 1, the ASCII trace: a header block per file, one line per
// frame, a "// " comment line per other report, and "End TriggerBlock" at
// the end of each file. Lines end with CR LF.

#include "log/LogTargetAbstract.h"

#include <string>
#include <vector>

namespace kestrix {

class LogTargetVectorASCII final : public LogTargetAbstract {
public:
    // Bounds of the column widths, whatever the configuration holds.
    static constexpr uint32_t kMaxDecimalPlaces = 9;
    static constexpr uint32_t kMaxIntegerPlaces = 20;
    static constexpr int32_t kMaxFrameIdChars = 64;

    explicit LogTargetVectorASCII(const LogConfig& config);
    ~LogTargetVectorASCII() override;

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

private:
    // The time column of a time relative to the measurement start.
    void writeTimestamp(int64_t elapsed);
    void writeChannelName();
    void writePrecedingTimestamp();
    // Starts a comment line: the optional time line, "// ", time, channel.
    void beginComment();
    void writeDtl(const char* name, const _KXC_DTL& message);
    void writeCatalogText(bool event, uint32_t code, uint64_t value);
    // Ends the line and writes it with the rotation check.
    void finishLine();
    void writeHeaderLines();

    const std::string lineEnd;
    std::vector<std::string> channelNames;
    const uint32_t decimals_;
    const size_t timeWidth_;
    const size_t idWidth_;
    std::string line_;
};

} // namespace kestrix
