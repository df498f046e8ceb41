#include "ldf/formatString.h"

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

namespace {

// One "%d" conversion: optional blanks, sign, digits; saturates like the C
// library does for out-of-range values.
bool readInt(const char*& p, int& value)
{
    const char* s = p;
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\f' || *s == '\v')
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    if (*s < '0' || *s > '9')
        return false;
    long long v = 0;
    while (*s >= '0' && *s <= '9') {
        if (v < 100000000000LL)
            v = v * 10 + (*s - '0');
        ++s;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL)
        v = 2147483647LL;
    if (v < -2147483648LL)
        v = -2147483648LL;
    value = static_cast<int>(v);
    p = s;
    return true;
}

} // namespace

int readVersion(const std::string& text, int& major, int& minor)
{
    const char* p = text.c_str();
    if (!readInt(p, major))
        return 0;
    if (*p != '.')
        return 1;
    ++p;
    return readInt(p, minor) ? 2 : 1;
}

} // namespace ldf
