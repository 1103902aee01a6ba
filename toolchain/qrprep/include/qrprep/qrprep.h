// qrprep, the C-style preprocessor for assembler sources, as a library so
// that tests and an in-process caller can run it like the program.
#pragma once

#include <cstdio>

// Runs qrprep.  argv[0] is the program name; with argv[1] == "-z@" the
// arguments come from envp (the pass protocol).  envp is also where the
// home variables are looked up; null means this process's environment.
// The usage line goes to out, the banner and messages to err.  Answers the
// exit status: 0, or 2 after errors or a fatal message.
int qrprep_main(int argc, const char* const* argv, const char* const* envp, std::FILE* out, std::FILE* err);
