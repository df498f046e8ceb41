/*
 * Runs the text helpers and utils::FilePath over tables of inputs with their expected results. The
 * loops stream the input into each assertion, so a failure names its row, and EXPECT lets the
 * remaining rows run. The tests share no state and can run in any order.
 */
#include "core/FilePath.h"
#include "core/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(TextHelpers, TrimAndUnquote)
{
    struct Case {
        std::string text;
        std::string trimmed;
        std::string unquoted;
    };
    // At most one quote goes from each end, with or without a partner: a lone quote gives an empty
    // text, and the escaped quote before the closing one stays.
    const Case cases[] = {
        {"  \tabc \r\n", "abc", "abc"},
        {"   ", "", ""},
        {"", "", ""},
        {" \"my file\" ", "\"my file\"", "my file"},
        {"\"abc", "\"abc", "abc"},
        {"abc\"", "abc\"", "abc"},
        {"\"", "\"", ""},
        {"\"\"", "\"\"", ""},
        {"\" padded \"", "\" padded \"", "padded"},
        {"\"a \\\"b\\\"\"", "\"a \\\"b\\\"\"", "a \\\"b\\\""},
        {"a b", "a b", "a b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utils::trim(c.text), c.trimmed) << c.text;
        // unquote gets the untrimmed text, so it has to strip blanks outside the quotes and, as
        // the "padded" row shows, inside them too.
        EXPECT_EQ(utils::unquote(c.text), c.unquoted) << c.text;
    }
}

TEST(TextHelpers, LineBreakForms)
{
    struct Case {
        std::string text;
        std::string replacement;
        std::string result;
    };
    // A doubled backslash here is a real backslash in the text, so both control characters and
    // their written-out escapes count as breaks. A CR LF pair is one break, while two LFs are two.
    // A replacement that is itself an escaped break must stay in the result.
    const Case cases[] = {
        {"a\\r\\nb", "\n", "a\nb"},
        {"a\r\nb", "\n", "a\nb"},
        {"a\rb\nc", "\n", "a\nb\nc"},
        {"a\\rb\\nc", "\n", "a\nb\nc"},
        {"x\r\ny", "\\n", "x\\ny"},
        {"x\\r\\ny\\nz", "\\n", "x\\ny\\nz"},
        {"one\ntwo\r\nthree", " | ", "one | two | three"},
        {"no breaks", " ", "no breaks"},
        {"\n\n", "<>", "<><>"},
        {"", "\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utils::replaceLineBreaks(c.text, c.replacement), c.result) << c.text;

    // Breaks are removed outright, not turned into one form: the lines run together.
    EXPECT_EQ(utils::normalizeLineBreaks("x\r\ny\\n"), "xy");
    EXPECT_EQ(utils::normalizeLineBreaks("a\\r\\nb\rc\nd\\re"), "abcde");
}

TEST(TextHelpers, SplitAndJoin)
{
    struct SplitCase {
        std::string text;
        Lines pieces;
    };
    // The second argument of splitAt is a set of separator characters. Text after the last
    // separator counts only if not empty: "a/" gives one piece, "/" one empty piece and "" none.
    const SplitCase atSlash[] = {
        {"a//b", {"a", "", "b"}},
        {"/a", {"", "a"}},
        {"a/", {"a"}},
        {"", {}},
        {"/", {""}},
        {"a\\b/c", {"a", "b", "c"}},
    };
    for (const SplitCase& c : atSlash)
        EXPECT_EQ(utils::splitAt(c.text, "/\\"), c.pieces) << c.text;

    // Only LF separates, so the CR of a CR LF pair stays at the end of its piece.
    const SplitCase lines[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\nb", {"a\r", "b"}},
        {"", {}},
        {"\n", {""}},
        {"single", {"single"}},
    };
    for (const SplitCase& c : lines) {
        EXPECT_EQ(utils::splitLines(c.text), c.pieces) << c.text;
        // splitWords must give the same pieces as splitLines.
        EXPECT_EQ(utils::splitWords(c.text), c.pieces) << c.text;
    }

    struct JoinCase {
        std::string text;
        std::string joined;
    };
    // The pieces are joined by a backslash and an n, not a real newline. A final newline leaves no
    // trace, as in splitting.
    const JoinCase joins[] = {
        {"a\nb\n", "a\\nb"},
        {"a\n\nb", "a\\n\\nb"},
        {"a\r\nb", "a\r\\nb"},
        {"", ""},
        {"one", "one"},
    };
    for (const JoinCase& c : joins) {
        EXPECT_EQ(utils::joinLines(c.text), c.joined) << c.text;
        EXPECT_EQ(utils::joinWords(c.text), c.joined) << c.text;
    }
}

TEST(FilePath, SeparatorHelpers)
{
    EXPECT_TRUE(utils::endsWithSeparator("logs/"));
    EXPECT_TRUE(utils::endsWithSeparator("logs\\"));
    EXPECT_FALSE(utils::endsWithSeparator("logs"));
    EXPECT_FALSE(utils::endsWithSeparator(""));
    EXPECT_EQ(utils::toPreferredSeparators("C:\\logs/run\\a.csv"), "C:/logs/run/a.csv");
}

TEST(FilePath, Assign)
{
    struct Case {
        std::string path;
        std::string root;
        // The directory's parts without the file name; a leading separator gives an empty first
        // part.
        Lines components;
        std::string directory;
        std::string name;
        std::string extension;
        bool absolute;
        std::string full;
    };
    // The last dot divides name from extension, after a trailing dot is dropped: "a.b." becomes
    // "a" and "b", and comes back as "a.b". With nothing before the dot, the name is empty.
    const Case cases[] = {
        {"C:/logs/run.csv", "C:/", {"C:", "logs"}, "C:/logs/", "run", "csv", true, "C:/logs/run.csv"},
        {"C:\\logs\\run.csv", "C:/", {"C:", "logs"}, "C:/logs/", "run", "csv", true, "C:/logs/run.csv"},
        {"/var/log/kx/trace.log", "/", {"", "var", "log", "kx"}, "/var/log/kx/", "trace", "log", true,
         "/var/log/kx/trace.log"},
        {"\\share\\x.asc", "/", {"", "share"}, "/share/", "x", "asc", true, "/share/x.asc"},
        {"trace", "", {}, "", "trace", "", false, "trace"},
        {"a.b.c", "", {}, "", "a.b", "c", false, "a.b.c"},
        {"a.b.", "", {}, "", "a", "b", false, "a.b"},
        {"logs/sub/", "", {"logs", "sub"}, "logs/sub/", "", "", false, "logs/sub/"},
        {"relative/.hidden", "", {"relative"}, "relative/", "", "hidden", false, "relative/.hidden"},
        {"", "", {}, "", "", "", false, ""},
    };
    for (const Case& c : cases) {
        const utils::FilePath p(c.path);
        EXPECT_EQ(p.getRoot(), c.root) << c.path;
        EXPECT_EQ(p.getComponents(), c.components) << c.path;
        EXPECT_EQ(p.getDirectory(), c.directory) << c.path;
        EXPECT_EQ(p.getName(), c.name) << c.path;
        EXPECT_EQ(p.getExtension(), c.extension) << c.path;
        EXPECT_EQ(p.isAbsolute(), c.absolute) << c.path;
        EXPECT_EQ(p.toString(true, true, true), c.full) << c.path;
    }
}

TEST(FilePath, PartsAndReassigning)
{
    utils::FilePath p("C:/logs/run.csv");
    // The three flags select directory, name and extension, in that order.
    EXPECT_EQ(p.toString(false, true, false), "run");
    EXPECT_EQ(p.toString(false, true, true), "run.csv");
    EXPECT_EQ(p.toString(true, false, false), "C:/logs/");

    // The directory is given without a final separator, which toString must supply; the old drive
    // root must go.
    p.set("out", "frames", "blf");
    EXPECT_EQ(p.toString(true, true, true), "out/frames.blf");
    EXPECT_FALSE(p.isAbsolute());
    // With an empty extension argument, the extension is taken from the name.
    p.set("", "frames.asc", "");
    EXPECT_EQ(p.getName(), "frames");
    EXPECT_EQ(p.getExtension(), "asc");

    // A path without separators must leave no directory, components or root behind.
    p.assign("plain");
    EXPECT_EQ(p.getDirectory(), "");
    EXPECT_TRUE(p.getComponents().empty());
    EXPECT_EQ(p.getRoot(), "");
}

} // namespace
