#include "dbgwin/scriptargs.h"

namespace dbgwin {

bool IsIntegerArgument(const VARIANT& v, bool withBool) {
  switch (v.vt & ~VT_BYREF) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
      return true;
    case VT_BOOL:
      return withBool;
    default:
      return false;
  }
}

bool IntegerArgument(const VARIANT& v, LONG& value, bool withBool) {
  if (!IsIntegerArgument(v, withBool)) return false;
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, &v, 0, VT_I4))) return false;
  value = converted.lVal;
  return true;
}

}  // namespace dbgwin
