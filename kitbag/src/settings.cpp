#include "kitbag/settings.h"

#include <mutex>
#include <vector>

#include "internal.h"
#include "kitbag/program.h"
#include "mfc/app.h"
#include "mfc/doc.h"
#include "regwrite.h"
#include "win/clock.h"
#include "win/error.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/text.h"
#include "win/version.h"

namespace {

const std::string kSettingsBuilder = KBG_BUILDER_KEY;
const std::string kFindFile = KBG_FINDFILE_KEY;
const DWORD kMaxRegText = 4095;

std::mutex g_timeMutex;
std::vector<DWORD> g_times;

// A string value of an open key cut to 4095 characters; "" when missing.
std::string ReadText(HKEY key, const char* name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::string();
  std::vector<char> data(size + 1, '\0');
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
    return std::string();
  std::string text(data.data());
  zw::SafeTruncate(text, kMaxRegText);
  return text;
}

DWORD ReadFlag(HKEY key, const char* name) {
  DWORD value = 0, type = 0, size = sizeof value;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return 0;
  return value;
}

// Appends the non-empty values prefix0 .. prefix(count-1).
void ReadHistory(HKEY key, const char* countName, const char* prefix, CStringArray& history) {
  DWORD n = ReadFlag(key, countName);
  for (DWORD i = 0; i < n; ++i) {
    std::string entry = ReadText(key, (prefix + std::to_string(i)).c_str());
    if (!entry.empty()) history.Add(CString(entry));
  }
}

// Writes the non-empty entries without gaps; answers how many.
DWORD WriteHistory(kbg::RegWriter& key, const char* prefix, const CStringArray& history) {
  DWORD n = 0;
  for (INT_PTR i = 0; i < history.GetSize(); ++i) {
    const std::string& entry = history[i].str();
    if (entry.empty()) continue;
    key.SetString((prefix + std::to_string(n)).c_str(), entry);
    ++n;
  }
  return n;
}

// The program's path with its extension "exe" made "find".
std::string ReplaceProfile() {
  std::string path = KbgGetProgramPath();
  if (path.size() >= 3) path.erase(path.size() - 3);
  return path + "find";
}

}  // namespace

BOOL GetBuildOption(DWORD* make, DWORD* depend, DWORD* log) {
  DWORD m = 0, d = 0, l = 1;
  kbg::RegReadDword(kSettingsBuilder, "BuildMake", m);
  kbg::RegReadDword(kSettingsBuilder, "BuildDepend", d);
  kbg::RegReadDword(kSettingsBuilder, "BuildLog", l);
  if (make) *make = m;
  if (depend) *depend = d;
  if (log) *log = l;
  return TRUE;
}

BOOL SetBuildOption(DWORD make, DWORD depend, DWORD log) {
  kbg::RegWriter key(kSettingsBuilder);
  bool ok = key.SetDword("BuildMake", make);
  ok = key.SetDword("BuildDepend", depend) && ok;
  ok = key.SetDword("BuildLog", log) && ok;
  return ok ? TRUE : FALSE;
}

BOOL GetRegInt(const char* name, DWORD* value) {
  if (!kbg::RegKeyExists(kSettingsBuilder)) return FALSE;
  DWORD v = 0;
  if (value && kbg::RegReadDword(kSettingsBuilder, name, v)) *value = v;
  return TRUE;
}

BOOL SetRegInt(const char* name, DWORD value) {
  kbg::RegWriter key(kSettingsBuilder);
  if (!key.ok()) return FALSE;
  key.SetDword(name, value);
  return TRUE;
}

BOOL GetFindFileStringData(CString& findText, CStringArray& findHistory, CString& folder, CStringArray& folderHistory,
                           CString& filter, DWORD* word, DWORD* largeSmall, DWORD* subFolder, DWORD* inProject,
                           DWORD* regExp) {
  findHistory.RemoveAll();
  folderHistory.RemoveAll();
  if (word) *word = 0;
  if (largeSmall) *largeSmall = 0;
  if (subFolder) *subFolder = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kFindFile.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return TRUE;
  if (word) *word = ReadFlag(key, "Word");
  if (largeSmall) *largeSmall = ReadFlag(key, "LargeSmall");
  if (subFolder) *subFolder = ReadFlag(key, "SubFolder");
  if (inProject) *inProject = ReadFlag(key, "InProject");
  if (regExp) *regExp = ReadFlag(key, "RegExp");
  filter = ReadText(key, "Filter");
  ReadHistory(key, "Count", "String", findHistory);
  findText = ReadText(key, "String");
  ReadHistory(key, "FolCount", "Folder", folderHistory);
  folder = ReadText(key, "Folder");
  RegCloseKey(key);
  return TRUE;
}

BOOL SetFindFileStringData(const CString& findText, const CStringArray& findHistory, const CString& folder,
                           const CStringArray& folderHistory, const CString& filter, DWORD word, DWORD largeSmall,
                           DWORD subFolder, DWORD inProject, DWORD regExp) {
  kbg::RegWriter key(kFindFile);
  if (!key.ok()) return TRUE;
  key.SetDword("Word", word);
  key.SetDword("LargeSmall", largeSmall);
  key.SetDword("SubFolder", subFolder);
  key.SetDword("InProject", inProject);
  key.SetDword("RegExp", regExp);
  key.SetString("Filter", filter.str());
  DWORD n = WriteHistory(key, "String", findHistory);
  key.SetString("String", findText.str());
  key.SetDword("Count", n);
  DWORD m = WriteHistory(key, "Folder", folderHistory);
  key.SetString("Folder", folder.str());
  key.SetDword("FolCount", m);
  return TRUE;
}

BOOL GetReplaceStringData(CString& replaceText, CStringArray& history) {
  history.RemoveAll();
  const std::string file = ReplaceProfile();
  int n = static_cast<int>(GetPrivateProfileIntA("ReplaceString", "Count", 0, file.c_str()));
  char value[1024];
  for (int i = 0; i < n; ++i) {
    std::string key = "String" + std::to_string(i);
    GetPrivateProfileStringA("ReplaceString", key.c_str(), "", value, sizeof value, file.c_str());
    history.Add(CString(value));
  }
  GetPrivateProfileStringA("ReplaceString", "String", "", value, sizeof value, file.c_str());
  replaceText = value;
  return TRUE;
}

BOOL SetReplaceStringData(const CString& replaceText, const CStringArray& history) {
  const std::string file = ReplaceProfile();
  const char* f = file.c_str();
  bool ok = WritePrivateProfileStringA("ReplaceString", "Count", std::to_string(history.GetSize()).c_str(), f);
  for (INT_PTR i = 0; ok && i < history.GetSize(); ++i)
    ok = WritePrivateProfileStringA("ReplaceString", ("String" + std::to_string(i)).c_str(), history[i], f);
  ok = ok && WritePrivateProfileStringA("ReplaceString", "String", replaceText, f);
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, f);
  return ok ? TRUE : FALSE;
}

DWORD GetProString(const char* section, const char* key, const char* defaultValue, CString& text, const char* file) {
  text = kbg::ReadIniString(section, key, defaultValue, file);
  return static_cast<DWORD>(text.GetLength());
}

BOOL GetDLLLanguage(const char* file, DWORD* language) {
  if (!language) return FALSE;
  *language = 0;
  DWORD handle = 0;
  DWORD size = file ? GetFileVersionInfoSizeA(file, &handle) : 0;
  if (size == 0) return TRUE;
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(file, handle, size, block.data())) return TRUE;
  void* value = nullptr;
  UINT len = 0;
  bool english = VerQueryValueA(block.data(), "\\StringFileInfo\\04090000\\FileVersion", &value, &len) && value &&
                 *static_cast<const char*>(value) != '\0';
  *language = english ? 0 : 17;
  return TRUE;
}

BOOL StartUsedTime() {
  std::lock_guard<std::mutex> lock(g_timeMutex);
  if (g_times.size() < 10) g_times.push_back(GetTickCount());
  return TRUE;
}

BOOL EndUsedTime(const char*) {
  std::lock_guard<std::mutex> lock(g_timeMutex);
  if (!g_times.empty()) g_times.pop_back();
  return TRUE;
}

BOOL SaveAllDocument() {
  CWinApp* app = AfxGetApp();
  if (!app) return TRUE;
  for (POSITION tp = app->GetFirstDocTemplatePosition(); tp;) {
    CDocTemplate* docTemplate = app->GetNextDocTemplate(tp);
    if (!docTemplate) continue;
    for (POSITION dp = docTemplate->GetFirstDocPosition(); dp;) {
      CDocument* doc = docTemplate->GetNextDoc(dp);
      if (doc && doc->IsModified()) doc->DoFileSave();
    }
  }
  return TRUE;
}
