// COneProjectData: the settings of a configuration (its macro section
// "PROJECT!MACRO!<configuration>" of the working copy), the settings cache,
// the derived paths, the CPU family's folders and the option texts.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kitbag/cpufamily.h"
#include "kitbag/pathutil.h"
#include "projhub/cputools.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "win/crtpath.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/text.h"

namespace projhub {

namespace {

std::string Trim(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && (IsBlankOrTab(text[first]) || text[first] == '\r' || text[first] == '\n')) ++first;
  while (last > first && (IsBlankOrTab(text[last - 1]) || text[last - 1] == '\r' || text[last - 1] == '\n')) --last;
  return text.substr(first, last - first);
}

// One leading and one trailing double quote removed.
std::string Unquote(std::string text) {
  if (!text.empty() && text.front() == '"') text.erase(0, 1);
  if (!text.empty() && text.back() == '"') text.pop_back();
  return text;
}

// Drive and folder (with its trailing backslash) and name with extension.
void SplitFolderName(const std::string& path, std::string& folder, std::string& name) {
  std::size_t slash = path.find_last_of("\\/:");
  if (slash == std::string::npos) {
    folder.clear();
    name = path;
  } else {
    folder = path.substr(0, slash + 1);
    name = path.substr(slash + 1);
  }
}

// The value of the output option at `pos` (the position of its "-o"):
// the first word behind it, trimmed, one pair of quotes dropped.
std::string OutputValueAt(const std::string& options, int pos) {
  std::string word;
  ReadFirstWord(options.c_str() + pos + 2, word);
  return Unquote(Trim(word));
}

// The end of the output option that starts at `pos`: "-o" and the
// characters that follow it directly up to a blank outside double quotes;
// when a blank separates "-o" from its value, the value word goes with it.
std::size_t OutputOptionEnd(const std::string& options, std::size_t pos) {
  std::size_t i = pos + 2;
  auto skipWord = [&options](std::size_t k) {
    bool quoted = false;
    while (k < options.size()) {
      char c = options[k];
      if (c == '"')
        quoted = !quoted;
      else if (!quoted && IsBlankOrTab(c))
        break;
      ++k;
    }
    return k;
  };
  if (i < options.size() && !IsBlankOrTab(options[i])) return skipWord(i);
  std::size_t k = i;
  while (k < options.size() && IsBlankOrTab(options[k])) ++k;
  if (k < options.size() && options[k] != '-') return skipWord(k);
  return i;
}

// Count key "<base>Count" and entries "<base>-<n>" of the macro section;
// empty entries skipped.
void ReadCommandList(const std::string& file, const char* configuration, const char* base, StringArray& list) {
  ReadCountedList(MacroSection(configuration).c_str(), (std::string(base) + "Count").c_str(), base, file.c_str(), list);
}

// Options and bare words of an option string: a word beginning with "-" is
// an option item, any other word a bare argument (quotes dropped).
struct OptionItem {
  std::string name;   // the option word; empty for a bare argument
  std::string value;  // the bare argument
};

// An option whose file name may follow as the next word: the output option
// "-o" and a listing option whose letters end in "f" ("-lf", "-lsf").
bool TakesNextWord(const std::string& raw) {
  if (raw == "-o") return true;
  if (raw.size() < 3 || raw.compare(0, 2, "-l") != 0 || raw.back() != 'f') return false;
  return FindListingOption(raw.c_str()) == 0;
}

std::vector<OptionItem> ParseOptionItems(const std::string& options) {
  std::vector<OptionItem> items;
  std::size_t i = 0;
  auto nextWord = [&](std::string& word, std::string& raw) {
    while (i < options.size() && IsBlankOrTab(options[i])) ++i;
    bool quoted = false;
    while (i < options.size() && (quoted || !IsBlankOrTab(options[i]))) {
      if (options[i] == '"')
        quoted = !quoted;
      else
        word += options[i];
      raw += options[i];
      ++i;
    }
  };
  while (i < options.size()) {
    std::string word, raw;
    nextWord(word, raw);
    if (raw.empty()) break;
    OptionItem item;
    if (raw[0] == '-') {
      item.name = raw;
      // "-o out\x.abs": the file belongs to its option, not to the inputs.
      if (TakesNextWord(raw)) {
        const std::size_t mark = i;
        std::string valueWord, valueRaw;
        nextWord(valueWord, valueRaw);
        if (!valueRaw.empty() && valueRaw[0] != '-')
          item.name += " " + valueRaw;
        else
          i = mark;
      }
    } else {
      item.value = word;
    }
    items.push_back(item);
  }
  return items;
}

}  // namespace

// ---- Reading ----

BOOL COneProjectData::GetMacroText(const char* configuration, const char* key, std::string& value) const {
  // The cache answers only the keys it holds; the rest comes from the file.
  if (m_settingsCache.GetValue(configuration ? configuration : "", key, value)) return TRUE;
  value.clear();
  ReadMacroString(configuration, key, value, m_workingCopy.c_str());
  return TRUE;
}

BOOL COneProjectData::GetCompileOption(const char* configuration, std::string& options) const {
  if (!HasConfiguration(configuration)) return FALSE;
  std::string value;
  GetMacroText(configuration, "ProjectCompile", value);
  if (value.empty()) {
    std::string blank;
    GetMacroText(configuration, "BlankCompileOption", blank);
    if (blank != "1") GetMacroText(configuration, "DefaultCompile", value);
  }
  options = value;
  return TRUE;
}

BOOL COneProjectData::GetDefaultCompile(const char* configuration, std::string& options) const {
  return GetMacroText(configuration, "DefaultCompile", options);
}

BOOL COneProjectData::GetLinkOption(const char* configuration, std::string& options) const {
  if (!HasConfiguration(configuration)) return FALSE;
  std::string value;
  ReadMacroString(configuration, "ProjectLink", value, m_workingCopy.c_str());
  if (value.empty()) {
    std::string blank;
    GetMacroText(configuration, "BlankLinkOption", blank);
    if (blank != "1") ReadMacroString(configuration, "DefaultLink", value, m_workingCopy.c_str());
  }
  options = value;
  return TRUE;
}

BOOL COneProjectData::GetConvertOption(const char* configuration, std::string& options) const {
  if (!HasConfiguration(configuration)) return FALSE;
  ReadMacroString(configuration, "ProjectConvert", options, m_workingCopy.c_str());
  return TRUE;
}

BOOL COneProjectData::GetOutputDir(const char* configuration, std::string& folder) const {
  if (!HasConfiguration(configuration)) return FALSE;
  ReadMacroString(configuration, "OUTPUT", folder, m_workingCopy.c_str());
  if (folder.empty()) ReadMacroString(configuration, "DefaultOUTPUT", folder, m_workingCopy.c_str());
  return TRUE;
}

namespace {

// The key's text through the settings cache, else that of "Default<key>".
BOOL GetMacroTextOrDefault(const COneProjectData& project, const char* configuration, const char* key,
                           std::string& value) {
  project.GetMacroText(configuration, key, value);
  if (value.empty()) project.GetMacroText(configuration, (std::string("Default") + key).c_str(), value);
  return TRUE;
}

}  // namespace

BOOL COneProjectData::GetOutputFolder(const char* configuration, std::string& folder) const {
  return GetMacroTextOrDefault(*this, configuration, "OUTPUT", folder);
}

BOOL COneProjectData::GetWorkFolder(const char* configuration, std::string& folder) const {
  return GetMacroTextOrDefault(*this, configuration, "WORK", folder);
}

BOOL COneProjectData::GetTempDir(const char* configuration, std::string& folder) const {
  if (!HasConfiguration(configuration)) return FALSE;
  GetMacroTextOrDefault(*this, configuration, "TEMP", folder);
  // Without a folder of intermediate files they go with the output: an
  // empty one would put them in the drive's root.
  if (folder.empty()) GetOutputFolder(configuration, folder);
  return TRUE;
}

BOOL COneProjectData::GetDefaultTemp(const char* configuration, std::string& folder) const {
  return GetMacroText(configuration, "DefaultTEMP", folder);
}

BOOL COneProjectData::GetBeforeBuildTitle(const char* configuration, std::string& title) const {
  title.clear();
  return GetMacroText(configuration, "ProjectBeforeBuildTitle", title);
}

BOOL COneProjectData::GetAfterBuildTitle(const char* configuration, std::string& title) const {
  title.clear();
  return GetMacroText(configuration, "ProjectAfterBuildTitle", title);
}

BOOL COneProjectData::GetBeforeLinkTitle(const char* configuration, std::string& title) const {
  title.clear();
  return GetMacroText(configuration, "ProjectBeforeLinkTitle", title);
}

BOOL COneProjectData::GetCBuildComment(const char* configuration, std::string& title) const {
  title.clear();
  return GetMacroText(configuration, "ProjectCBuildComment", title);
}

BOOL COneProjectData::GetBeforeBuildCommands(const char* configuration, StringArray& list) const {
  ReadCommandList(m_workingCopy, configuration, "ProjectBeforeBuildCommand", list);
  return TRUE;
}

BOOL COneProjectData::GetAfterBuildCommands(const char* configuration, StringArray& list) const {
  ReadCommandList(m_workingCopy, configuration, "ProjectAfterBuildCommand", list);
  return TRUE;
}

BOOL COneProjectData::GetBeforeLinkCommands(const char* configuration, StringArray& list) const {
  ReadCommandList(m_workingCopy, configuration, "ProjectBeforeLinkCommand", list);
  return TRUE;
}

BOOL COneProjectData::GetCBuildCommands(const char* configuration, StringArray& list) const {
  ReadCommandList(m_workingCopy, configuration, "ProjectCBuildCommand", list);
  return TRUE;
}

BOOL COneProjectData::GetCBuildOutputs(const char* configuration, StringArray& list) const {
  ReadCommandList(m_workingCopy, configuration, "ProjectCBuildOutput", list);
  return TRUE;
}

BOOL COneProjectData::GetCBuildOutputLine(const char* configuration, std::string& text, int quoteMode) const {
  text.clear();
  StringArray outputs;
  GetCBuildOutputs(configuration, outputs);
  for (std::string value : outputs) {
    ExpandMacros(value, m_macroNames, m_macroValues);
    if (value.find('$') == std::string::npos) {
      std::string folder, name;
      SplitFolderName(value, folder, name);
      if (!folder.empty()) {
        std::string absolute = folder;
        if (!(folder.size() >= 2 && folder[1] == ':') && folder.rfind("\\\\", 0) != 0) {
          absolute = folder[0] == '\\' ? FullPath(folder) : FullPath(m_projectFolder + folder);
        }
        CreateFolderAPI(WithBackslash(absolute).c_str());
      }
    }
    AppendOutputToLine(text, value, quoteMode);
  }
  return TRUE;
}

BOOL COneProjectData::GetLibraryOutput(const char* configuration, std::string& path) const {
  std::string name = configuration ? configuration : "";
  if (!HasConfiguration(name.c_str())) {
    std::string active;
    if (GetActiveConfiguration(active)) name = active;
  }
  std::string value;
  GetMacroText(name.c_str(), "LibraryOutput", value);
  if (!value.empty()) {
    path = value;
    return TRUE;
  }
  std::string folder;
  GetOutputFolder(name.c_str(), folder);
  path = DropBackslash(folder) + "\\" + m_output;
  return TRUE;
}

// ---- Writing ----

namespace {

void WriteMacro(const std::string& file, const char* configuration, const char* key, const char* value) {
  WritePrivateProfileStringA(MacroSection(configuration).c_str(), key, value, file.c_str());
}

}  // namespace

BOOL COneProjectData::SetDefaultCompile(const char* configuration, const char* options) {
  WriteMacro(m_workingCopy, configuration, "DefaultCompile", options ? options : "");
  FlushProfile(m_workingCopy);
  if (m_settingsCache.HasGroup(configuration))
    m_settingsCache.SetValue(configuration, "DefaultCompile", options ? options : "");
  return TRUE;
}

BOOL COneProjectData::SetProjectCompile(const char* configuration, const char* options) {
  if (!HasConfiguration(configuration)) return FALSE;
  WriteMacro(m_workingCopy, configuration, "ProjectCompile", options ? options : "");
  WriteMacro(m_workingCopy, configuration, "UPDATE", "1");
  FlushProfile(m_workingCopy);
  if (m_settingsCache.HasGroup(configuration))
    m_settingsCache.SetValue(configuration, "ProjectCompile", options ? options : "");
  std::string effective;
  GetCompileOption(configuration, effective);
  for (const auto& source : m_sources) source->UpdateOwnOptionFlag(configuration, effective.c_str());
  return TRUE;
}

BOOL COneProjectData::SetDefaultLink(const char* configuration, const char* options) {
  if (!HasConfiguration(configuration)) return FALSE;
  WriteMacro(m_workingCopy, configuration, "DefaultLink", options ? options : "");
  FlushProfile(m_workingCopy);
  return TRUE;
}

BOOL COneProjectData::SetLinkOption(const char* configuration, const char* options) {
  const std::string text = options ? options : "";
  const int pos = FindOutputOption(text.c_str());
  if (pos >= 0) {
    std::string folder, name;
    SplitFolderName(OutputValueAt(text, pos), folder, name);
    WriteMacro(m_workingCopy, configuration, "OUTPUT", DropBackslash(folder).c_str());
  }
  WriteMacro(m_workingCopy, configuration, "ProjectLink", text.c_str());
  FlushProfile(m_workingCopy);
  return TRUE;
}

namespace {

// Replaces the output option of `options` by one naming `folder` and the
// old file name; FALSE when there is no output option.
BOOL RewriteOutputFolder(std::string& options, const char* folder) {
  const int pos = FindOutputOption(options.c_str());
  if (pos < 0) return FALSE;
  std::string folderPart, name;
  SplitFolderName(OutputValueAt(options, pos), folderPart, name);
  const std::size_t end = OutputOptionEnd(options, static_cast<std::size_t>(pos));
  const std::string path = DropBackslash(folder ? folder : "") + "\\" + name;
  options = options.substr(0, pos) + "-o" + QuoteIfBlank(path) + options.substr(end);
  return TRUE;
}

BOOL SetOutputFolderKeys(const COneProjectData& project, const std::string& file, const char* configuration,
                         const char* folder, const char* folderKey, const char* linkKey) {
  if (!project.HasConfiguration(configuration)) return FALSE;
  WriteMacro(file, configuration, folderKey, folder ? folder : "");
  FlushProfile(file);
  std::string link;
  ReadMacroString(configuration, linkKey, link, file.c_str());
  if (!RewriteOutputFolder(link, folder)) return TRUE;
  WriteMacro(file, configuration, linkKey, link.c_str());
  WriteMacro(file, configuration, "UPDATE", "1");
  FlushProfile(file);
  return TRUE;
}

}  // namespace

BOOL COneProjectData::SetProjectOutputFolder(const char* configuration, const char* folder) {
  return SetOutputFolderKeys(*this, m_workingCopy, configuration, folder, "OUTPUT", "ProjectLink");
}

BOOL COneProjectData::SetDefaultOutputFolder(const char* configuration, const char* folder) {
  return SetOutputFolderKeys(*this, m_workingCopy, configuration, folder, "DefaultOUTPUT", "DefaultLink");
}

BOOL COneProjectData::SetDefaultConvert(const char* configuration, const char* options) {
  if (!HasConfiguration(configuration)) return FALSE;
  WriteMacro(m_workingCopy, configuration, "DefaultConvert", options ? options : "");
  FlushProfile(m_workingCopy);
  return TRUE;
}

BOOL COneProjectData::SetConvertOption(const char* configuration, const char* options) {
  if (!HasConfiguration(configuration)) return FALSE;
  WriteMacro(m_workingCopy, configuration, "ProjectConvert", options ? options : "");
  FlushProfile(m_workingCopy);
  return TRUE;
}

BOOL COneProjectData::SetTempFolder(const char* configuration, const char* folder) {
  if (!HasConfiguration(configuration)) return FALSE;
  WriteMacro(m_workingCopy, configuration, "TEMP", folder ? folder : "");
  FlushProfile(m_workingCopy);
  if (m_settingsCache.HasGroup(configuration)) m_settingsCache.SetValue(configuration, "TEMP", folder ? folder : "");
  return TRUE;
}

BOOL COneProjectData::SetDefaultTempFolder(const char* configuration, const char* folder) {
  if (!HasConfiguration(configuration)) return FALSE;
  WriteMacro(m_workingCopy, configuration, "DefaultTEMP", folder ? folder : "");
  FlushProfile(m_workingCopy);
  if (m_settingsCache.HasGroup(configuration))
    m_settingsCache.SetValue(configuration, "DefaultTEMP", folder ? folder : "");
  return TRUE;
}

BOOL COneProjectData::SetDebugTarget(const char* configuration) {
  if (!HasConfiguration(configuration)) return FALSE;
  std::string path;
  GetTargetPath(configuration, path, 1);
  WriteMacro(m_workingCopy, configuration, "DEBUG", path.c_str());
  FlushProfile(m_workingCopy);
  return TRUE;
}

BOOL COneProjectData::SetDefaultDebugTarget(const char* configuration) {
  if (!HasConfiguration(configuration)) return FALSE;
  std::string path;
  GetTargetPath(configuration, path, 1);
  WriteMacro(m_workingCopy, configuration, "DefaultDEBUG", path.c_str());
  FlushProfile(m_workingCopy);
  return TRUE;
}

// ---- Settings cache ----

BOOL COneProjectData::LoadConfigurationCache(const char* configuration) {
  static const char* const kKeys[] = {"TEMP", "DefaultTEMP", "ProjectCompile", "BlankCompileOption", "DefaultCompile"};
  const char* group = configuration ? configuration : "";
  for (const char* key : kKeys) {
    std::string value;
    ReadMacroString(group, key, value, m_workingCopy.c_str());
    m_settingsCache.SetValue(group, key, value.c_str());
  }
  return TRUE;
}

BOOL COneProjectData::DropConfigurationCache(const char* configuration) {
  m_settingsCache.RemoveGroup(configuration ? configuration : "");
  for (const auto& source : m_sources) source->ForgetConfiguration(configuration);
  return TRUE;
}

void COneProjectData::ReloadConfigurationCaches() {
  for (const std::string& configuration : m_configurations) {
    DropConfigurationCache(configuration.c_str());
    LoadConfigurationCache(configuration.c_str());
  }
}

// ---- Derived values ----

BOOL COneProjectData::GetLinkRuleParts(const char* configuration, std::string& linkOptions, std::string& folder,
                                       std::string& name, int mode) const {
  if (mode == 2) {
    folder = m_projectFolder + "_FALTMP_\\";
    name = "abf";
    return TRUE;
  }
  if (linkOptions.empty()) {
    ReadMacroString(configuration, "ProjectLink", linkOptions, m_workingCopy.c_str());
    if (linkOptions.empty()) {
      std::string blank;
      GetMacroText(configuration, "BlankLinkOption", blank);
      if (blank != "1") ReadMacroString(configuration, "DefaultLink", linkOptions, m_workingCopy.c_str());
    }
  }
  const int pos = FindOutputOption(linkOptions.c_str());
  if (pos < 0) {
    std::string output;
    ReadMacroString(configuration, "OUTPUT", output, m_workingCopy.c_str());
    folder = DropBackslash(AbsoluteAgainst(output, WithBackslash(m_projectFolder))) + "\\";
    ReadMacroString(configuration, "TARGET_NAME", name, m_workingCopy.c_str());
    // Without a target name the program is the project's output: a rule
    // for the output folder itself would build nothing.
    if (name.empty()) name = m_output;
    return TRUE;
  }
  const std::string path = AbsoluteAgainst(OutputValueAt(linkOptions, pos), WithBackslash(m_projectFolder));
  SplitFolderName(path, folder, name);
  return TRUE;
}

BOOL COneProjectData::GetTargetPath(const char* configuration, std::string& path, int mode) const {
  std::string options, folder, name;
  GetLinkRuleParts(configuration, options, folder, name, mode);
  path = DropBackslash(folder) + "\\" + name;
  return TRUE;
}

BOOL COneProjectData::GetConvertOutputPath(const char* configuration, std::string& path) const {
  if (m_isLibrary) return FALSE;
  std::string options;
  if (!GetConvertOption(configuration, options) || options.empty()) return FALSE;
  std::string value;
  if (FindConvertOutputOption(options.c_str(), value)) {
    std::string link = value, folder, name;
    GetLinkRuleParts(configuration, link, folder, name, 1);
    path = AbsoluteAgainst(value, WithBackslash(folder));
    return TRUE;
  }
  const int pos = FindOutputOption(options.c_str());
  if (pos >= 0) {
    std::string link, folder, name;
    GetLinkRuleParts(configuration, link, folder, name, 1);
    path = AbsoluteAgainst(OutputValueAt(options, pos), WithBackslash(folder));
    return TRUE;
  }
  std::string target;
  GetTargetPath(configuration, target, 1);
  static const struct {
    const char* option;
    const char* ext;
  } kFormats[] = {{"-Fs32", "s32"}, {"-Fs24", "s24"}, {"-Fs16", "s16"}, {"-Fh20", "h20"}};
  const char* ext = "h16";
  for (const auto& format : kFormats) {
    if (FindOptionWord(options.c_str(), format.option) >= 0) {
      ext = format.ext;
      break;
    }
  }
  path = ChangeExtension(target, std::string(".") + ext);
  return TRUE;
}

BOOL COneProjectData::GetMapFilePath(const char* configuration, std::string& path) const {
  std::string options;
  if (!GetLinkOption(configuration, options)) return FALSE;
  std::size_t offset = 0;
  while (offset < options.size()) {
    const int found = FindListingOption(options.c_str() + offset);
    if (found < 0) break;
    const std::size_t start = offset + static_cast<std::size_t>(found);
    std::size_t end = start;
    bool quoted = false;
    while (end < options.size() && (quoted || !IsBlankOrTab(options[end]))) {
      if (options[end] == '"') quoted = !quoted;
      ++end;
    }
    const std::string word = options.substr(start, end - start);
    const std::size_t f = word.find('f');
    if (f != std::string::npos) {
      std::string name = Unquote(word.substr(f + 1));
      if (name.empty()) ReadFirstWord(options.c_str() + end, name);
      // Macros first: a macro that gives an absolute folder ($(ProjDir))
      // must not be put behind the project folder.
      ExpandMacros(name, m_macroNames, m_macroValues);
      path = AbsoluteAgainst(name, WithBackslash(m_projectFolder));
      return TRUE;
    }
    offset = end;
  }
  std::string target;
  GetTargetPath(configuration, target, 1);
  path = ChangeExtension(target, ".map");
  return TRUE;
}

BOOL COneProjectData::GetMemoryModel(std::string& model) const {
  std::string configuration, options;
  if (GetActiveConfiguration(configuration)) GetCompileOption(configuration.c_str(), options);
  std::string family = m_cpu;
  family.erase(std::remove(family.begin(), family.end(), '/'), family.end());
  const CString file = KbgGetDefaultConfigIniPath(family.c_str());
  const char* path = static_cast<const char*>(file);
  std::string value;
  if (ReadProfileString("MemoryModelInfo", "DefaultModel", "", value, path) > 0) model = value.substr(0, 255);
  std::string keyText;
  ReadProfileStringEx("MemoryModelInfo", ".~ALL", keyText, path);
  StringArray keys;
  for (const std::string& key : SplitNonEmpty(keyText))
    if (!zw::EqualNoCase(key, "DefaultModel")) keys.push_back(key);
  for (const OptionItem& item : ParseOptionItems(options)) {
    const std::string joined = item.name + item.value;
    for (const std::string& key : keys) {
      if (joined == key) {
        ReadProfileString("MemoryModelInfo", key.c_str(), "", value, path);
        model = value.substr(0, 255);
      }
    }
  }
  return TRUE;
}

BOOL COneProjectData::GetIncludeFolders(StringArray& list) const {
  CPUTools().GetIncludeFolders(m_cpuFamily.c_str(), list);
  return TRUE;
}

BOOL COneProjectData::GetLibraryFolders(StringArray& list) const {
  CPUTools().GetLibraryFolders(m_cpuFamily.c_str(), list);
  return TRUE;
}

BOOL COneProjectData::GetSystemIncludePaths(StringArray& list) const {
  std::string home;
  if (CPUTools().GetToolHome(m_cpuFamily.c_str(), home) && !home.empty())
    list.push_back(DropBackslash(home) + "\\include");
  return TRUE;
}

BOOL COneProjectData::GetToolTempFolder(std::string& folder) const {
  StringArray list;
  CPUTools().GetTempFolders(m_cpuFamily.c_str(), list);
  if (!list.empty()) folder = list.front();
  return TRUE;
}

BOOL COneProjectData::GetToolPrograms(std::string& text) const {
  StringArray list;
  CPUTools().GetExecFolders(m_cpuFamily.c_str(), list);
  for (const std::string& entry : list) text += entry + ";";
  return TRUE;
}

namespace {

// "<name>=" and " <option> <folder>" per folder, then two line feeds;
// empty when no folder remains.  A folder with a blank is given by its
// short path, and left out when it has none.
std::string FolderOptions(const StringArray& folders, const char* option, const char* name) {
  std::string options;
  for (const std::string& folder : folders) {
    std::string entry = folder;
    if (entry.find(' ') != std::string::npos) {
      DWORD n = GetShortPathNameA(entry.c_str(), nullptr, 0);
      if (n == 0) continue;
      std::string shortPath(n, '\0');
      n = GetShortPathNameA(entry.c_str(), shortPath.data(), n);
      if (n == 0 || n >= shortPath.size()) continue;
      shortPath.resize(n);
      entry = shortPath;
    }
    options += std::string(" ") + option + " " + entry;
  }
  if (options.empty()) return std::string();
  return std::string(name) + "=" + options + "\n\n";
}

}  // namespace

BOOL COneProjectData::GetIncludeOptions(std::string& text) const {
  StringArray folders;
  GetIncludeFolders(folders);
  text = FolderOptions(folders, "-I", "SysIncludePath");
  return TRUE;
}

BOOL COneProjectData::GetLibraryOptions(std::string& text) const {
  StringArray folders;
  GetLibraryFolders(folders);
  text = FolderOptions(folders, "-L", "SysLibraryPath");
  return TRUE;
}

// ---- Option texts ----

void COneProjectData::AppendDollarOption(const char* options, std::string& out) {
  const std::string text = options ? options : "";
  out = text;
  if (FindOptionToken(text.c_str(), "-$") < 0) out += " -$";
}

void COneProjectData::RemoveOutputOption(const char* options, std::string& out, BOOL addDollar) {
  std::string text = options ? options : "";
  const int pos = FindOutputOption(text.c_str());
  if (pos >= 0) text.erase(pos, OutputOptionEnd(text, static_cast<std::size_t>(pos)) - pos);
  text = Trim(text);
  if (addDollar)
    AppendDollarOption(text.c_str(), out);
  else
    out = text;
}

BOOL COneProjectData::SplitOptionArguments(const char* options, std::string& optionsOut, std::string& arguments) const {
  const std::string text = options ? options : "";
  optionsOut.clear();
  arguments.clear();
  if (text.empty()) return FALSE;
  for (const OptionItem& item : ParseOptionItems(text)) {
    if (item.name.empty()) {
      arguments += " " + QuoteIfBlank(item.value);
    } else {
      if (!optionsOut.empty()) optionsOut += " ";
      optionsOut += item.name;
    }
  }
  return TRUE;
}

void COneProjectData::GetOptionArguments(const char* options, std::string& out) const {
  std::string rest, arguments;
  SplitOptionArguments(options, rest, arguments);
  out = Trim(arguments);
}

void COneProjectData::CollectPrefixedOptions(const char* options, const char* prefix, std::string& out) {
  const std::string text = options ? options : "";
  const std::string head = prefix ? prefix : "";
  out.clear();
  if (head.empty()) return;
  bool quoted = false;
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted || text.compare(i, head.size(), head) != 0) continue;
    if (i > 0 && !IsBlankOrTab(text[i - 1])) continue;  // the prefix must begin an option
    std::string word;
    const int after = ReadFirstWord(text.c_str() + i + head.size(), word);
    word = Trim(word);
    if (!result.empty()) result += " ";
    result += head + QuoteIfBlank(word);
    i += head.size() + static_cast<std::size_t>(after > 0 ? after : 0) - 1;
  }
  out = Trim(result);
}

void COneProjectData::GetDefineOptions(const char* options, std::string& out) {
  CollectPrefixedOptions(options, "-D", out);
}
void COneProjectData::GetUndefineOptions(const char* options, std::string& out) {
  CollectPrefixedOptions(options, "-U", out);
}
void COneProjectData::GetIncludePathOptions(const char* options, std::string& out) {
  CollectPrefixedOptions(options, "-I", out);
}
void COneProjectData::GetReferenceSymbolOptions(const char* options, std::string& out) {
  CollectPrefixedOptions(options, "-u", out);
}
void COneProjectData::GetSearchPathOptions(const char* options, std::string& out) {
  CollectPrefixedOptions(options, "-L", out);
}
void COneProjectData::GetFillOptions(const char* options, std::string& out) {
  CollectPrefixedOptions(options, "-cc ", out);
  if (out.empty()) CollectPrefixedOptions(options, "-cf ", out);
}

BOOL COneProjectData::FindConvertOutputOption(const char* options, std::string& out) {
  const std::string text = options ? options : "";
  out.clear();
  bool quoted = false;
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted || c != '-') continue;
    std::size_t valueStart;
    if (text[i + 1] == 'P')
      valueStart = i + 2;
    else if (text[i + 1] == 'r' && (text[i + 2] == 'a' || text[i + 2] == 'b'))
      valueStart = i + 3;
    else
      continue;
    // The value: leading blanks skipped, a quoted stretch kept whole, a
    // blank or comma ends it.
    std::size_t k = valueStart;
    while (k < text.size() && IsBlankOrTab(text[k])) ++k;
    const std::string value = TakeQuotedWord(text, k, true);
    if (value.empty() || value[0] == '-') continue;
    out = value;
    return TRUE;
  }
  return FALSE;
}

}  // namespace projhub
