#include "toolchain/uniquefile.h"

#include "win/filesys.h"
#include "win/pathmap.h"

namespace tc {

std::FILE* open_unique_file(const std::string& folder, const std::string& prefix, std::string& name,
                            std::string& native) {
  std::string dir = folder;
  if (dir.empty()) {
    char buf[1024];
    const DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    dir = n > 0 && n < sizeof buf ? std::string(buf, n) : std::string(".");
  }
  std::string made;
  // A run's own scratch text: its owner's alone (0600).
  if (!zw::CreatePrivateUniqueFile(dir, prefix, "", &made)) return nullptr;
  name = made;
  native = zw::ToNative(made);
  std::FILE* fp = native.empty() ? nullptr : std::fopen(native.c_str(), "w+b");
  if (!fp) {
    DeleteFileA(made.c_str());
    native.clear();
  }
  return fp;
}

}  // namespace tc
