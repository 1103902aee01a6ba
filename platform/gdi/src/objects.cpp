// GDI objects: fonts, brushes, pens, bitmaps, regions, icons, stock objects.
#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

#include "gdi/raster.h"
#include "gdi_internal.h"
#include "win/syscolor.h"
#include "win/text.h"

namespace zgdi {

std::mutex& GdiMutex() {
  static std::mutex m;
  return m;
}

HGDIOBJ AddObject(std::shared_ptr<GdiObject> obj) {
  return HGDIOBJ(zw::HandleTable::instance().add(std::move(obj), zw::Kind::Gdi));
}

std::shared_ptr<GdiObject> GetObj(HGDIOBJ h) {
  return zw::HandleTable::instance().getAs<GdiObject>(static_cast<std::uint32_t>(h), zw::Kind::Gdi);
}

namespace {

const FontFaceInfo* FindFace(const char* name) {
  for (const FontFaceInfo& f : FontCatalogue())
    if (_stricmp(f.face.c_str(), name) == 0) return &f;
  return nullptr;
}

}  // namespace

const std::vector<FontFaceInfo>& FontCatalogue() {
  // Raster faces list the character heights they exist in.
  static const std::vector<FontFaceInfo> faces = {
      {"Courier New", ANSI_CHARSET, FIXED_PITCH | FF_MODERN, TRUETYPE_FONTTYPE, {}},
      {"FixedSys", ANSI_CHARSET, FIXED_PITCH | FF_MODERN, RASTER_FONTTYPE, {12}},
      {"Courier", ANSI_CHARSET, FIXED_PITCH | FF_MODERN, RASTER_FONTTYPE, {13, 16, 20}},
      {"MS Sans Serif", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, RASTER_FONTTYPE, {11, 13, 16, 19, 24, 32}},
      {"System", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, RASTER_FONTTYPE, {13}},
      {"Terminal", OEM_CHARSET, FIXED_PITCH | FF_MODERN, RASTER_FONTTYPE, {8, 12}},
      {"Zelt Sans", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, TRUETYPE_FONTTYPE, {}},
      {"Zelt Serif", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN, TRUETYPE_FONTTYPE, {}},
      {"Zelt Symbol", SYMBOL_CHARSET, VARIABLE_PITCH | FF_DECORATIVE, TRUETYPE_FONTTYPE, {}},
      {"Zelt Gothic", SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN, TRUETYPE_FONTTYPE, {}},
      {"Zelt Gothic", ANSI_CHARSET, FIXED_PITCH | FF_MODERN, TRUETYPE_FONTTYPE, {}},
      {"Zelt PGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS, TRUETYPE_FONTTYPE, {}},
      {"Zelt Mincho", SHIFTJIS_CHARSET, FIXED_PITCH | FF_ROMAN, TRUETYPE_FONTTYPE, {}},
      {"Zelt Raster JP", SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN, RASTER_FONTTYPE, {12, 16}},
  };
  return faces;
}

void ComputeFont(FontObject& f) {
  const LOGFONTA& lf = f.lf;
  std::string name(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  const FontFaceInfo* face = name.empty() ? nullptr : FindFace(name.c_str());
  if (!face) {
    const char* fallback = "Zelt Sans";
    if (lf.lfCharSet == SHIFTJIS_CHARSET)
      fallback = (lf.lfPitchAndFamily & 3) == VARIABLE_PITCH ? "Zelt PGothic" : "Zelt Gothic";
    else if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN)
      fallback = "Courier New";
    face = FindFace(fallback);
  }
  f.face = face;
  LONG c;
  if (lf.lfHeight < 0)
    c = -lf.lfHeight;
  else if (lf.lfHeight > 0)
    c = lf.lfHeight - lf.lfHeight / 8;
  else
    c = 13;
  if (c < 1) c = 1;
  if (!face->cellHeights.empty()) {
    // A raster face keeps the sizes it has.
    LONG best = -1;
    for (int h : face->cellHeights)
      if (h <= c && h > best) best = h;
    if (best < 0) best = face->cellHeights.front();
    c = best;
  }
  TEXTMETRICA& tm = f.tm;
  tm = TEXTMETRICA{};
  tm.tmInternalLeading = c / 8;
  tm.tmHeight = c + c / 8;
  tm.tmDescent = tm.tmHeight / 5;
  tm.tmAscent = tm.tmHeight - tm.tmDescent;
  tm.tmExternalLeading = 0;
  LONG w = lf.lfWidth > 0 ? lf.lfWidth : (c + 1) / 2;
  if (w < 1) w = 1;
  tm.tmAveCharWidth = w;
  tm.tmMaxCharWidth = 2 * w;
  tm.tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  // TEXTMETRIC's pitch bit is set for a variable-pitch font (a Windows quirk).
  BYTE pf = face->pitchAndFamily & 0xF0;
  if ((face->pitchAndFamily & 3) == VARIABLE_PITCH) pf |= TMPF_FIXED_PITCH;
  if (face->fontType & TRUETYPE_FONTTYPE) pf |= TMPF_TRUETYPE | TMPF_VECTOR;
  tm.tmPitchAndFamily = pf;
  tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? face->charSet : lf.lfCharSet;
}

int CharWidth(const FontObject& f, std::string_view ch) {
  LONG w = f.tm.tmAveCharWidth;
  if (ch.size() > 1) return 2 * w;
  if ((f.face->pitchAndFamily & 3) == FIXED_PITCH) return w;
  static const char kNarrow[] = " .,:;'!|iIjlt";
  static const char kWide[] = "MW@mw";
  if (!ch.empty() && ch[0] && std::strchr(kNarrow, ch[0])) return std::max<LONG>(1, w / 2);
  if (!ch.empty() && ch[0] && std::strchr(kWide, ch[0])) return w * 3 / 2;
  return w;
}

const TEXTMETRICA& Metrics(const FontObject& f) {
  if (!RasterOn()) return f.tm;
  std::lock_guard<std::mutex> lk(GdiMutex());
  if (!f.realSet) {
    f.realTm = RealMetrics(f);
    f.realSet = true;
  }
  return f.realTm;
}

int TextWidth(const FontObject& f, std::string_view text) {
  if (RasterOn()) return RealTextWidth(f, text);
  int total = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t n = zw::CharLengthAt(text, i);
    if (n == 0) n = 1;
    total += CharWidth(f, text.substr(i, n));
    i += n;
  }
  return total;
}

namespace {

std::shared_ptr<FontObject> MakeFont(const LOGFONTA& lf) {
  auto f = std::make_shared<FontObject>();
  f->type = OBJ_FONT;
  f->lf = lf;
  ComputeFont(*f);
  return f;
}

LOGFONTA FontOf(const char* face, LONG height, BYTE charSet, BYTE pitch, LONG weight = FW_NORMAL) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = charSet;
  lf.lfPitchAndFamily = pitch;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

std::shared_ptr<BrushObject> MakeBrush(UINT style, COLORREF color) {
  auto b = std::make_shared<BrushObject>();
  b->type = OBJ_BRUSH;
  b->lb = LOGBRUSH{style, color, 0};
  return b;
}

std::shared_ptr<PenObject> MakePen(UINT style, int width, COLORREF color) {
  auto p = std::make_shared<PenObject>();
  p->type = OBJ_PEN;
  p->lp = LOGPEN{static_cast<UINT>(style), POINT{width, 0}, color};
  return p;
}

HGDIOBJ MakeStock(int index) {
  std::shared_ptr<GdiObject> o;
  switch (index) {
    case WHITE_BRUSH:
      o = MakeBrush(BS_SOLID, RGB(255, 255, 255));
      break;
    case LTGRAY_BRUSH:
      o = MakeBrush(BS_SOLID, RGB(192, 192, 192));
      break;
    case GRAY_BRUSH:
      o = MakeBrush(BS_SOLID, RGB(128, 128, 128));
      break;
    case DKGRAY_BRUSH:
      o = MakeBrush(BS_SOLID, RGB(64, 64, 64));
      break;
    case BLACK_BRUSH:
      o = MakeBrush(BS_SOLID, RGB(0, 0, 0));
      break;
    case NULL_BRUSH:
      o = MakeBrush(BS_NULL, 0);
      break;
    case DC_BRUSH:
      o = MakeBrush(BS_SOLID, RGB(255, 255, 255));
      break;
    case WHITE_PEN:
      o = MakePen(PS_SOLID, 0, RGB(255, 255, 255));
      break;
    case BLACK_PEN:
      o = MakePen(PS_SOLID, 0, RGB(0, 0, 0));
      break;
    case NULL_PEN:
      o = MakePen(PS_NULL, 0, 0);
      break;
    case DC_PEN:
      o = MakePen(PS_SOLID, 0, RGB(0, 0, 0));
      break;
    case OEM_FIXED_FONT:
      o = MakeFont(FontOf("Terminal", 12, OEM_CHARSET, FIXED_PITCH | FF_MODERN));
      break;
    case ANSI_FIXED_FONT:
      o = MakeFont(FontOf("Courier", 13, ANSI_CHARSET, FIXED_PITCH | FF_MODERN));
      break;
    case ANSI_VAR_FONT:
      o = MakeFont(FontOf("MS Sans Serif", 13, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS));
      break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      o = MakeFont(FontOf("System", 16, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, FW_BOLD));
      break;
    case SYSTEM_FIXED_FONT:
      o = MakeFont(FontOf("FixedSys", 15, ANSI_CHARSET, FIXED_PITCH | FF_MODERN));
      break;
    case DEFAULT_GUI_FONT:
      o = MakeFont(FontOf("MS Sans Serif", -11, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS));
      break;
    case DEFAULT_PALETTE:
      o = std::make_shared<GdiObject>();
      o->type = OBJ_PAL;
      break;
    default:
      return HGDIOBJ();
  }
  o->stock = true;
  return AddObject(o);
}

}  // namespace

HGDIOBJ Stock(int index) {
  static HGDIOBJ table[DC_PEN + 1];
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i <= DC_PEN; ++i) table[i] = MakeStock(i);
  });
  if (index < 0 || index > DC_PEN) return HGDIOBJ();
  return table[index];
}

std::string FontFace(HFONT font) {
  auto f = std::dynamic_pointer_cast<FontObject>(GetObj(font));
  return f ? f->face->face : std::string();
}

SIZE BitmapSize(HBITMAP bitmap) {
  auto b = std::dynamic_pointer_cast<BitmapObject>(GetObj(bitmap));
  return b ? SIZE{b->width, b->height} : SIZE{0, 0};
}

namespace {

struct IconObject : zw::HandleObject {
  int width = 0, height = 0;
  bool pixels = false;  // made from bitmaps
  zgdi::Image color, mask;
};

std::shared_ptr<IconObject> GetIcon(HICON icon) {
  return zw::HandleTable::instance().getAs<IconObject>(static_cast<std::uint32_t>(icon), zw::Kind::Other);
}

}  // namespace

HICON CreateIconOfSize(int width, int height) {
  auto i = std::make_shared<IconObject>();
  i->width = width;
  i->height = height;
  return HICON(zw::HandleTable::instance().add(i, zw::Kind::Other));
}

SIZE IconSize(HICON icon) {
  auto i = GetIcon(icon);
  if (!i) return icon ? SIZE{32, 32} : SIZE{0, 0};  // standard icons of the window system
  return SIZE{i->width, i->height};
}

HBITMAP NewBitmap(int width, int height, UINT planes, UINT bpp) {
  auto b = std::make_shared<BitmapObject>();
  b->type = OBJ_BITMAP;
  b->width = std::max(0, width);
  b->height = std::max(0, height);
  b->planes = static_cast<WORD>(planes);
  b->bitsPixel = static_cast<WORD>(bpp);
  return AddObject(b);
}

}  // namespace zgdi

using namespace zgdi;

HGDIOBJ GetStockObject(int index) { return Stock(index); }

BOOL DeleteObject(HGDIOBJ object) {
  auto o = GetObj(object);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  if (o->type == OBJ_DC || o->type == OBJ_MEMDC) return FALSE;
  if (o->selected.load() > 0) return FALSE;
  return zw::HandleTable::instance().remove(static_cast<std::uint32_t>(object)) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ object) {
  auto o = GetObj(object);
  return o ? o->type : 0;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID out) {
  auto o = GetObj(object);
  if (!o) return 0;
  const void* src = nullptr;
  int n = 0;
  BITMAP bm{};
  if (auto f = std::dynamic_pointer_cast<FontObject>(o)) {
    src = &f->lf;
    n = sizeof(LOGFONTA);
  } else if (auto b = std::dynamic_pointer_cast<BrushObject>(o)) {
    src = &b->lb;
    n = sizeof(LOGBRUSH);
  } else if (auto p = std::dynamic_pointer_cast<PenObject>(o)) {
    src = &p->lp;
    n = sizeof(LOGPEN);
  } else if (auto bmp = std::dynamic_pointer_cast<BitmapObject>(o)) {
    bm.bmWidth = bmp->width;
    bm.bmHeight = bmp->height;
    bm.bmPlanes = bmp->planes;
    bm.bmBitsPixel = bmp->bitsPixel;
    bm.bmWidthBytes = ((bmp->width * bmp->bitsPixel + 15) / 16) * 2;
    src = &bm;
    n = sizeof(BITMAP);
  } else {
    return 0;
  }
  if (!out) return n;
  int copy = std::min(size, n);
  if (copy <= 0) return 0;
  std::memcpy(out, src, static_cast<size_t>(copy));
  return copy;
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return HFONT();
  auto f = std::make_shared<FontObject>();
  f->type = OBJ_FONT;
  f->lf = *font;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  ComputeFont(*f);
  return AddObject(f);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

HBRUSH CreateSolidBrush(COLORREF color) { return AddObject(MakeBrush(BS_SOLID, color)); }
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return HBRUSH();
  auto b = MakeBrush(brush->lbStyle, brush->lbColor);
  b->lb.lbHatch = brush->lbHatch;
  return AddObject(b);
}
HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  auto b = MakeBrush(BS_HATCHED, color);
  b->lb.lbHatch = static_cast<ULONG_PTR>(hatch);
  return AddObject(b);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  if (!std::dynamic_pointer_cast<BitmapObject>(GetObj(bitmap))) return HBRUSH();
  auto b = MakeBrush(BS_PATTERN, 0);
  b->lb.lbHatch = static_cast<ULONG_PTR>(static_cast<std::uint32_t>(bitmap));
  auto bmp = std::dynamic_pointer_cast<BitmapObject>(GetObj(bitmap));
  if (bmp->pixels || RasterOn()) {
    b->pattern = std::make_shared<PixelBuffer>(*BitmapPixels(*bmp));
    b->monoPattern = bmp->bitsPixel == 1;
  }
  return AddObject(b);
}

HBRUSH GetSysColorBrush(int index) {
  static std::mutex m;
  static HBRUSH brushes[COLOR_MENUBAR + 1];
  if (index < 0 || index > COLOR_MENUBAR) return HBRUSH();
  std::lock_guard<std::mutex> lk(m);
  if (!brushes[index]) {
    auto b = MakeBrush(BS_SOLID, GetSysColor(index));
    b->stock = true;
    brushes[index] = AddObject(b);
  }
  return brushes[index];
}

HPEN CreatePen(int style, int width, COLORREF color) {
  return AddObject(MakePen(static_cast<UINT>(style), width, color));
}
HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return HPEN();
  return AddObject(MakePen(pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  HBITMAP h = NewBitmap(width, height, planes ? planes : 1, bitsPerPixel ? bitsPerPixel : 1);
  if (bits) {
    if (auto b = std::dynamic_pointer_cast<BitmapObject>(GetObj(h))) SetBitmapBits(*b, bits);
  }
  return h;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) { return NewBitmap(width, height, 1, 32); }

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
  auto b = std::dynamic_pointer_cast<BitmapObject>(GetObj(bitmap));
  if (!b || !size) return FALSE;
  *size = SIZE{0, 0};  // the 0.1 mm dimension, never set here
  return TRUE;
}

// Regions are a bounding box and the rectangles they were made of.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto r = std::make_shared<RegionObject>();
  r->type = OBJ_REGION;
  RECT rc{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (rc.right > rc.left && rc.bottom > rc.top) r->rects.push_back(rc);
  return AddObject(r);
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return HRGN();
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

namespace {

bool InRects(const std::vector<RECT>& rects, int x, int y) {
  for (const RECT& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

int RegionKind(const RegionObject& r) {
  if (r.rects.empty()) return NULLREGION;
  return r.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  auto d = std::dynamic_pointer_cast<RegionObject>(GetObj(dest));
  auto a = std::dynamic_pointer_cast<RegionObject>(GetObj(src1));
  auto b = std::dynamic_pointer_cast<RegionObject>(GetObj(src2));
  if (!d || !a || (mode != RGN_COPY && !b)) return ERROR_REGION;
  std::vector<RECT> out;
  if (mode == RGN_COPY) {
    out = a->rects;
  } else if (mode == RGN_OR) {
    out = a->rects;
    out.insert(out.end(), b->rects.begin(), b->rects.end());
  } else if (mode == RGN_AND) {
    for (const RECT& x : a->rects)
      for (const RECT& y : b->rects) {
        RECT r{std::max(x.left, y.left), std::max(x.top, y.top), std::min(x.right, y.right),
               std::min(x.bottom, y.bottom)};
        if (r.right > r.left && r.bottom > r.top) out.push_back(r);
      }
  } else {
    // DIFF and XOR keep the first region's rectangles not covered wholly by
    // the second (enough for hit tests of the callers here).
    auto covered = [](const RECT& r, const std::vector<RECT>& by) {
      for (const RECT& y : by)
        if (r.left >= y.left && r.right <= y.right && r.top >= y.top && r.bottom <= y.bottom) return true;
      return false;
    };
    for (const RECT& x : a->rects)
      if (!covered(x, b->rects)) out.push_back(x);
    if (mode == RGN_XOR)
      for (const RECT& y : b->rects)
        if (!covered(y, a->rects)) out.push_back(y);
  }
  d->rects = std::move(out);
  return RegionKind(*d);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = std::dynamic_pointer_cast<RegionObject>(GetObj(region));
  return r && InRects(r->rects, x, y) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, LPRECT rect) {
  auto r = std::dynamic_pointer_cast<RegionObject>(GetObj(region));
  if (!r || !rect) return ERROR_REGION;
  *rect = RECT{0, 0, 0, 0};
  bool first = true;
  for (const RECT& x : r->rects) {
    if (first) {
      *rect = x;
      first = false;
    } else {
      rect->left = std::min(rect->left, x.left);
      rect->top = std::min(rect->top, x.top);
      rect->right = std::max(rect->right, x.right);
      rect->bottom = std::max(rect->bottom, x.bottom);
    }
  }
  return RegionKind(*r);
}

// The icon keeps copies of the pixels it is made from, as GDI does.
HICON CreateIconIndirect(ICONINFO* info) {
  if (!info || !info->hbmMask) return HICON();
  SIZE s = BitmapSize(info->hbmColor ? info->hbmColor : info->hbmMask);
  if (!info->hbmColor) s.cy /= 2;  // monochrome: AND rows over XOR rows
  HICON h = CreateIconOfSize(s.cx, s.cy);
  if (auto i = GetIcon(h)) {
    i->pixels =
        zgdi::BitmapImage(info->hbmMask, &i->mask) && (!info->hbmColor || zgdi::BitmapImage(info->hbmColor, &i->color));
  }
  return h;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  if (!icon || !info) return FALSE;
  SIZE s = IconSize(icon);
  auto i = GetIcon(icon);
  if (i && i->pixels) {
    *info = ICONINFO{TRUE, static_cast<DWORD>(s.cx / 2), static_cast<DWORD>(s.cy / 2), zgdi::BitmapOfImage(i->mask),
                     i->color.width ? zgdi::BitmapOfImage(i->color) : HBITMAP()};
    return TRUE;
  }
  *info = ICONINFO{TRUE, static_cast<DWORD>(s.cx / 2), static_cast<DWORD>(s.cy / 2), NewBitmap(s.cx, s.cy, 1, 1),
                   NewBitmap(s.cx, s.cy, 1, 32)};
  return TRUE;
}

namespace zgdi {
bool IconImages(HICON icon, Image* color, Image* mask) {
  auto i = GetIcon(icon);
  if (!i || !i->pixels) return false;
  if (color) *color = i->color;
  if (mask) *mask = i->mask;
  return true;
}
}  // namespace zgdi

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long p = static_cast<long long>(number) * numerator;
  bool negative = (p < 0) != (denominator < 0);
  unsigned long long a = p < 0 ? static_cast<unsigned long long>(-p) : static_cast<unsigned long long>(p);
  unsigned long long d = denominator < 0 ? static_cast<unsigned long long>(-static_cast<long long>(denominator))
                                         : static_cast<unsigned long long>(denominator);
  unsigned long long q = (a + d / 2) / d;  // halves round away from zero
  if (q > static_cast<unsigned long long>(INT_MAX)) return -1;
  return negative ? -static_cast<int>(q) : static_cast<int>(q);
}

int AddFontResourceA(LPCSTR) { return 0; }
