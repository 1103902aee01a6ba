// "TreeDesk.Service": the file view's programming interface.  Every member
// checks its preconditions, resolves its names and hands the work to the
// front; failures answer S_FALSE with the reason in the last error.
#include <algorithm>

#include "fileview.h"
#include "internal.h"
#include "kitbag/convert.h"
#include "kitbag/pathutil.h"
#include "mfc/coll.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "shell.h"
#include "win/filesys.h"

namespace treedesk {

namespace {

// S_FALSE passes COM's SUCCEEDED test, so a client has to compare the answer with S_OK to notice
// that a member refused or failed.
HRESULT Answer(bool ok) { return ok ? S_OK : S_FALSE; }

// Code and text are reset as a pair, because get_LastErrorCode and get_LastErrorMessage read them
// separately and both must describe the same call.
void ClearError(CPrjSvc& f) {
  f.lastErrorCode = 0;
  f.lastErrorText.clear();
}

// True means that no build runs. The error is stored here, so this has to run after ClearError,
// which would otherwise wipe the message again.
bool BuildCheck(CPrjSvc& f) {
  if (!f.IsBuilding()) return true;
  f.SetError(kErrBuilding, 4483);
  return false;
}

// The front with its error cleared (null without one).
CPrjSvc* ClearedFront() {
  // The error is wiped at the start of a call, so a client must read it before calling another
  // member that comes through here.
  CPrjSvc* f = Front();
  if (f) ClearError(*f);
  return f;
}

// The same while a workspace is open.
CPrjSvc* OpenFront() {
  // A closed workspace gives null just as a missing front does, and no error is set here for it,
  // so the S_FALSE that follows can come with code 0.
  CPrjSvc* f = ClearedFront();
  return f && f->IsWorkspaceOpen() ? f : nullptr;
}

// The same for a change: no build may be running (the error says so when
// one is), then a workspace must be open.
CPrjSvc* ChangeFront() {
  // Here the build error wins over a closed workspace. Members that call OpenFront first and
  // BuildCheck second have it the other way round: with the workspace closed they stop before the
  // build is looked at.
  CPrjSvc* f = ClearedFront();
  return f && BuildCheck(*f) && f->IsWorkspaceOpen() ? f : nullptr;
}

// Empty names mean the active ones; both must exist (without case).
bool ResolveNames(CPrjSvc& f, const std::string& project, const std::string& configuration, std::string& outProject,
                  std::string& outConfiguration) {
  // The two defaults are independent: project "B" with an empty configuration is searched for the
  // active configuration's name in B's own list, and fails when B has none of that name.
  const std::string wantedProject = project.empty() ? f.activeProject : project;
  const std::string wantedConfiguration = configuration.empty() ? f.activeTarget : configuration;
  for (size_t i = 0; i < f.projects.size(); ++i) {
    if (!EqualNoCase(f.projects[i], wantedProject)) continue;
    // projectConfigurations runs parallel to projects but may be shorter. A project without an
    // entry gets an empty list and ends in the missing-configuration error instead of a read past
    // the end.
    const std::vector<std::string> names =
        i < f.projectConfigurations.size() ? SplitList(f.projectConfigurations[i]) : std::vector<std::string>();
    for (const auto& name : names) {
      if (!EqualNoCase(name, wantedConfiguration)) continue;
      // The stored spelling is handed back, not the caller's: "debug" matched against a stored
      // "Debug" answers "Debug", so the calls that follow use the names as the front keeps them.
      outProject = f.projects[i];
      outConfiguration = name;
      return true;
    }
    // The first project of the wanted name decides and later ones are not tried. This error
    // therefore tells a client that the project was found and the configuration was not.
    f.SetError(kErrNoSuchConfiguration, 5044);
    return false;
  }
  f.SetError(kErrNoSuchProject, 5036);
  return false;
}

// A path against a base folder (ending in a backslash).
std::string ResolveAgainst(const std::string& folder, const std::string& path) {
  // Full and network paths come back exactly as given; they do not pass through
  // KbgGetFullPathName.
  if (IsFullPath(path.c_str()) || IsNetworkPath(path.c_str())) return path;
  // A path from the root takes just the drive from the folder: "\src\a.c" against "C:\work\"
  // becomes "C:" plus "\src\a.c", that is "C:\src\a.c".
  if (IsRootPath(path.c_str())) return folder.substr(0, 2) + path;
  CString full;
  // When the path cannot be completed, the plain joined text is the answer. A result is therefore
  // no proof that the file exists; callers that need that test it themselves.
  if (!KbgGetFullPathName((folder + path).c_str(), full)) return folder + path;
  return full.str();
}

// The shared library's converters store into an array held by reference;
// the answer holds the array itself.
bool PutArray(VARIANT* out, const CStringArray& items, bool rows) {
  // The converter stores the new array's address through slot.pparray into this local pointer.
  // slot is a reference that owns nothing, so it is not cleared; the array itself passes to out.
  SAFEARRAY* array = nullptr;
  VARIANT slot;
  VariantInit(&slot);
  slot.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  slot.pparray = &array;
  const BOOL made = rows ? DimStringArrayToSafeArray(&slot, items) : StringArrayToSafeArray(&slot, items);
  // Set before the test, so that a failed conversion leaves a valid VT_EMPTY. VariantInit frees
  // nothing, so out must not own a value on entry.
  VariantInit(out);
  if (!made || !array) return false;
  out->vt = VT_ARRAY | VT_BSTR;
  out->parray = array;
  return true;
}

// Copies into the MFC array type that the shared converters take; the order and any duplicates of
// the items are kept.
void PutStrings(VARIANT* out, const std::vector<std::string>& items) {
  CStringArray array;
  for (const auto& item : items) array.Add(CString(item.c_str()));
  PutArray(out, array, false);
}

// Overwrites *out without freeing it, so a caller that has already stored a string there must free
// it first, as GetSelectedItem does. The new string belongs to the COM client.
void PutText(BSTR* out, const std::string& text) { *out = zo::BstrFromAnsi(text); }

// The rows of a memory-area table: each row up to and including the first
// ";" of a ";;" pair.
std::vector<std::string> AreaRows(const std::string& table) {
  // For "A;1;;B;2;;" the first pair is at 3, so the row is the 4 characters "A;1;" and the next
  // start is 5. The pair at 8 then gives "B;2;", and start 10 is the end of the text.
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < table.size()) {
    const size_t pair = table.find(";;", start);
    // Text after the last pair is dropped, and an empty row (a pair right at start) ends the scan,
    // so rows behind it are not read.
    if (pair == std::string::npos || pair == start) break;
    rows.push_back(table.substr(start, pair - start + 1));
    start = pair + 2;
  }
  return rows;
}

// The folder of a project's file (query 50 for the name as given), ending
// in a backslash; false when the path holds none.
bool ProjectFolderOf(CPrjSvc& f, const std::string& project, std::string& folder) {
  // The query's own result is not looked at: an answer without a backslash, an empty one included,
  // is what counts as failure.
  std::string file;
  f.GetProjectData(50, project, "", file);
  const size_t slash = file.find_last_of('\\');
  if (slash == std::string::npos) return false;
  // For "C:\work\a.prj" the last backslash is at 7, so 8 characters are kept: "C:\work\".
  // ResolveAgainst joins without adding a separator and depends on that last character.
  folder = file.substr(0, slash + 1);
  return true;
}

// Separates a plain file name such as "a.c" from a path. CompileFile passes the result on as a
// flag, and RemoveFile uses it to allow a second attempt by name.
bool IsBareName(const std::string& path) {
  return !path.empty() && !IsFullPath(path.c_str()) && !IsNetworkPath(path.c_str()) && !IsRootPath(path.c_str()) &&
         IsOnlyFileNamePath(path.c_str());
}

// The common checks of the file members, and the folder of the project's
// file as the base of relative paths.
bool FileMemberChecks(CPrjSvc& f, BSTR project, std::string& base) {
  // Unlike in ResolveNames, an empty project name is not replaced by the active one here. base may
  // be used after a true answer only.
  ClearError(f);
  return BuildCheck(f) && f.IsWorkspaceOpen() && ProjectFolderOf(f, zo::AnsiFromBstr(project), base);
}

}  // namespace

// ---- build members

HRESULT CService::CompileFile(BSTR project, BSTR configuration, BSTR file) {
  // The names are resolved before the folder is asked for, so an empty project argument compiles
  // against the active project's folder.
  CPrjSvc* f = OpenFront();
  std::string projectName, name;
  if (!f || !BuildCheck(*f) ||
      !ResolveNames(*f, zo::AnsiFromBstr(project), zo::AnsiFromBstr(configuration), projectName, name))
    return S_FALSE;
  std::string base;
  if (!ProjectFolderOf(*f, projectName, base)) return S_FALSE;
  const std::string given = zo::AnsiFromBstr(file);
  // The file goes out as a resolved path even when a bare name was given; the last argument keeps
  // the knowledge that it was one.
  return Answer(f->CompileFile(projectName, name, ResolveAgainst(base, given), IsBareName(given) ? 1 : 0));
}

namespace {

// Build and Rebuild of the service: the checks, the build order, the build.
HRESULT ServiceBuild(LONG kind, BSTR project, BSTR configuration, bool saveFirst) {
  CPrjSvc* f = OpenFront();
  std::string projectName, name;
  if (!f || !BuildCheck(*f) ||
      !ResolveNames(*f, zo::AnsiFromBstr(project), zo::AnsiFromBstr(configuration), projectName, name))
    return S_FALSE;
  // PrepareBuildOrder works on a copy, so projectName still holds the resolved name when
  // BuildProject gets it.
  std::string order = projectName;
  f->PrepareBuildOrder(order);
  return Answer(f->BuildProject(kind, projectName, name, saveFirst));
}

}  // namespace

HRESULT CService::Build(BSTR project, BSTR configuration, LONG saveFirst) {
  // Any nonzero value counts as yes, so both 1 and VARIANT_TRUE (-1) ask for saving first.
  return ServiceBuild(kBuild, project, configuration, saveFirst != 0);
}

HRESULT CService::Rebuild(BSTR project, BSTR configuration) {
  // Rebuild has no parameter for saving; it asks for it in each case.
  return ServiceBuild(kRebuild, project, configuration, true);
}

HRESULT CService::StopBuild() {
  CPrjSvc* f = OpenFront();
  if (!f) return S_FALSE;
  if (!f->IsBuilding()) {
    // Stopping when nothing runs is an error with a code of its own, the reverse of BuildCheck.
    f->SetError(kErrNotBuilding, 4484);
    return S_FALSE;
  }
  // S_OK says that the stop was requested, not that the build has ended; a client can follow that
  // with IsBuilding.
  f->RequestBuildStop();
  return S_OK;
}

HRESULT CService::GetBuildFiles(BSTR project, BSTR configuration, VARIANT* files) {
  if (!files) return E_POINTER;
  // The out value is made valid before the first possible failure, so a client may clear it after
  // S_FALSE as well. The other members with out values follow the same order: pointer check, empty
  // value, work.
  VariantInit(files);
  CPrjSvc* f = OpenFront();
  if (!f || !BuildCheck(*f)) return S_FALSE;
  std::vector<std::string> list;
  // The names are handed on as given, without ResolveNames, so an empty name reaches the front as
  // an empty name.
  if (!f->GetBuildFiles(zo::AnsiFromBstr(project), zo::AnsiFromBstr(configuration), list)) return S_FALSE;
  PutStrings(files, list);
  return S_OK;
}

HRESULT CService::get_BuildStatus(BSTR project, BSTR configuration, VARIANT_BOOL* needsBuild) {
  if (!needsBuild) return E_POINTER;
  *needsBuild = VARIANT_FALSE;
  // Answers S_FALSE during a build, since ChangeFront then gives null. S_OK with VARIANT_FALSE
  // means that the list of files to build is empty.
  CPrjSvc* f = ChangeFront();
  if (!f) return S_FALSE;
  std::vector<std::string> list;
  if (!f->GetBuildFiles(zo::AnsiFromBstr(project), zo::AnsiFromBstr(configuration), list)) return S_FALSE;
  *needsBuild = list.empty() ? VARIANT_FALSE : VARIANT_TRUE;
  return S_OK;
}

HRESULT CService::BuildAbsoluteProject(BSTR project, BSTR configuration) {
  CPrjSvc* f = OpenFront();
  std::string projectName, name;
  if (!f || !BuildCheck(*f) ||
      !ResolveNames(*f, zo::AnsiFromBstr(project), zo::AnsiFromBstr(configuration), projectName, name))
    return S_FALSE;
  // The test works on the resolved name, so the active project is examined when the client gave
  // none.
  if (!CPrjSvc::IsAbsProject(projectName)) {
    f->SetError(kErrNotAbsProject, 4511);
    return S_FALSE;
  }
  std::string target;
  f->GetProjectData(113, projectName, name, target);
  // The target must already exist on disk before the request is made. GetFileAttributesA finds
  // folders as well as files.
  if (target.empty() || GetFileAttributesA(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
    f->SetError(kErrAbsTargetMissing, 4512);
    return S_FALSE;
  }
  // The configuration has served to find the target file; the request itself carries just the
  // project.
  return Answer(f->RequestStandaloneBuild({projectName}));
}

HRESULT CService::ConnectBuildSettings(BSTR cpu, LONG* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  // Uses Front without clearing, so an earlier error stays readable, and reports failure as
  // E_FAIL, which SUCCEEDED does notice.
  CPrjSvc* f = Front();
  return f && f->ConnectBuildSettings(zo::AnsiFromBstr(cpu), *cookie) ? S_OK : E_FAIL;
}

HRESULT CService::FindProjectFile(BSTR file, VARIANT_BOOL* found) {
  if (!found) return E_POINTER;
  // The answer is in found alone: S_OK is returned even without a front, with VARIANT_FALSE.
  CPrjSvc* f = Front();
  *found = f && f->IsActiveProjectFile(zo::AnsiFromBstr(file)) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// ---- configurations and projects

HRESULT CService::SetActiveConfiguration(BSTR configuration) {
  CPrjSvc* f = OpenFront();
  if (!f || !BuildCheck(*f)) return S_FALSE;
  const std::string name = zo::AnsiFromBstr(configuration);
  // An empty name does not stand for the active configuration here; it is refused with an error.
  if (name.empty()) {
    f->SetError(kErrActiveTarget, 5044);
    return S_FALSE;
  }
  return Answer(f->SetActiveTarget(name));
}

HRESULT CService::AddConfiguration(BSTR project, BSTR configuration, BSTR newConfiguration) {
  CPrjSvc* f = OpenFront();
  if (!f || !BuildCheck(*f)) return S_FALSE;
  const std::string projectName = zo::AnsiFromBstr(project).empty() ? f->activeProject : zo::AnsiFromBstr(project);
  const std::string copyFrom =
      zo::AnsiFromBstr(configuration).empty() ? f->activeTarget : zo::AnsiFromBstr(configuration);
  // Project and source configuration fall back to the active ones, but the new name has no default
  // and must be given.
  if (zo::AnsiFromBstr(newConfiguration).empty()) {
    f->SetError(kErrNoConfigurationName, 4485);
    return S_FALSE;
  }
  return Answer(f->AddTarget(projectName, copyFrom, zo::AnsiFromBstr(newConfiguration)));
}

HRESULT CService::RemoveConfiguration(BSTR project, BSTR configuration) {
  CPrjSvc* f = ChangeFront();
  if (!f) return S_FALSE;
  // With both arguments empty this asks for the removal of the active configuration of the active
  // project.
  const std::string projectName = zo::AnsiFromBstr(project).empty() ? f->activeProject : zo::AnsiFromBstr(project);
  const std::string name = zo::AnsiFromBstr(configuration).empty() ? f->activeTarget : zo::AnsiFromBstr(configuration);
  return Answer(f->RemoveTarget(projectName, name));
}

HRESULT CService::GetConfigurations(BSTR project, VARIANT* names) {
  if (!names) return E_POINTER;
  VariantInit(names);
  CPrjSvc* f = OpenFront();
  if (!f) return S_FALSE;
  std::string list;
  if (!f->GetProjectData(6, zo::AnsiFromBstr(project).empty() ? f->activeProject : zo::AnsiFromBstr(project), "", list))
    return S_FALSE;
  PutStrings(names, SplitList(list));
  return S_OK;
}

HRESULT CService::SetActiveProject(BSTR project) {
  CPrjSvc* f = ChangeFront();
  if (!f) return S_FALSE;
  if (zo::AnsiFromBstr(project).empty()) {
    f->SetError(kErrNoSuchProject, 5036);
    return S_FALSE;
  }
  // The project goes to the host, and S_OK does not confirm the switch. The front's
  // SetActiveProject is called when the host reports kNotifyProjectActivated to CCommand::Notify.
  f->OpenProjectInHost(zo::AnsiFromBstr(project));
  return S_OK;
}

HRESULT CService::AddProject(BSTR path) {
  CPrjSvc* f = ChangeFront();
  if (!f) return S_FALSE;
  std::string folder;
  f->GetProjectData(53, "", "", folder);
  if (folder.find('\\') == std::string::npos) return S_FALSE;
  // ResolveAgainst needs the closing backslash: without it "C:\work" and "a.prj" would join to
  // "C:\worka.prj".
  if (folder.back() != '\\') folder += '\\';
  std::string file = zo::AnsiFromBstr(path);
  // An empty path stays empty; resolving it would turn it into the folder itself.
  if (!file.empty()) file = ResolveAgainst(folder, file);
  if (!f->AddProject(file)) return S_FALSE;
  f->RedrawDependencyView();
  // CCommand::CommandUI takes the enabling of the version control commands from these flags, so
  // they are looked at again once the set of projects has changed.
  if (CFileView* view = f->FileView()) f->GetMenuStatus(view->versionControlFlags);
  return S_OK;
}

HRESULT CService::RemoveProject(BSTR project) {
  CPrjSvc* f = ChangeFront();
  if (!f) return S_FALSE;
  return Answer(f->RemoveProject(zo::AnsiFromBstr(project)));
}

HRESULT CService::AddLinkProject(BSTR project, BSTR linkProject) {
  CPrjSvc* f = ChangeFront();
  if (!f) return S_FALSE;
  if (f->AddLinkProject(zo::AnsiFromBstr(project), zo::AnsiFromBstr(linkProject))) {
    f->RedrawDependencyView();
    return S_OK;
  }
  ClearError(*f);  // the project service's message was shown
  return S_FALSE;
}

HRESULT CService::RemoveLinkProject(BSTR project, BSTR linkProject) {
  CPrjSvc* f = ChangeFront();
  if (!f) return S_FALSE;
  if (f->RemoveLinkProject(zo::AnsiFromBstr(project), zo::AnsiFromBstr(linkProject))) {
    f->RedrawDependencyView();
    return S_OK;
  }
  // As in AddLinkProject, S_FALSE from this point comes with code 0, while a refusal because of a
  // running build keeps its error.
  ClearError(*f);
  return S_FALSE;
}

HRESULT CService::GetProjects(VARIANT* names) {
  if (!names) return E_POINTER;
  VariantInit(names);
  CPrjSvc* f = OpenFront();
  if (!f) return S_FALSE;
  PutStrings(names, f->projects);
  return S_OK;
}

// ---- files and folders

HRESULT CService::AddFile(BSTR project, BSTR folder, BSTR file) {
  // Front is enough here, since FileMemberChecks clears the error itself.
  CPrjSvc* f = Front();
  std::string base;
  if (!f || !FileMemberChecks(*f, project, base)) return S_FALSE;
  const std::string given = zo::AnsiFromBstr(file);
  // An empty name must not be resolved: it would become the project folder, which exists and would
  // pass the test below.
  const std::string path = given.empty() ? std::string() : ResolveAgainst(base, given);
  if (path.empty() || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    f->SetError(kErrNoSuchFile, 4487);
    return S_FALSE;
  }
  return Answer(f->AddFileToTree(zo::AnsiFromBstr(project), zo::AnsiFromBstr(folder), path, true, true));
}

HRESULT CService::RemoveFile(BSTR project, BSTR file) {
  CPrjSvc* f = Front();
  std::string base;
  if (!f || !FileMemberChecks(*f, project, base)) return S_FALSE;
  const std::string given = zo::AnsiFromBstr(file);
  // Two attempts: "a.c" in a project at "C:\work\" is first looked for as "C:\work\a.c" with flag
  // 0, then as plain "a.c" with flag 1. A name with a path gets the first attempt alone.
  if (f->RemoveFile(zo::AnsiFromBstr(project), ResolveAgainst(base, given), 0)) return S_OK;
  return Answer(IsBareName(given) && f->RemoveFile(zo::AnsiFromBstr(project), given, 1));
}

HRESULT CService::AddFolder(BSTR project, BSTR parentFolder, BSTR folder, BSTR filter) {
  CPrjSvc* f = ChangeFront();
  if (!f) return S_FALSE;
  return Answer(f->CreateFolder(zo::AnsiFromBstr(project), zo::AnsiFromBstr(parentFolder), zo::AnsiFromBstr(folder),
                                zo::AnsiFromBstr(filter)));
}

HRESULT CService::RenameFolder(BSTR project, BSTR folder, BSTR newName) {
  CPrjSvc* f = ChangeFront();
  if (!f) return S_FALSE;
  const std::string projectName = zo::AnsiFromBstr(project).empty() ? f->activeProject : zo::AnsiFromBstr(project);
  std::string name = zo::AnsiFromBstr(newName);
  return Answer(f->RenameFolder(projectName, zo::AnsiFromBstr(folder), name));
}

HRESULT CService::RemoveFolder(BSTR project, BSTR folder) {
  CPrjSvc* f = ChangeFront();
  if (!f) return S_FALSE;
  return Answer(f->RemoveFolder(zo::AnsiFromBstr(project), zo::AnsiFromBstr(folder)));
}

HRESULT CService::ReloadProject(BSTR project) {
  CPrjSvc* f = OpenFront();
  std::string projectName, name;
  // The empty configuration stands for the active one, so the project must also have a
  // configuration of that name to get past this check.
  if (!f || !ResolveNames(*f, zo::AnsiFromBstr(project), "", projectName, name)) return S_FALSE;
  if (!f->project) return S_FALSE;
  if (f->project->ReloadProject(CComVariant(projectName), CComVariant("")) == S_FALSE) {
    // The reason lies with the project service and has to be fetched into the front's last error
    // before the client can read it.
    f->ReadServiceError();
    return S_FALSE;
  }
  f->RedrawDependencyView();
  return S_OK;
}

// ---- queries

HRESULT CService::IsBuilding(VARIANT_BOOL* building) {
  if (!building) return E_POINTER;
  *building = VARIANT_FALSE;
  CPrjSvc* f = OpenFront();
  if (!f) return S_FALSE;
  *building = f->IsBuilding() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CService::GetTargetFile(BSTR project, BSTR configuration, BSTR* path) {
  if (!path) return E_POINTER;
  *path = nullptr;
  // Though a query, it answers S_FALSE while a build runs.
  CPrjSvc* f = ChangeFront();
  if (!f) return S_FALSE;
  std::string answer;
  // The query's result is not part of the answer; an empty path is how a client learns that there
  // is no target file name.
  f->GetProjectData(113, zo::AnsiFromBstr(project).empty() ? f->activeProject : zo::AnsiFromBstr(project),
                    zo::AnsiFromBstr(configuration).empty() ? f->activeTarget : zo::AnsiFromBstr(configuration),
                    answer);
  PutText(path, answer);
  return S_OK;
}

HRESULT CService::GetMemoryAreas(BSTR linkCommandFile, BSTR project, BSTR configuration, VARIANT* areas) {
  if (!areas) return E_POINTER;
  VariantInit(areas);
  CPrjSvc* f = OpenFront();
  if (!f) return S_FALSE;
  std::string table;
  const std::string file = zo::AnsiFromBstr(linkCommandFile);
  // Two sources for the same kind of table: without a file the project's own (query 15), otherwise
  // the one read from the file (query 2000, where the path takes the place of the project name).
  if (file.empty()) {
    if (!f->GetProjectData(15, zo::AnsiFromBstr(project).empty() ? f->activeProject : zo::AnsiFromBstr(project),
                           zo::AnsiFromBstr(configuration).empty() ? f->activeTarget : zo::AnsiFromBstr(configuration),
                           table))
      return S_FALSE;
  } else {
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return S_FALSE;
    if (!f->GetProjectData(2000, file, "", table)) return S_FALSE;
  }
  CStringArray rows;
  for (const auto& row : AreaRows(table)) rows.Add(CString(row.c_str()));
  // No rows is a success with VT_EMPTY, so a client must look at the type before it reads an
  // array.
  if (rows.GetSize() == 0) return S_OK;
  return Answer(PutArray(areas, rows, true));
}

HRESULT CService::SetMemoryAreas(BSTR project, BSTR configuration, VARIANT areas) {
  CPrjSvc* f = OpenFront();
  if (!f) return S_FALSE;
  VARIANT copy;
  VariantInit(&copy);
  // The converter works on a private copy, which leaves the client's variant as it was. The copy
  // is cleared before the result is tested, so both outcomes free it.
  if (FAILED(VariantCopy(&copy, &areas))) return S_FALSE;
  CStringArray rows;
  const BOOL read = SafeArrayToDimStringArray(&copy, rows);
  VariantClear(&copy);
  if (!read) return S_FALSE;
  std::string text;
  // Adds the second ";" that ends a row in the stored table: "A;1;" becomes "A;1;;", which
  // AreaRows splits back into "A;1;".
  for (INT_PTR i = 0; i < rows.GetSize(); ++i) text += std::string(rows[i].str()) + ";";
  return Answer(f->PutProjectData(
      15, zo::AnsiFromBstr(project).empty() ? f->activeProject : zo::AnsiFromBstr(project),
      zo::AnsiFromBstr(configuration).empty() ? f->activeTarget : zo::AnsiFromBstr(configuration), text));
}

HRESULT CService::FindInclude(LONG mode, BSTR source, BSTR name, BSTR* path) {
  if (!path) return E_POINTER;
  *path = nullptr;
  CPrjSvc* f = ClearedFront();
  if (!f || !f->project) return S_FALSE;
  // The project service's HRESULT goes out unchanged, and its error is not fetched, so the last
  // error stays cleared.
  return f->project->FindIncludeFile(mode, source, name, path);
}

HRESULT CService::get_ActiveConfiguration(BSTR* configuration) {
  if (!configuration) return E_POINTER;
  *configuration = nullptr;
  CPrjSvc* f = OpenFront();
  if (!f) return S_FALSE;
  PutText(configuration, f->activeTarget);
  return S_OK;
}

HRESULT CService::GetActiveCPUFamily(BSTR* family) {
  if (!family) return E_POINTER;
  *family = nullptr;
  CPrjSvc* f = OpenFront();
  if (!f) return S_FALSE;
  std::string answer;
  if (!f->GetProjectData(16, f->activeProject, "", answer)) return S_FALSE;
  PutText(family, answer);
  return S_OK;
}

HRESULT CService::get_LastErrorCode(LONG* code) {
  if (!code) return E_POINTER;
  // Read through Front and not ClearedFront: clearing here would destroy the text before
  // get_LastErrorMessage could fetch it.
  CPrjSvc* f = Front();
  *code = f ? f->lastErrorCode : 0;
  return S_OK;
}

HRESULT CService::get_LastErrorMessage(BSTR* text) {
  if (!text) return E_POINTER;
  CPrjSvc* f = Front();
  PutText(text, f ? f->lastErrorText : std::string());
  return S_OK;
}

HRESULT CService::get_NewDialogOpen(LONG* open) {
  if (!open) return E_POINTER;
  CPrjSvc* f = Front();
  // newDialogFlag is 1 while CCommand::OnCommand is inside the host's FileNewDialog call for
  // command 36714.
  CFileView* view = f ? f->FileView() : nullptr;
  *open = view ? view->newDialogFlag : 0;
  return S_OK;
}

HRESULT CService::GetFileData(BSTR project, BSTR file, BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  CPrjSvc* f = Front();
  if (!f) return S_FALSE;
  std::string answer;
  const bool ok = f->QueryProjectData(zo::AnsiFromBstr(project), zo::AnsiFromBstr(file), answer);
  PutText(value, ok ? answer : std::string());
  return Answer(ok);
}

HRESULT CService::IsFileExcluded(BSTR project, BSTR configuration, BSTR file, VARIANT_BOOL* excluded) {
  if (!excluded) return E_POINTER;
  *excluded = VARIANT_FALSE;
  CPrjSvc* f = Front();
  if (!f || !f->IsFileBuilt(zo::AnsiFromBstr(project), zo::AnsiFromBstr(configuration), zo::AnsiFromBstr(file)))
    return S_FALSE;
  *excluded = VARIANT_TRUE;
  return S_OK;
}

HRESULT CService::GetCPU(BSTR* cpu) {
  if (!cpu) return E_POINTER;
  CPrjSvc* f = Front();
  std::string text;
  if (f) f->GetCPU(text);
  PutText(cpu, text);
  return S_OK;
}

HRESULT CService::GetCPUName(BSTR* family) {
  if (!family) return E_POINTER;
  CPrjSvc* f = Front();
  std::string text;
  if (f) f->GetCPUFamily(text);
  PutText(family, text);
  return S_OK;
}

HRESULT CService::ConfigurationExists(BSTR project, BSTR configuration) {
  CPrjSvc* f = Front();
  if (!f) return S_FALSE;
  // Blanks are trimmed before the tests, so a configuration of blanks counts as empty. An empty
  // configuration means "no" here, not the active one as in ResolveNames, and no error is set.
  std::string projectName = CPrjSvc::Trim(zo::AnsiFromBstr(project));
  const std::string name = CPrjSvc::Trim(zo::AnsiFromBstr(configuration));
  if (projectName.empty()) projectName = f->activeProject;
  if (name.empty()) return S_FALSE;
  for (size_t i = 0; i < f->projects.size() && i < f->projectConfigurations.size(); ++i) {
    if (!EqualNoCase(f->projects[i], projectName)) continue;
    for (const auto& entry : SplitList(f->projectConfigurations[i]))
      if (EqualNoCase(entry, name)) return S_OK;
  }
  return S_FALSE;
}

HRESULT CService::FindProject(BSTR name, BSTR* project) {
  if (!project) return E_POINTER;
  *project = nullptr;
  CPrjSvc* f = Front();
  std::string found;
  // A failed search still hands out a string, an empty one, which the client has to free like a
  // found name.
  if (!f || !f->FindProjectName(zo::AnsiFromBstr(name), found)) {
    PutText(project, "");
    return S_FALSE;
  }
  PutText(project, found);
  return S_OK;
}

HRESULT CService::GetSelectedItem(LONG* kind, BSTR* name) {
  if (!kind || !name) return E_POINTER;
  *kind = -1;
  PutText(name, "");
  CPrjSvc* f = Front();
  CFileView* view = f ? f->FileView() : nullptr;
  if (!view || !view->GetSafeHwnd() || view->newFileFlag == 0) return S_FALSE;
  // The empty string stored above as the failure answer is freed before PutText overwrites the
  // pointer.
  SysFreeString(*name);
  PutText(name, view->NodeText(view->contextNode));
  // A project gives 0 and a folder 1. Other nodes give -1 but still S_OK and their text, so -1
  // alone does not mean failure.
  const int nodeKind = view->NodeKind(view->contextNode);
  *kind = nodeKind == kNodeProject ? 0 : nodeKind == kNodeFolder ? 1 : -1;
  return S_OK;
}

HRESULT CService::get_OpeningFiles(LONG* opening) {
  if (!opening) return E_POINTER;
  CPrjSvc* f = Front();
  CFileView* view = f ? f->FileView() : nullptr;
  *opening = view ? view->openMode : 0;
  return S_OK;
}

HRESULT CService::GetMemoryModel(BSTR* model) {
  if (!model) return E_POINTER;
  *model = nullptr;
  CPrjSvc* f = Front();
  std::string answer;
  const bool ok = f && f->GetProjectData24(answer);
  PutText(model, ok ? answer : std::string());
  return Answer(ok);
}

HRESULT CService::GetEndianType(BSTR project, BSTR configuration, LONG* type) {
  if (!type) return E_POINTER;
  *type = 0;
  CPrjSvc* f = Front();
  if (!f) return S_FALSE;
  std::string projectName, name, answer;
  if (!ResolveNames(*f, zo::AnsiFromBstr(project), zo::AnsiFromBstr(configuration), projectName, name)) return S_FALSE;
  if (!f->GetProjectData(25, projectName, name, answer)) return S_FALSE;
  // An answer other than these two leaves the type at 0 with S_OK, so 0 stands for "not stated".
  if (EqualNoCase(answer, "-Rle"))
    *type = 1;
  else if (EqualNoCase(answer, "-Rbe"))
    *type = 2;
  return S_OK;
}

HRESULT CService::AnalyzeLinkCommandFile(BSTR project, BSTR configuration, BSTR symbol, LONG* value) {
  CPrjSvc* f = Front();
  if (!f || !f->project) return S_FALSE;
  // This member and the next two pass their names through untouched; empty ones are not replaced
  // by the active project or configuration.
  return f->project->AnalyzeLinkCommandFile(project, configuration, symbol, value);
}

HRESULT CService::GetLinkCommandSections(BSTR file, BSTR symbol, LONG* value) {
  CPrjSvc* f = Front();
  if (!f || !f->project) return S_FALSE;
  return f->project->GetLinkCommandSymbol(file, symbol, value);
}

HRESULT CService::GetLinkCommandFile(BSTR project, BSTR configuration, BSTR* path) {
  CPrjSvc* f = Front();
  if (!f || !f->project) return S_FALSE;
  return f->project->GetLinkCommandFile(project, configuration, path);
}

// ---- the other own objects

HRESULT CSubModuleVersion::get_TypeLibraryPath(VARIANT* path) {
  if (!path) return E_POINTER;
  VariantInit(path);
  CPrjSvc* f = Front();
  path->vt = VT_BSTR;
  // Without a front the variant still holds a string, an empty one, so a client can rely on
  // VT_BSTR after S_OK.
  path->bstrVal = zo::BstrFromAnsi(f ? f->ActiveTypeLibraryPath() : std::string());
  return S_OK;
}

HRESULT CExtEditor::get_UseExternalEditor(SHORT* use) {
  if (!use) return E_POINTER;
  *use = Shell().externalEditor;
  // Two answers in one call: use holds the value last read from the editor, while the HRESULT is
  // S_OK only when there is a front whose treeIdle is 0.
  CPrjSvc* f = Front();
  return f && f->treeIdle == 0 ? S_OK : S_FALSE;
}

}  // namespace treedesk
