// qrexpand, the macro processor of the toolchain, as a library call.
#pragma once

#include <cstdio>

// Runs qrexpand with its command line (argv[0] is the program name) and its
// environment; answers the exit status (0, or -1 after errors).  Started
// with the single argument "-z@" it takes its arguments from envp.
int qrexpand_main(int argc, const char* const* argv, const char* const* envp);

// The same with the console streams given: out receives the banner, the
// usage text, ?out and the ?in prompt; err the messages; in feeds ?in.
int qrexpand_main(int argc, const char* const* argv, const char* const* envp, std::FILE* out, std::FILE* err,
                  std::FILE* in);
