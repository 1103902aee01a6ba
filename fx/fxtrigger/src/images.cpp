// The image strips of the event windows: three bitmaps of the module's
// resources side by side, one strip for each image size.
#include <cstdint>

#include "eventfunction.h"
#include "gdi/gdi.h"
#include "res/res.h"
#include "win/module.h"

namespace fxtrigger {

namespace {

// The bitmaps joined left to right into one new bitmap; 0 when one of them
// is missing.
ULONG JoinBitmaps(HINSTANCE module, const int (&ids)[3]) {
  HBITMAP parts[3] = {};
  BITMAP info{};
  LONG width = 0;
  bool complete = true;
  for (int i = 0; i < 3; ++i) {
    parts[i] = LoadBitmapA(module, MAKEINTRESOURCEA(ids[i]));
    if (!parts[i] || !GetObjectA(parts[i], sizeof info, &info)) {
      complete = false;
      continue;
    }
    width += info.bmWidth;
  }
  HBITMAP strip = nullptr;
  if (complete) {
    strip = CreateBitmap(width, info.bmHeight, info.bmPlanes, info.bmBitsPixel, nullptr);
    HDC target = CreateCompatibleDC(nullptr);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ oldTarget = SelectObject(target, strip);
    int x = 0;
    for (HBITMAP part : parts) {
      BITMAP size{};
      GetObjectA(part, sizeof size, &size);
      HGDIOBJ oldSource = SelectObject(source, part);
      BitBlt(target, x, 0, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
      SelectObject(source, oldSource);
      x += size.bmWidth;
    }
    SelectObject(target, oldTarget);
    DeleteDC(source);
    DeleteDC(target);
  }
  for (HBITMAP part : parts)
    if (part) DeleteObject(part);
  return static_cast<ULONG>(strip);
}

}  // namespace

void CEventFunctionCommon::BuildImageStrips() {
  if (m_ImagesBuilt) return;
  m_ImagesBuilt = TRUE;
  HINSTANCE resources = zres::LoadResourceModule(zw::ModuleFromAddress(reinterpret_cast<const void*>(&JoinBitmaps)));
  static const int kSmall[3] = {8223, 8278, 8280};
  static const int kLarge[3] = {8222, 8279, 8281};
  m_SmallImages = JoinBitmaps(resources, kSmall);
  m_LargeImages = JoinBitmaps(resources, kLarge);
}

}  // namespace fxtrigger
