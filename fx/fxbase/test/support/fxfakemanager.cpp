#include "fxfakemanager.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "fxfaketarget.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "pilothub/services.h"

namespace fxfake {

namespace {

constexpr LONG kMaskStatusId = 0x71;

// A VT_ARRAY|VT_BSTR VARIANT of texts in place of what `out` held.
void GiveTexts(const std::vector<std::string>& texts, VARIANT* out) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
  for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
    BSTR b = zo::BstrFromAnsi(texts[static_cast<std::size_t>(i)]);
    SafeArrayPutElement(array, &i, b);
    SysFreeString(b);
  }
  VariantClear(out);
  out->vt = VT_ARRAY | VT_BSTR;
  out->parray = array;
}

}  // namespace

void FakeManager::SetConfig(const std::string& section, const std::string& key, const std::string& value) {
  tables_.SetConfig(section, key, value);
}

void FakeManager::SetConfig(const std::string& section, const std::string& key, long value) {
  SetConfig(section, key, std::to_string(value));
}

void FakeManager::SetProfile(const std::string& section, const std::string& key, const std::string& value) {
  tables_.SetProfile(section, key, value);
}

std::string FakeManager::Profile(const std::string& section, const std::string& key) const {
  return tables_.Profile(section, key);
}

bool FakeManager::HasProfileSection(const std::string& section) const { return tables_.HasProfileSection(section); }

HRESULT FakeManager::GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) {
  Count("GetConfigInt");
  const std::string* v = tables_.FindConfig(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key));
  *value = v ? static_cast<LONG>(std::strtol(v->c_str(), nullptr, 0)) : fallback;
  return S_OK;
}

HRESULT FakeManager::GetConfigString(BSTR section, BSTR key, VARIANT fallback, BSTR* value) {
  Count("GetConfigString");
  const std::string* v = tables_.FindConfig(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key));
  std::string text = v ? *v : (fallback.vt == VT_BSTR ? zo::AnsiFromBstr(fallback.bstrVal) : std::string());
  *value = zo::BstrFromAnsi(text);
  return S_OK;
}

HRESULT FakeManager::GetConfigKeyNames(BSTR section, VARIANT* names) {
  Count("GetConfigKeyNames");
  GiveTexts(tables_.ConfigKeys(zo::AnsiFromBstr(section)), names);
  return S_OK;
}

HRESULT FakeManager::GetProfileInt(BSTR, BSTR section, BSTR key, LONG fallback, LONG* value) {
  Count("GetProfileInt");
  const std::string* v = tables_.FindProfile(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key));
  *value = v ? static_cast<LONG>(std::strtol(v->c_str(), nullptr, 10)) : fallback;
  return S_OK;
}

HRESULT FakeManager::GetProfileString(BSTR, BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  Count("GetProfileString");
  const std::string* v = tables_.FindProfile(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key));
  *value = zo::BstrFromAnsi(v ? *v : zo::AnsiFromBstr(fallback));
  return S_OK;
}

HRESULT FakeManager::WriteProfileInt(BSTR, BSTR section, BSTR key, LONG value) {
  Count("WriteProfileInt");
  tables_.SetProfile(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key), std::to_string(value));
  return S_OK;
}

HRESULT FakeManager::WriteProfileString(BSTR, BSTR section, BSTR key, BSTR value) {
  Count("WriteProfileString");
  tables_.SetProfile(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key), zo::AnsiFromBstr(value));
  return S_OK;
}

HRESULT FakeManager::DeleteProfileSection(BSTR, BSTR section) {
  Count("DeleteProfileSection");
  tables_.DeleteProfileSection(zo::AnsiFromBstr(section));
  return S_OK;
}

HRESULT FakeManager::GetMaxAddress(LONG* value) {
  Count("GetMaxAddress");
  *value = maxAddress;
  return S_OK;
}

HRESULT FakeManager::FormatAddress(LONG address, BSTR* text) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08lx", static_cast<unsigned long>(static_cast<ULONG>(address)));
  *text = zo::BstrFromAnsi(buffer);
  return S_OK;
}

HRESULT FakeManager::MaskAddress(LONG* address) {
  *address = static_cast<LONG>(static_cast<ULONG>(*address) & addressMask);
  return S_OK;
}

HRESULT FakeManager::GetRunCount(LONG* value) {
  *value = runCount;
  return S_OK;
}

HRESULT FakeManager::get_LoadPending(SHORT* value) {
  *value = loadPending;
  return S_OK;
}

HRESULT FakeManager::put_LoadPending(SHORT value) {
  loadPending = value;
  loadPendingPuts.push_back(value);
  return S_OK;
}

HRESULT FakeManager::GetTargetInfoWord0(SHORT* value) {
  *value = targetWord0;
  return S_OK;
}

HRESULT FakeManager::GetTargetInfoItem1(SHORT* value) {
  *value = targetItem1;
  return S_OK;
}

HRESULT FakeManager::SetProfileModified(SHORT) {
  Count("SetProfileModified");
  return S_OK;
}

HRESULT FakeManager::ShowErrorMessage(LONG code, BSTR text) {
  messages.push_back({static_cast<ULONG>(code), zo::AnsiFromBstr(text)});
  return S_OK;
}

HRESULT FakeManager::IsStopped() { return stopped ? S_FALSE : S_OK; }

HRESULT FakeManager::GetMemoryVerify(SHORT* value) {
  Count("GetMemoryVerify");
  *value = memoryVerify;
  return S_OK;
}

HRESULT FakeManager::SetMemoryVerify(SHORT value) {
  memoryVerifyPuts.push_back(value);
  memoryVerify = value;
  return S_OK;
}

HRESULT FakeManager::GetTargetProgramDefineValue(BSTR key, BSTR* value) {
  auto it = defineValues.find(zo::AnsiFromBstr(key));
  *value = it == defineValues.end() ? nullptr : zo::BstrFromAnsi(it->second);
  return S_OK;
}

HRESULT FakeManager::SetMemoryMapFromDefine(VARIANT* lines) {
  Count("SetMemoryMapFromDefine");
  if (defaultMap.empty()) return pilothub::kNotCarriedOut;
  GiveTexts(defaultMap, lines);
  return S_OK;
}

HRESULT FakeManager::GetEnableMapAttribute(BSTR* names) {
  *names = zo::BstrFromAnsi(enableAttributes);
  return S_OK;
}

HRESULT FakeManager::GetBootRomArea(LONG* start, LONG* end) {
  Count("GetBootRomArea");
  *start = bootRomStart;
  *end = bootRomEnd;
  return S_OK;
}

HRESULT FakeManager::Common::GetFunctionIdByName(BSTR name, LONG* id) {
  if (!owner_.offersMaskStatus || strcasecmp(zo::AnsiFromBstr(name).c_str(), "GetMaskConnectStatus") != 0)
    return pilothub::kNotCarriedOut;
  *id = kMaskStatusId;
  return S_OK;
}

HRESULT FakeManager::Common::CallFunction(LONG id, VARIANT, VARIANT* out) {
  if (id != kMaskStatusId) return pilothub::kNotCarriedOut;
  VariantClear(out);
  out->vt = VT_I4;
  out->lVal = owner_.maskConnected;
  return S_OK;
}

HRESULT FakeManager::QueryInterfaceExtra(REFIID riid, void** ppv) {
  auto give = [&](void* p) {
    *ppv = p;
    AddRef();
    return S_OK;
  };
  if (riid == pilothub::IID_IManager) return managerQuery == S_OK ? give(static_cast<IDispatch*>(this)) : managerQuery;
  if (riid == pilothub::IID_ITargetCommand && hasTargetCommand) return give(static_cast<IDispatch*>(this));
  if (riid == pilothub::IID_ITargetKavelCommand && hasKavelCommand) return give(static_cast<IDispatch*>(this));
  if (riid == pilothub::IID_IDebugCommon) return give(static_cast<pilothub::IDebugCommon*>(&common_));
  if (riid == pilothub::IID_IMemoryCommand && memoryCommand) return memoryCommand->QueryInterface(riid, ppv);
  if (riid == pilothub::IID_IExecutionCommand && executionCommand) return executionCommand->QueryInterface(riid, ppv);
  return E_NOINTERFACE;
}

const zo::DispatchTable& DispatchTableOf(FakeManager*) {
  using F = FakeManager;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF, kRefI2 = VT_I2 | VT_BYREF, kRefBstr = VT_BSTR | VT_BYREF;
  static const zo::DispatchTable table(
      "IManager", pilothub::IID_IManager,
      {
          zo::Method<&F::GetConfigInt, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetConfigInt"),
          zo::Method<&F::GetConfigString, VT_BSTR, VT_BSTR, VT_VARIANT, kRefBstr>("GetConfigString"),
          zo::Method<&F::GetConfigKeyNames, VT_BSTR, VT_VARIANT | VT_BYREF>("GetConfigKeyNames"),
          zo::Method<&F::GetProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetProfileInt"),
          zo::Method<&F::GetProfileString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, kRefBstr>("GetProfileString"),
          zo::Method<&F::WriteProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4>("WriteProfileInt"),
          zo::Method<&F::WriteProfileString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR>("WriteProfileString"),
          zo::Method<&F::DeleteProfileSection, VT_BSTR, VT_BSTR>("DeleteProfileSection"),
          zo::Method<&F::GetMaxAddress, kRefI4>("GetMaxAddress"),
          zo::Method<&F::FormatAddress, VT_I4, kRefBstr>("FormatAddress"),
          zo::Method<&F::MaskAddress, kRefI4>("MaskAddress"),
          zo::Method<&F::GetRunCount, kRefI4>("GetRunCount"),
          zo::PropGet<&F::get_LoadPending, kRefI2>("LoadPending"),
          zo::PropPut<&F::put_LoadPending, VT_I2>("LoadPending"),
          zo::Method<&F::GetTargetInfoWord0, kRefI2>("GetTargetInfoWord0"),
          zo::Method<&F::GetTargetInfoItem1, kRefI2>("GetTargetInfoItem1"),
          zo::Method<&F::ShowErrorMessage, VT_I4, VT_BSTR>("ShowErrorMessage"),
          zo::Method<&F::SetProfileModified, VT_I2>("SetProfileModified"),
          zo::Method<&F::IsStopped>("IsStopped"),
          zo::Method<&F::SetMemoryMapFromDefine, VT_VARIANT | VT_BYREF>("SetMemoryMapFromDefine"),
          zo::Method<&F::GetTargetProgramDefineValue, VT_BSTR, VT_BSTR | VT_BYREF>("GetTargetProgramDefineValue"),
          zo::Method<&F::GetEnableMapAttribute, kRefBstr>("GetEnableMapAttribute"),
          zo::Method<&F::GetMemoryVerify, kRefI2>("GetMemoryVerify"),
          zo::Method<&F::SetMemoryVerify, VT_I2>("SetMemoryVerify"),
          zo::Method<&F::GetBootRomArea, kRefI4, kRefI4>("GetBootRomArea"),
      });
  return table;
}

}  // namespace fxfake
