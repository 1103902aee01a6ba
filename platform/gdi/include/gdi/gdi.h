// GDI, headless: device contexts that record what is drawn, fonts with
// fixed metrics, brushes, pens, regions, bitmaps and a font catalogue.
//
// Objects are handle-table tokens of one kind (HGDIOBJ; HDC, HFONT,
// HBRUSH, HPEN, HBITMAP, HRGN are aliases).  Nothing is rasterised: a
// device context keeps its state (selected objects, colours, modes,
// current position) and a list of the drawing calls made on it, which
// tests read with zgdi::Recording.  Drawing on a window's device context
// is also added to the window's record (zgdi::WindowRecording), which
// outlives the device context.
//
// Font metrics (every face, every size; c = character height in pixels):
//   lfHeight < 0: c = -lfHeight; lfHeight > 0: cell height given,
//   c = lfHeight - lfHeight / 8; lfHeight = 0: c = 13 (10 points at 96 dpi).
//   tmInternalLeading = c / 8, tmHeight = c + c / 8,
//   tmDescent = tmHeight / 5, tmAscent = tmHeight - tmDescent,
//   tmExternalLeading = 0,
//   tmAveCharWidth = lfWidth when given, else (c + 1) / 2 (at least 1).
//   Fixed-pitch faces: every single-byte character is tmAveCharWidth wide.
//   Variable-pitch faces: " .,:;'!|iIjlt" are max(1, w / 2), "MW@mw" are
//   w * 3 / 2, others w.  A multi-byte character of the active code page is
//   2 * w wide in any face.  Bold (lfWeight >= 600) adds nothing.
//   tmMaxCharWidth = 2 * w.  A raster face keeps the cell heights it has
//   (the nearest not above the request, else its smallest).
// Screen: 96 pixels per inch, 1280 x 1024, 32 bits per pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/base.h"
#include "win/handles.h"

// Same aliases as the window system's types.h (repeating them is allowed).
using HBRUSH = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HDC = HGDIOBJ;
using HFONT = HGDIOBJ;
using HRGN = HGDIOBJ;
using HPEN = HGDIOBJ;
using HPALETTE = HGDIOBJ;

using LPSIZE = SIZE*;
using LPINT = int*;
using CLIPFORMAT = WORD;

#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64

struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTA;
using PLOGFONTA = LOGFONTA*;
using LPLOGFONTA = LOGFONTA*;
using LPLOGFONT = LOGFONTA*;

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
using TEXTMETRIC = TEXTMETRICA;
using LPTEXTMETRICA = TEXTMETRICA*;
using LPTEXTMETRIC = TEXTMETRICA*;

struct NEWTEXTMETRICA : TEXTMETRICA {
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
};
struct FONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
};
struct NEWTEXTMETRICEXA {
  NEWTEXTMETRICA ntmTm;
  FONTSIGNATURE ntmFontSig;
};
struct ENUMLOGFONTEXA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[LF_FULLFACESIZE];
  BYTE elfStyle[LF_FACESIZE];
  BYTE elfScript[LF_FACESIZE];
};
using NEWTEXTMETRIC = NEWTEXTMETRICA;
using NEWTEXTMETRICEX = NEWTEXTMETRICEXA;
using ENUMLOGFONTEX = ENUMLOGFONTEXA;
// The callback gets an ENUMLOGFONTEXA and a NEWTEXTMETRICEXA (as Windows
// passes them behind LOGFONT/TEXTMETRIC pointers).
using FONTENUMPROCA = int (*)(const LOGFONTA*, const TEXTMETRICA*, DWORD fontType, LPARAM);
using FONTENUMPROC = FONTENUMPROCA;

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};
struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
using LPBITMAP = BITMAP*;

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};

// Weights, character sets, pitch and family, font types.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define PROOF_QUALITY 2
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// Object types (GetObjectType).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Device capabilities.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define RC_BITBLT 1

// Background modes, pens, brushes, raster operations, text alignment.
#define TRANSPARENT 1
#define OPAQUE 2
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define PATCOPY 0x00F00021u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u
#define TA_LEFT 0
#define TA_TOP 0
#define TA_UPDATECP 1
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8
#define R2_COPYPEN 13
#define R2_NOT 6
#define R2_XORPEN 7
#define NULLREGION 1
#ifndef SIMPLEREGION
#define SIMPLEREGION 2
#endif
#define COMPLEXREGION 3
#define ERROR_REGION 0
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define CLR_INVALID 0xFFFFFFFFu

// DrawText formats.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000
#define DT_PATH_ELLIPSIS 0x00004000

// Objects.
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Stock objects are never deleted (TRUE, no effect).  An object selected
// into a device context is not deleted (FALSE).
BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
// LOGFONTA of a font, LOGBRUSH, LOGPEN, BITMAP; size 0 with a null buffer
// answers the size needed.
int GetObjectA(HGDIOBJ object, int size, LPVOID out);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// A brush that paints with the pattern of a bitmap (lbHatch holds the
// bitmap); the brush does not need the bitmap after it is made.  Fills
// record the context's text colour as the brush colour, as a monochrome
// pattern takes its foreground from it.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH GetSysColorBrush(int index);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
BOOL PtInRegion(HRGN region, int x, int y);
int GetRgnBox(HRGN region, LPRECT rect);

// Device contexts.  A window's device context is a new object each time;
// ReleaseDC/EndPaint delete it.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC dc);
HWND WindowFromDC(HDC dc);
HDC CreateCompatibleDC(HDC dc);
// "DISPLAY" (or a null driver) is the screen; any other driver or device
// name is a printer: 600 dpi, letter paper (5100 x 6600 pixels printable,
// 0.25 inch offsets).
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devMode);
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devMode);
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);
int GetDeviceCaps(HDC dc, int index);
// Mapping modes: logical units become device pixels through the window
// and viewport origins and extents, as Win32 maps them (the fixed modes
// from HORZSIZE/HORZRES, y growing upwards).  Drawing calls take logical
// units; recordings keep them as given, pixels are drawn at the mapped
// places (font heights and pen widths stay in pixels).  Clip regions are
// in device units.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
// Extents change only in MM_ISOTROPIC and MM_ANISOTROPIC (TRUE, nothing
// changed, in the others); MM_ISOTROPIC then shrinks the viewport extent
// so that a unit is as long on both axes.  A zero extent is refused.
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE old);
BOOL GetWindowExtEx(HDC dc, LPSIZE extent);
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE old);
BOOL GetViewportExtEx(HDC dc, LPSIZE extent);
BOOL ScaleWindowExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old);
BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);

// Text.
BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int length, LPSIZE size);
// size: the whole text; extents (one per byte, may be null): the extent up
// to the end of each byte's character; fit (may be null): the bytes of the
// characters that fit in maxExtent (with fit, extents past them are left).
BOOL GetTextExtentExPointA(HDC dc, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT extents, LPSIZE size);
int GetTextFaceA(HDC dc, int size, LPSTR face);
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx);
// Lays the text out with the fixed metrics (lines at CR LF / LF, tabs to
// 8 average widths with DT_EXPANDTABS, word breaks with DT_WORDBREAK) and
// records one text entry per line; answers the height drawn.  DT_CALCRECT
// only measures into rect.  Under a mapping, text is measured with the font
// at its device size and the answers are in logical units.
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);

// Shapes and blocks (recorded; the current position follows MoveToEx/LineTo).
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT point);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH brush, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
int SelectClipRgn(HDC dc, HRGN region);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, LPRECT rect);

// Icons as opaque objects with a size.
HICON CreateIconIndirect(ICONINFO* info);
BOOL GetIconInfo(HICON icon, ICONINFO* info);

// Fonts installed: the catalogue below.
int EnumFontFamiliesExA(HDC dc, LPLOGFONTA font, FONTENUMPROCA proc, LPARAM param, DWORD flags);
int AddFontResourceA(LPCSTR file);

int MulDiv(int number, int numerator, int denominator);

// Functions rather than macros: the framework's classes have members of
// these names.
inline HFONT CreateFontIndirect(const LOGFONTA* font) { return CreateFontIndirectA(font); }
inline HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devMode) {
  return CreateDCA(driver, device, output, devMode);
}
inline HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devMode) {
  return CreateICA(driver, device, output, devMode);
}
inline int GetObject(HGDIOBJ object, int size, LPVOID out) { return GetObjectA(object, size, out); }
inline BOOL GetTextMetrics(HDC dc, LPTEXTMETRICA metrics) { return GetTextMetricsA(dc, metrics); }
inline BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, LPSIZE size) {
  return GetTextExtentPoint32A(dc, text, length, size);
}
inline BOOL GetTextExtentExPoint(HDC dc, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT extents,
                                 LPSIZE size) {
  return GetTextExtentExPointA(dc, text, length, maxExtent, fit, extents, size);
}
inline int GetTextFace(HDC dc, int size, LPSTR face) { return GetTextFaceA(dc, size, face); }
inline BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) { return TextOutA(dc, x, y, text, length); }
inline BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx) {
  return ExtTextOutA(dc, x, y, options, rect, text, length, dx);
}
inline int DrawText(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
  return DrawTextA(dc, text, length, rect, format);
}
inline int EnumFontFamiliesEx(HDC dc, LPLOGFONTA font, FONTENUMPROCA proc, LPARAM param, DWORD flags) {
  return EnumFontFamiliesExA(dc, font, proc, param, flags);
}

// DrawEdge flags.
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003

namespace zgdi {

// One drawing call as recorded.
struct DrawOp {
  enum Kind {
    Text,      // TextOut/ExtTextOut/DrawText line: text at pt (rect for ExtTextOut/DrawText)
    FillRect,  // rect with brushColor
    FrameRect,
    InvertRect,
    Rectangle,  // rect, pen and brush colours
    Ellipse,
    RoundRect,
    Line,    // from pt to pt2 with penColor
    PatBlt,  // rect, rop
    BitBlt,  // rect, bitmap of the source (if any), rop
    Pixel,
    FocusRect,
    Edge,  // rect, flags = edge << 16 | flags
    Icon,  // rect, icon token in value
    Polygon,
  };
  Kind kind;
  std::string text;
  POINT pt{};
  POINT pt2{};
  RECT rect{};
  COLORREF textColor = 0;
  COLORREF bkColor = 0;
  int bkMode = OPAQUE;
  COLORREF brushColor = 0;  // of the brush used (CLR_INVALID for a null brush)
  COLORREF penColor = 0;
  HFONT font;
  std::string face;  // face of the selected font
  LONG fontHeight = 0;
  UINT flags = 0;
  DWORD rop = 0;
  HBITMAP bitmap;
  std::uint32_t value = 0;
};

// The calls made on a device context so far (empty for an unknown one).
std::vector<DrawOp> Recording(HDC dc);
// Everything drawn on the window through its device contexts since the
// window's record was last cleared.
std::vector<DrawOp> WindowRecording(HWND hwnd);
void ClearWindowRecording(HWND hwnd);
// The texts drawn, in order (convenience for tests).
std::vector<std::string> TextsDrawn(const std::vector<DrawOp>& ops);

// A device context for BeginPaint (the window system's painting).
HDC CreatePaintDC(HWND hwnd);

// The font selected in a device context and its face name / metrics.
std::string FontFace(HFONT font);
// Size of a bitmap (0 x 0 for an unknown handle).
SIZE BitmapSize(HBITMAP bitmap);
// Size of an icon made here or by the resource layer.
SIZE IconSize(HICON icon);
HICON CreateIconOfSize(int width, int height);

// One face of the catalogue.
struct FontFaceInfo {
  std::string face;
  BYTE charSet;
  BYTE pitchAndFamily;           // FIXED_PITCH or VARIABLE_PITCH | FF_*
  DWORD fontType;                // RASTER_FONTTYPE or TRUETYPE_FONTTYPE
  std::vector<int> cellHeights;  // raster faces: the sizes they exist in
};
const std::vector<FontFaceInfo>& FontCatalogue();

}  // namespace zgdi
