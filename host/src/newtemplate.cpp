#include "zelt/newtemplate.h"

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/variant.h"

namespace zelt {

void TemplatePutText(IDispatch* object, DISPID id, const std::string& text) {
  zo::Invoke(object, id, DISPATCH_PROPERTYPUT, {CComVariant(text.c_str())});
}

void TemplatePutLong(IDispatch* object, DISPID id, LONG value) {
  zo::Invoke(object, id, DISPATCH_PROPERTYPUT, {CComVariant(value)});
}

void TemplatePutByte(IDispatch* object, DISPID id, BYTE value) {
  zo::Invoke(object, id, DISPATCH_PROPERTYPUT, {CComVariant(value)});
}

void TemplatePutUnknown(IDispatch* object, DISPID id, IDispatch* value) {
  if (!value) return;
  zo::Invoke(object, id, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<IUnknown*>(value))});
}

LONG TemplateGetLong(IDispatch* object, DISPID id) {
  CComVariant result;
  if (FAILED(zo::Invoke(object, id, DISPATCH_PROPERTYGET, {}, &result))) return 0;
  if (FAILED(VariantChangeType(&result, &result, 0, VT_I4))) return 0;
  return result.lVal;
}

void TemplateGetTypeKind(IDispatch* object, DISPID id, LONG kind, std::string& name, LONG& bitmapId) {
  BSTR text = nullptr;
  LONG bitmap = 0;
  VARIANT args[3];
  for (VARIANT& v : args) VariantInit(&v);
  args[0].vt = VT_BSTR | VT_BYREF;
  args[0].pbstrVal = &text;
  args[1].vt = VT_I4 | VT_BYREF;
  args[1].plVal = &bitmap;
  args[2].vt = VT_I4;
  args[2].lVal = kind;
  zo::Invoke(object, id, DISPATCH_METHOD, args, 3);
  name = text ? zo::AnsiFromBstr(text) : std::string();
  if (text) SysFreeString(text);
  bitmapId = bitmap;
}

BYTE TemplateCall(IDispatch* object, DISPID id, LONG kind, WORD flags) {
  CComVariant result;
  if (FAILED(zo::Invoke(object, id, flags, {CComVariant(kind)}, &result))) return 0;
  if (FAILED(VariantChangeType(&result, &result, 0, VT_UI1))) return 0;
  return result.bVal;
}

}  // namespace zelt
