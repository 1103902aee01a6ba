// qrgen, the code generator, as a library so that tests and an in-process
// caller can run it like the program.
#pragma once

#include <cstdio>

// Runs qrgen.  argv[0] is the program name.  The intermediate text is read
// from in unless an input file is named, the assembler source goes to out
// unless an output file is named, and messages go to err (and the -e file).
// envp is where TMP is looked up; null means this process's environment.
// Answers the exit status: 0; the number of errors (at most 255, never 3);
// 1 after a fatal or internal error; 2 after an interrupt
// (tc::InterruptScope with kSetFlag makes Ctrl+C one); 3 when an undeclared
// static asks for a run with -XP.
int qrgen_main(int argc, const char* const* argv, const char* const* envp, std::FILE* in, std::FILE* out,
               std::FILE* err);
