// Line records of a file being read come from large blocks instead of one
// allocation each.
#pragma once

#include "engine/secedit.h"

namespace scribe_lines {

// While one lives on a thread, the lines SECEdit::NewLine makes there are
// cut from shared blocks; a block is freed with the last of its lines.
class LoadScope {
 public:
  LoadScope();
  ~LoadScope();
  LoadScope(const LoadScope&) = delete;
  LoadScope& operator=(const LoadScope&) = delete;

  // SECEdit::NewLine(capacity) for a capacity above 0, without looking up
  // the thread's blocks again.
  EditLine* NewLine(int capacity);

 private:
  LoadScope* outer_;
  void* cutter_;  // the thread's blocks
};

}  // namespace scribe_lines
