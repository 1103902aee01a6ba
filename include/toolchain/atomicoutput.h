// An output file that appears only when it is complete: the bytes go to a
// new temporary file beside the target (created exclusively, so no other
// file is ever overwritten by accident) and are renamed over the target at
// the end.  Dropping it leaves the target as it was, and so does a death by
// a signal under a tc::CrashCleanupScope.
#pragma once

#include <string>
#include <string_view>

#include "win/base.h"

namespace tc {

class AtomicOutput {
 public:
  AtomicOutput() = default;
  ~AtomicOutput();
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  // Creates the temporary file "<prefix>XXXXXX.tmp" for target (a Windows
  // or native path), removing those of the prefix a killed run left there.
  // False when the target is a folder or read-only, or its folder cannot
  // take a new file.
  bool open(const std::string& target, const std::string& prefix);
  // Creates a new temporary file "<dir>\<prefix>XXXXXX" that is written in
  // place (commit only closes it); name() gives its name.
  bool openTemporary(const std::string& dir, const std::string& prefix);
  bool isOpen() const { return handle_ != nullptr; }
  const std::string& name() const { return temp_; }
  bool failed() const { return failed_; }
  // Whether the last write, flush or rename failed because the disk is full.
  bool diskFull() const;
  void write(std::string_view bytes);
  // Writes what is buffered, closes and renames over the target, which
  // keeps the permissions of the file it replaces.  False
  // (nothing renamed, the temporary removed) on any failure.
  bool commit();
  // Closes and removes the temporary file.
  void discard();

 private:
  bool flush();
  // Writes bytes to the file; a failure marks the output failed.
  void writeOut(std::string_view bytes);
  std::string target_;  // empty for a temporary file
  std::string temp_;
  HANDLE handle_ = nullptr;
  std::string buffer_;
  bool failed_ = false;
  DWORD error_ = 0;     // the system's code of the first failure
  int crashSlot_ = -1;  // the temporary's slot in the crash clean-up list
};

}  // namespace tc
