// Image lists: the images with the bitmaps they were made from (a copy of
// their pixels when they have some, so the caller may delete its bitmap);
// in raster mode ImageList_Draw puts their pixels through their masks.
#include "ui/imagelist.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "gdi/gdi.h"
#include "gdi/raster.h"
#include "win/handles.h"
#include "win/syscolor.h"

namespace {

// A bitmap the list made for itself, deleted with the last image using it.
struct OwnBitmap {
  HBITMAP handle;
  explicit OwnBitmap(HBITMAP h) : handle(h) {}
  OwnBitmap(const OwnBitmap&) = delete;
  OwnBitmap& operator=(const OwnBitmap&) = delete;
  ~OwnBitmap() { DeleteObject(handle); }
};

struct Image {
  HBITMAP bitmap;
  HBITMAP mask;
  HICON icon;
  int x = 0;                // the image's column in bitmap (and mask)
  COLORREF key = CLR_NONE;  // ImageList_AddMasked: the colour that is transparent
  std::shared_ptr<const OwnBitmap> ownBitmap = nullptr, ownMask = nullptr;  // set when bitmap / mask is the list's copy
};

// The list's copy of a caller's bitmap, or null when it has no pixels to
// copy (a headless stand-in, which the list then refers to).
std::shared_ptr<const OwnBitmap> CopyOf(HBITMAP bitmap) {
  zgdi::Image pixels;
  if (!bitmap || !zgdi::BitmapHasPixels(bitmap) || !zgdi::BitmapImage(bitmap, &pixels)) return nullptr;
  HBITMAP copy = zgdi::BitmapOfImage(pixels);
  return copy ? std::make_shared<const OwnBitmap>(copy) : nullptr;
}

// An image from a caller's bitmap and mask, through the list's copies.
Image ImageOf(HBITMAP bitmap, HBITMAP mask, const std::shared_ptr<const OwnBitmap>& ownBitmap,
              const std::shared_ptr<const OwnBitmap>& ownMask, int x) {
  Image im{ownBitmap ? ownBitmap->handle : bitmap, ownMask ? ownMask->handle : mask, HICON(), x};
  im.ownBitmap = ownBitmap;
  im.ownMask = ownMask;
  return im;
}

struct ImageList : zw::HandleObject {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  int grow = 0;
  COLORREF bk = CLR_NONE;
  std::vector<Image> images;
  int overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

zui::BitmapSizeQuery g_sizeQuery = nullptr;

std::shared_ptr<ImageList> Get(HIMAGELIST h) {
  auto p = zw::HandleTable::instance().getAs<ImageList>(h.v, zw::Kind::Other);
  if (!p) SetLastError(ERROR_INVALID_HANDLE);
  return p;
}

HICON NewIcon() {
  // Icons are opaque tokens headless; a fresh one per extraction.
  static std::mutex m;
  static std::uint32_t next = 0x7E000000u;
  std::lock_guard<std::mutex> lk(m);
  return HICON(next++);
}

}  // namespace

namespace zui {
void SetBitmapSizeQuery(BitmapSizeQuery query) { g_sizeQuery = query; }
}  // namespace zui

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (cx <= 0 || cy <= 0 || initial < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HIMAGELIST();
  }
  auto il = std::make_shared<ImageList>();
  il->cx = cx;
  il->cy = cy;
  il->flags = flags;
  il->grow = grow;
  il->images.reserve(static_cast<std::size_t>(initial));
  return HIMAGELIST(zw::HandleTable::instance().add(il, zw::Kind::Other));
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  if (!Get(himl)) return FALSE;
  return zw::HandleTable::instance().remove(himl.v) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
  auto il = Get(himl);
  return il ? static_cast<int>(il->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT count) {
  auto il = Get(himl);
  if (!il) return FALSE;
  il->images.resize(count);
  return TRUE;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask) {
  auto il = Get(himl);
  if (!il || !image) return -1;
  // A strip holds as many images as its width has room for.
  int n = 1;
  SIZE size{0, 0};
  BITMAP bm{};
  if (g_sizeQuery) {
    if (g_sizeQuery(image, &size) && size.cx >= il->cx) n = size.cx / il->cx;
  } else if (GetObjectA(image, sizeof bm, &bm) == sizeof bm && bm.bmWidth >= il->cx) {
    n = bm.bmWidth / il->cx;
  }
  const auto ownImage = CopyOf(image), ownMask = CopyOf(mask);
  int first = static_cast<int>(il->images.size());
  for (int i = 0; i < n; ++i) il->images.push_back(ImageOf(image, mask, ownImage, ownMask, i * il->cx));
  return first;
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF key) {
  int first = ImageList_Add(himl, image, HBITMAP());
  if (first < 0) return first;
  auto il = Get(himl);
  for (std::size_t i = static_cast<std::size_t>(first); i < il->images.size(); ++i) il->images[i].key = key;
  return first;
}

BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP image, HBITMAP mask) {
  auto il = Get(himl);
  if (!il || i < 0 || i >= static_cast<int>(il->images.size())) return FALSE;
  il->images[static_cast<std::size_t>(i)] = ImageOf(image, mask, CopyOf(image), CopyOf(mask), 0);
  return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON icon) {
  auto il = Get(himl);
  if (!il || !icon) return -1;
  if (i == -1) {
    il->images.push_back(Image{HBITMAP(), HBITMAP(), icon});
    return static_cast<int>(il->images.size()) - 1;
  }
  if (i < 0 || i >= static_cast<int>(il->images.size())) return -1;
  il->images[static_cast<std::size_t>(i)] = Image{HBITMAP(), HBITMAP(), icon};
  return i;
}

BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  auto il = Get(himl);
  if (!il) return FALSE;
  if (i == -1) {
    il->images.clear();
    return TRUE;
  }
  if (i < 0 || i >= static_cast<int>(il->images.size())) return FALSE;
  il->images.erase(il->images.begin() + i);
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  auto il = Get(himl);
  if (!il || !cx || !cy) return FALSE;
  *cx = il->cx;
  *cy = il->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
  auto il = Get(himl);
  if (!il || cx <= 0 || cy <= 0) return FALSE;
  il->cx = cx;
  il->cy = cy;
  il->images.clear();
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF color) {
  auto il = Get(himl);
  if (!il) return CLR_NONE;
  COLORREF old = il->bk;
  il->bk = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) {
  auto il = Get(himl);
  return il ? il->bk : CLR_NONE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int image, int overlay) {
  auto il = Get(himl);
  if (!il || overlay < 1 || overlay > 15 || image < -1 || image >= static_cast<int>(il->images.size())) return FALSE;
  il->overlays[overlay] = image;
  return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* info) {
  auto il = Get(himl);
  if (!il || !info || i < 0 || i >= static_cast<int>(il->images.size())) return FALSE;
  const Image& im = il->images[static_cast<std::size_t>(i)];
  *info = IMAGEINFO{};
  info->hbmImage = im.bitmap;
  info->hbmMask = im.mask;
  info->rcImage = RECT{im.x, 0, im.x + il->cx, il->cy};
  return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT) {
  auto il = Get(himl);
  if (!il || i < 0 || i >= static_cast<int>(il->images.size())) return HICON();
  return NewIcon();
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST himl) {
  auto il = Get(himl);
  if (!il) return HIMAGELIST();
  auto copy = std::make_shared<ImageList>(*il);
  return HIMAGELIST(zw::HandleTable::instance().add(copy, zw::Kind::Other));
}

namespace {

// One image's colour pixels (cx x cy) and which of them show: a mask's black
// pixels, colours other than the key, an icon's mask.  Without ILC_MASK
// every pixel shows.
bool ImagePixels(const ImageList& il, const Image& im, zgdi::Image* color, std::vector<bool>* shows) {
  color->width = il.cx;
  color->height = il.cy;
  color->pixels.assign(static_cast<std::size_t>(il.cx) * static_cast<std::size_t>(il.cy), 0);
  shows->assign(color->pixels.size(), true);
  zgdi::Image src, mask;
  int left = im.x, xorTop = 0;
  if (im.icon) {
    if (!zgdi::IconImages(im.icon, &src, &mask)) return false;
    left = 0;
    if (!src.width) {  // a monochrome icon: XOR rows below the AND rows
      src = mask;
      xorTop = mask.height / 2;
    }
  } else if (!zgdi::BitmapHasPixels(im.bitmap) || !zgdi::BitmapImage(im.bitmap, &src) ||
             (im.mask && !zgdi::BitmapImage(im.mask, &mask))) {
    return false;  // a bitmap without a picture shows nothing
  }
  const bool masked = im.icon || (il.flags & ILC_MASK);
  const std::uint32_t key =
      im.key == CLR_NONE ? 0xFF000000u : (GetRValue(im.key) << 16) | (GetGValue(im.key) << 8) | GetBValue(im.key);
  for (int y = 0; y < il.cy; ++y)
    for (int x = 0; x < il.cx; ++x) {
      const int sx = left + x;
      if (sx >= src.width || y + xorTop >= src.height) continue;
      const std::uint32_t c = src.at(sx, y + xorTop) & 0xFFFFFF;
      bool clear = false;
      if (masked && mask.width)
        clear = sx < mask.width && y < mask.height && (mask.at(sx, y) & 0xFFFFFF) != 0;
      else if (masked)
        clear = c == key;
      const std::size_t at =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(il.cx) + static_cast<std::size_t>(x);
      color->pixels[at] = c;
      (*shows)[at] = !clear;
    }
  return true;
}

void BlitImage(HDC dc, int x, int y, const zgdi::Image& image, DWORD rop) {
  HBITMAP bitmap = zgdi::BitmapOfImage(image);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  BitBlt(dc, x, y, image.width, image.height, mem, 0, 0, rop);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bitmap);
}

std::uint32_t Blend(std::uint32_t c, COLORREF with, int percent) {
  auto mix = [&](int shift, int channel) {
    const int own = static_cast<int>((c >> shift) & 0xFF);
    return static_cast<std::uint32_t>((own * (100 - percent) + channel * percent) / 100) << shift;
  };
  return mix(16, GetRValue(with)) | mix(8, GetGValue(with)) | mix(0, GetBValue(with));
}

// Draws one image: transparent pixels keep the destination (ILD_TRANSPARENT
// or no background colour) or take the background colour; ILD_MASK draws
// the mask; ILD_BLEND25/50 mix the highlight colour into what shows.
void DrawOne(const ImageList& il, const Image& im, HDC dc, int x, int y, UINT style) {
  zgdi::Image color;
  std::vector<bool> shows;
  if (!ImagePixels(il, im, &color, &shows)) return;
  zgdi::Image mask = color;
  for (std::size_t i = 0; i < shows.size(); ++i) mask.pixels[i] = shows[i] ? 0 : 0xFFFFFF;
  if (style & ILD_MASK) {
    BlitImage(dc, x, y, mask, SRCCOPY);
    return;
  }
  const int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const bool transparent = (style & ILD_TRANSPARENT) || il.bk == CLR_NONE;
  const std::uint32_t bk = (GetRValue(il.bk) << 16) | (GetGValue(il.bk) << 8) | GetBValue(il.bk);
  for (std::size_t i = 0; i < shows.size(); ++i) {
    if (!shows[i])
      color.pixels[i] = transparent ? 0 : bk;
    else if (blend)
      color.pixels[i] = Blend(color.pixels[i], highlight, blend);
  }
  if (transparent && std::find(shows.begin(), shows.end(), false) != shows.end()) {
    BlitImage(dc, x, y, mask, SRCAND);
    BlitImage(dc, x, y, color, SRCPAINT);
  } else {
    BlitImage(dc, x, y, color, SRCCOPY);
  }
}

}  // namespace

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC dc, int x, int y, UINT style) {
  auto il = Get(himl);
  if (!il || i < 0 || i >= static_cast<int>(il->images.size())) return FALSE;
  if (!zgdi::RasterEnabled() || !dc) return TRUE;
  DrawOne(*il, il->images[static_cast<std::size_t>(i)], dc, x, y, style & ~ILD_OVERLAYMASK);
  const int overlay = static_cast<int>((style & ILD_OVERLAYMASK) >> 8);
  const int over = overlay ? il->overlays[overlay] : -1;
  if (over >= 0 && over < static_cast<int>(il->images.size()))
    DrawOne(*il, il->images[static_cast<std::size_t>(over)], dc, x, y,
            (style & ~(ILD_OVERLAYMASK | ILD_MASK)) | ILD_TRANSPARENT);
  return TRUE;
}
