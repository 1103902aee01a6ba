/*
 * Reads values out of notification VARIANTs, which may hold a value directly or by reference, and
 * answers one query in place. Unexpected types give false or no value rather than an error.
 */
#include "dbgwin/notifyargs.h"

#include <cstdint>

#include "dbgwin/scriptargs.h"
#include "oleaut/safearray.h"
#include "win/handles.h"

namespace dbgwin {

// Goes by the exact type without converting, so a string or a by-reference flag counts as false.
bool NotifyFlag(const VARIANT& v) {
  switch (v.vt) {
    case VT_BOOL:
      return v.boolVal != VARIANT_FALSE;
    case VT_I2:
      return v.iVal != 0;
    case VT_I4:
    case VT_UI4:
      return v.lVal != 0;
    default:
      return false;
  }
}

// Follows at most one VARIANT reference and then one LONG pointer. On false, value is left
// untouched.
bool ReferredLong(const VARIANT& v, LONG& value) {
  const VARIANT* held = &v;
  if (v.vt == (VT_BYREF | VT_VARIANT)) {
    if (!v.pvarVal) return false;
    held = v.pvarVal;
  }
  switch (held->vt) {
    case VT_I4:
    case VT_UI4:
      value = held->lVal;
      return true;
    case VT_BYREF | VT_I4:
    case VT_BYREF | VT_UI4:
      if (!held->plVal) return false;
      value = *held->plVal;
      return true;
    default:
      return false;
  }
}

std::optional<bool> LinkSuspended(const VARIANT& v) {
  LONG code = 0;
  if (!ReferredLong(v, code)) {
    const VARIANT* held = &dbgwin::Referred(v);
    // Still a reference after following, and not one that ReferredLong could read, so it is given
    // up.
    if (held->vt & VT_BYREF) return std::nullopt;
    VARIANT number;
    VariantInit(&number);
    // Converts other types, so the text "6" also yields 6. The result is a plain VT_I4 and needs
    // no clearing.
    if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(held), 0, VT_I4))) return std::nullopt;
    code = number.lVal;
  }
  if (code == 6) return true;
  if (code == 7) return false;
  return std::nullopt;
}

// Expects an array of VARIANTs: element 0 must convert to 0, and element 1 tells where the answer
// goes. True is returned only after the flag was written.
bool AnswerPresenceQuery(const VARIANT& v1) {
  const VARIANT* v = &dbgwin::Referred(v1);
  if ((v->vt & ~VT_BYREF) != (VT_ARRAY | VT_VARIANT)) return false;
  // The array may come by reference, in which case both the outer and the inner pointer can be
  // null.
  SAFEARRAY* array = (v->vt & VT_BYREF) ? (v->pparray ? *v->pparray : nullptr) : v->parray;
  if (!array) return false;
  LONG index = 0;
  VARIANT kind, answer;
  VariantInit(&kind);
  VariantInit(&answer);
  bool answered = false;
  if (SUCCEEDED(SafeArrayGetElement(array, &index, &kind)) && SUCCEEDED(VariantChangeType(&kind, &kind, 0, VT_I4)) &&
      kind.lVal == 0) {
    index = 1;
    if (SUCCEEDED(SafeArrayGetElement(array, &index, &answer))) {
      VARIANT_BOOL* flag = nullptr;
      // The place for the answer comes either as a by-reference BOOL or as a 32-bit number that
      // PointerFromToken turns into a pointer.
      if (answer.vt == (VT_BYREF | VT_BOOL))
        flag = answer.pboolVal;
      else if (answer.vt == VT_UI4 || answer.vt == VT_I4)
        flag = static_cast<VARIANT_BOOL*>(zw::PointerFromToken(static_cast<std::uint32_t>(answer.ulVal)));
      if (flag) {
        *flag = VARIANT_TRUE;
        answered = true;
      }
    }
  }
  // SafeArrayGetElement returned copies, which are released here. Clearing a by-reference VARIANT
  // doesn't touch the flag it points to.
  VariantClear(&kind);
  VariantClear(&answer);
  return answered;
}

}  // namespace dbgwin
