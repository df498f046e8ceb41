// kx_ldf2sdf: converts an LDF file into an SDF file, so that the examples and
// a user without SDF tooling have an SDF file to load.
//
//   kx_ldf2sdf INPUT.ldf OUTPUT.sdf
//   kx_ldf2sdf --help
//
// Every problem the load reports goes to standard error, one line each, with
// their count; a refused load ends with a line naming the problem that
// refused it. Exit code 0 when OUTPUT was written whole and the library's
// SDF reader reads it back; 1 when the load was refused, OUTPUT could not be
// written or does not read back (each with its cause); 2 for wrong arguments.
// A regular OUTPUT is replaced only by a whole file that reads back.

#include "ldf2sdf/Ldf2Sdf.h"

#include <cstdio>

int main(int argc, char** argv)
{
    return kxtool::runLdf2Sdf(argc, argv, stdout, stderr);
}
