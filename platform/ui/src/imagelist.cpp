// Image lists as counts of images with the handles they were made from.
#include "ui/imagelist.h"

#include <mutex>

#include "gdi/gdi.h"
#include "win/handles.h"

namespace {

struct Image {
  HBITMAP bitmap;
  HBITMAP mask;
  HICON icon;
};

struct ImageList : zw::HandleObject {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  int grow = 0;
  COLORREF bk = CLR_NONE;
  std::vector<Image> images;
  int overlays[16] = {};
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
  int first = static_cast<int>(il->images.size());
  for (int i = 0; i < n; ++i) il->images.push_back(Image{image, mask, HICON()});
  return first;
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF) { return ImageList_Add(himl, image, HBITMAP()); }

BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP image, HBITMAP mask) {
  auto il = Get(himl);
  if (!il || i < 0 || i >= static_cast<int>(il->images.size())) return FALSE;
  il->images[static_cast<std::size_t>(i)] = Image{image, mask, HICON()};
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
  info->rcImage = RECT{i * il->cx, 0, (i + 1) * il->cx, il->cy};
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

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC, int, int, UINT) {
  auto il = Get(himl);
  return il && i >= 0 && i < static_cast<int>(il->images.size()) ? TRUE : FALSE;
}
