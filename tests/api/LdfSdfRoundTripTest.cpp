// Every file of the public LDF corpus, and mutants of them that the load gets
// over (names nothing declares, items left out, items given twice, values at
// their limits), converts, is written as an SDF file at every version the
// writer takes, and opens with SDF_open into the model that was written.

#include "api/CompanionFixture.h"
#include "api/SdfHandles.h"
#include "sdf/creator/LoadLDFText.h"
#include "support/DiagnosticsCapture.h"
#include "support/FileFormLimits.h"
#include "support/LdfCorpus.h"
#include "support/ModelCompare.h"
#include "support/SdfWriting.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace kxtest;

namespace {

// Edits of a corpus file: the first `from` of each becomes its `to`.
struct Mutant {
    // The bare file name, which is the key that corpus() uses.
    std::string file;
    // Applied in order, each to the text that the one before it left, so a later search can also
    // match what an earlier edit put in.
    std::vector<std::pair<std::string, std::string>> edits;
};

// Padding for names of exactly 64 characters: the part left after cutting off as many characters
// as the real name has.
const std::string kName64(64, 'N');

// The edits, grouped by what they plant.
const std::vector<Mutant>& mutants()
{
    // "CEM_Frm1" has 8 characters and substr(8) leaves 56, which makes 64. The same sum holds for
    // the next two: 7 + 57 and 12 + 52.
    static const std::string longFrame = "CEM_Frm1" + kName64.substr(8);
    static const std::string longSignal = "IntTest" + kName64.substr(7);
    static const std::string longTableName = "MRF_schedule" + kName64.substr(12);
    // One RSM_Frm1 and 63 times LSM_Frm1 make 64 associated frames. Most of them are repeats, so
    // the list is long without the file needing 64 frames.
    static const std::string sixtyFour = [] {
        std::string list = "RSM_Frm1";
        for (int i = 1; i < 64; ++i)
            list += ", LSM_Frm1";
        return list;
    }();
    // A frame of 64 one-bit signals, a table of 200 entries and an encoding
    // type of 300 values: each goes over several messages of the file.
    static const std::string wideSignals = [] {
        // The edit replaces the section's opening, so the text begins with that opening again and
        // the file's own signals follow the new ones.
        std::string signals = "Signals {\n";
        for (int i = 0; i < 64; ++i)
            signals += "    Bit" + std::to_string(i) + ": 1, 1, CEM, LSM;\n";
        return signals;
    }();
    static const std::string wideFrame = [] {
        // The 64 bits take the offsets 0 to 63 and so fill the 8 bytes of the frame exactly. The
        // signals come from wideSignals, which is why one mutant carries both edits.
        std::string frame = "Frames {\n    Wide: 0x07, CEM, 8 {";
        for (int i = 0; i < 64; ++i)
            frame += " Bit" + std::to_string(i) + ", " + std::to_string(i) + ";";
        return frame + " }";
    }();
    // Even entries are FreeFormat commands and odd ones frame slots, 100 of each. The text ends
    // with the opening of SRF_schedule that the edit took away, so that table stays whole.
    static const std::string longTable = [] {
        std::string table = "    Long_schedule {";
        for (int i = 0; i < 200; ++i)
            table += i % 2 ? " LSM_Frm2 delay 5 ms;" : " FreeFormat {1, 2, 3, 4, 5, 6, 7, 8} delay 5 ms;";
        return table + " }\n    SRF_schedule {";
    }();
    // Adds the values 2 to 299, 298 in all, ahead of those the type has in the file.
    static const std::string manyValues = [] {
        std::string type = "    ErrorEncoding {";
        for (int i = 2; i < 300; ++i)
            type += " logical_value, " + std::to_string(i) + ", \"value " + std::to_string(i) + "\";";
        return type;
    }();
    // Repeats the opening of the event-triggered section that it replaces, for the new section
    // goes in front of it.
    static const std::string sporadicAt64 = "Sporadic_frames { SF_64: " + sixtyFour + "; }\nEvent_triggered_frames {";
    static const std::string eventAt64 = "Node_Status_Event : Collision_resolver, 0x06, " + sixtyFour + ";";
    static const std::string frames64 = "Frames {\n    " + longFrame + ": 0x07, CEM, 1 { " + longSignal + ", 0; }";
    static const std::string signals64 = "Signals {\n    " + longSignal + ": 2, 0, LSM, CEM;";
    static const std::string table64 = longTableName + " {";
    // Each entry starts from the unchanged corpus text, so the plants do not mix. Several stand
    // just past a limit: a LIN frame identifier has 6 bits, so 0x3F still fits while 64 does not;
    // a 2-bit signal holds at most 3, not 4; and 3000000 ms is 3000000000 microseconds, more than
    // a signed 32-bit number holds.
    static const std::vector<Mutant> list = {
        // Associated frames that nothing declares.
        {"lin22.ldf", {{"0x06, RSM_Frm1, LSM_Frm1;", "0x06, RSM_FrmX;"}}},
        {"lin22.ldf", {{"0x06, RSM_Frm1, LSM_Frm1;", "0x06, RSM_FrmX, LSM_FrmY;"}}},
        {"lin22.ldf", {{"0x06, RSM_Frm1, LSM_Frm1;", "0x06, RSM_FrmX, LSM_Frm1;"}}},
        {"lin22.ldf", {{"Event_triggered_frames {", "Sporadic_frames { SF_X: CEM_FrmX; }\nEvent_triggered_frames {"}}},
        {"lin22.ldf",
            {{"Event_triggered_frames {",
                 "Sporadic_frames { SF_X: CEM_FrmX; SF_Y: CEM_Frm1, LSM_Frm2; }\nEvent_triggered_frames {"},
                {"Node_Status_Event delay 10 ms;",
                    "Node_Status_Event delay 10 ms;\n        SF_X delay 10 ms;\n        SF_Y delay 10 ms;"}}},
        {"ecubus_2_2.ldf", {{"58, Motor1State_Event, Motor2State_Event", "58, Motor1State_X, Motor2State_X"}}},
        // Items left out.
        {"lin22.ldf", {{"LSM_Frm2 delay 15 ms;", "LSM_Frm2 delay -15 ms;"}}},
        {"lin22.ldf", {{"MasterReq delay 10 ms;", "MasterReq delay -10 ms;"}}},
        {"lin22.ldf", {{"IntTest, 1;", "IntTest, 7;"}}},
        {"lin22.ldf", {{"RSMerror, 0;\n    }", "RSMerror, 60;\n    }"}}},
        {"lin22.ldf", {{"IntTest, 1;", "IntTestX, 1;"}}},
        {"lin22.ldf", {{"RSM_Frm2 delay 15 ms;", "RSM_FrmX delay 15 ms;"}}},
        {"lin22.ldf", {{"    RSM {\n", "    XSM {\n"}}},
        {"lin22.ldf", {{"AssignFrameId {RSM, CEM_Frm1}", "AssignFrameId {XSM, CEM_Frm1}"}}},
        {"lin22.ldf", {{"Dig2Bit: InternalLightsRequest;", "Dig2BitX: InternalLightsRequest;"}}},
        {"lin22.ldf", {{"Node_Status_Event=0x000;", "Node_Status_X=0x000;"}}},
        {"lin22.ldf", {{"Collision_resolver, 0x06", "Collision_X, 0x06"}}},
        // Items given twice.
        {"lin22.ldf", {{"LSM_Frm1: 0x02", "LSM_Frm1: 0x01"}}},
        {"lin22.ldf", {{"IntTest: 2, 0, LSM, CEM;", "IntTest: 2, 0, LSM, CEM;\n    IntTest: 4, 0, LSM, CEM;"}}},
        {"lin22.ldf", {{"    SRF_schedule {", "    MRF_schedule { SlaveResp delay 10 ms; }\n    SRF_schedule {"}}},
        {"lin22.ldf", {{"    ErrorEncoding {", "    Dig2Bit { logical_value, 7, \"seven\"; }\n    ErrorEncoding {"}}},
        {"lin22.ldf",
            {{"logical_value, 1, \"error\";", "logical_value, 1, \"error\";\n        logical_value, 1, \"bad\";"}}},
        {"lin22.ldf", {{"0x06, RSM_Frm1, LSM_Frm1;", "0x06, RSM_Frm1, LSM_Frm1, RSM_Frm1;"}}},
        {"lin22.ldf",
            {{"Event_triggered_frames {", "Sporadic_frames { CEM_Frm1: LSM_Frm2; }\nEvent_triggered_frames {"}}},
        {"lin22.ldf", {{"Slaves: LSM, RSM;", "Slaves: LSM, RSM, LSM;"}}},
        {"lin22.ldf", {{"Slaves: LSM, RSM;", "Slaves: LSM, RSM, CEM;"}}},
        {"lin22.ldf", {{"LeftIntLightsSwitch, 8;", "LeftIntLightsSwitch, 8;\n        LeftIntLightsSwitch, 0;"}}},
        // Values at and past their limits.
        {"lin22.ldf", {{"RSM_Frm2: 0x05", "RSM_Frm2: 0x3F"}}},
        {"lin22.ldf", {{"RSM_Frm2: 0x05", "RSM_Frm2: 0x00"}}},
        {"lin22.ldf", {{"RSM_Frm2: 0x05", "RSM_Frm2: 64"}}},
        {"lin22.ldf", {{"Collision_resolver, 0x06", "Collision_resolver, 0x40"}}},
        {"lin22.ldf", {{"LSM_Frm1: 0x02", "LSM_Frm1: 0x42"}, {"RSM_Frm1: 0x04", "RSM_Frm1: 0xFF"}}},
        {"lin22.ldf", {{"RSM_Frm2: 0x05, RSM, 1", "RSM_Frm2: 0x05, RSM, 8"}}},
        {"lin22.ldf", {{"RSM_Frm2: 0x05, RSM, 1", "RSM_Frm2: 0x05, RSM, 0"}}},
        {"lin22.ldf", {{"RSM_Frm2: 0x05, RSM, 1", "RSM_Frm2: 0x05, RSM, 9"}}},
        {"lin22.ldf", {{"IntTest: 2, 0", "IntTest: 64, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}"}}},
        {"lin22.ldf", {{"IntTest: 2, 0", "IntTest: 0, 0"}}},
        {"lin22.ldf", {{"IntTest: 2, 0", "IntTest: 65, 0"}}},
        {"lin22.ldf", {{"IntTest: 2, 0", "IntTest: 2, 4"}}},
        {"lin22.ldf", {{"RSMerror: 1, 0", "RSMerror: 32, 0xFFFFFFFF"}}},
        {"lin22.ldf", {{"LSM_Frm2 delay 15 ms;", "LSM_Frm2 delay 0 ms;"}}},
        {"lin22.ldf", {{"LSM_Frm2 delay 15 ms;", "LSM_Frm2 delay 3000000 ms;"}}},
        {"lin22.ldf", {{"configured_NAD = 0x20;", "configured_NAD = 0xFF;"}}},
        {"lin22.ldf", {{"configured_NAD = 0x20;", "configured_NAD = 0x1FF;"}}},
        {"lin22.ldf", {{"product_id = 0x4E4E, 0x4553, 1;", "product_id = 0xFFFF, 0xFFFF, 255;"}}},
        {"lin22.ldf", {{"CEM_Frm1 = 0x0001;", "CEM_Frm1 = 0xFFFF;"}}},
        {"lin22.ldf", {{"FreeFormat {1, 2, 3, 4, 5, 6, 7, 8}", "FreeFormat {255, 0, 255, 0, 0x1FF, 0, 0, 0}"}}},
        {"lin22.ldf", {{"logical_value, 3, \"void\";", "logical_value, 0xFFFFFFFF, \"void\";"}}},
        {"lin22.ldf", {{"logical_value, 3, \"void\";", "logical_value, 3, \"\";"}}},
        {"lin22.ldf", {{"physical_value, 1, 254, 1, 100", "physical_value, 0, 4294967295, 1e300, -1e-300"}}},
        {"lin22.ldf", {{"LIN_speed = 19.2 kbps;", "LIN_speed = 0.001 kbps;"}}},
        {"lin22.ldf", {{"Frames {", frames64}}},
        {"lin22.ldf", {{"Signals {", signals64}}},
        {"lin22.ldf", {{"MRF_schedule {", table64}}},
        {"lin22.ldf", {{"IntTest: 2, 0", "IntTest: 2, {0xFF}"}}},
        {"lin22.ldf", {{"Signals {", wideSignals}, {"Frames {", wideFrame}}},
        {"lin22.ldf", {{"    SRF_schedule {", longTable}}},
        {"lin22.ldf", {{"    ErrorEncoding {", manyValues}}},
        {"lin22.ldf", {{"Event_triggered_frames {", sporadicAt64}}},
        {"lin22.ldf", {{"Node_Status_Event : Collision_resolver, 0x06, RSM_Frm1, LSM_Frm1;", eventAt64}}},
    };
    return list;
}

// The corpus files by name, in name order.
std::map<std::string, std::string> corpus()
{
    // Keyed by the name without its directory, so of two files with the same name the later one
    // stays. Without a corpus the map is empty, which the tests take as their cue to skip.
    std::map<std::string, std::string> files;
    for (const auto& path : ldfCorpusFiles())
        files[path.filename().string()] = readWholeText(path);
    return files;
}

// Each mutant's text, named by its edits.
std::vector<std::pair<std::string, std::string>> mutantTexts(const std::map<std::string, std::string>& files)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const Mutant& mutant : mutants()) {
        // A mutant whose file the corpus lacks is passed over here without a failure.
        // EveryMutantOpensAtEveryVersion notices it by comparing the number of texts with the
        // number of mutants.
        const auto file = files.find(mutant.file);
        if (file == files.end())
            continue;
        std::string text = file->second;
        std::string name = mutant.file;
        for (const auto& [from, to] : mutant.edits) {
            const size_t at = text.find(from);
            // A marker that is not found fails the test but does not stop it. The check below
            // keeps replace from throwing, and the mutant goes on with its other edits.
            EXPECT_NE(at, std::string::npos) << mutant.file << ": " << from;
            if (at != std::string::npos)
                text.replace(at, from.size(), to);
            // Cut to 60 characters on each side, because some replacements, such as the table of
            // 200 entries, run to thousands.
            name += ": " + from.substr(0, 60) + " -> " + to.substr(0, 60);
        }
        out.emplace_back(std::move(name), std::move(text));
    }
    return out;
}

std::vector<uint32_t> everyVersion()
{
    std::vector<uint32_t> versions = kRoundTripVersions;
    // Added to a copy, so the shared list of versions stays as it is.
    versions.insert(versions.begin(), 200);
    return versions;
}

// Converts the text, writes it at every version and opens each file.
void expectEveryVersionOpens(const std::string& text)
{
    DiagnosticsCapture quiet;
    // Makes a new model at each call. The comparison below cuts its model down to what one version
    // can hold, and a shared model would carry that cut into the next version.
    const auto convert = [&text] { return sdf::serialize::loadLDFText(text, "t.ldf").file; };
    const auto model = convert();
    // A failed ASSERT returns from this function alone, so the caller's loop still goes on to its
    // next text.
    ASSERT_TRUE(model) << debug::getMessageHandler().getLastError();
    const TempFile file("roundtrip.sdf");
    for (const uint32_t version : everyVersion()) {
        SCOPED_TRACE(version);
        // The same model is written at each version. Were writing to change it, the later files
        // would no longer match the newly converted model.
        const WrittenStream written = writeFileForm(model, version);
        // The message takes the first error if there is one; front() on an empty list would be
        // undefined.
        ASSERT_FALSE(written.error) << (written.errors.empty() ? "" : written.errors.front());
        // Built from the range of bytes and not from a C string, so zero bytes inside the file are
        // kept.
        file.write(std::string(written.bytes.begin(), written.bytes.end()));
        const KXC_HANDLE sdf = SDF_open(file.c_str());
        ASSERT_NE(sdf, nullptr) << debug::getMessageHandler().getLastError();
        const auto expected = convert();
        // Goes by the version that the writer gives back, not by the one asked for, so that the
        // cut fits the file as written.
        dropWhatTheFileFormLeavesOut(expected, written.version);
        // An empty text means no difference. This check does not return when it fails, so an
        // opened handle still reaches SDF_close before the file is written again.
        EXPECT_EQ(compareContent(expected, kestrix::api::resolveSdf(sdf)), "");
        EXPECT_EQ(SDF_close(sdf), 0);
    }
}

} // namespace

TEST(LdfSdfRoundTrip, EveryCorpusFileOpensAtEveryVersion)
{
    const auto files = corpus();
    if (files.empty())
        GTEST_SKIP() << "no LDF corpus at " << KX_CORPUS_DIR;
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        expectEveryVersionOpens(text);
    }
}

TEST(LdfSdfRoundTrip, EveryMutantOpensAtEveryVersion)
{
    const auto files = corpus();
    if (files.empty())
        GTEST_SKIP() << "no LDF corpus at " << KX_CORPUS_DIR;
    const auto texts = mutantTexts(files);
    // Fails when the corpus is there but lacks a file that a mutant starts from; otherwise such
    // mutants would drop out of the test unnoticed.
    EXPECT_EQ(texts.size(), mutants().size());
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        expectEveryVersionOpens(text);
    }
}
