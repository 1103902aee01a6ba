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

}  // namespace

HICON LoadIconResource(HINSTANCE module, LPCSTR name) {
  SIZE size;
  const void* resource = FindIcon(module, name, size);
  if (!resource) return HICON();
  std::lock_guard<std::mutex> lk(g_iconMutex);
  HICON& icon = g_icons[resource];
  if (!icon) icon = zgdi::CreateIconOfSize(size.cx, size.cy);
  return icon;
}

HCURSOR LoadCursorResource(HINSTANCE module, LPCSTR name) {
  SIZE size;
  const void* resource = FindCursor(module, name, size);
  if (!resource) return HCURSOR();
  std::lock_guard<std::mutex> lk(g_iconMutex);
  HICON& icon = g_icons[resource];
  if (!icon) icon = zgdi::CreateIconOfSize(size.cx, size.cy);
  return HCURSOR(static_cast<std::uint32_t>(icon));
}

}  // namespace zres
