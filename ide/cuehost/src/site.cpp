// The script site: named items through the host's object lookup (with the
// mode check), the error dialog and the owner window.
#include "cuehostobjects.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "oleaut/variant.h"
#include "pilothub/manager.h"
#include "ui/msgbox.h"
#include "ui/window.h"

namespace cuehost {

void CActiveScriptSite::Init(IDispatch* host, const std::string& path) {
  host_ = host;
  if (host_) {
    host_->AddRef();
    OLECHAR name[] = u"Object";
    LPOLESTR names[] = {name};
    if (FAILED(host_->GetIDsOfNames(IID_NULL, names, 1, 0x800, &objectId_))) objectId_ = DISPID_UNKNOWN;
  }
  path_ = path;
}

void CActiveScriptSite::FinalRelease() {
  if (host_) host_->Release();
  host_ = nullptr;
}

HRESULT CActiveScriptSite::GetLCID(LCID*) { return E_NOTIMPL; }
HRESULT CActiveScriptSite::GetDocVersionString(BSTR*) { return E_NOTIMPL; }
HRESULT CActiveScriptSite::OnScriptTerminate(const VARIANT*, const EXCEPINFO*) { return S_OK; }
HRESULT CActiveScriptSite::OnStateChange(SCRIPTSTATE) { return S_OK; }
HRESULT CActiveScriptSite::OnEnterScript() { return S_OK; }
HRESULT CActiveScriptSite::OnLeaveScript() { return S_OK; }
HRESULT CActiveScriptSite::EnableModeless(BOOL) { return S_OK; }

HRESULT CActiveScriptSite::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = Context().mainWindow;
  return S_OK;
}

bool CActiveScriptSite::ModeAllows(const NamedItem& item) {
  pilothub::IManager* manager = Context().partners.manager;
  if (!manager) return true;
  bool allowed = true;
  RunOnUiThread([&] {
    VARIANT_BOOL loadScript = 0;
    if (SUCCEEDED(manager->get_ScriptRunning(&loadScript)) && loadScript == VARIANT_TRUE) {
      allowed = item.loadScript;
      return;
    }
    const HRESULT notConnected = manager->IsNotConnectedEx();
    if (notConnected == 1 && item.mode == kModeDebugOnly) {
      refusedDebugOnly_ = true;
      allowed = false;
    } else if (notConnected == 0 && item.mode == kModeBuildOnly) {
      refusedBuildOnly_ = true;
      allowed = false;
    }
  });
  return allowed;
}

HRESULT CActiveScriptSite::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) {
  const bool wantsUnknown = (mask & SCRIPTINFO_IUNKNOWN) != 0;
  if (wantsUnknown && item) *item = nullptr;
  if ((mask & SCRIPTINFO_ITYPEINFO) && typeInfo) *typeInfo = nullptr;
  if (!name || !wantsUnknown || !item) return E_NOINTERFACE;
  const std::u16string asked(name, zo::WideLength(name));
  const NamedItem* found = nullptr;
  for (const NamedItem& record : Context().items)
    if (record.name == asked) {
      found = &record;
      break;
    }
  if (!found) return E_NOINTERFACE;
  refusedDebugOnly_ = refusedBuildOnly_ = false;
  if (!ModeAllows(*found)) return E_NOINTERFACE;
  if (!host_ || objectId_ == DISPID_UNKNOWN) return E_NOINTERFACE;
  VARIANT argument, result;
  argument.vt = VT_BSTR;
  argument.bstrVal = zo::BstrFromAnsi(found->objectName);
  VariantInit(&result);
  DISPPARAMS params{&argument, nullptr, 1, 0};
  HRESULT hr = host_->Invoke(objectId_, IID_NULL, 0x800, DISPATCH_PROPERTYGET, &params, &result, nullptr, nullptr);
  SysFreeString(argument.bstrVal);
  IDispatch* object = SUCCEEDED(hr) && result.vt == VT_DISPATCH ? result.pdispVal : nullptr;
  if (!object) {
    VariantClear(&result);
    return E_NOINTERFACE;
  }
  hr = object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(item));
  VariantClear(&result);
  return hr;
}

HRESULT CActiveScriptSite::OnScriptError(IActiveScriptError* error) {
  ScriptContext& context = Context();
  if (context.quit.load() == -1 || context.errorShown.load()) return S_OK;
  DWORD cookie = 0;
  ULONG line = 0;
  LONG column = 0;
  if (error) error->GetSourcePosition(&cookie, &line, &column);
  EXCEPINFO excep{};
  const bool hasExcep = error && SUCCEEDED(error->GetExceptionInfo(&excep));
  const std::string source = hasExcep ? zo::AnsiFromBstr(excep.bstrSource) : std::string();
  const std::string description = hasExcep ? zo::AnsiFromBstr(excep.bstrDescription) : std::string();
  const std::string lineText = std::to_string(line);
  std::string text = CueText(13724) + path_ + "\n";
  if (context.userStop.load() == -1) {
    text += CueText(13710) + lineText + "\n" + CueText(13712) + CueText(13704);
  } else if (!source.empty() && source.find("VBScript") == std::string::npos) {
    const std::size_t colon = description.find(':');
    const std::string code = colon == std::string::npos ? std::string() : description.substr(0, colon);
    const std::string message = colon == std::string::npos ? description : description.substr(colon + 1);
    text += CueText(13710) + lineText + "\n" + CueText(13709) + source + "\n" + CueText(13711) + code + "\n" +
            CueText(13712) + "\n" + message;
  } else if (!source.empty()) {
    const std::string message = refusedDebugOnly_ ? CueText(13714) : refusedBuildOnly_ ? CueText(13715) : description;
    text += source + "\n" + CueText(13710) + lineText + "\n" + CueText(13712) + "\n" + message;
  } else {
    text += CueText(13710) + lineText + "\n" + CueText(13712) + "\n" + CueText(13705);
  }
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
  const HWND owner = context.mainWindow;
  const std::string caption = CueText(13706);
  RunOnUiThread([&] {
    if (owner) SetForegroundWindow(owner);
    MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
  });
  context.errorShown = true;
  SignalStop();
  return S_OK;
}

}  // namespace cuehost
