// Runs a toolchain program's entry in the fuzzing folder on one input file:
// the bytes are written to `file`, the program gets `args` then the file
// name, TMP points into the folder, standard input is empty and what it
// prints goes to /dev/null.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzzworld.h"

namespace fuzz {

template <typename Entry>
int RunProgram(const char* program, std::vector<std::string> args, const std::string& file, const std::uint8_t* data,
               std::size_t size, Entry&& entry) {
  World& w = world();
  std::FILE* f = std::fopen((w.dir + "/" + file).c_str(), "wb");
  if (!f) return -1;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  args.insert(args.begin(), program);
  args.push_back(file);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const std::string tmp = "TMP=" + w.dir;
  const char* const envp[] = {tmp.c_str(), nullptr};
  static std::FILE* const empty = std::fopen("/dev/null", "r");
  return entry(static_cast<int>(args.size()), argv.data(), envp, empty, w.sink);
}

}  // namespace fuzz
