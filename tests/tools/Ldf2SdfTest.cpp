// kx_ldf2sdf run in process: every report of the load on standard error with
// their count, a file put in place only whole and read back, and exit code 1
// with the cause for a refused load, a failed write and a file the reader
// refuses (planted through the seam).

#include "ldf2sdf/Ldf2Sdf.h"

#include "kestrix/kestrix.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A sound file but for a frame id the bus cannot carry and an associated
// frame that nothing declares.
const std::string kTwoProblems = "LIN_description_file;\n"
                                 "LIN_protocol_version = \"2.1\";\n"
                                 "LIN_language_version = \"2.1\";\n"
                                 "LIN_speed = 19.2 kbps;\n"
                                 "Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S; }\n"
                                 "Signals { A: 8, 0, M, S; B: 8, 0, S, M; }\n"
                                 "Frames {\n"
                                 "  F: 0x10, M, 1 { A, 0; }\n"
                                 "  G: 0x40, S, 1 { B, 0; }\n"
                                 "}\n"
                                 "Sporadic_frames { SP: F, Ghost; }\n"
                                 "Schedule_tables { T { F delay 10 ms; SP delay 10 ms; } }\n";

// What one run of the tool leaves behind. The code starts at -1, a value no test here expects, so
// a code that was never assigned cannot pass for 0, 1 or 2.
struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

// Calls the tool's entry function inside the test process and catches both of its streams in
// memory. The arguments are taken by value because the program name goes in front of them:
// run({"--help"}) hands over the two words kx_ldf2sdf and --help. Default seams plant nothing.
Result run(std::vector<std::string> args, const kxtool::Ldf2SdfSeams& seams = {})
{
    args.insert(args.begin(), "kx_ldf2sdf");
    // These pointers borrow the characters of args, so args must stay unchanged from here until
    // the call returns; the program name therefore has to be inserted before this loop.
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    Result result;
    char* out = nullptr;
    char* err = nullptr;
    size_t outSize = 0;
    size_t errSize = 0;
    std::FILE* outFile = open_memstream(&out, &outSize);
    std::FILE* errFile = open_memstream(&err, &errSize);
    result.code = kxtool::runLdf2Sdf(static_cast<int>(argv.size()), argv.data(), outFile, errFile, seams);
    // A memory stream sets its buffer pointer and size only on a flush or close, so both streams
    // are closed before the texts are copied. The buffers then belong to the caller, which is why
    // they are freed below.
    std::fclose(outFile);
    std::fclose(errFile);
    result.out.assign(out, outSize);
    result.err.assign(err, errSize);
    std::free(out);
    std::free(err);
    return result;
}

std::string readAll(const fs::path& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // text, so a comparison with "the old file" also fails when that file has vanished.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of the test's own, removed with it.
class Folder {
public:
    // Gives the path of a name in the folder, and writes the file only when there is text for it.
    // Without text nothing is created or changed, so the same call serves for an output or a
    // missing input. With text, earlier contents are replaced.
    std::string file(const std::string& name, const std::string& text = {}) const
    {
        const fs::path path = folder_.path() / name;
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the path is returned.
        if (!text.empty())
            std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // The names in the folder.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder_.path()))
            out.push_back(entry.path().filename().string());
        // A directory iterator promises no order, so the names are sorted to compare with fixed
        // lists. Any file the tool left behind would show up here too.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    kxtest::TempFolder folder_{"kx_ldf2sdf"};
};

// Loads the file through the public library call, a check apart from the tool's own reading back.
// The handle is closed at once, so a later run can replace the file while nothing here holds it
// open.
bool opens(const std::string& path)
{
    const KXC_HANDLE sdf = SDF_open(path.c_str());
    if (!sdf)
        return false;
    SDF_close(sdf);
    return true;
}

} // namespace

// Problems the load gets over are printed but do not change the exit code, which stays 0 with a
// usable output.
TEST(Ldf2Sdf, PrintsEachReportAndTheirCountAndWritesAFileThatOpens)
{
    const Folder folder;
    const std::string ldf = folder.file("in.ldf", kTwoProblems);
    const std::string sdf = folder.file("out.sdf");
    const Result result = run({ldf, sdf});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "");
    const std::string prefix = "kx_ldf2sdf: " + ldf + ": ";
    EXPECT_EQ(result.err,
              prefix +
                  "Line: 9 - the frame id is outside 0 to 63, the ids of the bus: the frame keeps its place but never "
                  "goes on the bus (G: 0x40)\n" +
                  prefix +
                  "Line: 11 - no unconditional frame of this name is declared: the associated frame is left out "
                  "(Ghost)\n" +
                  prefix + "2 problems in the LDF text\n");
    EXPECT_TRUE(opens(sdf));
    // Exactly the input and the output remain, so a helper file left beside the output would fail
    // the test.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.ldf", "out.sdf"}));

    // A sound file says nothing.
    const std::string sound = folder.file("sound.ldf", kTwoProblems.substr(0, kTwoProblems.find("  G: 0x40")) +
                                                           "}\nSchedule_tables { T { F delay 10 ms; } }\n");
    // The sound text is cut before frame G and closed again with a schedule of F alone, so both
    // problems are gone. This run writes over the output of the first one.
    const Result quiet = run({sound, sdf});
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_TRUE(opens(sdf));
}

// The last line names the problem that refused the load, not the first
// one printed: the problems the load got over stay lines of their own.
TEST(Ldf2Sdf, ARefusedLoadEndsWithTheProblemThatRefusedIt)
{
    const Folder folder;
    const std::string sdf = folder.file("out.sdf");
    // One refused text with the reports expected in printing order, the count line among them, all
    // without the program and file prefix. The refusal is the cause that the final line must
    // repeat.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> reports;
        std::string refusal;
    };
    std::string publisher = kTwoProblems;
    // The 10 is the length of the text searched for. The new id 0x11 is in range, so the id report
    // goes away, and the undeclared publisher X takes its place as the problem that refuses the
    // load.
    publisher.replace(publisher.find("G: 0x40, S"), 10, "G: 0x11, X");
    // A signal and a frame published by a node nothing declares: only the
    // frame's refuses the conversion.
    const std::string ghost = "LIN_description_file;\n"
                              "LIN_protocol_version = \"2.1\";\n"
                              "LIN_language_version = \"2.1\";\n"
                              "LIN_speed = 19.2 kbps;\n"
                              "Nodes {\n"
                              "  Master: Gw, 5 ms, 0.1 ms;\n"
                              "  Slaves: Door;\n"
                              "}\n"
                              "Signals {\n"
                              "  lamp: 4, 0, Ghost, Door;\n"
                              "}\n"
                              "Frames {\n"
                              "  // the lamp\n"
                              "  LampCmd: 10, Ghost, 1 {\n"
                              "    lamp, 0;\n"
                              "  }\n"
                              "}\n"
                              "Schedule_tables { Main { LampCmd delay 10 ms; } }\n";
    // A syntax error the parse gets over, then one it stops at.
    std::string cut = kTwoProblems;
    // Dropping the comma after the 8 makes the parser meet the 0 where it expects a comma, hence
    // the (0) in the report. It recovers by leaving out signal B and reads on.
    cut.replace(cut.find("B: 8, 0, S, M;"), 14, "B: 8 0, S, M;");
    cut = cut.substr(0, cut.find("Sporadic_frames")) + "Schedule_tables { T { F delay 10 ms;";
    const Case cases[] = {
        {"a frame published by an undeclared node", publisher,
         {"Line: 9 - no node of this name is declared: the frame keeps the name as its publisher (X)",
          "Line: 9 - Frame G references undeclared Node(X).",
          "Line: 11 - no unconditional frame of this name is declared: the associated frame is left out (Ghost)",
          "3 problems in the LDF text"},
         "Line: 9 - Frame G references undeclared Node(X)."},
        {"a signal and a frame published by an undeclared node", ghost,
         {"Line: 10 - no node of this name is declared: the signal keeps the name as its publisher (Ghost)",
          "Line: 14 - no node of this name is declared: the frame keeps the name as its publisher (Ghost)",
          "Line: 14 - Frame LampCmd references undeclared Node(Ghost).", "3 problems in the LDF text"},
         "Line: 14 - Frame LampCmd references undeclared Node(Ghost)."},
        {"a parse that stops at the end of the text", cut,
         {"Line: 6 - syntax error, unexpected DECIMAL_INTEGER, expecting ',' (0)",
          "Line: 6 - syntax error in the signal: the signal is left out (B)",
          "Line: 9 - the frame id is outside 0 to 63, the ids of the bus: the frame keeps its place but never goes on "
          "the bus (G: 0x40)",
          "Line: 11 - syntax error, unexpected $end ()", "4 problems in the LDF text"},
         "Line: 11 - syntax error, unexpected $end ()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes over the same input, while the output name is never created. The folder
        // must therefore hold the input alone after every case, not only after the first.
        const std::string ldf = folder.file("in.ldf", c.text);
        const Result refused = run({ldf, sdf});
        EXPECT_EQ(refused.code, 1);
        std::string expected;
        for (const std::string& report : c.reports)
            expected += "kx_ldf2sdf: " + ldf + ": " + report + "\n";
        expected += "kx_ldf2sdf: the load of " + ldf + " is refused: " + c.refusal + "\n";
        EXPECT_EQ(refused.err, expected);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"in.ldf"});
    }

    // No file was written under this name, so the load fails before any text is parsed: the
    // refusal is the only line, without reports or a count.
    const Result missing = run({folder.file("none.ldf"), sdf});
    EXPECT_EQ(missing.code, 1);
    const std::string none = folder.file("none.ldf");
    EXPECT_EQ(missing.err, "kx_ldf2sdf: the load of " + none + " is refused: could not open file \"" + none + "\"\n");
}

// An item that a syntax error leaves out has a line of its own, at the
// item's line, beside the syntax error; the load goes on without it.
TEST(Ldf2Sdf, PrintsEachItemASyntaxErrorLeavesOut)
{
    const Folder folder;
    std::string text = kTwoProblems;
    // The text searched for is 13 characters long; its replacement lacks the comma after the id,
    // so the parser finds M where it expects a comma.
    text.replace(text.find("F: 0x10, M, 1"), 13, "F: 0x10 M, 1");
    const std::string ldf = folder.file("in.ldf", text);
    const std::string sdf = folder.file("out.sdf");
    const Result result = run({ldf, sdf});
    EXPECT_EQ(result.code, 0) << result.err;
    const std::string prefix = "kx_ldf2sdf: " + ldf + ": ";
    EXPECT_EQ(result.err,
              prefix + "Line: 8 - syntax error, unexpected IDENTIFIER, expecting ',' (M)\n" + prefix +
                  "Line: 8 - syntax error in the frame: the frame is left out (F)\n" + prefix +
                  "Line: 9 - the frame id is outside 0 to 63, the ids of the bus: the frame keeps its place but never "
                  "goes on the bus (G: 0x40)\n" +
                  prefix +
                  "Line: 11 - no unconditional frame of this name is declared: the associated frame is left out (F)\n" +
                  prefix +
                  "Line: 11 - no unconditional frame of this name is declared: the associated frame is left out "
                  "(Ghost)\n" +
                  prefix + "Line: 11 - the sporadic frame has no associated frame left: the frame is left out (SP)\n" +
                  prefix + "Line: 12 - no frame of this name is declared: the schedule entry is left out (F)\n" +
                  prefix +
                  "Line: 12 - the sporadic frame has no associated frame left: the schedule entry is left out (SP)\n" +
                  prefix + "8 problems in the LDF text\n");
    EXPECT_TRUE(opens(sdf));
}

TEST(Ldf2Sdf, AFileTheReaderRefusesIsNotPutInPlace)
{
    const Folder folder;
    const std::string ldf = folder.file("in.ldf", kTwoProblems);
    const std::string sdf = folder.file("out.sdf", "the old file");
    kxtool::Ldf2SdfSeams plant;
    // Offset 6 is the last letter of the word, so it becomes lsignaX. The length stays the same
    // and nothing after it moves: the reader fails on the missing name alone.
    plant.beforeWrite = [](std::string& image) { image[image.find("lsignal") + 6] = 'X'; };
    const Result result = run({ldf, sdf}, plant);
    EXPECT_EQ(result.code, 1);
    const std::string complaint = "kx_ldf2sdf: " + sdf + " does not read back: could not load sdf " + sdf + "\n";
    // The load's own reports come first in the text, so the complaint is searched for rather than
    // compared whole. The position must be valid before it serves as the start of the next search,
    // which demands the reader's cause after the complaint.
    const size_t at = result.err.find(complaint);
    ASSERT_NE(at, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("required lsignal dpmsg not found", at), std::string::npos) << result.err;
    EXPECT_EQ(readAll(sdf), "the old file");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.ldf", "out.sdf"}));
}

TEST(Ldf2Sdf, AFailedWriteLeavesTheOldFileAndSaysWhy)
{
    const Folder folder;
    const std::string ldf = folder.file("in.ldf", kTwoProblems);
    // Takes the last line without its newline. For "a\nbc\n" the end is 3 and the newline before
    // it is at 1, so two characters from position 2 give "bc". For a single line the search finds
    // nothing, and the unsigned wrap-around makes the start 0 and the length end + 1, the whole
    // line.
    const auto lastLine = [](const std::string& text) {
        const size_t end = text.find_last_not_of('\n');
        return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
    };

    // /dev/full refuses every write for lack of space. The checks after it make sure the path is
    // still a character device, since putting a finished file in place by a rename would replace
    // the device itself.
    const Result full = run({ldf, "/dev/full"});
    EXPECT_EQ(full.code, 1);
    EXPECT_EQ(lastLine(full.err), "kx_ldf2sdf: /dev/full could not be written: No space left on device");
    struct stat device {};
    ASSERT_EQ(::stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
    // /dev/null takes every write but gives nothing back when read, and the run must still end
    // with 0.
    EXPECT_EQ(run({ldf, "/dev/null"}).code, 0);
    ASSERT_EQ(::stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));

    const std::string nowhere = folder.file("none/out.sdf");
    const Result missing = run({ldf, nowhere});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(lastLine(missing.err), "kx_ldf2sdf: " + nowhere + " could not be written: No such file or directory");

    // A write cut by a file-size limit: the old file and its mode stay.
    const std::string sdf = folder.file("out.sdf", "the old file");
    // A mode that a newly created file would not usually get, so the check at the end can tell a
    // kept mode from a default one.
    ASSERT_EQ(::chmod(sdf.c_str(), 0640), 0);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going over the file-size limit raises SIGXFSZ, whose default action ends the process. With
    // the signal ignored, the write fails with an error instead, and the tool can report it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered, so it can be raised again without privileges. The 200 bytes
    // must stay below the size of the image, or the write would succeed.
    small.rlim_cur = 200;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Result cut = run({ldf, sdf});
    ::setrlimit(RLIMIT_FSIZE, &before);
    // The limit holds for the whole process, so it is lifted right after the run and before any
    // check. The handler comes back second: the other order would leave a moment in which a large
    // write could end the test program.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(cut.code, 1);
    EXPECT_EQ(lastLine(cut.err), "kx_ldf2sdf: " + sdf + " could not be written: File too large");
    EXPECT_EQ(readAll(sdf), "the old file");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.ldf", "out.sdf"}));

    // Written whole, it replaces the old file and keeps its mode.
    EXPECT_EQ(run({ldf, sdf}).code, 0);
    EXPECT_TRUE(opens(sdf));
    // The mask below drops the file-type bits, so just the permissions are compared.
    struct stat replaced {};
    ASSERT_EQ(::stat(sdf.c_str(), &replaced), 0);
    EXPECT_EQ(replaced.st_mode & 0777, 0640u);
}

TEST(Ldf2Sdf, HelpAndUsage)
{
    const Result help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    // A search backwards from position 0 can match only at the start, so this asks whether the
    // help begins with the usage line.
    EXPECT_EQ(help.out.rfind("usage: kx_ldf2sdf INPUT.ldf OUTPUT.sdf\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Exit code: 0 when OUTPUT was written and reads back"), std::string::npos);
    // What it prints: the items a syntax error leaves out, and the refusal.
    EXPECT_NE(help.out.find("a syntax error and each item it leaves\nout"), std::string::npos) << help.out;
    // The newlines inside the searched texts are the line breaks of the help itself: wrapping the
    // help differently breaks these checks even when its words stay the same.
    EXPECT_NE(help.out.find("\"the load of INPUT is\nrefused: PROBLEM\", where PROBLEM is the one that refused it"),
              std::string::npos)
        << help.out;
    EXPECT_EQ(help.err, "");
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"in.ldf"},
                             std::vector<std::string>{"a", "b", "c"}}) {
        // Two paths make a run; none, one or three are a usage error, answered on standard error
        // with code 2, apart from the 1 of a failed conversion. None of the named files exists or
        // needs to.
        const Result usage = run(args);
        EXPECT_EQ(usage.code, 2);
        EXPECT_EQ(usage.out, "");
        EXPECT_EQ(usage.err, "usage: kx_ldf2sdf INPUT.ldf OUTPUT.sdf\n");
    }
}
