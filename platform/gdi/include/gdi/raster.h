// The raster back end: device contexts draw into pixels (windows, bitmaps)
// when raster mode is on, and text is measured from the real fonts.
// Without it (the default) drawing is recorded only, with fixed metrics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/gdi.h"

namespace zgdi {

// An image: rows of 0x00RRGGBB, top-down.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  COLORREF colorAt(int x, int y) const {
    std::uint32_t p = at(x, y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
};

// Raster mode: on by SetRasterEnabled or ZELT_RASTER=1 in the environment.
void SetRasterEnabled(bool on);
bool RasterEnabled();

// The pixels behind a window's device contexts (client = window).  The
// window system sizes them while raster mode is on; a window without a
// surface draws nothing.  The content is kept where the sizes overlap.
void SetWindowSurfaceSize(HWND hwnd, int width, int height);
// Where the client area lies in a window's surface (default: all of it).
// Client contexts draw from its corner, clipped to it; GetWindowDC's
// contexts draw on the whole surface.
void SetWindowClientArea(HWND hwnd, const RECT& client);
// A part of a window's surface that composing leaves out, so that what lies
// below the window shows there (a group box's inside); an empty rectangle:
// none.  In window coordinates.
void SetWindowSeeThrough(HWND hwnd, const RECT& inside);
void DropWindowSurface(HWND hwnd);
bool HasWindowSurface(HWND hwnd);
// Called on the drawing thread whenever the pixels of a window surface may
// have changed (drawn on, scrolled, sized, dropped); null: nobody.  The
// display uses it to show only what changed; the hook must be quick.
using SurfaceChangeHook = void (*)();
void SetSurfaceChangeHook(SurfaceChangeHook hook);
bool WindowPixels(HWND hwnd, Image* out);
// Moves the pixels of a window surface inside scroll by (dx, dy); only
// pixels that land inside clip change.  moved: where pixels landed (empty
// when none).  False when the window has no surface.
bool ScrollWindowPixels(HWND hwnd, const RECT& scroll, const RECT& clip, int dx, int dy, RECT* moved);
// The pixels of a bitmap (false for an unknown handle).
bool BitmapImage(HBITMAP bitmap, Image* out);
// Whether a bitmap holds pixels: false for one made without bits and never
// drawn on (a resource's stand-in without a picture).
bool BitmapHasPixels(HBITMAP bitmap);
// A new 32-bit bitmap holding the image's pixels.
HBITMAP BitmapOfImage(const Image& image);
// The pixels an icon was made from (CreateIconIndirect): its colour image
// (empty for a monochrome icon) and its mask, white where the icon leaves
// the background alone (a monochrome icon's mask is twice as tall: AND
// rows over XOR rows).  False for an icon with no pixels.
bool IconImages(HICON icon, Image* color, Image* mask);
// Puts src at (x, y) of dest, clipped.
void Compose(Image& dest, const Image& src, int x, int y, const RECT* clip = nullptr);
// Puts a window surface's pixels at (x, y) of dest, clipped, without a copy
// of them (false when the window has no surface).
bool ComposeWindowPixels(Image& dest, HWND hwnd, int x, int y, const RECT* clip = nullptr);

// PNG files: written atomically (a temporary file beside, then a rename).
bool WritePng(const Image& image, const std::string& nativePath);
bool ReadPng(const std::string& nativePath, Image* out, std::string* error = nullptr);
bool ReadPngBytes(const std::string& bytes, Image* out, std::string* error = nullptr);
// Pixels whose channels differ by more than tolerance (sizes must match;
// -1 when they do not).
int CountDifferentPixels(const Image& a, const Image& b, int tolerance);

// The family of the installed fonts a face is drawn with.
std::string FamilyOfFace(const std::string& face, BYTE charSet);
// Characters of text (active code page) that no installed font can show
// in the font selected into dc (each would be drawn as a box).
int MissingGlyphs(HDC dc, const std::string& text);
// How many times the raster back end has laid text out: a text in a font is
// laid out once and then drawn and measured from that layout.
unsigned long long TextLayoutsMade();

}  // namespace zgdi
