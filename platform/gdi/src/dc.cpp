// Device contexts: state, drawing records, text metrics and layout, and the
// font enumeration.
#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "gdi/raster.h"
#include "gdi_internal.h"
#include "win/syscolor.h"
#include "win/text.h"

namespace zgdi {
namespace {

std::map<std::uint32_t, std::vector<DrawOp>>& WindowOps() {
  static std::map<std::uint32_t, std::vector<DrawOp>> m;
  return m;
}

std::shared_ptr<DcObject> GetDc(HDC dc) { return std::dynamic_pointer_cast<DcObject>(GetObj(dc)); }

void Hold(HGDIOBJ h, int delta) {
  if (auto o = GetObj(h)) o->selected += delta;
}

HDC NewDc(HWND hwnd, bool windowDc, Device device, bool memory) {
  auto d = std::make_shared<DcObject>();
  d->type = memory ? OBJ_MEMDC : OBJ_DC;
  d->hwnd = hwnd;
  d->windowDc = windowDc;
  d->device = device;
  d->st.font = Stock(SYSTEM_FONT);
  d->st.brush = Stock(WHITE_BRUSH);
  d->st.pen = Stock(BLACK_PEN);
  if (memory) {
    static HBITMAP one = [] {
      HBITMAP b = NewBitmap(1, 1, 1, 1);
      if (auto o = GetObj(b)) o->stock = true;
      return b;
    }();
    d->st.bitmap = one;
  }
  return AddObject(d);
}

std::shared_ptr<FontObject> FontOfDc(const DcObject& d) {
  auto f = std::dynamic_pointer_cast<FontObject>(GetObj(d.st.font));
  if (!f) f = std::dynamic_pointer_cast<FontObject>(GetObj(Stock(SYSTEM_FONT)));
  return f;
}

COLORREF BrushColor(const DcObject& d, HBRUSH brush) {
  if (brush == Stock(DC_BRUSH)) return d.st.dcBrush;
  auto b = std::dynamic_pointer_cast<BrushObject>(GetObj(brush));
  if (!b || b->lb.lbStyle == BS_NULL) return CLR_INVALID;
  if (b->lb.lbStyle == BS_PATTERN) return d.st.text;
  return b->lb.lbColor;
}

COLORREF PenColor(const DcObject& d) {
  if (d.st.pen == Stock(DC_PEN)) return d.st.dcPen;
  auto p = std::dynamic_pointer_cast<PenObject>(GetObj(d.st.pen));
  if (!p || p->lp.lopnStyle == PS_NULL) return CLR_INVALID;
  return p->lp.lopnColor;
}

void Record(DcObject& d, DrawOp op, const RasterArgs& args = RasterArgs{}) {
  op.textColor = d.st.text;
  op.bkColor = d.st.bk;
  op.bkMode = d.st.bkMode;
  op.penColor = PenColor(d);
  if (op.kind != DrawOp::FillRect && op.kind != DrawOp::FrameRect) op.brushColor = BrushColor(d, d.st.brush);
  op.font = d.st.font;
  if (auto f = FontOfDc(d)) {
    op.face = f->face->face;
    op.fontHeight = f->lf.lfHeight;
  }
  if (RasterOn() || d.page) {
    if (Maps(d.st)) {
      DrawOp device = op;
      RasterArgs mapped = args;
      std::vector<INT> advances;
      MapOp(d.st, device, mapped, advances);
      Rasterize(d, device, mapped);
    } else {
      Rasterize(d, op, args);
    }
  }
  std::lock_guard<std::mutex> lk(GdiMutex());
  if (d.hwnd) WindowOps()[static_cast<std::uint32_t>(d.hwnd)].push_back(op);
  d.ops.push_back(std::move(op));
}

DrawOp Op(DrawOp::Kind kind) {
  DrawOp op{};
  op.kind = kind;
  return op;
}

int Caps(Device device, int index) {
  bool printer = device == Device::Printer;
  switch (index) {
    case DRIVERVERSION:
      return 0x4000;
    case TECHNOLOGY:
      return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return printer ? 600 : 96;
    case HORZRES:
      return printer ? 4800 : 1280;
    case VERTRES:
      return printer ? 6300 : 1024;
    case HORZSIZE:
      return printer ? 203 : MulDiv(1280, 254, 960);
    case VERTSIZE:
      return printer ? 267 : MulDiv(1024, 254, 960);
    case BITSPIXEL:
      return printer ? 1 : 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case RASTERCAPS:
      return RC_BITBLT;
    case PHYSICALWIDTH:
      return printer ? 5100 : 0;
    case PHYSICALHEIGHT:
      return printer ? 6600 : 0;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
      return printer ? 150 : 0;
    default:
      return 0;
  }
}

// "&x" shows "x" (underlined: *mnemonic is its index in the answer, the
// first one counts); "&&" shows "&".
std::string StripPrefix(std::string_view s, int* mnemonic = nullptr) {
  std::string out;
  if (mnemonic) *mnemonic = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (mnemonic && *mnemonic < 0 && s[i] != '&') *mnemonic = static_cast<int>(out.size());
    } else if (s[i] == '&') {
      continue;
    }
    out += s[i];
  }
  return out;
}

int LineWidth(const FontObject& f, std::string_view line, bool tabs) {
  if (!tabs) return TextWidth(f, line);
  int x = 0, tab = 8 * Metrics(f).tmAveCharWidth;
  size_t start = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == '\t') {
      x += TextWidth(f, line.substr(start, i - start));
      if (i < line.size()) x = (x / tab + 1) * tab;
      start = i + 1;
    }
  }
  return x;
}

std::vector<std::string> LayOut(const FontObject& f, std::string_view text, int width, UINT format) {
  std::vector<std::string> lines;
  bool tabs = format & DT_EXPANDTABS;
  auto pushWrapped = [&](std::string_view para) {
    if (!(format & DT_WORDBREAK) || width <= 0) {
      lines.emplace_back(para);
      return;
    }
    std::string cur;
    size_t i = 0;
    // The spaces that lead the first line stay (padded numbers); later
    // lines start at their words.
    bool leading = true;
    while (i < para.size()) {
      size_t sp = para.find(' ', i);
      size_t end = sp == std::string_view::npos ? para.size() : sp;
      std::string word(para.substr(i, end - i));
      std::string trial = cur.empty() && !(leading && i > 0) ? word : cur + " " + word;
      if (!word.empty()) leading = false;
      if (!cur.empty() && LineWidth(f, trial, tabs) > width) {
        lines.push_back(cur);
        cur = word;
      } else {
        cur = trial;
      }
      i = end == para.size() ? end : end + 1;
    }
    lines.push_back(cur);
  };
  if (format & DT_SINGLELINE) {
    std::string one;
    for (char c : text)
      if (c != '\r' && c != '\n') one += c;
    lines.push_back(one);
    return lines;
  }
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      std::string_view para = text.substr(start, i - start);
      if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
      pushWrapped(para);
      start = i + 1;
    }
  }
  return lines;
}

// Removes the last character (of the active code page) of text.
void DropLastChar(std::string& text) {
  size_t p = 0, last = 0;
  while (p < text.size()) {
    last = p;
    size_t n = zw::CharLengthAt(text, p);
    p += n ? n : 1;
  }
  text.erase(last);
}

std::string Ellipsis(const FontObject& f, std::string line, int width, bool tabs) {
  if (LineWidth(f, line, tabs) <= width) return line;
  while (!line.empty()) {
    DropLastChar(line);
    if (LineWidth(f, line + "...", tabs) <= width) break;
  }
  return line + "...";
}

// "C:\\a\\b\\c.txt" too long: the start of the path, "...", and the last
// component, which is kept whole while it fits.
std::string PathEllipsis(const FontObject& f, const std::string& line, int width, bool tabs) {
  if (LineWidth(f, line, tabs) <= width) return line;
  size_t slash = line.find_last_of("\\/");
  if (slash == std::string::npos) return Ellipsis(f, line, width, tabs);
  std::string tail = line.substr(slash);
  std::string head = line.substr(0, slash);
  while (!head.empty()) {
    DropLastChar(head);
    if (LineWidth(f, head + "..." + tail, tabs) <= width) return head + "..." + tail;
  }
  return Ellipsis(f, "..." + tail, width, tabs);
}

}  // namespace

std::vector<DrawOp> Recording(HDC dc) {
  auto d = GetDc(dc);
  if (!d) return {};
  std::lock_guard<std::mutex> lk(GdiMutex());
  return d->ops;
}

std::vector<DrawOp> WindowRecording(HWND hwnd) {
  std::lock_guard<std::mutex> lk(GdiMutex());
  auto it = WindowOps().find(static_cast<std::uint32_t>(hwnd));
  return it == WindowOps().end() ? std::vector<DrawOp>() : it->second;
}

void ClearWindowRecording(HWND hwnd) {
  std::lock_guard<std::mutex> lk(GdiMutex());
  WindowOps().erase(static_cast<std::uint32_t>(hwnd));
}

std::vector<std::string> TextsDrawn(const std::vector<DrawOp>& ops) {
  std::vector<std::string> out;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Text) out.push_back(op.text);
  return out;
}

HDC CreatePaintDC(HWND hwnd) { return NewDc(hwnd, true, Device::Screen, false); }

int MissingGlyphs(HDC dc, const std::string& text) {
  auto d = GetDc(dc);
  if (!d) return 0;
  return MissingGlyphs(*FontOfDc(*d), text);
}

}  // namespace zgdi

using namespace zgdi;

HDC GetDC(HWND hwnd) { return NewDc(hwnd, true, Device::Screen, false); }
HDC GetWindowDC(HWND hwnd) {
  HDC dc = NewDc(hwnd, true, Device::Screen, false);
  if (auto d = GetDc(dc)) d->wholeWindow = true;
  return dc;
}
HDC GetDCEx(HWND hwnd, HRGN, DWORD) { return NewDc(hwnd, true, Device::Screen, false); }

namespace {

BOOL Destroy(HDC dc) {
  auto d = GetDc(dc);
  if (!d) return FALSE;
  Hold(d->st.font, -1);
  Hold(d->st.brush, -1);
  Hold(d->st.pen, -1);
  Hold(d->st.bitmap, -1);
  return zw::HandleTable::instance().remove(static_cast<std::uint32_t>(dc)) ? TRUE : FALSE;
}

}  // namespace

int ReleaseDC(HWND hwnd, HDC dc) {
  auto d = GetDc(dc);
  if (!d || !d->windowDc || !(d->hwnd == hwnd)) return 0;
  return Destroy(dc) ? 1 : 0;
}

HWND WindowFromDC(HDC dc) {
  auto d = GetDc(dc);
  return d ? d->hwnd : HWND();
}

HDC CreateCompatibleDC(HDC dc) {
  auto d = GetDc(dc);
  return NewDc(HWND(), false, d ? d->device : Device::Screen, true);
}

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void*) {
  bool display = (!driver || !*driver || _stricmp(driver, "DISPLAY") == 0) &&
                 (!device || !*device || _stricmp(device, "DISPLAY") == 0);
  HDC dc = NewDc(HWND(), false, display ? Device::Screen : Device::Printer, false);
  // A printer's output that is no port ("LPT1:") names the file its jobs write.
  std::string file = output ? output : "";
  const bool port = !file.empty() && file.back() == ':' && file.find_first_of("\\/") == std::string::npos;
  if (!display && !port) {
    if (auto d = GetDc(dc)) d->output = file;
  }
  return dc;
}

HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devMode) {
  return CreateDCA(driver, device, output, devMode);
}

BOOL DeleteDC(HDC dc) {
  auto d = GetDc(dc);
  if (!d || d->windowDc) return FALSE;
  return Destroy(dc);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  auto d = GetDc(dc);
  auto o = GetObj(object);
  if (!d || !o) return HGDIOBJ();
  HGDIOBJ* slot = nullptr;
  switch (o->type) {
    case OBJ_FONT:
      slot = &d->st.font;
      break;
    case OBJ_BRUSH:
      slot = &d->st.brush;
      break;
    case OBJ_PEN:
      slot = &d->st.pen;
      break;
    case OBJ_BITMAP:
      if (d->type != OBJ_MEMDC) return HGDIOBJ();
      slot = &d->st.bitmap;
      break;
    case OBJ_REGION:
      return HGDIOBJ(static_cast<std::uint32_t>(SelectClipRgn(dc, object)));
    default:
      return HGDIOBJ();
  }
  HGDIOBJ old = *slot;
  if (old == object) return old;
  *slot = object;
  Hold(object, +1);
  Hold(old, -1);
  return old;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  auto d = GetDc(dc);
  if (!d) return HGDIOBJ();
  switch (type) {
    case OBJ_FONT:
      return d->st.font;
    case OBJ_BRUSH:
      return d->st.brush;
    case OBJ_PEN:
      return d->st.pen;
    case OBJ_BITMAP:
      return d->st.bitmap;
    default:
      return HGDIOBJ();
  }
}

int SaveDC(HDC dc) {
  auto d = GetDc(dc);
  if (!d) return 0;
  d->saved.push_back(d->st);
  for (HGDIOBJ h : {d->st.font, d->st.brush, d->st.pen, d->st.bitmap}) Hold(h, +1);
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  auto d = GetDc(dc);
  if (!d) return FALSE;
  int n = static_cast<int>(d->saved.size());
  int level = saved < 0 ? n + saved + 1 : saved;
  if (level < 1 || level > n) return FALSE;
  auto release = [](const DcState& s) {
    for (HGDIOBJ h : {s.font, s.brush, s.pen, s.bitmap}) Hold(h, -1);
  };
  release(d->st);
  d->st = d->saved[static_cast<size_t>(level - 1)];
  for (int i = n - 1; i >= level; --i) release(d->saved[static_cast<size_t>(i)]);
  d->saved.resize(static_cast<size_t>(level - 1));
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  auto d = GetDc(dc);
  return Caps(d ? d->device : Device::Screen, index);
}

#define ZGDI_STATE(Set, Get, Type, field, bad) \
  Type Set(HDC dc, Type value) {               \
    auto d = GetDc(dc);                        \
    if (!d) return bad;                        \
    Type old = d->st.field;                    \
    d->st.field = value;                       \
    return old;                                \
  }                                            \
  Type Get(HDC dc) {                           \
    auto d = GetDc(dc);                        \
    return d ? d->st.field : bad;              \
  }

ZGDI_STATE(SetTextColor, GetTextColor, COLORREF, text, CLR_INVALID)
ZGDI_STATE(SetBkColor, GetBkColor, COLORREF, bk, CLR_INVALID)
ZGDI_STATE(SetBkMode, GetBkMode, int, bkMode, 0)
ZGDI_STATE(SetTextAlign, GetTextAlign, UINT, align, 0xFFFFFFFFu)
ZGDI_STATE(SetROP2, GetROP2, int, rop2, 0)
#undef ZGDI_STATE

COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
  auto d = GetDc(dc);
  if (!d) return CLR_INVALID;
  return std::exchange(d->st.dcBrush, color);
}

COLORREF SetDCPenColor(HDC dc, COLORREF color) {
  auto d = GetDc(dc);
  if (!d) return CLR_INVALID;
  return std::exchange(d->st.dcPen, color);
}

BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
  auto d = GetDc(dc);
  if (!d || !metrics) return FALSE;
  const DcState& st = d->st;
  TEXTMETRICA tm = Metrics(*DeviceFont(FontOfDc(*d), st));
  if (Maps(st)) {
    tm.tmAscent = UnmapHeight(st, tm.tmAscent);
    tm.tmDescent = UnmapHeight(st, tm.tmDescent);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::min(tm.tmHeight, UnmapHeight(st, tm.tmInternalLeading));
    tm.tmExternalLeading = UnmapHeight(st, tm.tmExternalLeading);
    tm.tmAveCharWidth = UnmapWidth(st, tm.tmAveCharWidth);
    tm.tmMaxCharWidth = UnmapWidth(st, tm.tmMaxCharWidth);
    tm.tmOverhang = UnmapWidth(st, tm.tmOverhang);
  }
  *metrics = tm;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size) {
  auto d = GetDc(dc);
  if (!d || !size || length < 0 || (!text && length > 0)) return FALSE;
  auto f = DeviceFont(FontOfDc(*d), d->st);
  size->cx = UnmapWidth(d->st, TextWidth(*f, std::string_view(text ? text : "", static_cast<size_t>(length))));
  size->cy = UnmapHeight(d->st, Metrics(*f).tmHeight);
  return TRUE;
}

BOOL GetTextExtentExPointA(HDC dc, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT extents, LPSIZE size) {
  auto d = GetDc(dc);
  if (!d || !size || length < 0 || (!text && length > 0)) return FALSE;
  auto f = DeviceFont(FontOfDc(*d), d->st);
  const std::string_view all(text ? text : "", static_cast<size_t>(length));
  // The bytes of a character share the extent up to its end; a character
  // fits while that extent does.
  int fitted = 0;
  bool fits = true;
  for (size_t i = 0; i < all.size();) {
    size_t n = zw::CharLengthAt(all, i);
    n = std::min(n ? n : 1, all.size() - i);
    const int extent = UnmapWidth(d->st, TextWidth(*f, all.substr(0, i + n)));
    fits = fits && extent <= maxExtent;
    for (size_t k = i; k < i + n; ++k) {
      if (fits) fitted = static_cast<int>(k) + 1;
      if (extents && (!fit || fits)) extents[k] = extent;
    }
    i += n;
  }
  if (fit) *fit = fitted;
  size->cx = UnmapWidth(d->st, TextWidth(*f, all));
  size->cy = UnmapHeight(d->st, Metrics(*f).tmHeight);
  return TRUE;
}

BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int length, LPSIZE size) {
  return GetTextExtentPoint32A(dc, text, length, size);
}

int GetTextFaceA(HDC dc, int size, LPSTR face) {
  auto d = GetDc(dc);
  if (!d) return 0;
  const std::string& name = FontOfDc(*d)->face->face;
  if (!face) return static_cast<int>(name.size()) + 1;
  if (size <= 0) return 0;
  size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  std::memcpy(face, name.data(), n);
  face[n] = 0;
  return static_cast<int>(n);
}

BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths) {
  auto d = GetDc(dc);
  if (!d || !widths || last < first) return FALSE;
  auto f = DeviceFont(FontOfDc(*d), d->st);
  for (UINT c = first; c <= last; ++c) {
    char ch = static_cast<char>(c);
    const int w = RasterOn() ? TextWidth(*f, std::string_view(&ch, 1))
                  : c < 0x80 ? CharWidth(*f, std::string_view(&ch, 1))
                             : f->tm.tmAveCharWidth;
    widths[c - first] = UnmapWidth(d->st, w);
  }
  return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  return ExtTextOutA(dc, x, y, 0, nullptr, text, length < 0 ? 0 : static_cast<UINT>(length), nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx) {
  auto d = GetDc(dc);
  if (!d || (!text && length > 0)) return FALSE;
  DrawOp op = Op(DrawOp::Text);
  op.text.assign(text ? text : "", length);
  auto f = FontOfDc(*d);
  if (d->st.align & TA_UPDATECP) {
    x = d->st.pos.x;
    y = d->st.pos.y;
    d->st.pos.x += UnmapWidth(d->st, TextWidth(*DeviceFont(f, d->st), op.text));
  }
  op.pt = POINT{x, y};
  if (rect) op.rect = *rect;
  op.flags = options;
  RasterArgs args;
  args.dx = dx;
  Record(*d, std::move(op), args);
  return TRUE;
}

// Laid out in device pixels with the font at its device size, the places
// and sizes going back to logical units (one to one under MM_TEXT).
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
  auto d = GetDc(dc);
  if (!d || !rect || !text) return 0;
  const DcState& st = d->st;
  std::string_view all(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
  int mnemonic = -1;
  std::string shown = (format & DT_NOPREFIX) ? std::string(all) : StripPrefix(all, &mnemonic);
  auto f = DeviceFont(FontOfDc(*d), st);
  const POINT topLeft = ToDevice(st, POINT{rect->left, rect->top});
  const POINT bottomRight = ToDevice(st, POINT{rect->right, rect->bottom});
  const RECT r{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  int width = r.right - r.left;
  std::vector<std::string> lines = LayOut(*f, shown, width, format);
  bool tabs = format & DT_EXPANDTABS;
  int lineHeight = Metrics(*f).tmHeight;
  int total = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, LineWidth(*f, l, tabs));
    const POINT corner = ToLogical(st, POINT{r.left + widest, r.top + total});
    rect->right = corner.x;
    rect->bottom = corner.y;
    return UnmapHeight(st, total);
  }
  int y = r.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = r.top + (r.bottom - r.top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = r.bottom - lineHeight;
  }
  for (std::string& l : lines) {
    if (format & DT_END_ELLIPSIS)
      l = Ellipsis(*f, l, width, tabs);
    else if (format & DT_PATH_ELLIPSIS)
      l = PathEllipsis(*f, l, width, tabs);
    int w = LineWidth(*f, l, tabs);
    int x = r.left;
    if (format & DT_CENTER)
      x = r.left + (width - w) / 2;
    else if (format & DT_RIGHT)
      x = r.right - w;
    DrawOp op = Op(DrawOp::Text);
    op.text = l;
    op.pt = ToLogical(st, POINT{x, y});
    op.rect = *rect;
    op.flags = format;
    RasterArgs args;
    args.fromDrawText = true;
    args.placed = true;  // exact where the logical place would round
    args.devicePt = POINT{x, y};
    // The mnemonic is underlined while its line shows it unchanged.
    if (mnemonic >= 0 && lines.size() == 1 && static_cast<size_t>(mnemonic) < l.size() &&
        l.compare(0, static_cast<size_t>(mnemonic) + 1, shown, 0, static_cast<size_t>(mnemonic) + 1) == 0)
      args.mnemonic = mnemonic;
    Record(*d, std::move(op), args);
    y += lineHeight;
  }
  return UnmapHeight(st, total);
}

namespace {

BOOL RectOp(HDC dc, DrawOp::Kind kind, RECT r, HBRUSH brush = HBRUSH(), bool useBrush = false) {
  auto d = GetDc(dc);
  if (!d) return FALSE;
  DrawOp op = Op(kind);
  op.rect = r;
  if (useBrush) {
    COLORREF c = BrushColor(*d, brush);
    if (brush && !GetObj(brush)) {
      // COLOR_* + 1 stands for the system colour's brush.
      std::uint32_t v = static_cast<std::uint32_t>(brush);
      if (v >= 1 && v <= 31) c = GetSysColor(static_cast<int>(v - 1));
    }
    op.brushColor = c;
  }
  RasterArgs args;
  args.brush = brush;
  args.useBrush = useBrush;
  Record(*d, std::move(op), args);
  return TRUE;
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return rect ? RectOp(dc, DrawOp::FillRect, *rect, brush, true) : 0;
}
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return rect ? RectOp(dc, DrawOp::FrameRect, *rect, brush, true) : 0;
}
BOOL InvertRect(HDC dc, const RECT* rect) { return rect ? RectOp(dc, DrawOp::InvertRect, *rect) : FALSE; }
BOOL Rectangle(HDC dc, int l, int t, int r, int b) { return RectOp(dc, DrawOp::Rectangle, RECT{l, t, r, b}); }
BOOL Ellipse(HDC dc, int l, int t, int r, int b) { return RectOp(dc, DrawOp::Ellipse, RECT{l, t, r, b}); }
BOOL RoundRect(HDC dc, int l, int t, int r, int b, int width, int height) {
  auto d = GetDc(dc);
  if (!d) return FALSE;
  DrawOp op = Op(DrawOp::RoundRect);
  op.rect = RECT{l, t, r, b};
  RasterArgs args;
  args.points.push_back(POINT{width, height});
  Record(*d, std::move(op), args);
  return TRUE;
}
BOOL DrawFocusRect(HDC dc, const RECT* rect) { return rect ? RectOp(dc, DrawOp::FocusRect, *rect) : FALSE; }

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
  auto d = GetDc(dc);
  if (!d || !rect) return FALSE;
  DrawOp op = Op(DrawOp::Edge);
  op.rect = *rect;
  op.flags = (edge << 16) | (flags & 0xFFFF);
  Record(*d, std::move(op));
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) {
  auto d = GetDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->st.pos;
  d->st.pos = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT point) {
  auto d = GetDc(dc);
  if (!d || !point) return FALSE;
  *point = d->st.pos;
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  auto d = GetDc(dc);
  if (!d) return FALSE;
  DrawOp op = Op(DrawOp::Line);
  op.pt = d->st.pos;
  op.pt2 = POINT{x, y};
  d->st.pos = op.pt2;
  Record(*d, std::move(op));
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  auto d = GetDc(dc);
  if (!d) return FALSE;
  for (int i = 1; i < count; ++i) {
    DrawOp op = Op(DrawOp::Line);
    op.pt = points[i - 1];
    op.pt2 = points[i];
    Record(*d, std::move(op));
  }
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  auto d = GetDc(dc);
  if (!d) return FALSE;
  RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < count; ++i) {
    r.left = std::min(r.left, points[i].x);
    r.top = std::min(r.top, points[i].y);
    r.right = std::max(r.right, points[i].x);
    r.bottom = std::max(r.bottom, points[i].y);
  }
  DrawOp op = Op(DrawOp::Polygon);
  op.rect = r;
  RasterArgs args;
  args.points.assign(points, points + count);
  Record(*d, std::move(op), args);
  return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  auto d = GetDc(dc);
  if (!d) return FALSE;
  DrawOp op = Op(DrawOp::PatBlt);
  op.rect = RECT{x, y, x + width, y + height};
  op.rop = rop;
  Record(*d, std::move(op));
  return TRUE;
}

namespace {

BOOL Blit(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, SIZE srcSize, DWORD rop) {
  auto d = GetDc(dest);
  if (!d) return FALSE;
  DrawOp op = Op(DrawOp::BitBlt);
  op.rect = RECT{x, y, x + width, y + height};
  op.pt2 = POINT{srcX, srcY};
  op.rop = rop;
  RasterArgs args;
  args.src = GetDc(src);
  args.srcSize = srcSize;
  if (args.src) op.bitmap = args.src->st.bitmap;
  Record(*d, std::move(op), args);
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  return Blit(dest, x, y, width, height, src, srcX, srcY, SIZE{width, height}, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop) {
  return Blit(dest, x, y, width, height, src, srcX, srcY, SIZE{srcWidth, srcHeight}, rop);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  auto d = GetDc(dc);
  if (!d) return CLR_INVALID;
  DrawOp op = Op(DrawOp::Pixel);
  op.pt = POINT{x, y};
  op.value = color;
  Record(*d, std::move(op));
  return color;
}

namespace {

// Stretches one of an icon's images onto dc with rop.
void BlitIconImage(HDC dc, const RECT& to, const zgdi::Image& image, int top, int height, DWORD rop) {
  HBITMAP bitmap = zgdi::BitmapOfImage(image);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  StretchBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, mem, 0, top, image.width, height, rop);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bitmap);
}

}  // namespace

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags) {
  auto d = GetDc(dc);
  if (!d || !icon) return FALSE;
  SIZE s = IconSize(icon);
  zgdi::Image color, mask;
  if (zgdi::RasterEnabled() && zgdi::IconImages(icon, &color, &mask)) {
    // The mask ANDed, then the colour (or a monochrome icon's XOR rows) XORed.
    const RECT to{x, y, x + (width ? width : s.cx), y + (height ? height : s.cy)};
    if (!(flags & DI_NORMAL)) flags = DI_NORMAL;
    if (flags & DI_MASK) BlitIconImage(dc, to, mask, 0, s.cy, (flags & DI_IMAGE) ? SRCAND : SRCCOPY);
    if (flags & DI_IMAGE) {
      const DWORD rop = (flags & DI_MASK) ? SRCINVERT : SRCCOPY;
      if (color.width)
        BlitIconImage(dc, to, color, 0, s.cy, rop);
      else
        BlitIconImage(dc, to, mask, s.cy, s.cy, rop);
    }
    return TRUE;
  }
  DrawOp op = Op(DrawOp::Icon);
  op.rect = RECT{x, y, x + (width ? width : s.cx), y + (height ? height : s.cy)};
  op.value = static_cast<std::uint32_t>(icon);
  op.flags = flags;
  Record(*d, std::move(op));
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, HBRUSH(), DI_NORMAL); }

int SelectClipRgn(HDC dc, HRGN region) {
  auto d = GetDc(dc);
  if (!d) return ERROR_REGION;
  if (!region) {
    d->st.clipped = false;
    return SIMPLEREGION;
  }
  RECT box;
  int kind = GetRgnBox(region, &box);
  if (kind == ERROR_REGION) return ERROR_REGION;
  d->st.clipped = true;
  d->st.clip = box;
  return kind;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  auto d = GetDc(dc);
  if (!d) return ERROR_REGION;
  // Clip regions are kept in device units.
  const POINT a = ToDevice(d->st, POINT{left, top}), b = ToDevice(d->st, POINT{right, bottom});
  RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  if (d->st.clipped) {
    r = RECT{std::max(r.left, d->st.clip.left), std::max(r.top, d->st.clip.top), std::min(r.right, d->st.clip.right),
             std::min(r.bottom, d->st.clip.bottom)};
  }
  d->st.clipped = true;
  d->st.clip = r;
  return (r.right > r.left && r.bottom > r.top) ? SIMPLEREGION : NULLREGION;
}

int GetClipBox(HDC dc, LPRECT rect) {
  auto d = GetDc(dc);
  if (!d || !rect) return ERROR_REGION;
  RECT box = d->st.clipped ? d->st.clip : RECT{0, 0, Caps(d->device, HORZRES), Caps(d->device, VERTRES)};
  const POINT a = ToLogical(d->st, POINT{box.left, box.top}), b = ToLogical(d->st, POINT{box.right, box.bottom});
  *rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return (rect->right > rect->left && rect->bottom > rect->top) ? SIMPLEREGION : NULLREGION;
}

int EnumFontFamiliesExA(HDC, LPLOGFONTA font, FONTENUMPROCA proc, LPARAM param, DWORD) {
  if (!font || !proc) return 0;
  std::string want(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE));
  BYTE charSet = font->lfCharSet;
  int result = 1;  // nothing matching answers 1, as for an enumeration run to its end
  for (const FontFaceInfo& face : FontCatalogue()) {
    if (charSet != DEFAULT_CHARSET && face.charSet != charSet) continue;
    if (!want.empty() && _stricmp(want.c_str(), face.face.c_str()) != 0) continue;
    // Without a face name each face is reported once per character set;
    // with one, a raster face is reported in each of its sizes.
    std::vector<int> heights;
    if (!want.empty() && !face.cellHeights.empty())
      heights = face.cellHeights;
    else
      heights.push_back(face.cellHeights.empty() ? 13 : face.cellHeights.front());
    for (int c : heights) {
      FontObject f;
      f.lf = LOGFONTA{};
      f.lf.lfHeight = -c;
      f.lf.lfWeight = FW_NORMAL;
      f.lf.lfCharSet = face.charSet;
      std::strncpy(f.lf.lfFaceName, face.face.c_str(), LF_FACESIZE - 1);
      ComputeFont(f);
      ENUMLOGFONTEXA elf{};
      elf.elfLogFont = f.lf;
      elf.elfLogFont.lfHeight = f.tm.tmHeight;
      elf.elfLogFont.lfWidth = f.tm.tmAveCharWidth;
      elf.elfLogFont.lfPitchAndFamily = face.pitchAndFamily;
      elf.elfLogFont.lfOutPrecision = (face.fontType & TRUETYPE_FONTTYPE) ? OUT_TT_PRECIS : OUT_DEFAULT_PRECIS;
      std::strncpy(reinterpret_cast<char*>(elf.elfFullName), face.face.c_str(), LF_FULLFACESIZE - 1);
      std::strncpy(reinterpret_cast<char*>(elf.elfStyle), "Regular", LF_FACESIZE - 1);
      const char* script = face.charSet == SHIFTJIS_CHARSET ? "Japanese"
                           : face.charSet == SYMBOL_CHARSET ? "Symbol"
                           : face.charSet == OEM_CHARSET    ? "OEM/DOS"
                                                            : "Western";
      std::strncpy(reinterpret_cast<char*>(elf.elfScript), script, LF_FACESIZE - 1);
      NEWTEXTMETRICEXA ntm{};
      static_cast<TEXTMETRICA&>(ntm.ntmTm) = f.tm;
      ntm.ntmTm.ntmSizeEM = static_cast<UINT>(c);
      ntm.ntmTm.ntmCellHeight = static_cast<UINT>(f.tm.tmHeight);
      ntm.ntmTm.ntmAvgWidth = static_cast<UINT>(f.tm.tmAveCharWidth);
      result = proc(&elf.elfLogFont, &ntm.ntmTm, face.fontType, param);
      if (result == 0) return 0;
    }
  }
  return result;
}
