// The memory-file reader on arbitrary bytes: the first byte chooses the
// format, the rest is the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "symstore/memfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const char* const kExtensions[] = {".h16", ".h20", ".h32", ".s16", ".s24", ".s32"};
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("symstore-memfile-fuzz-" + std::to_string(getpid()) + kExtensions[data[0] % 6]))
                               .string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  {
    symstore::Mem mem;
    mem.m_quiet = 1;
    mem.Read(path.c_str());
  }
  std::remove(path.c_str());
  return 0;
}
