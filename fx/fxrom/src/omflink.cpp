#include "omflink.h"

#include "addin/interfaces.h"
#include "flashfunction.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"

namespace fxrom {

namespace {
const IID kIidOmf = zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}");
}  // namespace

bool OmfLink::Open() {
  if (omf_) return true;
  auto* app = ThePartners().Application();
  if (!app) return false;
  zc::ComPtr<IDispatch> object;
  CComBSTR name("SymStore.Omf");
  if (FAILED(app->get_Object(name, &object)) || !object) return false;
  object->QueryInterface(kIidOmf, reinterpret_cast<void**>(&omf_));
  return static_cast<bool>(omf_);
}

HRESULT OmfLink::LoadImage(const std::string& path, LONG& image) {
  image = 0;
  if (!Open()) return kFailure;
  CComBSTR file(path);
  return zo::Invoke(omf_.Get(), "LoadMemoryImage", DISPATCH_METHOD, {CComVariant(file), zo::ByRef(&image)});
}

HRESULT OmfLink::ReleaseImage(LONG image) {
  if (!Open()) return kFailure;
  return zo::Invoke(omf_.Get(), "ReleaseMemoryImage", DISPATCH_METHOD, {CComVariant(image)});
}

HRESULT OmfLink::Sections(LONG image, ULONG start, ULONG length, std::vector<zc::ComPtr<IDispatch>>& out, bool& listed,
                          bool& empty) {
  listed = empty = false;
  if (!Open()) return kFailure;
  CComVariant answer;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &answer;
  const HRESULT hr = zo::Invoke(
      omf_.Get(), "GetImageSections", DISPATCH_METHOD,
      {CComVariant(image), CComVariant(static_cast<LONG>(start)), CComVariant(static_cast<LONG>(length)), ref});
  if (hr != S_OK) return hr;
  if (answer.vt != (VT_ARRAY | VT_DISPATCH) || !answer.parray) return S_OK;
  listed = true;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(answer.parray, 1, &lo);
  SafeArrayGetUBound(answer.parray, 1, &hi);
  empty = hi < lo;
  for (LONG i = lo; i <= hi; ++i) {
    IDispatch* element = nullptr;
    if (FAILED(SafeArrayGetElement(answer.parray, &i, &element)) || !element) continue;
    out.emplace_back(element);
    element->Release();
  }
  return S_OK;
}

HRESULT OmfLink::ReadSection(LONG image, IDispatch* section, SectionPiece& piece) {
  if (!Open()) return kFailure;
  ULONG start = 0, size = 0;
  SectionRange(section, start, size);
  LONG actualStart = 0, actualSize = 0;
  CComVariant bytes;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &bytes;
  const HRESULT hr =
      zo::Invoke(omf_.Get(), "GetMemoryImageBytes", DISPATCH_METHOD,
                 {CComVariant(image), CComVariant(static_cast<LONG>(start)), CComVariant(static_cast<LONG>(size)),
                  CComVariant(static_cast<LONG>(-1)), zo::ByRef(&actualStart), zo::ByRef(&actualSize), ref});
  if (hr != S_OK) return kFailure;
  piece.start = start;
  piece.bytes.clear();
  if (bytes.vt == (VT_ARRAY | VT_UI1) && bytes.parray) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(bytes.parray, 1, &lo);
    SafeArrayGetUBound(bytes.parray, 1, &hi);
    piece.bytes.resize(static_cast<std::size_t>(hi - lo + 1));
    for (LONG i = lo; i <= hi; ++i)
      SafeArrayGetElement(bytes.parray, &i, &piece.bytes[static_cast<std::size_t>(i - lo)]);
  }
  return S_OK;
}

void SectionRange(IDispatch* section, ULONG& start, ULONG& size) {
  LONG s = 0, z = 0;
  zo::Invoke(section, "GetStartAddress", DISPATCH_METHOD, {zo::ByRef(&s)});
  zo::Invoke(section, "GetSize", DISPATCH_METHOD, {zo::ByRef(&z)});
  start = static_cast<ULONG>(s);
  size = static_cast<ULONG>(z);
}

}  // namespace fxrom
