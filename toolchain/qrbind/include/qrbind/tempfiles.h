// The linker's two temporary files: the message temporary ("TQ") and the
// carry file ("TP").  Their names are formed at start-up in the folder of
// TMP (else the current folder); each is created exclusively under a fresh
// unique name only when it is first needed, and removed on every way the
// run ends.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "qrbind/files.h"

#include "win/base.h"

namespace qrbind {

// The slots of the interrupt handler's file list (toolchain/interrupt.h).
enum InterruptSlot { kSlotMessages = 0, kSlotCarry = 1, kSlotOutput = 2 };

struct TempFile {
  const char* prefix;      // "TQ" or "TP"
  int slot;                // its slot in the interrupt handler's list
  std::string path;        // folder + template; the real name once created
  std::string nativePath;  // set while the file exists
  std::FILE* file = nullptr;
  HANDLE inUse = nullptr;  // holds the file marked as in use while it exists
  std::unique_ptr<StreamBuffer> buffer = nullptr;
};

class TempFiles {
 public:
  TempFile messages{"TQ", kSlotMessages, {}, {}, nullptr};
  TempFile carry{"TP", kSlotCarry, {}, {}, nullptr};

  // folder + "/" + template, without the "/" when the folder ends in a
  // separator.
  void makeNames(const std::string& folder);
  // Creates the file for writing and reading; false when it cannot be made.
  bool create(TempFile& t);
  // Closes the file if it is open and removes it.
  void closeAndRemove(TempFile& t);
};

}  // namespace qrbind
