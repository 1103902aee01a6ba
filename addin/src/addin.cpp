/*
 * Ties an add-in library to its host and keeps the process-wide state they share: the module
 * handles, the host's application reference and a table of named automation objects. Attaching
 * picks the resource module; connecting then stores the application, offers the version object and
 * runs the add-in's own ConnectAddin. Disconnecting undoes this in the order clean-up, table,
 * application. The table and the application each hold counted references, so whatever goes in is
 * released on the way out. The help functions go back through the stored application to find the
 * CPU family and open its topic.
 */
#include "addin/addin.h"

#include <map>

#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "res/res.h"
#include "shell/htmlhelp.h"
#include "win/text.h"
#include "win/version.h"

namespace zaddin {

namespace {

// Both handles are null until AddinProcessAttach has run.
HMODULE g_module;
HINSTANCE g_resources;

// Makes names that differ only in case one key, so "version" finds the object offered as
// "Version".
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return _stricmp(a.c_str(), b.c_str()) < 0; }
};

// Built on first use. Each pointer in the map stands for one reference that the table owns.
std::map<std::string, IDispatch*, NoCaseLess>& Objects() {
  static std::map<std::string, IDispatch*, NoCaseLess> objects;
  return objects;
}

}  // namespace

HMODULE AddinModule() { return g_module; }
HINSTANCE AddinResourceHandle() { return g_resources ? g_resources : g_module; }

BOOL AddinProcessAttach(HINSTANCE self) {
  g_module = self;
  // "<path up to the last dot>RES.DLL", or the add-in itself.
  g_resources = zres::LoadResourceModule(self);
  // Loads by id go through this handle, so without a resource library they fall back to the
  // add-in's own module.
  if (!g_resources) g_resources = self;
  DisableThreadLibraryCalls(self);
  return TRUE;
}

void AddinProcessDetach() {
  // The resource library stays loaded until the process ends.
  WithdrawObjects();
}

std::string LoadAddinString(UINT id) {
  std::string text;
  zres::LoadText(AddinResourceHandle(), id, text);
  return text;
}

// A negative number means none: a text "Memory" gives "Memory[0]" for 0 and plain "Memory" for -1.
std::string NumberedWindowText(UINT id, int number) {
  std::string text = LoadAddinString(id);
  if (number >= 0) text += "[" + std::to_string(number) + "]";
  return text;
}

AddinState& State() {
  static AddinState state;
  return state;
}

void OfferObject(std::string_view name, IDispatch* object) {
  if (!object) return;
  // Counted before the old entry is released: offering the same object again under its name could
  // otherwise destroy it in between.
  object->AddRef();
  auto& objects = Objects();
  auto it = objects.find(std::string(name));
  if (it != objects.end()) {
    it->second->Release();
    it->second = object;
  } else {
    objects.emplace(std::string(name), object);
  }
}

// The pointer is borrowed from the table; a caller that hands it on must count it, as
// OfferedObject does.
IDispatch* FindObject(std::string_view name) {
  auto& objects = Objects();
  auto it = objects.find(std::string(name));
  return it == objects.end() ? nullptr : it->second;
}

void WithdrawObjects() {
  // The entries are moved out first, so a Release that comes back into OfferObject or FindObject
  // meets an empty table and not the map being walked. The clear is needed because a moved-from
  // map has no promised content.
  auto objects = std::move(Objects());
  Objects().clear();
  for (auto& [name, object] : objects) object->Release();
}

// --- Connect ---

HRESULT ConnectBase::OnConnection(IUnknown* pUnk, VARIANT_BOOL bFirst, LONG lCookie) {
  if (!pUnk) return S_FALSE;
  // The host hands over a counted reference: keep the typed one instead.
  IApplication* app = nullptr;
  HRESULT qi = pUnk->QueryInterface(IID_IApplication, reinterpret_cast<void**>(&app));
  pUnk->Release();
  if (FAILED(qi) || !app) return S_FALSE;
  AddinState& state = State();
  // Connecting again without a disconnection in between drops the earlier reference.
  if (state.app) state.app->Release();
  state.app = app;
  state.cookie = lCookie;
  zc::ComPtr<CVersion> version;
  HRESULT hr = S_OK;
  {
    IDispatch* disp = nullptr;
    hr = CVersion::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&disp));
    if (SUCCEEDED(hr) && disp) {
      OfferObject("Version", disp);
      // The table has counted its own reference, so the one from the creation goes here.
      disp->Release();
    }
  }
  // Runs with the application stored and "Version" offered, so the add-in can use both while it
  // connects.
  if (SUCCEEDED(hr)) hr = ConnectAddin(app, bFirst != VARIANT_FALSE, lCookie);
  // S_FALSE is a refusal too, which a test with FAILED would let through.
  if (hr != S_OK) {
    // The host answers a refusal with OnDisconnection, which runs the
    // add-in's own clean-up.
    WithdrawObjects();
    state.app->Release();
    state.app = nullptr;
    return S_FALSE;
  }
  return S_OK;
}

HRESULT ConnectBase::OnDisconnection() {
  // Comes first, while the application and the offered objects are still there for the clean-up.
  // After a refused connection both are already gone, hence the null test below.
  DisconnectAddin();
  WithdrawObjects();
  AddinState& state = State();
  if (state.app) {
    state.app->Release();
    state.app = nullptr;
  }
  return S_OK;
}

HRESULT ConnectBase::QueryServerType(BSTR* ppServerType) {
  if (!ppServerType) return E_POINTER;
  *ppServerType = zo::BstrFromAnsi(ServerType());
  return S_OK;
}

// --- Command ---

HRESULT CommandBase::OnNotify(LONG lFunc, VARIANT v1, VARIANT v2) { return Notify(lFunc, v1, v2); }

HRESULT CommandBase::get_Object(BSTR bstrProgID, IDispatch** pVal) { return OfferedObject(bstrProgID, pVal); }

HRESULT OfferedObject(BSTR bstrProgID, IDispatch** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  std::string name = zo::AnsiFromBstr(bstrProgID);
  // Only the part after the first dot is looked up: "SymStore.Evaluate" asks the table for
  // "Evaluate". A name without a dot is taken whole.
  size_t dot = name.find('.');
  if (dot != std::string::npos) name = name.substr(dot + 1);
  if (IDispatch* object = FindObject(name)) {
    object->AddRef();
    *pVal = object;
  }
  // An unknown name also ends here, with S_OK and a null *pVal, so callers must test the pointer.
  return S_OK;
}

HRESULT CommandBase::OnCommand(LONG nID) {
  Command(nID);
  return S_OK;
}

HRESULT CommandBase::QueryCmdUI(LONG nID, LONG* cmduif, BSTR* ppText) {
  if (!cmduif) return E_POINTER;
  *cmduif = 0;
  LONG flags = 0;
  std::string text;
  CommandUI(nID, flags, text);
  *cmduif = flags;
  // Without CMDUI_TEXT *ppText is left untouched; a text set without the flag is dropped.
  if ((flags & CMDUI_TEXT) && ppText) *ppText = zo::BstrFromAnsi(text);
  return S_OK;
}

HRESULT CommandBase::Notify(LONG, const VARIANT&, const VARIANT&) { return S_OK; }
void CommandBase::Command(LONG) {}
void CommandBase::CommandUI(LONG, LONG&, std::string&) {}

// --- Version ---

HRESULT AddinVersion(LONG* ms, LONG* ls, bool product) {
  if (!ms || !ls) return E_POINTER;
  *ms = 0x00010000;
  *ls = 0x00000001;
  // From here on a failing step returns S_OK with the values just set, which read as version
  // 1.0.0.1.
  char path[MAX_PATH] = {};
  if (!GetModuleFileNameA(AddinModule(), path, sizeof path)) return S_OK;
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (!size) return S_OK;
  std::string block(size, '\0');
  if (!GetFileVersionInfoA(path, handle, size, block.data())) return S_OK;
  void* fixed = nullptr;
  UINT len = 0;
  if (!VerQueryValueA(block.data(), "\\", &fixed, &len) || !fixed || len < sizeof(VS_FIXEDFILEINFO)) return S_OK;
  // Points into block, so it must be read before block goes.
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  *ms = static_cast<LONG>(product ? info->dwProductVersionMS : info->dwFileVersionMS);
  *ls = static_cast<LONG>(product ? info->dwProductVersionLS : info->dwFileVersionLS);
  return S_OK;
}

HRESULT CVersion::GetFileVersion(LONG* pFileVersionMS, LONG* pFileVersionLS) {
  return AddinVersion(pFileVersionMS, pFileVersionLS, true);
}

HRESULT CVersion::get_VersionInfo(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = SysAllocString(u"");
  return S_OK;
}

// --- Help chooser ---

std::string_view CpuHelpPrefix(std::string_view family) {
  static const struct {
    const char* family;
    const char* prefix;
  } kPrefixes[] = {
      {"Vorn", "ZeltVorn.chm::\\"},      {"Quor", "ZeltQuor.chm::\\"},        {"QuorA", "ZeltQuorA.chm::\\"},
      {"Kavel/C", "ZeltKavelC.chm::\\"}, {"Kavel/C1", "ZeltKavelC1.chm::\\"}, {"DKavelSA1", "ZeltKavelSA1.chm::\\"},
  };
  for (const auto& p : kPrefixes) {
    std::string_view f = p.family;
    // The lengths must agree first: comparing only the first four characters would take "QuorA"
    // for "Quor".
    if (f.size() != family.size()) continue;
    if (_strnicmp(f.data(), family.data(), f.size()) == 0) return p.prefix;
  }
  return {};
}

// Gets the service object through the application's "Object" property, asks it for the CPU family
// and puts that family's prefix before the topic: "Vorn" with "a.htm" gives
// "ZeltVorn.chm::\a.htm".
std::string GetCpuHelpPath(IDispatch* application, std::string_view topic) {
  if (!application) return {};
  DISPID objectId = DISPID_UNKNOWN;
  if (FAILED(zo::GetDispId(application, "Object", &objectId))) return {};
  VARIANT name;
  VariantInit(&name);
  name.vt = VT_BSTR;
  name.bstrVal = zo::BstrFromAnsi("TreeDesk.Service");
  VARIANT service;
  VariantInit(&service);
  HRESULT hr = zo::Invoke(application, objectId, DISPATCH_PROPERTYGET, {name}, &service);
  VariantClear(&name);
  if (FAILED(hr) || service.vt != VT_DISPATCH || !service.pdispVal) {
    VariantClear(&service);
    return {};
  }
  // Borrowed from service, which must therefore be cleared only after the last call on svc.
  IDispatch* svc = service.pdispVal;
  std::string result;
  DISPID cpuId = DISPID_UNKNOWN;
  bool answered = false;
  // An automation error while asking for the family gives no topic; an unknown family the topic alone.
  if (SUCCEEDED(zo::GetDispId(svc, "GetCPUName", &cpuId))) {
    const std::string family = CallTextMember(svc, "GetCPUName", &answered);
    if (answered) result = std::string(CpuHelpPrefix(family)) + std::string(topic);
  }
  VariantClear(&service);
  return result;
}

// Copes with two shapes of member: one that returns its text, and one that fills a by-reference
// BSTR. The second is tried only when the first call fails for its parameter count.
std::string CallTextMember(IDispatch* service, const char* member, bool* answered) {
  if (answered) *answered = false;
  if (!service) return {};
  VARIANT answer;
  VariantInit(&answer);
  std::string text;
  const HRESULT hr = zo::Invoke(service, member, DISPATCH_METHOD, {}, &answer);
  if (SUCCEEDED(hr)) {
    if (answer.vt == VT_BSTR) text = zo::AnsiFromBstr(answer.bstrVal);
    // A result that is no string still counts as answered, with an empty text.
    if (answered) *answered = true;
  } else if (hr == DISP_E_BADPARAMCOUNT) {
    BSTR out = nullptr;
    const HRESULT outHr = zo::Invoke(service, member, DISPATCH_METHOD, {zo::ByRef(&out)});
    if (SUCCEEDED(outHr)) {
      text = zo::AnsiFromBstr(out);
      if (answered) *answered = true;
    }
    // Reached after a failed call too; freeing a null BSTR does nothing.
    SysFreeString(out);
  }
  VariantClear(&answer);
  return text;
}

void ShowCpuHelp(std::string_view topic) {
  IApplication* app = State().app;
  if (!app) return;
  BSTR file = nullptr;
  app->get_HelpFilePath(&file);
  std::string helpFile = zo::AnsiFromBstr(file);
  SysFreeString(file);
  std::string path = GetCpuHelpPath(app, topic);
  // The topic is passed as a raw pointer, so path must live through the call; it is empty when the
  // family could not be asked.
  HtmlHelpA(HWND(), helpFile.c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(path.c_str()));
}

}  // namespace zaddin
