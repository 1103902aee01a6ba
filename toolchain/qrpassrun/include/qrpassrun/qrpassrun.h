// The Vorn C compiler driver library: one call compiles, assembles and
// links the files of one driver command line by running the passes as
// child processes.  Exported by name from qrpassrun.so.
#pragma once

#include "com/bstr.h"
#include "win/base.h"

// The library exports these three names only.
#define QRPASSRUN_EXPORT __attribute__((visibility("default")))

extern "C" {

// Runs one driver command line.  argv holds the argc words after the
// driver's name.  Every message, the banner, the usage text, the "-#"
// listing and the passes' output go to messageFile (created, truncated).
// home and familyHome may be null.  Answers 0 (success), 2 (errors),
// 4 (warnings only) or 6 (errors and warnings).
QRPASSRUN_EXPORT int ExecLangModule(char** argv, int argc, const char* messageFile, const char* home,
                                    const char* familyHome, LONG familyCode);

// Parses and checks a command line without starting any pass.  Answers 0
// with *message null, or the code of the last message reported with
// *message its subject (null when it has none); the caller frees it with
// SysFreeString.
QRPASSRUN_EXPORT int CheckOption(char** argv, int argc, const char* home, const char* familyHome, BSTR* message,
                                 LONG familyCode);

// "1.82".
QRPASSRUN_EXPORT const char* GetDriverVersion();

}  // extern "C"
