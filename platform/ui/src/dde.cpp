/*
 * Packs two values into the one LPARAM of a DDE message and takes them apart again. Execute
 * carries only the high value, four message kinds carry a handle to a heap pair, and others carry
 * two 16-bit halves. A packed pair stays in the handle table until FreeDDElParam, or a reuse that
 * cannot keep it, removes it.
 */
#include "ui/dde.h"

#include "win/handles.h"

namespace {

struct DdePair : zw::HandleObject {
  UINT_PTR lo = 0;
  UINT_PTR hi = 0;
};

std::shared_ptr<DdePair> PairOf(LPARAM lParam) {
  const auto v = static_cast<std::uint64_t>(lParam);
  // Casting a wider value down could hit an unrelated handle.
  if (v > 0xFFFFFFFFu) return nullptr;
  return zw::HandleTable::instance().getAs<DdePair>(static_cast<std::uint32_t>(v), zw::Kind::Other);
}

}  // namespace

namespace zui {

bool DdePacked(UINT msg) {
  return msg == WM_DDE_ACK || msg == WM_DDE_ADVISE || msg == WM_DDE_DATA || msg == WM_DDE_POKE;
}

}  // namespace zui

LPARAM PackDDElParam(UINT msg, UINT_PTR lo, UINT_PTR hi) {
  if (msg == WM_DDE_EXECUTE) return static_cast<LPARAM>(hi);
  // With hi 0x8000 and lo 1 this gives 0x80008001 minus 0x8000, that is 0x80000001; the DWORD cast
  // stops sign extension.
  if (!zui::DdePacked(msg))
    return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi))));
  auto pair = std::make_shared<DdePair>();
  pair->lo = lo;
  pair->hi = hi;
  return static_cast<LPARAM>(zw::HandleTable::instance().add(pair, zw::Kind::Other));
}

BOOL UnpackDDElParam(UINT msg, LPARAM lParam, PUINT_PTR lo, PUINT_PTR hi) {
  UINT_PTR l = 0, h = 0;
  BOOL ok = TRUE;
  if (msg == WM_DDE_EXECUTE) {
    h = static_cast<UINT_PTR>(lParam);
  } else if (!zui::DdePacked(msg)) {
    l = LOWORD(lParam);
    h = HIWORD(lParam);
  } else if (auto pair = PairOf(lParam)) {
    l = pair->lo;
    h = pair->hi;
  } else {
    // Both outputs still become 0.
    ok = FALSE;
  }
  if (lo) *lo = l;
  if (hi) *hi = h;
  return ok;
}

BOOL FreeDDElParam(UINT msg, LPARAM lParam) {
  if (!zui::DdePacked(msg)) return TRUE;
  // Keeps handles of other object types from being removed.
  if (!PairOf(lParam)) return FALSE;
  return zw::HandleTable::instance().remove(static_cast<std::uint32_t>(lParam)) ? TRUE : FALSE;
}

LPARAM ReuseDDElParam(LPARAM lParam, UINT msgIn, UINT msgOut, UINT_PTR lo, UINT_PTR hi) {
  if (zui::DdePacked(msgIn) && zui::DdePacked(msgOut))
    if (auto pair = PairOf(lParam)) {
      pair->lo = lo;
      pair->hi = hi;
      return lParam;
    }
  FreeDDElParam(msgIn, lParam);
  return PackDDElParam(msgOut, lo, hi);
}
