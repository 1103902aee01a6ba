// The image drag of the image lists: a process-wide record of the one drag,
// and on a display its picture, drawn over the windows like the caret.
#include <algorithm>
#include <mutex>

#include "caret.h"
#include "gdi/raster.h"
#include "ui/imagedrag.h"
#include "ui/inspect.h"
#include "ui/rect.h"
#include "ui/window.h"

namespace {

std::mutex& DragLock() {
  static std::mutex lock;
  return lock;
}

zui::ImageDrag& Drag() {
  static zui::ImageDrag drag;
  return drag;
}

// The dragged image's pixels, copied at BeginDrag.
zgdi::Image& DragPicture() {
  static zgdi::Image picture;
  return picture;
}

zgdi::Image PictureOf(HIMAGELIST himl, int i) {
  zgdi::Image whole, part;
  IMAGEINFO info{};
  if (!ImageList_GetImageInfo(himl, i, &info) || !zgdi::BitmapImage(info.hbmImage, &whole)) return part;
  part.width = std::max<int>(0, std::min<int>(info.rcImage.right, whole.width) - info.rcImage.left);
  part.height = std::max<int>(0, std::min<int>(info.rcImage.bottom, whole.height) - info.rcImage.top);
  part.pixels.resize(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height));
  for (int y = 0; y < part.height; ++y)
    for (int x = 0; x < part.width; ++x)
      part.pixels[static_cast<std::size_t>(y) * part.width + x] = whole.at(info.rcImage.left + x, info.rcImage.top + y);
  return part;
}

// Tells the screen, once the lock is let go, that the drawn image may have
// changed.
struct OverlayNote {
  ~OverlayNote() { zui::detail::NoteOverlayChange(); }
};

}  // namespace

BOOL ImageList_BeginDrag(HIMAGELIST himl, int track, int dxHotspot, int dyHotspot) {
  if (track < 0 || track >= ImageList_GetImageCount(himl)) return FALSE;
  std::lock_guard<std::mutex> hold(DragLock());
  zui::ImageDrag& drag = Drag();
  if (drag.dragging) return FALSE;
  drag = zui::ImageDrag();
  drag.dragging = true;
  drag.images = himl;
  drag.image = track;
  drag.hotspot = POINT{dxHotspot, dyHotspot};
  DragPicture() = PictureOf(himl, track);
  return TRUE;
}

void ImageList_EndDrag() {
  {
    std::lock_guard<std::mutex> hold(DragLock());
    Drag() = zui::ImageDrag();
    DragPicture() = zgdi::Image();
  }
  zui::detail::NoteOverlayChange();
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
  OverlayNote note;
  std::lock_guard<std::mutex> hold(DragLock());
  zui::ImageDrag& drag = Drag();
  if (!drag.dragging) return FALSE;
  drag.lock = lock;
  drag.position = POINT{x, y};
  drag.shown = true;
  return TRUE;
}

BOOL ImageList_DragLeave(HWND lock) {
  OverlayNote note;
  std::lock_guard<std::mutex> hold(DragLock());
  zui::ImageDrag& drag = Drag();
  if (!drag.dragging || drag.lock != lock) return FALSE;
  drag.lock = HWND();
  drag.shown = false;
  return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
  bool moved = false;
  {
    std::lock_guard<std::mutex> hold(DragLock());
    zui::ImageDrag& drag = Drag();
    if (!drag.dragging) return FALSE;
    moved = drag.position.x != x || drag.position.y != y;
    drag.position = POINT{x, y};
  }
  if (moved) zui::detail::NoteOverlayChange();
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
  bool changed = false;
  {
    std::lock_guard<std::mutex> hold(DragLock());
    zui::ImageDrag& drag = Drag();
    if (!drag.dragging) return FALSE;
    changed = drag.shown != (show != FALSE);
    drag.shown = show != FALSE;
  }
  if (changed) zui::detail::NoteOverlayChange();
  return TRUE;
}

BOOL ImageList_SetDragCursorImage(HIMAGELIST himl, int drag, int dxHotspot, int dyHotspot) {
  if (drag < 0 || drag >= ImageList_GetImageCount(himl)) return FALSE;
  std::lock_guard<std::mutex> hold(DragLock());
  zui::ImageDrag& state = Drag();
  if (!state.dragging) return FALSE;
  state.cursorImage = drag;
  state.hotspot = POINT{dxHotspot, dyHotspot};
  return TRUE;
}

namespace zui {

ImageDrag ImageDragState() {
  std::lock_guard<std::mutex> hold(DragLock());
  return Drag();
}

}  // namespace zui

namespace zui::detail {

namespace {

// The inspection's view of the drag image while it is shown over a window:
// a "dragimage" item of the locked window, in screen coordinates.
void DragImageInspectItems(HWND hwnd, std::vector<InspectItem>* items) {
  zui::ImageDrag drag;
  int width = 0, height = 0;
  {
    std::lock_guard<std::mutex> hold(DragLock());
    drag = Drag();
    width = DragPicture().width;
    height = DragPicture().height;
  }
  if (!drag.dragging || !drag.shown || !(drag.lock == hwnd)) return;
  RECT window;
  GetWindowRect(hwnd, &window);
  InspectItem item;
  item.kind = "dragimage";
  item.rect.left = window.left + drag.position.x - drag.hotspot.x;
  item.rect.top = window.top + drag.position.y - drag.hotspot.y;
  item.rect.right = item.rect.left + width;
  item.rect.bottom = item.rect.top + height;
  items->push_back(item);
}

const bool kDragImageInspected = (AddInspectItems(&DragImageInspectItems), true);

}  // namespace

void DrawDragImage(HWND root, zgdi::Image& picture, const RECT& origin) {
  zui::ImageDrag drag;
  zgdi::Image image;
  {
    std::lock_guard<std::mutex> hold(DragLock());
    drag = Drag();
    if (!drag.dragging || !drag.shown || DragPicture().width == 0) return;
    image = DragPicture();
  }
  // In the locked window's coordinates (its window rectangle), else the
  // screen's; drawn half see-through over what lies below.
  POINT at{drag.position.x - drag.hotspot.x, drag.position.y - drag.hotspot.y};
  RECT clip = origin;
  if (drag.lock) {
    if (!IsWindow(drag.lock) || !IsWindowVisible(drag.lock) || GetAncestor(drag.lock, GA_ROOT) != root) return;
    GetWindowRect(drag.lock, &clip);
    at.x += clip.left;
    at.y += clip.top;
    IntersectRect(&clip, &clip, &origin);
  }
  for (int y = 0; y < image.height; ++y) {
    const int py = at.y + y;
    if (py < clip.top || py >= clip.bottom) continue;
    for (int x = 0; x < image.width; ++x) {
      const int px = at.x + x;
      if (px < clip.left || px >= clip.right) continue;
      const int dx = px - origin.left, dy = py - origin.top;
      if (dx < 0 || dy < 0 || dx >= picture.width || dy >= picture.height) continue;
      std::uint32_t& d = picture.pixels[static_cast<std::size_t>(dy) * picture.width + dx];
      const std::uint32_t s = image.at(x, y);
      d = (((d & 0xFEFEFE) >> 1) + ((s & 0xFEFEFE) >> 1)) & 0xFFFFFF;
    }
  }
}

}  // namespace zui::detail
