// Source file resolution without warnings, the loaded program's state and
// the language of a source.
#include "textdesk/sourcepath.h"

#include <string>
#include <vector>

#include "addin/addin.h"
#include "addin/interfaces.h"
#include "dbgcall.h"
#include "internal.h"
#include "oleaut/bstr.h"
#include "textdesk/dbglink.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceprofile.h"
#include "win/clock.h"
#include "win/filesys.h"

namespace textdesk {

std::string HostFolder(HRESULT (zaddin::IApplication::*property)(BSTR*)) {
  zaddin::IApplication* app = zaddin::State().app;
  BSTR text = nullptr;
  if (!app || FAILED((app->*property)(&text))) return std::string();
  std::string out = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return out;
}

namespace {

// The default folder of an empty source-path entry.
std::string DefaultFolder() {
  std::string folder = HostFolder(&zaddin::IApplication::get_ProjectPath);
  if (folder.empty()) folder = HostFolder(&zaddin::IApplication::get_WorkspacePath);
  if (folder.empty()) folder = HostFolder(&zaddin::IApplication::get_WorkfolderPath);
  return folder;
}

}  // namespace

CString GetDefaultSourceFolder() { return CString(DefaultFolder().c_str()); }

namespace {

// The source folders, each ending in "\", empty entries as the default.
std::vector<std::string> SourceFolders() {
  std::vector<std::string> out;
  IDispatch* e = Partners().executionCommand.Get();
  if (!e) return out;
  BSTR text = nullptr;
  if (FAILED(dbgcall::Call(e, "GetSourcePath", {dbgcall::Ref(&text)}))) {
    SysFreeString(text);
    return out;
  }
  const std::string list = zo::AnsiFromBstr(text);
  SysFreeString(text);
  std::size_t at = 0;
  for (;;) {
    const std::size_t semi = list.find(';', at);
    std::string entry = list.substr(at, semi == std::string::npos ? std::string::npos : semi - at);
    if (entry.empty()) entry = DefaultFolder();
    if (!entry.empty() && entry.back() != '\\' && entry.back() != '/') entry += '\\';
    out.push_back(entry);
    if (semi == std::string::npos) break;
    at = semi + 1;
  }
  return out;
}

bool FileTime(const CString& path, FILETIME& time) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
  time = data.ftLastWriteTime;
  return true;
}

CString LoadedProgram() {
  IDispatch* omf = Partners().omf.Get();
  BSTR name = nullptr;
  CString out;
  if (omf && SUCCEEDED(dbgcall::Call(omf, "GetFileName", {dbgcall::Ref(&name)})))
    out = CString(zo::AnsiFromBstr(name).c_str());
  SysFreeString(name);
  return out;
}

bool ExtensionIn(const CString& path, std::initializer_list<const char*> list) {
  CString base, extension;
  SplitExtension(path, base, extension);
  for (const char* e : list)
    if (extension.CompareNoCase(e) == 0) return true;
  return false;
}

// The object-file manager's language kind of a source; -1 when unknown.
LONG LanguageKind(const CString& name) {
  IDispatch* omf = Partners().omf.Get();
  LONG kind = -1;
  CComVariant nameArg(static_cast<const char*>(name));
  if (!omf || FAILED(dbgcall::Call(omf, "GetSourceLanguage", {nameArg, dbgcall::Ref(&kind)}))) return -1;
  return kind;
}

}  // namespace

BOOL SearchSourcePath(const CString& name, CString& path) {
  CString file = name;
  StripDirectory(file);
  for (const std::string& folder : SourceFolders()) {
    const CString candidate((folder + static_cast<const char*>(file)).c_str());
    if (FileExists(candidate)) {
      path = candidate;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL IsSourcePathFolder(const CString& folder) {
  for (const std::string& entry : SourceFolders()) {
    CString shortFolder;
    GetShortDirectory(CString(entry.c_str()), shortFolder);
    if (shortFolder.CompareNoCase(folder) == 0) return TRUE;
  }
  return FALSE;
}

BOOL FindSourcePath(const CString& name, CString& path) {
  CString found;
  if (TheSourceProFile().FindCounterpart(name, found) && FileExists(found)) {
    path = found;
    return TRUE;
  }
  if (FileExists(name)) {
    path = name;
    return TRUE;
  }
  if (SearchSourcePath(name, path)) return TRUE;
  path = name;
  return FALSE;
}

BOOL IsProgramLoaded() { return !LoadedProgram().IsEmpty(); }

BOOL IsSourceNewerThanProgram(const CString& path) {
  FILETIME source{}, program{};
  const CString loaded = LoadedProgram();
  if (loaded.IsEmpty() || !FileTime(path, source) || !FileTime(loaded, program)) return FALSE;
  return CompareFileTime(&source, &program) > 0;
}

BOOL IsCSource(const CString& sourceName, const CString& path) {
  if (Partners().omf) {
    const LONG kind = LanguageKind(sourceName);
    return kind == 1 || kind == 3 || kind == 4;
  }
  return ExtensionIn(path, {"c", "h", "cpp", "cxx", "cc"});
}

BOOL IsAsmSource(const CString& path) {
  if (Partners().omf) {
    const LONG kind = LanguageKind(path);
    return kind == 2 || kind == 5 || kind == 6;
  }
  return ExtensionIn(path, {"asm", "inc", "eas", "app", "mpp", "mac"});
}

}  // namespace textdesk
