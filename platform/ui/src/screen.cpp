// The screen's size and work area, and the screen-change note.
#include "screen.h"

#include <algorithm>
#include <atomic>

#include "ui_internal.h"

namespace zui::detail {

namespace {

// ScreenState starts from this size and ResetScreen passes it to SetScreen again, so a fresh and a
// reset screen are the same.
constexpr int kHeadlessWidth = 1280;
constexpr int kHeadlessHeight = 1024;

struct ScreenState {
  int width = kHeadlessWidth, height = kHeadlessHeight;
  RECT work{0, 0, kHeadlessWidth, kHeadlessHeight};
  bool managed = false;
};

// Allocated on first use and never deleted, so it can still be read while static objects are
// destroyed at exit. The reference points at the shared state itself: don't keep it past the lock.
ScreenState& TheScreen() {  // under UiMutex
  static auto* s = new ScreenState;
  return *s;
}

// Not guarded by UiMutex. The release store pairs with the acquire load, so a thread that sees a
// hook also sees what was written before it was set.
std::atomic<ScreenChangeHook> g_screenHook{nullptr};

}  // namespace

int ScreenWidth() {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  return TheScreen().width;
}

int ScreenHeight() {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  return TheScreen().height;
}

RECT WorkArea() {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  return TheScreen().work;
}

void SetScreen(int width, int height, const RECT& work) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  ScreenState& s = TheScreen();
  // At least one pixel each way keeps the whole-screen fallback below from being empty.
  s.width = std::max(1, width);
  s.height = std::max(1, height);
  // On a 1280 x 1024 screen, {-10, 30, 5000, 800} becomes {0, 30, 1280, 800}.
  s.work = RECT{std::max<LONG>(0, work.left), std::max<LONG>(0, work.top), std::min<LONG>(s.width, work.right),
                std::min<LONG>(s.height, work.bottom)};
  if (s.work.right <= s.work.left || s.work.bottom <= s.work.top) s.work = RECT{0, 0, s.width, s.height};
  if (auto desktop = GetWnd(DesktopHwnd())) desktop->rect = RECT{0, 0, s.width, s.height};
}

void ResetScreen() {
  SetScreen(kHeadlessWidth, kHeadlessHeight, RECT{0, 0, kHeadlessWidth, kHeadlessHeight});
  SetScreenManaged(false);
}

void SetScreenManaged(bool managed) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  TheScreen().managed = managed;
}

bool ScreenManaged() {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  return TheScreen().managed;
}

// The size is cut first, so the upper bound given to std::clamp is never below the lower one. With
// a work area of 1280 x 1024, {1200, 100, 1500, 300} keeps its width of 300 and moves to {980,
// 100, 1280, 300}.
RECT FitInWorkArea(const RECT& r) {
  const RECT work = WorkArea();
  const LONG width = std::min(r.right - r.left, work.right - work.left);
  const LONG height = std::min(r.bottom - r.top, work.bottom - work.top);
  const LONG left = std::clamp(r.left, work.left, work.right - width);
  const LONG top = std::clamp(r.top, work.top, work.bottom - height);
  return RECT{left, top, left + width, top + height};
}

RECT CentredOnOwner(HWND owner, int width, int height) {
  RECT around = WorkArea();
  HWND root = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : HWND();
  // A floating tool window (a bar's small frame) stands for its frame.
  for (int hops = 0; root && hops < 8 && (GetWindowLongA(root, GWL_EXSTYLE) & WS_EX_TOOLWINDOW); ++hops) {
    // A tool window without an owner stands for itself. The limit of eight hops ends the loop even
    // if owners form a ring.
    HWND up = GetWindow(root, GW_OWNER);
    if (!up) break;
    root = GetAncestor(up, GA_ROOT);
  }
  if (root && IsWindowVisible(root) && !IsIconic(root)) GetWindowRect(root, &around);
  // A box wider than its owner starts left of it: 600 on an owner from 100 to 500 gives 0.
  const LONG left = around.left + ((around.right - around.left) - width) / 2;
  const LONG top = around.top + ((around.bottom - around.top) - height) / 2;
  return FitInWorkArea(RECT{left, top, left + width, top + height});
}

// The handles are a copy, so each is looked up again. The lock is dropped before SetWindowPos,
// which can run window procedures.
void FitTopLevelWindows() {
  for (HWND h : ThreadWindows(GetCurrentThreadId())) {
    RECT r, target;
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      auto w = GetWnd(h);
      // ThreadWindows also lists message-only windows; the parent test drops them.
      if (!w || w->parent != DesktopHwnd() || w->life != Life::Alive || (w->style & WS_MINIMIZE)) continue;
      r = w->rect;
      if (w->style & WS_MAXIMIZE) {
        // The state stays; the rectangle follows the new work area, the restored one is kept inside it.
        w->normal = FitInWorkArea(w->normal);
        target = MaximizedRect(*w);
      } else {
        target = FitInWorkArea(r);
      }
    }
    if (target.left != r.left || target.top != r.top || target.right != r.right || target.bottom != r.bottom)
      SetWindowPos(h, HWND(), target.left, target.top, target.right - target.left, target.bottom - target.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void NoteScreenChange() {
  // One load into a local: the test and the call use the same pointer even if another thread
  // clears the hook in between.
  if (ScreenChangeHook hook = g_screenHook.load(std::memory_order_acquire)) hook();
}

void SetScreenChangeHook(ScreenChangeHook hook) { g_screenHook.store(hook, std::memory_order_release); }

}  // namespace zui::detail
