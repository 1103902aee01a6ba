/*
 * Loads a wizard library's resources, finds the template folder with its families, reads their INI
 * files and wraps calls to the host's objects. Process attach sets the module state that the text
 * and handle functions read later, so texts are empty until a resource library is loaded. The
 * folder functions build on each other: TemplateFolder gives the root, FamilyList the families in
 * it, and the INI readers take both. Failures in the host calls come back as false, null or empty
 * text, except in CallMember, which passes on the HRESULT.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "addin/addin.h"
#include "kitbag/program.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/variant.h"
#include "res/res.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/text.h"
#include "wizardkit/templates.h"
#include "wizardkit/wizardkit.h"

namespace wizardkit {

namespace {

HINSTANCE g_resources;
// Tells whether g_resources is a loaded resource library. The handle alone cannot, because after a
// failed load it holds the wizard's own module.
bool g_resourcesLoaded = false;

}  // namespace

BOOL WizardProcessAttach(HINSTANCE self, const char* suffix) {
  zaddin::AddinProcessAttach(self);
  char path[MAX_PATH] = {};
  g_resourcesLoaded = false;
  g_resources = self;
  if (GetModuleFileNameA(self, path, sizeof path)) {
    std::string name = path;
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("\\/");
    // A dot counts only behind the last slash. "C:\w\Wiz.dll" becomes "C:\w\Wiz" and then
    // "C:\w\WizRES.DLL", while the dot in "C:\a.b\Wiz" is left alone.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
    if (HINSTANCE h = LoadLibraryExA((name + suffix).c_str(), HANDLE(), LOAD_LIBRARY_AS_DATAFILE)) {
      g_resources = h;
      g_resourcesLoaded = true;
    }
  }
  // Answers TRUE even when the resource library did not load; the wizard then runs with empty
  // texts.
  return TRUE;
}

bool UseResourceLibrary(const std::string& path) {
  HINSTANCE h = LoadLibraryExA(path.c_str(), HANDLE(), LOAD_LIBRARY_AS_DATAFILE);
  // A failed load leaves the library in use before as it was.
  if (!h) return false;
  g_resources = h;
  g_resourcesLoaded = true;
  return true;
}

void WizardProcessDetach() { zaddin::AddinProcessDetach(); }

HINSTANCE ResourceInstance() { return g_resourcesLoaded ? g_resources : HINSTANCE(); }

LONG ResourceInstanceValue() { return g_resourcesLoaded ? static_cast<LONG>(g_resources.v) : 0; }

std::string LoadWizardString(UINT id) {
  std::string text;
  if (g_resourcesLoaded) zres::LoadText(g_resources, id, text);
  return text;
}

std::string NormaliseFolder(const std::string& folder) {
  std::string out = folder.size() > 2 && folder.compare(0, 2, "\\\\") == 0 ? "\\\\" : "";
  size_t start = 0;
  while (start < folder.size()) {
    size_t end = folder.find('\\', start);
    if (end == std::string::npos) end = folder.size();
    // Two backslashes in a row make an empty part, which is skipped. In "C:\a\\b" the parts run
    // 0-2, 3-4, 5-5 (skipped) and 6-7, which gives "C:\a\b\".
    if (end > start) out += folder.substr(start, end - start) + "\\";
    start = end + 1;
  }
  return out;
}

std::string TemplateFolderFor(const std::string& programPath) {
  // The installation root is the parent of the program's folder.
  std::string folder =
      programPath.substr(0, programPath.find_last_of('\\') == std::string::npos ? 0 : programPath.find_last_of('\\'));
  const size_t parent = folder.find_last_of('\\');
  // When the program's folder has no parent, as in "C:\zelt.exe", the root is empty and the result
  // is the relative "Config\Builder\Template\".
  folder = parent == std::string::npos ? std::string() : folder.substr(0, parent + 1);
  return folder + "Config\\Builder\\Template\\";
}

std::string TemplateFolder() { return TemplateFolderFor(KbgGetProgramPath()); }

// Only asks for attributes, so a folder counts as existing too.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> SubFolders(const std::string& folder) {
  std::vector<zw::FolderEntry> entries;
  std::vector<std::string> names;
  if (!zw::ListFolder(folder, entries)) return names;
  for (const zw::FolderEntry& entry : entries)
    if (entry.folder) names.push_back(entry.name);
  // The stable sort keeps names that differ only in case in the order they were listed.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) < 0; });
  return names;
}

std::vector<std::string> FamilyList(const std::string& templateFolder) {
  std::vector<std::string> families;
  for (const std::string& name : SubFolders(templateFolder))
    if (name.find('.') == std::string::npos && FileExists(templateFolder + name + "\\" + name + ".INI"))
      families.push_back(name);
  return families;
}

std::string FamilyDisplayName(const std::string& templateFolder, const std::string& family) {
  // A longer name is cut to 511 characters, as the call keeps room for the closing null.
  char text[512] = {};
  GetPrivateProfileStringA("SYSTEM", "DisplayName", "", text, sizeof text,
                           (templateFolder + family + "\\" + family + ".INI").c_str());
  return text;
}

std::vector<std::string> BlankProjectFiles(const std::string& templateFolder, const std::string& family) {
  const std::string ini = templateFolder + family + "\\" + family + ".INI";
  std::vector<std::string> files;
  // Has no upper limit of its own: a missing key reads as "", which gives no items and ends the
  // loop. An empty entry does the same, so entries behind a gap are not read.
  for (int i = 0;; ++i) {
    char entry[1024] = {};
    GetPrivateProfileStringA("BLANK!English", ("FILE" + std::to_string(i)).c_str(), "", entry, sizeof entry,
                             ini.c_str());
    std::vector<std::string> items;
    for (std::string rest = entry; !rest.empty();) {
      const size_t semi = rest.find(';');
      // Empty items are dropped, so positions count only the filled ones. "readme.txt;;Readme.txt"
      // gives two items and the second is taken; ";vorn.lcf" gives one, which is both source and
      // destination.
      if (semi != 0) items.push_back(rest.substr(0, semi));
      rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
    }
    if (items.empty()) break;
    files.push_back(items.size() > 1 ? items[1] : items[0]);
  }
  return files;
}

bool IsDKavelSA1Only(const std::vector<std::string>& families) {
  return families.size() == 1 && zw::EqualNoCase(families[0], "DKavelSA1");
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

// ---- the host

std::string TextOf(const VARIANT& value) {
  const VARIANT* v = &value;
  // Unwraps one level of reference, the form in which a VARIANT holds an out argument.
  if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) v = v->pvarVal;
  if (v->vt == VT_BSTR) return zo::AnsiFromBstr(v->bstrVal);
  if (v->vt == VT_EMPTY || v->vt == VT_NULL) return std::string();
  // Converts into a copy, so the caller's value stays as it is and the converted text is freed on
  // return.
  CComVariant copy;
  if (FAILED(VariantChangeType(&copy, v, 0, VT_BSTR)) || !copy.bstrVal) return std::string();
  return zo::AnsiFromBstr(copy.bstrVal);
}

bool IsTrue(const VARIANT& value) {
  CComVariant copy;
  // VARIANT_TRUE converts to -1 and so counts as true. A value that cannot become a number counts
  // as false.
  if (FAILED(VariantChangeType(&copy, &value, 0, VT_I4))) return false;
  return copy.lVal != 0;
}

bool HostLink::Attach(IUnknown* object) {
  // Dropped first, so a failed Attach leaves the link empty and not on the former host.
  app_.Reset();
  if (!object) return false;
  zaddin::IApplication* app = nullptr;
  if (FAILED(object->QueryInterface(zaddin::IID_IApplication, reinterpret_cast<void**>(&app))) || !app) return false;
  // QueryInterface has already counted this reference, so it is taken over and not counted again.
  app_.Attach(app);
  return true;
}

zc::ComPtr<IDispatch> HostLink::Object(const char* name) const {
  zc::ComPtr<IDispatch> object;
  if (!app_) return object;
  BSTR text = zo::BstrFromAnsi(name);
  IDispatch* found = nullptr;
  const HRESULT hr = app_->get_Object(text, &found);
  // Freed before the result is looked at, so success and failure both release the name.
  SysFreeString(text);
  if (SUCCEEDED(hr) && found) object.Attach(found);
  return object;
}

bool HostLink::OpenFile(const std::string& path, LONG mode) const {
  if (!app_) return false;
  BSTR text = zo::BstrFromAnsi(path.c_str());
  LONG answer = 0;
  const HRESULT hr = app_->OpenFile(text, mode, &answer);
  SysFreeString(text);
  // Both are needed: the call must succeed and the host must answer non-zero.
  return SUCCEEDED(hr) && answer;
}

bool HostLink::CallNotify(LONG id, const std::string& first, const std::string& second) const {
  if (!app_) return false;
  CComVariant one, two;
  if (!first.empty()) one = CComVariant(first.c_str());
  if (!second.empty()) two = CComVariant(second.c_str());
  LONG answer = 0;
  return SUCCEEDED(app_->CallNotify(id, one, two, 0, &answer)) && answer;
}

HRESULT CallMember(IDispatch* object, const char* member, std::initializer_list<VARIANT> args, VARIANT* result) {
  if (!object) return E_POINTER;
  CComVariant answer;
  const HRESULT hr = zo::Invoke(object, member, DISPATCH_METHOD, args, &answer);
  if (result) {
    // The caller's VARIANT must be initialised, because its old content is released here. It is
    // overwritten after a failed call too, with whatever the answer then holds.
    VariantClear(result);
    VariantCopy(result, &answer);
  }
  return hr;
}

bool CallBool(IDispatch* object, const char* member, std::initializer_list<VARIANT> args) {
  CComVariant answer;
  // Compared with S_OK and not tested with FAILED, because S_FALSE is a success code but means a
  // refusal here.
  if (CallMember(object, member, args, &answer) != S_OK) return false;
  return IsTrue(answer);
}

std::string GetText(IDispatch* object, const char* member, std::initializer_list<VARIANT> args) {
  if (!object) return std::string();
  CComVariant answer;
  if (FAILED(zo::Invoke(object, member, DISPATCH_PROPERTYGET, args, &answer))) return std::string();
  return TextOf(answer);
}

// ---- the template interfaces' tables

const zo::DispatchTable& DispatchTableOf(IProjectTemplate*) {
  using ListedInterface = IProjectTemplate;
  // Built on the first call and shared by later ones. The pointer parameter only selects the
  // overload and is not read, so a null of the right type will do.
  static const zo::DispatchTable table("IProjectTemplate", IID_IProjectTemplate,
                                       {WIZARDKIT_PROJECT_TEMPLATE_MEMBERS(ZO_LIST_ENTRY)});
  return table;
}

const zo::DispatchTable& DispatchTableOf(IFileTemplate*) {
  using ListedInterface = IFileTemplate;
  static const zo::DispatchTable table("IFileTemplate", IID_IFileTemplate,
                                       {WIZARDKIT_FILE_TEMPLATE_MEMBERS(ZO_LIST_ENTRY)});
  return table;
}

const zo::DispatchTable& DispatchTableOf(IWorkspaceTemplate*) {
  using ListedInterface = IWorkspaceTemplate;
  static const zo::DispatchTable table("IWorkspaceTemplate", IID_IWorkspaceTemplate,
                                       {WIZARDKIT_WORKSPACE_TEMPLATE_MEMBERS(ZO_LIST_ENTRY)});
  return table;
}

}  // namespace wizardkit
