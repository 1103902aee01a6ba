#include "conn/liveobjects.h"

#include "dbgfunc/commands.h"
#include "oleaut/bstr.h"

namespace runctl::conn {

LiveObjectSet::LiveObjectSet(const LiveObjects& objects) : objects_(objects) {
  for (IDispatch* object : {objects_.manager, objects_.execution, objects_.target, objects_.memory, objects_.kavel,
                            objects_.event, objects_.registers, objects_.omf})
    if (object) object->AddRef();
}

LiveObjectSet::~LiveObjectSet() {
  for (IDispatch* object : {objects_.manager, objects_.execution, objects_.target, objects_.memory, objects_.kavel,
                            objects_.event, objects_.registers, objects_.omf})
    if (object) object->Release();
}

std::string TakeText(BSTR text) {
  std::string value = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return value;
}

VARIANT UI4Value(ULONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UI4;
  v.ulVal = value;
  return v;
}

HRESULT CallNamedFunction(IDispatch* object, const std::string& name, const VARIANT& argument, VARIANT* result) {
  if (!object) return DISP_E_UNKNOWNNAME;
  pilothub::IDebugCommon* common = nullptr;
  if (FAILED(object->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(&common))) || !common)
    return E_NOINTERFACE;
  CComBSTR text(name);
  LONG id = -1;
  HRESULT hr = common->GetFunctionIdByName(text.m_str, &id);
  if (FAILED(hr) || id < 0)
    hr = DISP_E_UNKNOWNNAME;
  else
    hr = common->CallFunction(id, argument, result);
  common->Release();
  return hr;
}

HRESULT CallNamedFunction(IDispatch* object, const std::string& name, const VARIANT& argument, LONG& value) {
  VARIANT result, number;
  VariantInit(&result);
  VariantInit(&number);
  const HRESULT hr = CallNamedFunction(object, name, argument, &result);
  if (SUCCEEDED(hr) && SUCCEEDED(VariantChangeType(&number, &result, 0, VT_I4))) value = number.lVal;
  VariantClear(&result);
  return hr;
}

}  // namespace runctl::conn
