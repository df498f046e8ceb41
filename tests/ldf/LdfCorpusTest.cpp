// Every public sample LDF file loads whole, with the problems it has
// reported, and the text written from its model parses into an equal model.

#include "LdfTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The build's corpus folder, or the one KX_CORPUS names (a checkout beside
// the corpus folder of another layout).
fs::path corpusDir()
{
    fs::path dir = fs::path(KX_CORPUS_DIR) / "ldf";
    if (!fs::exists(dir))
        if (const char* other = std::getenv("KX_CORPUS"))
            dir = fs::path(other) / "ldf";
    return dir;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t scheduleEntries(const ldf::LINDescriptionFile& root)
{
    size_t count = 0;
    for (const auto& table : root.scheduleTables)
        count += table->getItems().size();
    return count;
}

size_t encodings(const ldf::LINDescriptionFile& root)
{
    size_t count = 0;
    if (root.signalEncodingTypes)
        for (const auto& type : *root.signalEncodingTypes)
            count += type->getEncodingCount();
    return count;
}

// Counted in the files' text, not by this parser: the master and the
// slaves, the Signals entries, the unconditional frames, the entries of all
// schedule tables and the values of all encoding types; and the reported
// problems of the file and of the text written from its model.
struct CorpusFile {
    const char* name;
    size_t nodes, signals, frames, scheduleEntries, encodings;
    size_t reports = 0, writtenReports = 0;
};
constexpr CorpusFile corpus[] = {
    {"ecubus_2_1.ldf", 3, 14, 7, 5, 1},
    {"ecubus_2_2.ldf", 3, 15, 7, 20, 10},
    {"ecubus_BYD_HT_SZ.ldf", 4, 46, 5, 7, 423},
    {"ecubus_Door.ldf", 7, 20, 9, 11, 13},
    {"ecubus_J2602_VectorExample.ldf", 2, 11, 6, 6, 8},
    {"ecubus_LINdb.ldf", 3, 15, 7, 20, 2},
    {"ecubus_file2.ldf", 2, 18, 5, 9, 0},
    // Three signals declared, placed and represented twice and an encoding
    // type declared twice (their written text keeps them); an encoding type
    // and two signals of the representations not declared (left out of the
    // written text).
    {"ecubus_test__2.ldf", 3, 36, 2, 10, 29, 13, 10},
    {"lin13.ldf", 3, 49, 7, 13, 14},
    {"lin20.ldf", 2, 2, 2, 2, 4},
    {"lin22.ldf", 3, 6, 5, 24, 13},
    {"lin_encoders.ldf", 2, 2, 1, 3, 28},
    {"no_signal_subscribers.ldf", 1, 1, 1, 1, 0},
};

TEST(LdfCorpus, EveryFileLoadsWholeAndSurvivesWriteAndParse)
{
    const fs::path dir = corpusDir();
    if (!fs::exists(dir))
        GTEST_SKIP() << "no LDF corpus at " << dir;
    for (const auto& file : corpus) {
        SCOPED_TRACE(file.name);
        ASSERT_TRUE(fs::exists(dir / file.name));
        ldf::LINDescriptionFile original;
        const auto first = ldftest::parse(readFile(dir / file.name), original);
        EXPECT_EQ(first.result, 0);
        EXPECT_EQ(first.errors.size(), file.reports) << testing::PrintToString(first.errors);
        EXPECT_EQ((original.nodes.master ? 1 : 0) + original.nodes.slaves.size(), file.nodes);
        EXPECT_EQ(original.signals.size(), file.signals);
        EXPECT_EQ(original.frames.size(), file.frames);
        EXPECT_EQ(scheduleEntries(original), file.scheduleEntries);
        EXPECT_EQ(encodings(original), file.encodings);

        const std::string text = ldftest::written(original);
        ldf::LINDescriptionFile copy;
        const auto second = ldftest::parse(text, copy);
        EXPECT_EQ(second.result, 0);
        EXPECT_EQ(second.errors.size(), file.writtenReports) << testing::PrintToString(second.errors);
        ldftest::expectSameModel(original, copy);
        EXPECT_EQ(ldftest::written(copy), text);
    }
}

// The forms that only some of the files use reach the model.
TEST(LdfCorpus, StandardSpecificFormsAreKept)
{
    const fs::path dir = corpusDir();
    if (!fs::exists(dir))
        GTEST_SKIP() << "no LDF corpus at " << dir;
    {
        ldf::LINDescriptionFile root;
        ldftest::parse(readFile(dir / "ecubus_J2602_VectorExample.ldf"), root);
        ASSERT_TRUE(root.nodes.master);
        EXPECT_EQ(root.nodes.master->extras(), (std::vector<std::string>{"48 bits", "40 %"}));
        ASSERT_TRUE(root.nodeAttributes);
        ASSERT_EQ(root.nodeAttributes->size(), 1u);
        EXPECT_EQ(root.nodeAttributes->front()->namedValues(),
                  (std::vector<ldf::NamedValue>{{"response_tolerance", "40 %"}}));
    }
    {
        ldf::LINDescriptionFile root;
        ldftest::parse(readFile(dir / "lin_encoders.ldf"), root);
        ASSERT_TRUE(root.signalEncodingTypes);
        std::vector<double> scales;
        for (const auto& type : *root.signalEncodingTypes)
            for (const auto& encoding : type->getEncodings())
                if (encoding->getType() == ldf::SignalEncoding::TypePhysical)
                    scales.push_back(static_cast<const ldf::PhysicalSignalEncoding&>(*encoding).getScale());
        EXPECT_NE(std::find(scales.begin(), scales.end(), 5.6785558246e-04), scales.end());
        EXPECT_NE(std::find(scales.begin(), scales.end(), 3.5E+02), scales.end());
    }
    {
        ldf::LINDescriptionFile root;
        ldftest::parse(readFile(dir / "no_signal_subscribers.ldf"), root);
        EXPECT_TRUE(root.nodes.slaves.empty());
        EXPECT_FALSE(root.nodeAttributes);
    }
}

} // namespace
