// Mapping modes: window and viewport origins and extents, and the points of
// drawing calls mapped to device pixels.
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "gdi_internal.h"

namespace zgdi {
namespace {

std::shared_ptr<DcObject> MappedDc(HDC dc) { return std::dynamic_pointer_cast<DcObject>(GetObj(dc)); }

int Scaled(int v, int num, int den) {
  if (den == 0) return v;
  const long long n = static_cast<long long>(v) * num;
  // Rounded to nearest, halves away from zero.
  return static_cast<int>(n >= 0 ? (2 * n + std::llabs(den)) / (2LL * den)
                                 : -((-2 * n + std::llabs(den)) / (2LL * den)));
}

// MM_ISOTROPIC: both axes take the smaller scale; extents keep their signs.
void Isotropic(DcState& st) {
  if (st.mapMode != MM_ISOTROPIC) return;
  const double sx = std::abs(static_cast<double>(st.viewportExt.cx) / st.windowExt.cx);
  const double sy = std::abs(static_cast<double>(st.viewportExt.cy) / st.windowExt.cy);
  if (sx < sy) {
    const int v = std::max(1, static_cast<int>(std::abs(st.windowExt.cy) * sx + 0.5));
    st.viewportExt.cy = st.viewportExt.cy < 0 ? -v : v;
  } else if (sy < sx) {
    const int v = std::max(1, static_cast<int>(std::abs(st.windowExt.cx) * sy + 0.5));
    st.viewportExt.cx = st.viewportExt.cx < 0 ? -v : v;
  }
}

// The fixed modes: so many units across the device's HORZSIZE millimetres.
bool FixedExtents(HDC dc, int mode, SIZE& window, SIZE& viewport) {
  const int mmX = GetDeviceCaps(dc, HORZSIZE), mmY = GetDeviceCaps(dc, VERTSIZE);
  viewport = SIZE{GetDeviceCaps(dc, HORZRES), -GetDeviceCaps(dc, VERTRES)};
  switch (mode) {
    case MM_LOMETRIC:
    case MM_ISOTROPIC:
      window = SIZE{mmX * 10, mmY * 10};
      return true;
    case MM_HIMETRIC:
      window = SIZE{mmX * 100, mmY * 100};
      return true;
    case MM_LOENGLISH:
      window = SIZE{MulDiv(mmX, 1000, 254), MulDiv(mmY, 1000, 254)};
      return true;
    case MM_HIENGLISH:
      window = SIZE{MulDiv(mmX, 10000, 254), MulDiv(mmY, 10000, 254)};
      return true;
    case MM_TWIPS:
      window = SIZE{MulDiv(mmX, 14400, 254), MulDiv(mmY, 14400, 254)};
      return true;
    default:
      return false;
  }
}

BOOL SetOrigin(HDC dc, POINT DcState::*field, int x, int y, bool offset, LPPOINT old) {
  auto d = MappedDc(dc);
  if (!d) return FALSE;
  POINT& o = d->st.*field;
  if (old) *old = o;
  o = offset ? POINT{o.x + x, o.y + y} : POINT{x, y};
  return TRUE;
}

BOOL GetOrigin(HDC dc, POINT DcState::*field, LPPOINT out) {
  auto d = MappedDc(dc);
  if (!d || !out) return FALSE;
  *out = d->st.*field;
  return TRUE;
}

BOOL SetExtent(HDC dc, SIZE DcState::*field, int x, int y, LPSIZE old) {
  auto d = MappedDc(dc);
  if (!d) return FALSE;
  SIZE& e = d->st.*field;
  if (old) *old = e;
  if (d->st.mapMode != MM_ISOTROPIC && d->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  e = SIZE{x, y};
  Isotropic(d->st);
  return TRUE;
}

BOOL GetExtent(HDC dc, SIZE DcState::*field, LPSIZE out) {
  auto d = MappedDc(dc);
  if (!d || !out) return FALSE;
  *out = d->st.*field;
  return TRUE;
}

BOOL ScaleExtent(HDC dc, SIZE DcState::*field, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old) {
  auto d = MappedDc(dc);
  if (!d || xDenom == 0 || yDenom == 0) return FALSE;
  const SIZE e = d->st.*field;
  return SetExtent(dc, field, MulDiv(e.cx, xNum, xDenom), MulDiv(e.cy, yNum, yDenom), old);
}

RECT MapRect(const DcState& st, const RECT& r) {
  const POINT a = ToDevice(st, POINT{r.left, r.top}), b = ToDevice(st, POINT{r.right, r.bottom});
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

int MapWidth(const DcState& st, int w) { return std::abs(Scaled(w, st.viewportExt.cx, st.windowExt.cx)); }
int MapHeight(const DcState& st, int h) { return std::abs(Scaled(h, st.viewportExt.cy, st.windowExt.cy)); }
int UnmapWidth(const DcState& st, int w) { return std::abs(Scaled(w, st.windowExt.cx, st.viewportExt.cx)); }
int UnmapHeight(const DcState& st, int h) { return std::abs(Scaled(h, st.windowExt.cy, st.viewportExt.cy)); }

bool Maps(const DcState& st) {
  return st.windowOrg.x || st.windowOrg.y || st.viewportOrg.x || st.viewportOrg.y ||
         st.windowExt.cx != st.viewportExt.cx || st.windowExt.cy != st.viewportExt.cy;
}

POINT ToDevice(const DcState& st, POINT p) {
  return POINT{Scaled(p.x - st.windowOrg.x, st.viewportExt.cx, st.windowExt.cx) + st.viewportOrg.x,
               Scaled(p.y - st.windowOrg.y, st.viewportExt.cy, st.windowExt.cy) + st.viewportOrg.y};
}

std::shared_ptr<const FontObject> DeviceFont(const std::shared_ptr<const FontObject>& f, const DcState& st) {
  if (!f || !Maps(st)) return f;
  // A size keeps its sign (cell or character height); none stays none.
  auto device = [](LONG v, int mapped) -> LONG { return v == 0 ? 0 : (v < 0 ? -1 : 1) * std::max(1, mapped); };
  const LONG height = device(f->lf.lfHeight, MapHeight(st, f->lf.lfHeight));
  const LONG width = device(f->lf.lfWidth, MapWidth(st, f->lf.lfWidth));
  if (height == f->lf.lfHeight && width == f->lf.lfWidth) return f;
  static std::mutex m;
  std::lock_guard<std::mutex> lk(m);
  if (!f->deviceFont || f->deviceHeight != height || f->deviceWidth != width) {
    auto made = std::make_shared<FontObject>();
    made->type = OBJ_FONT;
    made->lf = f->lf;
    made->lf.lfHeight = height;
    made->lf.lfWidth = width;
    ComputeFont(*made);
    f->deviceFont = made;
    f->deviceHeight = height;
    f->deviceWidth = width;
  }
  return f->deviceFont;
}

POINT ToLogical(const DcState& st, POINT p) {
  return POINT{Scaled(p.x - st.viewportOrg.x, st.windowExt.cx, st.viewportExt.cx) + st.windowOrg.x,
               Scaled(p.y - st.viewportOrg.y, st.windowExt.cy, st.viewportExt.cy) + st.windowOrg.y};
}

void MapOp(const DcState& st, DrawOp& op, RasterArgs& args, std::vector<INT>& advances) {
  switch (op.kind) {
    case DrawOp::Line:
      op.pt = ToDevice(st, op.pt);
      op.pt2 = ToDevice(st, op.pt2);
      break;
    case DrawOp::Pixel:
      op.pt = ToDevice(st, op.pt);
      break;
    case DrawOp::Text: {
      op.pt = args.placed ? args.devicePt : ToDevice(st, op.pt);
      op.rect = MapRect(st, op.rect);
      if (args.dx && !args.fromDrawText) {
        advances.clear();
        for (size_t i = 0; i < op.text.size(); ++i) advances.push_back(MapWidth(st, args.dx[i]));
        args.dx = advances.data();
      }
      break;
    }
    case DrawOp::Polygon:
      for (POINT& p : args.points) p = ToDevice(st, p);
      op.rect = MapRect(st, op.rect);
      break;
    case DrawOp::RoundRect:
      op.rect = MapRect(st, op.rect);
      for (POINT& p : args.points) p = POINT{MapWidth(st, p.x), MapHeight(st, p.y)};
      break;
    case DrawOp::BitBlt: {
      op.rect = MapRect(st, op.rect);
      if (args.src) {
        const DcState& s = args.src->st;
        const RECT from = MapRect(s, RECT{op.pt2.x, op.pt2.y, op.pt2.x + args.srcSize.cx, op.pt2.y + args.srcSize.cy});
        op.pt2 = POINT{from.left, from.top};
        args.srcSize = SIZE{from.right - from.left, from.bottom - from.top};
      }
      break;
    }
    default:
      op.rect = MapRect(st, op.rect);
      break;
  }
}

}  // namespace zgdi

using zgdi::DcState;

int SetMapMode(HDC dc, int mode) {
  auto d = zgdi::MappedDc(dc);
  if (!d || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  const int old = d->st.mapMode;
  d->st.mapMode = mode;
  SIZE window, viewport;
  if (mode == MM_TEXT) {
    d->st.windowExt = d->st.viewportExt = SIZE{1, 1};
  } else if (mode != MM_ANISOTROPIC && zgdi::FixedExtents(dc, mode, window, viewport)) {
    d->st.windowExt = window;
    d->st.viewportExt = viewport;
    zgdi::Isotropic(d->st);
  }
  return old;
}

int GetMapMode(HDC dc) {
  auto d = zgdi::MappedDc(dc);
  return d ? d->st.mapMode : 0;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) {
  return zgdi::SetOrigin(dc, &DcState::windowOrg, x, y, false, old);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) { return zgdi::GetOrigin(dc, &DcState::windowOrg, origin); }
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
  return zgdi::SetOrigin(dc, &DcState::windowOrg, dx, dy, true, old);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) {
  return zgdi::SetOrigin(dc, &DcState::viewportOrg, x, y, false, old);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) { return zgdi::GetOrigin(dc, &DcState::viewportOrg, origin); }
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
  return zgdi::SetOrigin(dc, &DcState::viewportOrg, dx, dy, true, old);
}
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE old) { return zgdi::SetExtent(dc, &DcState::windowExt, x, y, old); }
BOOL GetWindowExtEx(HDC dc, LPSIZE extent) { return zgdi::GetExtent(dc, &DcState::windowExt, extent); }
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE old) {
  return zgdi::SetExtent(dc, &DcState::viewportExt, x, y, old);
}
BOOL GetViewportExtEx(HDC dc, LPSIZE extent) { return zgdi::GetExtent(dc, &DcState::viewportExt, extent); }
BOOL ScaleWindowExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old) {
  return zgdi::ScaleExtent(dc, &DcState::windowExt, xNum, xDenom, yNum, yDenom, old);
}
BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old) {
  return zgdi::ScaleExtent(dc, &DcState::viewportExt, xNum, xDenom, yNum, yDenom, old);
}

BOOL LPtoDP(HDC dc, LPPOINT points, int count) {
  auto d = zgdi::MappedDc(dc);
  if (!d || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = zgdi::ToDevice(d->st, points[i]);
  return TRUE;
}

BOOL DPtoLP(HDC dc, LPPOINT points, int count) {
  auto d = zgdi::MappedDc(dc);
  if (!d || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = zgdi::ToLogical(d->st, points[i]);
  return TRUE;
}
