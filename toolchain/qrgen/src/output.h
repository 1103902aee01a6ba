// Where the assembler source goes: standard output or a named file that
// appears only when complete.  Each "\n" is written as CR LF.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "toolchain/atomicoutput.h"

namespace qrgen {

class Output {
 public:
  explicit Output(std::FILE* std) : std_(std) {}
  // Prepares the named output (Windows or native path).
  bool openFile(const std::string& target) {
    named_ = true;
    return file_.open(target, "~qrgen");
  }
  void write(std::string_view text);
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Copies bytes unchanged (the version echo file).
  void raw(std::string_view bytes);
  // Flushes and, for a named file, renames it into place.  False when any
  // write failed or the file could not be completed.
  bool commit();
  // Drops a named file that is not complete.
  void discard();
  bool failed() const;

 private:
  void put(std::string_view bytes);
  std::FILE* std_;
  bool named_ = false;
  tc::AtomicOutput file_;
};

}  // namespace qrgen
