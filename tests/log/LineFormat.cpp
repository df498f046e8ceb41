/*
 * Turns each report into one line of text for the tests. The report methods cut their record down
 * to a short detail string and pass it to line(), which puts the type, current channel and clock
 * time before it and calls writeString. Header and trailer go to writeString directly, so they are
 * never padded.
 */
#include "log/LineFormat.h"

#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

namespace kxlogtest {

LineFormat::~LineFormat() = default;

void LineFormat::line(const char* type, const std::string& detail)
{
    std::string out = std::string(type) + " " + std::to_string(getCurrentChannel()) + " " +
                      std::to_string(getClock().getCurrent()) + " " + detail;
    // The 1 leaves room for the line feed added below, and the test keeps the unsigned subtraction
    // from wrapping. With lineLength 20 and 12 bytes of text, 7 dots are added; longer text is not
    // cut.
    if (lineLength > out.size() + 1)
        out.append(lineLength - out.size() - 1, '.');
    out += '\n';
    writeString(out, true);
}

void LineFormat::writeFrame(const _KXC_JUMBO_FRAME& frame)
{
    line("frame", std::to_string(frame.frameId) + " " + std::to_string(frame.length) + " " +
                      std::to_string(frame.data[0]));
}
void LineFormat::writeSignal(const _KXC_SIGNAL& signal) { line("signal", std::to_string(signal.value)); }
void LineFormat::writeMacroState(const _KXC_MACROSTATE& state) { line("macro", std::to_string(state.macro)); }
void LineFormat::writeError(const _KXC_ERROR& error) { line("error", std::to_string(error.status)); }
void LineFormat::writeDebug(const char* value) { line("debug", value); }
void LineFormat::writeDtlRequest(const _KXC_DTL& message) { line("request", std::to_string(message.nad)); }
void LineFormat::writeDtlResponse(const _KXC_DTL& message) { line("response", std::to_string(message.nad)); }
void LineFormat::writeEvent(const _KXC_EVENT& event) { line("event", std::to_string(event.event)); }
void LineFormat::writeComment(const std::string& value) { line("comment", value); }
void LineFormat::writeHeader() { writeString(headerText, true); }
void LineFormat::writeTrailer() { writeString("trailer\n", false); }

kestrix::LogConfig testConfig(const std::string& folder)
{
    kestrix::LogConfig config;
    config.filePath = folder;
    config.fileExtension = "txt";
    config.enableSignals = config.enableMacroStates = config.enableDtlRequest = config.enableDtlResponse = true;
    return config;
}

void finishWriter(kestrix::LogTargetAbstract* writer)
{
    // Read before stop(), since without this flag the writer is not touched afterwards.
    const bool block = writer->getConfig().blockOnDestruction;
    writer->disableAllReportTypes();
    writer->stop();
    if (!block)
        return;
    // A failed assertion returns here, so a writer not yet handed back is not deleted.
    ASSERT_TRUE(waitFor([writer] { return writer->getState() == kestrix::LogTargetClearToDelete; }));
    delete writer;
}

_KXC_FRAME makeFrame(uint32_t id, uint32_t timestamp, uint8_t length, uint8_t first)
{
    // The braces zero all that is not set below, such as the data bytes after the first.
    _KXC_FRAME frame{};
    frame.channel = 1;
    frame.timestamp = timestamp;
    frame.frameId = id;
    frame.length = length;
    frame.data[0] = first;
    return frame;
}

} // namespace kxlogtest
