// A temporary file of a toolchain program: a slot of the memory layer, or a
// real file made exclusively on disk.  Removed when closed.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "toolchain/memfiles.h"

namespace tc {

class ScratchFile {
 public:
  // interruptSlot >= 0: a disk file is registered in that interrupt slot
  // from its creation to its removal.
  explicit ScratchFile(MemFiles* layer, int interruptSlot = -1) : layer_(layer), interruptSlot_(interruptSlot) {}
  ~ScratchFile() { closeAndRemove(); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Creates "<folder><prefix>XXXXXX" (folder empty: the current folder);
  // with disk false in the layer.
  bool create(const std::string& folder, const std::string& prefix, bool disk);
  bool isOpen() const { return handle_ >= 0 || fp_ != nullptr; }
  bool onDisk() const { return fp_ != nullptr || !nativeName_.empty(); }
  const std::string& name() const { return name_; }

  // At the position: bytes read (0 at the end) or -1; whether all were written.
  long read(void* data, std::size_t n);
  bool write(const void* data, std::size_t n);
  // Positions at pos bytes from the start.
  bool seek(long pos);
  bool rewind() { return seek(0); }
  // Closes and removes; false when the close failed.
  bool closeAndRemove();

 private:
  MemFiles* layer_;
  int interruptSlot_;
  std::string name_;
  std::string nativeName_;
  int handle_ = -1;
  std::FILE* fp_ = nullptr;
};

}  // namespace tc
