// The target-settings object's life cycle: initialisation from the
// processor definition and the target, the profile sections "SettingsKavel"
// and "PodOption", and the notifications it follows.
#include "oleaut/bstr.h"
#include "pilothub/results.h"
#include "targetkavel.h"

#include <algorithm>
#include <cctype>

#include "addin/interfaces.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/mapentry.h"
#include "fxcommon/memorymap.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "tetherif/CTetherKavelC1BrixCommand.h"
#include "tetherif/CTetherKavelC1Command.h"
#include "tetherif/CTetherKavelC1ICECommand.h"
#include "tetherif/CTetherKavelCCommand.h"
#include "tetherif/CTetherKavelCommand.h"
#include "tetherif/CTargetProgramDefine.h"
#include "tetherif/CTetherProgram.h"
#include "win/handles.h"

namespace fxlinkkavelc {

namespace {

constexpr const char* kSettings = "SettingsKavel";
constexpr const char* kPod = "PodOption";

// Works on its own by-value copy. The lambda takes unsigned char because tolower is undefined for
// negative values, which a plain char can hold.
std::string LowerKavel(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// The function-local static is built on first use, and every function here then shares that one
// object.
fxc::Partners& ThePartners() {
  static fxc::Partners partners;
  return partners;
}

HRESULT KavelSetFailed(int r) { return pilothub::OrCode(pilothub::kSettingRefused, r); }
HRESULT KavelReadFailed(int r) { return fxc::TargetFailure(r); }

// This and the four lookups below ask the shared partners object again on each call. The result
// can be null, so callers test it before use.
CTetherKavelCommand* CTargetFunctionKavelc::Kavel() const {
  return ThePartners().Get<CTetherKavelCommand>(kTetherKavelCommand);
}
CTetherKavelCCommand* CTargetFunctionKavelc::KavelC() const {
  return ThePartners().Get<CTetherKavelCCommand>(kTetherKavelCCommand);
}
CTetherKavelC1Command* CTargetFunctionKavelc::KavelC1() const {
  return ThePartners().Get<CTetherKavelC1Command>(kTetherKavelC1Command);
}
CTetherKavelC1BrixCommand* CTargetFunctionKavelc::Brix() const {
  return ThePartners().Get<CTetherKavelC1BrixCommand>(kTetherKavelC1BrixCommand);
}
CTetherKavelC1ICECommand* CTargetFunctionKavelc::Ice() const {
  return ThePartners().Get<CTetherKavelC1ICECommand>(kTetherKavelC1ICECommand);
}

// Does nothing while loading_ is non-zero, so values applied during LoadProfile do not mark the
// profile as changed.
void CTargetFunctionKavelc::MarkModified() const {
  if (loading_ == 0) ThePartners().SetProfileModified();
}

std::string CTargetFunctionKavelc::ProcessorName() const {
  zc::ComPtr<IDispatch> target = ThePartners().Command(pilothub::IID_ITargetCommand);
  if (!target) return {};
  BSTR name = nullptr;
  // The call's result is not checked. Because name starts as null, TakeText is never given an
  // uninitialised pointer.
  zo::Invoke(target.Get(), "GetProcessorName", DISPATCH_METHOD, {zo::ByRef(&name)});
  std::string text = zo::TakeText(name);
  return text;
}

// The output is zeroed before anything can fail. DoInitialize ignores the returned bool and relies
// on a style of 0 meaning "none".
bool CTargetFunctionKavelc::MemoryStyle(ULONG* style) const {
  *style = 0;
  zaddin::IApplication* host = ThePartners().Application();
  if (!host) return false;
  IDispatch* service = nullptr;
  BSTR name = SysAllocString(u"TreeDesk.Service");
  host->get_Object(name, &service);
  SysFreeString(name);
  if (!service) return false;
  zc::ComPtr<IDispatch> held;
  // Attach takes over the reference that get_Object returned, without adding another, so it is
  // released on every path out. The raw service pointer stays usable while held is in scope.
  held.Attach(service);
  BSTR text = nullptr;
  // The project's memory model text is its memory style; a file view that
  // cannot say (S_FALSE, its failure) has none.
  const HRESULT hr = zo::Invoke(service, "GetMemoryModel", DISPATCH_METHOD, {zo::ByRef(&text)});
  // Taken before the result is tested, so a string that comes back with a non-S_OK result is
  // picked up too.
  const std::string value = zo::TakeText(text);
  if (hr != S_OK) return false;
  *style = fxc::ParsePrefixed(value);
  return true;
}

HRESULT CTargetFunctionKavelc::Initialize() {
  return fxc::Shielded([&] { return DoInitialize(); });
}

// A flash mode that cannot be set is the only thing that ends this early. Every other query that
// fails leaves a default in its field and initialisation goes on.
HRESULT CTargetFunctionKavelc::DoInitialize() {
  fxc::Partners& p = ThePartners();
  resetVectorChecked_ = 0;
  loading_ = 0;
  targetType_ = static_cast<SHORT>(p.ConfigInt("Connect", "TargetKavelType", -1));
  passwordCheck_ = p.ConfigInt("Connect", "PasswordCheck", 0);
  podOptionMode_ = static_cast<SHORT>(p.ConfigInt("Connect", "PodOption", 0));

  int mode = -1;
  if (CTetherKavelC1BrixCommand* brix = Brix()) {
    // Reset to -1 on failure, in case the call wrote something first. Having no Brix command also
    // gives -1.
    if (brix->GetFlashMode(&mode) < 0) mode = -1;
  }
  flashMode_ = static_cast<SHORT>(mode);
  const HRESULT flash = DoSetFlashMode(2);
  // Compares with S_OK rather than testing for failure, so a success code such as S_FALSE also
  // stops here and is returned.
  if (flash != S_OK) return flash;

  // Stays 0 without a Brix command; Terminate then leaves the flash mode alone.
  int size = 0;
  if (CTetherKavelC1BrixCommand* brix = Brix()) brix->GetFlashSize(&size);
  flashSize_ = static_cast<SHORT>(size);

  ULONG style = 0;
  MemoryStyle(&style);
  // Only these three styles have a configuration entry. Style 96, for example, looks up
  // "MemoryStyle96" in section "ConfigFile", and an empty entry loads nothing.
  if (style == 64 || style == 96 || style == 128) {
    const std::string file = p.ConfigString("ConfigFile", "MemoryStyle" + std::to_string(style), nullptr);
    if (!file.empty()) p.Call("LoadProcessorConfig", {CComVariant(file.c_str())});
  }

  // The two settings encode a non-zero entry differently: it gives 1 for the peripheral circuits
  // but 0 for the power-on reset. A zero or missing entry gives -1 for both.
  peripheralCircuits_ = p.ConfigInt("Connect", "PeripheralCircuits", 0) != 0 ? 1 : -1;
  poweronReset_ = p.ConfigInt("Connect", "PoweronReset", 0) != 0 ? 0 : -1;

  // An empty name means there is no I/O register. Loading and saving the profile both test it
  // before touching "IoData", so a name from an earlier initialisation must not survive.
  ioRegister_.clear();
  if (CTetherKavelCCommand* kc = KavelC(); kc && kc->CheckCbus()) {
    CTetherProgram* program = p.Get<CTetherProgram>(kTetherProgram);
    CTargetProgramDefine* definition = program ? program->GetProgramDefine() : nullptr;
    ULONG address = 0;
    CString text;
    if (definition && definition->GetIntializeIOAddress(CString(ProcessorName().c_str()), address, text)) {
      ioAddress_ = static_cast<LONG>(address);
      ioRegister_ = text.str();
    }
  }
  DoWriteCbusRegisters();
  DownloadCbusFileData();

  CTetherKavelCCommand* kc = KavelC();
  // The pod's evaluation-mapping query tells whether it corrects the ROM.
  romCorrection_ = kc && kc->GetCbusRegister() ? 0 : -1;
  // A result of -2 is not final: event 0x2022 with kind 2 probes again.
  bootRomAccess_ = ProbeBootRom();
  DoSetRomEmulationMode();

  // The security setting becomes 0 only if the ROM query succeeds and reports kind 1. Otherwise it
  // is -1, which makes SecurityResetCheck return at once.
  SHORT romKind = 0;
  LONG romSize = 0;
  if (FAILED(DoGetRomInfo(&romKind, &romSize)))
    securityProgram_ = -1;
  else
    securityProgram_ = romKind == 1 ? 0 : -1;
  DoSetMapErrorAction(p.ConfigInt("Connect", "MapErrorAction", 0) != 0 ? 1 : -1);
  executeOffset_ = p.ConfigInt("Address", "ExecuteAddressOffset", 0);
  eventExecuteOffset_ = p.ConfigInt("Address", "EventExecuteAddressOffset", 0);

  // The style travels as a 16-bit integer in the first value, and the second stays empty. It is
  // sent even when the style is 0.
  VARIANT first, second;
  VariantInit(&first);
  VariantInit(&second);
  first.vt = VT_I2;
  first.iVal = static_cast<SHORT>(style);
  p.Notify(0x2405, first, second);
  resetDisable_ = 0;
  return S_OK;
}

HRESULT CTargetFunctionKavelc::Terminate() {
  return fxc::Shielded([&]() -> HRESULT {
    if (Connected() && flashSize_ != 0)
      if (CTetherKavelC1BrixCommand* brix = Brix()) brix->SetFlashMode(4);
    return S_OK;
  });
}

HRESULT CTargetFunctionKavelc::LoadProfile() {
  return fxc::Shielded([&] {
    // DoLoadProfile returns from many places, so the flag is set and cleared around the call
    // instead of at each return.
    loading_ = 1;
    const HRESULT hr = DoLoadProfile();
    loading_ = 0;
    return hr;
  });
}

// A missing key reads as -1 and is handed to the setter like any other value. The first failing
// setter ends the load, and the settings applied before it stay in force.
HRESULT CTargetFunctionKavelc::DoLoadProfile() {
  fxc::Partners& p = ThePartners();
  auto read = [&](const char* key) { return p.ProfileInt(kSettings, key, -1); };
  HRESULT hr = DoSetPoweronReset(read("PoweronReset"));
  if (hr < 0) return hr;
  hr = DoSetPeripheralCircuits(read("PeripheralCircuits"));
  if (hr < 0) return hr;
  // Skipped when initialisation found no ROM correction (-1). Otherwise a missing key, also read
  // as -1, is turned into 0, so loading never passes the "not available" value to the setter.
  if (romCorrection_ != -1) {
    LONG value = read("RomCorrection");
    hr = DoSetRomCorrection(value == -1 ? 0 : value);
    if (hr < 0) return hr;
  }
  hr = DoSetBootRomAccess(read("BootRomAccess"));
  if (hr < 0) return hr;
  hr = SendSecurityProgram(read("SecurityProgram"), false);
  if (hr < 0) return hr;
  hr = DoSetMapErrorAction(read("MapErrorAction"));
  if (hr < 0) return hr;
  return ApplyPodOptions();
}

// Mode 0 applies nothing, and only mode 1 includes the clock. The options are set first and the
// target is reset once at the end; if that reset fails, the pod's own values are read back.
HRESULT CTargetFunctionKavelc::ApplyPodOptions() {
  if (podOptionMode_ == 0) return S_OK;
  fxc::Partners& p = ThePartners();
  // A bit mask saved from resetDisable_, with bits 2 and 4 handled separately. A stored 6 passes 2
  // and then 4; a stored 4 passes 0 for the first and 4 for the second.
  const LONG disable = p.ProfileInt(kPod, "Disable", 0);
  HRESULT hr = DoSetResetDisable(2, static_cast<SHORT>(disable & 2));
  if (hr >= 0) hr = DoSetResetDisable(4, static_cast<SHORT>(disable & 4));
  if (podOptionMode_ == 1 && hr >= 0) hr = DoSetClock(p.ProfileInt(kPod, "Clock", -1));
  if (hr < 0) return hr;
  hr = DoSetOperationMode(p.ProfileInt(kPod, "OperationMode", -1));
  if (hr < 0) return hr;
  hr = DoSetPortSetting(p.ProfileInt(kPod, "PortSetting", -1));
  if (hr < 0) return hr;
  // A missing key leaves the voltage untouched. A value of 1 passes -1, which selects the default,
  // and any other value passes the stored "CurrentVoltage".
  const LONG useDefault = p.ProfileInt(kPod, "UseDefaultVoltage", -1);
  if (useDefault != -1) {
    hr = DoSetVoltage(useDefault == 1 ? -1 : p.ProfileInt(kPod, "CurrentVoltage", -1));
    if (hr < 0) return hr;
  }
  if (!ioRegister_.empty()) {
    hr = DoSetIoData(p.ProfileInt(kPod, "IoData", -1));
    if (hr < 0) return hr;
  }
  // The result of the read-back is dropped, so a failed reset does not make the profile load fail.
  if (FAILED(DoResetTarget(2, 0))) ReadPodOptionsBack();
  return S_OK;
}

// Replaces the profile's options with what the pod reports, then resets the target again. Query
// results are not checked; each variable starts at 0, which is what the setter gets if a query
// writes nothing.
HRESULT CTargetFunctionKavelc::ReadPodOptionsBack() {
  CTetherKavelCCommand* kc = KavelC();
  if (!kc) return dbgfunc::kNotCarriedOut;
  if (podOptionMode_ == 1) {
    int clock = 0;
    // The Kavel/C command set's flash-mode slot reads the pod's clock code.
    kc->GetFlashMode(&clock);
    DoSetClock(KavelClockOfTarget(clock));
  }
  int value = 0;
  kc->GetOpeMode(&value);
  DoSetOperationMode(value);
  // Cleared so that the operation mode just read cannot pass for the port setting.
  value = 0;
  kc->GetPortSetting(&value);
  DoSetPortSetting(value);
  LONG volts = 0;
  kc->GetVoltage(1, &volts);
  // Stored before the setter runs because, with the default voltage in use, the setter receives -1
  // and not the reading.
  voltage_ = volts;
  DoSetVoltage(useDefaultVoltage_ ? -1 : volts);
  return DoResetTarget(2, 0);
}

HRESULT CTargetFunctionKavelc::SaveProfile() {
  return fxc::Shielded([&] { return DoSaveProfile(); });
}

HRESULT CTargetFunctionKavelc::DoSaveProfile() {
  fxc::Partners& p = ThePartners();
  p.WriteProfileInt(kSettings, "PoweronReset", poweronReset_);
  p.WriteProfileInt(kSettings, "PeripheralCircuits", peripheralCircuits_);
  p.WriteProfileInt(kSettings, "RomCorrection", romCorrection_);
  p.WriteProfileInt(kSettings, "BootRomAccess", bootRomAccess_);
  p.WriteProfileInt(kSettings, "SecurityProgram", securityProgram_);
  p.WriteProfileInt(kSettings, "MapErrorAction", mapErrorAction_);
  // With mode 0 the pod section is left as it was, matching ApplyPodOptions, which does not read
  // it then.
  if (podOptionMode_ == 0) return S_OK;
  if (podOptionMode_ == 1) p.WriteProfileInt(kPod, "Clock", clock_);
  p.WriteProfileInt(kPod, "OperationMode", operationMode_);
  p.WriteProfileInt(kPod, "PortSetting", portSetting_);
  // The sign carries the default flag, so one number is split over two keys. For example, -3300 is
  // saved as UseDefaultVoltage 1 and CurrentVoltage 3300, while 3300 is saved as 0 and 3300.
  LONG volts = 0;
  DoGetVoltage(&volts);
  p.WriteProfileInt(kPod, "UseDefaultVoltage", volts < 0 ? 1 : 0);
  p.WriteProfileInt(kPod, "CurrentVoltage", volts < 0 ? -volts : volts);
  if (!ioRegister_.empty()) {
    // The name is only written; loading takes "IoData" alone, since the name comes from the
    // processor definition at initialisation.
    p.WriteProfileString(kPod, "IoRegister", ioRegister_);
    p.WriteProfileInt(kPod, "IoData", ioData_);
  }
  p.WriteProfileInt(kPod, "Disable", resetDisable_);
  return S_OK;
}

HRESULT CTargetFunctionKavelc::SecurityResetCheck() {
  SHORT kind = 0;
  LONG size = 0;
  // The tests run left to right, so the ROM is not queried when the setting is -1. An unreadable
  // ROM counts as nothing to do, not as an error.
  if (securityProgram_ == -1 || FAILED(DoGetRomInfo(&kind, &size)) || kind != 1) return S_OK;
  zc::ComPtr<IDispatch> execution = ThePartners().Command(pilothub::IID_IExecutionCommand);
  if (!execution) return dbgfunc::kNotCarriedOut;
  return zo::Invoke(execution.Get(), "Reset", DISPATCH_METHOD, {});
}

// Finds the map entry holding the reset vector and returns its token, or -1 if any step fails.
// Callers must test for -1 before using it as an area.
LONG CTargetFunctionKavelc::ResetVectorArea() {
  fxc::Partners& p = ThePartners();
  zc::ComPtr<IDispatch> target = p.Command(pilothub::IID_ITargetCommand);
  zc::ComPtr<IDispatch> memory = p.Command(pilothub::IID_IMemoryCommand);
  if (!target || !memory) return -1;
  LONG vector = 0;
  if (FAILED(zo::Invoke(target.Get(), "GetResetVectorAddress", DISPATCH_METHOD, {zo::ByRef(&vector)}))) return -1;
  IUnknown* found = nullptr;
  VARIANT out;
  VariantInit(&out);
  // By-reference, so that the callee can store the interface pointer directly in found.
  out.vt = VT_UNKNOWN | VT_BYREF;
  out.ppunkVal = &found;
  if (zo::Invoke(memory.Get(), "FindMappingInfo", DISPATCH_METHOD, {CComVariant(vector), CComVariant(LONG{1}), out}) !=
          S_OK ||
      !found)
    return -1;
  return static_cast<LONG>(pilothub::MapEntryToken(found));
}

// Reports an error if the reset vector lies in an unsuitable area. An "iframs" attribute is
// accepted at once; otherwise the area is wrong if IsRomArea says S_OK, or if it is "irom" in pod
// mode 1 while the clock code is 2.
void CTargetFunctionKavelc::CheckResetVectorArea(LONG area) {
  if (area == -1) return;
  fxc::Partners& p = ThePartners();
  zc::ComPtr<IDispatch> memory = p.Command(pilothub::IID_IMemoryCommand);
  if (!memory) return;
  std::string attribute;
  fxc::MapAreaText(memory.Get(), "GetMapAreaAttribute", static_cast<ULONG>(area), attribute);
  const std::string lower = LowerKavel(attribute);
  if (lower.find("iframs") != std::string::npos) return;
  bool wrong = zo::Invoke(memory.Get(), "IsRomArea", DISPATCH_METHOD, {CComVariant(area)}) == S_OK;
  if (!wrong && lower.find("irom") != std::string::npos && podOptionMode_ == 1) {
    int clock = 0;
    CTetherKavelCCommand* kc = KavelC();
    wrong = kc && kc->GetFlashMode(&clock) >= 0 && clock == 2;
  }
  // Shows the attribute in its original case; the lowered copy serves only for matching.
  if (wrong) p.ShowErrorMessage(0xE1023200u, attribute.c_str());
}

HRESULT CTargetFunctionKavelc::OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) {
  return fxc::Shielded([&] { return DoOnDebugEvent(eventId, value1, value2); });
}

HRESULT CTargetFunctionKavelc::DoOnDebugEvent(LONG eventId, const VARIANT& first, const VARIANT& second) {
  CTetherKavelCCommand* kc = KavelC();
  switch (eventId) {
    case 0x2008:
      // Only a true boolean skips the check; false, an empty value or another type runs it. This
      // is the one event whose handler result reaches the caller.
      if (first.vt == VT_BOOL && first.boolVal != VARIANT_FALSE) return S_OK;
      return SecurityResetCheck();
    case 0x2022: {
      const LONG kind = fxc::Payload(first);
      if (kind == 0) {
        const LONG area = ResetVectorArea();
        // The test for -1 comes first so that a payload of -1 cannot match a failed lookup.
        if (area != -1 && fxc::Payload(second) == area) CheckResetVectorArea(area);
      } else if (kind == 2 && bootRomAccess_ == -2) {
        bootRomAccess_ = ProbeBootRom();
      }
      return S_OK;
    }
    case 0x2026:
      DoUpdateEmulatorStatus(0);
      return S_OK;
    case 0x2027:
      DoUpdateEmulatorStatus(statusInterval_);
      return S_OK;
    case 0x2071:
      // Checks once per initialisation. Event 0x2801 sets the same flag, so if it comes first the
      // check is not repeated here.
      if (resetVectorChecked_ == 0) {
        resetVectorChecked_ = 1;
        CheckResetVectorArea(ResetVectorArea());
      }
      return S_OK;
    case 0x2406: {
      const VARIANT& v = fxc::Referenced(first);
      // The record travels as a pointer or as its handle-table token.
      const LONG* record = v.vt == (VT_BYREF | VT_I4)          ? v.plVal
                           : (v.vt == VT_I4 || v.vt == VT_UI4) ? static_cast<const LONG*>(zw::PointerFromToken(v.ulVal))
                                                               : nullptr;
      // An unrecognised variant type leaves record null and the event is ignored. Only a third
      // element of 4 triggers the status control.
      if (record && record[2] == 4)
        if (CTetherKavelC1BrixCommand* brix = Brix()) brix->SendStatusControl();
      return S_OK;
    }
    case 0x2800:
    case 0x2810:
      // Reconnect gets 0 here and 1 for the events below, in both cases only while ROM correction
      // is switched on.
      if (romCorrection_ == 1 && kc) kc->Reconnect(0);
      return S_OK;
    case 0x2801:
      resetVectorChecked_ = 1;
      // Unlike 0x2071, this checks every time, and it does so before falling through to the
      // reconnect.
      CheckResetVectorArea(ResetVectorArea());
      [[fallthrough]];
    case 0x2802:
    case 0x2811:
      if (romCorrection_ == 1 && kc) kc->Reconnect(1);
      return S_OK;
    default:
      return S_OK;
  }
}

}  // namespace fxlinkkavelc
