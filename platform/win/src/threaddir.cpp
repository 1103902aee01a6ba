#include "win/threaddir.h"

#include <sys/stat.h>
#include <unistd.h>

#include "win/error.h"
#include "win/pathmap.h"

namespace zw {

namespace {

struct ThreadDir {
  int depth = 0;
  std::string native;
};

ThreadDir& threadDir() {
  thread_local ThreadDir d;
  return d;
}

std::string processCwd() {
  char buf[4096];
  if (!::getcwd(buf, sizeof buf)) return "/";
  return buf;
}

}  // namespace

bool BeginThreadCurrentDirectory(const std::string& dir) {
  ThreadDir& d = threadDir();
  std::string native = dir.empty() ? CurrentDirectoryNative() : ToNative(dir);
  struct stat st;
  if (native.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(native.empty() || errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_DIRECTORY);
    return false;
  }
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (d.depth++ == 0 || !dir.empty()) d.native = native;
  return true;
}

void EndThreadCurrentDirectory() {
  ThreadDir& d = threadDir();
  if (d.depth > 0 && --d.depth == 0) d.native.clear();
}

bool HasThreadCurrentDirectory() { return threadDir().depth > 0; }

std::string CurrentDirectoryNative() {
  const ThreadDir& d = threadDir();
  return d.depth > 0 ? d.native : processCwd();
}

namespace detail {
bool SetThreadCurrentDirectoryNative(const std::string& native) {
  ThreadDir& d = threadDir();
  if (d.depth == 0) return false;
  d.native = native;
  while (d.native.size() > 1 && d.native.back() == '/') d.native.pop_back();
  return true;
}
const std::string* ThreadCurrentDirectoryNative() {
  const ThreadDir& d = threadDir();
  return d.depth > 0 ? &d.native : nullptr;
}
}  // namespace detail

}  // namespace zw
