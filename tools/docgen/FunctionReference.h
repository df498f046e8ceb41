#pragma once
// The function reference: every function of the public headers with the
// first sentence of its own comment, the codes that comment and its group's
// comment name, and the guide pages that show it. It is read from the
// headers themselves: a declaration's own comment is the comment right above
// it, and a comment serves the one declaration below it,
// a group is a "---- Title ----" comment with the text of the rules common to
// its functions. A function without a comment of its own, or one returning
// a code whose comments name none, is a problem that stops kx_docgen.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kxdoc {

struct HeaderFunction {
    std::string name;
    std::string returns;  // the return type, "int", "KXC_HANDLE", ...
    std::string comment;  // its own comment, lines joined with blanks
};

struct HeaderGroup {
    std::string header;  // "kestrix.h"
    std::string title;
    std::string text;  // the group comment's text below its title line
    std::vector<HeaderFunction> functions;
};

inline std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The text of a block comment without its markers and the "*" that starts
// a line of a framed comment, its lines joined with blanks.
inline std::string commentText(const std::vector<std::string>& lines)
{
    std::string out;
    for (std::string line : lines) {
        line = trimmed(line);
        if (line.rfind("/*", 0) == 0)
            line = line.substr(2);
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "*/") == 0)
            line.resize(line.size() - 2);
        line = trimmed(line);
        if (!line.empty() && line[0] == '*' && (line.size() == 1 || line[1] == ' '))
            line = trimmed(line.substr(1));
        if (line.empty())
            continue;
        out += (out.empty() ? "" : " ") + line;
    }
    return out;
}

// Why a declaration is not one plain function declaration, or empty: a
// function name in parentheses ("KX_API int (KXC_x)(void);") reads as a
// function named by its return type, and a second declarator
// ("KX_API int KXC_a(void), KXC_b(void);") would go without a row.
inline std::string declarationFault(const std::string& declared, const HeaderFunction& function)
{
    if (function.returns.empty() || function.returns.find('(') != std::string::npos)
        return "no return type before the function's name";
    std::size_t at = declared.find(function.name + "(");
    if (at == std::string::npos)
        at = declared.find(function.name + " (");
    at = declared.find('(', at);
    int depth = 0;
    std::size_t end = at;
    for (; end < declared.size(); ++end) {
        if (declared[end] == '(')
            ++depth;
        else if (declared[end] == ')' && --depth == 0)
            break;
    }
    const std::size_t semicolon = declared.find(';', end);
    if (end >= declared.size() || semicolon == std::string::npos ||
        !trimmed(declared.substr(end + 1, semicolon - end - 1)).empty())
        return "not one function declaration ending with its argument list";
    return "";
}

// The groups and functions of one header; problems go to problems.
inline void readHeaderFunctions(const std::string& path, const std::string& header, std::vector<HeaderGroup>& groups,
                                std::vector<std::string>& problems)
{
    std::ifstream in(path);
    if (!in) {
        problems.push_back("cannot read " + path);
        return;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    static const std::regex groupTitle(R"(^/\*\s*-{4}\s*(.*?)\s*-{4,}.*$)");
    static const std::regex declaration(R"(^KX_API\s+(.*?)\s*\b(\w+)\s*\()");
    groups.push_back({header, "Header " + header, "", {}});
    std::string above;  // the comment that ended on the line before
    bool inRun = false;      // the line before ended a comment
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = trimmed(lines[i]);
        if (line.rfind("/*", 0) == 0) {
            std::vector<std::string> comment{lines[i]};
            while (lines[i].find("*/") == std::string::npos && i + 1 < lines.size())
                comment.push_back(lines[++i]);
            std::smatch match;
            if (std::regex_match(line, match, groupTitle)) {
                groups.push_back({header, match[1].str(), commentText({comment.begin() + 1, comment.end()}), {}});
                above.clear();
                inRun = false;
            } else {
                above = commentText(comment);
                inRun = true;
            }
            continue;
        }
        std::smatch match;
        if (!std::regex_search(line, match, declaration)) {
            above.clear();
            inRun = false;
            continue;
        }
        HeaderFunction function{match[2].str(), trimmed(match[1].str()), inRun ? above : ""};
        std::string declared = lines[i];
        while (lines[i].find(';') == std::string::npos && i + 1 < lines.size())
            declared += " " + lines[++i];
        if (const std::string fault = declarationFault(declared, function); !fault.empty()) {
            problems.push_back(header + ": " + fault + ": " + trimmed(declared));
            above.clear();
            inRun = false;
            continue;
        }
        if (function.comment.empty())
            problems.push_back(header + ": " + function.name + " has no comment of its own right above it");
        groups.back().functions.push_back(function);
        inRun = false;
    }
}

// The first sentence: up to the first ". " or the end (a period inside
// parentheses or quotes, "e.g.", a number's decimal point do not end it).
inline std::string firstSentence(const std::string& text)
{
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '(' || c == '[')
            ++depth;
        else if ((c == ')' || c == ']') && depth > 0)
            --depth;
        else if (c == '.' && depth == 0 && !quoted && (i + 1 == text.size() || text[i + 1] == ' '))
            return text.substr(0, i + 1);
    }
    return text;
}

// The result codes a header defines, by name.
inline std::map<std::string, std::string> codeValues(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    static const std::regex define(R"(^#define\s+(KXC_(?:OK|ERR_\w+|MACRO_\w+))\s+\(?(-?\d+)\)?)");
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, define))
            values[match[1].str()] = match[2].str();
    }
    return values;
}

// The codes a text names, in the order of their first mention: constants
// with their values, and bare library codes (-100xxx) as the constant of
// that value when the header has one.
inline std::vector<std::string> codesIn(const std::string& text, const std::map<std::string, std::string>& values)
{
    std::map<std::string, std::string> names;
    for (const auto& [name, value] : values) {
        if (name.rfind("KXC_ERR_", 0) == 0 && name != "KXC_ERR_LIMIT")
            names.emplace(value, name);
    }
    std::vector<std::string> out;
    static const std::regex code(R"(\b(KXC_(?:OK|ERR_[A-Z_]+|MACRO_[A-Z_]+))\b|(-10\d{4})\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), code); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1].str();
        if (!(*it)[1].matched) {
            const auto named = names.find((*it)[2].str());
            name = named == names.end() ? "" : named->second;
        }
        const auto value = values.find(name);
        std::string entry = value == values.end() ? (*it)[2].str() : "`" + name + "` " + value->second;
        // KXC_ERR_PATH_COMPONENT_AT(i): the code less the token position.
        if (value == values.end() && name.size() > 3 && name.compare(name.size() - 3, 3, "_AT") == 0) {
            const auto base = values.find(name.substr(0, name.size() - 3));
            if (base != values.end())
                entry = "`" + name + "(i)` " + base->second + " - i";
        }
        if (name == "KXC_ERR_LIMIT" || entry.empty())
            continue;
        bool seen = false;
        for (const std::string& known : out)
            seen = seen || known == entry;
        if (!seen)
            out.push_back(entry);
    }
    return out;
}

// The functions with C names that the shared library at path exports (the
// names of its defined dynamic text symbols, without their version), as
// nm lists them; problems go to problems.
inline std::vector<std::string> exportedCFunctions(const std::string& path, std::vector<std::string>& problems)
{
    std::vector<std::string> names;
    const std::string command = "nm -D --defined-only '" + path + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        problems.push_back("cannot run nm on " + path);
        return names;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string value, kind, name;
        if (!(fields >> value >> kind >> name) || kind != "T" || name.rfind("_Z", 0) == 0)
            continue;
        names.push_back(name.substr(0, name.find('@')));
    }
    if (::pclose(pipe) != 0 || names.empty())
        problems.push_back("nm lists no exported function of " + path);
    return names;
}

struct GuidePage {
    std::string file;  // "getting-started.md"
    std::string text;
};

// Where text first names name as a whole word (not as a part of a longer
// name); npos for nowhere.
inline std::size_t findWord(const std::string& text, const std::string& name)
{
    const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at == 0 || !isWordChar(text[at - 1])) && (end == text.size() || !isWordChar(text[end])))
            return at;
    }
    return std::string::npos;
}

// The guide pages (docs/*.md) whose text names the function.
inline std::vector<std::string> guidesOf(const std::string& name, const std::vector<GuidePage>& guides)
{
    std::vector<std::string> out;
    for (const GuidePage& page : guides) {
        if (findWord(page.text, name) != std::string::npos)
            out.push_back(page.file);
    }
    return out;
}

} // namespace kxdoc
