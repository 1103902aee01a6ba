// Objects of the GDI layer, shared by its sources.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/gdi.h"

struct _cairo;  // cairo_t

namespace zgdi {

struct GdiObject : zw::HandleObject {
  DWORD type = 0;
  bool stock = false;
  std::atomic<int> selected{0};  // device contexts holding it
};

struct FontObject : GdiObject {
  LOGFONTA lf{};
  const FontFaceInfo* face = nullptr;
  TEXTMETRICA tm{};  // the fixed metrics
  mutable bool realSet = false;
  mutable TEXTMETRICA realTm{};  // measured from the real font (raster mode), made on first use
  // The last font made by DeviceFont for this one, with its device size.
  mutable std::shared_ptr<const FontObject> deviceFont;
  mutable LONG deviceHeight = 0, deviceWidth = 0;
};

struct PixelBuffer;

struct BrushObject : GdiObject {
  LOGBRUSH lb{};
  std::shared_ptr<PixelBuffer> pattern;  // a pattern brush's own copy of the bitmap's pixels
  bool monoPattern = false;
};

struct PenObject : GdiObject {
  LOGPEN lp{};
};

// Pixels of a bitmap or a window: rows of 0x00RRGGBB, top-down.  A printed
// page has no pixels: drawing goes to its cairo context (a PDF page) and
// width/height are the page's printable size in device units.
struct PixelBuffer {
  int width = 0, height = 0;
  std::vector<std::uint32_t> px;
  _cairo* paper = nullptr;
};

struct BitmapObject : GdiObject {
  LONG width = 0, height = 0;
  WORD planes = 1, bitsPixel = 32;
  std::shared_ptr<PixelBuffer> pixels;  // made on first drawing or from the bits given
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
// Width of text: the fixed metrics, or the real font's in raster mode.
int TextWidth(const FontObject& f, std::string_view text);
// The metrics in force: the fixed ones, or the real font's in raster mode.
const TEXTMETRICA& Metrics(const FontObject& f);

enum class Device { Screen, Printer };

struct DcState {
  HFONT font;
  HBRUSH brush;
  HPEN pen;
  HBITMAP bitmap;
  COLORREF text = RGB(0, 0, 0);
  COLORREF bk = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT align = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  POINT pos{0, 0};
  COLORREF dcBrush = RGB(255, 255, 255);
  COLORREF dcPen = RGB(0, 0, 0);
  bool clipped = false;
  RECT clip{0, 0, 0, 0};
};

struct DcObject : GdiObject {
  HWND hwnd;
  bool windowDc = false;     // from GetDC/GetWindowDC/BeginPaint: ReleaseDC deletes it
  bool wholeWindow = false;  // GetWindowDC: the frame too, not only the client area
  Device device = Device::Screen;
  DcState st;
  std::vector<DcState> saved;
  std::vector<DrawOp> ops;
  std::shared_ptr<PixelBuffer> page;  // a printer context's open page (PDF)
  std::string output;                 // a printer context's output file ("": none)
};

// ---- raster back end (raster.cpp, text.cpp) ----

// What a drawing call needs beyond its record.
struct RasterArgs {
  HBRUSH brush;  // FillRect/FrameRect
  bool useBrush = false;
  std::vector<POINT> points;      // Polygon/Polyline
  std::shared_ptr<DcObject> src;  // BitBlt/StretchBlt
  SIZE srcSize{0, 0};             // StretchBlt
  const INT* dx = nullptr;        // ExtTextOut advances
  bool fromDrawText = false;      // a DrawText line: flags hold DT_*
  int mnemonic = -1;              // DrawText: byte index of the underlined character
  bool placed = false;            // DrawText under a mapping: the line's device place is devicePt
  POINT devicePt{0, 0};
};

// Mapping (mapping.cpp): whether a state maps other than one to one, and
// a logical point in device pixels and back.
bool Maps(const DcState& st);
POINT ToDevice(const DcState& st, POINT p);
POINT ToLogical(const DcState& st, POINT p);
// A logical width (x axis) or height (y axis) in device pixels, unsigned.
int MapWidth(const DcState& st, int w);
int MapHeight(const DcState& st, int h);
// A device width or height in logical units, unsigned.
int UnmapWidth(const DcState& st, int w);
int UnmapHeight(const DcState& st, int h);
// The font that draws f's logical size in device pixels under st's
// mapping (f itself when st maps one to one).
std::shared_ptr<const FontObject> DeviceFont(const std::shared_ptr<const FontObject>& f, const DcState& st);
// A drawing call in device pixels: the record as the caller gave it, with
// its places, sizes and advances mapped (src: the source context's state).
void MapOp(const DcState& st, DrawOp& op, RasterArgs& args, std::vector<INT>& advances);

bool RasterOn();
// Draws a recorded call into the pixels behind the context (if any).
void Rasterize(DcObject& d, const DrawOp& op, const RasterArgs& args);
// Real-font measurement.
int RealTextWidth(const FontObject& f, std::string_view text);
TEXTMETRICA RealMetrics(const FontObject& f);
int MissingGlyphs(const FontObject& f, std::string_view text);
// The pixels of a memory context's bitmap (made on demand).
std::shared_ptr<PixelBuffer> BitmapPixels(BitmapObject& b);
void SetBitmapBits(BitmapObject& b, const void* bits);

// PDF documents of print jobs: one page per BeginPdfPage/EndPdfPage, the
// whole file answered by FinishPdf (empty when cairo fails).  Pages are
// sized from the printer's device capabilities.
struct PdfDocument;
std::shared_ptr<PdfDocument> NewPdf(HDC printer);
std::shared_ptr<PixelBuffer> BeginPdfPage(PdfDocument& pdf);
void EndPdfPage(PdfDocument& pdf);
std::string FinishPdf(PdfDocument& pdf);

}  // namespace zgdi
