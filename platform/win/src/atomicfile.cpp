#include "win/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zw {

bool WriteFileAtomic(const std::string& nativePath, std::string_view bytes) {
  std::string dir = ".";
  std::size_t slash = nativePath.rfind('/');
  if (slash != std::string::npos) dir = slash == 0 ? "/" : nativePath.substr(0, slash);
  std::string base = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
  std::string tmp = (dir == "/" ? "/" : dir + "/") + "." + base + ".XXXXXX";

  int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  struct stat st;
  mode_t mode = 0644;
  if (stat(nativePath.c_str(), &st) == 0)
    mode = st.st_mode & 07777;
  else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);

  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = e;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    errno = e;
    return false;
  }
  if (::rename(tmp.c_str(), nativePath.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    errno = e;
    return false;
  }
  return true;
}

bool ReadAllFromFd(int fd, std::string& bytes) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
}

bool ReadWholeFile(const std::string& nativePath, std::string& bytes) {
  return ReadRegularFile(nativePath, bytes, kWholeFileLimit);
}

bool ReadRegularFile(const std::string& nativePath, std::string& bytes, std::size_t maxBytes) {
  // Not blocking: opening a FIFO without a writer would wait for ever.
  int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  int e = 0;
  if (::fstat(fd, &st) != 0)
    e = errno;
  else if (!S_ISREG(st.st_mode))
    e = EINVAL;
  else if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    e = EFBIG;
  bytes.clear();
  if (e == 0) {
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    if (!ReadAllFromFd(fd, bytes)) e = errno;
    // A file that grew while it was read stays bounded.
    else if (bytes.size() > maxBytes)
      e = EFBIG;
  }
  ::close(fd);
  if (e != 0) {
    bytes.clear();
    errno = e;
    return false;
  }
  return true;
}

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string FromCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
    if (cr + 1 < text.size() && text[cr + 1] == '\n') {
      out.append(text, from, cr - from);
      from = cr + 1;
    }
  }
  out.append(text, from, text.size() - from);
  return out;
}

}  // namespace zw
