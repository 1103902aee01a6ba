// An output file that appears only when it is complete: the text goes to a
// new temporary file beside the target (created exclusively, so no other
// file is ever overwritten by accident) and is renamed over the target at
// the end.  Dropping it leaves the target as it was.
#pragma once

#include <string>
#include <string_view>

#include "win/base.h"

namespace qrprep {

class AtomicOutput {
 public:
  AtomicOutput() = default;
  ~AtomicOutput();
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  // Creates the temporary file for target (a Windows or native path).
  // False when the target is a folder or read-only, or its folder cannot
  // take a new file.
  bool open(const std::string& target);
  bool isOpen() const { return handle_ != nullptr; }
  void write(std::string_view bytes);
  // Writes what is buffered, closes and renames over the target.  False
  // (and nothing renamed, the temporary removed) on any failure.
  bool commit();
  // Closes and removes the temporary file.
  void discard();

 private:
  bool flush();
  std::string target_;
  std::string temp_;
  HANDLE handle_ = nullptr;
  std::string buffer_;
  bool failed_ = false;
};

// Whether two names stand for one existing file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace qrprep
