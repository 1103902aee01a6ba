// The wait cursor.
#include "shell/waitcursor.h"

#include <mutex>

#include "ui/input.h"
#include "ui/messages.h"

namespace {

std::mutex g_cursorMu;
int g_level = 0;
HCURSOR g_before;

}  // namespace

namespace zsh {

void BeginWaitCursor() {
  std::lock_guard<std::mutex> lk(g_cursorMu);
  HCURSOR wait = LoadCursorA(HINSTANCE(), IDC_WAIT);
  HCURSOR old = SetCursor(wait);
  if (g_level++ == 0) g_before = old;
}

void EndWaitCursor() {
  std::lock_guard<std::mutex> lk(g_cursorMu);
  if (g_level == 0) return;
  if (--g_level == 0) SetCursor(g_before);
}

void RestoreWaitCursor() {
  std::lock_guard<std::mutex> lk(g_cursorMu);
  if (g_level > 0) SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
}

int WaitCursorLevel() {
  std::lock_guard<std::mutex> lk(g_cursorMu);
  return g_level;
}

}  // namespace zsh
