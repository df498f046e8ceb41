// Every model the library writes reads back as it was, at every version the
// writer factory offers: the LDF conversions of the corpus and the generated
// model with every block kind the writer has.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdf/creator/LoadLDFText.h"
#include "sdf/model/SDFFile.h"
#include "support/DiagnosticsCapture.h"
#include "support/LdfCorpus.h"
#include "support/SdfWriting.h"
#include "support/WriteModelGenerator.h"

namespace {

std::vector<uint32_t> everyVersion()
{
    std::vector<uint32_t> versions = kxtest::kRoundTripVersions;
    versions.insert(versions.begin(), 200);
    return versions;
}

TEST(SDFFileFormTrip, CorpusConversionsAtEveryVersion)
{
    const auto files = kxtest::ldfCorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no LDF corpus at " << KX_CORPUS_DIR;
    for (const auto& path : files) {
        const std::string text = kxtest::readWholeText(path);
        kxtest::DiagnosticsCapture quiet;
        const auto convert = [&text] { return sdf::serialize::loadLDFText(text, "t.ldf").file; };
        ASSERT_TRUE(convert()) << path.filename();
        for (const uint32_t version : everyVersion())
            EXPECT_EQ(kxtest::fileFormTripDifference(convert, version), "")
                << path.filename() << " at " << version;
    }
}

TEST(SDFFileFormTrip, GeneratedModelAtEveryVersion)
{
    kxtest::WriteModelSize size;
    size.sections = 1;
    size.targetConfigs = 4;
    size.sequences = 2;
    size.commands = 2;
    size.sourceLines = 2;
    size.busSignals = 200;
    size.busFrames = 40;
    size.schedules = 3;
    size.scheduleEntries = 22;
    size.encodingTypes = 6;
    size.macros = 3;
    size.macroCommands = 11;
    size.selections = 2;
    size.tables = 2;
    size.tableRows = 3;
    size.eventDefinitions = 6;
    const auto generate = [&size] { return kxtest::generateWriteModel(1, size); };
    for (const uint32_t version : everyVersion())
        EXPECT_EQ(kxtest::fileFormTripDifference(generate, version), "") << version;
}

} // namespace
