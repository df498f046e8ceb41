// Every public sample LDF file parses, and the text written from its model
// parses into an equal model.

#include "LdfTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusFiles()
{
    std::vector<fs::path> files;
    const fs::path dir = fs::path(KX_CORPUS_DIR) / "ldf";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".ldf")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LdfCorpus, EveryFileParsesAndSurvivesWriteAndParse)
{
    const auto files = corpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no LDF corpus at " << KX_CORPUS_DIR;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        ldf::LINDescriptionFile original;
        const auto first = ldftest::parse(readFile(path), original);
        EXPECT_EQ(first.result, 0);
        EXPECT_FALSE(original.signals.empty());
        EXPECT_FALSE(original.frames.empty());
        EXPECT_FALSE(original.scheduleTables.empty());

        const std::string text = ldftest::written(original);
        ldf::LINDescriptionFile copy;
        const auto second = ldftest::parse(text, copy);
        EXPECT_EQ(second.result, 0);
        ldftest::expectSameModel(original, copy);
        EXPECT_EQ(ldftest::written(copy), text);
    }
}

// What the files need of the parser's recovery: the files that do not follow
// the grammar in every detail report exactly these syntax errors.
TEST(LdfCorpus, KnownDeviationsFromTheGrammarAreReported)
{
    struct Case {
        const char* file;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"lin13.ldf", {}},
        {"lin20.ldf", {}},
        {"lin22.ldf", {}},
        // Numbers with an exponent are not LDF numbers: the type is kept without encodings.
        {"lin_encoders.ldf", {"Line: 99 - syntax error, unexpected IDENTIFIER, expecting ',' (e)"}},
        // No "Slaves:" line, and an empty Node_attributes body.
        {"no_signal_subscribers.ldf",
         {"Line: 15 - syntax error, unexpected '}', expecting SLAVES (})", "Line: 29 - syntax error, unexpected '}' (})"}},
    };
    const fs::path dir = fs::path(KX_CORPUS_DIR) / "ldf";
    if (!fs::exists(dir))
        GTEST_SKIP() << "no LDF corpus at " << KX_CORPUS_DIR;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (!fs::exists(dir / c.file))
            continue;
        ldf::LINDescriptionFile root;
        EXPECT_EQ(ldftest::parse(readFile(dir / c.file), root).errors, c.errors);
    }
}

} // namespace
