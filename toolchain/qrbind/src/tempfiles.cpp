#include "qrbind/tempfiles.h"

#include <unistd.h>

#include <string>

#include "toolchain/interrupt.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/pathmap.h"

namespace qrbind {

void TempFiles::makeNames(const std::string& folder) {
  bool sep = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  for (TempFile* t : {&messages, &carry}) t->path = folder + (sep ? "" : "/") + t->prefix + "XXXXXX";
}

bool TempFiles::create(TempFile& t) {
  if (t.file) return true;
  tc::InterruptHold hold;  // made and registered without a gap between
  std::size_t stem = std::char_traits<char>::length(t.prefix) + 6;
  if (t.path.size() < stem || t.path.compare(t.path.size() - 6, 6, "XXXXXX") != 0) return false;
  // The name is chosen and the file made in one step, so no other process
  // can slip a file in under the chosen name.
  std::string folder = t.path.substr(0, t.path.size() - stem);
  if (folder.empty()) folder = ".";
  std::string made;
  HANDLE inUse = nullptr;
  if (!zw::CreateWorkFile(folder, t.prefix, "", &made, &inUse)) return false;
  std::string native = zw::ToNative(made);
  // Made empty just now: opened without a truncation, after which closing
  // it would start writing its pages out (ext4).
  std::FILE* f = native.empty() ? nullptr : std::fopen(native.c_str(), "r+b");
  if (!f) {
    CloseHandle(inUse);
    DeleteFileA(made.c_str());
    return false;
  }
  useStreamBuffer(f, t.buffer);
  t.inUse = inUse;
  t.nativePath = native;
  t.path.replace(t.path.size() - 6, 6, made.substr(made.size() - 6));
  t.file = f;
  tc::SetInterruptFile(t.slot, t.nativePath.c_str());
  return true;
}

void TempFiles::closeAndRemove(TempFile& t) {
  if (t.file) {
    std::fclose(t.file);
    t.file = nullptr;
  }
  if (t.inUse) {
    CloseHandle(t.inUse);
    t.inUse = nullptr;
  }
  if (!t.nativePath.empty()) {
    unlink(t.nativePath.c_str());
    tc::SetInterruptFile(t.slot, nullptr);
    t.nativePath.clear();
    t.path.replace(t.path.size() - 6, 6, "XXXXXX");
  }
}

}  // namespace qrbind
