// The GDI classes over the recording GDI layer (gdi/gdi.h): CGdiObject,
// CPen, CBrush, CFont, CBitmap, CRgn, CDC and the window device contexts
// CClientDC, CWindowDC and CPaintDC.
//
// An object made by Create... or Attach owns its handle and deletes it when
// destroyed; FromHandle answers a temporary object of the calling thread
// that does not own the handle, freed at the thread's idle time
// (DeleteTempMap) or when the thread ends.
#pragma once

#include "gdi/gdi.h"
#include "mfc/cstring.h"
#include "mfc/geometry.h"
#include "mfc/object.h"
#include "ui/types.h"

// Wraps GDI handles in C++ classes, drawing objects under one base class and device contexts under
// another. An object gets its handle from a create call or by attaching, is selected into a device
// context, shapes what that context draws, and has to be selected out again before it is deleted.
// Selecting answers the object that was there before, which is what makes the way back possible.
// Two flags, one for stock objects and one for created contexts, record how a handle may be
// disposed of. The window contexts tie getting and releasing a context to the lifetime of a C++
// object.
class CWnd;
class CDC;

// Holds the handle and its ownership for the pen, brush, font, bitmap and region classes, which
// add only typed creation and queries. Deletion through a base pointer works because the
// destructor is virtual.
class CGdiObject : public CObject {
  DECLARE_DYNCREATE(CGdiObject)
 public:
  // DECLARE_DYNCREATE needs a default constructor to make objects by run-time class.
  CGdiObject() = default;
  ~CGdiObject() override;
  // Copying is barred because two owners of one handle would both delete it.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject;
  // Lends the handle to GDI calls; ownership stays here, so the receiver must not delete it.
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  static CGdiObject* FromHandle(HGDIOBJ hObject);
  // Frees this thread's temporary objects (done at idle time).
  static void DeleteTempMap();
  BOOL Attach(HGDIOBJ hObject);
  // The caller takes over the handle and with it the duty to delete it.
  HGDIOBJ Detach();
  BOOL DeleteObject();
  // nCount is the size of the buffer in bytes, and the structure expected depends on the kind of
  // object, such as LOGPEN for a pen.
  int GetObject(int nCount, LPVOID lpObject) const;
  UINT GetObjectType() const;
  BOOL CreateStockObject(int nIndex);
  // Compares handles, not attributes: two pens created separately with the same style, width and
  // colour are unequal.
  BOOL operator==(const CGdiObject& obj) const { return obj.m_hObject == m_hObject; }
  BOOL operator!=(const CGdiObject& obj) const { return !(obj.m_hObject == m_hObject); }

 protected:
  bool m_bStock = false;  // stock objects are never deleted
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() = default;
  // A constructor has no result, so code that must test for failure can default-construct and call
  // CreatePen, which answers a BOOL.
  CPen(int nPenStyle, int nWidth, COLORREF crColor);
  static CPen* FromHandle(HPEN hPen);
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
  BOOL CreatePenIndirect(LOGPEN* lpLogPen);
  int GetLogPen(LOGPEN* pLogPen);
};

class CBitmap;

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() = default;
  // Explicit, so that a plain colour number never turns into a brush unasked.
  explicit CBrush(COLORREF crColor);
  // The hatch index comes first; both arguments are integers, so swapping them still compiles.
  CBrush(int nIndex, COLORREF crColor);  // hatched
  static CBrush* FromHandle(HBRUSH hBrush);
  BOOL CreateSolidBrush(COLORREF crColor);
  BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
  BOOL CreatePatternBrush(CBitmap* pBitmap);
  BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
  BOOL CreateSysColorBrush(int nIndex);
  int GetLogBrush(LOGBRUSH* pLogBrush);
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  static CFont* FromHandle(HFONT hFont);
  BOOL CreateFontIndirect(const LOGFONTA* lpLogFont);
  // In Win32 a positive nHeight is the cell height and a negative one the character height; the
  // two angles are in tenths of a degree.
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                  BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                  BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename);
  // nPointSize in tenths of a point, at the device's LOGPIXELSY (the
  // screen's without a device context).
  BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC = nullptr);
  // As CreatePointFont, with the size taken from lfHeight in tenths of a point: 120 means 12
  // points, which is 16 pixels at 96 dots per inch.
  BOOL CreatePointFontIndirect(const LOGFONTA* lpLogFont, CDC* pDC = nullptr);
  int GetLogFont(LOGFONTA* pLogFont);
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  static CBitmap* FromHandle(HBITMAP hBitmap);
  // From the resource module (AfxGetResourceHandle).
  BOOL LoadBitmap(LPCSTR lpszResourceName);
  BOOL LoadBitmap(UINT nIDResource);
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
  // A new memory context holds a monochrome bitmap in Win32, so a bitmap compatible with it is
  // monochrome too; pass the window's or screen's context to get colour.
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
  int GetBitmap(BITMAP* pBitMap);
  CSize GetBitmapDimension() const;
};

class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
 public:
  static CRgn* FromHandle(HRGN hRgn);
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
  BOOL CreateRectRgnIndirect(LPCRECT lpRect);
  // This region receives the result and must already have a handle, for instance from an empty
  // CreateRectRgn. The answer is the kind of region, not a BOOL.
  int CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode);
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
  int GetRgnBox(LPRECT lpRect) const;
};

// Carries an output handle and an attribute handle, as MFC does, so that drawing and queries can
// be told apart.
class CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
 public:
  CDC() = default;
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC;
  HDC m_hAttribDC;
  BOOL m_bPrinting = FALSE;

  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC hDC);
  static void DeleteTempMap();
  BOOL Attach(HDC hDC);
  HDC Detach();
  // Makes a memory context; a bitmap of the wanted size has to be selected into it before drawing
  // is of use.
  BOOL CreateCompatibleDC(CDC* pDC);
  BOOL CreateDC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData);
  // An information context answers queries about a device but cannot be drawn on.
  BOOL CreateIC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData);
  BOOL DeleteDC();
  CWnd* GetWindow() const;
  BOOL IsPrinting() const { return m_bPrinting; }

  // Answers the saved level to hand to RestoreDC, which also takes -1 for the latest one; pairing
  // the two undoes selections, colours, mapping and clipping together.
  int SaveDC();
  BOOL RestoreDC(int nSavedDC);
  int GetDeviceCaps(int nIndex) const;

  CGdiObject* SelectStockObject(int nIndex);
  // Answers the pen selected before. Keep it for selecting back before pPen is destroyed, but not
  // past idle time, since it may be a temporary object.
  CPen* SelectObject(CPen* pPen);
  CBrush* SelectObject(CBrush* pBrush);
  CFont* SelectObject(CFont* pFont);
  // Win32 selects bitmaps into memory contexts only, and a bitmap into one context at a time.
  CBitmap* SelectObject(CBitmap* pBitmap);
  // Selecting a region sets the clipping area, so the answer is a region kind and there is no
  // former object to restore.
  int SelectObject(CRgn* pRgn);
  CGdiObject* SelectObject(CGdiObject* pObject);
  HGDIOBJ SelectObject(HGDIOBJ hObject);
  CFont* GetCurrentFont() const;
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CBitmap* GetCurrentBitmap() const;

  COLORREF SetTextColor(COLORREF crColor);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF crColor);
  COLORREF GetBkColor() const;
  int SetBkMode(int nBkMode);
  int GetBkMode() const;
  UINT SetTextAlign(UINT nFlags);
  UINT GetTextAlign() const;
  int SetMapMode(int nMapMode);
  int GetMapMode() const;
  int SetROP2(int nDrawMode);
  // Origins and extents of the mapping mode; each setter answers the old value.
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
  CPoint OffsetViewportOrg(int nWidth, int nHeight);
  CPoint GetViewportOrg() const;
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
  CPoint OffsetWindowOrg(int nWidth, int nHeight);
  CPoint GetWindowOrg() const;
  CSize SetViewportExt(int cx, int cy);
  CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
  CSize GetViewportExt() const;
  // Extents count only in the isotropic and anisotropic modes; in the isotropic one set the window
  // extent before the viewport extent, which is adjusted to keep the proportions.
  CSize SetWindowExt(int cx, int cy);
  CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
  CSize GetWindowExt() const;
  // Device = (logical - window origin) * viewport extent / window extent + viewport origin. With
  // window origin 0, extents 200 over 100 and viewport origin 10, logical 50 becomes 110.
  void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
  void LPtoDP(LPRECT lpRect) const;
  void LPtoDP(LPSIZE lpSize) const;  // lengths: no origins, no sign
  void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
  void DPtoLP(LPRECT lpRect) const;
  void DPtoLP(LPSIZE lpSize) const;

  BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
  BOOL TextOut(int x, int y, const CString& str);
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount, LPINT lpDxWidths);
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths);
  // lpRect is writable because DT_CALCRECT stores the measured rectangle there instead of drawing.
  int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
  CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
  CSize GetTextExtent(const CString& str) const;
  // Forwards to GetTextExtent, so the output and attribute measurements are the same here.
  CSize GetOutputTextExtent(LPCSTR lpszString, int nCount) const { return GetTextExtent(lpszString, nCount); }
  CSize GetOutputTextExtent(const CString& str) const { return GetTextExtent(str); }
  BOOL GetTextMetrics(LPTEXTMETRICA lpMetrics) const;
  BOOL GetOutputTextMetrics(LPTEXTMETRICA lpMetrics) const { return GetTextMetrics(lpMetrics); }
  int GetTextFace(int nCount, LPSTR lpszFacename) const;
  int GetTextFace(CString& rString) const;
  // The buffer needs nLastChar - nFirstChar + 1 entries, 26 for 'A' to 'Z'.
  BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const;

  void FillRect(LPCRECT lpRect, CBrush* pBrush);
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  void FrameRect(LPCRECT lpRect, CBrush* pBrush);
  void InvertRect(LPCRECT lpRect);
  void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
  // Drawn by exclusive-or, so a second call with the same rectangle removes it.
  void DrawFocusRect(LPCRECT lpRect);
  // With BF_ADJUST the rectangle is shrunk to the area inside the edge, hence the writable
  // pointer.
  BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
  BOOL DrawIcon(int x, int y, HICON hIcon);
  BOOL DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  BOOL Rectangle(LPCRECT lpRect);
  BOOL Ellipse(int x1, int y1, int x2, int y2);
  BOOL Ellipse(LPCRECT lpRect);
  // x3 and y3 are the width and height of the corner ellipse, not a point.
  BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  // Draws from the current position up to but not including the end point, which becomes the new
  // position.
  BOOL LineTo(int x, int y);
  CPoint GetCurrentPosition() const;
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  BOOL Polyline(const POINT* lpPoints, int nCount);
  BOOL Polygon(const POINT* lpPoints, int nCount);
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
                  DWORD dwRop);
  COLORREF SetPixel(int x, int y, COLORREF crColor);
  int SelectClipRgn(CRgn* pRgn);
  // Can only narrow the clipping area; bracket it with SaveDC and RestoreDC to get the wider one
  // back.
  int IntersectClipRect(int x1, int y1, int x2, int y2);
  int IntersectClipRect(LPCRECT lpRect);
  int GetClipBox(LPRECT lpRect) const;

 protected:
  // A window's context goes back through ReleaseDC, not DeleteDC, so the destructor has to know
  // where the handle came from.
  bool m_bOwnsDC = false;  // made by Create...: DeleteDC at destruction
};

// GetDC/ReleaseDC of a window (the whole screen for a null window).
class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;
  // ReleaseDC needs the window as well as the context, so it is kept until destruction.
  HWND m_hWnd;
};

// Covers the whole window with caption and borders, with the origin at the window's top left
// corner rather than the client area's.
class CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)
 public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;
  HWND m_hWnd;
};

// BeginPaint/EndPaint of a window.
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  // Meant for handling WM_PAINT only: BeginPaint validates the update region, and without it the
  // window would keep being asked to paint.
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  HWND m_hWnd;
  // BeginPaint fills this and EndPaint needs it again; rcPaint in it is the area to redraw.
  PAINTSTRUCT m_ps;
};
