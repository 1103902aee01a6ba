// Icons of resource modules: one shared icon object per resource (module,
// name and language as the lookup chose them), made at the first LoadIcon
// and kept for the process.
#include "icons.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "gdi/gdi.h"
#include "gdi/raster.h"
#include "res/res.h"
#include "resformat.h"

namespace zres {
namespace {

std::mutex g_iconMutex;
std::map<const void*, HICON> g_icons;

// The shared object of a resource that a finder chooses.
HICON SharedPicture(const void* (*find)(HINSTANCE, LPCSTR, SIZE&), HINSTANCE module, LPCSTR name) {
  SIZE size;
  const void* resource = find(module, name, size);
  if (!resource) return HICON();
  std::lock_guard<std::mutex> lk(g_iconMutex);
  HICON& icon = g_icons[resource];
  if (icon) return icon;
  const auto* r = static_cast<const fmt::Resource*>(resource);
  if (r->pixels.empty()) return icon = zgdi::CreateIconOfSize(size.cx, size.cy);
  // The colour where the icon is opaque (black elsewhere), the mask white
  // where it lets the background through.
  zgdi::Image color, mask;
  color.width = mask.width = r->width;
  color.height = mask.height = r->height;
  for (std::uint32_t p : r->pixels) {
    const bool opaque = (p >> 24) >= 0x80;
    color.pixels.push_back(opaque ? p & 0xFFFFFFu : 0);
    mask.pixels.push_back(opaque ? 0 : 0xFFFFFFu);
  }
  ICONINFO info{TRUE, 0, 0, zgdi::BitmapOfImage(mask), zgdi::BitmapOfImage(color)};
  icon = CreateIconIndirect(&info);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  return icon;
}

}  // namespace

HICON LoadIconResource(HINSTANCE module, LPCSTR name) { return SharedPicture(&FindIcon, module, name); }

HCURSOR LoadCursorResource(HINSTANCE module, LPCSTR name) {
  return HCURSOR(static_cast<std::uint32_t>(SharedPicture(&FindCursor, module, name)));
}

}  // namespace zres
