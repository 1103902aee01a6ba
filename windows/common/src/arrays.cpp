#include "dbgwin/arrays.h"

#include "oleaut/bstr.h"

namespace dbgwin {

namespace {

template <class T>
bool ReadArray(SAFEARRAY* array, std::vector<T>& out) {
  out.clear();
  if (!array || SafeArrayGetDim(array) != 1) return false;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    T element = 0;
    if (FAILED(SafeArrayGetElement(array, &i, &element))) {
      out.clear();
      return false;
    }
    out.push_back(element);
  }
  return true;
}

}  // namespace

bool ReadIdArray(SAFEARRAY* array, std::vector<std::uint32_t>& out) { return ReadArray(array, out); }

bool ReadByteArray(SAFEARRAY* array, std::vector<std::uint8_t>& out) { return ReadArray(array, out); }

VARIANT IdArrayRef(SAFEARRAY** array) {
  *array = nullptr;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_ARRAY | VT_UI4;
  v.pparray = array;
  return v;
}

bool TakeIdList(const std::function<HRESULT(VARIANT)>& call, std::vector<std::uint32_t>& out) {
  SAFEARRAY* array = nullptr;
  out.clear();
  const HRESULT hr = call(IdArrayRef(&array));
  if (!array) return false;
  const bool read = SUCCEEDED(hr) && ReadIdArray(array, out);
  SafeArrayDestroy(array);
  return read;
}

std::vector<std::string> ReadNameArray(SAFEARRAY* array) {
  std::vector<std::string> names;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    BSTR name = nullptr;
    if (SUCCEEDED(SafeArrayGetElement(array, &i, &name))) names.push_back(zo::AnsiFromBstr(name));
    SysFreeString(name);
  }
  return names;
}

std::vector<std::string> TakeNameList(const std::function<HRESULT(VARIANT)>& call) {
  SAFEARRAY* array = nullptr;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  v.pparray = &array;
  std::vector<std::string> names;
  if (FAILED(call(v)) || !array) {
    if (array) SafeArrayDestroy(array);
    return names;
  }
  names = ReadNameArray(array);
  SafeArrayDestroy(array);
  return names;
}

VARIANT MakeIdArray(const std::vector<std::uint32_t>& ids) {
  VARIANT v;
  VariantInit(&v);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(ids.size()));
  if (!array) return v;
  for (LONG i = 0; i < static_cast<LONG>(ids.size()); ++i) {
    std::uint32_t id = ids[static_cast<std::size_t>(i)];
    SafeArrayPutElement(array, &i, &id);
  }
  v.vt = VT_ARRAY | VT_UI4;
  v.parray = array;
  return v;
}

VARIANT MakeIdList(const std::vector<std::uint32_t>& ids) {
  if (ids.size() != 1) return MakeIdArray(ids);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UI4;
  v.ulVal = ids[0];
  return v;
}

VARIANT MakeNameArray(const std::vector<std::string>& names) {
  VARIANT v;
  VariantInit(&v);
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
  if (!array) return v;
  for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
    BSTR name = zo::BstrFromAnsi(names[static_cast<std::size_t>(i)]);
    SafeArrayPutElement(array, &i, name);
    SysFreeString(name);
  }
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = array;
  return v;
}

}  // namespace dbgwin
