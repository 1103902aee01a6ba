// Window snapshots: repaint into pixels, then compose the window tree.
#include "ui/snapshot.h"

#include <algorithm>
#include <map>
#include <vector>

#include "caret.h"
#include "ui/display.h"
#include "ui/rect.h"
#include "ui/winuser.h"

namespace zui {
namespace {

// Draws the window, then its children over it, recursively. Screen coordinates become image
// coordinates by taking off origin: with a root at (100, 50), a child at (130, 90) lands at (30,
// 40). The clip shrinks at each level.
void ComposeTree(zgdi::Image& out, HWND hwnd, const RECT& origin, RECT clip) {
  if (!IsWindowVisible(hwnd)) return;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  OffsetRect(&wr, -origin.left, -origin.top);
  RECT visible;
  // Children are clipped to their parent, so a window with no visible part ends its whole branch.
  if (!IntersectRect(&visible, &wr, &clip)) return;
  zgdi::ComposeWindowPixels(out, hwnd, wr.left, wr.top, &visible);
  // Children, inside the client area, from the bottom of the z-order to the top.
  RECT client;
  GetClientRect(hwnd, &client);
  POINT corner{0, 0};
  ClientToScreen(hwnd, &corner);
  OffsetRect(&client, corner.x - origin.left, corner.y - origin.top);
  // From here visible is the client part only, so children can't cover the frame.
  if (!IntersectRect(&visible, &visible, &client)) return;
  std::vector<HWND> children;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  for (auto it = children.rbegin(); it != children.rend(); ++it) ComposeTree(out, *it, origin, visible);
}

}  // namespace

// Raster mode must be on before the redraw, because BeginPaint gives a window its pixel surface
// only then. RDW_UPDATENOW has the painting done before ComposeWindow reads the pixels.
bool SnapshotWindow(HWND hwnd, zgdi::Image* out) {
  if (!out || !IsWindow(hwnd) || !IsWindowVisible(hwnd)) return false;
  zgdi::SetRasterEnabled(true);
  RedrawWindow(hwnd, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return ComposeWindow(hwnd, out);
}

bool ComposeWindow(HWND hwnd, zgdi::Image* out) {
  if (!out || !IsWindow(hwnd) || !IsWindowVisible(hwnd)) return false;
  RECT root;
  GetWindowRect(hwnd, &root);
  const int width = std::max<LONG>(0, root.right - root.left);
  const int height = std::max<LONG>(0, root.bottom - root.top);
  auto compose = [&] {
    out->width = width;
    out->height = height;
    // Starts all white, which also wipes what a reused image held.
    out->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFF);
    ComposeTree(*out, hwnd, root, RECT{0, 0, width, height});
  };
  if (!DisplayRunning()) {
    compose();
    return width > 0 && height > 0;
  }
  // On the screen the caret lies over the windows' pixels; while nothing
  // else changed, its blinks reuse the picture of the windows.
  struct Picture {
    unsigned long long stamp = 0;
    zgdi::Image image;
  };
  static std::map<std::uint32_t, Picture> pictures;  // the UI thread's, by window
  // Drops the pictures of windows that are gone, which would otherwise pile up.
  for (auto it = pictures.begin(); it != pictures.end();)
    it = IsWindow(HWND(it->first)) ? std::next(it) : pictures.erase(it);
  Picture& p = pictures[static_cast<std::uint32_t>(hwnd)];
  const unsigned long long stamp = detail::ChangesBesideCarets();
  if (p.stamp == stamp && p.image.width == width && p.image.height == height) {
    *out = p.image;
  } else {
    compose();
    p.stamp = stamp;
    // Copied before the caret and the drag image are drawn, so the kept picture never contains
    // them.
    p.image = *out;
  }
  detail::DrawCaret(hwnd, *out, root);
  detail::DrawDragImage(hwnd, *out, root);
  return width > 0 && height > 0;
}

bool WriteWindowPng(HWND hwnd, const std::string& nativePath) {
  zgdi::Image image;
  // Nothing is written when the snapshot fails.
  return SnapshotWindow(hwnd, &image) && zgdi::WritePng(image, nativePath);
}

}  // namespace zui
