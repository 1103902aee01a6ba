#include "fxcommon/tuninginfo.h"

#include "com/objbase.h"
#include "fxcommon/partners.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"

namespace fxc {

zc::ComPtr<IDispatch> NewTuningInfo() {
  zc::ComPtr<IDispatch> point;
  void* raw = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_TuningInfo, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &raw)) && raw)
    point.Attach(static_cast<IDispatch*>(raw));
  return point;
}

namespace {

LONG GetLong(IDispatch* point, const char* name) {
  CComVariant value;
  if (!point || FAILED(zo::Invoke(point, name, DISPATCH_PROPERTYGET, {}, &value)) ||
      FAILED(VariantChangeType(&value, &value, 0, VT_I4)))
    return 0;
  return value.lVal;
}

void PutLong(IDispatch* point, const char* name, LONG value) {
  if (point) zo::Invoke(point, name, DISPATCH_PROPERTYPUT, {CComVariant(value)});
}

}  // namespace

std::string TuningPoint::Name() const {
  CComVariant value;
  if (!point_ || FAILED(zo::Invoke(point_, "Name", DISPATCH_PROPERTYGET, {}, &value)) || value.vt != VT_BSTR) return {};
  return TextOf(value.bstrVal);
}

void TuningPoint::PutDataType(LONG type) const { PutLong(point_, "DataType", type); }

std::string TuningPoint::ValueText(bool* none) const {
  CComVariant value;
  const bool ok = point_ && SUCCEEDED(zo::Invoke(point_, "ValueText", DISPATCH_PROPERTYGET, {}, &value)) &&
                  value.vt == VT_BSTR && value.bstrVal;
  if (none) *none = !ok;
  return ok ? TextOf(value.bstrVal) : std::string();
}

void TuningPoint::PutValueText(const std::string& text, bool none) const {
  if (!point_) return;
  CComVariant value;
  value.vt = VT_BSTR;
  value.bstrVal = none ? nullptr : NewBstr(text);
  zo::Invoke(point_, "ValueText", DISPATCH_PROPERTYPUT, {value});
}

LONG TuningPoint::Mode() const { return GetLong(point_, "Mode"); }
void TuningPoint::PutMode(LONG mode) const { PutLong(point_, "Mode", mode); }
void TuningPoint::PutSize(LONG size) const { PutLong(point_, "Size", size); }

HRESULT TuningPoint::CheckSetting(LONG* error) const {
  // By VARIANT reference: the point declares its error number as it likes.
  CComVariant number(LONG{0});
  const HRESULT hr =
      point_ ? zo::Invoke(point_, "CheckSetting", DISPATCH_METHOD, {zo::ByRef(static_cast<VARIANT*>(&number))})
             : E_POINTER;
  if (error) *error = SUCCEEDED(VariantChangeType(&number, &number, 0, VT_I4)) ? number.lVal : 0;
  return hr;
}

HRESULT TuningPoint::CheckValue(const std::string& text) const {
  if (!point_) return E_POINTER;
  return zo::Invoke(point_, "CheckValue", DISPATCH_METHOD, {CComVariant(text.c_str())});
}

HRESULT TuningPoint::WriteSetting(LONG number) const {
  return point_ ? zo::Invoke(point_, "WriteSetting", DISPATCH_METHOD, {CComVariant(number)}) : E_POINTER;
}

HRESULT TuningPoint::WriteValue(LONG command) const {
  return point_ ? zo::Invoke(point_, "WriteValue", DISPATCH_METHOD, {CComVariant(command)}) : E_POINTER;
}

bool TuningPoint::IsSet() const { return GetLong(point_, "IsSet") != 0; }

std::string TuningPoint::Serialize() const {
  BSTR text = nullptr;
  if (point_) zo::Invoke(point_, "Serialize", DISPATCH_METHOD, {zo::ByRef(&text)});
  std::string value = zo::TakeText(text);
  return value;
}

HRESULT TuningPoint::Deserialize(const std::string& text) const {
  return point_ ? zo::Invoke(point_, "Deserialize", DISPATCH_METHOD, {CComVariant(text.c_str())}) : E_POINTER;
}

HRESULT TuningPoint::CopyFrom(IDispatch* other) const {
  if (!point_) return E_POINTER;
  VARIANT from;
  VariantInit(&from);
  from.vt = VT_DISPATCH;
  from.pdispVal = other;
  return zo::Invoke(point_, "CopyFrom", DISPATCH_METHOD, {from});
}

}  // namespace fxc
