#include "ldf/formatString.h"

#include "core/NumberConversion.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace ldf {

std::string formatString(const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return {};
    return std::string(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

std::string realText(double value, int decimals)
{
    std::string text = formatString("%.*f", decimals, value);
    double back = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    if (back == value || !std::isfinite(value))
        return text;
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    text.assign(buffer, end);
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

void appendIndent(std::string& out, int level)
{
    if (level > 0)
        out.append(static_cast<size_t>(level) * 4, ' ');
}

void appendLine(std::string& out, int level, const std::string& text)
{
    appendIndent(out, level);
    out += text;
    out += "\r\n";
}

int readVersion(const std::string& text, int& major, int& minor)
{
    // Each number as "%d" reads it, saturating at the 32-bit range.
    constexpr utils::IntegerForm kNumber = utils::number_form::LeadingDecimal.within(INT32_MIN, INT32_MAX).saturating();
    const std::string_view rest(text);
    int64_t number = 0;
    size_t end = 0;
    if (!utils::readInteger(rest, kNumber, number, &end))
        return 0;
    major = static_cast<int>(number);
    if (end >= rest.size() || rest[end] != '.')
        return 1;
    if (!utils::readInteger(rest.substr(end + 1), kNumber, number))
        return 1;
    minor = static_cast<int>(number);
    return 2;
}

} // namespace ldf
