// The Omf object's look-ups through new section, source and
// current-position objects.
#include <vector>

#include "oleaut/bstr.h"
#include "symbols/memimage.h"
#include "symstore/omfobject.h"
#include "symstore/omfplace.h"

#include "modelcommon.h"

namespace symstore {
namespace {

zc::ComPtr<zc::ComObject<COmfSource>> SourceAt(LONG address, HRESULT& hr) {
  return AttachedModelObject<COmfSource>(hr, AttachAt(address));
}

}  // namespace

HRESULT COmf::GetSource(LONG address, IDispatch** object) {
  return HandOutAttached<COmfSource>(object, AttachAt(address));
}

HRESULT COmf::GetSourceByName(BSTR name, IDispatch** object) {
  return HandOutAttached<COmfSource>(object, AttachNamed(name));
}

HRESULT COmf::GetSection(LONG address, IDispatch** object) {
  return HandOutAttached<COmfSection>(object, AttachAt(address));
}

HRESULT COmf::GetSectionByName(BSTR name, IDispatch** object) {
  return HandOutAttached<COmfSection>(object, AttachNamed(name));
}

HRESULT COmf::GetCurrent(LONG address, IDispatch** object) {
  return HandOutAttached<COmfCurrent>(object, AttachAt(address));
}

HRESULT COmf::GetSourceNameAt(LONG address, BSTR* text) {
  return AskAttached<COmfSource>(text, AttachAt(address), &COmfSource::GetName);
}

HRESULT COmf::GetSectionNameAt(LONG address, BSTR* text) {
  return AskAttached<COmfSection>(text, AttachAt(address), &COmfSection::GetName);
}

HRESULT COmf::GetLineAt(LONG address, LONG* line) {
  if (!line) return E_POINTER;
  *line = 0;
  HRESULT hr = S_OK;
  auto source = SourceAt(address, hr);
  return hr == S_OK ? source->GetLineOfAddress(address, line, nullptr) : hr;
}

HRESULT COmf::GetLineAndColumnAt(LONG address, LONG* line, LONG* column) {
  if (!line) return E_POINTER;
  *line = 0;
  if (column) *column = -1;
  HRESULT hr = S_OK;
  auto source = SourceAt(address, hr);
  return hr == S_OK ? source->GetLineAndColumn(address, line, column, nullptr) : hr;
}

HRESULT COmf::GetPositionAt(LONG address, BSTR* module, BSTR* source, BSTR* function, LONG* line) {
  if (module) {
    const HRESULT hr = GetModuleNameAt(address, module);
    if (hr != S_OK) return hr;
  }
  if (source) GetSourceNameAt(address, source);
  if (function) GetFunctionNameAt(address, function);
  if (line) GetLineAt(address, line);
  return S_OK;
}

HRESULT COmf::GetModuleNameOfSource(BSTR name, BSTR* module) {
  return AskAttached<COmfSource>(module, AttachNamed(name), &COmfSource::GetModuleName);
}

HRESULT COmf::GetSourceLanguage(BSTR name, LONG* language) {
  if (!language) return E_POINTER;
  *language = -1;
  HRESULT hr = S_OK;
  auto source = AttachedModelObject<COmfSource>(hr, AttachNamed(name));
  return hr == S_OK ? source->GetLanguage(language) : S_FALSE;
}

HRESULT COmf::GetSectionKindAt(LONG address, LONG* kind) {
  if (!kind) return E_POINTER;
  HRESULT hr = S_OK;
  auto section =
      AttachedModelObject<COmfSection>(hr, [address](COmfSection& s) { return s.AttachByModuleAddress(address); });
  return hr == S_OK ? section->GetKind(kind) : hr;
}

HRESULT COmf::GetImageSections(LONG image, LONG start, LONG length, VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  CSymStoreAreaManager* manager = GetImage(static_cast<DWORD>(image));
  if (!manager) return S_FALSE;
  std::vector<IDispatch*> made;
  for (INT_PTR i = 0; i < manager->m_areas.GetSize(); ++i) {
    CSymStoreArea* area = manager->m_areas.GetAt(i);
    DWORD first = static_cast<DWORD>(start);
    DWORD size = static_cast<DWORD>(length);
    if (!area || !area->m_inUse || size == 0 || !area->Clip(first, size)) continue;
    IDispatch* section = nullptr;
    if (NewImageSection(first, size, &section) == S_OK && section) made.push_back(section);
  }
  if (made.empty()) return S_OK;
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(made.size()));
  for (LONG i = 0; i < static_cast<LONG>(made.size()); ++i) {
    if (array) SafeArrayPutElement(array, &i, made[static_cast<size_t>(i)]);
    made[static_cast<size_t>(i)]->Release();
  }
  if (!array) return E_OUTOFMEMORY;
  value->vt = VT_ARRAY | VT_DISPATCH;
  value->parray = array;
  return S_OK;
}

}  // namespace symstore
