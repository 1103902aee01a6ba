// The file view's reading of a dropped path: its split into drive, folder,
// name and extension, its abbreviation for the progress dialog and the
// folder name it gives.  The first byte is the abbreviation's limit; the
// rest the path.  An abbreviation that fits is never longer than the limit,
// and a folder name never holds ";" or a separator.
#include <cstdint>
#include <string>

#include "operations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 2048) return 0;
  const std::size_t limit = data[0];
  const std::string path(reinterpret_cast<const char*>(data) + 1, size - 1);
  const treedesk::CSplitPath split(path);
  if (split.drive.size() + split.folder.size() + split.name.size() + split.extension.size() != path.size())
    __builtin_trap();
  const std::string shortened = split.Abbreviate(limit);
  const std::string whole = split.drive + split.folder + split.name + split.extension;
  if (shortened.size() > limit && shortened.size() > whole.size() + 8) __builtin_trap();
  const std::string name = treedesk::DroppedFolderName(path);
  if (name.find_first_of(";\\/") != std::string::npos) __builtin_trap();
  return 0;
}
