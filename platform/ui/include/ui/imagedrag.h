// The image drag of the image lists.
#pragma once

#include "ui/imagelist.h"

// The image drag of the common controls: one drag at a time, in the
// coordinates of the locked window (screen coordinates without one).
// Nothing is drawn; the state can be read back (zui::ImageDragState).
BOOL ImageList_BeginDrag(HIMAGELIST himl, int track, int dxHotspot, int dyHotspot);
void ImageList_EndDrag();
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragLeave(HWND lock);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragShowNolock(BOOL show);
BOOL ImageList_SetDragCursorImage(HIMAGELIST himl, int drag, int dxHotspot, int dyHotspot);

namespace zui {

// What the image drag shows now (for tests).
struct ImageDrag {
  bool dragging = false;  // between BeginDrag and EndDrag
  HIMAGELIST images;      // the list BeginDrag copied its image from
  int image = -1;
  POINT hotspot{0, 0};
  HWND lock;  // the window entered (null when none)
  POINT position{0, 0};
  bool shown = false;    // DragShowNolock / entered
  int cursorImage = -1;  // SetDragCursorImage
};
ImageDrag ImageDragState();

}  // namespace zui
