// Runs a toolchain program's entry in the fuzzing folder on one input file:
// the bytes are written to `file`, the program gets `args` then the file
// name, TMP points into the folder, standard input is empty and what it
// prints goes to /dev/null.  Each input finds the folder as the first one
// did: what earlier inputs made there (outputs, libraries that later inputs
// would add to without end) is removed first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzzworld.h"

namespace fuzz {

// Removes everything in the fuzzing folder but the registry file.
inline void EmptyWorld(const World& w) {
  std::error_code ec;
  std::vector<std::filesystem::path> made;
  for (const auto& entry : std::filesystem::directory_iterator(w.dir, ec))
    if (entry.path().filename() != "registry.txt") made.push_back(entry.path());
  for (const auto& path : made) std::filesystem::remove_all(path, ec);
}

template <typename Entry>
int RunProgram(const char* program, std::vector<std::string> args, const std::string& file, const std::uint8_t* data,
               std::size_t size, Entry&& entry) {
  World& w = world();
  EmptyWorld(w);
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
