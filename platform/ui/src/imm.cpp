// Input-method contexts: records of the composition window and font.
#include "ui/imm.h"

#include <map>
#include <mutex>
#include <set>
#include <type_traits>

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

// Sets a record of a known context from *value (a const one) or copies the
// record into *value.
template <class Record, class Value>
BOOL CopyRecord(HIMC himc, Record ZuiInputContext::*record, Value* value) {
  std::lock_guard<std::mutex> lk(ImmMutex());
  if (!Known(himc) || value == nullptr) return FALSE;
  if constexpr (std::is_const_v<Value>)
    himc->*record = *value;
  else
    *value = himc->*record;
  return TRUE;
}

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
  return CopyRecord(himc, &ZuiInputContext::form, form);
}

BOOL ImmGetCompositionWindow(HIMC himc, COMPOSITIONFORM* form) {
  return CopyRecord(himc, &ZuiInputContext::form, form);
}

BOOL ImmSetCompositionFontA(HIMC himc, const LOGFONTA* font) { return CopyRecord(himc, &ZuiInputContext::font, font); }

BOOL ImmGetCompositionFontA(HIMC himc, LOGFONTA* font) { return CopyRecord(himc, &ZuiInputContext::font, font); }
