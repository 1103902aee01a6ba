/*
 * Carries out the requests of the connection pages and of the command registration on the debugger
 * server's COM objects and the host application. LivePagePartners forwards each request to a bound
 * object or to a callback of its Service; LiveCommandHost registers commands, menus and tool
 * buttons with the host under one cookie. Both inherit their counted objects from LiveObjectSet,
 * so a bound object stays alive as long as the adapter does. Objects and callbacks may be missing,
 * and each method then gives a fixed answer instead of making the call. Texts are converted to
 * BSTRs for the length of one call, and returned BSTRs become std::string.
 */
#include "conn/livepartners.h"

#include "com/objbase.h"
#include "conn/extflash.h"
#include "conn/liveobjects.h"
#include "conn/objectcasts.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/datainfo.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "win/module.h"
#include "pilothub/manager.h"
#include "symstore/iomf.h"

namespace runctl::conn {

namespace {

// A text getter of a command object: the text, or the failure.
template <class F>
HRESULT GetText(std::string& text, F call) {
  // Starts as null so that a getter that fails without writing leaves a defined pointer for
  // TakeText. The text is replaced even when the call fails, so callers must look at the result
  // before they use it.
  BSTR value = nullptr;
  const HRESULT hr = call(&value);
  text = zo::TakeText(value);
  return hr;
}

// The command object's IDebugCommon (counted) or null.
pilothub::IDebugCommon* Common(IDispatch* object) {
  pilothub::IDebugCommon* common = nullptr;
  // The null test comes first because QueryInterface is called through the pointer. On success the
  // reference belongs to the caller, who has to release it.
  if (!object || FAILED(object->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(&common))))
    return nullptr;
  return common;
}

}  // namespace

// ---- pages

LivePagePartners::LivePagePartners(const LiveObjects& objects, Service service)
    : LiveObjectSet(objects), service_(std::move(service)) {}

// Leaves the calling method with E_NOINTERFACE when the named member of objects_ is null. It has
// to stand before the first use of that object, and it fits only methods that return HRESULT.
// Output parameters are still untouched at that point.
#define RUNCTL_NEED(object) \
  if (!objects_.object) return E_NOINTERFACE

HRESULT LivePagePartners::GetLoadFile(std::string& path) {
  RUNCTL_NEED(execution);
  return GetText(path, [&](BSTR* v) { return AsExecution(objects_.execution)->GetLoadFile(v); });
}

HRESULT LivePagePartners::SetLoadFile(const std::string& path) {
  RUNCTL_NEED(execution);
  // The CComBSTR owns the converted text until the method returns, so the pointer handed over is
  // valid for the whole call and needs no explicit free. The other text setters work the same way.
  CComBSTR text(path);
  return AsExecution(objects_.execution)->SetLoadFile(text.m_str);
}

HRESULT LivePagePartners::GetLoadFileSyncBuilder(LONG& on) {
  RUNCTL_NEED(execution);
  return AsExecution(objects_.execution)->GetLoadFileSyncBuilder(&on);
}

HRESULT LivePagePartners::SetLoadFileSyncBuilder(LONG on) {
  RUNCTL_NEED(execution);
  return AsExecution(objects_.execution)->SetLoadFileSyncBuilder(on);
}

HRESULT LivePagePartners::GetLoadScriptFile(LONG selector, std::string& path) {
  RUNCTL_NEED(execution);
  // The selector is captured along with the object, so GetText can serve getters with extra
  // arguments while it supplies only the BSTR slot.
  return GetText(path, [&](BSTR* v) { return AsExecution(objects_.execution)->GetLoadScriptFile(selector, v); });
}

HRESULT LivePagePartners::SetLoadScriptFile(LONG selector, const std::string& path) {
  RUNCTL_NEED(execution);
  CComBSTR text(path);
  return AsExecution(objects_.execution)->SetLoadScriptFile(selector, text.m_str);
}

HRESULT LivePagePartners::GetReloadScript(LONG selector, LONG& on) {
  RUNCTL_NEED(execution);
  return AsExecution(objects_.execution)->GetReloadScript(selector, &on);
}

HRESULT LivePagePartners::SetReloadScript(LONG selector, LONG on) {
  RUNCTL_NEED(execution);
  return AsExecution(objects_.execution)->SetReloadScript(selector, on);
}

HRESULT LivePagePartners::GetStartupLabel(std::string& label) {
  RUNCTL_NEED(execution);
  return GetText(label, [&](BSTR* v) { return AsExecution(objects_.execution)->GetStartupLabel(v); });
}

HRESULT LivePagePartners::SetStartupLabel(const std::string& label) {
  RUNCTL_NEED(execution);
  CComBSTR text(label);
  return AsExecution(objects_.execution)->SetStartupLabel(text.m_str);
}

HRESULT LivePagePartners::SetSourcePath(const std::string& path) {
  RUNCTL_NEED(execution);
  CComBSTR text(path);
  return AsExecution(objects_.execution)->SetSourcePath(text.m_str);
}

HRESULT LivePagePartners::GetEnableSetInterruptLevel(LONG& on) {
  RUNCTL_NEED(execution);
  // Asks whether the level can be set, not what it is; the level itself comes from
  // GetInterruptBreak.
  return AsExecution(objects_.execution)->CanSetInterruptLevel(&on);
}

HRESULT LivePagePartners::GetEnableSetInterrupt(LONG& on) {
  RUNCTL_NEED(execution);
  return AsExecution(objects_.execution)->CanSetInterrupt(&on);
}

HRESULT LivePagePartners::GetInterrupt(LONG& on) {
  RUNCTL_NEED(execution);
  return AsExecution(objects_.execution)->GetInterrupt(&on);
}

HRESULT LivePagePartners::SetInterrupt(LONG on) {
  RUNCTL_NEED(execution);
  return AsExecution(objects_.execution)->SetInterrupt(on);
}

HRESULT LivePagePartners::GetStepInterrupt(LONG& on) {
  RUNCTL_NEED(execution);
  return AsExecution(objects_.execution)->GetStepInterrupt(&on);
}

HRESULT LivePagePartners::SetStepInterrupt(LONG on) {
  RUNCTL_NEED(execution);
  return AsExecution(objects_.execution)->SetStepInterrupt(on);
}

HRESULT LivePagePartners::GetInterruptBreak(LONG& on, SHORT& level) {
  RUNCTL_NEED(execution);
  // The switch and the level travel together in one call, here and in SetInterruptBreak, so a
  // caller that changes one of them must pass the current value of the other.
  return AsExecution(objects_.execution)->GetBreakInterrupt(&on, &level);
}

HRESULT LivePagePartners::SetInterruptBreak(LONG on, SHORT level) {
  RUNCTL_NEED(execution);
  return AsExecution(objects_.execution)->SetBreakInterrupt(on, level);
}

HRESULT LivePagePartners::GetTargetResetDisable(LONG& disable) {
  RUNCTL_NEED(execution);
  // The value keeps the sense of a disable flag on the way in and out: non-zero stands for a
  // disabled reset, and nothing is inverted here.
  return AsExecution(objects_.execution)->GetResetDisable(&disable);
}

HRESULT LivePagePartners::SetResetDisable(LONG disable) {
  RUNCTL_NEED(execution);
  return AsExecution(objects_.execution)->SetResetDisable(disable);
}

HRESULT LivePagePartners::GetResetControl(SHORT& flags) {
  RUNCTL_NEED(execution);
  return AsExecution(objects_.execution)->GetResetControl(&flags);
}

void LivePagePartners::ServiceSetLoadFile(const std::string& path, bool follow) {
  // Without a callback the request is dropped silently, as the return type leaves no way to report
  // it.
  if (service_.setLoadFile) service_.setLoadFile(path, follow);
}

std::string LivePagePartners::ProjectOutputFile() { return service_.outputFile ? service_.outputFile() : ""; }

void LivePagePartners::GetLoadFileSettings(const std::string& profile, int kind) {
  // Reading and writing the settings share one callback; its last argument gives the direction,
  // true here and false in SetLoadFileSettings.
  if (service_.loadSettings) service_.loadSettings(profile, kind, true);
}

void LivePagePartners::SetLoadFileSettings(const std::string& profile, int kind) {
  if (service_.loadSettings) service_.loadSettings(profile, kind, false);
}

LONG LivePagePartners::ShowLoadSettingsDialog(HWND, const std::string& file) {
  // The answer is 0 only when the dialog returns S_OK. A missing omf object, a failure and a
  // success code such as S_FALSE all give 1. The window handle is not used.
  if (!objects_.omf) return 1;
  CComBSTR path(file);
  return static_cast<symstore::IOmf*>(objects_.omf)->ShowLoadOptionsDialog(path.m_str) == S_OK ? 0 : 1;
}

// The callback is tested before it is called, because calling an empty std::function throws;
// without one the answer is false.
bool LivePagePartners::IsMaskConnected() { return service_.maskConnected && service_.maskConnected(); }

HRESULT LivePagePartners::GetDebugLevel(const std::string& name, LONG& value) {
  RUNCTL_NEED(target);
  CComBSTR text(name);
  VARIANT level, number;
  VariantInit(&level);
  VariantInit(&number);
  // The parameter comes back as a VARIANT of the server's choosing, so it is converted to VT_I4
  // before use. A failed conversion is returned as the method's failure and leaves value
  // unchanged. Only level needs clearing, since a VT_I4 number owns no memory.
  HRESULT hr = AsTarget(objects_.target)->GetTargetParameter(text.m_str, &level);
  if (SUCCEEDED(hr)) {
    hr = VariantChangeType(&number, &level, 0, VT_I4);
    if (SUCCEEDED(hr)) value = number.lVal;
  }
  VariantClear(&level);
  return hr;
}

HRESULT LivePagePartners::SetDebugLevel(const std::string& name, LONG value) {
  RUNCTL_NEED(target);
  CComBSTR text(name);
  VARIANT level = VariantOf(VT_I4, &VARIANT::lVal, value);
  return AsTarget(objects_.target)->SetTargetParameter(text.m_str, level);
}

HRESULT LivePagePartners::GetMemoryVerify(SHORT& value) {
  RUNCTL_NEED(target);
  return AsTarget(objects_.target)->GetMemoryVerify(&value);
}

HRESULT LivePagePartners::SetMemoryVerify(SHORT value) {
  RUNCTL_NEED(target);
  return AsTarget(objects_.target)->SetMemoryVerify(value);
}

HRESULT LivePagePartners::GetConnectionType(LONG selector, LONG& value) {
  RUNCTL_NEED(target);
  return AsTarget(objects_.target)->GetConnectionType(selector, &value);
}

HRESULT LivePagePartners::IsCalderDevice(SHORT& flag) {
  RUNCTL_NEED(target);
  // The flag is the target's answer to IsBootModeTarget, passed on unchanged.
  return AsTarget(objects_.target)->IsBootModeTarget(&flag);
}

// A missing manager counts as not connected, and so does every answer other than S_OK, failures
// included.
bool LivePagePartners::IsNotConnected() {
  // The manager answers S_OK while a target is connected.
  return !objects_.manager || static_cast<pilothub::IManager*>(objects_.manager)->IsNotConnected() != S_OK;
}

HRESULT LivePagePartners::GetRegisterValue(const std::string& name, ULONG& value) {
  RUNCTL_NEED(registers);
  CComBSTR text(name);
  // The command writes a signed number, which is copied to value only on success. The cast keeps
  // the bit pattern, so a register that reads as -1 becomes 0xFFFFFFFF.
  LONG number = 0;
  const HRESULT hr = AsRegisters(objects_.registers)->GetRegisterValue(0, -1, text.m_str, &number);
  if (SUCCEEDED(hr)) value = static_cast<ULONG>(number);
  return hr;
}

HRESULT LivePagePartners::GetRegisterWidth(const std::string& name, LONG& bits) {
  RUNCTL_NEED(registers);
  // The command takes a list of names and answers with a list of widths, so a single register is
  // asked for through an array of one element.
  SAFEARRAY* list = SafeArrayCreateVector(VT_BSTR, 0, 1);
  if (!list) return E_OUTOFMEMORY;
  LONG at = 0;
  CComBSTR text(name);
  // SafeArrayPutElement copies the BSTR, so text and the array each free their own copy.
  SafeArrayPutElement(list, &at, text.m_str);
  VARIANT names, widths;
  VariantInit(&names);
  VariantInit(&widths);
  // The VARIANT only borrows the array. It is freed once, by SafeArrayDestroy at the end, and
  // names must therefore not be cleared as well.
  names.vt = VT_ARRAY | VT_BSTR;
  names.parray = list;
  HRESULT hr = AsRegisters(objects_.registers)->GetRegisterWidths(1, -1, names, &widths);
  if (SUCCEEDED(hr)) {
    ULONG width = 0;
    // The width is read at index 0, the same index the name was stored at. A successful call that
    // brings no array becomes E_FAIL, and bits is then left alone.
    hr = (widths.vt & VT_ARRAY) && widths.parray ? SafeArrayGetElement(widths.parray, &at, &width) : E_FAIL;
    if (SUCCEEDED(hr)) bits = static_cast<LONG>(width);
  }
  VariantClear(&widths);
  SafeArrayDestroy(list);
  return hr;
}

HRESULT LivePagePartners::GetEventList(std::vector<ULONG>& handles) {
  RUNCTL_NEED(event);
  // The handles are appended, so a caller that wants only the current events passes an empty
  // vector.
  return AskHandleList([&](VARIANT list) { return AsEvent(objects_.event)->GetEventItems(list); }, handles);
}

HRESULT LivePagePartners::IsEventEnabled(ULONG handle) {
  RUNCTL_NEED(event);
  // There is no output parameter: the HRESULT itself carries the answer. SUCCEEDED would also
  // accept S_FALSE, so the exact code matters to a caller.
  return AsEvent(objects_.event)->IsItemSet(handle);
}

HRESULT LivePagePartners::EnableEvents(ULONG handle, LONG enable) {
  RUNCTL_NEED(event);
  // The command takes a VARIANT, so the single handle is wrapped as VT_UI4, which owns no memory
  // and needs no clearing.
  return AsEvent(objects_.event)->SetEventsEnabled(UI4Value(handle), enable);
}

HRESULT LivePagePartners::EnableAllEvents(LONG enable) {
  RUNCTL_NEED(event);
  return AsEvent(objects_.event)->SetAllItemsEnabled(enable);
}

HRESULT LivePagePartners::LoadEventProfile() {
  // Common adds a reference that is released after the call. A missing event object and one
  // without IDebugCommon both end in E_NOINTERFACE. SaveEventProfile follows the same steps.
  pilothub::IDebugCommon* common = Common(objects_.event);
  if (!common) return E_NOINTERFACE;
  const HRESULT hr = common->LoadProfile();
  common->Release();
  return hr;
}

HRESULT LivePagePartners::SaveEventProfile() {
  pilothub::IDebugCommon* common = Common(objects_.event);
  if (!common) return E_NOINTERFACE;
  const HRESULT hr = common->SaveProfile();
  common->Release();
  return hr;
}

HRESULT LivePagePartners::CallMemoryFunction(const std::string& name, const LONG* argument, LONG& value) {
  VARIANT in;
  VariantInit(&in);
  // A null argument is sent as VT_EMPTY, which keeps "no argument" distinct from an argument of 0.
  // The memory object is not tested here because CallNamedFunction does so, and its answer for a
  // missing one is DISP_E_UNKNOWNNAME rather than E_NOINTERFACE.
  if (argument) {
    in.vt = VT_I4;
    in.lVal = *argument;
  }
  return CallNamedFunction(objects_.memory, name, in, value);
}

HRESULT LivePagePartners::GetKavelSetting(KavelSetting which, SHORT& value) {
  RUNCTL_NEED(kavel);
  auto* kavel = AsKavel(objects_.kavel);
  // The switch has no default; a value outside the listed settings falls through to E_INVALIDARG.
  // A new KavelSetting needs a case here and in SetKavelSetting.
  switch (which) {
    case KavelSetting::RomCorrection:
      return kavel->GetRomCorrection(&value);
    case KavelSetting::BootRomAccess:
      return kavel->GetBootRomAccess(&value);
    case KavelSetting::SecurityProgram:
      return kavel->GetSecurityProgram(&value);
    case KavelSetting::PoweronReset:
      return kavel->GetPoweronReset(&value);
    case KavelSetting::PeripheralCircuits:
      return kavel->GetPeripheralCircuits(&value);
  }
  return E_INVALIDARG;
}

HRESULT LivePagePartners::SetKavelSetting(KavelSetting which, SHORT value) {
  RUNCTL_NEED(kavel);
  auto* kavel = AsKavel(objects_.kavel);
  switch (which) {
    case KavelSetting::RomCorrection:
      return kavel->SetRomCorrection(value);
    case KavelSetting::BootRomAccess:
      return kavel->SetBootRomAccess(value);
    case KavelSetting::SecurityProgram:
      return kavel->SetSecurityProgram(value);
    case KavelSetting::PoweronReset:
      return kavel->SetPoweronReset(value);
    case KavelSetting::PeripheralCircuits:
      return kavel->SetPeripheralCircuits(value);
  }
  return E_INVALIDARG;
}

HRESULT LivePagePartners::GetKavelTargetSetting(int n, LONG& value) {
  RUNCTL_NEED(kavel);
  auto* kavel = AsKavel(objects_.kavel);
  // Most of these getters write a 16-bit value, so they fill a SHORT that is widened to value
  // after success. Case 14 writes a LONG and returns directly. With n = 8, a clock setting of 3
  // arrives in setting and is then stored as 3L; with n = 9 nothing is called and E_INVALIDARG
  // comes back.
  SHORT setting = 0;
  HRESULT hr = E_INVALIDARG;
  switch (n) {
    case 8:
      hr = kavel->GetClock(&setting);
      break;
    case 10:
      hr = kavel->GetPortSetting(&setting);
      break;
    case 12:
      hr = kavel->GetOperationMode(&setting);
      break;
    case 14:
      return kavel->GetVoltage(&value);
    case 48:
      hr = kavel->GetIoData(&setting);
      break;
    default:
      return hr;
  }
  if (SUCCEEDED(hr)) value = setting;
  return hr;
}

HRESULT LivePagePartners::SetKavelTargetSetting(int n, LONG value) {
  RUNCTL_NEED(kavel);
  auto* kavel = AsKavel(objects_.kavel);
  // The numbers must stay the same as in GetKavelTargetSetting, or a page would read one setting
  // and write another.
  switch (n) {
    case 8:
      return kavel->SetClock(value);
    case 10:
      return kavel->SetPortSetting(value);
    case 12:
      return kavel->SetOperationMode(value);
    case 14:
      return kavel->SetVoltage(value);
    case 48:
      return kavel->SetIoData(value);
    default:
      return E_INVALIDARG;
  }
}

HRESULT LivePagePartners::GetIoRegister(SHORT& flag, std::string& name) {
  RUNCTL_NEED(kavel);
  // One call fills both outputs: the flag through the captured reference, the name through
  // GetText.
  return GetText(name, [&](BSTR* v) { return AsKavel(objects_.kavel)->GetIoRegister(&flag, v); });
}

HRESULT LivePagePartners::SetIoData(SHORT value) {
  RUNCTL_NEED(kavel);
  // Reaches the same SetIoData of the object as number 48 of SetKavelTargetSetting.
  return AsKavel(objects_.kavel)->SetIoData(value);
}

HRESULT LivePagePartners::ApplyKavelTargetSettings() {
  RUNCTL_NEED(kavel);
  return AsKavel(objects_.kavel)->WriteCbusRegisters();
}

HRESULT LivePagePartners::RunTargetOperation(LONG operation, LONG argument, LONG& answer) {
  RUNCTL_NEED(kavel);
  // The transport result and the target's answer are separated here. S_OK gives answer 0; S_FALSE
  // gives answer 1 but still returns S_OK; a failure gives answer 1 and returns the failure. Both
  // numbers are narrowed to 16 bits, so they have to fit a SHORT.
  const HRESULT hr = AsKavel(objects_.kavel)->ResetTarget(static_cast<SHORT>(operation), static_cast<SHORT>(argument));
  // A non-zero answer of the target is its failure.
  answer = hr == S_OK ? 0 : 1;
  return FAILED(hr) ? hr : S_OK;
}

HRESULT LivePagePartners::GetExternalFlashList(VARIANT& list) {
  RUNCTL_NEED(memory);
  return static_cast<pilothub::IMemoryCommand*>(objects_.memory)->GetExternalFlashList(&list);
}

HRESULT LivePagePartners::FlashOperation(const VARIANT& operation, const VARIANT& first, const VARIANT& second,
                                         VARIANT& result) {
  RUNCTL_NEED(memory);
  return static_cast<pilothub::IMemoryCommand*>(objects_.memory)
      ->EditExternalFlashList(operation, first, second, &result);
}

HRESULT LivePagePartners::NewExternalFlashDevice(pilothub::IExternalFlashInfo** device) {
  // Creates a fresh object in the process and needs none of the bound ones, but COM must be
  // initialized on the calling thread. The caller owns the returned reference.
  return CoCreateInstance(pilothub::CLSID_ExternalFlashInfo, nullptr, CLSCTX_INPROC_SERVER,
                          pilothub::IID_IExternalFlashInfo, reinterpret_cast<void**>(device));
}

std::string LivePagePartners::RomBurnIniFile() {
  char path[1024] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  // The folder is that of the running executable, without the trailing backslash:
  // "C:\Tools\app.exe" gives "C:\Tools". A path with no backslash gives an empty folder.
  std::string folder = path;
  const std::size_t slash = folder.find_last_of('\\');
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
  return RomBurnIniPath(folder);
}

HRESULT LivePagePartners::EraseFlashBlocks(const VARIANT& area, const VARIANT& which, const VARIANT& device) {
  RUNCTL_NEED(memory);
  return static_cast<pilothub::IMemoryCommand*>(objects_.memory)->EraseFlashBlocks(area, which, device);
}

HRESULT LivePagePartners::GetModelName(std::string& name) {
  RUNCTL_NEED(target);
  return GetText(name, [&](BSTR* v) { return AsTarget(objects_.target)->GetProcessorName(v); });
}

// ---- commands at the host

LiveCommandHost::LiveCommandHost(zaddin::IApplication* app, LONG cookie, const LiveObjects& objects,
                                 std::function<HRESULT(bool)> debugMode)
    : LiveObjectSet(objects), app_(app), cookie_(cookie), debugMode_(std::move(debugMode)) {}

namespace {

// A host registration: FALSE answers count as failures (the answer is read
// through a reference, after the call, whatever the argument order).
HRESULT Registered(HRESULT hr, const LONG& result) { return FAILED(hr) ? hr : result != 0 ? S_OK : E_FAIL; }

}  // namespace

HRESULT LiveCommandHost::AddCommand(const std::string& text, LONG id) {
  if (!app_) return E_FAIL;
  CComBSTR name(text);
  // Starts at 0, so a host that reports success without writing an answer counts as having
  // refused. The other registrations rely on the same start value.
  LONG result = 0;
  return Registered(app_->AddCommand(name.m_str, id, TRUE, cookie_, &result), result);
}

HRESULT LiveCommandHost::SetCommandCategory(const std::string& text, const std::vector<LONG>& ids) {
  if (!app_) return E_FAIL;
  CComBSTR name(text);
  // The host takes a pointer to non-const ids, so it gets a copy and the caller's list cannot
  // change.
  std::vector<LONG> list = ids;
  LONG result = 0;
  return Registered(app_->SetCommandCategory(name.m_str, list.data(), static_cast<LONG>(list.size()), cookie_, &result),
                    result);
}

HRESULT LiveCommandHost::InsertMenu(const std::string& path, LONG before, LONG flags, LONG id) {
  if (!app_) return E_FAIL;
  CComBSTR menu(path);
  LONG result = 0;
  return Registered(app_->InsertMenu(menu.m_str, before, flags, id, TRUE, cookie_, &result), result);
}

HRESULT LiveCommandHost::EntrySystemToolButton(LONG bar, const std::string& caption, LONG index, LONG style,
                                               LONG command) {
  if (!app_) return E_FAIL;
  CComBSTR text(caption);
  LONG result = 0;
  return Registered(app_->EntrySystemToolButton(bar, text.m_str, index, style, command, cookie_, &result), result);
}

HRESULT LiveCommandHost::CreateSystemToolButton(LONG index) {
  if (!app_) return E_FAIL;
  LONG result = 0;
  return Registered(app_->CreateSystemToolButton(index, &result), result);
}

HRESULT LiveCommandHost::ShowToolBar(const std::string& caption, BOOL show) {
  if (!app_) return E_FAIL;
  CComBSTR text(caption);
  LONG result = 0;
  return Registered(app_->ShowToolBar(text.m_str, show, &result), result);
}

HRESULT LiveCommandHost::RemoveCommand(LONG id) {
  if (!app_) return E_FAIL;
  LONG result = 0;
  // The cookie is the one the command was added with in AddCommand.
  return Registered(app_->RemoveCommand(id, cookie_, &result), result);
}

HRESULT LiveCommandHost::DeleteSystemToolButton(LONG bar) {
  if (!app_) return E_FAIL;
  LONG result = 0;
  return Registered(app_->DeleteSystemToolButton(bar, &result), result);
}

bool LiveCommandHost::CallNotify(LONG event, VARIANT& value) {
  if (!app_) return false;
  VARIANT empty;
  VariantInit(&empty);
  LONG result = 0;
  // True needs both a successful call and a non-zero answer, so a failed notification looks the
  // same to the caller as a refused one. The second value is sent as VT_EMPTY.
  return SUCCEEDED(app_->CallNotify(event, value, empty, 0, &result)) && result != 0;
}

HRESULT LiveCommandHost::HasRomCorrection(SHORT& value) {
  RUNCTL_NEED(kavel);
  return AsKavel(objects_.kavel)->HasRomCorrection(&value);
}

HRESULT LiveCommandHost::IsStandAloneMode(SHORT& value) {
  RUNCTL_NEED(target);
  return AsTarget(objects_.target)->IsStandAloneMode(&value);
}

HRESULT LiveCommandHost::SetStealClockType(LONG type) {
  RUNCTL_NEED(target);
  // The type goes to the target's SetStandAloneMode and is narrowed to 16 bits on the way, so it
  // has to fit a SHORT.
  return AsTarget(objects_.target)->SetStandAloneMode(static_cast<SHORT>(type));
}

// Both switches use one callback, with false for off and true for on; without a callback they
// report E_FAIL.
HRESULT LiveCommandHost::SwitchDebugModeOff() { return debugMode_ ? debugMode_(false) : E_FAIL; }

HRESULT LiveCommandHost::SwitchDebugModeOn() { return debugMode_ ? debugMode_(true) : E_FAIL; }

#undef RUNCTL_NEED

}  // namespace runctl::conn
