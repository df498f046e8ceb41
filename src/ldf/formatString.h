#pragma once
// printf-style formatting shared by the ldf model's writers and checks.

#include <memory>
#include <string>

namespace ldf {

// The formatted text, at most 4095 characters (formatting goes through a
// buffer of 4096 bytes). Numbers use the C locale's decimal point.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A real as LDF text: with `decimals` decimals when that text reads back as
// the same double, else the shortest text that does (always with a decimal
// point, so that it reads back as a real and not as a saturating integer).
std::string realText(double value, int decimals);

// Appends `level` times four blanks (nothing for a level below 1).
void appendIndent(std::string& out, int level);

// Appends the indent, the text and "\r\n".
void appendLine(std::string& out, int level, const std::string& text);

// Reads "<int>.<int>" from the start of a version text, as sscanf("%d.%d")
// would: a part that cannot be read leaves its output unchanged. Answers
// the number of parts read (0 to 2).
int readVersion(const std::string& text, int& major, int& minor);

} // namespace ldf

namespace ldf {

namespace detail {
template <class T>
const T* present(const T& object) { return &object; }
template <class T>
const T* present(const std::shared_ptr<T>& object) { return object.get(); }
} // namespace detail

// A section: the opening line at the indent, every present entry one level
// deeper, and the closing line at the indent.
template <class List>
void writeSection(std::string& out, int indent, const char* open, const List& entries, const char* close = "}")
{
    appendLine(out, indent, open);
    for (const auto& entry : entries)
        if (const auto* object = detail::present(entry))
            object->write(out, indent + 1);
    appendLine(out, indent, close);
}

} // namespace ldf
