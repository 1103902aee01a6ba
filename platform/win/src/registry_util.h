// Helpers shared by the registry and the profile functions: names compared
// without case, and file snapshots that notice changes by other writers.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zw::regutil {

// Upper-cases ASCII letters: the key under which names compare and sort.
std::string Fold(std::string_view s);
bool EqualNoCase(std::string_view a, std::string_view b);

// The most a registry or profile file may hold: a larger one is refused
// (EFBIG) rather than read.
inline constexpr std::size_t kProfileFileLimit = std::size_t{64} << 20;

// Identity of a file's content as far as stat tells it.
struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  std::int64_t mtimeNs = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Stamp of a path; exists=false when it is missing.  False (errno set) on
// other errors.
bool StatStamp(const std::string& path, FileStamp& stamp);

// The last bytes read from a file, with the stamp they were read under.
//
// A change is noticed from the stamp alone, except while the file's mtime
// is close to the time of the read: a write in the same timestamp tick
// may leave size and mtime as they were, so such a "racy" snapshot is
// confirmed by comparing the bytes until the file is old enough.
class FileSnapshot {
 public:
  enum class Result { Same, Changed, Error };
  // Brings the snapshot up to date.  Changed: bytes() and exists() now
  // hold the new content.  Error: the file exists but cannot be read
  // (errno set); the snapshot is unchanged.
  Result refresh(const std::string& path);
  // Takes content just written by this process (the stamp is read now).
  void assign(const std::string& path, std::string bytes);
  void invalidate() { valid_ = false; }

  const std::string& bytes() const { return bytes_; }
  bool exists() const { return stamp_.exists; }
  const FileStamp& stamp() const { return stamp_; }

 private:
  bool valid_ = false;
  bool racy_ = false;
  FileStamp stamp_;
  std::string bytes_;
};

// An exclusive flock held on a file until destroyed.
class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();
  // Locks a separate lock file (created when missing).  False, errno set,
  // when it cannot be created.
  bool lockFile(const std::string& lockPath);
  // Locks the file itself; retries when it was replaced (renamed over)
  // while waiting, so the lock is held on the file that the path names.
  // With create, a missing file is created empty (created() tells).
  bool lockTarget(const std::string& path, bool create);
  bool created() const { return created_; }
  // Gives the lock up now (closing its file).
  void release();

 private:
  int fd_ = -1;
  bool created_ = false;
};

// Creates a folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);

}  // namespace zw::regutil
