// qrbind, the linker: one run from an argument vector to an exit status.
#pragma once

#include <cstdio>

namespace qrbind {

// Where the run's standard output and standard error go.
struct LinkIo {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  // The run ends the process: its files are closed and its temporaries
  // removed as ever, its records left for the exit to return at once.
  bool endsProcess = false;
};

// Runs the linker as a program would: argv[0] is the program's name; with
// argv[1] "-z@" the arguments come from envp (the "-z@" block), otherwise
// from argv.  Answers the exit status: 0 success, -1 failure, 1 interrupt.
int RunLinker(int argc, const char* const* argv, const char* const* envp, const LinkIo& io = {});

}  // namespace qrbind
