/*
 * Supplies the icons and default settings the views draw with. Icon lists come from a bitmap
 * resource when it holds enough images; otherwise a strip of simple shapes is painted in memory
 * and added with its background masked out. The hooks are one shared, replaceable set of callbacks
 * through which the views ask the application for options, with built-in answers when a callback
 * is not set.
 */
#include "timeline/images.h"

#include <cstdint>
#include <vector>

#include "gdi/gdi.h"
#include "mfc/app.h"
#include "mfc/gdi.h"
#include "timeline/viewoptions.h"
#include "ui/imagelist.h"

namespace timeline {

namespace {

// Pixels of this colour become transparent in both the resource and the drawn strip.
constexpr COLORREF kMask = RGB(255, 0, 255);

// A strip of count images: shape by index (folder, circle, square,
// diamond), colour from a fixed palette; the rest is the mask colour.
HBITMAP DrawStrip(int size, int count, bool objects) {
  static const COLORREF palette[] = {
      RGB(220, 180, 40), RGB(120, 130, 160), RGB(30, 90, 200),  RGB(0, 150, 150), RGB(200, 100, 0),   RGB(180, 30, 30),
      RGB(120, 60, 160), RGB(0, 130, 60),    RGB(160, 120, 40), RGB(60, 60, 60),  RGB(200, 60, 140),  RGB(90, 160, 30),
      RGB(40, 120, 180), RGB(150, 40, 90),   RGB(30, 30, 150),  RGB(210, 140, 0), RGB(100, 100, 200), RGB(0, 0, 0)};
  // The images lie side by side in one bitmap, so a pixel row spans all of them.
  std::vector<std::uint32_t> px(static_cast<size_t>(size) * size * count);
  const int c = size / 2;
  for (int i = 0; i < count; ++i) {
    const COLORREF col = palette[i % 18];
    // A COLORREF keeps red in the low byte, a 32-bit bitmap pixel keeps blue there, so the bytes
    // are swapped. RGB(220, 180, 40) is 0x28B4DC as a COLORREF and 0xDCB428 as a pixel.
    const std::uint32_t fill = GetBValue(col) | (GetGValue(col) << 8) | (GetRValue(col) << 16);
    const std::uint32_t mask = GetBValue(kMask) | (GetGValue(kMask) << 8) | (GetRValue(kMask) << 16);
    // For objects, 0-1 are folders, 2-6 circles, 7-12 squares and the rest diamonds. Other strips
    // cycle through circle, square, diamond and a hatched square.
    const int shape = objects ? (i < 2 ? 0 : i < 7 ? 1 : i < 13 ? 2 : 3) : i % 4 + 1;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // At size 16 the centre is 8 and the radius 8 - 2 = 6, which leaves a margin around the
        // shape.
        const int dx = x - c, dy = y - c, r = size / 2 - size / 8;
        bool in = false;
        switch (shape) {
          case 0:  // folder
            in = (y >= size / 4 && y < size - size / 8 && x >= size / 8 && x < size - size / 8) ||
                 (y >= size / 8 && y < size / 4 && x >= size / 8 && x < size / 2);
            break;
          case 1:
            in = dx * dx + dy * dy <= r * r;
            break;
          case 2:
            in = dx >= -r && dx < r && dy >= -r && dy < r;
            break;
          case 3:
            in = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) <= r;
            break;
          default:
            in = (y >= c - r + (x % 2) && y <= c + r && x >= c - r && x <= c + r && (x + y) % 3 != 0);
            break;
        }
        const bool edge = in && (x == 0 || y == 0);
        // With size 16 and 4 images, pixel (3, 1) of image 2 is at 1 * 64 + 32 + 3 = 99.
        px[static_cast<size_t>(y) * size * count + static_cast<size_t>(i) * size + x] = in ? (edge ? 0 : fill) : mask;
      }
    }
  }
  return ::CreateBitmap(size * count, size, 1, 32, px.data());
}

}  // namespace

// A resource with fewer images than count is rejected too, since callers could then use indexes it
// does not have.
BOOL CIconImageList::CreateIcons(UINT bitmapId, int size, int count) {
  m_nIconWidth = m_nIconHeight = size;
  if (CImageList::Create(bitmapId, size, 1, kMask) && GetImageCount() >= count) return TRUE;
  // A short list from the resource must go before a new one is created in the same object.
  DeleteImageList();
  if (!CImageList::Create(size, size, ILC_COLOR24 | ILC_MASK, count, 1)) return FALSE;
  HBITMAP strip = DrawStrip(size, count, bitmapId == 132 || bitmapId == 134);
  // The image list copies the pixels, so the strip is deleted afterwards.
  ImageList_AddMasked(m_hImageList, strip, kMask);
  ::DeleteObject(strip);
  return GetImageCount() == count;
}

// ---- hooks ----

LineStyle ViewOptions::DefaultLine(int category) {
  // Colours are in COLORREF order, so 0xFF0000 is blue. The second number is the style
  // DrawStyledLine takes, where 0 draws nothing.
  static const LineStyle defaults[kLineCategories] = {{0xFF0000, 6}, {0x000000, 1}, {0x000000, 1},
                                                      {0x00FF00, 2}, {0x00FF00, 1}, {0xFFFF00, 1},
                                                      {0x000000, 0}, {0x00FF00, 2}, {0x00FF00, 1}};
  return category >= 0 && category < kLineCategories ? defaults[category] : LineStyle{};
}

ViewOptions ViewOptions::Defaults() {
  ViewOptions o;
  for (int i = 0; i < kLineCategories; ++i) o.lines[i] = DefaultLine(i);
  return o;
}

// The reference is to a single static object, so assigning through it changes the answers for all
// views.
TimelineViewHooks& ViewHooks() {
  static TimelineViewHooks hooks;
  return hooks;
}

// The callback is asked on each call, so changed options show up without being set again.
const ViewOptions& CurrentViewOptions() {
  static const ViewOptions defaults = ViewOptions::Defaults();
  return ViewHooks().viewOptions ? ViewHooks().viewOptions() : defaults;
}

// Without a callback the answer is true.
bool IsShared() { return ViewHooks().isShared ? ViewHooks().isShared() : true; }

}  // namespace timeline
