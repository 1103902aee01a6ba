// The caret's blink and its pixels on a display.
#include "caret.h"

#include <algorithm>
#include <atomic>

#include "screen.h"
#include "ui/display.h"
#include "ui/inspect.h"
#include "ui/rect.h"
#include "ui/winuser.h"
#include "ui_internal.h"

namespace zui::detail {

namespace {

// Shown or not, whatever the blink phase: a caret in its dark phase still counts as visible, and
// c.on tells the phase.
bool Visible(const Caret& c) { return c.owner && c.hideLevel == 0; }

// The screen changes noted through NoteCaret, kept so that ChangesBesideCarets can take them off
// the display's total.
std::atomic<unsigned long long> g_caretNotes{0};

void NoteCaret() {
  g_caretNotes.fetch_add(1);
  NoteScreenChange();
}

}  // namespace

void NoteOverlayChange() { NoteCaret(); }

namespace {

// The inspection's view of a shown caret: a "caret" item of its window, in
// screen coordinates.
void CaretInspectItems(HWND hwnd, std::vector<InspectItem>* items) {
  Caret c;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWnd(hwnd);
    auto q = w ? QueueOf(w->thread) : nullptr;
    if (!q || q->caret.owner != hwnd) return;
    // Copied under the lock, so that the coordinate calls below work on a fixed state without
    // holding it.
    c = q->caret;
  }
  if (!Visible(c)) return;
  POINT at = c.pos;
  ClientToScreen(hwnd, &at);
  InspectItem item;
  item.kind = "caret";
  item.rect = RECT{at.x, at.y, at.x + c.width, at.y + c.height};
  items->push_back(item);
}

// Initialising this constant is what registers the callback, at static initialisation; the comma
// expression then yields true.
const bool kCaretInspected = (AddInspectItems(&CaretInspectItems), true);

}  // namespace

unsigned long long ChangesBesideCarets() {
  unsigned long long changes = 0, shown = 0;
  DisplayProgress(&changes, &shown);
  return changes - g_caretNotes.load();
}

// The caller passes whether the caret was visible before its change, as only the new state can be
// read here.
void CaretChanged(bool wasVisible) {
  auto q = CurrentQueue();
  HWND owner;
  bool visible;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    Caret& c = q->caret;
    visible = Visible(c);
    owner = c.owner;
    if (visible) c.on = true;
  }
  // It blinks only where a person sees it.
  if (visible && DisplayRunning())
    SetSystemTimer(owner, kCaretBlinkTimer, GetCaretBlinkTime());
  else if (owner)
    KillSystemTimer(owner, kCaretBlinkTimer);
  // A caret hidden both before and after changed nothing on the screen.
  if (visible || wasVisible) NoteCaret();
}

void BlinkCaret(HWND hwnd) {
  auto q = CurrentQueue();
  bool blinking;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    Caret& c = q->caret;
    blinking = c.owner == hwnd && Visible(c);
    if (blinking) c.on = !c.on;
  }
  // A timer that fires for a window without a shown caret is left over, so it is stopped instead
  // of toggling anything.
  if (blinking)
    NoteCaret();
  else
    KillSystemTimer(hwnd, kCaretBlinkTimer);
}

void DrawCaret(HWND root, zgdi::Image& picture, const RECT& origin) {
  Caret c;
  {
    auto q = CurrentQueue();
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    c = q->caret;
  }
  if (!Visible(c) || !c.on || !IsWindowVisible(c.owner) || GetAncestor(c.owner, GA_ROOT) != root) return;
  // Its rectangle on the screen, inside its window's client area and every ancestor's.
  POINT at = c.pos;
  ClientToScreen(c.owner, &at);
  RECT r{at.x, at.y, at.x + c.width, at.y + c.height};
  // Climbs from the owner through its WS_CHILD ancestors. The first window without that style
  // still clips, but ends the walk, since GetParent of a popup gives its owner, which does not
  // bound it.
  for (HWND h = c.owner; h; h = (GetWindowLongA(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : HWND()) {
    RECT client;
    GetClientRect(h, &client);
    POINT corner{0, 0};
    ClientToScreen(h, &corner);
    OffsetRect(&client, corner.x, corner.y);
    if (!IntersectRect(&r, &r, &client)) return;
  }
  // From screen to picture coordinates: x 130 with origin.left 100 becomes column 30.
  OffsetRect(&r, -origin.left, -origin.top);
  const int left = std::max<int>(0, r.left), right = std::min<int>(picture.width, r.right);
  const int top = std::max<int>(0, r.top), bottom = std::min<int>(picture.height, r.bottom);
  // The XOR flips the 24 colour bits and leaves higher bits alone: 0x00FF00 becomes 0xFF00FF.
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) picture.pixels[static_cast<std::size_t>(y) * picture.width + x] ^= 0xFFFFFF;
}

}  // namespace zui::detail
