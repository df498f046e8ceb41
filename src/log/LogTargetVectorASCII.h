#pragma once
// Log format 1, the ASCII trace: a header block per file, one line per
// frame, a "// " comment line per other report, and "End TriggerBlock" at
// the end of each file. Lines end with CR LF.

#include "log/LogTargetAbstract.h"
#include "log/LogText.h"

#include <string>
#include <string_view>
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
    std::string_view channelName() const;
    // The line's buffer, grown to hold at least chars characters.
    char* lineBuffer(size_t chars);
    // Puts the optional time line, lead, time and channel of a line in
    // front of a body of at most bodyChars characters (its end included)
    // and answers the position of the body.
    char* beginLine(std::string_view lead, size_t bodyChars);
    // Starts a comment line: the optional time line, "// ", time, channel.
    char* beginComment(size_t bodyChars) { return beginLine("// ", bodyChars); }
    char* putCatalogText(char* out, bool event, uint32_t code, uint64_t value);
    void writeDtl(std::string_view name, const _KXC_DTL& message);
    // Ends the line at out and writes it with the rotation check.
    void finishLine(char* out);
    void writeHeaderLines();

    std::vector<std::string> channelNames;
    const uint32_t decimals_;
    const size_t timeWidth_;
    const size_t idWidth_;
    logtext::SecondsColumn time_;
    // Every line is put here: the buffer holds the longest of the lines
    // whose texts have a bound with a time line and a channel name of
    // common length, and grows for longer texts.
    std::vector<char> text_;
};

} // namespace kestrix
