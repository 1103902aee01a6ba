// The command objects and the checks they share.
#include "projhub/commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "addin/scriptargs.h"
#include "hostcalls.h"
#include "kitbag/convert.h"
#include "projhub/pathhelpers.h"
#include "oleaut/bstr.h"
#include "projhub/modelentries.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projinternal.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/text.h"

namespace projhub {

namespace {

bool HasDoubleByte(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != 0; });
}

std::string TrimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string WithTitle(const std::string& path, const std::string& title) {
  const PathParts parts = SplitPathParts(path);
  return parts.drive + parts.dir + title + parts.ext;
}

}  // namespace

BOOL IsValidName(const char* name) {
  const std::string text = Str(name);
  if (text.empty() || HasDoubleByte(text)) return FALSE;
  return text.find_first_of("/:,;*?\"<>\\|") == std::string::npos;
}

BOOL IsValidFolderName(const char* path) {
  const PathParts parts = SplitPathParts(Str(path));
  const std::string rest = parts.dir + parts.fname + parts.ext;
  if (HasDoubleByte(rest)) return FALSE;
  return rest.find_first_of("/:,;*?\"<>|") == std::string::npos;
}

std::string StripExtension(const char* name) {
  std::string text = TrimBlanks(Str(name));
  for (;;) {
    const std::size_t dot = text.rfind('.');
    if (dot == std::string::npos) return text;
    const std::string ext = text.substr(dot);
    if (!SameNoCase(ext, ".") && !SameNoCase(ext, ".abs") && !SameNoCase(ext, ".lib")) return text;
    text = TrimBlanks(text.substr(0, dot));
  }
}

BOOL CreateFolderTree(const char* path) {
  const std::string text = Str(path);
  if (text.empty() || text == "\\" || IsExistingPath(text)) return TRUE;
  if (text.size() > 2 && text[0] == '\\' && text[1] == '\\') {
    // Server and share first, then every folder up to the last backslash.
    std::size_t server = text.find('\\', 2);
    if (server == std::string::npos) return TRUE;
    std::size_t at = text.find('\\', server + 1);
    while (at != std::string::npos && (at = text.find('\\', at + 1)) != std::string::npos)
      CreateDirectoryA(text.substr(0, at).c_str(), nullptr);
    return TRUE;
  }
  const PathParts parts = SplitPathParts(text);
  std::string folders = parts.dir;
  if (folders.empty() && parts.ext.empty()) folders = parts.fname;
  std::string built = parts.drive;
  std::size_t start = 0;
  if (!folders.empty() && folders[0] == '\\') built += '\\';
  while (start <= folders.size()) {
    std::size_t end = folders.find('\\', start);
    if (end == std::string::npos) end = folders.size();
    const std::string piece = folders.substr(start, end - start);
    if (!piece.empty()) {
      if (!built.empty() && built.back() != '\\') built += '\\';
      built += piece;
      CreateDirectoryA(built.c_str(), nullptr);
    }
    start = end + 1;
  }
  return TRUE;
}

// ---- AnalizeVariant ----

AnalizeVariant::AnalizeVariant(const VARIANT& value) {
  VariantInit(&m_value);
  if (FAILED(VariantCopy(&m_value, &value))) VariantInit(&m_value);
}

AnalizeVariant::~AnalizeVariant() { VariantClear(&m_value); }

const VARIANT& AnalizeVariant::Target() const { return zaddin::Deref(m_value); }

BOOL AnalizeVariant::IsMissing() const { return Target().vt == VT_ERROR; }

BOOL AnalizeVariant::IsNumber() const { return zaddin::IsIntegerType(Target().vt) ? TRUE : FALSE; }

BOOL AnalizeVariant::IsString() const { return (Target().vt & ~VT_BYREF) == VT_BSTR; }

std::string AnalizeVariant::AsText() const {
  if (IsString()) {
    std::string text;
    VariantTOCString(Target(), text);
    return text;
  }
  if (IsNumber()) return std::to_string(AsNumber());
  return std::string();
}

int AnalizeVariant::AsNumber() const {
  if (IsString()) return std::atoi(AsText().c_str());
  if (!IsNumber()) return 0;
  LONG value = 0;
  VariantTOI4(Target(), value);
  return static_cast<SHORT>(value);
}

// ---- SupportCpu ----

BOOL SupportCpu::IsVornFamily() const {
  for (const char* name : {"Vorn", "Vorn/L", "Vorn/L1", "Vorn/H", "Vorn/H1"})
    if (SameNoCase(m_name, name)) return TRUE;
  return FALSE;
}

BOOL SupportCpu::IsKavelC1() const { return SameNoCase(m_name, "Kavel/C1"); }

BOOL SupportCpu::IsSupported() const {
  if (IsVornFamily()) return TRUE;
  for (const char* name : {"Kavel/C1", "Kavel/C", "DKavelSA1", "Quor", "QuorA"})
    if (SameNoCase(m_name, name)) return TRUE;
  return FALSE;
}

std::string SupportCpu::FamilyText() const { return IsVornFamily() ? std::string("Vorn") : SubfamilyText(); }

std::string SupportCpu::SubfamilyText() const {
  std::string text = m_name;
  text.erase(std::remove(text.begin(), text.end(), '/'), text.end());
  return text;
}

// ---- Command ----

void Command::SetError(DWORD code, UINT textId) { GetProjectData().SetLastError(code, textId); }

BOOL Command::SaveWorkspace(const std::string& path) { return HostSaveWorkspace(GetProjectData().m_pWorkspace, path); }

int MethodNewProject::Execute() {
  CProjectData& model = GetProjectData();
  model.ClearLastError();
  std::string folder;
  if (!m_folder.IsMissing()) {
    if (!m_folder.IsString()) return SetError(kCmdErrorBadName, 5089), 1;
    folder = m_folder.AsText();
  }
  std::string kind = "abs";
  if (!m_kind.IsMissing()) {
    if (!m_kind.IsString()) return SetError(kCmdErrorBadKind, 5024), 1;
    if (!m_kind.AsText().empty()) kind = m_kind.AsText();
  }
  int option = 64;
  if (!m_option.IsMissing()) {
    if (!m_option.IsNumber()) return SetError(kCmdErrorBadOption, 5090), 1;
    option = m_option.AsNumber();
  }
  const std::string name = StripExtension(m_name.c_str());
  if (!IsValidName(name.c_str())) return SetError(kCmdErrorBadName, 5089), 1;
  if (!m_cpu.IsSupported()) return SetError(kCmdErrorBadCpu, 5091), 1;
  if (!IsValidFolderName(folder.c_str())) return SetError(kCmdErrorBadFolder, 5055), 1;
  const bool library = SameNoCase(kind, "lib");
  if (!library && !SameNoCase(kind, "abs")) return SetError(kCmdErrorBadKind, 5024), 1;
  if (m_cpu.IsKavelC1() && option != 64 && option != 96 && option != 128) return SetError(kCmdErrorBadOption, 5090), 1;
  if (!model.IsWorkspaceOpen()) return SetError(kCmdErrorNoWorkspace, 5031), 1;
  // The folder made absolute, with exactly one trailing backslash.
  if (!(folder.size() > 1 && folder[1] == ':')) folder = model.m_workspaceFolder + folder;
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  folder += '\\';
  std::string fourth;
  if (m_cpu.IsVornFamily()) fourth = m_cpu.SubfamilyText();
  if (m_cpu.IsKavelC1()) fourth = std::to_string(option) + "k";
  VARIANT values[6];
  const std::string texts[4] = {folder, name, m_cpu.FamilyText(), fourth};
  for (int i = 0; i < 4; ++i) {
    VariantInit(&values[i]);
    values[i].vt = VT_BSTR;
    values[i].bstrVal = zo::BstrFromAnsi(texts[i]);
  }
  VariantInit(&values[4]);
  values[4].vt = VT_I4;
  values[4].lVal = 0;
  VariantInit(&values[5]);
  VARIANT* arguments[6] = {&values[0], &values[1], &values[2], &values[3], &values[4], &values[5]};
  const BOOL created = ModelCreateProject(library ? 1 : 2, arguments, 0);
  for (VARIANT& value : values) VariantClear(&value);
  if (!created) return 1;
  VARIANT profile;
  VariantInit(&profile);
  profile.vt = VT_BSTR;
  profile.bstrVal = zo::BstrFromAnsi(folder + name + ".ZBP");
  const BOOL added = model.AddProject(profile);
  VariantClear(&profile);
  if (!added) return 1;
  SaveWorkspace(model.m_workspacePath);
  return 0;
}

// ---- Files ----

// The path with its name and extension as the folder spells them.
std::string AsStored(const std::string& path) {
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA(path.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return path;
  FindClose(find);
  const PathParts parts = SplitPathParts(path);
  return parts.drive + parts.dir + data.cFileName;
}

BuilderFile::BuilderFile(std::string path) : m_path(AsStored(path)), m_title(SplitPathParts(m_path).fname) {}

int BuilderFile::CopyAs(const std::string& newTitle) {
  const std::string target = WithTitle(m_path, newTitle);
  if (!CopyFileA(m_path.c_str(), target.c_str(), TRUE)) return 1;
  m_path = target;
  m_title = newTitle;
  return 0;
}

std::string BuilderFile::ReadValue(const char* section, const char* key) const {
  std::string value;
  ReadProfileStringEx(section, key, value, m_path.c_str());
  return value;
}

void BuilderFile::WriteValue(const char* section, const char* key, const char* value) const {
  WritePrivateProfileStringA(section, key, value, m_path.c_str());
}

void BuilderFile::RenamePathValue(const char* section, const char* key, const std::string& newTitle) const {
  const std::string value = ReadValue(section, key);
  if (value.empty()) return;
  WriteValue(section, key, WithTitle(value, newTitle).c_str());
}

void BuilderFile::RenameOutputOption(const char* section, const char* key, const std::string& newTitle) const {
  std::string options = ReadValue(section, key);
  const int at = FindOutputOption(options.c_str());
  if (at < 0) return;
  std::size_t start = static_cast<std::size_t>(at) + 2;
  while (start < options.size() && (options[start] == ' ' || options[start] == '\t')) ++start;
  std::string argument;
  if (start < options.size() && options[start] == '"') {
    const std::size_t close = options.find('"', start + 1);
    argument = options.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
  } else {
    argument = options.substr(start, options.find_first_of(" \t", start) - start);
  }
  if (argument.empty()) return;
  ReplaceAll(options, argument, WithTitle(argument, newTitle));
  WriteValue(section, key, options.c_str());
}

int ProjectFile::CopyAs(const std::string& newTitle) {
  const std::string oldKey = m_title + ".ZBP";
  if (BuilderFile::CopyAs(newTitle) != 0) return 1;
  const std::string value = ReadValue("PROFILE.ZBP", oldKey.c_str());
  WriteValue("PROFILE.ZBP", oldKey.c_str(), nullptr);
  WriteValue("PROFILE.ZBP", (newTitle + ".ZBP").c_str(), value.c_str());
  FlushProfile(m_path);
  return 0;
}

int BuilderProfile::CopyAs(const std::string& newTitle) {
  if (BuilderFile::CopyAs(newTitle) != 0) return 1;
  const StringArray configurations = SplitNonEmpty(ReadValue("PROJECT", "Target"));
  RenamePathValue("PROJECT", "Name", newTitle);
  RenamePathValue("PROJECT", "Output", newTitle);
  for (const std::string& configuration : configurations) {
    const std::string section = MacroSection(configuration.c_str());
    for (const char* key : {"DefaultDEBUG", "DEBUG", "TARGET", "TARGET_NAME"})
      RenamePathValue(section.c_str(), key, newTitle);
    RenameOutputOption(section.c_str(), "DefaultLink", newTitle);
  }
  FlushProfile(m_path);
  return 0;
}

// ---- Copy and rename ----

int CommandCopyProject::Execute() {
  if (!m_project) return SetError(5036, 5036), 1;
  CProjectData& model = GetProjectData();
  SaveWorkspace(model.m_workspacePath);
  const std::string copyTitle = "Copy" + SplitPathParts(m_project->m_projectFile).fname;
  ProjectFile project(m_project->GetZprPath());
  if (project.CopyAs(copyTitle) != 0) return SetError(5023, 5023), 1;
  BuilderProfile profile(m_project->m_projectFile);
  if (profile.CopyAs(copyTitle) != 0) return SetError(5023, 5023), 1;
  return 0;
}

int CommandRenameProject::Execute() {
  if (!m_project) return SetError(5036, 5036), 1;
  const std::string name = StripExtension(m_newName.c_str());
  if (!IsValidName(name.c_str())) return SetError(5089, 5089), 1;
  const std::string oldProfile = m_project->m_projectFile;
  const PathParts parts = SplitPathParts(oldProfile);
  if (name == parts.fname) return 0;
  CProjectData& model = GetProjectData();
  SaveWorkspace(model.m_workspacePath);
  const std::string oldZpa = m_project->GetZpaPath();
  const std::string oldZpr = m_project->GetZprPath();
  ActiveProjectFile active(oldZpa);
  ProjectFile project(oldZpr);
  BuilderProfile profile(oldProfile);
  if (active.CopyAs(name) != 0 || project.CopyAs(name) != 0 || profile.CopyAs(name) != 0)
    return SetError(5076, 5076), 1;
  // The copy takes the old project's place.
  std::string output;
  ReadProfileString("PROJECT", "Output", "", output, profile.Path().c_str());
  auto renamed = std::make_unique<COneProjectData>(profile.Path().c_str(), output.c_str());
  renamed->LoadSources();
  auto at = std::find_if(model.m_projects.begin(), model.m_projects.end(),
                         [this](const auto& p) { return p.get() == m_project; });
  std::size_t index = 0;
  for (; index < model.m_arrProjectKeys.size(); ++index)
    if (SameNoCase(model.m_arrProjectKeys[index], oldProfile)) break;
  std::string relative;
  MakeRelativePath(model.m_workspacePath.c_str(), profile.Path().c_str(), relative);
  if (index < model.m_arrProjectKeys.size()) {
    model.m_arrProjectKeys[index] = profile.Path();
    if (index < model.m_arrProjectRelPaths.size()) model.m_arrProjectRelPaths[index] = relative;
  }
  COneProjectData* added = renamed.get();
  const std::string oldOutput = m_project->m_output;
  const std::string oldWorkingCopy = m_project->m_workingCopy;
  std::unique_ptr<COneProjectData> old;
  if (at != model.m_projects.end()) {
    old = std::move(*at);
    *at = std::move(renamed);
  } else {
    model.m_projects.push_back(std::move(renamed));
  }
  for (auto it = model.m_keyMap.begin(); it != model.m_keyMap.end();)
    it = it->second == m_project ? model.m_keyMap.erase(it) : std::next(it);
  for (auto it = model.m_workingCopyMap.begin(); it != model.m_workingCopyMap.end();)
    it = it->second == m_project ? model.m_workingCopyMap.erase(it) : std::next(it);
  model.m_keyMap[added->m_projectFile] = added;
  if (!added->m_workingCopy.empty()) model.m_workingCopyMap[added->m_workingCopy] = added;
  if (SameNoCase(model.m_activeProjectKey, oldProfile)) {
    model.m_activeProjectKey = added->m_projectFile;
    model.m_activeProjectName = added->m_output;
  }
  // Link lists name projects by output; the new name takes the old one's
  // place, since the order is the link order.
  for (const auto& p : model.m_projects) {
    if (p.get() == added) continue;
    for (std::string& link : p->m_linkProjects)
      if (SameNoCase(link, oldOutput)) {
        link = added->m_output;
        model.m_workspaceModified = TRUE;
      }
  }
  HostRenameProject(model.m_pWorkspace, oldZpr, project.Path());
  for (const std::string& file : {oldZpa, oldZpr, oldProfile, old ? old->GetZccPath() : std::string(),
                                  ChangeExtension(oldProfile, ".ZLO"), oldWorkingCopy})
    if (!file.empty()) DeleteFileA(file.c_str());
  SaveWorkspace(model.m_workspacePath);
  return 0;
}

}  // namespace projhub
