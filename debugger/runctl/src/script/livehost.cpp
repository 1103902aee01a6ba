#include "script/livehost.h"

#include "addin/addin.h"
#include "cuehost/service.h"
#include "hostpartners.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/manager.h"
#include "res/res.h"
#include "runctl/shell.h"
#include "tree/debugview.h"
#include "tree/profilefiles.h"
#include "ui/queue.h"
#include "win/text.h"
#include "zelt/workspace.h"

namespace runctl::script {

HRESULT EvaluateAddressWith(IDispatch* scriptHost, const VARIANT& expression, ULONG& address) {
  if (!scriptHost) return DISP_E_UNKNOWNINTERFACE;
  CComBSTR name("EvalAddress");
  LPOLESTR names[] = {name.m_str};
  DISPID id = DISPID_UNKNOWN;
  if (SUCCEEDED(scriptHost->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id))) {
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    ULONG value = 0;
    args[0].vt = VT_BYREF | VT_UI4;  // arguments in reverse order
    args[0].pulVal = &value;
    const HRESULT copied = VariantCopy(&args[1], &expression);
    if (FAILED(copied)) return copied;
    DISPPARAMS params{args, nullptr, 2, 0};
    const HRESULT hr =
        scriptHost->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    VariantClear(&args[1]);
    if (SUCCEEDED(hr)) address = value;
    return hr;
  }
  // The script host's value conversion.
  cuehost::IService* service = nullptr;
  if (FAILED(scriptHost->QueryInterface(cuehost::IID_IService, reinterpret_cast<void**>(&service))) || !service)
    return DISP_E_UNKNOWNNAME;
  LONG value = 0;
  const HRESULT hr = service->GetLongValue(expression, &value);
  service->Release();
  if (SUCCEEDED(hr)) address = static_cast<ULONG>(value);
  return hr;
}

IDispatch* LiveDebuggerHost::Object(const char* name, const IID& iid) { return BindByName(app_, name, iid); }

void LiveDebuggerHost::AddMessage(const GUID& source, const std::string& object, const std::string* text, LONG code) {
  IDispatch* script = Object(cuehost::kServiceObjectName, cuehost::IID_IService);
  if (!script) return;
  CComBSTR name(object);
  BSTR message = text ? zo::BstrFromAnsi(*text) : nullptr;
  static_cast<cuehost::IService*>(script)->AddMessage(&source, name.m_str, message, nullptr, 0, code, VARIANT_TRUE);
  SysFreeString(message);
  script->Release();
}

std::string LiveDebuggerHost::ErrorText(LONG code) {
  IDispatch* script = Object(cuehost::kServiceObjectName, cuehost::IID_IService);
  if (!script) return {};
  BSTR text = nullptr;
  static_cast<cuehost::IService*>(script)->GetErrorText(code, &text);
  script->Release();
  std::string result = zo::TakeText(text);
  return result;
}

std::string LiveDebuggerHost::Text(UINT id) {
  std::string text;
  zres::LoadText(zaddin::AddinResourceHandle(), id, text);
  return text;
}

bool LiveDebuggerHost::TargetBusy() { return shell_.State().targetBusy; }
bool LiveDebuggerHost::StepOverPending() { return shell_.State().stepOverPending; }
bool LiveDebuggerHost::ScriptStopRequested() { return shell_.State().scriptStopRequested; }
void LiveDebuggerHost::ClearScriptStopRequested() { shell_.ClearScriptStopRequest(); }
bool LiveDebuggerHost::TargetExecuting() { return partners_.TargetRunning(); }

bool LiveDebuggerHost::OnIdle(LONG count) {
  CWinThread* thread = AfxGetThread();
  return thread && thread->OnIdle(count);
}

void LiveDebuggerHost::DispatchMessages() {
  MSG message;
  while (PeekMessageA(&message, HWND(), 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void LiveDebuggerHost::CallNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  if (!app_) return;
  LONG result = 0;
  app_->CallNotify(id, v1, v2, 0, &result);
}

bool LiveDebuggerHost::ResetGoEnabled() { return shell_.ResetGoEnabled(); }
HRESULT LiveDebuggerHost::GetInterrupt(LONG& value) { return partners_.GetInterrupt(value); }
HRESULT LiveDebuggerHost::SetInterrupt(LONG value) { return partners_.SetInterrupt(value); }
HRESULT LiveDebuggerHost::GetStepInterrupt(LONG& value) { return partners_.GetStepInterrupt(value); }
HRESULT LiveDebuggerHost::SetStepInterrupt(LONG value) { return partners_.SetStepInterrupt(value); }

HRESULT LiveDebuggerHost::EvaluateAddress(const VARIANT& expression, ULONG& address) {
  IDispatch* script = Object(cuehost::kServiceObjectName, cuehost::IID_IService);
  const HRESULT hr = EvaluateAddressWith(script, expression, address);
  if (script) script->Release();
  return hr;
}

HRESULT LiveDebuggerHost::ScriptHostPath(HRESULT (cuehost::IService::*resolve)(BSTR, BSTR*), const std::string& file,
                                         std::string& path) {
  IDispatch* script = Object(cuehost::kServiceObjectName, cuehost::IID_IService);
  if (!script) return E_NOINTERFACE;
  CComBSTR name(file);
  BSTR full = nullptr;
  const HRESULT hr = (static_cast<cuehost::IService*>(script)->*resolve)(name.m_str, &full);
  script->Release();
  path = zo::TakeText(full);
  return hr;
}

HRESULT LiveDebuggerHost::OpenLogFile(const std::string& file, std::string& path) {
  return ScriptHostPath(&cuehost::IService::GetLogFilePath, file, path);
}

HRESULT LiveDebuggerHost::SaveDebugOutput(const std::string& path) {
  IDispatch* manager = partners_.Manager();
  if (!manager) return E_NOINTERFACE;
  CComBSTR text(path);
  return static_cast<pilothub::IManager*>(manager)->SaveDebugOutput(text.m_str);
}

void LiveDebuggerHost::ClearLog() {
  if (IDispatch* manager = partners_.Manager()) static_cast<pilothub::IManager*>(manager)->ClearLog();
}

std::string LiveDebuggerHost::ProfileList() {
  IDispatch* object = Object("Zelt.Workspace", zelt::IID_IWorkspace);
  if (!object) return {};
  CComBSTR project(""), kind("zdp");
  BSTR list = nullptr;
  static_cast<zelt::IWorkspace*>(object)->GetProfileList(project.m_str, kind.m_str, &list);
  object->Release();
  std::string result = zo::TakeText(list);
  return result;
}

namespace {

std::string ProfileTargetText(pilothub::IManager* manager, const std::string& path, const char* key) {
  CComBSTR file(path), section("Target"), name(key), fallback("");
  BSTR value = nullptr;
  manager->GetProfileString(file.m_str, section.m_str, name.m_str, fallback.m_str, &value);
  std::string text = zo::TakeText(value);
  return text;
}

// A profile's name in the debugger tree: its file name without folder and
// extension when its target type is a known one; a profile of another type
// has none (the tree marks it unusable).  An older profile's type is read
// as the tree converts it.
std::string ProfileName(pilothub::IManager* manager, const std::string& path) {
  std::string type = ProfileTargetText(manager, path, "Type2");
  if (type.empty()) {
    const std::string old = ProfileTargetText(manager, path, "Type");
    if (!old.empty()) {
      CComBSTR section("TargetType.Convert"), key(old), fallback(old);
      BSTR value = nullptr;
      if (SUCCEEDED(manager->GetConfigString(section.m_str, key.m_str, fallback.m_str, &value)))
        type = zo::AnsiFromBstr(value);
      SysFreeString(value);
    }
  }
  if (type.find("InCircuitEmulator") == std::string::npos && type.rfind("OnChipDebugEmulator", 0) != 0 &&
      !zw::EqualNoCase(type, "DebugMonitor") && !zw::EqualNoCase(type, "Simulator"))
    return {};
  std::string name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.erase(dot);
}

}  // namespace

LONG LiveDebuggerHost::FindProfile(const std::string& name) {
  auto* manager = static_cast<pilothub::IManager*>(partners_.Manager());
  if (!manager || name.empty()) return -1;
  const std::string project = partners_.CurrentProjectName();
  LONG index = 0;
  for (const std::string& piece : SplitProfileList(ProfileList())) {
    if (zw::EqualNoCase(ProfileName(manager, CompleteProfilePath(piece, project)), name)) return index;
    ++index;
  }
  return -1;
}

HRESULT LiveDebuggerHost::ConvertValue(const VARIANT& value, LONG& number) {
  IDispatch* script = Object(cuehost::kServiceObjectName, cuehost::IID_IService);
  if (!script) return DISP_E_UNKNOWNINTERFACE;
  const HRESULT hr = static_cast<cuehost::IService*>(script)->GetLongValue(value, &number);
  script->Release();
  return hr;
}

void LiveDebuggerHost::Output(const std::string& text) {
  IDispatch* script = Object(cuehost::kServiceObjectName, cuehost::IID_IService);
  if (!script) return;
  CComBSTR line(text);
  static_cast<cuehost::IService*>(script)->AddLogString(line.m_str);
  script->Release();
}

bool LiveDebuggerHost::TargetRunning() { return partners_.TargetRunning(); }
bool LiveDebuggerHost::IsTargetOptionSet() { return partners_.IsTargetOptionSet(); }
void LiveDebuggerHost::ShowSuspendModeDialog(LONG mode) { partners_.ShowStandAloneChangeDialog(mode); }

}  // namespace runctl::script
