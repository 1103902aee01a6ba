// The running program's path, from which Kitbag finds the installation
// ("<root>\bin\zelt.exe": the configuration lies under "<root>\Config").
#pragma once

#include <string>

// The program's full path in Windows form (GetModuleFileName of the
// program), or the path set with KbgSetProgramPath.
std::string KbgGetProgramPath();
// The program's folder with its trailing "\".
std::string KbgGetProgramFolder();
// Makes Kitbag take `path` as the program's path ("" goes back to the
// real one).  For tests, which run outside an installation.
void KbgSetProgramPath(const char* path);
