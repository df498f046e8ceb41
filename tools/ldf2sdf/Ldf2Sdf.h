#pragma once
// The work of kx_ldf2sdf, beside its program so that a test runs it in
// process: load an LDF file, tell every problem of the load, write the SDF
// file whole and read it back through the library's own SDF reader.

#include <cstdio>
#include <functional>
#include <string>

namespace kxtool {

// What a test may change of a run: the SDF image, before it goes to the file.
struct Ldf2SdfSeams {
    std::function<void(std::string& image)> beforeWrite;
};

// The program with main's arguments: --help to `out`; the reports, their
// count and every failure to `err`. Answers the exit code: 0 when the SDF
// file was written and reads back, 1 when the load was refused, the file
// could not be written or does not read back, 2 for wrong arguments.
int runLdf2Sdf(int argc, const char* const* argv, std::FILE* out, std::FILE* err, const Ldf2SdfSeams& seams = {});

} // namespace kxtool
