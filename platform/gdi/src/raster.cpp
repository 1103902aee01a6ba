// The raster back end: recorded calls drawn into pixel buffers with cairo,
// text laid out with pango over fontconfig.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "gdi/raster.h"
#include "gdi_internal.h"
#include "win/atomicfile.h"
#include "win/syscolor.h"
#include "win/text.h"

namespace zgdi {
namespace {

std::atomic<int> gRaster{-1};  // -1: not decided yet

// Guards the maps below, the creation of bitmap pixels and the shared Pango objects. It is not
// recursive, so a function that locks it, such as BitmapPixels or TargetOf, must not be called
// with it held.
std::mutex& RasterMutex() {
  static std::mutex m;
  return m;
}

// Window surfaces by window handle. They are shared pointers so that a drawing under way keeps its
// buffer when the window is resized or dropped meanwhile.
std::map<std::uint32_t, std::shared_ptr<PixelBuffer>>& Surfaces() {
  static std::map<std::uint32_t, std::shared_ptr<PixelBuffer>> m;
  return m;
}

std::atomic<SurfaceChangeHook> g_surfaceHook{nullptr};

// Tells the hook that window pixels are about to change or have changed. Several callers hold
// RasterMutex here, so a hook that called back into a function locking it would deadlock.
void SurfaceChanged() {
  if (SurfaceChangeHook hook = g_surfaceHook.load(std::memory_order_acquire)) hook();
}

std::map<std::uint32_t, RECT>& ClientAreas() {
  static std::map<std::uint32_t, RECT> m;
  return m;
}

std::map<std::uint32_t, RECT>& SeeThroughParts() {
  static std::map<std::uint32_t, RECT> m;
  return m;
}

// A COLORREF keeps red in its low byte, while a pixel here keeps it in the high one, as cairo's
// RGB24 does: RGB(255, 128, 0) is 0x0080FF as a COLORREF and 0xFF8000 as a pixel.
std::uint32_t Px(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
double Ch(std::uint32_t v) { return static_cast<double>(v & 0xFF) / 255.0; }

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, Ch(GetRValue(c)), Ch(GetGValue(c)), Ch(GetBValue(c)));
}

// A cairo context over a pixel buffer (the buffer outlives it), or the
// page's own context (saved and restored) for a printed page.
struct Canvas {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  explicit Canvas(PixelBuffer& b) {
    if (b.paper) {
      cr = b.paper;
      // cairo_clip can only narrow the clip, so without the save and its restore the clip of one
      // call would also limit the later calls on the same page.
      cairo_save(cr);
      return;
    }
    // The surface draws straight into b.px with no copy, at four bytes a pixel and no padding
    // between rows. The vector must not be resized while the canvas lives.
    surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(b.px.data()), CAIRO_FORMAT_RGB24,
                                                  b.width, b.height, b.width * 4);
    cr = cairo_create(surface);
    // Shapes come out with hard edges, so pixels are either painted or left, as GDI draws them.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  }
  ~Canvas() {
    // A null surface marks the paper case: the cairo context belongs to the page there and must
    // outlive this canvas.
    if (!surface) {
      cairo_restore(cr);
      return;
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
  }
  // A copy would destroy or restore the same cairo context twice.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
};

// An 8-bit coverage mask of one shape over an area of the target, for
// raster operations other than copy.
struct Mask {
  // left and top place the mask on the target; on() takes target coordinates and subtracts them.
  int left, top, width, height;
  std::vector<unsigned char> a;
  cairo_surface_t* surface;
  cairo_t* cr;
  explicit Mask(const RECT& area)
      : left(area.left), top(area.top), width(area.right - area.left), height(area.bottom - area.top) {
    int w = width, h = height;
    // cairo pads A8 rows to its own alignment, so a mask 5 pixels wide has rows of 8 bytes.
    // Indexing must go by the stride and not by the width.
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
    // At least one row is allocated, so that the buffer exists for an area without height too.
    a.assign(static_cast<size_t>(stride) * static_cast<size_t>(std::max(h, 1)), 0);
    surface = cairo_image_surface_create_for_data(a.data(), CAIRO_FORMAT_A8, w, h, stride);
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    // Paths are given in target coordinates; the shift puts the area's corner at the first byte of
    // the mask.
    cairo_translate(cr, -left, -top);
  }
  ~Mask() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  Mask(const Mask&) = delete;
  Mask& operator=(const Mask&) = delete;
  // No bounds check is made: x and y must lie inside the area given to the constructor. Half
  // coverage or more counts as on.
  bool on(int x, int y) const {
    return a[static_cast<size_t>(y - top) * static_cast<size_t>(cairo_image_surface_get_stride(surface)) +
             static_cast<size_t>(x - left)] >= 128;
  }
};

// Combines pixel and pen bit by bit, both as 0xRRGGBB. Each result that uses a complement is cut
// back to 24 bits, so the unused top byte stays zero. With operation 5, pen 0xFFFF00 over 0x00FF00
// gives 0xFF0000. An unlisted code acts as a plain copy.
std::uint32_t Rop2(int rop, std::uint32_t dst, std::uint32_t pen) {
  switch (rop) {
    case 1:
      return 0;  // R2_BLACK
    case 2:
      return ~(dst | pen) & 0xFFFFFF;  // R2_NOTMERGEPEN
    case 3:
      return dst & ~pen & 0xFFFFFF;  // R2_MASKNOTPEN
    case 4:
      return ~pen & 0xFFFFFF;  // R2_NOTCOPYPEN
    case 5:
      return pen & ~dst & 0xFFFFFF;  // R2_MASKPENNOT
    case R2_NOT:
      return ~dst & 0xFFFFFF;
    case R2_XORPEN:
      return dst ^ pen;
    case 8:
      return ~(dst & pen) & 0xFFFFFF;  // R2_NOTMASKPEN
    case 9:
      return dst & pen;  // R2_MASKPEN
    case 10:
      return ~(dst ^ pen) & 0xFFFFFF;  // R2_NOTXORPEN
    case 11:
      return dst;  // R2_NOP
    case 12:
      return (dst | ~pen) & 0xFFFFFF;  // R2_MERGENOTPEN
    case 14:
      return (pen | ~dst) & 0xFFFFFF;  // R2_MERGEPENNOT
    case 15:
      return dst | pen;  // R2_MERGEPEN
    case 16:
      return 0xFFFFFF;  // R2_WHITE
    default:
      return pen;  // R2_COPYPEN
  }
}

// Where a context draws: the window's surface, the selected bitmap's pixels.
std::shared_ptr<PixelBuffer> TargetOf(const DcObject& d) {
  // An open printed page comes before the window or the bitmap, so that drawing between StartPage
  // and EndPage lands on paper.
  if (d.page) return d.page;
  if (d.hwnd) {
    std::lock_guard<std::mutex> lk(RasterMutex());
    auto it = Surfaces().find(static_cast<std::uint32_t>(d.hwnd));
    return it == Surfaces().end() ? nullptr : it->second;
  }
  if (d.type == OBJ_MEMDC) {
    // BitmapPixels makes the buffer at first use and locks RasterMutex itself, which is why this
    // branch runs with the mutex free.
    if (auto b = std::dynamic_pointer_cast<BitmapObject>(GetObj(d.st.bitmap))) return BitmapPixels(*b);
  }
  return nullptr;
}

// The client area of a window context in its surface (null: none set, or
// a whole-window context).
bool ClientAreaOf(const DcObject& d, RECT* area) {
  if (!d.hwnd || d.wholeWindow) return false;
  std::lock_guard<std::mutex> lk(RasterMutex());
  auto it = ClientAreas().find(static_cast<std::uint32_t>(d.hwnd));
  if (it == ClientAreas().end()) return false;
  *area = it->second;
  return true;
}

// The clip in the context's own coordinates, limited to the size of the buffer. A clip that misses
// the buffer collapses to zero width or height, so loops over it do nothing.
RECT ClipOf(const DcObject& d, const PixelBuffer& b) {
  RECT r{0, 0, b.width, b.height};
  if (d.st.clipped) {
    r.left = std::max(r.left, d.st.clip.left);
    r.top = std::max(r.top, d.st.clip.top);
    r.right = std::min(r.right, d.st.clip.right);
    r.bottom = std::min(r.bottom, d.st.clip.bottom);
  }
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Rectangles that do not meet give an empty one and not a negative one: 0..10 and 20..30 across
// give left 20 and right 20.
RECT Intersect(RECT a, const RECT& b) {
  a.left = std::max(a.left, b.left);
  a.top = std::max(a.top, b.top);
  a.right = std::min(a.right, b.right);
  a.bottom = std::min(a.bottom, b.bottom);
  if (a.right < a.left) a.right = a.left;
  if (a.bottom < a.top) a.bottom = a.top;
  return a;
}

void ClipTo(cairo_t* cr, const RECT& r) {
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(cr);
}

// ---- brushes and pens ----

struct Paint {
  // True means nothing is to be painted, as with a null brush or a null pen; Shape then returns at
  // once.
  bool none = true;
  COLORREF color = 0;
  std::shared_ptr<PixelBuffer> pattern;  // hatches and pattern brushes (null: solid)
  bool transparentZero = false;          // hatched brush in transparent mode: background pixels are left
  std::vector<unsigned char> hatchBits;  // 1 = foreground, for transparent hatches
};

// Builds one 8 x 8 tile, and in bits the same tile as flags. The flags are needed because
// foreground and background may have the same colour, so colours alone could not tell which pixels
// a transparent hatch leaves.
std::shared_ptr<PixelBuffer> HatchPattern(int hatch, COLORREF fg, COLORREF bg, std::vector<unsigned char>* bits) {
  auto p = std::make_shared<PixelBuffer>();
  p->width = p->height = 8;
  p->px.assign(64, Px(bg));
  bits->assign(64, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool on = false;
      switch (hatch) {
        case 0:
          on = y == 7;
          break;  // HS_HORIZONTAL
        case 1:
          on = x == 7;
          break;  // HS_VERTICAL
        case 2:
          on = x == y;
          break;  // HS_FDIAGONAL
        case 3:
          on = x == 7 - y;
          break;  // HS_BDIAGONAL
        case 4:
          on = x == 7 || y == 7;
          break;  // HS_CROSS
        default:
          on = x == y || x == 7 - y;
          break;  // HS_DIAGCROSS
      }
      if (on) {
        p->px[static_cast<size_t>(y * 8 + x)] = Px(fg);
        (*bits)[static_cast<size_t>(y * 8 + x)] = 1;
      }
    }
  return p;
}

Paint BrushPaint(const DcObject& d, HBRUSH brush) {
  Paint p;
  if (!brush) return p;
  // The stock DC brush has no colour of its own; it takes the one set on the context.
  if (brush == Stock(DC_BRUSH)) {
    p.none = false;
    p.color = d.st.dcBrush;
    return p;
  }
  auto b = std::dynamic_pointer_cast<BrushObject>(GetObj(brush));
  if (!b) {
    // A handle that is no brush object may be a system colour index plus one, as window classes
    // give it: COLOR_WINDOW + 1 is 6 and gives GetSysColor(5). The one added keeps index 0 apart
    // from a null brush.
    std::uint32_t v = static_cast<std::uint32_t>(brush);
    if (v >= 1 && v <= 31) {
      p.none = false;
      p.color = GetSysColor(static_cast<int>(v - 1));
    }
    return p;
  }
  switch (b->lb.lbStyle) {
    case BS_NULL:
      return p;
    case BS_HATCHED:
      p.none = false;
      p.color = b->lb.lbColor;
      // The background colour goes into the tile as it is at this call, so a later change of it on
      // the context shows from the next drawing on.
      p.pattern = HatchPattern(static_cast<int>(b->lb.lbHatch), b->lb.lbColor, d.st.bk, &p.hatchBits);
      p.transparentZero = d.st.bkMode == TRANSPARENT;
      return p;
    case BS_PATTERN: {
      p.none = false;
      p.color = d.st.text;
      if (b->pattern) {
        // The recolouring below works on a copy; done in place, it would change the brush itself
        // and the next use would start from the wrong colours.
        auto copy = std::make_shared<PixelBuffer>(*b->pattern);
        if (b->monoPattern) {
          // A monochrome pattern: black bits take the text colour, white ones the background colour.
          for (auto& v : copy->px) v = (v & 0xFFFFFF) == 0 ? Px(d.st.text) : Px(d.st.bk);
        }
        p.pattern = copy;
      }
      return p;
    }
    default:
      p.none = false;
      p.color = b->lb.lbColor;
      return p;
  }
}

// Both outputs are set before the first return, so callers may read them for a null pen as well.
// The stock DC pen is one pixel wide, solid, in the context's own pen colour.
Paint PenPaint(const DcObject& d, int* width, UINT* style) {
  Paint p;
  *width = 1;
  *style = PS_SOLID;
  if (d.st.pen == Stock(DC_PEN)) {
    p.none = false;
    p.color = d.st.dcPen;
    return p;
  }
  auto pen = std::dynamic_pointer_cast<PenObject>(GetObj(d.st.pen));
  // The low four bits hold the line style; the bits above them, such as end caps and joins, are
  // masked off before comparing.
  if (!pen || (pen->lp.lopnStyle & 0xF) == PS_NULL) return p;
  p.none = false;
  p.color = pen->lp.lopnColor;
  // A pen's width is logical units; width 0 is one pixel whatever the mapping.
  const LONG w = pen->lp.lopnWidth.x;
  *width = w > 0 ? std::max(1, MapWidth(d.st, static_cast<int>(w))) : 1;
  *style = pen->lp.lopnStyle & 0xF;
  return p;
}

// The colour of a paint at a pixel (patterns repeat from the origin).
std::uint32_t PaintAt(const Paint& p, int x, int y, bool* skip) {
  *skip = false;
  if (!p.pattern) return Px(p.color);
  // C++ keeps the sign of the left side in a remainder, so the width is added and the remainder
  // taken again. For x = -3 and a width of 8: -3, then 5, then 5.
  int px = ((x % p.pattern->width) + p.pattern->width) % p.pattern->width;
  int py = ((y % p.pattern->height) + p.pattern->height) % p.pattern->height;
  size_t i = static_cast<size_t>(py * p.pattern->width + px);
  // The colour is still returned; it is the caller that must leave the pixel alone when skip is
  // set.
  if (p.transparentZero && !p.hatchBits.empty() && !p.hatchBits[i]) *skip = true;
  return p.pattern->px[i];
}

// Applies a paint through a coverage mask with a raster operation.
void ApplyMask(PixelBuffer& b, const Mask& m, const RECT& clip, const Paint& p, int rop) {
  // The clip must lie inside both the mask's area and the buffer, since neither lookup is checked.
  // Shape passes the same rectangle that it made the mask from.
  for (int y = clip.top; y < clip.bottom; ++y)
    for (int x = clip.left; x < clip.right; ++x) {
      if (!m.on(x, y)) continue;
      bool skip;
      std::uint32_t c = PaintAt(p, x, y, &skip);
      if (skip) continue;
      std::uint32_t& dst = b.px[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)];
      dst = Rop2(rop, dst & 0xFFFFFF, c);
    }
}

using PathFn = void (*)(cairo_t*, const void*);

// Fills or strokes a path with the source already set.
void Trace(cairo_t* cr, bool stroke, double lineWidth, const std::vector<double>& dashes, PathFn path,
           const void* arg) {
  // The path functions put back any scaling they use before they return, so the line width and the
  // dashes set after this apply in plain device units.
  path(cr, arg);
  if (stroke) {
    cairo_set_line_width(cr, lineWidth);
    if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

// Fills (or strokes) a shape: straight onto the pixels for R2_COPYPEN and
// solid paint, else through a mask.
void Shape(PixelBuffer& b, const RECT& clip, const Paint& p, int rop, bool stroke, double lineWidth,
           const std::vector<double>& dashes, PathFn path, const void* arg) {
  if (p.none || clip.right <= clip.left || clip.bottom <= clip.top) return;
  if (b.paper && rop != R2_COPYPEN) {
    // Paper cannot be read back: the operation is taken over white paper.
    if (rop == 11) return;  // R2_NOP
    // White is what an untouched sheet shows, so the operation is worked out against white and the
    // result painted as a plain copy. An XOR pen of 0xFF0000 gives 0x00FFFF. The nested call has
    // R2_COPYPEN and so cannot come back here.
    Paint onWhite = p;
    std::uint32_t v = Rop2(rop, 0xFFFFFF, Px(p.color));
    onWhite.color = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    Shape(b, clip, onWhite, R2_COPYPEN, stroke, lineWidth, dashes, path, arg);
    return;
  }
  // cairo can paint directly when no old pixel takes part and none has to be skipped. A paper
  // target takes this branch in every case, as its pixel vector is empty and ApplyMask would have
  // nothing to write to.
  if (rop == R2_COPYPEN && (!p.pattern || !p.transparentZero || b.paper)) {
    Canvas c(b);
    ClipTo(c.cr, clip);
    if (p.pattern) {
      // The tile is wrapped and not copied, so p.pattern must stay alive until the canvas is gone.
      // The caller's Paint holds it.
      cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(p.pattern->px.data()),
                                                               CAIRO_FORMAT_RGB24, p.pattern->width, p.pattern->height,
                                                               p.pattern->width * 4);
      cairo_pattern_t* pat = cairo_pattern_create_for_surface(s);
      // Repeating from the origin without smoothing gives the same pixels as PaintAt, so a
      // patterned brush looks alike on the direct path and on the masked one.
      cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
      cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
      cairo_set_source(c.cr, pat);
      // The canvas holds its own reference to the pattern, and the pattern one to the surface, so
      // only the local references end here.
      cairo_pattern_destroy(pat);
      cairo_surface_destroy(s);
    } else {
      SetColor(c.cr, p.color);
    }
    Trace(c.cr, stroke, lineWidth, dashes, path, arg);
    return;
  }
  Mask m(clip);
  Trace(m.cr, stroke, lineWidth, dashes, path, arg);
  // cairo may still hold back drawing; the flush makes the bytes in the mask current before
  // ApplyMask reads them.
  cairo_surface_flush(m.surface);
  ApplyMask(b, m, clip, p, rop);
}

// Lengths alternate between on and off and grow with the pen: PS_DASH at width 2 gives 12 on and 4
// off. An empty list means an unbroken line, which is also the answer for PS_SOLID and
// PS_INSIDEFRAME.
std::vector<double> DashesOf(UINT style, int width) {
  double u = std::max(1, width);
  switch (style) {
    case PS_DASH:
      return {6 * u, 2 * u};
    case PS_DOT:
      return {1 * u, 1 * u};
    case PS_DASHDOT:
      return {6 * u, 2 * u, 1 * u, 2 * u};
    case PS_DASHDOTDOT:
      return {6 * u, 2 * u, 1 * u, 2 * u, 1 * u, 2 * u};
    default:
      return {};
  }
}

// The argument structs travel through Trace as plain pointers, so each path function must be
// paired with its own struct: RectPath and EllipsePath with this one, RoundPath with RoundArg. The
// compiler cannot check the pairing.
struct RectArg {
  double l, t, w, h;
};
void RectPath(cairo_t* cr, const void* a) {
  auto* r = static_cast<const RectArg*>(a);
  cairo_rectangle(cr, r->l, r->t, r->w, r->h);
}
void EllipsePath(cairo_t* cr, const void* a) {
  auto* r = static_cast<const RectArg*>(a);
  // A scale of zero would put the cairo context into an error state, and it would then ignore
  // whatever is drawn afterwards.
  if (r->w <= 0 || r->h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, r->l + r->w / 2, r->t + r->h / 2);
  cairo_scale(cr, r->w / 2, r->h / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The matrix is restored but the path stays. A stroke that follows thus has the same thickness
  // all round, where a pen scaled with the ellipse would be uneven.
  cairo_restore(cr);
}
struct RoundArg {
  RectArg r;
  double rx, ry;
};
void RoundPath(cairo_t* cr, const void* a) {
  auto* q = static_cast<const RoundArg*>(a);
  double l = q->r.l, t = q->r.t, w = q->r.w, h = q->r.h;
  // A radius is held to half the side, so opposite corners meet but do not cross: a width of 10
  // with rx 8 uses 5, which makes that side a half round.
  double rx = std::min(q->rx, w / 2), ry = std::min(q->ry, h / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, w, h);
    return;
  }
  // Adds a quarter of an ellipse from angle a0. With y pointing down the angles run clockwise, so
  // the calls go top right, bottom right, bottom left, top left, and cairo joins one arc to the
  // next with the straight sides.
  auto corner = [&](double cx, double cy, double a0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
    cairo_restore(cr);
  };
  // Without a new subpath, the first arc would be joined by a line to whatever point was current
  // before.
  cairo_new_sub_path(cr);
  corner(l + w - rx, t + ry, -M_PI / 2);
  corner(l + w - rx, t + h - ry, 0);
  corner(l + rx, t + h - ry, M_PI / 2);
  corner(l + rx, t + ry, M_PI);
  cairo_close_path(cr);
}
struct LineArg {
  double x0, y0, x1, y1;
};
void LinePath(cairo_t* cr, const void* a) {
  auto* l = static_cast<const LineArg*>(a);
  cairo_move_to(cr, l->x0, l->y0);
  cairo_line_to(cr, l->x1, l->y1);
}
// pts is borrowed and must outlive the drawing call. off moves the vertices to pixel centres when
// it is 0.5.
struct PolyArg {
  const std::vector<POINT>* pts;
  double off;
};
void PolyPath(cairo_t* cr, const void* a) {
  auto* p = static_cast<const PolyArg*>(a);
  bool first = true;
  for (const POINT& pt : *p->pts) {
    if (first)
      cairo_move_to(cr, pt.x + p->off, pt.y + p->off);
    else
      cairo_line_to(cr, pt.x + p->off, pt.y + p->off);
    first = false;
  }
  // The last vertex is joined to the first, so callers need not repeat it. With no vertices there
  // is no current point and nothing is drawn.
  cairo_close_path(cr);
}

// Per-pixel block operations.
void ForEach(PixelBuffer& b, RECT r, const RECT& clip, const std::function<void(int, int, std::uint32_t&)>& fn) {
  // Clip must already lie within the buffer, because the pixel index is not checked. Callers must
  // keep paper away from here, as a page has no pixel vector.
  r = Intersect(r, clip);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      fn(x, y, b.px[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)]);
}

// Swaps reversed sides, so a rectangle given from its bottom right corner to its top left covers
// the same pixels as one given the usual way.
RECT Normal(RECT r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

// ---- text ----

struct Pango {
  PangoFontMap* map = nullptr;
  PangoContext* ctx = nullptr;
  Pango() {
    map = pango_cairo_font_map_new();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 96.0);
    ctx = pango_font_map_create_context(map);
    screenOptions = cairo_font_options_create();
    cairo_font_options_set_antialias(screenOptions, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(screenOptions, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(screenOptions, CAIRO_HINT_STYLE_SLIGHT);
    pango_cairo_context_set_font_options(ctx, screenOptions);
    // Paper is scaled: glyphs are placed unhinted, as the font designs them.
    paperOptions = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(paperOptions, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(paperOptions, CAIRO_HINT_STYLE_NONE);
    // A surface of one pixel that is not drawn on: toScreen uses its context to put the Pango
    // context back to an untransformed state.
    screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    screenCr = cairo_create(screen);
  }
  // Back to pixel units after drawing on paper, so that measuring stays
  // the same as on screen.
  void toScreen() {
    // The options must be set before the update, and onScreen last, so that the next toPixels
    // finds nothing left to do and cached layouts keep their serial.
    pango_cairo_context_set_font_options(ctx, screenOptions);
    pango_cairo_update_context(screenCr, ctx);
    onScreen = true;
  }
  void toPaper(cairo_t* cr) {
    // Text sizes and positions now follow the page's scale. A caller must go back with toScreen
    // before letting go of RasterMutex, or the next measurement would be made for paper.
    pango_cairo_context_set_font_options(ctx, paperOptions);
    pango_cairo_update_context(cr, ctx);
    onScreen = false;
  }
  // Every pixel buffer is an image surface drawn on untransformed, so once
  // the context follows one it follows them all.  An update marks the
  // context changed even when nothing changed, and each layout made
  // before it would be laid out anew.
  void toPixels(cairo_t* cr) {
    if (onScreen) return;
    pango_cairo_update_context(cr, ctx);
    onScreen = true;
  }
  bool onScreen = false;
  cairo_font_options_t* screenOptions = nullptr;
  cairo_font_options_t* paperOptions = nullptr;
  cairo_surface_t* screen = nullptr;
  cairo_t* screenCr = nullptr;
};

// Used under RasterMutex, because there is a single context whose options and transformation
// DrawText switches between screen and paper.
Pango& Fonts() {
  static Pango* p = new Pango();  // lives to the end of the process
  return *p;
}

// The em size in pixels of a font (the character height of the fixed metrics).
int EmPixels(const FontObject& f) { return std::max<LONG>(1, f.tm.tmHeight - f.tm.tmInternalLeading); }

// Makes a description that the caller must free. A font without a face asks FamilyOfFace with an
// empty name, so its character set alone decides.
PangoFontDescription* DescOf(const FontObject& f) {
  PangoFontDescription* d = pango_font_description_new();
  std::string family = FamilyOfFace(f.face ? f.face->face : std::string(), f.lf.lfCharSet);
  pango_font_description_set_family(d, family.c_str());
  // An absolute size is in pixels and does not depend on the resolution set on the font map. A
  // height of 16 with an internal leading of 3 asks for 13 pixels, passed on as 13 * PANGO_SCALE.
  pango_font_description_set_absolute_size(d, EmPixels(f) * PANGO_SCALE);
  // Weight 0 means that the caller does not care and is taken as normal; other values are held to
  // the range that Pango accepts.
  LONG w = f.lf.lfWeight == 0 ? FW_NORMAL : f.lf.lfWeight;
  pango_font_description_set_weight(d, static_cast<PangoWeight>(std::clamp<LONG>(w, 100, 1000)));
  pango_font_description_set_style(d, f.lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

// Pango takes UTF-8 only. Text in another code page goes through wide characters, so byte
// positions in the result differ from those in the input.
std::string Utf8(std::string_view text) {
  if (zw::ActiveCodePage() == 65001) return std::string(text);
  return zw::FromWide(zw::ToWide(text), 65001);
}

// A layout of one line of text in a font (caller holds RasterMutex).
PangoLayout* LayoutOf(const FontObject& f, std::string_view text, bool tabs) {
  PangoLayout* layout = pango_layout_new(Fonts().ctx);
  PangoFontDescription* d = DescOf(f);
  pango_layout_set_font_description(layout, d);
  // The layout has copied the description, so it is freed at once.
  pango_font_description_free(d);
  std::string u = Utf8(text);
  pango_layout_set_text(layout, u.data(), static_cast<int>(u.size()));
  if (f.lf.lfUnderline || f.lf.lfStrikeOut) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (f.lf.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (f.lf.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  if (tabs) {
    PangoTabArray* t = pango_tab_array_new(1, TRUE);
    const TEXTMETRICA& tm = f.realSet ? f.realTm : f.tm;
    // One tab stop at eight average character widths, in pixels: an average of 7 puts it at 56.
    // The measured metrics are used where the font has them.
    pango_tab_array_set_tab(t, 0, PANGO_TAB_LEFT, 8 * tm.tmAveCharWidth);
    pango_layout_set_tabs(layout, t);
    pango_tab_array_free(t);
  }
  return layout;
}

int LayoutWidth(PangoLayout* layout) {
  PangoRectangle logical;
  // The logical box and not the ink box: it counts blanks at the ends, which the caller needs to
  // place the text that follows.
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  return logical.width;
}

// Laid-out text by what makes it: views draw and measure the same texts at
// every paint (the editor a line a character at a time), and shaping is the
// costly part of text.  The layouts hold the context, so they follow a
// change of its options or transformation as a new layout would.
class LayoutCache {
 public:
  // A new reference to the layout of `text` in `f`, which the caller unrefs
  // and leaves as it is (caller holds RasterMutex).
  PangoLayout* get(const FontObject& f, std::string_view text, bool tabs) {
    std::string key = KeyOf(f, text, tabs);
    // Pango changes the serial whenever the options or the transformation of the context change,
    // which is how a layout from before a switch to paper is recognised.
    const guint serial = pango_context_get_serial(Fonts().ctx);
    auto it = layouts_.find(key);
    if (it == layouts_.end()) {
      // When full, the whole cache goes at once. Layouts still in use survive, as get hands out a
      // reference of its own with each call.
      if (layouts_.size() >= kMost) clear();
      it = layouts_.emplace(std::move(key), Kept{LayoutOf(f, text, tabs), serial}).first;
      ++made_;
    } else if (it->second.serial != serial) {
      // Nothing is rebuilt here: Pango compares serials itself and lays the text out again when it
      // is next used. The count goes up because the costly work is done again.
      it->second.serial = serial;  // laid out anew when next asked
      ++made_;
    }
    return static_cast<PangoLayout*>(g_object_ref(it->second.layout));
  }
  unsigned long long made() const { return made_; }

 private:
  static constexpr std::size_t kMost = 4096;
  // Everything LayoutOf reads, then the text.
  static std::string KeyOf(const FontObject& f, std::string_view text, bool tabs) {
    const TEXTMETRICA& tm = f.realSet ? f.realTm : f.tm;
    std::string key = f.face ? f.face->face : std::string();
    // The zero byte marks where the face name ends and the fixed run of numbers begins. The text
    // comes last, so it may hold any bytes without being confused with another part.
    key += '\0';
    // Whatever LayoutOf or DescOf reads from the font must be listed here; a property left out
    // would let two different fonts share one layout. The tab entry is the average width plus one,
    // so that 0 is left to mean no tabs.
    const long parts[] = {f.lf.lfCharSet,
                          EmPixels(f),
                          f.lf.lfWeight,
                          f.lf.lfItalic,
                          f.lf.lfUnderline,
                          f.lf.lfStrikeOut,
                          tabs ? tm.tmAveCharWidth + 1 : 0,
                          static_cast<long>(zw::ActiveCodePage())};
    for (long p : parts) key.append(reinterpret_cast<const char*>(&p), sizeof p);
    key.append(text.data(), text.size());
    return key;
  }
  void clear() {
    // Gives up the cache's own references, which must happen before the map forgets the pointers.
    for (auto& [key, kept] : layouts_) g_object_unref(kept.layout);
    layouts_.clear();
  }
  struct Kept {
    PangoLayout* layout;
    guint serial;  // of the context it was laid out in
  };
  std::unordered_map<std::string, Kept> layouts_;
  unsigned long long made_ = 0;
};

LayoutCache& Layouts() {
  static LayoutCache* c = new LayoutCache();  // lives to the end of the process, as the fonts do
  return *c;
}

}  // namespace

// ---- public switches and helpers ----

void SetRasterEnabled(bool on) { gRaster = on ? 1 : 0; }

bool RasterEnabled() { return RasterOn(); }

// The first call decides from the environment and keeps the answer, so a later change of the
// variable has no effect. An unset or empty variable and "0" mean off.
bool RasterOn() {
  int v = gRaster.load(std::memory_order_relaxed);
  if (v < 0) {
    const char* e = std::getenv("ZELT_RASTER");
    v = (e && *e && std::strcmp(e, "0") != 0) ? 1 : 0;
    int expected = -1;
    // The exchange succeeds only while the value is still -1. If SetRasterEnabled ran in between,
    // its choice stands, and the reload below returns that one.
    gRaster.compare_exchange_strong(expected, v);
    v = gRaster.load();
  }
  return v == 1;
}

// The order of the tests matters. The Japanese faces are matched by name first, then the character
// set, then the Western names, so "Courier New" with SHIFTJIS_CHARSET gets the Japanese sans
// family and not the monospaced one. Names compare without regard to case, and an unknown one gets
// the general sans family.
std::string FamilyOfFace(const std::string& face, BYTE charSet) {
  auto is = [&](const char* n) { return _stricmp(face.c_str(), n) == 0; };
  if (is("Zelt PGothic")) return "Noto Sans CJK JP";
  if (is("Zelt Mincho")) return "Noto Serif CJK JP";
  if (is("Zelt Gothic") || is("Zelt Raster JP")) return "Noto Sans Mono CJK JP";
  if (charSet == SHIFTJIS_CHARSET) return "Noto Sans CJK JP";
  if (is("Courier New") || is("Courier") || is("FixedSys") || is("Terminal")) return "DejaVu Sans Mono";
  if (is("Zelt Serif")) return "DejaVu Serif";
  return "DejaVu Sans";
}

// The release order pairs with the acquire in SurfaceChanged, so a thread that sees the hook also
// sees what was set up before it was installed. A null hook turns the notices off.
void SetSurfaceChangeHook(SurfaceChangeHook hook) { g_surfaceHook.store(hook, std::memory_order_release); }

void SetWindowSurfaceSize(HWND hwnd, int width, int height) {
  // Negative sizes become 0, which gives a surface that exists but has no pixels; Rasterize then
  // draws nothing on it.
  width = std::max(0, width);
  height = std::max(0, height);
  std::lock_guard<std::mutex> lk(RasterMutex());
  auto& slot = Surfaces()[static_cast<std::uint32_t>(hwnd)];
  // The same size leaves the pixels alone and sends no notice, so a caller may repeat the call
  // freely.
  if (slot && slot->width == width && slot->height == height) return;
  SurfaceChanged();
  auto b = std::make_shared<PixelBuffer>();
  b->width = width;
  b->height = height;
  b->px.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFF);
  if (slot) {
    // An empty surface (a side of 0) has no pixels to keep.
    int w = std::min(width, slot->width), h = w > 0 ? std::min(height, slot->height) : 0;
    // Keeps the top left part that both sizes share and leaves the rest white. From 100 x 50 to 80
    // x 60, 50 rows of 80 pixels are copied and the last 10 rows stay white.
    for (int y = 0; y < h; ++y)
      std::memcpy(b->px.data() + static_cast<size_t>(y) * width, slot->px.data() + static_cast<size_t>(y) * slot->width,
                  static_cast<size_t>(w) * 4);
  }
  // The old buffer is replaced and not resized, since a drawing call on another thread may still
  // hold it.
  slot = b;
}

// The rectangle is in pixels of the window's surface. Rasterize adds its corner to the coordinates
// of client contexts, and no pixels change here.
void SetWindowClientArea(HWND hwnd, const RECT& client) {
  std::lock_guard<std::mutex> lk(RasterMutex());
  ClientAreas()[static_cast<std::uint32_t>(hwnd)] = client;
}

void DropWindowSurface(HWND hwnd) {
  std::lock_guard<std::mutex> lk(RasterMutex());
  // The notice is sent only if there was a surface to remove; the two other entries go in either
  // case, so a reused handle does not inherit them.
  if (Surfaces().erase(static_cast<std::uint32_t>(hwnd))) SurfaceChanged();
  ClientAreas().erase(static_cast<std::uint32_t>(hwnd));
  SeeThroughParts().erase(static_cast<std::uint32_t>(hwnd));
}

// The part is given relative to the window's surface. An empty rectangle takes the setting away,
// and a call that changes nothing sends no notice.
void SetWindowSeeThrough(HWND hwnd, const RECT& inside) {
  std::lock_guard<std::mutex> lk(RasterMutex());
  auto& parts = SeeThroughParts();
  const auto key = static_cast<std::uint32_t>(hwnd);
  if (inside.right <= inside.left || inside.bottom <= inside.top) {
    if (parts.erase(key)) SurfaceChanged();
    return;
  }
  auto it = parts.find(key);
  if (it != parts.end() && it->second.left == inside.left && it->second.top == inside.top &&
      it->second.right == inside.right && it->second.bottom == inside.bottom)
    return;
  parts[key] = inside;
  SurfaceChanged();
}

bool HasWindowSurface(HWND hwnd) {
  std::lock_guard<std::mutex> lk(RasterMutex());
  return Surfaces().count(static_cast<std::uint32_t>(hwnd)) != 0;
}

bool WindowPixels(HWND hwnd, Image* out) {
  std::lock_guard<std::mutex> lk(RasterMutex());
  auto it = Surfaces().find(static_cast<std::uint32_t>(hwnd));
  if (it == Surfaces().end() || !out) return false;
  // Copies everything under the lock, so the image is the caller's own and later drawing does not
  // show in it.
  out->width = it->second->width;
  out->height = it->second->height;
  out->pixels = it->second->px;
  return true;
}

// Returns false only when the window has no surface. A scroll that moves nothing returns true with
// an empty moved rectangle. Pixels that the move uncovers keep their old values, so the caller has
// to repaint them.
bool ScrollWindowPixels(HWND hwnd, const RECT& scroll, const RECT& clip, int dx, int dy, RECT* moved) {
  std::lock_guard<std::mutex> lk(RasterMutex());
  if (moved) *moved = RECT{0, 0, 0, 0};
  auto it = Surfaces().find(static_cast<std::uint32_t>(hwnd));
  if (it == Surfaces().end()) return false;
  PixelBuffer& b = *it->second;
  const RECT all{0, 0, b.width, b.height};
  const RECT src = Intersect(Normal(scroll), all);
  // The target is the source shifted, then cut by the clip and the surface. Scrolling rows 0..100
  // by dy = -10 gives -10..90, cut to 0..90, and row y is read from row y + 10, which is still
  // inside the source.
  RECT dest{src.left + dx, src.top + dy, src.right + dx, src.bottom + dy};
  dest = Intersect(Intersect(dest, Normal(clip)), all);
  if (dest.right <= dest.left || dest.bottom <= dest.top) return true;
  SurfaceChanged();
  // Rows copied through a snapshot so overlapping source and target work either way.
  const std::vector<std::uint32_t> before = b.px;
  const size_t w = static_cast<size_t>(dest.right - dest.left);
  for (int y = dest.top; y < dest.bottom; ++y)
    std::memcpy(&b.px[static_cast<size_t>(y) * b.width + dest.left],
                &before[static_cast<size_t>(y - dy) * b.width + (dest.left - dx)], w * 4);
  if (moved) *moved = dest;
  return true;
}

bool BitmapImage(HBITMAP bitmap, Image* out) {
  auto b = std::dynamic_pointer_cast<BitmapObject>(GetObj(bitmap));
  if (!b || !out) return false;
  // For a bitmap not drawn on so far this creates its pixels, so the image comes out black and not
  // empty.
  auto p = BitmapPixels(*b);
  out->width = p->width;
  out->height = p->height;
  out->pixels = p->px;
  return true;
}

// Looks without creating: unlike BitmapImage, asking here leaves a bitmap without pixels as it is.
bool BitmapHasPixels(HBITMAP bitmap) {
  auto b = std::dynamic_pointer_cast<BitmapObject>(GetObj(bitmap));
  std::lock_guard<std::mutex> lk(RasterMutex());
  return b && b->pixels;
}

HBITMAP BitmapOfImage(const Image& image) {
  HBITMAP h = NewBitmap(image.width, image.height, 1, 32);
  auto b = std::dynamic_pointer_cast<BitmapObject>(GetObj(h));
  if (!b) return h;
  // Fetched before the lock below, because BitmapPixels locks the same mutex.
  auto p = BitmapPixels(*b);
  std::lock_guard<std::mutex> lk(RasterMutex());
  // An image whose pixel count does not fit its stated size is not copied, and the bitmap stays
  // black.
  if (p->px.size() == image.pixels.size()) p->px = image.pixels;
  return h;
}

namespace {

// Puts width x height pixels (rows of stride) at (x, y) of dest, clipped.
void ComposePixels(Image& dest, const std::uint32_t* src, int width, int height, int x, int y, const RECT* clip) {
  RECT r{x, y, x + width, y + height};
  // The cuts to the destination and the clip keep both pointers below in range. The source is read
  // at the offset of r from (x, y), so a picture placed at x = -5 starts with its sixth column.
  r = Intersect(r, RECT{0, 0, dest.width, dest.height});
  if (clip) r = Intersect(r, *clip);
  if (r.right <= r.left || r.bottom <= r.top) return;
  // Row by row through plain pointers: a display composes whole screens.
  const size_t n = static_cast<size_t>(r.right - r.left);
  for (int yy = r.top; yy < r.bottom; ++yy) {
    const std::uint32_t* from = src + static_cast<size_t>(yy - y) * width + (r.left - x);
    std::uint32_t* to = dest.pixels.data() + static_cast<size_t>(yy) * dest.width + r.left;
    for (size_t i = 0; i < n; ++i) to[i] = from[i] & 0xFFFFFF;
  }
}

}  // namespace

void Compose(Image& dest, const Image& src, int x, int y, const RECT* clip) {
  ComposePixels(dest, src.pixels.data(), src.width, src.height, x, y, clip);
}

bool ComposeWindowPixels(Image& dest, HWND hwnd, int x, int y, const RECT* clip) {
  std::lock_guard<std::mutex> lk(RasterMutex());
  auto it = Surfaces().find(static_cast<std::uint32_t>(hwnd));
  if (it == Surfaces().end()) return false;
  const PixelBuffer& b = *it->second;
  // A window with a see-through part is composed in up to four bands around it, and the
  // destination keeps its pixels inside the part, so what was composed earlier shows there.
  auto hole = SeeThroughParts().find(static_cast<std::uint32_t>(hwnd));
  if (hole == SeeThroughParts().end()) {
    ComposePixels(dest, b.px.data(), b.width, b.height, x, y, clip);
    return true;
  }
  // The bands around the part left out: above, below, left and right of it.
  RECT all{x, y, x + b.width, y + b.height};
  if (clip) all = Intersect(all, *clip);
  // From here on everything is in destination coordinates, hence the shift by the window's
  // position.
  const RECT h{x + hole->second.left, y + hole->second.top, x + hole->second.right, y + hole->second.bottom};
  // The bands do not overlap, as the side ones are as high as the part only. A 100 x 100 window at
  // the origin with the part {10, 20, 90, 80} gives rows 0..20 and 80..100 in full width, and
  // columns 0..10 and 90..100 between them.
  const RECT bands[] = {{all.left, all.top, all.right, h.top},
                        {all.left, h.bottom, all.right, all.bottom},
                        {all.left, std::max(all.top, h.top), h.left, std::min(all.bottom, h.bottom)},
                        {h.right, std::max(all.top, h.top), all.right, std::min(all.bottom, h.bottom)}};
  for (const RECT& band : bands) {
    // A part that reaches beyond the window or the clip gives bands that stick out or are
    // reversed; the intersection cuts them or makes them empty.
    const RECT part = Intersect(band, all);
    if (part.right > part.left && part.bottom > part.top)
      ComposePixels(dest, b.px.data(), b.width, b.height, x, y, &part);
  }
  return true;
}

namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct ReadCursor {
  const std::string* bytes;
  size_t pos;
};

cairo_status_t TakeBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* c = static_cast<ReadCursor*>(closure);
  // cairo expects exactly the length it asked for, so a file that ends early is reported as a read
  // error. pos does not pass the size, so the subtraction cannot wrap around.
  if (c->bytes->size() - c->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, c->bytes->data() + c->pos, length);
  c->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool WritePng(const Image& image, const std::string& nativePath) {
  if (image.width <= 0 || image.height <= 0) return false;
  // cairo wants a writable buffer, and the image is const. The image must hold width * height
  // pixels, as the surface is laid over them by size alone.
  std::vector<std::uint32_t> copy = image.pixels;
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(copy.data()), CAIRO_FORMAT_RGB24, image.width, image.height, image.width * 4);
  std::string bytes;
  // The picture is encoded in memory first, so a failure in cairo leaves the file untouched.
  cairo_status_t st = cairo_surface_write_to_png_stream(s, &AppendBytes, &bytes);
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) return false;
  return zw::WriteFileAtomic(nativePath, bytes);
}

// Reads the whole file and leaves the checks to ReadPngBytes. error may be null; out is written on
// success and must not be.
bool ReadPng(const std::string& nativePath, Image* out, std::string* error) {
  FILE* f = std::fopen(nativePath.c_str(), "rb");
  if (!f) {
    if (error) *error = "cannot open " + nativePath;
    return false;
  }
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  return ReadPngBytes(bytes, out, error);
}

bool ReadPngBytes(const std::string& bytes, Image* out, std::string* error) {
  // The header's size is checked before any pixel memory is taken.
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  // The first 24 bytes of a PNG are the signature (8), the length and name of the first chunk (4 +
  // 4), and width and height (4 + 4). Having them all lets the size be read below without further
  // checks.
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    if (error) *error = "not a PNG file";
    return false;
  }
  // PNG numbers have their high byte first. The step through unsigned char stops bytes of 0x80 and
  // above from being sign-extended into the other ones.
  auto be32 = [&](size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
  };
  std::uint64_t hw = be32(16), hh = be32(20);
  // Each side may be at most 16384 and the product at most 2^26 pixels: 16384 x 4096 just passes,
  // 16384 x 4097 does not. The product is taken in 64 bits, so it cannot wrap.
  if (hw == 0 || hh == 0 || hw > 16384 || hh > 16384 || hw * hh > (std::uint64_t{1} << 26)) {
    if (error) *error = "PNG image too large or empty";
    return false;
  }
  ReadCursor cur{&bytes, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&TakeBytes, &cur);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = std::string("not a readable PNG file: ") + cairo_status_to_string(cairo_surface_status(s));
    cairo_surface_destroy(s);
    return false;
  }
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  cairo_format_t fmt = cairo_image_surface_get_format(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  out->width = w;
  out->height = h;
  out->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t v;
      // cairo stores colours already multiplied by their alpha, so dropping the top byte shows a
      // picture as if over black: white at half opacity, 0x80808080, becomes 0x808080.
      if (fmt == CAIRO_FORMAT_ARGB32 || fmt == CAIRO_FORMAT_RGB24) {
        std::memcpy(&v, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
      } else {
        unsigned char g = data[static_cast<size_t>(y) * stride + static_cast<size_t>(x)];
        v = (g << 16) | (g << 8) | g;
      }
      out->pixels[static_cast<size_t>(y) * w + x] = v & 0xFFFFFF;
    }
  cairo_surface_destroy(s);
  return true;
}

// Pictures of different size give -1, which keeps them apart from 0 for equal ones. A pixel counts
// once, however many of its channels differ by more than the tolerance: with 2, 0x102030 and
// 0x102033 differ.
int CountDifferentPixels(const Image& a, const Image& b, int tolerance) {
  if (a.width != b.width || a.height != b.height) return -1;
  int count = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    std::uint32_t p = a.pixels[i], q = b.pixels[i];
    for (int shift = 0; shift < 24; shift += 8) {
      int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
      if (std::abs(d) > tolerance) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// ---- bitmaps ----

std::shared_ptr<PixelBuffer> BitmapPixels(BitmapObject& b) {
  std::lock_guard<std::mutex> lk(RasterMutex());
  // Pixels are made at first need, under the lock, so that two threads asking at once get the same
  // buffer. The caller must not hold RasterMutex.
  if (!b.pixels) {
    auto p = std::make_shared<PixelBuffer>();
    p->width = b.width;
    p->height = b.height;
    // A new bitmap is black (a monochrome one too), as GDI makes it.
    p->px.assign(static_cast<size_t>(b.width) * static_cast<size_t>(b.height), 0);
    b.pixels = p;
  }
  return b.pixels;
}

// bits must hold complete rows for the bitmap's size and depth, since no length is passed. Depths
// other than 1, 24 and 32 leave the pixels as they were.
void SetBitmapBits(BitmapObject& b, const void* bits) {
  auto p = BitmapPixels(b);
  const auto* src = static_cast<const unsigned char*>(bits);
  int w = b.width, h = b.height;
  if (b.bitsPixel == 1) {
    // A row 17 pixels wide takes (17 + 15) / 16 = 2 words, thus 4 bytes.
    size_t stride = static_cast<size_t>((w + 15) / 16 * 2);  // rows of whole words
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The leftmost pixel is the highest bit of its byte. Set bits are stored as white, which
        // is what Blit and BrushPaint later map to the background colour.
        bool on = src[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)] & (0x80 >> (x % 8));
        p->px[static_cast<size_t>(y) * w + x] = on ? 0xFFFFFF : 0;
      }
  } else if (b.bitsPixel == 24) {
    // Rows are padded to an even number of bytes: 3 pixels take 9 bytes and are stored in 10.
    size_t stride = static_cast<size_t>((w * 3 + 1) / 2 * 2);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char* q = src + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
        p->px[static_cast<size_t>(y) * w + x] = (q[2] << 16) | (q[1] << 8) | q[0];
      }
  } else if (b.bitsPixel == 32) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The bytes come as blue, green, red; the fourth is ignored. Rows of four-byte pixels need
        // no padding.
        const unsigned char* q = src + (static_cast<size_t>(y) * w + x) * 4;
        p->px[static_cast<size_t>(y) * w + x] = (q[2] << 16) | (q[1] << 8) | q[0];
      }
  }
}

// ---- text measurement ----

int RealTextWidth(const FontObject& f, std::string_view text) {
  // Returns before taking the lock, and keeps empty texts out of the cache.
  if (text.empty()) return 0;
  std::lock_guard<std::mutex> lk(RasterMutex());
  PangoLayout* layout = Layouts().get(f, text, false);
  int w = LayoutWidth(layout);
  g_object_unref(layout);
  return w;
}

TEXTMETRICA RealMetrics(const FontObject& f) {
  std::lock_guard<std::mutex> lk(RasterMutex());
  // Views make their fonts anew at each paint: the metrics of a font are
  // measured once, by its logical font (the name as far as it goes).
  LOGFONTA lf = f.lf;
  const std::size_t name = strnlen(lf.lfFaceName, sizeof lf.lfFaceName);
  // The key is made from raw bytes. Whatever stands behind the end of the name is cleared, or two
  // equal fonts could get different keys.
  std::memset(lf.lfFaceName + name, 0, sizeof lf.lfFaceName - name);
  std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
  key.append(reinterpret_cast<const char*>(&f.face), sizeof f.face);
  key.append(reinterpret_cast<const char*>(&f.tm), sizeof f.tm);
  static auto* measured = new std::unordered_map<std::string, TEXTMETRICA>();
  if (const auto it = measured->find(key); it != measured->end()) return it->second;
  // Programs that keep making different fonts would let the map grow without end, so it starts
  // over at 1024 entries. This comes before the emplace, which keeps the new reference valid.
  if (measured->size() >= 1024) measured->clear();
  // Starts from the font's fixed metrics, so the fields not measured below keep those values.
  TEXTMETRICA& tm = measured->emplace(std::move(key), f.tm).first->second;
  PangoFontDescription* d = DescOf(f);
  PangoFontMetrics* m = pango_context_get_metrics(Fonts().ctx, d, nullptr);
  pango_font_description_free(d);
  // Ascent and descent are rounded up, so that a line of text is not lower than its glyphs.
  int ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(m));
  int descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(m));
  int avg = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
  pango_font_metrics_unref(m);
  tm.tmAscent = ascent;
  tm.tmDescent = descent;
  tm.tmHeight = ascent + descent;
  // The height beyond the em size counts as internal leading: ascent 15 and descent 4 give a
  // height of 19, and with an em of 16 that leaves 3.
  tm.tmInternalLeading = std::max(0, tm.tmHeight - EmPixels(f));
  tm.tmExternalLeading = 0;
  // A font with an explicit width keeps its fixed average and maximum. Otherwise they are
  // measured: the average from "x", or from Pango's own figure for fixed pitch faces, and the
  // maximum from "W", but not below the average.
  if (f.lf.lfWidth <= 0) {
    PangoLayout* layout = LayoutOf(f, "x", false);
    tm.tmAveCharWidth = std::max(1, LayoutWidth(layout));
    g_object_unref(layout);
    if ((f.face->pitchAndFamily & 3) == FIXED_PITCH) tm.tmAveCharWidth = std::max(1, avg);
    PangoLayout* wide = LayoutOf(f, "W", false);
    tm.tmMaxCharWidth = std::max(tm.tmAveCharWidth, LayoutWidth(wide));
    g_object_unref(wide);
  }
  return tm;
}

unsigned long long TextLayoutsMade() {
  std::lock_guard<std::mutex> lk(RasterMutex());
  // Counts the layouts that the cache built or had to have laid out again. Those made by calling
  // LayoutOf directly, for mnemonics, paper and font metrics, are not included.
  return Layouts().made();
}

int MissingGlyphs(const FontObject& f, std::string_view text) {
  std::lock_guard<std::mutex> lk(RasterMutex());
  PangoLayout* layout = Layouts().get(f, text, false);
  int n = pango_layout_get_unknown_glyphs_count(layout);
  g_object_unref(layout);
  return n;
}

// ---- drawing ----

namespace {

void DrawText(DcObject& d, PixelBuffer& b, const RECT& clipIn, const DrawOp& op, const RasterArgs& args) {
  std::shared_ptr<const FontObject> f = std::dynamic_pointer_cast<FontObject>(GetObj(d.st.font));
  // A context whose font handle is no longer a font falls back to the system font, so the text
  // still appears.
  if (!f) f = std::dynamic_pointer_cast<FontObject>(GetObj(Stock(SYSTEM_FONT)));
  if (!f) return;
  f = DeviceFont(f, d.st);  // the logical size in device pixels
  // Fetched while RasterMutex is still free: RealMetrics locks it itself, and the lock below lasts
  // to the end of the function.
  const TEXTMETRICA& tm = Metrics(*f);
  RECT clip = clipIn;
  int x = op.pt.x, y = op.pt.y;
  bool fromDrawText = args.fromDrawText;
  if (fromDrawText) {
    if (!(op.flags & DT_NOCLIP)) clip = Intersect(clip, op.rect);
  } else {
    // The opaque rectangle is filled before the test for empty text, so a call without text works
    // as a plain fill in the background colour.
    if ((op.flags & ETO_OPAQUE) && (op.rect.right > op.rect.left)) {
      RECT r = Intersect(Normal(op.rect), clip);
      Paint p;
      p.none = false;
      p.color = d.st.bk;
      RectArg a{double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
      Shape(b, clip, p, R2_COPYPEN, false, 0, {}, &RectPath, &a);
    }
    // This narrower clip is for the text alone; the fill above has already been cut to its own
    // rectangle.
    if (op.flags & ETO_CLIPPED) clip = Intersect(clip, Normal(op.rect));
  }
  if (op.text.empty()) return;
  std::lock_guard<std::mutex> lk(RasterMutex());
  const bool tabs = fromDrawText && (op.flags & DT_EXPANDTABS);
  // Explicit advances place each character on its own, from the layouts
  // of the characters; a mnemonic's underline and paper change the layout,
  // which is then made for this call alone.
  const bool apart = args.dx && !fromDrawText;
  const bool own = args.mnemonic >= 0 || b.paper;
  // Three cases: separate characters on screen need no layout of the whole text, mnemonics and
  // paper get a private one that may be changed, and the rest share a cached one that must stay as
  // it is.
  PangoLayout* layout = apart && !own ? nullptr : own ? LayoutOf(*f, op.text, tabs) : Layouts().get(*f, op.text, tabs);
  if (args.mnemonic >= 0) {
    size_t at = static_cast<size_t>(args.mnemonic);
    size_t n = zw::CharLengthAt(op.text, at);
    // Attributes count bytes of the UTF-8 text, while the mnemonic is an index into the original.
    // A two-byte Shift_JIS character before it, for example, takes three bytes in UTF-8, which
    // moves the underline from 2 to 3.
    std::string before = Utf8(std::string_view(op.text).substr(0, at));
    std::string ch = Utf8(std::string_view(op.text).substr(at, n ? n : 1));
    PangoAttrList* attrs = pango_layout_get_attributes(layout);
    // Works on a copy of the attributes already there, so an underlined or struck out font keeps
    // its lines beside the mnemonic's.
    attrs = attrs ? pango_attr_list_copy(attrs) : pango_attr_list_new();
    PangoAttribute* u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    u->start_index = static_cast<guint>(before.size());
    u->end_index = static_cast<guint>(before.size() + ch.size());
    pango_attr_list_insert(attrs, u);
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  if (apart && layout) pango_layout_set_text(layout, "", 0);
  // Measured before any switch to paper, so alignment uses screen widths for printed text too.
  int width = layout ? LayoutWidth(layout) : 0;
  if (!fromDrawText && !(d.st.align & TA_UPDATECP)) {
    // TA_CENTER contains the bit of TA_RIGHT, so both are masked out together and compared as a
    // whole; a test for the TA_RIGHT bit alone would take centred text for right-aligned.
    UINT h = d.st.align & (TA_CENTER | TA_RIGHT);
    if (h == TA_CENTER)
      x -= width / 2;
    else if (h == TA_RIGHT)
      x -= width;
    // TA_BASELINE likewise contains the bit of TA_BOTTOM and has to be tested first.
    if ((d.st.align & TA_BASELINE) == TA_BASELINE)
      y -= tm.tmAscent;
    else if (d.st.align & TA_BOTTOM)
      y -= tm.tmHeight;
  }
  Canvas c(b);
  ClipTo(c.cr, clip);
  if (b.paper) {
    Fonts().toPaper(c.cr);
    // The layout was made with the screen options; this makes Pango lay it out again for the page.
    if (layout) pango_layout_context_changed(layout);
  } else {
    Fonts().toPixels(c.cr);
  }
  if (d.st.bkMode == OPAQUE) {
    SetColor(c.cr, d.st.bk);
    int w = width;
    if (args.dx && !fromDrawText) {
      w = 0;
      // Advances are stored per byte, so dx must have as many entries as the text has bytes. Their
      // sum is the width that the background has to cover.
      for (size_t i = 0; i < op.text.size(); ++i) w += args.dx[i];
    }
    cairo_rectangle(c.cr, x, y, w, tm.tmHeight);
    cairo_fill(c.cr);
  }
  SetColor(c.cr, d.st.text);
  cairo_set_antialias(c.cr, CAIRO_ANTIALIAS_GRAY);
  if (apart) {
    int cx = x;
    size_t i = 0;
    while (i < op.text.size()) {
      size_t n = zw::CharLengthAt(op.text, i);
      // Moves on by at least one byte, so the loop ends whatever the text holds.
      if (n == 0) n = 1;
      const std::string_view ch = std::string_view(op.text).substr(i, n);
      PangoLayout* one = layout;
      if (layout) {
        std::string u = Utf8(ch);
        pango_layout_set_text(layout, u.data(), static_cast<int>(u.size()));
      } else {
        one = Layouts().get(*f, ch, false);
      }
      const int baseline = PANGO_PIXELS(pango_layout_get_baseline(one));
      // Pango places a layout by its top, and a fallback font can shift the baseline within it.
      // With y = 10, tmAscent 12 and a layout baseline of 14 the layout starts at 8, and its
      // baseline lands on 22 = 10 + 12, in line with its neighbours.
      cairo_move_to(c.cr, cx, y + tm.tmAscent - baseline);
      pango_cairo_show_layout(c.cr, one);
      // Layouts from the cache came with a reference of their own; the private one is reused for
      // the next character and released at the end.
      if (one != layout) g_object_unref(one);
      // A character of two bytes moves on by the sum of both entries, dx[i] + dx[i + 1].
      for (size_t k = 0; k < n && i + k < op.text.size(); ++k) cx += args.dx[i + k];
      i += n;
    }
  } else {
    cairo_move_to(c.cr, x, y + tm.tmAscent - PANGO_PIXELS(pango_layout_get_baseline(layout)));
    pango_cairo_show_layout(c.cr, layout);
  }
  if (layout) g_object_unref(layout);
  // Done before the lock is released, so no other thread measures text in the page's units.
  if (b.paper) Fonts().toScreen();
}

void Edge(PixelBuffer& b, const RECT& clip, RECT r, UINT edge, UINT flags) {
  // Draws a line with both ends included, as a filled rectangle one pixel thick. All uses are
  // horizontal or vertical.
  auto line = [&](int x0, int y0, int x1, int y1, int sys) {
    Paint p;
    p.none = false;
    p.color = GetSysColor(sys);
    RectArg a{double(std::min(x0, x1)), double(std::min(y0, y1)), double(std::abs(x1 - x0) + 1),
              double(std::abs(y1 - y0) + 1)};
    Shape(b, clip, p, R2_COPYPEN, false, 0, {}, &RectPath, &a);
  };
  bool soft = flags & BF_SOFT;
  // Draws the requested sides of one ring and shrinks r by them, so the next ring and the middle
  // fall inside. Sides that were not asked for do not shrink it.
  auto ring = [&](UINT bits, int tl, int br) {
    if (!bits || r.right - r.left < 1 || r.bottom - r.top < 1) return;
    if (flags & BF_LEFT) line(r.left, r.top, r.left, r.bottom - 1, tl);
    if (flags & BF_TOP) line(r.left, r.top, r.right - 1, r.top, tl);
    if (flags & BF_RIGHT) line(r.right - 1, r.top, r.right - 1, r.bottom - 1, br);
    if (flags & BF_BOTTOM) line(r.left, r.bottom - 1, r.right - 1, r.bottom - 1, br);
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
  };
  if (flags & BF_FLAT) {
    ring(edge & 0x3, COLOR_3DSHADOW, COLOR_3DSHADOW);
    ring(edge & 0xC, COLOR_3DFACE, COLOR_3DFACE);
  } else {
    // The low two bits name the outer ring, the next two the inner. EDGE_RAISED has both raised
    // bits: an outer ring of light and dark shadow, then an inner one of highlight and shadow.
    // BF_SOFT swaps the two bright colours.
    UINT outer = edge & 0x3, inner = edge & 0xC;
    if (outer == BDR_RAISEDOUTER)
      ring(outer, soft ? COLOR_3DHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    else if (outer == BDR_SUNKENOUTER)
      ring(outer, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT);
    if (inner == BDR_RAISEDINNER)
      ring(inner, soft ? COLOR_3DLIGHT : COLOR_3DHIGHLIGHT, COLOR_3DSHADOW);
    else if (inner == BDR_SUNKENINNER)
      ring(inner, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top) {
    Paint p;
    p.none = false;
    p.color = GetSysColor(COLOR_3DFACE);
    RectArg a{double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
    Shape(b, clip, p, R2_COPYPEN, false, 0, {}, &RectPath, &a);
  }
}

// Combines destination, source and pattern bit by bit, within 24 bits. A code not listed acts as
// SRCCOPY, so it needs a source; Blit's own list of operations without a source has to agree with
// the cases here.
std::uint32_t Rop3(DWORD rop, std::uint32_t dst, std::uint32_t src, std::uint32_t pat) {
  switch (rop) {
    case SRCCOPY:
      return src;
    case SRCPAINT:
      return dst | src;
    case SRCAND:
      return dst & src;
    case SRCINVERT:
      return dst ^ src;
    case 0x00440328u:
      return src & ~dst & 0xFFFFFF;  // SRCERASE
    case 0x00330008u:
      return ~src & 0xFFFFFF;  // NOTSRCCOPY
    case 0x001100A6u:
      return ~(dst | src) & 0xFFFFFF;  // NOTSRCERASE
    case 0x00C000CAu:
      return pat & src;  // MERGECOPY
    case 0x00BB0226u:
      return dst | (~src & 0xFFFFFF);  // MERGEPAINT
    case PATCOPY:
      return pat;
    case PATINVERT:
      return dst ^ pat;
    case DSTINVERT:
      return ~dst & 0xFFFFFF;
    case BLACKNESS:
      return 0;
    case WHITENESS:
      return 0xFFFFFF;
    case 0x00AA0029u:
      return dst;  // NOP
    default:
      return src;
  }
}

void Blit(DcObject& d, PixelBuffer& b, const RECT& clip, const DrawOp& op, const RasterArgs& args) {
  std::shared_ptr<PixelBuffer> src;
  bool mono = false;
  POINT srcOrigin{0, 0};
  if (args.src) {
    src = TargetOf(*args.src);
    RECT area;
    // A source that is a client context counts from its client corner, so reading its surface has
    // to start there.
    if (ClientAreaOf(*args.src, &area)) srcOrigin = POINT{area.left, area.top};
    if (auto bm = std::dynamic_pointer_cast<BitmapObject>(GetObj(args.src->st.bitmap)))
      mono = args.src->type == OBJ_MEMDC && bm->bitsPixel == 1;
  }
  // These five work without a source context; for the others, a context without pixels means that
  // nothing is drawn.
  bool usesSrc =
      op.rop != PATCOPY && op.rop != PATINVERT && op.rop != DSTINVERT && op.rop != BLACKNESS && op.rop != WHITENESS;
  if (usesSrc && (!src || src->paper)) return;  // paper cannot be read back
  Paint pat = BrushPaint(d, d.st.brush);
  int w = op.rect.right - op.rect.left, h = op.rect.bottom - op.rect.top;
  int sw = args.srcSize.cx, sh = args.srcSize.cy;
  if (w == 0 || h == 0) return;
  RECT target = Normal(op.rect);
  std::uint32_t fg = Px(d.st.text), bg = Px(d.st.bk);
  // Read the source first: a context may copy onto itself.
  std::vector<std::uint32_t> from;
  // The whole source is copied, so a block moved within one surface does not read pixels that it
  // has just written.
  if (usesSrc) from = src->px;
  auto blend = [&](int x, int y, std::uint32_t& dst) {
    std::uint32_t s = 0;
    if (usesSrc) {
      // Without stretching this is a plain offset. Otherwise the nearest source pixel is picked:
      // from 10 to 20 pixels wide, offset 7 reads 7 * 10 / 20 = 3. The product is taken in 64
      // bits, so large blocks do not overflow.
      int sx = srcOrigin.x + op.pt2.x +
               (sw == w ? x - op.rect.left : static_cast<int>((long long)(x - op.rect.left) * sw / w));
      int sy = srcOrigin.y + op.pt2.y +
               (sh == h ? y - op.rect.top : static_cast<int>((long long)(y - op.rect.top) * sh / h));
      // Where the block reaches beyond the source, the destination keeps its pixels.
      if (sx < 0 || sy < 0 || sx >= src->width || sy >= src->height) return;
      s = from[static_cast<size_t>(sy) * src->width + sx] & 0xFFFFFF;
      // A monochrome source takes the destination's colours: white bits the background colour,
      // black bits the text colour.
      if (mono) s = s ? bg : fg;
    }
    bool skip = pat.none;
    std::uint32_t p = pat.none ? 0 : PaintAt(pat, x, y, &skip);
    dst = Rop3(op.rop, dst & 0xFFFFFF, s, p);
  };
  if (!b.paper) {
    ForEach(b, target, clip, blend);
    return;
  }
  // On paper: the block is worked out over white paper and placed as an image.
  RECT area = Intersect(target, clip);
  int aw = area.right - area.left, ah = area.bottom - area.top;
  if (aw <= 0 || ah <= 0) return;
  PixelBuffer sheet;
  sheet.width = aw;
  sheet.height = ah;
  // Starting from white gives operations that read the destination the same answer as Shape gives
  // on paper.
  sheet.px.assign(static_cast<size_t>(aw) * static_cast<size_t>(ah), 0xFFFFFF);
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      blend(x, y,
            sheet.px[static_cast<size_t>(y - area.top) * static_cast<size_t>(aw) + static_cast<size_t>(x - area.left)]);
  // Declared after the sheet and so destroyed before it; cairo reads the sheet's pixels as its
  // source until then.
  Canvas c(b);
  ClipTo(c.cr, area);
  cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(sheet.px.data()),
                                                               CAIRO_FORMAT_RGB24, aw, ah, aw * 4);
  cairo_set_source_surface(c.cr, image, area.left, area.top);
  cairo_pattern_set_filter(cairo_get_source(c.cr), CAIRO_FILTER_NEAREST);
  cairo_paint(c.cr);
  cairo_surface_destroy(image);
}

}  // namespace

namespace {
void RasterizeAt(DcObject& d, PixelBuffer& b, const RECT& clip, const DrawOp& op, const RasterArgs& args);
}  // namespace

void Rasterize(DcObject& d, const DrawOp& opIn, const RasterArgs& argsIn) {
  // Holding the shared pointer keeps the pixels alive to the end of the call, even if the window
  // is resized or dropped meanwhile.
  auto target = TargetOf(d);
  // This also stops drawing on a printed page that has ended, whose size EndPdfPage sets to 0
  // after its cairo context is gone.
  if (!target || target->width <= 0 || target->height <= 0) return;
  if (d.hwnd && !d.page) SurfaceChanged();
  PixelBuffer& b = *target;
  RECT clip = ClipOf(d, b);
  RECT area;
  if (ClientAreaOf(d, &area) && (area.left != 0 || area.top != 0 || area.right != b.width || area.bottom != b.height)) {
    // A client context inside a frame: its coordinates start at the client corner.
    DrawOp moved = opIn;
    RasterArgs movedArgs = argsIn;
    const int dx = area.left, dy = area.top;
    moved.rect = RECT{moved.rect.left + dx, moved.rect.top + dy, moved.rect.right + dx, moved.rect.bottom + dy};
    moved.pt.x += dx;
    moved.pt.y += dy;
    // pt2 is the end point of a line and moves with it. For a block copy it is the position in the
    // source, which must stay.
    if (opIn.kind == DrawOp::Line) {
      moved.pt2.x += dx;
      moved.pt2.y += dy;
    }
    // Only a polygon keeps vertices in points. For a rounded rectangle they hold the corner size,
    // which a shift would spoil.
    if (opIn.kind == DrawOp::Polygon)
      for (POINT& p : movedArgs.points) p = POINT{p.x + dx, p.y + dy};
    // The clip is in client coordinates too: 0..50 in both directions with a client area from (4,
    // 20) becomes 4..54 and 20..70. The cut to the client area keeps drawing off the window's
    // frame.
    clip = Intersect(RECT{clip.left + dx, clip.top + dy, clip.right + dx, clip.bottom + dy},
                     Intersect(area, RECT{0, 0, b.width, b.height}));
    RasterizeAt(d, b, clip, moved, movedArgs);
    return;
  }
  RasterizeAt(d, b, clip, opIn, argsIn);
}

namespace {

void RasterizeAt(DcObject& d, PixelBuffer& b, const RECT& clip, const DrawOp& op, const RasterArgs& args) {
  int rop2 = d.st.rop2;
  int penWidth;
  UINT penStyle;
  switch (op.kind) {
    case DrawOp::Text:
      DrawText(d, b, clip, op, args);
      break;
    case DrawOp::FillRect: {
      RECT r = Normal(op.rect);
      RectArg a{double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
      // Fills ignore the context's raster operation, unlike the shapes further down.
      Shape(b, clip, BrushPaint(d, args.brush), R2_COPYPEN, false, 0, {}, &RectPath, &a);
      break;
    }
    case DrawOp::FrameRect: {
      RECT r = Normal(op.rect);
      Paint p = BrushPaint(d, args.brush);
      // Four filled bars one pixel thick, inside the rectangle. They overlap in the corners, which
      // does not show because they are painted as a plain copy.
      RectArg sides[4] = {{double(r.left), double(r.top), double(r.right - r.left), 1},
                          {double(r.left), double(r.bottom - 1), double(r.right - r.left), 1},
                          {double(r.left), double(r.top), 1, double(r.bottom - r.top)},
                          {double(r.right - 1), double(r.top), 1, double(r.bottom - r.top)}};
      for (const RectArg& a : sides) Shape(b, clip, p, R2_COPYPEN, false, 0, {}, &RectPath, &a);
      break;
    }
    case DrawOp::InvertRect:
      if (b.paper) break;  // screen feedback: nothing to invert on paper
      ForEach(b, Normal(op.rect), clip, [](int, int, std::uint32_t& v) { v = ~v & 0xFFFFFF; });
      break;
    case DrawOp::FocusRect: {
      if (b.paper) break;
      RECT r = Normal(op.rect);
      ForEach(b, r, clip, [&](int x, int y, std::uint32_t& v) {
        bool border = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
        // Inverts every other border pixel, so drawing the same focus rectangle a second time
        // removes it. The pattern depends on x + y on the surface and not on the rectangle.
        if (border && ((x + y) & 1) == 0) v = ~v & 0xFFFFFF;
      });
      break;
    }
    case DrawOp::Rectangle:
    case DrawOp::Ellipse:
    case DrawOp::RoundRect:
    case DrawOp::Polygon: {
      RECT r = Normal(op.rect);
      Paint pen = PenPaint(d, &penWidth, &penStyle);
      Paint brush = BrushPaint(d, d.st.brush);
      // A pen inside the frame is moved in by half its width, so that a thick line stays within
      // the box.
      double inset = penStyle == PS_INSIDEFRAME ? penWidth / 2.0 : 0.0;
      // Shapes fill to right - 1 / bottom - 1 and the outline runs on the outer pixels.
      RectArg fill{r.left + 0.5, r.top + 0.5, r.right - r.left - 1.0, r.bottom - r.top - 1.0};
      RectArg outline{r.left + 0.5 + inset, r.top + 0.5 + inset, r.right - r.left - 1.0 - 2 * inset,
                      r.bottom - r.top - 1.0 - 2 * inset};
      if (op.kind == DrawOp::Rectangle) {
        // Without an outline a rectangle is one pixel smaller to the right and below, as in GDI.
        // With one, the fill takes the whole box and the pen is drawn over its border.
        RectArg in = pen.none
                         ? RectArg{double(r.left), double(r.top), r.right - r.left - 1.0, r.bottom - r.top - 1.0}
                         : RectArg{double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
        Shape(b, clip, brush, rop2, false, 0, {}, &RectPath, &in);
        Shape(b, clip, pen, rop2, true, penWidth, DashesOf(penStyle, penWidth), &RectPath, &outline);
      } else if (op.kind == DrawOp::Ellipse) {
        Shape(b, clip, brush, rop2, false, 0, {}, &EllipsePath, &fill);
        Shape(b, clip, pen, rop2, true, penWidth, DashesOf(penStyle, penWidth), &EllipsePath, &outline);
      } else if (op.kind == DrawOp::RoundRect) {
        // The first point holds the full width and height of the corner ellipse, and RoundPath
        // takes radii, hence the halves.
        double rx = args.points.empty() ? 0 : args.points[0].x / 2.0;
        double ry = args.points.empty() ? 0 : args.points[0].y / 2.0;
        RoundArg f{fill, rx, ry}, o{outline, rx, ry};
        Shape(b, clip, brush, rop2, false, 0, {}, &RoundPath, &f);
        Shape(b, clip, pen, rop2, true, penWidth, DashesOf(penStyle, penWidth), &RoundPath, &o);
      } else {
        PolyArg in{&args.points, 0.5};
        Shape(b, clip, brush, rop2, false, 0, {}, &PolyPath, &in);
        Shape(b, clip, pen, rop2, true, penWidth, DashesOf(penStyle, penWidth), &PolyPath, &in);
      }
      break;
    }
    case DrawOp::Line: {
      Paint pen = PenPaint(d, &penWidth, &penStyle);
      if (pen.none) break;
      if (penWidth <= 1 && !b.paper) {
        // One pixel wide: the pixels from the start up to (not including) the end.
        int x0 = op.pt.x, y0 = op.pt.y, x1 = op.pt2.x, y1 = op.pt2.y;
        int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
        // Steps along the longer direction, so the line has no gaps. From (0, 0) to (10, 4) there
        // are 10 steps, and step 5 is at (5, 2). A line that ends where it starts has 0 steps and
        // draws nothing.
        int steps = std::max(dx, dy);
        std::vector<double> dash = DashesOf(penStyle, 1);
        double period = 0;
        for (double v : dash) period += v;
        for (int i = 0; i < steps; ++i) {
          if (period > 0) {
            // Finds the place within the dash pattern. PS_DASH at width 1 is 6 on and 2 off, so
            // steps 6 and 7 of each 8 are left out; even entries of the list are the drawn ones.
            double t = std::fmod(static_cast<double>(i), period);
            bool on = false;
            double acc = 0;
            for (size_t k = 0; k < dash.size(); ++k) {
              acc += dash[k];
              if (t < acc) {
                on = (k % 2) == 0;
                break;
              }
            }
            if (!on) continue;
          }
          int x = x0 + static_cast<int>(std::lround(static_cast<double>(x1 - x0) * i / steps));
          int y = y0 + static_cast<int>(std::lround(static_cast<double>(y1 - y0) * i / steps));
          // This loop writes pixels directly and bypasses Shape, so it has to do its own clipping,
          // which also keeps the index in range.
          if (x < clip.left || y < clip.top || x >= clip.right || y >= clip.bottom) continue;
          bool skip;
          std::uint32_t c = PaintAt(pen, x, y, &skip);
          std::uint32_t& dst = b.px[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)];
          dst = Rop2(rop2, dst & 0xFFFFFF, c);
        }
      } else {
        // Thick lines, and lines on paper of whatever width, are stroked by cairo between pixel
        // centres.
        LineArg l{op.pt.x + 0.5, op.pt.y + 0.5, op.pt2.x + 0.5, op.pt2.y + 0.5};
        Shape(b, clip, pen, rop2, true, penWidth, DashesOf(penStyle, penWidth), &LinePath, &l);
      }
      break;
    }
    case DrawOp::PatBlt:
    case DrawOp::BitBlt:
      Blit(d, b, clip, op, args);
      break;
    case DrawOp::Pixel:
      if (b.paper) {
        Paint p;
        p.none = false;
        p.color = op.value;
        // On paper a pixel is a square of one device unit, which the page's scale turns into its
        // printed size.
        RectArg a{double(op.pt.x), double(op.pt.y), 1, 1};
        Shape(b, clip, p, R2_COPYPEN, false, 0, {}, &RectPath, &a);
        break;
      }
      ForEach(b, RECT{op.pt.x, op.pt.y, op.pt.x + 1, op.pt.y + 1}, clip,
              [&](int, int, std::uint32_t& v) { v = Px(op.value); });
      break;
    case DrawOp::Edge:
      // One field carries both values, the edge in the high 16 bits and the BF_ flags in the low
      // ones: 0x0005000F is EDGE_RAISED with BF_RECT.
      Edge(b, clip, op.rect, op.flags >> 16, op.flags & 0xFFFF);
      break;
    case DrawOp::Icon: {
      // Icons carry no pixels: a framed stand-in of their size.
      RECT r = op.rect;
      Paint p;
      p.none = false;
      p.color = GetSysColor(COLOR_3DSHADOW);
      // An icon of 32 pixels gets an outline from 2.5 to 29.5, which covers pixels 2 and 29 and
      // leaves a margin of two.
      RectArg a{r.left + 2.5, r.top + 2.5, r.right - r.left - 5.0, r.bottom - r.top - 5.0};
      Shape(b, clip, p, R2_COPYPEN, true, 1, {}, &RectPath, &a);
      break;
    }
  }
}

}  // namespace

// ---- PDF documents ----

struct PdfDocument {
  // Filled by cairo through AppendPdf as pages are written; the file is complete only after
  // FinishPdf has finished the surface.
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  int width = 0, height = 0;     // printable area, device units
  int offsetX = 0, offsetY = 0;  // of the printable area on the sheet
  double scale = 1;              // points per device unit
  std::shared_ptr<PixelBuffer> page;
  ~PdfDocument() {
    // The page's context goes before the surface it draws on. Destroying the surface may still
    // write to bytes, which is alive until this body has ended.
    if (page) EndPdfPage(*this);
    if (surface) cairo_surface_destroy(surface);
  }
};

namespace {

cairo_status_t AppendPdf(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<PdfDocument*>(closure)->bytes.append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::shared_ptr<PdfDocument> NewPdf(HDC printer) {
  auto pdf = std::make_shared<PdfDocument>();
  // A context that reports no resolution would otherwise lead to a division by zero below.
  int dpi = std::max(1, GetDeviceCaps(printer, LOGPIXELSX));
  pdf->width = GetDeviceCaps(printer, HORZRES);
  pdf->height = GetDeviceCaps(printer, VERTRES);
  pdf->offsetX = GetDeviceCaps(printer, PHYSICALOFFSETX);
  pdf->offsetY = GetDeviceCaps(printer, PHYSICALOFFSETY);
  // The sheet is at least the printable area with its offset on both sides, so the area fits even
  // if the reported paper size is smaller.
  int sheetW = std::max(GetDeviceCaps(printer, PHYSICALWIDTH), pdf->width + 2 * pdf->offsetX);
  int sheetH = std::max(GetDeviceCaps(printer, PHYSICALHEIGHT), pdf->height + 2 * pdf->offsetY);
  // A PDF point is 1/72 inch: at 600 dpi the scale is 0.12, and 5100 units across become 612
  // points.
  pdf->scale = 72.0 / dpi;
  // cairo keeps the plain address of the document for its writes, so the document must stay at
  // that address until the surface is gone. The shared pointer sees to that.
  pdf->surface = cairo_pdf_surface_create_for_stream(&AppendPdf, pdf.get(), sheetW * pdf->scale, sheetH * pdf->scale);
  return pdf;
}

std::shared_ptr<PixelBuffer> BeginPdfPage(PdfDocument& pdf) {
  // Starting a page ends one that is still open, so a document has at most one page at a time.
  if (pdf.page) EndPdfPage(pdf);
  auto page = std::make_shared<PixelBuffer>();
  // The size is that of the printable area and serves for clipping. px stays empty, which is why
  // drawing code tests paper before it touches pixels.
  page->width = pdf.width;
  page->height = pdf.height;
  cairo_t* cr = cairo_create(pdf.surface);
  // Scaling comes before the shift, so the offset counts in device units: 100 units at 600 dpi
  // move the origin by 12 points.
  cairo_scale(cr, pdf.scale, pdf.scale);
  cairo_translate(cr, pdf.offsetX, pdf.offsetY);
  page->paper = cr;
  pdf.page = page;
  return page;
}

void EndPdfPage(PdfDocument& pdf) {
  // Makes the call harmless without an open page, as when FinishPdf follows a page that was ended
  // already.
  if (!pdf.page) return;
  cairo_show_page(pdf.page->paper);
  cairo_destroy(pdf.page->paper);
  // A context still holding the page draws nothing more.
  pdf.page->paper = nullptr;
  pdf.page->width = pdf.page->height = 0;
  pdf.page.reset();
}

std::string FinishPdf(PdfDocument& pdf) {
  EndPdfPage(pdf);
  // Writes the rest of the document into bytes, so it must come before they are moved out. The
  // status can still be read afterwards.
  cairo_surface_finish(pdf.surface);
  bool ok = cairo_surface_status(pdf.surface) == CAIRO_STATUS_SUCCESS;
  // An empty string stands for failure. The bytes are moved out, so the document gives them once
  // and is then good only for being destroyed.
  return ok ? std::move(pdf.bytes) : std::string();
}

}  // namespace zgdi
