// Input-method contexts: records of the composition window and font.
#include "ui/imm.h"

#include <map>
#include <mutex>
#include <set>

struct ZuiInputContext {
  COMPOSITIONFORM form{};
  LOGFONTA font{};
};

namespace {

std::mutex& ImmMutex() {
  static std::mutex m;
  return m;
}
std::set<HIMC>& Contexts() {
  static std::set<HIMC> s;
  return s;
}
std::map<std::uint32_t, HIMC>& Associations() {
  static std::map<std::uint32_t, HIMC> m;
  return m;
}
bool Known(HIMC himc) { return himc != nullptr && Contexts().count(himc) != 0; }

}  // namespace

HIMC ImmCreateContext() {
  std::lock_guard<std::mutex> lk(ImmMutex());
  HIMC c = new ZuiInputContext;
  Contexts().insert(c);
  return c;
}

BOOL ImmDestroyContext(HIMC himc) {
  std::lock_guard<std::mutex> lk(ImmMutex());
  if (!Known(himc)) return FALSE;
  for (auto it = Associations().begin(); it != Associations().end();)
    it = it->second == himc ? Associations().erase(it) : std::next(it);
  Contexts().erase(himc);
  delete himc;
  return TRUE;
}

HIMC ImmAssociateContext(HWND hwnd, HIMC himc) {
  std::lock_guard<std::mutex> lk(ImmMutex());
  const std::uint32_t key = static_cast<std::uint32_t>(hwnd);
  HIMC old = nullptr;
  auto it = Associations().find(key);
  if (it != Associations().end()) old = it->second;
  if (himc != nullptr && Known(himc))
    Associations()[key] = himc;
  else
    Associations().erase(key);
  return old;
}

HIMC ImmGetContext(HWND hwnd) {
  std::lock_guard<std::mutex> lk(ImmMutex());
  auto it = Associations().find(static_cast<std::uint32_t>(hwnd));
  return it != Associations().end() ? it->second : nullptr;
}

BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

BOOL ImmSetCompositionWindow(HIMC himc, const COMPOSITIONFORM* form) {
  std::lock_guard<std::mutex> lk(ImmMutex());
  if (!Known(himc) || form == nullptr) return FALSE;
  himc->form = *form;
  return TRUE;
}

BOOL ImmGetCompositionWindow(HIMC himc, COMPOSITIONFORM* form) {
  std::lock_guard<std::mutex> lk(ImmMutex());
  if (!Known(himc) || form == nullptr) return FALSE;
  *form = himc->form;
  return TRUE;
}

BOOL ImmSetCompositionFontA(HIMC himc, const LOGFONTA* font) {
  std::lock_guard<std::mutex> lk(ImmMutex());
  if (!Known(himc) || font == nullptr) return FALSE;
  himc->font = *font;
  return TRUE;
}

BOOL ImmGetCompositionFontA(HIMC himc, LOGFONTA* font) {
  std::lock_guard<std::mutex> lk(ImmMutex());
  if (!Known(himc) || font == nullptr) return FALSE;
  *font = himc->font;
  return TRUE;
}
