#include "qrbind/files.h"

#include "toolchain/wholefile.h"

#include "win/crtpath.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace qrbind {

std::string nativeName(const std::string& path) { return zw::ToNative(path); }

std::FILE* openInput(const std::string& path, std::uint64_t* size) {
  // An input is a regular file: a folder, a device or a FIFO is refused
  // (never waited on).  The path as written is tried first: where it opens,
  // every component exists as written and the walk would give it.
  const std::string exact = zw::ToNativeExact(path);
  if (!exact.empty())
    if (std::FILE* f = tc::open_input(exact, size)) return f;
  const std::string native = zw::ToNative(path);
  if (native.empty() || native == exact) return nullptr;
  return tc::open_input(native, size);
}

std::FILE* openFile(const std::string& path, const char* mode) {
  if (mode[0] == 'r' && mode[1] != '+') return openInput(path, nullptr);
  std::string native = zw::ToNative(path);
  if (native.empty()) return nullptr;
  return std::fopen(native.c_str(), mode);
}

void useStreamBuffer(std::FILE* f, std::unique_ptr<StreamBuffer>& buffer) {
  if (!f) return;
  if (!buffer) buffer = std::make_unique_for_overwrite<StreamBuffer>();
  std::setvbuf(f, buffer->bytes, _IOFBF, kStreamBuffer);
}

bool fileAccess(const std::string& path, const char* mode) {
  return _access(path.c_str(), mode[0] == 'w' ? 2 : 4) == 0;
}

}  // namespace qrbind
