/*
 * Wraps plain C++ values as VARIANTs through conn::VariantOf, which is given a type tag and the
 * union member that goes with it; event lists go through conn::UI4ListVariant instead.
 */
#include "tree/variants.h"

#include "conn/liveobjects.h"
#include "oleaut/safearray.h"

namespace runctl {

VARIANT ShortVariant(SHORT value) { return conn::VariantOf(VT_I2, &VARIANT::iVal, value); }

VARIANT LongVariant(LONG value) { return conn::VariantOf(VT_I4, &VARIANT::lVal, value); }

VARIANT BoolVariant(bool value) {
  // VARIANT_TRUE is -1, not 1, so the value is mapped rather than cast.
  return conn::VariantOf(VT_BOOL, &VARIANT::boolVal, value ? VARIANT_TRUE : VARIANT_FALSE);
}

VARIANT DispatchVariant(IDispatch* object) { return conn::VariantOf(VT_DISPATCH, &VARIANT::pdispVal, object); }

// The result holds only the address of target, so target has to outlive the call it is passed to.
VARIANT ByRefVariant(VARIANT& target) { return conn::VariantOf(VT_BYREF | VT_VARIANT, &VARIANT::pvarVal, &target); }

VARIANT EventListVariant(const std::vector<ULONG>& events) { return conn::UI4ListVariant(events); }

}  // namespace runctl
