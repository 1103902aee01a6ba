#include "component.h"

#include "dbgfunc/commands.h"
#include "manager.h"
#include "com/marshal.h"
#include "oleaut/bstr.h"
#include "textutil.h"
#include "win/registry.h"
#include "win/text.h"

namespace pilothub {

// --- Connect ---

HRESULT CConnect::OnConnection(IUnknown* pUnk, VARIANT_BOOL bFirst, LONG lCookie) {
  if (!pUnk) return E_INVALIDARG;
  IUnknown* probe = nullptr;
  if (FAILED(pUnk->QueryInterface(zaddin::IID_IApplication, reinterpret_cast<void**>(&probe))) || !probe) {
    pUnk->Release();
    return E_INVALIDARG;
  }
  probe->Release();
  return ConnectBase::OnConnection(pUnk, bFirst, lCookie);
}

HRESULT CConnect::ConnectAddin(zaddin::IApplication*, bool, LONG) {
  IDispatch* version = nullptr;
  const HRESULT hr = CVersion::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&version));
  if (FAILED(hr)) return hr;
  zaddin::OfferObject("Version", version);
  version->Release();
  return S_OK;
}

// --- Command ---

HRESULT CCommand::FinalConstruct() {
  HRESULT hr = CManager::CreateComObject(GetControllingUnknown(), IID_IUnknown, reinterpret_cast<void**>(&manager_));
  if (FAILED(hr)) return hr;
  return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &marshaler_);
}

void CCommand::FinalRelease() {
  if (IUnknown* held = marshaler_) {
    marshaler_ = nullptr;
    held->Release();
  }
  if (IUnknown* held = manager_) {
    manager_ = nullptr;
    held->Release();
  }
}

CCommand::~CCommand() { FinalRelease(); }

HRESULT CCommand::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid == IID_IMarshal) return marshaler_ ? marshaler_->QueryInterface(riid, ppv) : E_NOINTERFACE;
  // Each command object answers its own IDebugCommon.
  if (riid == IID_IDebugCommon || !manager_) return E_NOINTERFACE;
  return manager_->QueryInterface(riid, ppv);
}

HRESULT CCommand::get_Object(BSTR name, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  std::string text = TextOf(name);
  const std::size_t dot = text.find('.');
  if (dot != std::string::npos) text.erase(0, dot + 1);
  if (zw::EqualNoCase(text, "Manager")) {
    if (!manager_) return E_NOINTERFACE;
    return manager_->QueryInterface(IID_IManager, reinterpret_cast<void**>(object));
  }
  if (zw::EqualNoCase(text, "Version")) {
    IDispatch* version = zaddin::FindObject("Version");
    if (!version) return E_NOINTERFACE;
    version->AddRef();
    *object = version;
    return S_OK;
  }
  zc::ComPtr<IManager> manager;
  if (!manager_ || FAILED(manager_->QueryInterface(IID_IManager, reinterpret_cast<void**>(&manager))))
    return E_NOINTERFACE;
  return manager->GetCommandObject(name, object);
}

HRESULT CCommand::Notify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  zc::ComPtr<IManager> manager;
  if (!manager_ || FAILED(manager_->QueryInterface(IID_IManager, reinterpret_cast<void**>(&manager))))
    return E_NOINTERFACE;
  return manager->OnNotify(id, v1, v2);
}

// --- Version ---

HRESULT CVersion::GetFileVersion(LONG* pFileVersionMS, LONG* pFileVersionLS) {
  zc::ComPtr<zaddin::IVersion> common;
  HRESULT hr = zaddin::CVersion::CreateComObject(nullptr, zaddin::IID_IVersion, reinterpret_cast<void**>(&common));
  if (FAILED(hr)) return hr;
  return common->GetFileVersion(pFileVersionMS, pFileVersionLS);
}

HRESULT CVersion::get_VersionInfo(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  std::string text;
  if (IDispatch* object = HostObject("PilotHubLib.TargetCommand")) {
    zc::ComPtr<ITargetCommand> target;
    if (SUCCEEDED(object->QueryInterface(IID_ITargetCommand, reinterpret_cast<void**>(&target))) && target) {
      BSTR info = nullptr;
      target->GetVersionInfoText(&info);
      text = zo::TakeText(info);
    }
    object->Release();
  }
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  return ReturnBstr(pVal, crlf);
}

// --- the debugger-profile file type ---

namespace {

void SetDefaultValue(const char* path, const std::string& value) {
  HKEY key{};
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
}

}  // namespace

std::string ResourceLibraryPath() {
  std::string path = ComponentPath();
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of("\\/");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + "RES.DLL";
}

void RegisterProfileFileType(const std::string& resourcePath) {
  SetDefaultValue(".zdp", "Zelt.DebuggerProfile");
  SetDefaultValue("Zelt.DebuggerProfile", ResourceText(9218));
  SetDefaultValue("Zelt.DebuggerProfile\\DefaultIcon", resourcePath + ",0");
}

}  // namespace pilothub
