/*
 * Keeps counted references to the debugger server's objects and turns their VARIANT and SAFEARRAY
 * answers into plain vectors and numbers. LiveObjectSet takes its references at construction and
 * drops them at destruction, while the free functions work on an object passed per call and keep
 * nothing. The array readers start from an empty range, so failed bounds queries yield no
 * elements, and they free the returned array on success and failure alike.
 */
#include "conn/liveobjects.h"

#include "dbgfunc/commands.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"

namespace runctl::conn {

LiveObjectSet::LiveObjectSet(const LiveObjects& objects) : objects_(objects) {
  // This list and the destructor's must name the same members, or a reference leaks or is released
  // once too often.
  for (IDispatch* object : {objects_.manager, objects_.execution, objects_.target, objects_.memory, objects_.kavel,
                            objects_.event, objects_.registers, objects_.omf})
    if (object) object->AddRef();
}

LiveObjectSet::~LiveObjectSet() {
  for (IDispatch* object : {objects_.manager, objects_.execution, objects_.target, objects_.memory, objects_.kavel,
                            objects_.event, objects_.registers, objects_.omf})
    if (object) object->Release();
}

bool ReadTargetMemoryBytes(IDispatch* memory, ULONG address, ULONG count, std::vector<BYTE>& bytes) {
  bytes.clear();
  if (!memory) return false;
  VARIANT data;
  VariantInit(&data);
  const HRESULT hr = static_cast<pilothub::IMemoryCommand*>(memory)->ReadMemoryArrayEx(
      static_cast<LONG>(address), static_cast<LONG>(count), 0, &data);
  // True means that an array came back, not that it has count elements; a caller that needs them
  // all compares bytes.size() with count.
  const bool ok = SUCCEEDED(hr) && (data.vt & VT_ARRAY) && data.parray;
  if (ok) {
    LONG low = 0, high = -1;
    SafeArrayGetLBound(data.parray, 1, &low);
    SafeArrayGetUBound(data.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
      BYTE value = 0;
      if (SUCCEEDED(SafeArrayGetElement(data.parray, &i, &value))) bytes.push_back(value);
    }
  }
  VariantClear(&data);
  return ok;
}

VARIANT UI4Value(ULONG value) { return VariantOf(VT_UI4, &VARIANT::ulVal, value); }

VARIANT UI4ListVariant(const std::vector<ULONG>& values) {
  VARIANT list;
  VariantInit(&list);
  // An empty vector still gives an array, with no elements.
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(values.size()));
  if (!array) return list;
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
    ULONG value = values[static_cast<std::size_t>(i)];
    SafeArrayPutElement(array, &i, &value);
  }
  list.vt = VT_ARRAY | VT_UI4;
  list.parray = array;
  return list;
}

HRESULT AskHandleList(const std::function<HRESULT(VARIANT)>& call, std::vector<ULONG>& handles) {
  SAFEARRAY* array = nullptr;
  // The VARIANT goes by value but points at the local array variable, so an array the callee
  // creates lands here and is destroyed below.
  VARIANT list = VariantOf(VT_BYREF | VT_ARRAY | VT_UI4, &VARIANT::pparray, &array);
  const HRESULT hr = call(list);
  if (SUCCEEDED(hr) && array) {
    LONG low = 0, high = -1;
    SafeArrayGetLBound(array, 1, &low);
    SafeArrayGetUBound(array, 1, &high);
    for (LONG i = low; i <= high; ++i) {
      ULONG handle = 0;
      if (SUCCEEDED(SafeArrayGetElement(array, &i, &handle))) handles.push_back(handle);
    }
  }
  if (array) SafeArrayDestroy(array);
  return hr;
}

HRESULT CallNamedFunction(IDispatch* object, const std::string& name, const VARIANT& argument, VARIANT* result) {
  if (!object) return DISP_E_UNKNOWNNAME;
  pilothub::IDebugCommon* common = nullptr;
  if (FAILED(object->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(&common))) || !common)
    return E_NOINTERFACE;
  CComBSTR text(name);
  LONG id = -1;
  HRESULT hr = common->GetFunctionIdByName(text.m_str, &id);
  // A lookup that succeeds but leaves the id at -1 also counts as an unknown name.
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
  // A result that does not convert to VT_I4 leaves value as the caller set it.
  if (SUCCEEDED(hr) && SUCCEEDED(VariantChangeType(&number, &result, 0, VT_I4))) value = number.lVal;
  VariantClear(&result);
  return hr;
}

}  // namespace runctl::conn
