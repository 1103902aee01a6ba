// CWaitCursor: the hourglass for the life of the object (nested ones
// count; the cursor from before comes back when the last one goes).
#pragma once

#include "shell/waitcursor.h"

class CWaitCursor {
 public:
  CWaitCursor() { zsh::BeginWaitCursor(); }
  ~CWaitCursor() { zsh::EndWaitCursor(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore() { zsh::RestoreWaitCursor(); }
};
