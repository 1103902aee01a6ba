// A private folder for one fuzzing process: the current folder, the
// temporary files, the registry and whatever the inputs make are kept in it,
// and it is removed at the end.
#pragma once

#include <cstdio>
#include <string>

namespace fuzz {

struct World {
  std::string dir;         // native, without a final "/"
  std::string windowsDir;  // the same folder as the linker sees it, ending in "\"
  std::FILE* sink;         // /dev/null, for the linker's output and messages
};

World& world();

// Writes the bytes as the whole file (a native path), dated ten seconds
// back; false when it cannot.
bool PutFile(const std::string& native, const void* data, std::size_t size);

}  // namespace fuzz
