// Icons of resource modules: one shared icon object per resource (module,
// name and language as the lookup chose them), made at the first LoadIcon
// and kept for the process.
#include "icons.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "gdi/gdi.h"
#include "res/res.h"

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
  if (!icon) icon = zgdi::CreateIconOfSize(size.cx, size.cy);
  return icon;
}

}  // namespace

HICON LoadIconResource(HINSTANCE module, LPCSTR name) { return SharedPicture(&FindIcon, module, name); }

HCURSOR LoadCursorResource(HINSTANCE module, LPCSTR name) {
  return HCURSOR(static_cast<std::uint32_t>(SharedPicture(&FindCursor, module, name)));
}

}  // namespace zres
