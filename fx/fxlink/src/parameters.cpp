// The target's run-time parameters (steal clock, reset time-out, waits,
// signal mask, TCK stop, debug level), kept, saved and loaded; and the
// mask connection with its id checks.
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/services.h"
#include "targetfunction.h"
#include "tetherif/CTargetProgramDefine.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherStatus.h"
#include "tetherif/CTetherStealClock.h"
#include "tetherif/usbids.h"
#include "win/module.h"
#include "win/text.h"

namespace fxlink {

namespace {

constexpr HRESULT kDebugLevelFailed = static_cast<HRESULT>(0x80049C00);

bool Named(const std::string& name, const char* wanted) { return zw::EqualNoCase(name, wanted); }

CComVariant I4(LONG value) { return CComVariant(value); }

}  // namespace

HRESULT CTargetFunctionCommon::ChangeStealClock(int kind, LONG value) {
  fxc::Partners& p = ThePartners();
  if (!p.IsStopped()) return S_FALSE;
  if (auto* steal = p.Get<CTetherStealClock>(kTetherStealClock)) {
    const int rc = steal->SetStealClock(kind, value);
    if (rc >= 0) {
      stealClock_ = steal->GetStealClock();
      return S_OK;
    }
    if (CpuInfo(1) == 0x1000 && InfoValue(0) == 3) {
      if (stealClockWarning_ == 1) {
        p.ShowErrorMessage(0x21022600, nullptr);
        stealClockWarning_ = 0;
      }
      return S_OK;
    }
    return fxc::TargetFailure(rc);
  }
  if (kind == 1) stealClock_ = value;
  return S_OK;
}

// which: 0 WaitControl, 1 SignalMask, 2 ResetTimeout.
HRESULT CTargetFunctionCommon::ExecutionSetting(int which, LONG v) {
  fxc::Partners& p = ThePartners();
  if (!p.IsStopped()) return S_FALSE;
  auto* execution = p.Get<CTetherExecution>(kTetherExecution);
  if (!p.Target() || !execution) return S_OK;
  int rc = 0;
  if (which == 0)
    rc = execution->SetWaitBreak(v == 2 ? 1 : v == 3 ? 2 : 0);
  else if (which == 1)
    rc = execution->ExecutionReserved1((v & 1) | ((v & 6) << 4));
  else
    rc = execution->ExecutionReserved2(v);
  return rc < 0 ? fxc::TargetFailure(rc) : S_OK;
}

HRESULT CTargetFunctionCommon::SetTckStop(LONG v) {
  if (v != 0 && v != 1) return dbgfunc::kNotCarriedOut;
  if (auto* option = ThePartners().Get<CTetherOption>(kTetherOption)) {
    CDWordArray values;
    values.Add(static_cast<DWORD>(v));
    const int rc = option->SetOption(263, values);
    if (rc < 0) return fxc::TargetFailure(rc);
  }
  tckStop_ = v;
  return S_OK;
}

HRESULT CTargetFunctionCommon::SetParameter(const std::string& name, LONG v) {
  fxc::Partners& p = ThePartners();
  if (Named(name, "ChangeStealClock")) return ChangeStealClock(1, v);
  if (Named(name, "ChangeSlow")) return ChangeStealClock(2, v);
  if (Named(name, "ChangeGiar")) return ChangeStealClock(3, v);
  if (Named(name, "ChangeGiarToFlashWrite")) return ChangeStealClock(4, v);
  if (Named(name, "ResetTimeout")) {
    if (!p.Target()) {
      resetTimeout_ = v;
      return S_OK;
    }
    const HRESULT hr = ExecutionSetting(2, v);
    if (hr == S_OK) resetTimeout_ = v;
    return hr;
  }
  if (Named(name, "FlashGiar")) {
    flashGiar_ = v;
    return S_OK;
  }
  if (Named(name, "WaitControl") || Named(name, "SignalMask")) {
    const bool wait = Named(name, "WaitControl");
    const HRESULT hr = ExecutionSetting(wait ? 0 : 1, v);
    if (hr == S_OK) (wait ? waitControl_ : signalMask_) = v;
    return hr;
  }
  if (Named(name, "BrixLevel")) {
    if (!p.Target() || p.ConfigString("DebugLevel", "EnableLevel", "").empty()) return S_OK;
    const bool stopped = p.IsStopped();
    const LONG changeRun = p.ConfigInt("DebugLevel", "ChangeRun", 0);
    if (!stopped && changeRun != 0 && maskState_ == 0x10000) {
      debugLevel_ = v;
      return S_OK;
    }
    if (stopped || changeRun != 0 || maskState_ == 0x10000) {
      int level = static_cast<int>(v);
      int answer = 0;
      const int rc = p.Target()->ExtendedCommand("SetDebugLevel", level, &level, &answer);
      if (rc < 0) return static_cast<HRESULT>(static_cast<ULONG>(-rc) | static_cast<ULONG>(kDebugLevelFailed));
      debugLevel_ = v;
      VARIANT empty;
      VariantInit(&empty);
      p.Notify(0x2401, I4(debugLevel_), empty);
    }
    return S_OK;
  }
  if (Named(name, "TckStop")) return SetTckStop(v);
  return S_FALSE;
}

HRESULT CTargetFunctionCommon::DoSetTargetParameter(BSTR name, VARIANT value) {
  return SetParameter(fxc::TextOf(name), fxc::Payload(value));
}

HRESULT CTargetFunctionCommon::DoGetTargetParameter(BSTR nameText, VARIANT* value) {
  fxc::Partners& p = ThePartners();
  const std::string name = fxc::TextOf(nameText);
  LONG v = 0;
  if (Named(name, "ChangeStealClock"))
    v = stealClock_;
  else if (Named(name, "ResetTimeout"))
    v = resetTimeout_;
  else if (Named(name, "FlashGiar"))
    v = flashGiar_;
  else if (Named(name, "WaitControl"))
    v = waitControl_;
  else if (Named(name, "SignalMask"))
    v = signalMask_;
  else if (Named(name, "BrixID"))
    v = p.Target() ? static_cast<LONG>(CpuInfo(3)) : 0;
  else if (Named(name, "BrixLevel"))
    v = debugLevel_;
  else if (Named(name, "BrixLevelIO")) {
    if (!p.Target())
      v = debugLevel_;
    else if (p.ConfigString("DebugLevel", "EnableLevel", "").empty())
      v = -1;
    else if (p.IsStopped() || p.ConfigInt("DebugLevel", "ChangeRun", 0) != 0) {
      int level = 0;
      const int rc = p.Target()->ExtendedCommand("GetDebugLevel", 0, nullptr, &level);
      if (rc < 0) return fxc::TargetFailure(rc);
      v = level;
    } else {
      v = debugLevel_;
    }
  } else if (Named(name, "CPUID")) {
    v = p.Target() ? static_cast<LONG>(((CpuInfo(3) & 0xFFFF) << 16) | (CpuInfo(2) & 0xFFFF)) : 0;
  } else if (Named(name, "TckStop")) {
    v = tckStop_;
  } else {
    return S_FALSE;
  }
  if (value) {
    VariantClear(value);
    value->vt = VT_I4;
    value->lVal = v;
  }
  return S_OK;
}

HRESULT CTargetFunctionCommon::ResetTargetParameters() {
  stealClockWarning_ = 1;
  HRESULT r = ChangeStealClock(0, 0);
  if (r >= 0) r = SetParameter("ResetTimeout", 2);
  if (r >= 0) r = SetParameter("FlashGiar", 0);
  SetParameter("WaitControl", 2);
  tckStop_ = ThePartners().ConfigInt("DebugLevel", "TckStop", -1);
  return r;
}

HRESULT CTargetFunctionCommon::DoLoadProfile(bool parametersOnly) {
  fxc::Partners& p = ThePartners();
  struct Step {
    const char* section;
    const char* key;
    LONG fallback;
  };
  const Step steps[] = {{"System", "ChangeStealClock", 4},
                        {"System", "ResetTimeout", 2},
                        {"System", "FlashGiar", 0},
                        {"Interrupt", "WaitControl", 2},
                        {"Interrupt", "SignalMask", 0}};
  for (const Step& step : steps) {
    const HRESULT hr = SetParameter(step.key, p.ProfileInt(step.section, step.key, step.fallback));
    if (FAILED(hr)) return hr;
  }
  const HRESULT r = DoSetMemoryVerify(static_cast<SHORT>(p.ProfileInt("Program", "MemoryVerify", memoryVerify_)));
  tckStop_ = p.ProfileInt("System", "TckStop", -1);
  SetTckStop(tckStop_);
  if (parametersOnly) return r;
  if (FAILED(r)) return r;
  if (!p.ConfigString("DebugLevel", "EnableLevel", "").empty()) {
    const LONG level = p.ProfileInt("System", "DebugLevel", debugLevel_);
    const HRESULT rc = SetParameter("BrixLevel", level);
    if (FAILED(rc)) {
      debugLevel_ = level;
      return rc;
    }
  }
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoSaveProfile() {
  fxc::Partners& p = ThePartners();
  struct Item {
    const char* section;
    const char* name;
  };
  const Item items[] = {{"System", "ChangeStealClock"},
                        {"System", "ResetTimeout"},
                        {"System", "FlashGiar"},
                        {"Interrupt", "WaitControl"},
                        {"Interrupt", "SignalMask"}};
  for (const Item& item : items) {
    VARIANT value;
    VariantInit(&value);
    BSTR name = fxc::NewBstr(item.name);
    DoGetTargetParameter(name, &value);
    SysFreeString(name);
    p.WriteProfileInt(item.section, item.name, value.lVal);
  }
  p.WriteProfileInt("Program", "MemoryVerify", memoryVerify_);
  p.WriteProfileInt("System", "TckStop", tckStop_);
  if (!p.ConfigString("DebugLevel", "EnableLevel", "").empty()) p.WriteProfileInt("System", "DebugLevel", debugLevel_);
  return S_OK;
}

HRESULT CTargetFunctionCommon::SetMaskConnectParameter(const std::string& text) {
  fxc::Partners& p = ThePartners();
  if (text.empty()) {
    maskProcessorName_.clear();
    return S_OK;
  }
  for (const std::string& pair : fxc::SplitText(text, ';')) {
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = fxc::Trimmed(pair.substr(0, equals));
    const std::string value = pair.substr(equals + 1);
    if (Named(key, "processorname"))
      maskProcessorName_ = value;
    else if (Named(key, "endian"))
      endian_ = static_cast<LONG>(fxc::ParsePrefixed(value));
  }
  if (maskProcessorName_.empty()) return dbgfunc::kNotCarriedOut;
  CTargetProgramDefine* temporary = BuildDefinition(p.FirmwareFolder(), true);
  if (temporary) {
    const CString processor(maskProcessorName_.c_str());
    unsigned pod = 0;
    temporary->GetPodIDByProcessorNameMask(processor, pod);
    controllerId_ = static_cast<LONG>(pod);
    unsigned a = 0, b = 0;
    int c = 0, d = 0;
    temporary->GetProcessorInfoMask(processor, a, b, c, d);
    brixId_ = static_cast<LONG>(a);
    processorId_ = static_cast<LONG>(b);
    resetEnable_ = c;
    maskInfo4_ = d;
  }
  SetParameter("ResetTimeout", p.ProfileInt("System", "ResetTimeout", 2));
  DeleteDefinition(temporary);
  return S_OK;
}

HRESULT CTargetFunctionCommon::CheckBrixID(VARIANT* out) {
  fxc::Partners& p = ThePartners();
  auto put = [&](LONG value) {
    if (!out) return;
    VariantClear(out);
    out->vt = VT_I4;
    out->lVal = value;
  };
  put(1);
  if (maskState_ != 0x10000) return S_OK;
  const LONG type = p.ConfigInt("MaskConnect", "ConnectType", 1);
  LONG result = 2;
  if (type == 0) {
    auto* status = p.Get<CTetherStatus>(kTetherStatus);
    result = status && status->GetStatus(4) != 0 ? 0 : 2;
  } else if (type == 2) {
    if (auto* option = p.Get<CTetherOption>(kTetherOption)) {
      CDWordArray none;
      option->SetOption(260, none);
    }
    result = 0;
  } else {
    auto* option = p.Get<CTetherOption>(kTetherOption);
    CDWordArray values;
    if (!option || option->GetOption(4097, values) < 0 || values.GetSize() == 0) {
      put(2);
      return S_OK;
    }
    result = static_cast<LONG>((values.GetAt(0) >> 1) & 0x7FF) == brixId_ ? 0 : 2;
  }
  put(result);
  if (result != 0) return S_OK;
  maskState_ = 0x20000;
  if (type == 1) return SetParameter("BrixLevel", debugLevel_);
  return S_OK;
}

HRESULT CTargetFunctionCommon::ProcessorIdCheck() {
  fxc::Partners& p = ThePartners();
  VARIANT empty;
  VariantInit(&empty);
  if (zc::ComPtr<IDispatch> execution = p.Command(pilothub::IID_IExecutionCommand)) {
    void* raw = nullptr;
    if (SUCCEEDED(execution->QueryInterface(pilothub::IID_IDebugCommon, &raw)) && raw) {
      auto* common = static_cast<pilothub::IDebugCommon*>(raw);
      common->OnNotify(0x2200, empty, empty);
      common->Release();
    }
  }
  zc::ComPtr<IDispatch> registers = p.Command(pilothub::IID_IRegisterCommand);
  pilothub::IDebugCommon* common = nullptr;
  if (registers) {
    void* raw = nullptr;
    if (SUCCEEDED(registers->QueryInterface(pilothub::IID_IDebugCommon, &raw)))
      common = static_cast<pilothub::IDebugCommon*>(raw);
  }
  if (!common) return S_FALSE;
  LONG id = 0;
  BSTR name = fxc::NewBstr("GetPRIDRegister");
  const HRESULT found = common->GetFunctionIdByName(name, &id);
  SysFreeString(name);
  if (FAILED(found)) {
    common->Release();
    return S_FALSE;
  }
  VARIANT output;
  VariantInit(&output);
  common->CallFunction(id, empty, &output);
  common->Release();
  ULONG value = static_cast<ULONG>(fxc::Payload(output)) & 0xFFFF;
  VariantClear(&output);
  if (auto* option = p.Get<CTetherOption>(kTetherOption)) {
    CDWordArray values;
    if (option->GetOption(262, values) >= 0 && values.GetSize() > 0) {
      const ULONG v = values.GetAt(0) & ~0xFu;
      value = v <= 0xFF ? ((value & 0xFF00) | v) : v;
    }
  }
  const ULONG expected = static_cast<ULONG>(processorId_);
  p.Notify(0x2712, I4(value != expected ? 1 : 0),
           I4(static_cast<LONG>(((value & 0xFFFF) << 16) | (expected & 0xFFFF))));
  return S_OK;
}

HRESULT CTargetFunctionCommon::GetTopdownProcessorArray(const std::string& key, VARIANT* out) {
  fxc::Partners& p = ThePartners();
  CTargetProgramDefine* temporary = BuildDefinition(p.FirmwareFolder(), true);
  const std::string name = p.ConfigString("TopdownControllerName", key, nullptr);
  const LONG pid = p.ConfigInt("USBPID", key, 0);
  unsigned pod = 0;
  if (pid == SabreVornProductId) {
    using NumberFn = int (*)(int, int, unsigned, CString*);
    using PodFn = unsigned (*)(int);
    CString unique(p.ProfileString("Connection", "UsbUniqName", "").c_str());
    HMODULE maker = Maker();
    auto number = maker ? reinterpret_cast<NumberFn>(GetProcAddress(maker, "GetUsbDeviceNumber")) : nullptr;
    auto podOf = maker ? reinterpret_cast<PodFn>(GetProcAddress(maker, "GetSabreVornPodID")) : nullptr;
    const int n = number ? number(pid, 2, 0, &unique) : -1;
    if (n == -1 || !podOf) {
      DeleteDefinition(temporary);
      return pilothub::kConnectFailed;
    }
    pod = podOf(n);
  } else {
    int id = 0;
    if (!temporary || !temporary->GetControllerID(CString(name.c_str()), id)) {
      DeleteDefinition(temporary);
      return dbgfunc::kNotCarriedOut;
    }
    pod = static_cast<unsigned>(id);
  }
  CStringArray list;
  if (temporary) temporary->GetEnableProcessorName(pod, list);
  DeleteDefinition(temporary);
  if (list.GetSize() == 0) return dbgfunc::kNotCarriedOut;
  std::vector<std::string> names;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) names.push_back(list.GetAt(i).GetString());
  if (out) return fxc::GiveTexts(names, out);
  return S_OK;
}

}  // namespace fxlink
