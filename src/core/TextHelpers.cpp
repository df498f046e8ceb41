/*
 * Cuts, joins and cleans text, returning new strings and leaving the input untouched. Line-break
 * replacement makes one pass per form over a single copy, and the line functions rest on splitAt.
 */
#include "core/TextHelpers.h"

namespace utils {

namespace {

// Pairs stand before their halves, so that CR LF becomes one replacement: with a blank, a CR LF b
// gives "a b", not two blanks.
constexpr std::string_view LineBreakForms[] = {"\\r\\n", "\\r", "\\n", "\r\n", "\r", "\n"};
constexpr std::string_view Blanks = " \t\r\n";

void replaceAll(std::string& text, std::string_view form, std::string_view replacement)
{
    size_t at = text.find(form);
    while (at != std::string::npos) {
        text.replace(at, form.size(), replacement);
        // Going on behind the inserted text keeps a replacement that contains the form from being
        // replaced again without end.
        at = text.find(form, at + replacement.size());
    }
}

} // namespace

std::vector<std::string> splitAt(std::string_view text, std::string_view separators)
{
    std::vector<std::string> pieces;
    while (!text.empty()) {
        const size_t at = text.find_first_of(separators);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text);
            break;
        }
        pieces.emplace_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    return pieces;
}

std::string replaceLineBreaks(std::string_view text, std::string_view replacement)
{
    std::string out(text);
    for (std::string_view form : LineBreakForms)
        if (form != replacement)
            replaceAll(out, form, replacement);
    return out;
}

std::string normalizeLineBreaks(std::string_view text)
{
    return replaceLineBreaks(text, {});
}

std::string trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(Blanks);
    return std::string(text.substr(first, last - first + 1));
}

std::string unquote(std::string_view text)
{
    std::string t = trim(text);
    if (!t.empty() && t.front() == '"')
        t.erase(0, 1);
    // Tested again because a lone quote is already gone as the leading one, and back() needs a
    // character.
    if (!t.empty() && t.back() == '"')
        t.pop_back();
    return trim(t);
}

std::vector<std::string> splitLines(std::string_view text)
{
    return splitAt(text, "\n");
}

std::string joinLines(std::string_view text)
{
    std::string out;
    // A flag, not a test for an empty out, so that a leading empty line keeps its separator.
    bool first = true;
    for (const std::string& line : splitLines(text)) {
        if (!first)
            out += "\\n";
        out += line;
        first = false;
    }
    return out;
}

} // namespace utils
