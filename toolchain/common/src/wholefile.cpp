#include "toolchain/wholefile.h"

#include <sys/stat.h>

#include <cerrno>

#include "win/pathmap.h"

namespace tc {

std::string read_rest(std::FILE* f) {
  std::string s;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

std::string take_streams(std::FILE* first, std::FILE* second) {
  std::string s;
  for (std::FILE* f : {first, second}) {
    if (!f) continue;
    std::fflush(f);
    std::rewind(f);
    s += read_rest(f);
    std::fclose(f);
  }
  return s;
}

std::optional<std::string> read_whole_file(const std::string& path) {
  std::string native = zw::ToNative(path);
  if (native.empty()) return std::nullopt;
  std::FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) return std::nullopt;
  errno = 0;
  // Read at once into a string of the file's size (then whatever follows),
  // so a large file is held once, not in a string that doubled its way up.
  std::string s;
  struct stat st {};
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    s.resize(static_cast<std::size_t>(st.st_size));
    s.resize(std::fread(s.data(), 1, s.size(), f));
  }
  char buf[65536];
  std::size_t n;
  while (!std::ferror(f) && (n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  bool bad = std::ferror(f);
  int e = errno ? errno : EIO;
  std::fclose(f);
  if (bad) {
    errno = e;
    return std::nullopt;
  }
  return s;
}

}  // namespace tc
