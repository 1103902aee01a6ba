// qrarch: creates and maintains libraries of relocatable object modules.
#pragma once

#include <cstdio>

namespace qrarch {

// The whole program: argv[0] is the program name.  Answers the exit code.
int RunLibrarian(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace qrarch
