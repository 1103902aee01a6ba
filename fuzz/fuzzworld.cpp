#include "fuzzworld.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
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
    // In memory where the system has it: the layer's atomic writes wait for
    // the disk at every registry value and profile line, and nothing of a
    // world outlives its run.
    std::string pattern = "/dev/shm/qrbind-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      pattern = (std::filesystem::temp_directory_path() / "qrbind-fuzz-XXXXXX").string();
      if (!mkdtemp(pattern.data())) std::abort();
    }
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
  if (std::fclose(f) != 0 || !whole) return false;
  // Dated a while back: the layer rereads a file written within the last
  // seconds at each read (its time stamp cannot yet tell a later change), and
  // a profile read key by key would be read whole for every key.  The time
  // still differs from input to input.
  std::error_code ignored;
  std::filesystem::last_write_time(native, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(10),
                                   ignored);
  return true;
}

}  // namespace fuzz
