/*
 * Implements the add-in's COM objects, its connection to the host and the settings model's access
 * to the project service. ConnectShell looks up the project and message-help services and keeps
 * them in one module-wide record; ShowBuildSettings then wraps the project service in a
 * ProjHubStore, builds the data copy on it and runs the modal dialog. DisconnectShell releases
 * both services, after which the dialog call answers S_FALSE and ShowMessageWithHelp answers 0.
 * The current variant picks interface ids, dispatch table and texts, so it must be set before
 * these are used.
 */
#include <mfc/app.h>
#include <mfc/resscope.h>
#include <mfc/ctrl.h>

#include "faulthelp/service.h"
#include "kitbag/convert.h"
#include "kitbag/cpufamily.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "res/res.h"
#include "optdeck.h"
#include "projhub/iservice.h"
#include "ui/msgbox.h"

namespace settings {
namespace {

// Module-wide state. The project and help pointers carry references that this module owns: both
// are set after a successful connection and both are null otherwise. The data pointer is only
// borrowed and is non-null just while the dialog runs.
struct Bindings {
  projhub::IService* project = nullptr;
  faulthelp::IService* help = nullptr;
  CAllProjectData* data = nullptr;
  HINSTANCE resources{};
  bool resourcesSet = false;
};

Bindings& Bound() {
  static Bindings bindings;
  return bindings;
}

// The pointer is nulled after the release, so a second call does nothing, and ConnectShell and
// DisconnectShell can both run it on a slot that is already empty.
template <class T>
void ReleaseAndClear(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// The named object of the host, queried for the interface I.
template <class I>
I* HostService(zaddin::IApplication* app, const char* name) {
  if (!app) return nullptr;
  BSTR text = zo::BstrFromAnsi(name);
  IDispatch* object = nullptr;
  const HRESULT hr = app->get_Object(text, &object);
  SysFreeString(text);
  if (FAILED(hr) || !object) {
    if (object) object->Release();
    return nullptr;
  }
  I* typed = nullptr;
  if (FAILED(object->QueryInterface(zc::IidOf<I>(), reinterpret_cast<void**>(&typed)))) typed = nullptr;
  // QueryInterface took its own reference for typed, so the IDispatch one is dropped whether or
  // not the query succeeded. The caller owns the returned pointer.
  object->Release();
  return typed;
}

std::string LoadText(UINT id) {
  std::string text;
  zres::LoadText(ResourceModule(), id, text);
  return text;
}

// A string-array VARIANT by reference, as the project service fills and
// takes it.
class ArraySlot {
 public:
  ArraySlot() {
    VariantInit(&v);
    // VT_BYREF with pparray aimed at the member lets a callee that gets v by value still replace
    // array. That address is also why copying is deleted: a copied v would point into the other
    // slot.
    v.vt = VT_ARRAY | VT_BSTR | VT_BYREF;
    v.pparray = &array;
  }
  ~ArraySlot() {
    if (array) SafeArrayDestroy(array);
  }
  ArraySlot(const ArraySlot&) = delete;
  ArraySlot& operator=(const ArraySlot&) = delete;
  std::vector<CString> Take() {
    std::vector<CString> out;
    CStringArray items;
    if (array) ::SafeArrayToStringArray(&v, items);
    array = nullptr;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) out.push_back(items.GetAt(i));
    return out;
  }
  void Put(const std::vector<CString>& list) {
    CStringArray items;
    for (const CString& s : list) items.Add(s);
    ::StringArrayToSafeArray(&v, items);
  }
  SAFEARRAY* array = nullptr;
  VARIANT v;
};

}  // namespace

// --- module-wide state ---

const IID& ServiceIid() { return CurrentVariant().iidService; }

projhub::IService* ProjectService() { return Bound().project; }
faulthelp::IService* MessageHelpService() { return Bound().help; }
CAllProjectData* DialogProjectData() { return Bound().data; }

HINSTANCE ResourceModule() { return Bound().resourcesSet ? Bound().resources : zaddin::AddinResourceHandle(); }
void SetResourceModule(HINSTANCE module) {
  Bound().resources = module;
  // A null module clears the flag, so ResourceModule goes back to the add-in's own handle.
  Bound().resourcesSet = module != HINSTANCE();
}

CString LibraryNameNc0, LibraryNameNc1, LibraryNameNc2, LibraryNameNc3;
CString ConvertOptionNc0, ConvertOptionNc1, ConvertOptionNc2, ConvertOptionNc3;

// Only a variant with memoryModels fills the eight strings; for the others this call leaves them
// as they are. -Nc0 is looked up under KavelC, the other three options under KavelC1.
void LoadMemoryModelStrings() {
  if (!CurrentVariant().memoryModels) return;
  LibraryNameNc0 = KbgGetLibraryNameByOption("KavelC", "-Nc0");
  LibraryNameNc1 = KbgGetLibraryNameByOption("KavelC1", "-Nc1");
  LibraryNameNc2 = KbgGetLibraryNameByOption("KavelC1", "-Nc2");
  LibraryNameNc3 = KbgGetLibraryNameByOption("KavelC1", "-Nc3");
  ConvertOptionNc0 = KbgGetConvertOptionByOption("KavelC", "-Nc0");
  ConvertOptionNc1 = KbgGetConvertOptionByOption("KavelC1", "-Nc1");
  ConvertOptionNc2 = KbgGetConvertOptionByOption("KavelC1", "-Nc2");
  ConvertOptionNc3 = KbgGetConvertOptionByOption("KavelC1", "-Nc3");
}

// --- shared functions ---

int ShowMessageWithHelp(HWND owner, const char* text, UINT style, UINT helpId, const char* caption) {
  faulthelp::IService* help = MessageHelpService();
  if (!help) return 0;
  BSTR captionText = zo::BstrFromAnsi(caption ? caption : "");
  BSTR bodyText = zo::BstrFromAnsi(text ? text : "");
  LONG result = 0;
  help->ShowMessageBox(captionText, bodyText, static_cast<LONG>(static_cast<uint32_t>(owner)), static_cast<LONG>(style),
                       static_cast<LONG>(helpId), &result);
  SysFreeString(captionText);
  SysFreeString(bodyText);
  return static_cast<int>(result);
}

int ShowWarningMessage(HWND owner, UINT id) {
  if (!owner) {
    if (CWnd* main = AfxGetMainWnd()) owner = main->GetSafeHwnd();
  }
  return ::MessageBoxA(owner, LoadText(id).c_str(), LoadText(CurrentVariant().warningCaption).c_str(),
                       MB_OK | MB_ICONWARNING);
}

// Returns a path with a drive, a double backslash or a slash in front unchanged, gives one with a
// single leading backslash the base's drive, and joins the rest to the base's folder. Example:
// base C:\proj\app.mak and path ..\src\a.c join to \proj\..\src\a.c, whose parts end as src and
// a.c, giving C:\src\a.c. Null arguments count as empty text.
BOOL MakeAbsolutePath(const char* base, const char* path, CString& result) {
  const std::string basePath = base ? base : "";
  std::string target = path ? path : "";
  auto driveOf = [](const std::string& p) { return p.size() >= 2 && p[1] == ':' ? p.substr(0, 2) : std::string(); };
  // A native absolute path ("/...") is as absolute as one with a drive.
  if (!driveOf(target).empty() || target.rfind("\\\\", 0) == 0 || (!target.empty() && target[0] == '/')) {
    result = target.c_str();
    return TRUE;
  }
  const std::string baseDrive = driveOf(basePath);
  // Rooted but without a drive: \inc\x.h against C:\p\q.mak becomes C:\inc\x.h. The parts are not
  // resolved on this route.
  if (!target.empty() && target[0] == '\\') {
    result = (baseDrive + target).c_str();
    return TRUE;
  }
  std::string folder = basePath.substr(baseDrive.size());
  const size_t slash = folder.find_last_of("\\/");
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  // Canonical form: "." and ".." resolved.
  std::vector<std::string> parts;
  std::string joined = folder + target;
  const bool rooted = !joined.empty() && (joined[0] == '\\' || joined[0] == '/');
  std::string piece;
  // Ends one path part. Empty parts, from doubled separators, and "." are dropped; ".." removes
  // the part before it and does nothing when none is left, so a rooted path can't climb above its
  // root.
  auto flush = [&] {
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
    piece.clear();
  };
  for (char c : joined) {
    if (c == '\\' || c == '/')
      flush();
    else
      piece += c;
  }
  flush();
  // A native base folder gives a native path.
  const std::string separator = baseDrive.empty() && !joined.empty() && joined[0] == '/' ? "/" : "\\";
  std::string out = baseDrive + (rooted ? separator : "");
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  if (!joined.empty() && (joined.back() == '\\' || joined.back() == '/') && !parts.empty()) out += separator;
  result = out.c_str();
  return TRUE;
}

// --- the service ---

HRESULT CService::ShowBuildSettings() {
  projhub::IService* project = ProjectService();
  if (!project) return S_FALSE;
  zmfc::ResourceHandleScope resources(ResourceModule());
  CWnd* owner = AfxGetMainWnd();
  auto dialog = std::make_unique<CZeltPrjSetDlg>(owner);
  // The data copy is built on store, so store must outlive it; data is reset below while store
  // still exists.
  ProjHubStore store(project);
  auto data = std::make_unique<CAllProjectData>(store);
  dialog->SetProjectData(data.get());
  // Published around DoModal only and withdrawn before the copy is deleted, so DialogProjectData
  // doesn't hand out a dangling pointer.
  Bound().data = data.get();
  const INT_PTR answer = dialog->DoModal();
  Bound().data = nullptr;
  data.reset();
  const BOOL committed = dialog->IsCommitted();
  dialog.reset();
  // S_OK needs both the OK button and a commit reported by the dialog. OK without a commit gives
  // S_FALSE, the same answer as a cancelled dialog or a missing project service.
  return answer == IDOK && committed ? S_OK : S_FALSE;
}

// Looks for -Nb anywhere in the text: "-Nb -O" gives VARIANT_FALSE, "-O" gives VARIANT_TRUE.
// Variants without projectConversion answer E_NOTIMPL and leave the result unwritten.
HRESULT CService::LacksNbOption(BSTR options, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  if (!CurrentVariant().projectConversion) return E_NOTIMPL;
  const std::string text = zo::AnsiFromBstr(options);
  *result = text.find("-Nb") == std::string::npos ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CService::ShowNotSupported() {
  const AddinVariant& variant = CurrentVariant();
  if (!variant.projectConversion) return E_NOTIMPL;
  ShowMessageWithHelp(HWND(), LoadText(variant.notSupportedText).c_str(), MB_ICONWARNING | MB_HELP,
                      variant.notSupportedText, LoadText(variant.notSupportedCaption).c_str());
  return S_OK;
}

// Builds the three tables once and picks one by the current variant. With projectConversion the
// full table is used; the other two publish ShowBuildSettings alone, each under its own interface
// id, which matches the E_NOTIMPL that the remaining two methods answer there. Quor is recognised
// by address, so CurrentVariant has to refer to the global descriptor itself, not to a copy.
const zo::DispatchTable& DispatchTableOf(IService*) {
  static const zo::DispatchTable full(
      "IService", kVornVariant.iidService,
      {
          zo::Method<&IService::ShowBuildSettings>("ShowBuildSettings"),
          zo::Method<&IService::LacksNbOption, VT_BSTR, VT_BOOL | VT_BYREF | zo::kOut | zo::kRetval>(
              "LacksNbOption", {"options", "result"}),
          zo::Method<&IService::ShowNotSupported>("ShowNotSupported"),
      });
  static const zo::DispatchTable kavel("IService", kKavelVariant.iidService,
                                       {zo::Method<&IService::ShowBuildSettings>("ShowBuildSettings")});
  static const zo::DispatchTable quor("IService", kQuorVariant.iidService,
                                      {zo::Method<&IService::ShowBuildSettings>("ShowBuildSettings")});
  if (CurrentVariant().projectConversion) return full;
  return &CurrentVariant() == &kQuorVariant ? quor : kavel;
}

// --- the version object ---

HRESULT CVersion::GetFileVersion(LONG* pFileVersionMS, LONG* pFileVersionLS) {
  return zaddin::AddinVersion(pFileVersionMS, pFileVersionLS, true);
}

HRESULT CVersion::get_VersionInfo(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = SysAllocString(u"");
  return S_OK;
}

// Answers the variant's own version id with the same IVersion pointer, adding a reference for the
// caller as COM asks; other ids are refused.
HRESULT CVersion::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid != CurrentVariant().iidVersion) return E_NOINTERFACE;
  auto* version = static_cast<zaddin::IVersion*>(this);
  version->AddRef();
  *ppv = version;
  return S_OK;
}

// --- connection ---

HRESULT ConnectShell(zaddin::IApplication* app, bool, LONG) {
  auto service = zc::MakeObject<CService>();
  auto version = zc::MakeObject<CVersion>();
  // Both objects are made before the old services are released, so a failure here leaves an
  // earlier connection as it was.
  if (!service || !version) return S_FALSE;
  Bindings& bound = Bound();
  // A repeated connection has to drop the references of the previous one, or they would leak when
  // the pointers are overwritten.
  ReleaseAndClear(bound.project);
  ReleaseAndClear(bound.help);
  bound.project = HostService<projhub::IService>(app, "ProjHub.Service");
  bound.help = HostService<faulthelp::IService>(app, "FaultHelp.Service");
  // Both services or neither: if one is missing, the one that was found is released and no object
  // is offered to the host.
  if (!bound.project || !bound.help) {
    ReleaseAndClear(bound.project);
    ReleaseAndClear(bound.help);
    return S_FALSE;
  }
  zaddin::OfferObject("Service", service.Get());
  zaddin::OfferObject("Version", version.Get());
  return S_OK;
}

void DisconnectShell() {
  Bindings& bound = Bound();
  ReleaseAndClear(bound.project);
  ReleaseAndClear(bound.help);
}

// --- the project service as the model's store ---

CString ProjHubStore::ProjectData(long command, const CString& project) {
  if (!m_service) return CString();
  CComVariant name(project.GetString()), none;
  BSTR result = nullptr;
  m_service->get_ProjectData(command, name, none, &result);
  CString text = zo::TakeText(result);
  return text;
}

CString ProjHubStore::GetProjectKey(const CString& project, const CString& section, const CString& key) {
  if (!m_service) return CString();
  CComVariant p(project.GetString()), s(section.GetString()), k(key.GetString());
  BSTR value = nullptr;
  const HRESULT hr = m_service->GetProjectKey(p, s, k, &value);
  CString text = zo::TakeText(value);
  return hr == S_OK ? text : CString();
}

bool ProjHubStore::SetProjectKey(const CString& project, const CString& section, const CString& key,
                                 const CString& value) {
  if (!m_service) return false;
  CComVariant p(project.GetString()), s(section.GetString()), k(key.GetString());
  BSTR text = zo::BstrFromAnsi(value.GetString());
  const HRESULT hr = m_service->SetProjectKey(p, s, k, text);
  SysFreeString(text);
  return hr == S_OK;
}

bool ProjHubStore::FileData(long command, const CString& configuration, HTREEITEM item, CString& result) {
  result.Empty();
  if (!m_service) return false;
  CComVariant config(configuration.GetString());
  VARIANT token;
  VariantInit(&token);
  // The tree item crosses as a 32-bit integer token, unlike the configuration, which travels as
  // text.
  token.vt = VT_I4;
  token.lVal = static_cast<LONG>(static_cast<uint32_t>(item));
  BSTR text = nullptr;
  const HRESULT hr = m_service->get_FileData(command, token, config, &text);  // the item first
  result = zo::TakeText(text);
  if (hr != S_OK) result.Empty();
  return hr == S_OK;
}

bool ProjHubStore::GetProjectString(const CString& project, const CString& section, std::vector<CString>& keys,
                                    std::vector<CString>& values) {
  keys.clear();
  values.clear();
  if (!m_service) return false;
  BSTR p = zo::BstrFromAnsi(project.GetString());
  BSTR s = zo::BstrFromAnsi(section.GetString());
  ArraySlot keySlot, valueSlot;
  const HRESULT hr = m_service->get_ProjectString(p, s, keySlot.v, valueSlot.v);
  SysFreeString(p);
  SysFreeString(s);
  keys = keySlot.Take();
  values = valueSlot.Take();
  return hr == S_OK;
}

bool ProjHubStore::PutProjectString(const CString& project, const CString& section, const std::vector<CString>& keys,
                                    const std::vector<CString>& values) {
  if (!m_service) return false;
  BSTR p = zo::BstrFromAnsi(project.GetString());
  BSTR s = zo::BstrFromAnsi(section.GetString());
  ArraySlot keySlot, valueSlot;
  keySlot.Put(keys);
  valueSlot.Put(values);
  const HRESULT hr = m_service->put_ProjectString(p, s, keySlot.v, valueSlot.v);
  SysFreeString(p);
  SysFreeString(s);
  return hr == S_OK;
}

// --- the COM classes of each variant ---

namespace {

const zc::ClassEntry kKavelClasses[] = {
    zc::ClassOf<CConnect>(kKavelVariant.clsidConnect, "Connect").Threading("Apartment"),
    zc::ClassOf<CCommand>(kKavelVariant.clsidCommand, "Command").Threading("Apartment"),
    zc::ClassOf<CService>(kKavelVariant.clsidService, "Service").Threading("Apartment"),
    zc::ClassOf<CVersion>(kKavelVariant.clsidVersion, "Version").Threading("Apartment"),
};
const zc::ClassEntry kQuorClasses[] = {
    zc::ClassOf<CConnect>(kQuorVariant.clsidConnect, "Connect").Threading("Apartment"),
    zc::ClassOf<CCommand>(kQuorVariant.clsidCommand, "Command").Threading("Apartment"),
    zc::ClassOf<CService>(kQuorVariant.clsidService, "Service").Threading("Apartment"),
    zc::ClassOf<CVersion>(kQuorVariant.clsidVersion, "Version").Threading("Apartment"),
};
const zc::ClassEntry kVornClasses[] = {
    zc::ClassOf<CConnect>(kVornVariant.clsidConnect, "Connect").Threading("Apartment"),
    zc::ClassOf<CCommand>(kVornVariant.clsidCommand, "Command").Threading("Apartment"),
    zc::ClassOf<CService>(kVornVariant.clsidService, "Service").Threading("Apartment"),
    zc::ClassOf<CVersion>(kVornVariant.clsidVersion, "Version").Threading("Apartment"),
};

}  // namespace

// The static records are built once, so the returned references stay valid while the module is
// loaded. Variants are told apart by address, and a descriptor that is neither Quor's nor Vorn's
// gets the Kavel record.
const zc::ServerInfo& VariantServerInfo(const AddinVariant& variant) {
  static const zc::ServerInfo kavel =
      zc::MakeServerInfo("OptDeckKavel", kKavelVariant.libid, kKavelClasses, "OptDeckKavel Type Library");
  static const zc::ServerInfo quor =
      zc::MakeServerInfo("OptDeckQuor", kQuorVariant.libid, kQuorClasses, "OptDeckQuor Type Library");
  static const zc::ServerInfo vorn =
      zc::MakeServerInfo("OptDeck", kVornVariant.libid, kVornClasses, "OptDeck Type Library");
  if (&variant == &kQuorVariant) return quor;
  if (&variant == &kVornVariant) return vorn;
  return kavel;
}

}  // namespace settings
