// GUID texts, task memory and object identity.
#include <cstdlib>
#include <cstring>
#include <string>

#include "com/comptr.h"
#include "com/objbase.h"
#include "win/text.h"

namespace {

constexpr int kGuidChars = 39;  // braces, 36 characters and the NUL

// The braced form only; false for anything else (a NULL text included).
bool ParseBraced(LPCOLESTR text, GUID& out) {
  if (!text) return false;
  std::string ascii;
  for (int i = 0; text[i]; ++i) {
    if (text[i] > 0x7F || i >= kGuidChars) return false;
    ascii.push_back(static_cast<char>(text[i]));
  }
  if (ascii.size() != 38 || ascii.front() != '{') return false;
  return zc::ParseGuid(ascii, out);
}

LPOLESTR TaskString(const std::u16string& text) {
  auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (!p) return nullptr;
  std::memcpy(p, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
  return p;
}

}  // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size) {
  if (!buffer || size < kGuidChars) return 0;
  std::string text = zc::FormatGuid(guid);
  for (int i = 0; i < kGuidChars - 1; ++i) buffer[i] = static_cast<OLECHAR>(text[static_cast<std::size_t>(i)]);
  buffer[kGuidChars - 1] = 0;
  return kGuidChars;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
  if (!text) return E_INVALIDARG;
  OLECHAR buffer[kGuidChars];
  StringFromGUID2(clsid, buffer, kGuidChars);
  *text = TaskString(buffer);
  return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT StringFromIID(REFIID iid, LPOLESTR* text) { return StringFromCLSID(iid, text); }

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
  if (!clsid) return E_INVALIDARG;
  if (!text) {
    *clsid = CLSID_NULL;
    return S_OK;
  }
  if (text[0] == u'{') {
    if (ParseBraced(text, *clsid)) return S_OK;
    *clsid = CLSID_NULL;
    return CO_E_CLASSSTRING;
  }
  // Not a braced GUID: a ProgID.
  HRESULT hr = CLSIDFromProgID(text, clsid);
  if (FAILED(hr)) {
    *clsid = CLSID_NULL;
    return CO_E_CLASSSTRING;
  }
  return S_OK;
}

HRESULT CLSIDFromString(const char* text, LPCLSID clsid) {
  if (!text) return CLSIDFromString(static_cast<LPCOLESTR>(nullptr), clsid);
  return CLSIDFromString(zw::ToWide(text).c_str(), clsid);
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) {
  if (!iid) return E_INVALIDARG;
  if (!text) {
    *iid = IID_NULL;
    return S_OK;
  }
  if (ParseBraced(text, *iid)) return S_OK;
  *iid = IID_NULL;
  return E_INVALIDARG;
}

LPVOID CoTaskMemAlloc(SIZE_T bytes) { return std::malloc(bytes ? bytes : 1); }

LPVOID CoTaskMemRealloc(LPVOID p, SIZE_T bytes) {
  if (!p) return CoTaskMemAlloc(bytes);
  if (bytes == 0) {
    std::free(p);
    return nullptr;
  }
  return std::realloc(p, bytes);
}

void CoTaskMemFree(LPVOID p) { std::free(p); }

namespace zc {

bool IsSameObject(IUnknown* a, IUnknown* b) {
  if (!a || !b) return a == b;
  ComPtr<IUnknown> ua, ub;
  if (FAILED(a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ua))) ||
      FAILED(b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ub))))
    return false;
  return ua == ub;
}

}  // namespace zc
