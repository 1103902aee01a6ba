#include "qrbind/files.h"

#include "win/crtpath.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace qrbind {

std::string nativeName(const std::string& path) { return zw::ToNative(path); }

std::FILE* openFile(const std::string& path, const char* mode) {
  std::string native = zw::ToNative(path);
  if (native.empty()) return nullptr;
  // A folder opens for reading here, but is no file to read.
  if (mode[0] == 'r') {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
  }
  return std::fopen(native.c_str(), mode);
}

void useStreamBuffer(std::FILE* f, std::unique_ptr<StreamBuffer>& buffer) {
  if (!f) return;
  if (!buffer) buffer = std::make_unique<StreamBuffer>();
  std::setvbuf(f, buffer->bytes, _IOFBF, kStreamBuffer);
}

bool fileAccess(const std::string& path, const char* mode) {
  return _access(path.c_str(), mode[0] == 'w' ? 2 : 4) == 0;
}

}  // namespace qrbind
