// The makefile import: listing records of the make engine turned into a
// workspace, a project and its per-configuration settings.
#include "projhub/importmakefile.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "oleaut/bstr.h"
#include "projhub/createproject.h"
#include "projhub/oneproject.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "hostcalls.h"
#include "projinternal.h"
#include "varianttext.h"
#include "win/atomicfile.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/profile.h"
#include "win/text.h"

namespace projhub {

namespace {

MakefileLister& ListerSlot() {
  static MakefileLister lister;
  return lister;
}

std::string TrimBoth(std::string text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string LowerExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.find_last_of("\\/");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string UnquotedTarget(const std::string& name) {
  std::string t = TrimBoth(name);
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
  return t;
}

void RemoveEvery(std::string& text, const std::string& part) {
  if (part.empty()) return;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

bool FolderHolds(const std::string& folder, const char* pattern) {
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA((folder + pattern).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

// The options of the first command that starts with one of the tools:
// from its first blank on, with the given parts removed.
std::string OptionsOfCommand(const std::string& command, const StringArray& removed) {
  const std::size_t blank = command.find(' ');
  if (blank == std::string::npos) return command;
  std::string options = command.substr(blank);
  for (const std::string& part : removed) RemoveEvery(options, part);
  return TrimBoth(options);
}

}  // namespace

void SetMakefileLister(MakefileLister lister) { ListerSlot() = std::move(lister); }

std::string CImportMakefile::FolderWithBackslash(const std::string& folder) {
  std::string f = folder;
  while (!f.empty() && f.back() == '\\') f.pop_back();
  return f + "\\";
}

std::string CImportMakefile::Absolute(const std::string& path) const {
  std::string out;
  MakeAbsolutePath(m_makefile.c_str(), path.c_str(), out);
  return out;
}

BOOL CImportMakefile::CheckTargetFolder(const std::string& folder) {
  const std::string f = FolderWithBackslash(folder);
  CProjectData& data = GetProjectData();
  DWORD code = 0;
  if (FolderHolds(f, "*.zws"))
    code = kErrorFolderHasWorkspace;
  else if (FolderHolds(f, "*.zpr"))
    code = kErrorFolderHasProject;
  else if (FolderHolds(f, "*.zbp"))
    code = kErrorFolderHasProfile;
  if (code == 0) return TRUE;
  data.SetLastError(code, static_cast<UINT>(code));
  return FALSE;
}

BOOL CImportMakefile::ReadConfigurations(const std::string& makefile, StringArray& names) const {
  names.clear();
  std::string bytes;
  if (!zw::ReadWholeFile(zw::ToNative(makefile), bytes)) return FALSE;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 5, "ifeq(") != 0) continue;
    const std::size_t comma = line.find(',', start + 5);
    if (comma == std::string::npos) continue;
    const std::size_t close = line.find(')', comma + 1);
    names.push_back(
        TrimBoth(line.substr(comma + 1, close == std::string::npos ? std::string::npos : close - comma - 1)));
  }
  return names.empty() ? FALSE : TRUE;
}

BOOL CImportMakefile::ReadMakefileRecords(const StringArray& commandLines) {
  if (ListerSlot()) ListerSlot()(commandLines, m_records);
  return TRUE;
}

BOOL CImportMakefile::ReadMakefileRecordsFor(const std::string& commandLine) {
  return ReadMakefileRecords(StringArray{commandLine});
}

BOOL CImportMakefile::FindMacro(const char* name, std::string& value) const {
  for (const ImportRecord& record : m_records) {
    if (record.kind == kImportMacro && record.name == name) {
      value = record.value;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CImportMakefile::PrepareListing(const std::string& folder, const std::string& makefile, StringArray& lines) {
  m_makefile = makefile;
  if (!CheckTargetFolder(folder)) return FALSE;
  StringArray names;
  if (!ReadConfigurations(makefile, names)) {
    GetProjectData().SetLastError(kErrorNoMakefileTarget, kErrorNoMakefileTarget);
    return FALSE;
  }
  for (const std::string& name : names) lines.push_back("-y -f \"" + makefile + "\" CFG=" + name);
  return TRUE;
}

BOOL CImportMakefile::ListImportFiles(const std::string& folder, const std::string& makefile, StringArray& files) {
  StringArray lines;
  if (!PrepareListing(folder, makefile, lines)) return FALSE;
  ReadMakefileRecordsFor(lines.front());
  std::string target;
  FindMacro("TARGET_NAME", target);
  FreeRecords();
  const std::string f = FolderWithBackslash(folder);
  const std::string base = SplitPathParts(target).fname;
  files = {f + base + ".zws", f + base + ".zpr", f + base + ".zbp", f + "readme.txt"};
  return TRUE;
}

BOOL CImportMakefile::CreateProject(const std::string& folder, const std::string& family, const std::string& choice,
                                    const std::string& commandLine) {
  ReadMakefileRecordsFor(commandLine);
  std::string target;
  FindMacro("TARGET_NAME", target);
  FreeRecords();
  const PathParts parts = SplitPathParts(target);
  const std::string f = FolderWithBackslash(folder);
  int kind = -1;
  if (zw::EqualNoCase(parts.ext, ".abs"))
    kind = 0;
  else if (zw::EqualNoCase(parts.ext, ".lib"))
    kind = 1;
  if (kind < 0) {
    GetProjectData().SetLastError(kErrorNoMakefileTarget, kErrorNoMakefileTarget);
    return FALSE;
  }
  VariantText a0(f), a1(parts.fname), a2(family), a3(choice), a4(""), a5("");
  VARIANT* arguments[6] = {&a0.v, &a1.v, &a2.v, &a3.v, &a4.v, &a5.v};
  if (!RunCreateBlankProject(arguments, kind)) return FALSE;
  m_targetName = target;
  m_workspacePath = f + parts.fname + ".zws";
  m_projectPath = f + parts.fname + ".zpr";
  m_profilePath = f + parts.fname + ".zbp";
  return TRUE;
}

BOOL CImportMakefile::WriteConfigurationList(const StringArray& names) {
  const char* profile = m_profilePath.c_str();
  WritePrivateProfileStringA("PROJECT!MACRO!Debug", nullptr, nullptr, profile);
  WritePrivateProfileStringA("PROJECT!MACRO!Release", nullptr, nullptr, profile);
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ";") + name;
  WritePrivateProfileStringA("PROJECT", "Target", joined.c_str(), profile);
  WritePrivateProfileStringA("PROJECT", "CurrentTarget", names.empty() ? "" : names.front().c_str(), profile);
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, profile);
  return TRUE;
}

BOOL CImportMakefile::CollectSourceFiles(StringArray& names) const {
  for (const ImportRecord& record : m_records) {
    if (record.kind != kImportRule || TrimBoth(record.value).empty() || record.name == "all") continue;
    const std::string ext = LowerExtension(TrimBoth(record.name));
    if (ext == ".abs" || ext == ".lib") continue;
    std::string first;
    ReadFirstWord(record.value.c_str(), first);
    if (!first.empty() && !ContainsNoCase(names, first)) names.push_back(first);
  }
  return TRUE;
}

BOOL CImportMakefile::CollectProjectFiles(StringArray& paths) const {
  StringArray names;
  CollectSourceFiles(names);
  for (const std::string& name : names) paths.push_back(Absolute(name));
  std::string libs;
  FindMacro("LIBS", libs);
  libs.erase(0, libs.find_first_not_of(" \t"));
  while (!libs.empty()) {
    std::string word;
    ReadFirstWord(libs.c_str(), word);
    if (word.empty()) break;
    paths.push_back(Absolute(word));
    std::size_t cut = word.size() + (libs.front() == '"' ? 2 : 0);
    libs.erase(0, std::min(cut, libs.size()));
    libs.erase(0, std::min(libs.size(), libs.find_first_not_of(" \t")));
  }
  return TRUE;
}

BOOL CImportMakefile::SetLinkCommandFile(const std::string& configuration) {
  std::string lcf;
  FindMacro("LCF", lcf);
  lcf = TrimBoth(lcf);
  if (lcf.size() >= 2 && lcf.front() == '"' && lcf.back() == '"') lcf = lcf.substr(1, lcf.size() - 2);
  if (lcf.empty()) return FALSE;
  const std::string path = Absolute(lcf);
  VariantText project(m_targetName), file(path);
  GetProjectData().AddFile(project.v, file.v);
  // A file already added for an earlier configuration is refused as
  // present; it is still this configuration's linker command file.
  COneProjectData* p = FindProject(m_targetName.c_str());
  if (!p || !p->FindSourceFile(path.c_str())) return FALSE;
  return p->SelectLinkerCommandFile(configuration.c_str(), path.c_str());
}

BOOL CImportMakefile::CollectCommandsAfter(std::size_t rule, StringArray& commands) const {
  for (std::size_t k = rule + 1; k < m_records.size(); ++k) {
    if (m_records[k].kind != kImportCommand) return TRUE;
    commands.push_back(m_records[k].value);
  }
  return FALSE;
}

BOOL CImportMakefile::ExtractLinkOptions(const StringArray& commands, std::string& options) const {
  std::string cc = "cc", link = "qrbind";
  if (FindMacro("CC", cc) && cc.empty()) cc = "cc";
  if (FindMacro("LINK", link) && link.empty()) link = "qrbind";
  StringArray removed{"-o $@"};
  for (const char* name : {"SysLibraryPath", "OBJS", "LIBS", "LCF"}) {
    std::string value;
    if (FindMacro(name, value)) removed.push_back(value);
  }
  for (const std::string& command : commands) {
    if (command.compare(0, cc.size(), cc) == 0 || command.compare(0, link.size(), link) == 0) {
      options = OptionsOfCommand(command, removed);
      return TRUE;
    }
  }
  options.clear();
  return FALSE;
}

BOOL CImportMakefile::ExtractConvertOptions(const StringArray& commands, std::string& options) const {
  std::string conv = "qrhex";
  if (FindMacro("CONV", conv) && conv.empty()) conv = "qrhex";
  options.clear();
  for (const std::string& command : commands) {
    const std::size_t at = command.find(conv);
    if (at == std::string::npos) continue;
    const std::size_t blank = command.find(' ', at);
    if (blank != std::string::npos) options = TrimBoth(command.substr(blank));
    return TRUE;
  }
  return FALSE;
}

BOOL CImportMakefile::ExtractCompileOptions(const StringArray& commands, std::string& options) const {
  std::string cc = "cc";
  if (FindMacro("CC", cc) && cc.empty()) cc = "cc";
  StringArray removed{"$< -o $@"};
  std::string include;
  if (FindMacro("SysIncludePath", include)) removed.push_back(include);
  for (const std::string& command : commands) {
    if (command.compare(0, cc.size(), cc) == 0) {
      options = OptionsOfCommand(command, removed);
      return TRUE;
    }
  }
  options.clear();
  return FALSE;
}

BOOL CImportMakefile::ImportConfiguration(const std::string& configuration) {
  CProjectData& data = GetProjectData();
  COneProjectData* p = FindProject(m_targetName.c_str());
  if (!p) {
    data.SetLastError(kErrorNoProject, 5036);
    return FALSE;
  }
  const std::string section = "PROJECT!MACRO!" + configuration;
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string dotted = ".\\" + configuration;
  const struct {
    const char* key;
    std::string fallback;
  } keys[] = {{"DefaultTEMP", dotted}, {"DefaultOUTPUT", dotted}, {"DEBUG", ""},        {"DefaultWORK", temp},
              {"TEMP", dotted},        {"OUTPUT", dotted},        {"DefaultDEBUG", ""}, {"WORK", temp},
              {"TARGET", ""},          {"TARGET_NAME", ""}};
  for (const auto& key : keys) {
    std::string value;
    FindMacro(key.key, value);
    data.WriteProjectSetting(*p, section, key.key, value.empty() ? key.fallback : value);
  }

  StringArray commands;
  for (std::size_t k = 0; k < m_records.size(); ++k) {
    if (m_records[k].kind != kImportRule) continue;
    const std::string ext = LowerExtension(UnquotedTarget(m_records[k].name));
    if (ext != ".abs" && ext != ".lib") continue;
    CollectCommandsAfter(k, commands);
    break;
  }
  std::string options;
  ExtractLinkOptions(commands, options);
  data.WriteProjectSetting(*p, section, "DefaultLink", options);
  data.WriteProjectSetting(*p, section, "ProjectLink", options);
  ExtractConvertOptions(commands, options);
  data.WriteProjectSetting(*p, section, "DefaultConvert", options);
  data.WriteProjectSetting(*p, section, "ProjectConvert", options);

  for (std::size_t k = 0; k < m_records.size(); ++k) {
    const ImportRecord& rule = m_records[k];
    if (rule.kind != kImportRule) continue;
    std::string bare = rule.name;
    if (!bare.empty()) bare.erase(0, 1);
    if (!bare.empty() && bare.back() == '"') bare.pop_back();
    if (LowerExtension(bare) != ".rel") continue;
    // The first rule of that target gives the source and its commands.
    std::size_t first = k;
    for (std::size_t j = 0; j < k; ++j)
      if (m_records[j].kind == kImportRule && zw::EqualNoCase(m_records[j].name, rule.name)) {
        first = j;
        break;
      }
    if (first != k) continue;
    std::string source;
    ReadFirstWord(rule.value.c_str(), source);
    source = Absolute(source);
    StringArray compile;
    CollectCommandsAfter(k, compile);
    ExtractCompileOptions(compile, options);
    if (COneSourceFile* file = p->FindSourceByName(source.c_str()))
      file->SetCompileOption(configuration.c_str(), options.c_str());
  }
  return TRUE;
}

BOOL CImportMakefile::MarkUnbuiltFiles(const std::string& configuration) {
  COneProjectData* p = FindProject(m_targetName.c_str());
  if (!p) return FALSE;
  StringArray built;
  CollectProjectFiles(built);
  for (const std::string& path : m_added) {
    if (ContainsNoCase(built, path)) continue;
    if (COneSourceFile* file = p->FindSourceByName(path.c_str())) file->SetNoBuild(configuration.c_str(), "1");
  }
  return TRUE;
}

BOOL CImportMakefile::Import(const std::string& folder, const std::string& makefile, const std::string& family,
                             const std::string& choice) {
  StringArray lines;
  if (!PrepareListing(folder, makefile, lines)) return FALSE;
  if (!CreateProject(folder, family, choice, lines.front())) return FALSE;
  StringArray names;
  ReadConfigurations(makefile, names);
  WriteConfigurationList(names);

  CProjectData& data = GetProjectData();
  zelt::IWorkspace* host = data.m_pWorkspace;
  if (!HostCreateWorkspaceFile(host, m_workspacePath) || !HostAddProject(host, m_workspacePath, m_projectPath) ||
      !HostAddProfile(host, m_projectPath, m_profilePath) || !HostOpenWorkspace(host, m_workspacePath))
    return FALSE;
  data.OpenActiveProject();
  // The host's opening loads the project into the model; when it has not
  // (no notification reached the service), it is loaded here.
  if (!FindProject(m_targetName.c_str())) {
    auto project = std::make_unique<COneProjectData>(m_profilePath.c_str(), m_targetName.c_str());
    project->LoadSources();
    data.AddProject(std::move(project));
    data.m_activeProjectKey = m_profilePath;
  }

  ReadMakefileRecords(lines);
  StringArray paths;
  CollectProjectFiles(paths);
  m_added.insert(m_added.end(), paths.begin(), paths.end());
  for (const std::string& path : paths) {
    VariantText project(m_targetName), file(path);
    data.AddFile(project.v, file.v);
  }
  FreeRecords();

  for (std::size_t k = 0; k < names.size(); ++k) {
    ReadMakefileRecordsFor(lines[k]);
    SetLinkCommandFile(names[k]);
    ImportConfiguration(names[k]);
    MarkUnbuiltFiles(names[k]);
    FreeRecords();
    if (COneProjectData* p = FindProject(m_targetName.c_str())) p->ClearUpdateMarks(names[k].c_str());
  }
  const BOOL saved = HostSaveWorkspace(host, m_workspacePath) && HostOpenWorkspace(host, m_workspacePath);
  FreeRecords();
  return saved;
}

}  // namespace projhub
