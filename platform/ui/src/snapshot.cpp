// Window snapshots: repaint into pixels, then compose the window tree.
#include "ui/snapshot.h"

#include <algorithm>
#include <vector>

#include "ui/rect.h"
#include "ui/winuser.h"

namespace zui {
namespace {

void ComposeTree(zgdi::Image& out, HWND hwnd, const RECT& origin, RECT clip) {
  if (!IsWindowVisible(hwnd)) return;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  OffsetRect(&wr, -origin.left, -origin.top);
  RECT visible;
  if (!IntersectRect(&visible, &wr, &clip)) return;
  zgdi::Image pixels;
  if (zgdi::WindowPixels(hwnd, &pixels)) zgdi::Compose(out, pixels, wr.left, wr.top, &visible);
  // Children, inside the client area, from the bottom of the z-order to the top.
  RECT client;
  GetClientRect(hwnd, &client);
  POINT corner{0, 0};
  ClientToScreen(hwnd, &corner);
  OffsetRect(&client, corner.x - origin.left, corner.y - origin.top);
  if (!IntersectRect(&visible, &visible, &client)) return;
  std::vector<HWND> children;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  for (auto it = children.rbegin(); it != children.rend(); ++it) ComposeTree(out, *it, origin, visible);
}

}  // namespace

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
  out->width = std::max<LONG>(0, root.right - root.left);
  out->height = std::max<LONG>(0, root.bottom - root.top);
  out->pixels.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->height), 0xFFFFFF);
  ComposeTree(*out, hwnd, root, RECT{0, 0, out->width, out->height});
  return out->width > 0 && out->height > 0;
}

bool WriteWindowPng(HWND hwnd, const std::string& nativePath) {
  zgdi::Image image;
  return SnapshotWindow(hwnd, &image) && zgdi::WritePng(image, nativePath);
}

}  // namespace zui
