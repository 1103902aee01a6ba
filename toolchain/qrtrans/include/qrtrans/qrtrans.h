// qrtrans, the relocatable assembler, as a library call.
#pragma once

#include <cstdio>

// Runs qrtrans with its command line (argv[0] is the program name) and its
// environment, writing the banner and usage to out and the messages to
// err; answers the exit status (0, 16, 128, 176 or 192).  Started with the
// single argument "-z@" it takes its arguments from envp.
int qrtrans_main(int argc, const char* const* argv, const char* const* envp, std::FILE* out, std::FILE* err);
