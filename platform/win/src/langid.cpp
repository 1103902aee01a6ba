#include "win/langid.h"

#include <atomic>
#include <cstdlib>

#include "win/text.h"

namespace {
std::atomic<LANGID> g_override{0};
}

LANGID GetSystemDefaultLangID() {
  if (LANGID l = g_override.load()) return l;
  if (const char* env = std::getenv("ZELT_LANGID")) {
    unsigned long v = std::strtoul(env, nullptr, 0);
    if (v > 0 && v <= 0xFFFF) return static_cast<LANGID>(v);
  }
  return zw::ActiveCodePage() == 932 ? MAKELANGID(LANG_JAPANESE, 1) : MAKELANGID(LANG_ENGLISH, 1);
}

LANGID GetUserDefaultLangID() { return GetSystemDefaultLangID(); }

namespace zw {
void SetSystemDefaultLangID(LANGID language) { g_override.store(language); }
}  // namespace zw
