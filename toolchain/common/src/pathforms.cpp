#include "toolchain/pathforms.h"

#include "win/file.h"
#include "win/filesys.h"
#include "win/module.h"

namespace tc {

namespace {
constexpr std::size_t kPathFormsMax = 259;
}  // namespace

int file_exists(const std::string& name) {
  return GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES ? -1 : 0;
}

std::string prefix_folder(const std::string& folder, const std::string& name) {
  std::string out = folder.substr(0, kPathFormsMax) + "\\" + name.substr(0, kPathFormsMax);
  if (out.size() > kPathFormsMax) out.resize(kPathFormsMax);
  return out;
}

PathForms long_short_path(const std::string& path) {
  PathForms forms{path, path};
  if (file_exists(path) != 0) return forms;
  char buf[kPathFormsMax + 1];
  DWORD n = GetLongPathNameA(path.c_str(), buf, sizeof buf);
  if (n > 0 && n < sizeof buf) forms.longForm.assign(buf, n);
  n = GetShortPathNameA(path.c_str(), buf, sizeof buf);
  if (n > 0 && n < sizeof buf) forms.shortForm.assign(buf, n);
  return forms;
}

PathForms own_program_path(const std::string& invokedName) {
  char buf[kPathFormsMax + 1];
  const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return PathForms{invokedName, invokedName};
  return long_short_path(std::string(buf, n));
}

}  // namespace tc
