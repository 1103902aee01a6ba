// The command-line compiler driver: hands its arguments to the driver
// library and shows the library's message file on standard error.
#pragma once

#include <cstdio>
#include <string>

#include "win/base.h"

namespace qrdrive {

// The library entry points the program calls.
struct Links {
  const char* (*version)();
  int (*exec)(char** argv, int argc, const char* messageFile, const char* home, const char* familyHome,
              LONG familyCode);
};

// ExecLangModule and GetDriverVersion of the driver library.
Links LibraryLinks();

// The whole program: argv as main receives it.  err receives the message
// file and the version-mismatch line, out the out-of-memory line.
int Main(int argc, char** argv, std::FILE* out, std::FILE* err, const Links& links);

// The toolchain home of a run tree: the folder above the one that holds
// the program ("Z:\out\root" for "Z:\out\root\bin\qrdrive.exe"); ""
// when the program lies in no folder.
std::string RunTreeHome(const std::string& programPath);

// The exit status for a library result: 0 stays 0 and a failure never
// becomes 0 when the status is cut to 8 bits.
int ExitStatus(int result);

}  // namespace qrdrive
