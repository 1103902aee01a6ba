// qrhex: converts an absolute object module into Intel HEX or S-record files.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace qrhex {

// The whole program: argv[0] is the program name.  Answers the exit code.
int RunConverter(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// One written file of a conversion.
struct ConvertedFile {
  std::string name;
  std::string bytes;
};

// Converts module bytes held in memory with the given options (no input
// file name among them); answers the exit code and fills files and the
// messages.  Nothing is written to disk.
int ConvertInMemory(const std::string& module, const std::vector<std::string>& options,
                    std::vector<ConvertedFile>& files, std::string& messages);

}  // namespace qrhex
