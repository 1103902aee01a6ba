#include "debuggerfakes/fakecoverage.h"

#include <cstdio>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"

namespace dbgfake {

namespace {

std::string CovHex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

HRESULT GetShort(SHORT* out, SHORT value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

int FakeCoverageCommand::Count(const std::string& prefix) const {
  int n = 0;
  for (const auto& e : log) n += e.compare(0, prefix.size(), prefix) == 0;
  return n;
}

HRESULT FakeCoverageCommand::RefreshCoverage() {
  log.push_back("RefreshCoverage");
  return S_OK;
}
HRESULT FakeCoverageCommand::ApplyCoverageKind() {
  log.push_back("ApplyCoverageKind");
  if (SUCCEEDED(clearAnswer)) executed.clear();
  return clearAnswer;
}
HRESULT FakeCoverageCommand::SetCoverageKind(SHORT value) {
  log.push_back("SetCoverageKind " + std::to_string(value));
  if (SUCCEEDED(kindAnswer)) kind = value;
  return kindAnswer;
}
HRESULT FakeCoverageCommand::GetCoverageKind(SHORT* value) { return GetShort(value, kind); }

HRESULT FakeCoverageCommand::GetCoverageResult(VARIANT* flags, VARIANT* names) {
  log.push_back("GetCoverageResult");
  if (resultAnswer != S_OK) return resultAnswer;
  if (!flags || !names) return E_POINTER;
  VARIANT* f = flags->vt == (VT_BYREF | VT_VARIANT) ? flags->pvarVal : flags;
  VARIANT* n = names->vt == (VT_BYREF | VT_VARIANT) ? names->pvarVal : names;
  SAFEARRAY* fa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(resultFlags.size()));
  for (LONG i = 0; i < static_cast<LONG>(resultFlags.size()); ++i)
    SafeArrayPutElement(fa, &i, &resultFlags[static_cast<std::size_t>(i)]);
  SAFEARRAY* na = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(resultNames.size()));
  for (LONG i = 0; i < static_cast<LONG>(resultNames.size()); ++i) {
    BSTR b = zo::BstrFromAnsi(resultNames[static_cast<std::size_t>(i)].c_str());
    SafeArrayPutElement(na, &i, b);
    SysFreeString(b);
  }
  VariantClear(f);
  VariantClear(n);
  f->vt = VT_ARRAY | VT_UI1;
  f->parray = fa;
  n->vt = VT_ARRAY | VT_BSTR;
  n->parray = na;
  return S_OK;
}

HRESULT FakeCoverageCommand::GetCoverageRange(LONG start, LONG size, SHORT* reached) {
  if (!reached) return E_POINTER;
  *reached = 0;
  if (rangeAnswer != S_OK) return rangeAnswer;
  const auto first = static_cast<std::uint32_t>(start);
  const auto it = executed.lower_bound(first);
  if (it != executed.end() &&
      static_cast<std::uint64_t>(*it) < static_cast<std::uint64_t>(first) + static_cast<std::uint32_t>(size))
    *reached = -1;
  return S_OK;
}

HRESULT FakeCoverageCommand::GetEnableCycle(SHORT* value) { return GetShort(value, enableCycle); }

HRESULT FakeCoverageCommand::LoadCoverageData(BSTR file) {
  log.push_back("LoadCoverageData " + zo::AnsiFromBstr(file));
  if (loadAnswer == S_OK) dataFile = zo::AnsiFromBstr(file);
  if (loadAnswer == S_FALSE) executed.clear();
  return loadAnswer;
}

HRESULT FakeCoverageCommand::SaveCoverageData(BSTR file, SHORT remember) {
  log.push_back("SaveCoverageData " + zo::AnsiFromBstr(file) + " " + std::to_string(remember));
  if (saveAnswer == S_OK && remember == 1) dataFile = zo::AnsiFromBstr(file);
  return saveAnswer;
}

HRESULT FakeCoverageCommand::GetExAddSize(LONG* size) {
  if (!size) return E_POINTER;
  *size = exAddSize;
  return exAddSizeAnswer;
}

HRESULT FakeCoverageCommand::AddCoverageData(BSTR file) {
  log.push_back("SetDataFileName " + zo::AnsiFromBstr(file));
  dataFile = zo::AnsiFromBstr(file);
  return S_OK;
}

HRESULT FakeCoverageCommand::GetDataFileName(BSTR* file) {
  if (!file) return E_POINTER;
  *file = zo::BstrFromAnsi(dataFile.c_str());
  return S_OK;
}

HRESULT FakeCoverageCommand::GetCoverageData(VARIANT request) {
  std::string text = "GetCoverageData";
  if (request.vt == VT_I2) text += " " + std::to_string(request.iVal);
  if (request.vt == VT_BSTR) text += " " + zo::AnsiFromBstr(request.bstrVal);
  if (request.vt == (VT_ARRAY | VT_I4) && request.parray) {
    for (LONG i = 0; i < 2; ++i) {
      LONG v = 0;
      SafeArrayGetElement(request.parray, &i, &v);
      text += " " + CovHex(static_cast<std::uint32_t>(v));
    }
  }
  if (request.vt == VT_EMPTY) text += " empty";
  log.push_back(text);
  return dataAnswer;
}

HRESULT FakeCoverageCommand::GetAutoUpdate(LONG* value) {
  if (!value) return E_POINTER;
  *value = autoUpdate;
  return S_OK;
}
HRESULT FakeCoverageCommand::SetAutoUpdate(LONG value) {
  log.push_back("SetAutoUpdate " + std::to_string(value));
  autoUpdate = value;
  return S_OK;
}
HRESULT FakeCoverageCommand::GetDisplayForm(SHORT* value) { return GetShort(value, displayForm); }
HRESULT FakeCoverageCommand::SetDisplayForm(SHORT value) {
  log.push_back("SetDisplayForm " + std::to_string(value));
  displayForm = value;
  return S_OK;
}
HRESULT FakeCoverageCommand::GetCoverageMode(SHORT* value) {
  if (modeAnswer != S_OK) return modeAnswer;
  return GetShort(value, mode);
}
HRESULT FakeCoverageCommand::SetCoverageMode(SHORT value) {
  log.push_back("SetCoverageMode " + std::to_string(value));
  if (modeAnswer == S_OK) mode = value;
  return modeAnswer;
}
HRESULT FakeCoverageCommand::GetFixDisp(SHORT* value) { return GetShort(value, fixDisp); }
HRESULT FakeCoverageCommand::SetFixDisp(SHORT value) {
  log.push_back("SetFixDisp " + std::to_string(value));
  fixDisp = value;
  return S_OK;
}
HRESULT FakeCoverageCommand::GetFixDispLen(SHORT* value) { return GetShort(value, fixDispLen); }
HRESULT FakeCoverageCommand::SetFixDispLen(SHORT value) {
  log.push_back("SetFixDispLen " + std::to_string(value));
  fixDispLen = value;
  return S_OK;
}
HRESULT FakeCoverageCommand::IsRecordEnabled(SHORT* value) { return GetShort(value, recordEnabled); }
HRESULT FakeCoverageCommand::IsImageDisplayEnabled(SHORT* value) { return GetShort(value, imageDisplay); }

HRESULT FakeCoverageCommand::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (target && (riid == pilothub::IID_IManager || riid == pilothub::IID_IMemoryCommand))
    return static_cast<pilothub::IMemoryCommand*>(target)->QueryInterface(riid, ppv);
  return E_NOINTERFACE;
}

}  // namespace dbgfake
