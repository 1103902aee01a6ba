// qrmapout: lists the sources of an absolute module linked with -GF with the
// absolute address and the object bytes of every line that produced code.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qrmapout {

// The whole program: argv[0] is the program name.  Answers the exit code
// (0, or 255 after a fatal message).
int RunLister(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// One listing written by ListInMemory.
struct ListedFile {
  std::string name;
  std::string bytes;
};

// Lists module bytes held in memory with the given options (no file names
// among them).  Every source file the module names reads as sourceText.
// Nothing touches the disk.  Answers the exit code.
int ListInMemory(const std::string& module, const std::vector<std::string>& options, const std::string& sourceText,
                 std::vector<ListedFile>& files, std::string& messages);

}  // namespace qrmapout
