// Objects of the GDI layer, shared by its sources.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "gdi/gdi.h"

namespace zgdi {

struct GdiObject : zw::HandleObject {
  DWORD type = 0;
  bool stock = false;
  std::atomic<int> selected{0};  // device contexts holding it
};

struct FontObject : GdiObject {
  LOGFONTA lf{};
  const FontFaceInfo* face = nullptr;
  TEXTMETRICA tm{};
};

struct BrushObject : GdiObject {
  LOGBRUSH lb{};
};

struct PenObject : GdiObject {
  LOGPEN lp{};
};

struct BitmapObject : GdiObject {
  LONG width = 0, height = 0;
  WORD planes = 1, bitsPixel = 32;
};

struct RegionObject : GdiObject {
  std::vector<RECT> rects;
};

std::mutex& GdiMutex();
HGDIOBJ AddObject(std::shared_ptr<GdiObject> obj);
std::shared_ptr<GdiObject> GetObj(HGDIOBJ h);
HGDIOBJ Stock(int index);
HBITMAP NewBitmap(int width, int height, UINT planes, UINT bpp);
void ComputeFont(FontObject& f);
int CharWidth(const FontObject& f, std::string_view ch);
int TextWidth(const FontObject& f, std::string_view text);

}  // namespace zgdi
