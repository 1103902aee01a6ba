/*
 * Checks and reads integer arguments from scripts, held directly or by reference.
 */
#include "dbgwin/scriptargs.h"

#include "oleaut/vartypes.h"

namespace dbgwin {

bool IsIntegerArgument(const VARIANT& v, bool withBool) {
  const VARTYPE vt = v.vt & ~VT_BYREF;
  return vt == VT_BOOL ? withBool : zo::IsInt32Type(vt);
}

bool IntegerArgument(const VARIANT& v, LONG& value, bool withBool) {
  // Tested first because VariantChangeType would also accept text such as "12". An accepted
  // VARIANT_TRUE becomes -1.
  if (!IsIntegerArgument(v, withBool)) return false;
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, &v, 0, VT_I4))) return false;
  value = converted.lVal;
  return true;
}

}  // namespace dbgwin
