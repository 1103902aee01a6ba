#include "fuzzworld.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "win/pathmap.h"
#include "win/registry.h"

namespace fuzz {

namespace {
void removeWorld() {
  std::error_code ec;
  std::filesystem::remove_all(world().dir, ec);
}
}  // namespace

World& world() {
  // Never destroyed: the exit handler still needs it.
  static World& w = *[] {
    World* made = new World;
    World& n = *made;
    std::string pattern = (std::filesystem::temp_directory_path() / "qrbind-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    n.dir = pattern;
    if (chdir(n.dir.c_str()) != 0) std::abort();
    n.windowsDir = zw::ToWindows(n.dir) + "\\";
    // The registry a target writes is the world's, never the user's.
    zw::SetRegistryFile(n.dir + "/registry.txt");
    n.sink = std::fopen("/dev/null", "w");
    if (!n.sink) std::abort();
    return made;
  }();
  static const bool registered = (std::atexit(removeWorld), true);
  (void)registered;
  return w;
}

bool PutFile(const std::string& native, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(native.c_str(), "wb");
  if (!f) return false;
  const bool whole = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && whole;
}

}  // namespace fuzz
