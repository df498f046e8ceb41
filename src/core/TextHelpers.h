#pragma once
// Text helpers shared by the log files, the log configuration, the command
// language and the handle API: line breaks, trimming, unquoting, splitting
// and joining.

#include <string>
#include <string_view>
#include <vector>

namespace utils {

// The pieces between any of the separator characters: "a//b" gives a, "", b;
// "/a" gives "", a; "a/" gives only a; an empty text gives none.
std::vector<std::string> splitAt(std::string_view text, std::string_view separators);

// Replaces every line-break form, in this order: the escaped texts \r\n, \r
// and \n (backslash and letter), then CR LF, CR and LF. A form equal to the
// replacement is left alone.
std::string replaceLineBreaks(std::string_view text, std::string_view replacement);
// Removes every line-break form.
std::string normalizeLineBreaks(std::string_view text);

// Without leading and trailing blanks, tabs, CR and LF.
std::string trim(std::string_view text);
// Trimmed, a leading and a trailing double quote dropped where present, and
// trimmed again.
std::string unquote(std::string_view text);

// The lines of the text, cut at LF (a CR stays in its line); a final LF gives
// no empty last line, an empty text no lines.
std::vector<std::string> splitLines(std::string_view text);
// The lines joined into one, separated by the two characters backslash and n.
std::string joinLines(std::string_view text);

// The same as splitLines and joinLines, under the names the log writers use.
inline std::vector<std::string> splitWords(std::string_view text) { return splitLines(text); }
inline std::string joinWords(std::string_view text) { return joinLines(text); }

} // namespace utils
