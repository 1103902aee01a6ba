// The Omf object's name lists: cached per load or asked of the reader each
// time, always under the reader lock.
#include <cstdint>
#include <functional>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "symstore/module.h"
#include "symstore/omfobject.h"
#include "symstore/picdialogs.h"

#include "modelcommon.h"

namespace symstore {
namespace {

using NameQuery = std::function<int(Omf&, CStringArray&)>;

HRESULT ClearOut(VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  return S_OK;
}

HRESULT ListAnswer(const CStringArray& names, VARIANT* value) {
  return StringListToVariant(names, *value) == 0 ? S_OK : S_FALSE;
}

HRESULT UncachedList(VARIANT* value, const NameQuery& query) {
  if (HRESULT hr = ClearOut(value); hr != S_OK) return hr;
  CStringArray names;
  {
    ReaderHold hold;
    Omf* reader = LoadedReader();
    if (!reader || !query(*reader, names)) return S_FALSE;
  }
  return ListAnswer(names, value);
}

}  // namespace

void COmf::EmptyNameCaches() {
  for (CStringArray& cache : m_nameCaches) cache.RemoveAll();
}

namespace {

HRESULT CachedList(CStringArray& cache, VARIANT* value, const NameQuery& query) {
  if (HRESULT hr = ClearOut(value); hr != S_OK) return hr;
  {
    ReaderHold hold;
    Omf* reader = LoadedReader();
    if (!reader) return S_FALSE;
    if (cache.GetSize() == 0) {
      CStringArray names;
      if (!query(*reader, names)) return S_FALSE;
      cache.Copy(names);
    }
  }
  return ListAnswer(cache, value);
}

}  // namespace

HRESULT COmf::GetModuleNames(VARIANT* value) {
  return CachedList(m_nameCaches[kModuleNames], value, [](Omf& r, CStringArray& n) { return r.GetModuleNames(n); });
}
HRESULT COmf::GetSourceNames(VARIANT* value) {
  return CachedList(m_nameCaches[kSourceNames], value, [](Omf& r, CStringArray& n) { return r.GetSourceNames(n); });
}
HRESULT COmf::GetIncludeSourceNames(VARIANT* value) {
  return CachedList(m_nameCaches[kIncludeSourceNames], value,
                    [](Omf& r, CStringArray& n) { return r.GetIncludeSourceNames(n); });
}
HRESULT COmf::GetGlobalVariableNames(VARIANT* value) {
  return CachedList(m_nameCaches[kGlobalVariableNames], value,
                    [](Omf& r, CStringArray& n) { return r.GetGlobalVariableNames(n); });
}
HRESULT COmf::GetStaticVariableNames(VARIANT* value) {
  return CachedList(m_nameCaches[kStaticVariableNames], value,
                    [](Omf& r, CStringArray& n) { return r.GetStaticVariableNames(n); });
}
HRESULT COmf::GetGlobalFunctionNames(VARIANT* value) {
  return CachedList(m_nameCaches[kGlobalFunctionNames], value,
                    [](Omf& r, CStringArray& n) { return r.GetGlobalFunctionNames(n, 0); });
}
HRESULT COmf::GetSectionNames(VARIANT* value) {
  return CachedList(m_nameCaches[kSectionNames], value, [](Omf& r, CStringArray& n) { return r.GetSectionNames(n); });
}
HRESULT COmf::GetPublicSymbolNames(VARIANT* value) {
  return CachedList(m_nameCaches[kPublicSymbolNames], value,
                    [](Omf& r, CStringArray& n) { return r.GetPublicSymbolNames(n); });
}
HRESULT COmf::GetMappedVariableNames(VARIANT* value) {
  return CachedList(m_nameCaches[kMappedVariableNames], value,
                    [](Omf& r, CStringArray& n) { return r.GetMappedVariableNames(n); });
}

HRESULT COmf::GetCode16SectionNames(VARIANT* value) {
  return UncachedList(value, [](Omf& r, CStringArray& n) { return r.GetCode16SectionNames(n); });
}
HRESULT COmf::GetCode32SectionNames(VARIANT* value) {
  return UncachedList(value, [](Omf& r, CStringArray& n) { return r.GetCode32SectionNames(n); });
}
HRESULT COmf::GetProgramSectionNames(VARIANT* value) {
  return UncachedList(value, [](Omf& r, CStringArray& n) { return r.GetProgramSectionNames(n); });
}
HRESULT COmf::GetRomDataSectionNames(VARIANT* value) {
  return UncachedList(value, [](Omf& r, CStringArray& n) { return r.GetRomDataSectionNames(n); });
}
HRESULT COmf::GetOtherSectionNames(VARIANT* value) {
  return UncachedList(value, [](Omf& r, CStringArray& n) { return r.GetOtherSectionNames(n); });
}
HRESULT COmf::GetSymbolNamesAtAddress(LONG address, VARIANT* value) {
  return UncachedList(
      value, [address](Omf& r, CStringArray& n) { return r.GetSymbolNamesAtAddress(static_cast<DWORD>(address), n); });
}

HRESULT COmf::GetSectionIndexes(VARIANT* value) {
  if (HRESULT hr = ClearOut(value); hr != S_OK) return hr;
  CDWordArray indexes;
  {
    ReaderHold hold;
    Omf* reader = LoadedReader();
    if (!reader || !reader->GetSectionIndexes(indexes)) return S_FALSE;
  }
  return DWordListToVariant(indexes, *value) == 0 ? S_OK : S_FALSE;
}

HRESULT COmf::GetCreationTime(VARIANT* value) {
  if (HRESULT hr = ClearOut(value); hr != S_OK) return hr;
  SYSTEMTIME time{};
  {
    ReaderHold hold;
    Omf* reader = LoadedReader();
    if (!reader || !reader->GetCreationTime(&time)) return S_FALSE;
  }
  const WORD fields[] = {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI2, 0, 6);
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < 6; ++i) {
    WORD field = fields[i];
    SafeArrayPutElement(array, &i, &field);
  }
  value->vt = VT_ARRAY | VT_UI2;
  value->parray = array;
  return S_OK;
}

HRESULT COmf::ChooseOverload(BSTR name, BSTR* choice) {
  CString text;
  BstrToText(name, text);
  if (text.IsEmpty() || !choice) return S_FALSE;
  CStringArray scopes;
  int overloads = 0;
  {
    ReaderHold hold;
    if (Omf* reader = LoadedReader()) overloads = reader->GetOverloadFunctions(nullptr, scopes, text);
  }
  if (overloads >= 2) {
    CSelectFunctionDialog dialog;
    dialog.m_name = text;
    if (dialog.DoModal() != IDOK || dialog.m_chosen.IsEmpty()) return S_FALSE;
    text = dialog.m_chosen;
  }
  *choice = zo::BstrFromAnsi(static_cast<const char*>(text));
  return S_OK;
}

}  // namespace symstore
