// The version-control service's reading of an archiver's captured output:
// the lines, the archive-path answer and the lock-name answer.
#include <cstdint>
#include <string>

#include "vault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const versionvault::StringList lines = versionvault::SplitCapturedLines(text);
  const std::string path = versionvault::ParseArchivePath(lines);
  const std::string lock = versionvault::ParseLockName(lines);
  // Both answers are cut from one of the lines.
  if (path.size() > text.size() || lock.size() > text.size()) __builtin_trap();
  return 0;
}
