#include "dbgwin/notifyargs.h"

namespace dbgwin {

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

}  // namespace dbgwin
