#include "fileinfo.h"

#include <sys/stat.h>

#include <cctype>
#include <ctime>

#include "prjsvc.h"
#include "win/pathmap.h"

namespace treedesk {

int GetFileTimeText(const std::string& path, std::string& text, const std::string& baseFolder) {
  text.clear();
  if (path.empty()) return 1;
  const bool network = path.size() > 2 && path[0] == '\\' && path[1] == '\\';
  const bool drive = path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
  std::string full = path;
  if (!network && !drive) {
    std::string base = baseFolder;
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
    full = zw::FullWindowsPath(base + path);
  }
  struct stat st {};
  const std::string native = zw::ToNative(full);
  if (native.empty() || stat(native.c_str(), &st) != 0) {
    text = LoadText(4417);
    return 1;
  }
  std::tm local {};
  const std::time_t when = st.st_mtime;
  const bool converted = localtime_r(&when, &local) != nullptr;
  const std::string format = LoadText(!converted || local.tm_hour < 13 ? 4407 : 4408);
  if (!converted || format.empty()) return 1;
  char buffer[256];
  size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &local);
  text.assign(buffer, n);
  return 1;
}

}  // namespace treedesk
