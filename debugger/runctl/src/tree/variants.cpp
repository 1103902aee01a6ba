#include "tree/variants.h"

#include "oleaut/safearray.h"

namespace runctl {

VARIANT ShortVariant(SHORT value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

VARIANT LongVariant(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT BoolVariant(bool value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

VARIANT DispatchVariant(IDispatch* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = object;
  return v;
}

VARIANT ByRefVariant(VARIANT& target) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_VARIANT;
  v.pvarVal = &target;
  return v;
}

VARIANT EventListVariant(const std::vector<ULONG>& events) {
  VARIANT list;
  VariantInit(&list);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(events.size()));
  if (!array) return list;
  for (LONG i = 0; i < static_cast<LONG>(events.size()); ++i) {
    ULONG event = events[static_cast<std::size_t>(i)];
    SafeArrayPutElement(array, &i, &event);
  }
  list.vt = VT_ARRAY | VT_UI4;
  list.parray = array;
  return list;
}

}  // namespace runctl
