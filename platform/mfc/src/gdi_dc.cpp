// CDC and the window device contexts.
#include <cstdlib>
#include <memory>
#include <utility>
#include <unordered_map>

#include "mfc/gdi.h"
#include "mfc/wnd.h"
#include "mfc_internal.h"
#include "win/syscolor.h"

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)

namespace {

// Temporary CDCs made by FromHandle.
thread_local zmfc::TempWrappers<std::uint32_t, CDC> t_dcs;

}  // namespace

void CDC::DeleteTempMap() { t_dcs.Clear(); }

CDC::~CDC() {
  if (m_bOwnsDC && m_hDC) ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC hDC) {
  if (!hDC) return nullptr;
  auto& slot = t_dcs.items[static_cast<std::uint32_t>(hDC)];
  if (!slot) {
    slot = std::make_unique<CDC>();
    slot->m_hDC = slot->m_hAttribDC = hDC;
  }
  return slot.get();
}

BOOL CDC::Attach(HDC hDC) {
  if (!hDC) return FALSE;
  m_hDC = m_hAttribDC = hDC;
  m_bOwnsDC = true;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = HDC();
  m_bOwnsDC = false;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : HDC())); }
BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init) {
  return Attach(::CreateDCA(driver, device, output, init));
}
BOOL CDC::CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init) {
  return Attach(::CreateICA(driver, device, output, init));
}
BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}
CWnd* CDC::GetWindow() const {
  HWND h = ::WindowFromDC(m_hDC);
  return h ? CWnd::FromHandle(h) : nullptr;
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

CGdiObject* CDC::SelectStockObject(int nIndex) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}
CPen* CDC::SelectObject(CPen* pPen) { return CPen::FromHandle(::SelectObject(m_hDC, pPen->m_hObject)); }
CBrush* CDC::SelectObject(CBrush* pBrush) { return CBrush::FromHandle(::SelectObject(m_hDC, pBrush->m_hObject)); }
CFont* CDC::SelectObject(CFont* pFont) { return CFont::FromHandle(::SelectObject(m_hDC, pFont->m_hObject)); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap) { return CBitmap::FromHandle(::SelectObject(m_hDC, pBitmap->m_hObject)); }
int CDC::SelectObject(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, pRgn ? pRgn->m_hObject : HRGN()); }
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject ? pObject->m_hObject : HGDIOBJ()));
}
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(::GetCurrentObject(m_hDC, OBJ_FONT)); }
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(::GetCurrentObject(m_hDC, OBJ_PEN)); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle(::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle(::GetCurrentObject(m_hDC, OBJ_BITMAP)); }

COLORREF CDC::SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int m) { return ::SetBkMode(m_hDC, m); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
UINT CDC::SetTextAlign(UINT f) { return ::SetTextAlign(m_hDC, f); }
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hDC); }
int CDC::SetMapMode(int m) { return ::SetMapMode(m_hDC, m); }
int CDC::GetMapMode() const { return ::GetMapMode(m_hDC); }
int CDC::SetROP2(int m) { return ::SetROP2(m_hDC, m); }

namespace {
// What a call answers through its last parameter (the old or the current
// value), zero when it fails.
template <class T, class F, class... A>
T Answer(F f, HDC dc, A... a) {
  T v{};
  f(dc, a..., &v);
  return v;
}
}  // namespace

CPoint CDC::SetViewportOrg(int x, int y) { return Answer<POINT>(::SetViewportOrgEx, m_hDC, x, y); }
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
  return Answer<POINT>(::OffsetViewportOrgEx, m_hDC, nWidth, nHeight);
}
CPoint CDC::GetViewportOrg() const { return Answer<POINT>(::GetViewportOrgEx, m_hDC); }
CPoint CDC::SetWindowOrg(int x, int y) { return Answer<POINT>(::SetWindowOrgEx, m_hDC, x, y); }
CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
  return Answer<POINT>(::OffsetWindowOrgEx, m_hDC, nWidth, nHeight);
}
CPoint CDC::GetWindowOrg() const { return Answer<POINT>(::GetWindowOrgEx, m_hDC); }
CSize CDC::SetViewportExt(int cx, int cy) { return Answer<SIZE>(::SetViewportExtEx, m_hDC, cx, cy); }
CSize CDC::GetViewportExt() const { return Answer<SIZE>(::GetViewportExtEx, m_hDC); }
CSize CDC::SetWindowExt(int cx, int cy) { return Answer<SIZE>(::SetWindowExtEx, m_hDC, cx, cy); }
CSize CDC::GetWindowExt() const { return Answer<SIZE>(::GetWindowExtEx, m_hDC); }

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hDC, lpPoints, nCount); }
namespace {
// A rectangle's corners through a point mapping.
void MapCorners(HDC dc, LPRECT r, BOOL (*map)(HDC, LPPOINT, int)) {
  if (!r) return;
  POINT p[2] = {{r->left, r->top}, {r->right, r->bottom}};
  map(dc, p, 2);
  *r = RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}
}  // namespace

void CDC::LPtoDP(LPRECT lpRect) const { MapCorners(m_hDC, lpRect, &::LPtoDP); }
void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hDC, lpPoints, nCount); }
void CDC::DPtoLP(LPRECT lpRect) const { MapCorners(m_hDC, lpRect, &::DPtoLP); }

namespace {
// A length through the scale of the extents, without origins or sign.
void ScaleSize(HDC dc, LPSIZE size, bool toDevice) {
  SIZE w{1, 1}, v{1, 1};
  if (!size || !::GetWindowExtEx(dc, &w) || !::GetViewportExtEx(dc, &v)) return;
  if (!toDevice) std::swap(w, v);
  size->cx = std::abs(MulDiv(size->cx, std::abs(v.cx), std::abs(w.cx)));
  size->cy = std::abs(MulDiv(size->cy, std::abs(v.cy), std::abs(w.cy)));
}
}  // namespace

void CDC::LPtoDP(LPSIZE lpSize) const { ScaleSize(m_hDC, lpSize, true); }
void CDC::DPtoLP(LPSIZE lpSize) const { ScaleSize(m_hDC, lpSize, false); }

BOOL CDC::TextOut(int x, int y, LPCSTR s, int n) { return ::TextOutA(m_hDC, x, y, s, n); }
BOOL CDC::TextOut(int x, int y, const CString& str) {
  return ::TextOutA(m_hDC, x, y, str.GetString(), str.GetLength());
}
BOOL CDC::ExtTextOut(int x, int y, UINT o, LPCRECT r, LPCSTR s, UINT n, LPINT dx) {
  return ::ExtTextOutA(m_hDC, x, y, o, r, s, n, dx);
}
BOOL CDC::ExtTextOut(int x, int y, UINT o, LPCRECT r, const CString& str, LPINT dx) {
  return ::ExtTextOutA(m_hDC, x, y, o, r, str.GetString(), static_cast<UINT>(str.GetLength()), dx);
}
int CDC::DrawText(LPCSTR s, int n, LPRECT r, UINT f) { return ::DrawTextA(m_hDC, s, n, r, f); }
int CDC::DrawText(const CString& str, LPRECT r, UINT f) {
  return ::DrawTextA(m_hDC, str.GetString(), str.GetLength(), r, f);
}
CSize CDC::GetTextExtent(LPCSTR s, int n) const {
  SIZE sz{0, 0};
  ::GetTextExtentPoint32A(m_hDC, s, n, &sz);
  return CSize(sz);
}
CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str.GetString(), str.GetLength()); }
BOOL CDC::GetTextMetrics(LPTEXTMETRICA tm) const { return ::GetTextMetricsA(m_hDC, tm); }
int CDC::GetTextFace(int n, LPSTR face) const { return ::GetTextFaceA(m_hDC, n, face); }
int CDC::GetTextFace(CString& rString) const {
  char buf[LF_FACESIZE] = "";
  int n = ::GetTextFaceA(m_hDC, sizeof buf, buf);
  rString = buf;
  return n;
}
BOOL CDC::GetCharWidth(UINT first, UINT last, LPINT widths) const {
  return ::GetCharWidth32A(m_hDC, first, last, widths);
}

void CDC::FillRect(LPCRECT r, CBrush* b) { ::FillRect(m_hDC, r, b ? b->m_hObject : HBRUSH()); }
void CDC::FillSolidRect(LPCRECT r, COLORREF c) {
  HBRUSH brush = ::CreateSolidBrush(c);
  ::FillRect(m_hDC, r, brush);
  ::DeleteObject(brush);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, c);
}
void CDC::FrameRect(LPCRECT r, CBrush* b) { ::FrameRect(m_hDC, r, b ? b->m_hObject : HBRUSH()); }
void CDC::InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
  Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
  FillSolidRect(x, y, cx - 1, 1, tl);
  FillSolidRect(x, y, 1, cy - 1, tl);
  FillSolidRect(x + cx - 1, y, 1, cy, br);
  FillSolidRect(x, y + cy - 1, cx, 1, br);
}
void CDC::DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
BOOL CDC::DrawEdge(LPRECT r, UINT e, UINT f) { return ::DrawEdge(m_hDC, r, e, f); }
BOOL CDC::DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}
CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
CPoint CDC::GetCurrentPosition() const {
  POINT at{0, 0};
  ::GetCurrentPositionEx(m_hDC, &at);
  return CPoint(at);
}
BOOL CDC::Polyline(const POINT* p, int n) { return ::Polyline(m_hDC, p, n); }
BOOL CDC::Polygon(const POINT* p, int n) { return ::Polygon(m_hDC, p, n); }
BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : HDC(), xs, ys, rop);
}
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : HDC(), xs, ys, ws, hs, rop);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
int CDC::SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, pRgn ? pRgn->m_hObject : HRGN()); }
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
int CDC::GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : HWND()) { m_hDC = m_hAttribDC = ::GetDC(m_hWnd); }
CClientDC::~CClientDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : HWND()) { m_hDC = m_hAttribDC = ::GetWindowDC(m_hWnd); }
CWindowDC::~CWindowDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : HWND()), m_ps{} {
  m_hDC = m_hAttribDC = ::BeginPaint(m_hWnd, &m_ps);
}
CPaintDC::~CPaintDC() {
  if (m_hDC) {
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
  }
}
