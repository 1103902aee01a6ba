// The conversion itself: one project per group of the older project in a
// new workspace, the older options carried over, libraries linked, and a
// report per project.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "hostcalls.h"
#include "projhub/commands.h"
#include "projhub/convertproject.h"
#include "projhub/cputools.h"
#include "projhub/includescanner.h"
#include "projhub/oneproject.h"
#include "projhub/pathhelpers.h"
#include "projhub/prjsvcprofile.h"
#include "projhub/projectdata.h"
#include "projhub/renamedialog.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "varianttext.h"
#include "win/env.h"
#include "win/textfile.h"
#include "ui/msgbox.h"
#include "win/text.h"

namespace projhub {

namespace {

constexpr DWORD kConvertJapanese = 17;

bool IsArchiveTool(const CConvertProject2::Entry& e) { return zw::EqualNoCase(e.strings[4], "qrarch"); }

// "KavelC" and "KavelC1" as the families' own names.
std::string FamilyDisplayName(const std::string& family) {
  if (zw::EqualNoCase(family, "KavelC")) return "Kavel/C";
  if (zw::EqualNoCase(family, "KavelC1")) return "Kavel/C1";
  return family;
}

std::string FamilyShortName(const std::string& family) {
  static const char* const kPairs[][2] = {{"Vorn", "Vorn"},    {"Quor", "QuorI"},    {"QuorA", "QuorA"},
                                          {"Kavel", "Kavel"},  {"KavelC", "KavelC"}, {"KavelC1", "KavelC"},
                                          {"KavelX", "KavelX"}};
  for (const auto& pair : kPairs)
    if (zw::EqualNoCase(family, pair[0])) return pair[1];
  return "Vorn";
}

// The text 5020 for the Vorn family, 5021 for the other listed ones, 0 for
// an unlisted family.
UINT FamilyCategoryText(const std::string& family) {
  if (zw::EqualNoCase(family, "Vorn")) return 5020;
  for (const char* name : {"Quor", "QuorA", "Kavel", "KavelC", "KavelC1", "KavelX"})
    if (zw::EqualNoCase(family, name)) return 5021;
  return 0;
}

std::string FolderOf(const std::string& path) {
  const PathParts parts = SplitPathParts(path);
  return parts.drive + parts.dir;
}

std::string WithoutOuterBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string LinesOf(const StringArray& list) {
  std::string text;
  for (const std::string& item : list) text += item + "\r\n";
  return text;
}

// The settings a rewrite of older options needs from a model project.
ConvertedProject ConvertedOf(const COneProjectData& project) {
  ConvertedProject out;
  out.settingsPath = project.m_workingCopy;
  ReadProfileString("PROJECT", "CPUFAMILY", "", out.family, project.m_workingCopy.c_str());
  ReadProfileString("PROJECT", "CPU", "", out.cpu, project.m_workingCopy.c_str());
  out.configurations = project.m_configurations;
  return out;
}

struct GroupNode {
  const CConvertProject2::Entry* head = nullptr;
  std::vector<const CConvertProject2::Entry*> members;
  std::vector<std::unique_ptr<GroupNode>> children;
};

using EntryList = std::vector<CConvertProject2::Entry>;

void AddNestedGroup(const EntryList& entries, std::size_t& at, GroupNode& node, int& count) {
  while (at < entries.size()) {
    const CConvertProject2::Entry& r = entries[at];
    if (r.first <= node.head->first) return;
    if (IsArchiveTool(r) && r.values[kEntryNoGroupFlag] == 0 && count < CConvertProject2::kMaxGroups) {
      auto child = std::make_unique<GroupNode>();
      child->head = &r;
      ++count;
      ++at;
      AddNestedGroup(entries, at, *child, count);
      node.children.push_back(std::move(child));
    } else {
      node.members.push_back(&r);
      ++at;
    }
  }
}

void FlattenGroups(const GroupNode& node, std::vector<CConvertProjectEx::Group>& groups) {
  CConvertProjectEx::Group group{node.head};
  group.insert(group.end(), node.members.begin(), node.members.end());
  groups.push_back(std::move(group));
  for (const auto& child : node.children) FlattenGroups(*child, groups);
}

}  // namespace

void CConvertProjectEx::BuildGroupTree(std::vector<Group>& groups) const {
  groups.clear();
  const EntryList& entries = m_document.m_files;
  if (entries.empty()) return;
  GroupNode root;
  root.head = &entries.front();
  int count = 1;
  std::size_t at = 1;
  while (at < entries.size()) {
    const Entry& e = entries[at];
    if (IsArchiveTool(e) && at + 1 < entries.size() && entries[at + 1].first > e.first && count < kMaxGroups) {
      auto child = std::make_unique<GroupNode>();
      child->head = &e;
      ++count;
      ++at;
      AddNestedGroup(entries, at, *child, count);
      root.children.push_back(std::move(child));
    } else {
      root.members.push_back(&e);
      ++at;
    }
  }
  FlattenGroups(root, groups);
}

void CConvertProjectEx::BuildMacroList(const std::string& groupName) {
  m_macroNames.clear();
  m_macroValues.clear();
  auto add = [this](const std::string& name, const std::string& value) {
    m_macroNames.push_back(name);
    m_macroValues.push_back(value);
  };
  const CPrjSvcProFile& settings = PrjSvcProFile();
  for (std::size_t n = 0; n < settings.m_arrDefaultFolderNames.size(); ++n) {
    add("PROJECTFOLDER" + std::to_string(n), settings.m_arrDefaultFolderNames[n]);
    add("FOLDERFILTER" + std::to_string(n),
        n < settings.m_arrDefaultFolderFilters.size() ? settings.m_arrDefaultFolderFilters[n] : std::string());
  }
  char tmp[1024] = {};
  const DWORD length = GetEnvironmentVariableA("TMP", tmp, sizeof tmp);
  add("TMP", length > 0 && length < sizeof tmp ? std::string(tmp, length) : std::string());
  add("TARGET_NAME", groupName);
  add("TARGET_CHIP", m_chip);
  const std::string family = FamilyDisplayName(m_family);
  add("TARGET_CPUFAMILY", family);
  add("TARGET_CPU", family);
  add("TARGET_CPUxx", FamilyShortName(m_family));
  if (const UINT category = FamilyCategoryText(m_family)) add("TARGET_CATEGORY", LoadResourceText(category));
  add("TARGET_HOME", "");
  add("Debug", "Debug");
  add("Release", "Release");
}

BOOL CConvertProjectEx::CopyWithMacros(const std::string& source, const std::string& destination) const {
  std::string text;
  const bool read = zw::ReadTextFile(source, text);
  if (read) {
    for (std::size_t i = 0; i < m_macroNames.size(); ++i)
      ReplaceAll(text, "$(" + m_macroNames[i] + ")", m_macroValues[i]);
    // Written whole or not at all.
    if (zw::WriteTextFile(destination, text, false)) return TRUE;
  }
  MessageBeep(MB_ICONWARNING);
  const std::string message = FormatResourceText(5052, read ? destination : source);
  MessageBoxA(zui::QuestionOwner(), message.c_str(), nullptr, MB_OK | MB_ICONWARNING);
  return FALSE;
}

BOOL CConvertProjectEx::AddFileToProject(const std::string& section, const std::string& file,
                                         const std::string& profile) const {
  std::string relative;
  MakeRelativePath(profile.c_str(), file.c_str(), relative);
  return GetProjectData().AddSourceToSection(section.empty() ? "PROJECT" : section.c_str(), relative.c_str(),
                                             profile.c_str());
}

void CConvertProjectEx::CollectLibraryFiles(const std::string& targetFolder, StringArray& sources,
                                            StringArray& targets) const {
  StringArray folders;
  CollectOptionValues(m_document.LinkOptions().c_str(), folders, "-L");
  const std::string family = FamilyDisplayName(m_family);
  CPUTools().GetIncludeFolders(family.c_str(), folders);
  std::string home;
  if (CPUTools().GetToolHome(family.c_str(), home) && !home.empty())
    AddUnique(folders, WithBackslash(home) + "library");
  StringArray found;
  IncludeScanner().ScanLcfLibraries(m_document.m_strLinkCommandFile, folders, found);
  for (const std::string& path : found) {
    const std::string target = targetFolder + SplitPathParts(path).fname + SplitPathParts(path).ext;
    if (ContainsNoCase(targets, target)) continue;
    sources.push_back(path);
    targets.push_back(target);
  }
}

BOOL CConvertProjectEx::ConvertGroup(int groupCount, const Group& group) {
  if (group.empty()) return TRUE;
  const Entry& h = *group.front();
  const std::string n = GroupName(h);
  m_baseFolder = FolderOf(m_oldProjectPath);
  CProjectData& data = GetProjectData();
  zelt::IWorkspace* host = data.m_pWorkspace;
  std::string templatePath;
  if (h.first > 0) {
    const std::string workspaceFolder = FolderOf(m_workspacePath);
    std::string f = workspaceFolder;
    if (groupCount > 1) f += n + "\\";
    m_projectPath = f + n + ".zpr";
    if (IsExistingPath(m_projectPath)) {
      CDlgChgName dialog;
      dialog.m_strBaseFolder = workspaceFolder;
      dialog.m_strExt = "zpr";
      dialog.m_strOldName = n;
      if (dialog.DoModal() != IDOK) return TRUE;
      m_projectPath = dialog.m_strPath;
    }
    GetConvertLibraryTemplate(templatePath);
  } else {
    std::string f = MakeUniquePath(m_baseFolder + n) + "\\";
    m_workspacePath = f + n + ".zws";
    CreateFolderTree(m_workspacePath.c_str());
    HostCreateWorkspaceFile(host, m_workspacePath);
    if (groupCount > 1) f += n + "\\";
    m_projectPath = f + n + ".zpr";
    GetConvertProjectTemplate(templatePath);
  }
  MakeSiblingFileName(m_projectPath.c_str(), "zbp", m_profilePath);
  CreateFolderTree(m_projectPath.c_str());

  BuildMacroList(n);
  if (!CopyWithMacros(templatePath, m_profilePath)) return FALSE;
  HostAddProject(host, m_workspacePath, m_projectPath);
  HostAddProfile(host, m_projectPath, m_profilePath);

  std::string relative;
  MakeRelativePath(m_workspacePath.c_str(), m_profilePath.c_str(), relative);
  const std::string projectName = SplitPathParts(m_profilePath).fname;
  auto made = std::make_unique<COneProjectData>(m_profilePath.c_str(), projectName.c_str());
  made->LoadSources();
  COneProjectData* project = data.AddOtherProject(std::move(made));
  m_projectProfiles[&h] = m_profilePath;
  m_madeProjects.push_back({m_profilePath, projectName});

  StringArray success, errors;
  std::vector<const Entry*> stack;
  const VariantText projectArg(project->m_output);
  for (std::size_t k = 1; k < group.size(); ++k) {
    const Entry& e = *group[k];
    if (e.first <= group[k - 1]->first)
      while (!stack.empty() && stack.back()->first >= e.first) stack.pop_back();
    const std::string parent = stack.empty() ? std::string() : MakeFolderName(stack.back()->strings[3]);
    const bool nextShallower = k + 1 < group.size() && group[k + 1]->first < e.first;
    const bool linkedLibrary =
        zw::EqualNoCase(SplitPathParts(e.strings[3]).ext, ".lib") && !nextShallower && IsExistingPath(e.strings[0]);
    if (e.values[kEntryContainerFlag] != 0 && !linkedLibrary) {
      const VariantText section(parent), folder(MakeFolderName(e.strings[3]));
      data.AddFolder(projectArg.v, section.v, folder.v);
      stack.push_back(&e);
    } else {
      m_newPaths[&e] = e.strings[0];
      AddUnique(success, e.strings[0]);
      AddFileToProject(parent, e.strings[0], m_profilePath);
    }
  }

  const ConvertedProject converted = ConvertedOf(*project);
  if (!WriteCompileOptions(h, converted) || !WriteLinkOptions(h, converted) || !WriteConvertOptions(h, converted))
    return FALSE;
  WritePrivateProfileStringA("Builder", "Composition", converted.configurations.front().c_str(),
                             m_workspacePath.c_str());
  FlushProfile(m_workspacePath.c_str());

  const std::string profileFolder = FolderOf(m_profilePath);
  if (h.first == 0) {
    const std::string lcf = m_document.m_strLinkCommandFile;
    const std::string copy = profileFolder + SplitPathParts(m_oldProjectPath).fname + ".LCF";
    if (CopyFileA(lcf.c_str(), copy.c_str(), FALSE)) {
      AddFileToProject("", copy, m_profilePath);
      AddUnique(success, lcf);
    } else {
      AddUnique(errors, lcf);
    }
    StringArray sources, targets;
    CollectLibraryFiles(profileFolder, sources, targets);
    for (std::size_t i = 0; i < sources.size(); ++i)
      AddUnique(CopyFileA(sources[i].c_str(), targets[i].c_str(), FALSE) ? success : errors, sources[i]);
  }
  m_macroNames.insert(m_macroNames.end(), {"LodraPROJECTPATH", "SUCCESSFILES", "ERRORFILES"});
  m_macroValues.insert(m_macroValues.end(), {m_oldProjectPath, LinesOf(success), LinesOf(errors)});

  std::string convertFolder;
  GetConvertConfigFolder(convertFolder);
  const char* reportTemplate = PrjSvcProFile().m_nLanguage == kConvertJapanese ? "readme.txt" : "readme.eng";
  const std::string report = profileFolder + "Readme.txt";
  if (CopyWithMacros(convertFolder + reportTemplate, report)) {
    AddFileToProject("PROJECT", report, m_profilePath);
    AddUnique(m_reportFiles, report);
  }
  AddUniqueList(m_errorFiles, errors);
  return TRUE;
}

BOOL CConvertProjectEx::ApplyIndividualOptions(const Group& group) {
  if (group.empty()) return FALSE;
  COneProjectData* project = ProjectOfHead(*group.front());
  if (!project) return FALSE;
  const std::string common = m_document.CompileOptions();
  const ConvertedProject converted = ConvertedOf(*project);
  for (std::size_t k = 1; k < group.size(); ++k) {
    const Entry& e = *group[k];
    const auto path = m_newPaths.find(&e);
    if (path == m_newPaths.end() || path->second.empty()) continue;
    COneSourceFile* file = project->FindSourceFile(path->second.c_str());
    if (!file) continue;
    if (e.values[kEntryLinkedFlag] == 0)
      for (const std::string& configuration : project->m_configurations) file->SetNoBuild(configuration.c_str(), "1");
    if (file->GetKind() < CC || file->GetKind() >= LINK) continue;
    const std::string own = OwnOptions(e);
    if (own == common) continue;
    std::string rewritten = RewriteOptions(own, CompileOptionTable, converted, false);
    // The joined texts end in a blank when their second part is empty; the
    // rewritten text never does.
    if (rewritten == WithoutOuterBlanks(common)) rewritten.clear();
    file->SetCompileOption("Individual", rewritten.c_str());
  }
  return TRUE;
}

COneProjectData* CConvertProjectEx::ProjectOfHead(const Entry& head) const {
  const auto made = m_projectProfiles.find(&head);
  if (made != m_projectProfiles.end())
    if (COneProjectData* p = FindProjectByKey(made->second.c_str())) return p;
  if (COneProjectData* p = FindProject(head.strings[3].c_str())) return p;
  return FindProject(GroupName(head).c_str());
}

int CConvertProjectEx::LinkLibraryGroups() {
  for (std::size_t k = 0; k < m_groups.size() && !m_groups[k].empty(); ++k) {
    const Entry& h = *m_groups[k].front();
    if (h.first == 0 || h.values[kEntryLinkedFlag] == 0) continue;
    for (std::size_t j = k; j-- > 0;) {
      if (m_groups[j].empty() || m_groups[j].front()->first >= h.first) continue;
      COneProjectData* parent = ProjectOfHead(*m_groups[j].front());
      COneProjectData* library = ProjectOfHead(h);
      if (!parent || !library) continue;
      const StringArray configurations = library->m_configurations;
      StringArray outputs;
      for (const std::string& configuration : configurations) {
        std::string output;
        library->GetTargetPath(configuration.c_str(), output, MakeLinked);
        outputs.push_back(output);
        AddFileToProject("PROJECT", output, parent->m_projectFile);
      }
      for (std::size_t c = 0; c < outputs.size(); ++c) {
        COneSourceFile* file = parent->FindSourceFile(outputs[c].c_str());
        if (!file) continue;
        // A configuration whose build has this same path keeps linking it.
        for (std::size_t other = 0; other < parent->m_configurations.size(); ++other) {
          const std::string& name = parent->m_configurations[other];
          const auto same = std::find(configurations.begin(), configurations.end(), name);
          if (name == configurations[c]) continue;
          if (same != configurations.end() && SameNoCase(outputs[same - configurations.begin()], outputs[c])) continue;
          file->SetNoBuild(name.c_str(), "1");
        }
      }
      parent->AddLinkProject(library->m_name.c_str());
      break;
    }
  }
  return 1;
}

int CConvertProjectEx::ConvertProject(const std::string& oldProject, const std::string& family, const std::string& chip,
                                      int openReports) {
  m_family = family;
  m_chip = chip;
  CProjectData& data = GetProjectData();
  if (m_closeWorkspace) {
    const HRESULT hr = m_closeWorkspace();
    if (FAILED(hr)) {
      data.SetLastError(static_cast<DWORD>(hr), 0);
      return 0;
    }
  }
  if (!OpenOldProject(oldProject)) return 0;
  m_baseFolder = FolderOf(oldProject);
  BuildGroupTree(m_groups);
  if (m_groups.empty()) return 0;
  const int count = static_cast<int>(m_groups.size());
  for (const Group& group : m_groups) {
    if (ConvertGroup(count, group)) continue;
    data.FlushExtraProjects();
    data.DeleteAllProjects();
    return 0;
  }
  data.FlushExtraProjects();

  zelt::IWorkspace* host = data.m_pWorkspace;
  if (!HostOpenWorkspace(host, m_workspacePath)) {
    data.SetLastError(kErrorConvertOpen, 0);
    return 0;
  }
  // The host's opening loads the projects into the model; those it has
  // not loaded (no notification reached the service) are loaded here.
  for (const auto& [profile, name] : m_madeProjects) {
    if (FindProjectByKey(profile.c_str())) continue;
    auto project = std::make_unique<COneProjectData>(profile.c_str(), name.c_str());
    project->LoadSources();
    data.AddProject(std::move(project));
    std::string relative;
    MakeRelativePath(m_workspacePath.c_str(), profile.c_str(), relative);
    data.m_arrProjectKeys.push_back(profile);
    data.m_arrProjectRelPaths.push_back(relative);
  }
  for (const Group& group : m_groups) ApplyIndividualOptions(group);
  for (const auto& project : data.m_projects) {
    project->UpdateDependencies(0, nullptr);
    project->SaveProject();
  }
  LinkLibraryGroups();
  // The file view shows the libraries and link projects added since the
  // workspace was opened.
  data.RedrawTree();
  for (const auto& project : data.m_projects)
    for (std::size_t c = 0; c < 2 && c < project->m_configurations.size(); ++c)
      project->ClearUpdateMarks(project->m_configurations[c].c_str());
  HostSaveWorkspace(host, m_workspacePath);
  if (openReports && m_openFile)
    for (const std::string& report : m_reportFiles) m_openFile(report);
  if (!m_errorFiles.empty() && data.m_pMessageHelp) {
    std::string lines;
    for (const std::string& file : m_errorFiles) lines += file + "\n";
    const std::string text = FormatResourceText(5066, lines);
    data.m_pMessageHelp->ShowMessageBox("", text.c_str(), nullptr, MB_ICONEXCLAMATION, 0);
  }
  return 1;
}

}  // namespace projhub
