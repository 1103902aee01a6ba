#include "debuggerfakes/fakeemulator.h"

#include <algorithm>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"

namespace dbgfake {

namespace {

SAFEARRAY* Texts(const std::vector<FakeStatusItem>& items, std::string FakeStatusItem::*field) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    LONG index = static_cast<LONG>(i);
    BSTR text = zo::BstrFromAnsi((items[i].*field).c_str());
    SafeArrayPutElement(array, &index, text);
    SysFreeString(text);
  }
  return array;
}

}  // namespace

int FakeEmulator::Count(const std::string& prefix) const {
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

HRESULT FakeEmulator::GetEmulatorStatusInfo(VARIANT* names, VARIANT* values, VARIANT* flags, VARIANT* explanations,
                                            LONG which) {
  log.push_back("GetEmulatorStatusInfo " + std::to_string(which));
  if (answerFalse || which < 0 || which > 1) return S_FALSE;
  const std::vector<FakeStatusItem>& set = items[which];
  if (set.empty()) return S_FALSE;
  if (!names || !values || !flags || !explanations) return E_POINTER;
  names->vt = VT_ARRAY | VT_BSTR;
  names->parray = Texts(set, &FakeStatusItem::name);
  values->vt = VT_ARRAY | VT_BSTR;
  values->parray = Texts(set, &FakeStatusItem::value);
  explanations->vt = VT_ARRAY | VT_BSTR;
  explanations->parray = Texts(set, &FakeStatusItem::explanation);
  SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(set.size()));
  for (std::size_t i = 0; i < set.size(); ++i) {
    LONG index = static_cast<LONG>(i);
    BYTE b = set[i].whileRunning ? 1 : 0;
    SafeArrayPutElement(bytes, &index, &b);
  }
  flags->vt = VT_ARRAY | VT_UI1;
  flags->parray = bytes;
  return S_OK;
}

HRESULT FakeEmulator::SetBrixStatusRequest(LONG value) {
  log.push_back("SetBrixStatusRequest " + std::to_string(value));
  return brixAnswer;
}

HRESULT FakeEmulator::GetErrorCycle(LONG* value) {
  log.push_back("GetErrorCycle");
  if (!value) return E_POINTER;
  *value = errorCycle;
  return errorCycleAnswer;
}

HRESULT FakeEmulator::GetEmulatorErrorText(LONG code, BSTR* text) {
  log.push_back("GetEmulatorErrorText " + std::to_string(code));
  if (!text) return E_POINTER;
  const auto it = errorTexts.find(code);
  *text = zo::BstrFromAnsi(it == errorTexts.end() ? "" : it->second.c_str());
  return it == errorTexts.end() ? E_FAIL : S_OK;
}

HRESULT FakeEmulator::GetEmulatorMessage(LONG index, BSTR* text) {
  log.push_back("GetEmulatorMessage " + std::to_string(index));
  if (!text) return E_POINTER;
  const auto it = messages.find(index);
  *text = zo::BstrFromAnsi(it == messages.end() ? "" : it->second.c_str());
  return it == messages.end() ? E_FAIL : S_OK;
}

HRESULT FakeEmulator::UpdateEmulatorStatus(LONG interval) {
  log.push_back("UpdateEmulatorStatus " + std::to_string(interval));
  return updateAnswer;
}

HRESULT FakeEmulator::GetFunctionIdByName(BSTR name, LONG* id) {
  if (!id) return E_POINTER;
  if (zo::AnsiFromBstr(name) != "ReleaseCpuMode") return E_FAIL;
  *id = 7;
  return S_OK;
}

HRESULT FakeEmulator::CallFunction(LONG id, VARIANT in, VARIANT*) {
  if (id != 7) return E_FAIL;
  log.push_back("ReleaseCpuMode " + std::to_string(in.vt == VT_I2 ? in.iVal : -1));
  return releaseAnswer;
}

HRESULT FakeEmulatorCommonOwner::QueryInterface(REFIID riid, void** ppv) {
  return static_cast<pilothub::ITargetCommand*>(&emulator)->QueryInterface(riid, ppv);
}
ULONG FakeEmulatorCommonOwner::AddRef() { return static_cast<pilothub::ITargetCommand*>(&emulator)->AddRef(); }
ULONG FakeEmulatorCommonOwner::Release() { return static_cast<pilothub::ITargetCommand*>(&emulator)->Release(); }
HRESULT FakeEmulatorCommonOwner::GetFunctionIdByName(BSTR name, LONG* id) {
  return emulator.GetFunctionIdByName(name, id);
}
HRESULT FakeEmulatorCommonOwner::CallFunction(LONG id, VARIANT in, VARIANT* out) {
  return emulator.CallFunction(id, in, out);
}

HRESULT FakeEmulator::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid != pilothub::IID_IDebugCommon) return E_NOINTERFACE;
  static_cast<pilothub::ITargetCommand*>(this)->AddRef();
  *ppv = static_cast<pilothub::IDebugCommon*>(&common_);
  return S_OK;
}

}  // namespace dbgfake
