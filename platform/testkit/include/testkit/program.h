// Runs a program's entry point in-process, as its main would, and captures
// what it writes and the status it answers.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zt {

struct ProgramRun {
  int status = 0;
  std::string out;
  std::string err;
};

// argc and argv (null-terminated), envp (null-terminated) and the three
// standard streams of the run.
using ProgramEntry = std::function<int(int argc, const char* const* argv, const char* const* envp, std::FILE* in,
                                       std::FILE* out, std::FILE* err)>;

// Calls entry with argv (argv[0] included) and the environment entries
// ("NAME=value"), standard input reading `input` and standard output and
// error going to temporary files, which are read back after the call.
ProgramRun RunInProcess(const ProgramEntry& entry, const std::vector<std::string>& argv,
                        const std::vector<std::string>& environment, const std::string& input = std::string());

}  // namespace zt
