#include "win/progfile.h"

#include "win/filesys.h"

namespace zw {

namespace {

bool IsFile(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool ProgramFileExists(const std::string& path) {
  if (IsFile(path)) return true;
  const std::size_t n = path.size();
  if (n > 4 && path[n - 4] == '.' && (path[n - 3] | 0x20) == 'e' && (path[n - 2] | 0x20) == 'x' &&
      (path[n - 1] | 0x20) == 'e')
    return IsFile(path.substr(0, n - 4));
  return false;
}

}  // namespace zw
