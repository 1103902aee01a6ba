#include "toolchain/wholefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "win/atomicfile.h"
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
  if (native.empty()) {
    errno = ENOENT;
    return std::nullopt;
  }
  std::string s;
  if (!zw::ReadRegularFile(native, s, kMaxInputBytes)) return std::nullopt;
  return s;
}

std::FILE* open_input(const std::string& native, std::uint64_t* size) {
  // Not blocking while it opens: a FIFO without a writer would wait.
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  int e = 0;
  if (::fstat(fd, &st) != 0)
    e = errno;
  else if (!S_ISREG(st.st_mode))
    e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  else if (static_cast<unsigned long long>(st.st_size) > kMaxInputBytes)
    e = EFBIG;
  // O_NONBLOCK stays: it has no effect on a regular file's reads.
  std::FILE* f = e == 0 ? ::fdopen(fd, "rb") : nullptr;
  if (f && size) *size = static_cast<std::uint64_t>(st.st_size);
  if (!f) {
    if (e == 0) e = errno;
    ::close(fd);
    errno = e;
  }
  return f;
}

}  // namespace tc
