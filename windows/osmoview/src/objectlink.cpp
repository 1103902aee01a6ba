#include "objectlink.h"

#include <vector>

#include "dbgwin/arrays.h"
#include "com/comptr.h"
#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "symstore/iomf.h"
#include "symstore/omfmodel.h"

namespace osmo {
namespace {

const IID kIidOmfSection = zc::MakeGuid("{1D50AB01-00C3-11D4-A138-080090000179}");

BSTR TextAnswer(IDispatch* omf, const char* member, DWORD address) {
  BSTR text = nullptr;
  if (omf) zo::Invoke(omf, member, DISPATCH_METHOD, {CComVariant(static_cast<LONG>(address)), zo::ByRef(&text)});
  return text ? text : SysAllocString(u"");
}

LONG LongMember(IDispatch* object, const char* member) {
  LONG value = 0;
  zo::Invoke(object, member, DISPATCH_METHOD, {zo::ByRef(&value)});
  return value;
}

// The elements of a one-dimensional byte array; false for any other answer.
bool ArrayBytes(const VARIANT& v, std::vector<BYTE>& out) {
  return v.vt == (VT_ARRAY | VT_UI1) && dbgwin::ReadByteArray(v.parray, out);
}

}  // namespace

CObjectFileLink& ObjectLink() {
  static CObjectFileLink link;
  return link;
}

int CObjectFileLink::BindObjectFileLink(zaddin::IApplication* app) {
  Release();
  if (!app) return 0;
  zc::ComPtr<IDispatch> object;
  CComBSTR name("SymStore.Omf");
  const int bound = SUCCEEDED(app->get_Object(name, &object)) && object ? Bind(object.Get()) : 0;
  app->Release();
  return bound;
}

int CObjectFileLink::Bind(IUnknown* omf) {
  Release();
  if (!omf) return 0;
  IDispatch* program = nullptr;
  if (FAILED(omf->QueryInterface(symstore::IID_IOmf, reinterpret_cast<void**>(&program))) || !program) return 0;
  omf_ = program;
  return 1;
}

void CObjectFileLink::Release() {
  if (omf_) omf_->Release();
  omf_ = nullptr;
}

LONG CObjectFileLink::GetSymbolAddress(const char* name) const {
  if (!omf_) return -1;
  BSTR text = zo::BstrFromAnsi(name ? name : "");
  if (!text) return -1;
  LONG address = -1;
  const HRESULT hr =
      zo::Invoke(omf_, "GetSymbolAddress", DISPATCH_METHOD, {CComVariant(CComBSTR(text)), zo::ByRef(&address)});
  SysFreeString(text);
  return hr == S_OK ? address : -1;
}

LONG CObjectFileLink::GetTypeSize(const char* typeName, LONG scope) const {
  zc::ComPtr<IDispatch> type;
  if (FAILED(CoCreateInstance(symstore::CLSID_OmfType, nullptr, CLSCTX_INPROC_SERVER, symstore::IID_IOmfType,
                              reinterpret_cast<void**>(&type))) ||
      !type)
    return 0;
  CComBSTR name(typeName ? typeName : "");
  if (zo::Invoke(type.Get(), "AttachByName", DISPATCH_METHOD, {CComVariant(name), CComVariant(scope)}) != S_OK)
    return 0;
  LONG size = 0;
  if (zo::Invoke(type.Get(), "GetSize", DISPATCH_METHOD, {zo::ByRef(&size)}) != S_OK) return 0;
  return size;
}

CString CObjectFileLink::GetSymbolNameAt(DWORD address) const {
  if (!omf_) return CString();
  CComVariant names;
  if (FAILED(zo::Invoke(omf_, "GetSymbolNamesAtAddress", DISPATCH_METHOD,
                        {CComVariant(static_cast<LONG>(address)), zo::ByRef<VARIANT>(&names)})))
    return CString();
  if (names.vt != (VT_ARRAY | VT_BSTR) || !names.parray) return CString();
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(names.parray, 1, &lo);
  SafeArrayGetUBound(names.parray, 1, &hi);
  if (hi < lo) return CString();
  BSTR first = nullptr;
  SafeArrayGetElement(names.parray, &lo, &first);
  CString text(zo::AnsiFromBstr(first).c_str());
  SysFreeString(first);
  return text;
}

BSTR CObjectFileLink::GetSourceFileAt(DWORD address) const { return TextAnswer(omf_, "GetSourceNameAt", address); }

BSTR CObjectFileLink::GetFunctionNameAt(DWORD address) const { return TextAnswer(omf_, "GetFunctionNameAt", address); }

LONG CObjectFileLink::GetSourceLineAt(DWORD address) const {
  if (!omf_) return 0;
  LONG line = 0;
  if (FAILED(
          zo::Invoke(omf_, "GetLineAt", DISPATCH_METHOD, {CComVariant(static_cast<LONG>(address)), zo::ByRef(&line)})))
    return 0;
  return line;
}

CString CObjectFileLink::GetProgramFileName() const {
  if (!omf_) return CString();
  BSTR name = nullptr;
  zo::Invoke(omf_, "GetFileName", DISPATCH_METHOD, {zo::ByRef(&name)});
  CString text(zo::AnsiFromBstr(name).c_str());
  SysFreeString(name);
  return text;
}

LONG CObjectFileLink::GetProgramTimeStamp(SYSTEMTIME& time) const {
  if (!omf_) return E_FAIL;
  CComVariant stamp;
  const HRESULT hr = zo::Invoke(omf_, "GetCreationTime", DISPATCH_METHOD, {zo::ByRef<VARIANT>(&stamp)});
  if (hr != S_OK) return hr;
  if (!(stamp.vt & VT_ARRAY) || !stamp.parray) return E_FAIL;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(stamp.parray, 1, &lo);
  SafeArrayGetUBound(stamp.parray, 1, &hi);
  if (hi - lo + 1 < 6) return E_FAIL;
  WORD fields[6] = {};
  for (LONG i = 0; i < 6; ++i) {
    LONG at = lo + i;
    CComVariant element;
    if ((stamp.vt & VT_TYPEMASK) == VT_VARIANT) {
      SafeArrayGetElement(stamp.parray, &at, &element);
    } else {
      element.vt = stamp.vt & VT_TYPEMASK;
      SafeArrayGetElement(stamp.parray, &at, &element.lVal);
    }
    CComVariant number;
    if (SUCCEEDED(VariantChangeType(&number, &element, 0, VT_I4))) fields[i] = static_cast<WORD>(number.lVal);
  }
  time.wYear = fields[0];
  time.wMonth = fields[1];
  time.wDay = fields[2];
  time.wHour = fields[3];
  time.wMinute = fields[4];
  time.wSecond = fields[5];
  time.wDayOfWeek = 0;
  return 1;
}

int CObjectFileLink::ReadProgramImage(DWORD address, DWORD count, BYTE* buffer) const {
  if (!omf_ || !buffer) return 0;
  LONG kind = -1;
  if (FAILED(zo::Invoke(omf_, "GetSectionKindAt", DISPATCH_METHOD,
                        {CComVariant(static_cast<LONG>(address)), zo::ByRef(&kind)})))
    kind = -1;
  if (kind == -1 || kind == 4) return 0;
  CComVariant sections;
  if (FAILED(zo::Invoke(omf_, "GetImageSections", DISPATCH_METHOD,
                        {CComVariant(LONG{0}), CComVariant(static_cast<LONG>(address)),
                         CComVariant(static_cast<LONG>(count)), zo::ByRef<VARIANT>(&sections)})))
    return 0;
  if (sections.vt != (VT_ARRAY | VT_DISPATCH) || !sections.parray) return 0;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(sections.parray, 1, &lo);
  SafeArrayGetUBound(sections.parray, 1, &hi);
  DWORD written = 0;
  DWORD previousEnd = 0;
  for (LONG i = lo; i <= hi; ++i) {
    zc::ComPtr<IDispatch> element;
    if (FAILED(SafeArrayGetElement(sections.parray, &i, &element)) || !element) return 0;
    zc::ComPtr<IDispatch> section;
    if (FAILED(element->QueryInterface(kIidOmfSection, reinterpret_cast<void**>(&section))) || !section) return 0;
    const DWORD start = static_cast<DWORD>(LongMember(section.Get(), "GetStartAddress"));
    const DWORD size = static_cast<DWORD>(LongMember(section.Get(), "GetSize"));
    if (i != lo && start > previousEnd + 1) {
      const DWORD gap = start - previousEnd - 1;
      for (DWORD k = 0; k < gap && written < count; ++k) buffer[written++] = 0xCD;
    }
    previousEnd = static_cast<DWORD>(LongMember(section.Get(), "GetEndAddress"));
    LONG gotStart = 0, gotCount = 0;
    CComVariant bytes;
    zo::Invoke(omf_, "GetMemoryImageBytes", DISPATCH_METHOD,
               {CComVariant(LONG{0}), CComVariant(static_cast<LONG>(start)), CComVariant(static_cast<LONG>(size)),
                CComVariant(LONG{0}), zo::ByRef(&gotStart), zo::ByRef(&gotCount), zo::ByRef<VARIANT>(&bytes)});
    std::vector<BYTE> data;
    if (!ArrayBytes(bytes, data)) return 0;
    for (BYTE b : data) {
      if (written >= count) break;  // never past the caller's buffer
      buffer[written++] = b;
    }
  }
  return 1;
}

}  // namespace osmo
