// Opening, adding, removing and converting projects: the model's side,
// with the host's workspace object doing the workspace and project files.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "hostcalls.h"
#include "treehelpers.h"
#include "oleaut/variant.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/sccstatus.h"
#include "projhub/projutil.h"
#include "projinternal.h"
#include "win/file.h"
#include "win/profile.h"

namespace projhub {

namespace {

// The path without its extension.
std::string WithoutExtension(const std::string& path) {
  // The stem comes back with no dot at its end, so callers can append ".zws", ".zpr" or ".zbp"
  // directly: "C:\w\app.zep" gives "C:\w\app".
  PathParts parts = SplitPathParts(path);
  return parts.drive + parts.dir + parts.fname;
}

// Conversions never overwrite: an existing target is used as it is.  A
// copy that fails sets 0x40030006.
bool CopyUnlessPresent(CProjectData& model, const std::string& from, const std::string& to) {
  // A target that is already there counts as success, so a conversion run again after a failure
  // passes over the copies it made the first time.
  if (IsExistingPath(to)) return true;
  // TRUE makes CopyFileA fail on an existing target, which also covers a file that appears after
  // the check above.
  if (CopyFileA(from.c_str(), to.c_str(), TRUE)) return true;
  model.SetLastError(kErrorWriteFile, 5051);
  return false;
}

// A workspace file the conversion made is removed again when it fails.
class MadeWorkspace {
 public:
  // m_existed is worked out from m_path, with ".zws" already added, so m_path has to stay declared
  // before m_existed: members are initialised in the order of their declaration.
  explicit MadeWorkspace(std::string path) : m_path(std::move(path) + ".zws"), m_existed(IsExistingPath(m_path)) {}
  // Every early return between construction and Keep() ends here. A workspace file that was on
  // disk before the conversion began is left alone.
  ~MadeWorkspace() {
    if (!m_keep && !m_existed) DeleteFileA(m_path.c_str());
  }
  // A copy would run the destructor a second time and could delete a file that the other object
  // had been told to keep.
  MadeWorkspace(const MadeWorkspace&) = delete;
  MadeWorkspace& operator=(const MadeWorkspace&) = delete;
  void Keep() { m_keep = true; }

 private:
  std::string m_path;
  bool m_existed;
  bool m_keep = false;
};

// The older file copied beside itself under `extension`, then the
// workspace W with the one project W and its build profile W.zbp made by
// the host; a failure leaves no workspace file behind.
bool MakeWorkspaceOfOne(CProjectData& model, const std::string& x, const std::string& w, const char* extension) {
  // The copy comes before the guard: if it fails there is no workspace file to take back. A copy
  // that succeeded stays on disk even when a host step below fails.
  if (!CopyUnlessPresent(model, x, w + extension)) return false;
  // Has to be constructed before the host creates the file, otherwise m_existed would be true and
  // a failure would leave the new file behind.
  MadeWorkspace made(w);
  if (!HostCreateWorkspaceFile(model.m_pWorkspace, w + ".zws") || !HostAddProject(model.m_pWorkspace, w, w) ||
      !HostAddProfile(model.m_pWorkspace, w, w + ".zbp"))
    return false;
  made.Keep();
  return true;
}

// OpenFileByType compares this type to choose between the two routes: a match goes to an Upgrade
// method, which copies the files under new extensions, and other types go to a Convert method.
std::string SignatureType(const std::string& path) {
  std::string type;
  ReadProfileString("SIGNATURE", "TYPE", "", type, path.c_str());
  return type;
}

}  // namespace

// The checks come first, then the project object is loaded, then the host is asked, and the
// model's lists change last. A refusal on the way therefore leaves m_projects, the keys and the
// relative paths as they were.
BOOL CProjectData::AddProject(const tagVARIANT& path) {
  ClearLastError();
  if (!IsWorkspaceOpen()) {
    SetLastError(kErrorNoWorkspace, 5031);
    return FALSE;
  }
  std::string given;
  if (!VariantTOCString(path, given)) {
    SetLastError(kErrorBadArgument, 5050);
    return FALSE;
  }
  if (!IsExistingPath(given)) {
    SetLastError(kErrorNoProjectFile, 5036);
    return FALSE;
  }
  // The profile path, not the given path, becomes the project's key. For "C:\w\app.zpr" the key is
  // "C:\w\app.ZBP", while the host is given "C:\w\app.zpr".
  const std::string profile = ChangeExtension(given, ".ZBP");
  std::string output;
  ReadProfileString("PROJECT", "Output", "", output, profile.c_str());
  if (output.empty()) {
    SetLastError(kErrorNotAProject, 5035);
    return FALSE;
  }
  // Both sides carry the same extension and case is ignored, so a project is recognised again
  // whichever of its files was named.
  for (const std::string& key : m_arrProjectKeys) {
    if (SameNoCase(ChangeExtension(key, ".ZBP"), profile)) {
      SetLastError(kErrorProjectExists, 5034);
      return FALSE;
    }
  }
  std::string relative;
  MakeRelativePath(m_workspacePath.c_str(), profile.c_str(), relative);
  auto project = std::make_unique<COneProjectData>(profile.c_str(), output.c_str());
  project->LoadSources();
  // A second test, by output name: two projects in different folders may not share one, because
  // link lists refer to projects by m_output.
  for (const auto& p : m_projects) {
    if (SameNoCase(p->m_output, project->m_output)) {
      // The object has not joined m_projects yet, so CloseWorkspace would not reach its working
      // copy; the file is deleted here, and likewise when the host refuses below.
      if (!project->m_workingCopy.empty()) DeleteFileA(project->m_workingCopy.c_str());
      SetLastError(kErrorProjectExists, 5034);
      return FALSE;
    }
  }
  const std::string zpr = ChangeExtension(given, ".zpr");
  if (!HostAddProject(m_pWorkspace, m_workspacePath, zpr)) {
    if (!project->m_workingCopy.empty()) DeleteFileA(project->m_workingCopy.c_str());
    return FALSE;
  }
  // Ownership passes to the model and `project` is null from here on; the code below uses `added`.
  COneProjectData* added = AddProject(std::move(project));
  // m_arrProjectKeys and m_arrProjectRelPaths run in parallel. Push to both or neither, since
  // RemoveProject erases the same index from each.
  m_arrProjectKeys.push_back(profile);
  m_arrProjectRelPaths.push_back(relative);
  UpdateAllSccStatus(m_pSccProvider);
  added->PrepareConfiguration(m_activeConfiguration.c_str());
  HostOpenProject(m_pWorkspace, zpr);
  HostAddProfile(m_pWorkspace, zpr, profile);
  // With no active project yet, the new one takes that place. The active configuration is kept if
  // the project has it; with "Debug" active and a project holding just "Release", it changes to
  // "Release".
  if (m_activeProjectKey.empty()) {
    HostOpenProject(m_pWorkspace, zpr);
    m_activeProjectKey = profile;
    m_activeProjectName = added->m_output;
    if (!added->HasConfiguration(m_activeConfiguration.c_str()) && !added->m_configurations.empty())
      m_activeConfiguration = added->m_configurations.front();
  }
  // Saved at once, without asking; the open-state file stays as it was.
  m_saveOpenState = FALSE;
  SaveWorkspace(0);
  m_saveOpenState = TRUE;
  // Drops whatever code the steps after the add left, so a TRUE answer comes without a last error.
  ClearLastError();
  return TRUE;
}

BOOL CProjectData::RemoveProject(const tagVARIANT& name) {
  ClearLastError();
  if (!IsWorkspaceOpen()) {
    SetLastError(kErrorNoWorkspace, 5031);
    return FALSE;
  }
  std::string wanted;
  VariantTOCString(name, wanted);
  COneProjectData* project = FindProject(wanted.c_str());
  if (!project || project->m_projectFile.empty()) {
    SetLastError(kErrorNoProject, 5036);
    return FALSE;
  }
  // A copy, as is `key` below: the project object is destroyed further down, and both strings are
  // still needed after that.
  const std::string removedName = project->m_output;
  for (const auto& p : m_projects)
    if (p.get() != project) p->RemoveLinkProject(removedName.c_str());
  const std::string key = project->m_projectFile;
  auto at = std::find(m_arrProjectKeys.begin(), m_arrProjectKeys.end(), key);
  if (at == m_arrProjectKeys.end()) {
    SetLastError(kErrorNoProject, 5036);
    return FALSE;
  }
  // The index is taken before erase() invalidates the iterator. The bound keeps a shorter list of
  // relative paths from being erased past its end.
  const std::size_t index = static_cast<std::size_t>(at - m_arrProjectKeys.begin());
  m_arrProjectKeys.erase(at);
  if (index < m_arrProjectRelPaths.size()) m_arrProjectRelPaths.erase(m_arrProjectRelPaths.begin() + index);
  const std::string zpr = ChangeExtension(key, ".zpr");
  for (auto it = m_projects.begin(); it != m_projects.end(); ++it) {
    if ((*it)->m_projectFile != key) continue;
    if (!(*it)->m_workingCopy.empty()) DeleteFileA((*it)->m_workingCopy.c_str());
    // The map entries are looked up through the object's own strings, so they go before the object
    // does. The loop then has to stop, because erase() invalidates `it`.
    m_keyMap.erase((*it)->m_projectFile);
    m_workingCopyMap.erase((*it)->m_workingCopy);
    m_projects.erase(it);
    break;
  }
  HostRemoveProject(m_pWorkspace, std::string(), zpr);
  if (!m_arrProjectKeys.empty()) {
    // When the active project goes, the first remaining one follows it. A key "C:\w\b.ZBP" is
    // handed to the host as "C:\w\b". Removing another project leaves the active one unchanged.
    if (removedName == m_activeProjectName) {
      m_activeProjectKey = m_arrProjectKeys.front();
      if (COneProjectData* first = FindProjectByKey(m_activeProjectKey.c_str())) m_activeProjectName = first->m_output;
      std::size_t dot = m_activeProjectKey.rfind('.');
      HostOpenProject(m_pWorkspace, dot == std::string::npos ? m_activeProjectKey : m_activeProjectKey.substr(0, dot));
    }
  } else {
    ResetViewState();
  }
  return TRUE;
}

// Called when the last key has gone. Unlike CloseWorkspace it leaves the workspace path and folder
// alone, so a project can be added to the same workspace afterwards.
int CProjectData::ResetViewState() {
  m_trees[0].Clear();
  m_trees[1].Clear();
  m_activeProjectKey.clear();
  m_activeConfiguration.clear();
  m_activeProjectName.clear();
  m_arrProjectKeys.clear();
  m_arrProjectRelPaths.clear();
  return 1;
}

int CProjectData::CloseWorkspace() {
  ClearLastError();
  // Both saves come before anything is cleared, while the trees, the paths and the active names
  // still hold their values.
  SaveComposition();
  SaveTreeOpenState();
  // The selected item is selected again by the next full drawing.
  if (CTreeCtrl* tree = ProjectTree().Tree())
    if (HTREEITEM selected = tree->GetSelectedItem()) m_nSelectAfterRedraw = ItemIndex(*tree, selected);
  // The files are deleted while the project objects still hold their paths; DeleteAllProjects
  // comes later for that reason.
  for (const auto& p : m_projects) {
    p->SaveOpenState();
    if (!p->m_workingCopy.empty()) DeleteFileA(p->m_workingCopy.c_str());
    // The temporary makefile of the working copy goes with it.
    p->DeleteTempMakefile();
  }
  m_trees[0].Clear();
  m_trees[1].Clear();
  m_workspacePath.clear();
  m_activeProjectKey.clear();
  m_activeConfiguration.clear();
  m_activeProjectName.clear();
  m_arrProjectKeys.clear();
  m_arrProjectRelPaths.clear();
  DeleteAllProjects();
  m_workspaceModified = FALSE;
  m_workspaceFolder.clear();
  m_storedConfiguration.clear();
  return 1;
}

// The answer is 1 on every path, including an unknown extension, and the result of the conversion
// is not passed on. The extension is lowered first, so ".ZIW" is taken like ".ziw".
int CProjectData::OpenFileByType(const tagVARIANT& path) {
  ClearLastError();
  std::string file;
  if (!VariantTOCString(path, file)) return 1;
  const std::string extension = LowerText(SplitPathParts(file).ext);
  if (extension == ".ziw") {
    if (SameNoCase(SignatureType(file), "Zelt_WSP"))
      UpgradeWorkspaceFile(file.c_str());
    else
      ConvertOldWorkspace(file.c_str());
  } else if (extension == ".zep") {
    if (SameNoCase(SignatureType(file), "Zelt_PRJ"))
      UpgradeProjectFile(file.c_str());
    else
      ConvertOldProject(file.c_str());
  }
  return 1;
}

int CProjectData::UpgradeWorkspaceFile(const char* path) {
  const std::string x = Str(path);
  const PathParts parts = SplitPathParts(x);
  // The key is the project's name and its value the folder, seen from the workspace file. In
  // "C:\w\all.ziw" the entry app=src stands for "C:\w\src\app.zep", which is copied to "app.zpr"
  // beside it.
  for (const std::string& key : ReadKeyNames("PROJECT", x.c_str())) {
    std::string folder;
    ReadProfileString("PROJECT", key.c_str(), "", folder, x.c_str());
    const std::string project = FullPath(parts.drive + parts.dir + WithBackslash(folder) + key + ".zep");
    if (!CopyUnlessPresent(*this, project, ChangeExtension(project, ".zpr"))) return 0;
  }
  const std::string workspace = ChangeExtension(x, ".zws");
  // Copied last: if a project's copy fails, this call has not made a workspace file yet.
  if (!CopyUnlessPresent(*this, x, workspace)) return 0;
  HostOpenWorkspace(m_pWorkspace, workspace);
  return 1;
}

int CProjectData::UpgradeProjectFile(const char* path) {
  const std::string x = Str(path);
  const std::string workspaceBeside = ChangeExtension(x, ".zws");
  // Passing the ".zws" itself works, because its target name is then the same existing path and
  // CopyUnlessPresent copies nothing.
  if (IsExistingPath(workspaceBeside)) return UpgradeWorkspaceFile(workspaceBeside.c_str());
  const std::string w = WithoutExtension(x);
  if (!MakeWorkspaceOfOne(*this, x, w, ".zpr")) return 0;
  HostOpenWorkspace(m_pWorkspace, w);
  return 1;
}

int CProjectData::ConvertOldProject(const char* path) {
  const std::string x = Str(path);
  // What is found beside the file decides, in this order: a ".zws" is opened through
  // ConvertOldWorkspace, then a ".zpr" is opened directly, and a new workspace is made when
  // neither exists.
  const std::string workspaceBeside = ChangeExtension(x, ".zws");
  if (IsExistingPath(workspaceBeside)) return ConvertOldWorkspace(workspaceBeside.c_str());
  const std::string projectBeside = ChangeExtension(x, ".zpr");
  if (IsExistingPath(projectBeside)) {
    HostOpenWorkspace(m_pWorkspace, projectBeside);
    return 1;
  }
  const std::string w = WithoutExtension(x);
  // The older file becomes the build profile ".zbp" here, whereas UpgradeProjectFile turns it into
  // the ".zpr".
  if (!MakeWorkspaceOfOne(*this, x, w, ".zbp")) return 0;
  HostOpenWorkspace(m_pWorkspace, w);
  HostSaveWorkspace(m_pWorkspace, w);
  return 1;
}

int CProjectData::ConvertOldWorkspace(const char* path) {
  const std::string x = Str(path);
  const std::string workspaceBeside = ChangeExtension(x, ".zws");
  if (IsExistingPath(workspaceBeside)) return HostOpenWorkspace(m_pWorkspace, workspaceBeside) ? 1 : 0;
  const PathParts parts = SplitPathParts(x);
  std::string text;
  ReadProfileString("PROJECT", "COUNT", "0", text, x.c_str());
  const long count = std::strtol(text.c_str(), nullptr, 10);
  // Only the entries the file holds are walked, whatever the counts say.
  const StringArray keys = ReadKeyNames("PROJECT", x.c_str());
  StringArray projects;
  // Project entries count from 1, so the bound is raised by one: COUNT=2 passes 3, and index 0 is
  // skipped below. At LONG_MAX the addition would overflow, so the count is passed unchanged.
  for (long n : PresentIndexes(keys, "PROJECT", count < LONG_MAX ? count + 1 : count)) {
    if (n < 1) continue;
    std::string relative;
    ReadProfileString("PROJECT", ("PROJECT" + std::to_string(n)).c_str(), "", relative, x.c_str());
    if (relative.empty()) continue;
    const std::string project = FullPath(parts.drive + parts.dir + relative);
    // All copies are made before the workspace file exists. The host loop below then finds every
    // "<project>.zbp" it names in place.
    if (!CopyUnlessPresent(*this, project, ChangeExtension(project, ".zbp"))) return 0;
    projects.push_back(WithoutExtension(project));
  }
  const std::string w = WithoutExtension(x);
  MadeWorkspace made(w);
  if (!HostCreateWorkspaceFile(m_pWorkspace, w + ".zws")) return 0;
  for (const std::string& q : projects)
    if (!HostAddProject(m_pWorkspace, w, q) || !HostAddProfile(m_pWorkspace, q, q + ".zbp")) return 0;
  ReadProfileString("PROJECT", "LinkProject", "0", text, x.c_str());
  const long links = std::strtol(text.c_str(), nullptr, 10);
  // The first name on a line is the project, and the names after it are added to its links. A line
  // with one name holds no link, and names the model does not know are passed over.
  for (long n : PresentIndexes(keys, "LinkProject", links)) {
    std::string line;
    ReadProfileString("PROJECT", ("LinkProject" + std::to_string(n)).c_str(), "", line, x.c_str());
    StringArray names;
    StringToArray(line.c_str(), names);
    if (names.size() < 2) continue;
    COneProjectData* first = FindProject(names[0].c_str());
    for (std::size_t i = 1; i < names.size(); ++i) {
      if (!FindProject(names[i].c_str()) || !first) continue;
      // This return comes before Keep(), so the workspace file made above is removed again.
      if (!first->AddLinkProject(names[i].c_str())) return 0;
    }
  }
  // From here on the workspace file stays, even if a later host call makes the method answer 0.
  made.Keep();
  HostOpenWorkspace(m_pWorkspace, w);
  // Read after the open, so the old file's value replaces whatever configuration opening the
  // workspace has set; the host then gets the same value.
  ReadProfileString("PROJECT", "CurrentTarget", "", m_activeConfiguration, x.c_str());
  HostWriteWorkspaceString(m_pWorkspace, "Builder", "Composition", m_activeConfiguration);
  std::string current;
  ReadProfileString("PROJECT", "CurrentProject", "", current, x.c_str());
  // If the old file names no known project, the conversion still counts as done, without the
  // redraw and the save.
  if (COneProjectData* active = FindProject(current.c_str())) {
    if (!HostOpenProject(m_pWorkspace, active->m_drive + active->m_dir + active->m_title + ".zpr")) return 0;
    RedrawTree();
    if (!HostSaveWorkspace(m_pWorkspace, w)) return 0;
  }
  return 1;
}

}  // namespace projhub
