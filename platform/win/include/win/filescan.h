// A file read once from its start to its end, for a scan over many files
// (a search, a checksum): the bytes and errors of
//   CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE |
//               FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr)
// and ReadFile on it, with fewer system calls: a plain file under its exact
// name takes one open, one status look and no handle, and its end is told
// by its size instead of one more read.  Other names (devices, names found
// only without regard to case, folders, pipes) go through CreateFileA.
// While open it counts as an opener with those share modes.
#pragma once

#include <cstddef>
#include <string>

#include "win/base.h"
#include "win/handles.h"

namespace zw {

class FileScan {
 public:
  FileScan() = default;
  ~FileScan() { Close(); }
  FileScan(const FileScan&) = delete;
  FileScan& operator=(const FileScan&) = delete;

  // false with the last error set where CreateFileA would fail.
  bool Open(const char* name);
  // The next bytes, up to `size`: a disk file fills what it can (fewer
  // only at its end), other files answer what is there; 0 at the end or
  // on a failure (the last error set then).
  size_t Read(char* buffer, size_t size);
  // Whether GetFileType would answer FILE_TYPE_DISK.
  bool Disk() const { return disk_; }
  void Close();

 private:
  int fd_ = -1;              // a plain file opened directly
  HANDLE handle_ = nullptr;  // else through CreateFileA
  bool disk_ = false;
  unsigned long long size_ = 0;  // the plain file's size when opened
  unsigned long long offset_ = 0;
  unsigned long long dev_ = 0, ino_ = 0;
};

}  // namespace zw
