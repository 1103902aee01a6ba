// The image drag of the image lists: a process-wide record of the one drag.
#include <mutex>

#include "ui/imagedrag.h"

namespace {

std::mutex& DragLock() {
  static std::mutex lock;
  return lock;
}

zui::ImageDrag& Drag() {
  static zui::ImageDrag drag;
  return drag;
}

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
  return TRUE;
}

void ImageList_EndDrag() {
  std::lock_guard<std::mutex> hold(DragLock());
  Drag() = zui::ImageDrag();
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
  std::lock_guard<std::mutex> hold(DragLock());
  zui::ImageDrag& drag = Drag();
  if (!drag.dragging) return FALSE;
  drag.lock = lock;
  drag.position = POINT{x, y};
  drag.shown = true;
  return TRUE;
}

BOOL ImageList_DragLeave(HWND lock) {
  std::lock_guard<std::mutex> hold(DragLock());
  zui::ImageDrag& drag = Drag();
  if (!drag.dragging || drag.lock != lock) return FALSE;
  drag.lock = HWND();
  drag.shown = false;
  return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
  std::lock_guard<std::mutex> hold(DragLock());
  zui::ImageDrag& drag = Drag();
  if (!drag.dragging) return FALSE;
  drag.position = POINT{x, y};
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
  std::lock_guard<std::mutex> hold(DragLock());
  zui::ImageDrag& drag = Drag();
  if (!drag.dragging) return FALSE;
  drag.shown = show != FALSE;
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
