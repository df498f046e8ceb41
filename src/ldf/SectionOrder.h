#pragma once
// The top-level items of LDF text (header statements and sections) in the
// order of the grammar. Tools write the sections in several orders; the
// parser reads them in the grammar's, so that every name a section uses is
// declared by the sections before it, and the model is the one the
// grammar's order gives.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>
#include <string_view>
#include <vector>

class ldfFlexLexer;

namespace ldf {

class ParseReports;

// A stretch of the text, and the line it starts on.
struct TextRun {
    size_t begin;
    size_t end;
    int line;
};

// Cuts `text` into top-level items: an item ends with a ";" or a "}" at
// brace depth 0, outside comments and strings, and its kind is its first
// word. Answers the runs of text to parse, the items in the grammar's order;
// items the grammar does not know stay behind the item before them, and a
// text that ends inside an item keeps that item last. An item of a kind
// given before is reported with both lines and left out (the first is
// kept). A text already in order is one run.
std::vector<TextRun> orderSections(std::string_view text, ParseReports& reports);

// Follows the top-level items of a parse in file order: false for the
// first item that stands before one it follows in the grammar's order, or
// that repeats a kind; the text must then be parsed in the grammar's order.
class ItemOrder {
public:
    bool accepts(std::string_view firstWord);

private:
    int rank_ = 0;
    uint32_t seen_ = 0;
};

// Serves the runs of a text to the scanner one after the other; at the end
// of a run the scanner goes on with the next at that run's line.
class SectionFeed {
public:
    SectionFeed(std::string_view text, std::vector<TextRun> runs);
    std::istream& input() { return input_; }
    int firstLine() const { return runs_.empty() ? 1 : runs_.front().line; }
    // Moves `scanner` (made on input()) to the next run; false after the last.
    bool next(ldfFlexLexer& scanner);

private:
    class RunBuffer : public std::streambuf {
    public:
        // The scanner only reads through the buffer.
        void set(const char* begin, const char* end)
        {
            char* first = const_cast<char*>(begin);
            setg(first, first, const_cast<char*>(end));
        }
    };
    void serve(size_t run);

    std::string_view text_;
    std::vector<TextRun> runs_;
    size_t current_ = 0;
    RunBuffer buffer_;
    std::istream input_;
};

} // namespace ldf
