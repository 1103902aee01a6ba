#include "qrbind/files.h"

#include <sys/stat.h>

#include "win/crtpath.h"
#include "win/pathmap.h"

namespace qrbind {

std::string nativeName(const std::string& path) { return zw::ToNative(path); }

std::FILE* openFile(const std::string& path, const char* mode) {
  std::string native = zw::ToNative(path);
  if (native.empty()) return nullptr;
  std::FILE* f = std::fopen(native.c_str(), mode);
  if (!f) return nullptr;
  if (mode[0] == 'r') {
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
      std::fclose(f);
      return nullptr;
    }
  }
  return f;
}

bool fileAccess(const std::string& path, const char* mode) {
  return _access(path.c_str(), mode[0] == 'w' ? 2 : 4) == 0;
}

}  // namespace qrbind
