#include <cstring>
#include <string>
#include <vector>

#include "prefs_internal.h"
#include "res/res.h"
#include "scribeconf/scribeconf.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/text.h"

namespace {

const TabRow kTabRows[kTabRowCount] = {
    {"TabDefault", 8, 8, 1, 0, 1},
    {"TabC", 4, 4, 1, 0, 1},
    {"TabAssembler", 8, 8, 1, 0, 1},
    {"TabLinkcommand", 8, 8, 1, 0, 1},
};

// Items of the tab functions, in item order.
const char* const kItemNames[5] = {"Autoindent", "Tab size", "Indent size", "Keep tabs", "Smartindent"};
constexpr int kItemCount = 5;

DWORD ItemDefault(const TabRow& row, int item) {
  switch (item) {
    case 0:
      return row.autoIndent;
    case 1:
      return row.tabSize;
    case 2:
      return row.indentSize;
    case 3:
      return row.keepTabs;
    default:
      return row.smartIndent;
  }
}

bool ValidTab(int typeIndex, int item) {
  return typeIndex >= 0 && typeIndex < kTabRowCount && item >= 0 && item < kItemCount;
}

}  // namespace

const TabRow& TabRowAt(int index) { return kTabRows[index]; }

extern "C" {

void CreateDefaultTabRegistry() {
  for (int row = 0; row < kTabRowCount; ++row)
    for (int item = 0; item < kItemCount; ++item)
      ScribeConf_GetRegDWord(kTabRows[row].subkey, kItemNames[item], ItemDefault(kTabRows[row], item), 0);
}

DWORD ScribePrefs_GetTab(int typeIndex, int item) {
  if (!ValidTab(typeIndex, item)) return 0;
  const TabRow& row = kTabRows[typeIndex];
  return ScribeConf_GetRegDWord(row.subkey, kItemNames[item], ItemDefault(row, item), 0);
}

void ScribePrefs_SetTab(int typeIndex, int item, DWORD value) {
  if (!ValidTab(typeIndex, item)) return;
  ScribeConf_SetRegDWord(kTabRows[typeIndex].subkey, kItemNames[item], value, 0);
}

}  // extern "C"

namespace scribeprefs {

HINSTANCE ResourceHandle() {
  static const HINSTANCE handle = [] {
    HINSTANCE self = zw::ModuleFromAddress(reinterpret_cast<const void*>(&ResourceHandle));
    HINSTANCE resources = zres::LoadResourceModule(self);
    return resources ? resources : self;
  }();
  return handle;
}

CString LoadPrefsString(unsigned id) {
  std::string text;
  zres::LoadText(ResourceHandle(), id, text);
  return CString(text.c_str());
}

void SplitCommand(const CString& command, CString& program, CString& arguments) {
  const std::string text(static_cast<const char*>(command));
  program.Empty();
  arguments.Empty();
  if (!text.empty() && text[0] == '"') {
    const size_t close = text.find('"', 1);
    if (close == std::string::npos) return;
    program = text.substr(0, close + 1).c_str();
    size_t start = close + 2;
    if (start > text.size()) start = text.size();
    while (start < text.size() && text[start] == ' ') ++start;
    arguments = text.substr(start).c_str();
    return;
  }
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) {
    program = text.c_str();
    return;
  }
  program = text.substr(0, blank).c_str();
  arguments = text.substr(blank + 1).c_str();
}

CString QuoteProgram(const CString& program) {
  if (program.IsEmpty() || program[0] == '"' || program.Find(' ') < 0) return program;
  return CString("\"") + program + "\"";
}

BOOL KeywordFileMatches(const CString& extension, const CString& subkey) {
  char folder[kScribeConfPathSize];
  ScribeConf_GetConfigPath(folder);
  CString index;
  index.Format("%s\\VuzuDidIver.ini", folder);
  std::vector<char> names(4096, '\0');
  GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), index);
  for (const char* name = names.data(); *name != '\0'; name += std::strlen(name) + 1) {
    if (CString(name).CompareNoCase(extension) != 0) continue;
    char keywords[MAX_PATH] = "";
    GetPrivateProfileStringA(name, "Keywords", "", keywords, sizeof keywords, index);
    CString file;
    file.Format("%s\\%s", folder, keywords);
    char key[MAX_PATH] = "";
    GetPrivateProfileStringA("Parameters", "TabRegKey", "", key, sizeof key, file);
    if (CString(key).CompareNoCase(subkey) == 0) return TRUE;
  }
  return FALSE;
}

}  // namespace scribeprefs
