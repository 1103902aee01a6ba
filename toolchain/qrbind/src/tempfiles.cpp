#include "qrbind/tempfiles.h"

#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "qrbind/interrupt.h"
#include "win/pathmap.h"

namespace qrbind {

void TempFiles::makeNames(const std::string& folder) {
  bool sep = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  for (TempFile* t : {&messages, &carry}) t->path = folder + (sep ? "" : "/") + t->prefix + "XXXXXX";
}

bool TempFiles::create(TempFile& t) {
  if (t.file) return true;
  if (t.path.size() < 6) return false;
  // The name is chosen and the file made in one step (O_EXCL), so no other
  // process can slip a file in under the chosen name.
  std::string native = zw::ToNative(t.path);
  if (native.size() < 6 || native.compare(native.size() - 6, 6, "XXXXXX") != 0) return false;
  std::vector<char> buf(native.begin(), native.end());
  buf.push_back(0);
  int fd = mkstemp(buf.data());
  if (fd < 0) return false;
  std::FILE* f = fdopen(fd, "w+b");
  if (!f) {
    close(fd);
    unlink(buf.data());
    return false;
  }
  t.nativePath = buf.data();
  t.path.replace(t.path.size() - 6, 6, t.nativePath.substr(t.nativePath.size() - 6));
  t.file = f;
  setInterruptPath(t.slot, t.nativePath.c_str());
  return true;
}

void TempFiles::closeAndRemove(TempFile& t) {
  if (t.file) {
    std::fclose(t.file);
    t.file = nullptr;
  }
  if (!t.nativePath.empty()) {
    unlink(t.nativePath.c_str());
    setInterruptPath(t.slot, nullptr);
    t.nativePath.clear();
    t.path.replace(t.path.size() - 6, 6, "XXXXXX");
  }
}

}  // namespace qrbind
