#include "ldf/SectionOrder.h"

#include "ldf/ParseLDF.h"
#include "ldf/ldfScanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace ldf {

namespace {

// The top-level items in the grammar's order; a kind's rank is its place.
// Both byte order statements are one kind: a file gives one of them.
constexpr struct {
    const char* keyword;
    int rank;
} itemKinds[] = {
    {"LIN_description_file", 0},
    {"NODE_CAPABILITY_FILE", 0},
    {"LIN_protocol_version", 1},
    {"LIN_language_version", 2},
    {"LDF_file_revision", 3},
    {"LIN_speed", 4},
    {"LIN_sig_byte_order_big_endian", 5},
    {"LIN_sig_byte_order_little_endian", 5},
    {"Channel_name", 6},
    {"Nodes", 7},
    {"composite", 8},
    {"Diagnostic_addresses", 9},
    {"Signals", 10},
    {"Diagnostic_signals", 11},
    {"dynamic_frames", 12},
    {"Frames", 13},
    {"Sporadic_frames", 14},
    {"Event_triggered_frames", 15},
    {"Diagnostic_frames", 16},
    {"Node_attributes", 17},
    {"Schedule_tables", 18},
    {"Signal_groups", 19},
    {"Signal_encoding_types", 20},
    {"Signal_representation", 21},
    {"signal_representations", 21},
};
constexpr int kindCount = 22;
constexpr int noKind = -1;

static_assert(kindCount <= 32, "the kinds seen fit one word");

bool isWordChar(unsigned char c)
{
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_';
}

// Keywords are matched without regard to case, as the scanner does.
int kindOf(std::string_view word)
{
    for (const auto& kind : itemKinds) {
        const size_t length = std::strlen(kind.keyword);
        if (length != word.size())
            continue;
        size_t i = 0;
        while (i < length && (word[i] | 0x20) == (kind.keyword[i] | 0x20))
            ++i;
        if (i == length)
            return kind.rank;
    }
    return noKind;
}

// What one byte means to the cut: most bytes mean nothing.
enum ByteClass : uint8_t { Plain, LineFeed, Slash, Quote, Open, Close, Semicolon };

constexpr std::array<uint8_t, 256> byteClasses = [] {
    std::array<uint8_t, 256> classes{};
    classes['\n'] = LineFeed;
    classes['/'] = Slash;
    classes['"'] = Quote;
    classes['{'] = Open;
    classes['}'] = Close;
    classes[';'] = Semicolon;
    return classes;
}();

struct Item {
    size_t begin;
    size_t end;
    int line;        // where the item's text starts
    int keywordLine; // where its first word stands
    size_t word;
    size_t wordLength;
    int kind;
    int rank;
};

class Cutter {
public:
    explicit Cutter(std::string_view text) : text_(text) {}

    std::vector<Item> items()
    {
        std::vector<Item> items;
        const size_t n = text_.size();
        while (pos_ < n) {
            Item item{pos_, n, line_, line_, 0, 0, noKind, 0};
            firstWord(item);
            if (!scanToItemEnd())
                item.rank = -1; // the text ends inside it
            item.end = pos_;
            items.push_back(item);
        }
        return items;
    }

private:
    // Skips blanks and comments to the item's first token; a word there
    // names the item's kind.
    void firstWord(Item& item)
    {
        const size_t n = text_.size();
        while (pos_ < n) {
            const unsigned char c = static_cast<unsigned char>(text_[pos_]);
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < n && (text_[pos_ + 1] == '/' || text_[pos_ + 1] == '*')) {
                skipComment();
            } else {
                break;
            }
        }
        item.keywordLine = line_;
        const size_t start = pos_;
        while (pos_ < n && isWordChar(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        item.word = start;
        item.wordLength = pos_ - start;
        if (pos_ > start)
            item.kind = kindOf(text_.substr(start, pos_ - start));
    }

    // At "//" or "/*": moves behind the comment (a line comment's line feed
    // stays). False when a block comment runs to the end of the text.
    bool skipComment()
    {
        const size_t n = text_.size();
        if (text_[pos_ + 1] == '/') {
            const size_t feed = text_.find('\n', pos_);
            pos_ = feed == std::string_view::npos ? n : feed;
            return true;
        }
        const size_t close = text_.find("*/", pos_ + 2);
        const size_t end = close == std::string_view::npos ? n : close + 2;
        line_ += static_cast<int>(std::count(text_.begin() + pos_, text_.begin() + end, '\n'));
        pos_ = end;
        return close != std::string_view::npos;
    }

    // Moves behind the ";" or "}" that ends the item at depth 0. False when
    // the text ends first (inside braces or a comment, or without an end).
    bool scanToItemEnd()
    {
        const size_t n = text_.size();
        const char* data = text_.data();
        int depth = 0;
        while (pos_ < n) {
            switch (byteClasses[static_cast<unsigned char>(data[pos_])]) {
            case Plain:
                ++pos_;
                break;
            case LineFeed:
                ++line_;
                ++pos_;
                break;
            case Slash:
                if (pos_ + 1 < n && (data[pos_ + 1] == '/' || data[pos_ + 1] == '*')) {
                    if (!skipComment())
                        return false;
                } else {
                    ++pos_;
                }
                break;
            case Quote: {
                // A quote without a closing one is a character of its own.
                const size_t close = text_.find('"', pos_ + 1);
                if (close == std::string_view::npos) {
                    ++pos_;
                } else {
                    line_ += static_cast<int>(std::count(data + pos_, data + close, '\n'));
                    pos_ = close + 1;
                }
                break;
            }
            case Open:
                ++depth;
                ++pos_;
                break;
            case Close:
                ++pos_;
                depth -= depth > 0;
                if (depth == 0)
                    return true;
                break;
            case Semicolon:
                ++pos_;
                if (depth == 0)
                    return true;
                break;
            }
        }
        return false;
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

} // namespace

std::vector<TextRun> orderSections(std::string_view text, ParseReports& reports)
{
    std::vector<Item> items = Cutter(text).items();
    // Ranks: a known kind its own, any other item that of the item before
    // it, an item the text ends in the last.
    std::array<int, kindCount> firstLine{};
    std::vector<Item> kept;
    kept.reserve(items.size());
    int rank = 0;
    bool inOrder = true;
    for (Item& item : items) {
        if (item.kind != noKind) {
            if (firstLine[static_cast<size_t>(item.kind)]) {
                const std::string word(text.substr(item.word, item.wordLength));
                reports.add(item.keywordLine, "Line: " + std::to_string(item.keywordLine) + " - " + word +
                                                  " given a second time, first on line " +
                                                  std::to_string(firstLine[static_cast<size_t>(item.kind)]) +
                                                  ": left out (" + word + ")");
                inOrder = false;
                continue;
            }
            firstLine[static_cast<size_t>(item.kind)] = item.keywordLine;
            rank = item.kind;
        }
        const bool last = item.rank < 0;
        item.rank = last ? kindCount : rank;
        inOrder = inOrder && (kept.empty() || kept.back().rank <= item.rank);
        kept.push_back(item);
    }
    if (!inOrder)
        std::stable_sort(kept.begin(), kept.end(), [](const Item& a, const Item& b) { return a.rank < b.rank; });
    // Items that follow each other in the text too are one run.
    std::vector<TextRun> runs;
    for (const Item& item : kept) {
        if (!runs.empty() && runs.back().end == item.begin)
            runs.back().end = item.end;
        else
            runs.push_back({item.begin, item.end, item.line});
    }
    return runs;
}

bool ItemOrder::accepts(std::string_view firstWord)
{
    const int kind = kindOf(firstWord);
    if (kind == noKind)
        return true;
    const uint32_t bit = 1u << kind;
    if (kind < rank_ || (seen_ & bit))
        return false;
    seen_ |= bit;
    rank_ = kind;
    return true;
}

SectionFeed::SectionFeed(std::string_view text, std::vector<TextRun> runs)
    : text_(text), runs_(std::move(runs)), input_(&buffer_)
{
    serve(0);
}

void SectionFeed::serve(size_t run)
{
    current_ = run;
    if (run < runs_.size())
        buffer_.set(text_.data() + runs_[run].begin, text_.data() + runs_[run].end);
    else
        buffer_.set(text_.data(), text_.data());
    input_.clear();
}

bool SectionFeed::next(ldfFlexLexer& scanner)
{
    if (current_ + 1 >= runs_.size())
        return false;
    serve(current_ + 1);
    static_cast<Scanner&>(scanner).restartAt(&input_, runs_[current_].line);
    return true;
}

} // namespace ldf
