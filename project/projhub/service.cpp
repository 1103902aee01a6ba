// The service's members: each converts its arguments, checks what it can
// and forwards to the workspace model, answering S_OK or S_FALSE.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "argforms.h"
#include "compilerunner/notify.h"
#include "compilerunner/service.h"
#include "kitbag/convert.h"
#include "kitbag/customevent.h"
#include "mfc/coll.h"
#include "projhub/convertproject.h"
#include "projhub/importmakefile.h"
#include "win/handles.h"
#include "projhub/pathhelpers.h"
#include "objects.h"
#include "projhub/commands.h"
#include "projhub/projectdata.h"
#include "projhub/linkcommandfile.h"
#include "projhub/modelentries.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdocument.h"
#include "projhub/sccstatus.h"
#include "projhub/sourcefile.h"
#include "shell.h"
#include "versionvault/provider.h"
#include "zelt/zeltauto.h"

namespace projhub {

namespace {

using CodeRange = std::pair<int, int>;

// Both ends of a pair are inclusive, so {1016, 1016} admits the single code 1016 and {12, 16}
// admits five codes. The pairs are tested one after another and need no sorting, but a code in a
// gap between them is refused.
bool InRanges(int code, std::initializer_list<CodeRange> ranges) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [code](const CodeRange& r) { return code >= r.first && code <= r.second; });
}

// The codes get_ProjectData lets through to the model. The gaps matter: 11, 20 to 22, 57, 127 and
// 1009 to 1015 fail here although IsChangeCode accepts them, so those values can be written
// through the service but not read back under the same code.
bool IsQueryCode(int code) {
  return InRanges(code, {{0, 10},
                         {12, 16},
                         {18, 19},
                         {23, 25},
                         {50, 53},
                         {58, 61},
                         {100, 126},
                         {128, 134},
                         {1000, 1003},
                         {1006, 1008},
                         {1016, 1016},
                         {1019, 1020},
                         {2000, 2000}});
}

// The codes put_ProjectData lets through. It is kept apart from IsQueryCode because the two sets
// overlap without either containing the other: 0, 1 and 108 are in both, 2 can be read but not
// written, and 127 can be written but not read. A new code that works both ways has to be entered
// in both tables.
bool IsChangeCode(int code) {
  return InRanges(code, {{0, 1},
                         {5, 5},
                         {9, 9},
                         {11, 11},
                         {15, 15},
                         {19, 22},
                         {57, 57},
                         {60, 61},
                         {108, 108},
                         {127, 127},
                         {1009, 1015},
                         {1017, 1018}});
}

// The gate of get_FileData. Codes 300 and 301 are answered by a different model call from the
// rest, so a new code of 300 or above added here would also take that branch.
bool IsFileDataCode(int code) {
  return InRanges(code, {{0, 3}, {10, 13}, {20, 21}, {100, 105}, {200, 202}, {300, 301}});
}

bool IsProjectCommandCode(int code) { return InRanges(code, {{1, 4}, {1001, 1002}, {2001, 2002}, {10001, 10004}}); }

// Turns a model call's outcome into the out string and the HRESULT together. Callers pass the
// model call and the text it fills as arguments of the same call; that works because text is bound
// by reference and read here, after the model call has finished. On failure the text is dropped
// and the caller gets a null string; on success the caller owns the new BSTR.
HRESULT Answer(BSTR* out, BOOL ok, const std::string& text) {
  *out = ok ? zo::BstrFromAnsi(text) : nullptr;
  return OkOrFalse(ok);
}

// The pool is built on the first call and lives until the program ends, so RegisterCustomEvent and
// UnregisterCustomEvent work on the same slots whichever CService object receives the call.
CCustomEventData& EventPool() {
  static CCustomEventData pool(0x3106, 0x310F);
  return pool;
}

// The version-control provider, bound on demand; NULL when none.
versionvault::IProvider* Provider() {
  // The partner table is looked at first, so BindPartner runs just when the slot is empty. The
  // pointer is borrowed: the callers here do not release it.
  auto* provider = static_cast<versionvault::IProvider*>(Shell().partners[kVersionControl]);
  if (!provider) provider = static_cast<versionvault::IProvider*>(BindPartner(kVersionControl));
  return provider;
}

// The file list of slots 48 and 49: a string or a list of strings.
StringArray FileList(VARIANT files) {
  // Text is tried first and becomes a one-entry list; anything else is read as an array. A variant
  // that yields no strings gives an empty list, over which the callers' loops simply do nothing.
  StringArray list;
  std::string one;
  if (VariantTOCString(files, one))
    list.push_back(one);
  else
    SafeArrayToStringArray(&files, list);
  return list;
}

// A vault operation on one file; its status follows the outcome.  The
// vault's members come in the order check-out, check-in, cancelled
// check-out: the members named get hand the file to its check-in (then
// ask who holds the file), the members named check-in to its cancelled
// check-out.
enum class VaultStep { kCheckOut, kGet, kCheckIn };

// Returns the vault's own outcome, while status is a separate result that may be null. Status 2
// means the file is held and 1 that it is not. A successful check-out stores 2 and a successful
// kCheckIn step stores 1; if either fails, status keeps its old value. The kGet step is the
// exception, because it asks the vault afresh.
BOOL RunVault(VaultStep step, const std::string& file, int* status) {
  // With no vault connected, the function leaves before status is touched, so the last known state
  // of the file stays in place.
  if (!GetProjectData().m_pVault) return BadArgument();
  BOOL done = FALSE;
  switch (step) {
    case VaultStep::kCheckOut:
      done = ArchiveCheckOutFile(file);
      break;
    case VaultStep::kGet:
      done = ArchiveCheckInFile(file);
      break;
    case VaultStep::kCheckIn:
      done = ArchiveCancelCheckOutFile(file);
      break;
  }
  // After a get the vault tells the status, whatever the get answered.
  if (step == VaultStep::kGet && status) {
    // The file counts as held only if the query answers S_OK and also names a holder. S_OK with an
    // empty holder gives 1, and so does a failed query, even if the file had status 2 before.
    std::string holder;
    *status = GetProjectData().m_pVault->QueryFileStatus(file, holder) == S_OK && !holder.empty() ? 2 : 1;
  }
  // This test has to follow the status query above, or a failed get would return before the status
  // was refreshed.
  if (!done) return FALSE;
  if (status && step == VaultStep::kCheckOut) *status = 2;
  if (status && step == VaultStep::kCheckIn) *status = 1;
  return TRUE;
}

// Looks the project up by name and runs the step on its project file, with m_vcState as the status
// to update. An unknown name records a last error, which the caller can fetch through
// get_LastErrorCode and get_LastErrorMessage.
BOOL RunVaultOnProject(VaultStep step, BSTR project) {
  COneProjectData* p = FindProject(TextOf(project).c_str());
  if (!p) {
    GetProjectData().SetLastError(kErrorNoProject, 5036);
    return FALSE;
  }
  return RunVault(step, p->m_projectFile, &p->m_vcState);
}

BOOL RunVaultOnSources(VaultStep step, BSTR project, VARIANT files) {
  COneProjectData* p = FindProject(TextOf(project).c_str());
  if (!p) {
    GetProjectData().SetLastError(kErrorNoProject, 5036);
    return FALSE;
  }
  // The loop below ignores what RunVault returns, so without this test a missing vault would end
  // in TRUE with no file handled.
  if (!GetProjectData().m_pVault) return BadArgument();
  // Each listed file of the project on its own; files it lacks are left
  // out, and a failed step leaves that file's status as it was.
  for (const std::string& file : FileList(files)) {
    COneSourceFile* source = p->FindSourceFile(file.c_str());
    if (!source) continue;
    // m_archiveStatus is a DWORD while RunVault writes through an int pointer, so the value
    // travels through a local. Loading it first matters: when the step fails and leaves the local
    // alone, the line after the call writes the old status back unchanged.
    int status = static_cast<int>(source->m_archiveStatus);
    RunVault(step, file, &status);
    source->m_archiveStatus = static_cast<DWORD>(status);
  }
  // TRUE says that the project and the vault were found, not that each file succeeded. A single
  // file's outcome shows in its m_archiveStatus, and an empty list also ends here.
  return TRUE;
}

// Slots 65 to 68: the listed projects and files to the provider.
HRESULT SelectedFilesToProvider(SccAction action, VARIANT projects, VARIANT files) {
  if (!WorkspaceOpen()) return S_FALSE;
  versionvault::IProvider* provider = Provider();
  if (!provider) return OkOrFalse(BadArgument());
  return OkOrFalse(RunSccAction(provider, action, FileList(projects), FileList(files)));
}

}  // namespace

namespace {

// The import's listing runs go through the build service's ReadMakefiles:
// the records arrive in a pointer array passed as a handle-table token.
BOOL ListMakefilesWithBuildService(const StringArray& lines, std::vector<ImportRecord>& records) {
  // The build service is taken as it stands in the partner table and is not bound on demand. If it
  // is absent, the listing fails with records untouched.
  auto* build = static_cast<compilerunner::IService*>(Shell().partners[kBuildService]);
  if (!build) return FALSE;
  CStringArray items;
  for (const std::string& line : lines) items.Add(CString(line.c_str()));
  VARIANT commandLines;
  VariantInit(&commandLines);
  // The leading :: names the global conversion function, which works on an MFC CStringArray; that
  // is why the lines were first copied from the StringArray into items.
  if (!InitStringSafeArray(&commandLines) || !::StringArrayToSafeArray(&commandLines, items)) return FALSE;
  CPtrArray found;
  // The variant below carries a 32-bit LONG, too narrow for a pointer in a 64-bit process. The
  // array's address is therefore registered under a token, and the number is passed instead.
  const std::uint32_t token = zw::TokenFromPointer(&found);
  LONG tokenValue = static_cast<LONG>(token);
  VARIANT target;
  VariantInit(&target);
  // The token goes by reference, so tokenValue and found must both stay alive until ReadMakefiles
  // returns.
  target.vt = VT_BYREF | VT_I4;
  target.plVal = &tokenValue;
  const HRESULT hr = build->ReadMakefiles(commandLines, target);
  // The token is given back as soon as the call is over, whatever hr says, because found is a
  // local and the table must not keep its address beyond this function.
  zw::ReleasePointerToken(token);
  if (commandLines.pparray && *commandLines.pparray) {
    SafeArrayDestroy(*commandLines.pparray);
    *commandLines.pparray = nullptr;
  }
  // Runs even when the call failed: records that were added before the failure still belong to
  // this function and would leak otherwise. The outcome is judged from hr after the loop.
  for (INT_PTR k = 0; k < found.GetSize(); ++k) {
    auto* record = static_cast<compilerunner::MakefileRecord*>(found[k]);
    // A std::string must not be built from a null pointer, so a missing name or value becomes an
    // empty text. The copies are made before the record's own buffers are freed below.
    records.push_back({record->code, record->name ? record->name : "", record->value ? record->value : ""});
    // Made by the build service with new, its texts with malloc.
    std::free(record->name);
    std::free(record->value);
    delete record;
  }
  return SUCCEEDED(hr) ? TRUE : FALSE;
}

// LoadMakefile and LoadMakefileEx call this before they use the importer, so that its listing runs
// have a function to go to. Repeating it just registers the same function again.
void BindMakefileListing() { SetMakefileLister(ListMakefilesWithBuildService); }

}  // namespace

HRESULT CService::OpenProject(VARIANT) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(ModelOpenProject());
}

HRESULT CService::Reserved8() { return S_OK; }
HRESULT CService::Reserved9() { return S_OK; }

// Draws into the tree window whose handle the caller passes as a LONG. The second argument of
// DrawView picks the view: 0 here, 1 in DrawDependencyView.
HRESULT CService::DrawFileView(LONG tree) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(GetProjectData().DrawView(HWND(tree), 0));
}

HRESULT CService::DrawDependencyView(LONG tree) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(GetProjectData().DrawView(HWND(tree), 1));
}

HRESULT CService::get_ProjectData(LONG code, VARIANT project, VARIANT argument, BSTR* result) {
  // The pointer is checked and the string set to null before any other exit, so a caller that
  // frees the result after S_FALSE never meets an uninitialised pointer. The other members with a
  // BSTR result keep the same order.
  if (!result) return E_POINTER;
  *result = nullptr;
  // Code 121 answers without a workspace; a code outside the table is
  // refused.
  if (code != 121 && !WorkspaceOpen()) return S_FALSE;
  // The exemption of 121 above concerns the workspace alone; the code still has to pass this
  // table, which it does through the range 100 to 126.
  if (!IsQueryCode(code)) return OkOrFalse(BadArgument());
  const std::string name = TextOf(project);
  std::string text;
  // Code 5 is read as code 0, so the two give the same answer. put_ProjectData has no such mapping
  // and hands 5 to the model as 5.
  return Answer(result, ModelGetProjectData(code == 5 ? 0 : code, name, argument, text), text);
}

HRESULT CService::put_ProjectData(LONG code, VARIANT project, VARIANT argument, BSTR value) {
  if (!WorkspaceOpen()) return S_FALSE;
  if (!IsChangeCode(code)) return OkOrFalse(BadArgument());
  return OkOrFalse(ModelPutProjectData(code, TextOf(project), argument, TextOf(value)));
}

HRESULT CService::GetProjectKey(VARIANT project, VARIANT section, VARIANT key, BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  if (!WorkspaceOpen()) return S_FALSE;
  std::string text;
  return Answer(value, ModelGetProjectKey(TextOf(project), TextOf(section), TextOf(key), text), text);
}

HRESULT CService::SetProjectKey(VARIANT project, VARIANT section, VARIANT key, BSTR value) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(ModelSetProjectKey(TextOf(project), TextOf(section), TextOf(key), TextOf(value)));
}

// Needs no open workspace, so the reason for a failed OpenWorkspace or conversion can still be
// fetched. It reads the model's last error without clearing it.
HRESULT CService::get_LastErrorCode(LONG* code) {
  if (!code) return E_POINTER;
  *code = static_cast<LONG>(GetProjectData().m_lastErrorCode);
  return S_OK;
}

HRESULT CService::AddLinkProject(VARIANT project, VARIANT linkProject) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(ModelAddLinkProject(TextOf(project), TextOf(linkProject)));
}

HRESULT CService::RemoveLinkProject(VARIANT project, VARIANT linkProject) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(ModelRemoveLinkProject(TextOf(project), TextOf(linkProject)));
}

HRESULT CService::GetItemPath(VARIANT items, BSTR* path) {
  if (!path) return E_POINTER;
  *path = nullptr;
  if (!WorkspaceOpen()) return S_FALSE;
  std::string text;
  return Answer(path, ModelGetItemPath(items, text), text);
}

HRESULT CService::GetItemPathEx(VARIANT items, BSTR* path) { return GetItemPath(items, path); }

HRESULT CService::CreateMakefile(VARIANT project) {
  if (!WorkspaceOpen()) return S_FALSE;
  CProjectData& model = GetProjectData();
  std::string name = TextOf(project);
  // An empty project name stands for the active project. If no project is active either, the
  // lookup below gets an empty name.
  if (name.empty()) name = model.m_activeProjectName;
  COneProjectData* p = FindProject(name.c_str());
  if (!p) {
    model.SetLastError(kErrorNoProject, 5036);
    return S_FALSE;
  }
  return OkOrFalse(model.CreateMakefile("", p->m_projectFile.c_str(), MakeLinked, nullptr, 0));
}

HRESULT CService::AddFile(VARIANT project, VARIANT files) {
  if (!WorkspaceOpen()) return S_FALSE;
  CProjectData& model = GetProjectData();
  std::string one;
  // The converted text is used just for the test: a single string goes to AddFile and anything
  // else to AddFiles as a list. In both cases the model receives the original variant.
  // AddFileToFolder chooses in the same way.
  if (VariantTOCString(files, one)) return OkOrFalse(model.AddFile(project, files));
  return OkOrFalse(model.AddFiles(project, &files, 0));
}

HRESULT CService::AddFileToFolder(VARIANT project, VARIANT folder, VARIANT files) {
  if (!WorkspaceOpen()) return S_FALSE;
  CProjectData& model = GetProjectData();
  std::string one;
  if (VariantTOCString(files, one)) return OkOrFalse(model.AddFileToFolder(project, folder, files));
  return OkOrFalse(model.AddFilesToFolder(project, folder, &files, 0));
}

HRESULT CService::DrawFileViewEx(LONG tree) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(GetProjectData().DrawFileViewEx(HWND(tree)));
}

HRESULT CService::AddTarget(VARIANT project, VARIANT copyFrom, VARIANT newConfiguration) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(GetProjectData().AddTarget(project, copyFrom, newConfiguration));
}

HRESULT CService::RemoveTarget(VARIANT project, VARIANT configuration) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(GetProjectData().RemoveTarget(project, configuration));
}

HRESULT CService::RemoveProject(VARIANT project) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(GetProjectData().RemoveProject(project));
}

HRESULT CService::ReloadProject(VARIANT project, VARIANT argument) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(ModelReloadProject(TextOf(project), argument));
}

HRESULT CService::get_FileData(LONG code, VARIANT items, VARIANT argument, BSTR* result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (!WorkspaceOpen()) return S_FALSE;
  if (!IsFileDataCode(code)) return OkOrFalse(BadArgument());
  CProjectData& model = GetProjectData();
  std::string text;
  BOOL ok;
  // The table above has already refused everything over 301, so this branch is reached by 300 and
  // 301 only.
  if (code >= 300) {
    // The counts take the list they are given; the caller frees its own.
    VARIANT list;
    VariantInit(&list);
    // VariantCopy duplicates an array the variant owns, so the model may consume the copy while
    // the caller's list stays whole. For a by-reference variant just the reference is copied, and
    // VariantClear then does not free what it points to.
    VariantCopy(&list, &items);
    ok = model.CountFileOutputs(code, argument, &list, text);
    VariantClear(&list);
  } else {
    ok = model.GetFileItemData(code, argument, items, text);
  }
  return Answer(result, ok, text);
}

HRESULT CService::AddFolder(VARIANT project, VARIANT section, VARIANT folder) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(GetProjectData().AddFolder(project, section, folder));
}

// Has no WorkspaceOpen test, since this is the call that brings a workspace in. Most members below
// answer S_FALSE until it has succeeded.
HRESULT CService::OpenWorkspace(VARIANT path) { return OkOrFalse(ModelOpenWorkspace(TextOf(path))); }

HRESULT CService::CloseWorkspace() {
  if (!WorkspaceOpen()) return S_FALSE;
  GetProjectData().CloseWorkspace();
  return S_OK;
}

HRESULT CService::SaveWorkspace(LONG ask) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(ModelSaveWorkspace(ask));
}

HRESULT CService::FindIncludeFile(LONG mode, BSTR file, BSTR folder, BSTR* path) {
  if (!path) return E_POINTER;
  *path = nullptr;
  if (!WorkspaceOpen()) return S_FALSE;
  std::string found;
  return Answer(path, ModelFindIncludeFile(static_cast<int>(mode), TextOf(file), TextOf(folder), found), found);
}

HRESULT CService::AddProject(VARIANT path) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(GetProjectData().AddProject(path));
}

HRESULT CService::SetItemText(VARIANT item, VARIANT text) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(ModelSetItemText(item, TextOf(text)));
}

namespace {

// Making a project only writes its files from the family's template: a new
// project that goes into a new workspace is made before that workspace is
// opened, so no open workspace is needed.
HRESULT Create(int kind, int flag, VARIANT* a1, VARIANT* a2, VARIANT* a3, VARIANT* a4, VARIANT* a5, VARIANT* a6) {
  // The six pointers are gathered so that one loop can refuse a null before a1 and a2 are
  // dereferenced, and so that the model gets them as one array in the order of the parameters.
  VARIANT* arguments[6] = {a1, a2, a3, a4, a5, a6};
  for (VARIANT* argument : arguments)
    if (!argument) return OkOrFalse(BadArgument());
  // Without a folder and a name the files would land in the current folder.
  std::string folder, name;
  // The first argument is the folder and the second the name; either one fails if it cannot be
  // read as text or is empty. The other four are passed on without a look at their contents.
  if (!VariantTOCString(*a1, folder) || folder.empty() || !VariantTOCString(*a2, name) || name.empty())
    return OkOrFalse(BadArgument());
  return OkOrFalse(ModelCreateProject(kind, arguments, flag));
}

}  // namespace

HRESULT CService::CreateProject(VARIANT* a1, VARIANT* a2, VARIANT* a3, VARIANT* a4, VARIANT* a5, VARIANT* a6) {
  return Create(0, 0, a1, a2, a3, a4, a5, a6);
}

HRESULT CService::CreateLibraryProject(VARIANT* a1, VARIANT* a2, VARIANT* a3, VARIANT* a4, VARIANT* a5, VARIANT* a6) {
  return Create(1, 0, a1, a2, a3, a4, a5, a6);
}

// The three creating members differ in the numbers they hand on: kind 0, 1 or 2, with flag 1 for
// this one and 0 for the other two.
HRESULT CService::CreateBlankProject(VARIANT* a1, VARIANT* a2, VARIANT* a3, VARIANT* a4, VARIANT* a5, VARIANT* a6) {
  return Create(2, 1, a1, a2, a3, a4, a5, a6);
}

// The model's answer is a number, and any non-zero value counts as success. No open workspace is
// required.
HRESULT CService::OpenFileByType(VARIANT path) { return OkOrFalse(GetProjectData().OpenFileByType(path) != 0); }

HRESULT CService::DeleteItems(VARIANT items) {
  if (!WorkspaceOpen()) return S_FALSE;
  CProjectData& model = GetProjectData();
  // A plain VT_I4 names one item and goes to DeleteItem. Every other type, a by-reference integer
  // included, is treated as a list.
  if (items.vt == VT_I4) return OkOrFalse(model.DeleteItem(items));
  return OkOrFalse(model.DeleteItems(&items));
}

// ---- Version control ----

HRESULT CService::CheckOutWorkspaceFile() {
  if (!WorkspaceOpen()) return S_FALSE;
  CProjectData& model = GetProjectData();
  // Passing the address of the model's status field lets RunVault update it directly, so
  // GetWorkspaceArchiveStatus reports the new state without asking the vault again.
  return OkOrFalse(RunVault(VaultStep::kCheckOut, model.m_workspacePath, &model.m_nWorkspaceArchiveStatus));
}

HRESULT CService::GetWorkspaceFile() {
  if (!WorkspaceOpen()) return S_FALSE;
  CProjectData& model = GetProjectData();
  return OkOrFalse(RunVault(VaultStep::kGet, model.m_workspacePath, &model.m_nWorkspaceArchiveStatus));
}

HRESULT CService::CheckInWorkspaceFile() {
  if (!WorkspaceOpen()) return S_FALSE;
  CProjectData& model = GetProjectData();
  return OkOrFalse(RunVault(VaultStep::kCheckIn, model.m_workspacePath, &model.m_nWorkspaceArchiveStatus));
}

HRESULT CService::CheckOutProjectFile(BSTR project) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(RunVaultOnProject(VaultStep::kCheckOut, project));
}

HRESULT CService::GetProjectFile(BSTR project) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(RunVaultOnProject(VaultStep::kGet, project));
}

HRESULT CService::CheckInProjectFile(BSTR project) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(RunVaultOnProject(VaultStep::kCheckIn, project));
}

HRESULT CService::CheckOutSourceFiles(BSTR project, VARIANT files) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(RunVaultOnSources(VaultStep::kCheckOut, project, files));
}

HRESULT CService::GetSourceFiles(BSTR project, VARIANT files) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(RunVaultOnSources(VaultStep::kGet, project, files));
}

HRESULT CService::CheckInSourceFiles(BSTR, VARIANT) { return S_OK; }

HRESULT CService::GetWorkspaceArchiveStatus(LONG* status) {
  if (!status) return E_POINTER;
  *status = GetProjectData().m_nWorkspaceArchiveStatus;
  return S_OK;
}

HRESULT CService::GetProjectArchiveStatus(BSTR project, LONG* status) {
  if (!status) return E_POINTER;
  // An unknown project is reported through the value -1 and not through the HRESULT, which is S_OK
  // either way. Callers have to look at the status itself.
  COneProjectData* p = FindProject(TextOf(project).c_str());
  *status = p ? p->m_vcState : -1;
  return S_OK;
}

HRESULT CService::GetFileArchiveStatus(BSTR project, BSTR file, LONG* status) {
  if (!status) return E_POINTER;
  *status = 0;
  // The outcome of the lookup is not passed on. The 0 stored before the call is what the caller
  // sees if the model writes nothing.
  GetProjectData().GetFileArchiveStatus(TextOf(project).c_str(), TextOf(file).c_str(), status);
  return S_OK;
}

HRESULT CService::get_LastErrorMessage(BSTR* text) {
  if (!text) return E_POINTER;
  *text = zo::BstrFromAnsi(GetProjectData().m_lastErrorText);
  return S_OK;
}

// ---- Project strings, files and conversion ----

HRESULT CService::get_ProjectString(BSTR project, BSTR section, VARIANT keys, VARIANT values) {
  if (!WorkspaceOpen()) return S_FALSE;
  StringArray keyList, valueList;
  if (!GetProjectData().GetProjectString(TextOf(project).c_str(), TextOf(section).c_str(), keyList, valueList))
    return S_FALSE;
  // The VARIANT parameters are copies, so the lists can reach the caller only through storage that
  // the variants point to. Both conversions come after the model has succeeded, so on S_FALSE the
  // caller's arrays are left as they were.
  StringArrayToSafeArray(&keys, keyList);
  StringArrayToSafeArray(&values, valueList);
  return S_OK;
}

HRESULT CService::put_ProjectString(BSTR project, BSTR section, VARIANT keys, VARIANT values) {
  if (!WorkspaceOpen()) return S_FALSE;
  StringArray keyList, valueList;
  SafeArrayToStringArray(&keys, keyList);
  SafeArrayToStringArray(&values, valueList);
  return OkOrFalse(
      GetProjectData().PutProjectString(TextOf(project).c_str(), TextOf(section).c_str(), keyList, valueList));
}

HRESULT CService::IsFileBuilt(BSTR project, BSTR configuration, BSTR file, LONG* result) {
  if (!result) return E_POINTER;
  *result =
      GetProjectData().IsFileExcluded(TextOf(project).c_str(), TextOf(configuration).c_str(), TextOf(file).c_str());
  return S_OK;
}

HRESULT CService::GetProjectCPU(LONG mode, BSTR projectFile, BSTR* family) {
  if (!family) return E_POINTER;
  *family = nullptr;
  std::string name;
  // Works from the path of a project file, not from a loaded project, and so needs no open
  // workspace.
  return Answer(family, GetArchivedProjectCPU(static_cast<int>(mode), TextOf(projectFile), name), name);
}

HRESULT CService::GetConvertFileList(BSTR oldProject, BSTR family, VARIANT files) {
  if (TextOf(oldProject).empty()) return OkOrFalse(BadArgument());
  CConvertProjectEx converter;
  StringArray list;
  if (!converter.GetConvertFileList(TextOf(oldProject), TextOf(family), list)) return S_FALSE;
  StringArrayToSafeArray(&files, list);
  return S_OK;
}
HRESULT CService::ConvertProject(BSTR oldProject, BSTR family, BSTR chip, LONG openReports) {
  if (TextOf(oldProject).empty()) return OkOrFalse(BadArgument());
  CConvertProjectEx converter;
  // The converter gets its two links to the host as callbacks, and both must be set before
  // ConvertProject is called. This one closes the workspace through the automation object; if
  // there is no such object, it answers S_OK, as there is nothing to close.
  converter.m_closeWorkspace = []() -> HRESULT {
    IDispatch* object = HostObject("Zelt.ZeltAuto");
    if (!object) return S_OK;
    zelt::IZeltAuto* automation = nullptr;
    HRESULT hr = object->QueryInterface(zelt::IID_IZeltAuto, reinterpret_cast<void**>(&automation));
    // The host object can be released at once, whether or not the query worked, because a
    // successful QueryInterface holds its own reference in automation. That one is released after
    // the call.
    object->Release();
    if (FAILED(hr) || !automation) return hr;
    hr = automation->CloseWorkspace();
    automation->Release();
    return hr;
  };
  converter.m_openFile = [](const std::string& path) {
    // Without a connected application the request to open a file is dropped silently, and the
    // conversion result does not depend on it. The string stays owned here and is freed after the
    // call.
    if (zaddin::IApplication* app = zaddin::State().app) {
      BSTR text = zo::BstrFromAnsi(path);
      LONG result = 0;
      app->OpenFile(text, 1, &result);
      SysFreeString(text);
    }
  };
  const int done = converter.ConvertProject(TextOf(oldProject), TextOf(family), TextOf(chip), openReports);
  const DWORD code = GetProjectData().m_lastErrorCode;
  // The top bit marks a failing HRESULT. A failed conversion whose last error is 0x80004005
  // returns exactly that, while one whose last error is 5, with the top bit clear, falls through
  // to S_FALSE. After a successful conversion the stored code is ignored.
  if (!done && code != 0 && (code & 0x80000000u) != 0) return static_cast<HRESULT>(code);
  return done ? S_OK : S_FALSE;
}

HRESULT CService::GetProjectFiles(BSTR project, BSTR configuration, VARIANT files) {
  if (!WorkspaceOpen()) return S_FALSE;
  StringArray list;
  if (!GetProjectData().GetProjectFiles(TextOf(project).c_str(), TextOf(configuration).c_str(), list)) return S_FALSE;
  StringArrayToSafeArray(&files, list);
  return S_OK;
}

HRESULT CService::RefreshFileView() {
  if (!WorkspaceOpen()) return S_FALSE;
  GetProjectData().RefreshFileView();
  return S_OK;
}

HRESULT CService::IsSourceControlActive(VARIANT_BOOL* active) {
  if (!active) return E_POINTER;
  *active = VARIANT_FALSE;
  versionvault::IProvider* provider = Provider();
  if (!provider) return S_FALSE;
  // Any answer other than S_OK, failing HRESULTs included, is folded into S_FALSE. The flag was
  // set to VARIANT_FALSE beforehand, so a missing provider reads as inactive.
  return provider->get_IsActive(active) == S_OK ? S_OK : S_FALSE;
}

HRESULT CService::RunSourceControl() {
  // Reads the partner slot directly instead of going through Provider(), so a provider that has
  // not been bound yet gives S_FALSE and is not started by this call. ShowSourceControlSetup does
  // the same.
  auto* provider = static_cast<versionvault::IProvider*>(Shell().partners[kVersionControl]);
  if (!provider) return S_FALSE;
  return provider->RunSourceControl() == S_OK ? S_OK : S_FALSE;
}

HRESULT CService::CheckOutSelectedFiles(VARIANT a, VARIANT b) {
  return SelectedFilesToProvider(SccAction::kCheckOut, a, b);
}

HRESULT CService::CheckInSelectedFiles(VARIANT a, VARIANT b) {
  return SelectedFilesToProvider(SccAction::kCheckIn, a, b);
}

HRESULT CService::UndoCheckOutSelectedFiles(VARIANT a, VARIANT b) {
  return SelectedFilesToProvider(SccAction::kUndoCheckOut, a, b);
}

HRESULT CService::AddSelectedFiles(VARIANT a, VARIANT b) { return SelectedFilesToProvider(SccAction::kAdd, a, b); }

HRESULT CService::GetProjectsAndConfigurations(LONG, VARIANT projects, VARIANT configurations) {
  if (!WorkspaceOpen()) return S_FALSE;
  StringArray names, lists;
  if (!GetProjectData().GetProjectsAndConfigurations(names, lists)) return S_FALSE;
  StringArrayToSafeArray(&projects, names);
  StringArrayToSafeArray(&configurations, lists);
  return S_OK;
}

HRESULT CService::GetProjectFileList(LONG fullPaths, BSTR project, VARIANT files) {
  if (!WorkspaceOpen()) return S_FALSE;
  StringArray list;
  if (!GetProjectData().GetProjectFileList(fullPaths, TextOf(project).c_str(), list)) return S_FALSE;
  StringArrayToSafeArray(&files, list);
  return S_OK;
}

HRESULT CService::ShowSourceControlSetup() {
  auto* provider = static_cast<versionvault::IProvider*>(Shell().partners[kVersionControl]);
  if (!provider) return S_FALSE;
  return provider->ShowSetup() == S_OK ? S_OK : S_FALSE;
}

HRESULT CService::GetMenuStatus(VARIANT projects, VARIANT files, VARIANT states) {
  if (!WorkspaceOpen()) return S_FALSE;
  if (!Shell().partners[kVersionControl]) return S_FALSE;
  // The array may come by value or by reference, and the flags tell which union member is valid.
  // VT_ARRAY with VT_BYREF reads through pparray, which may itself be null; VT_ARRAY alone uses
  // parray. Without VT_ARRAY there is no table, and the call is refused.
  SAFEARRAY* table = (states.vt & VT_ARRAY)
                         ? ((states.vt & VT_BYREF) ? (states.pparray ? *states.pparray : nullptr) : states.parray)
                         : nullptr;
  if (!table) return OkOrFalse(BadArgument());
  // The states are written into the caller's own array. No new one is made, so the caller has to
  // supply it already created.
  return OkOrFalse(GetProjectData().FillArchiveStatusTable(FileList(projects), FileList(files), table));
}

HRESULT CService::ProjectCommand(LONG code, VARIANT a, VARIANT b, VARIANT c) {
  if (!WorkspaceOpen()) return S_FALSE;
  if (!IsProjectCommandCode(code)) return OkOrFalse(BadArgument());
  return OkOrFalse(ModelProjectCommand(code, a, b, c));
}

HRESULT CService::LoadMakefile(VARIANT folder, VARIANT makefile, VARIANT family, VARIANT choice) {
  BindMakefileListing();
  CImportMakefile import;
  return OkOrFalse(import.Import(TextOf(folder), TextOf(makefile), TextOf(family), TextOf(choice)));
}

HRESULT CService::FindOldProjectFiles(VARIANT folder, VARIANT, VARIANT) {
  if (TextOf(folder).empty()) return OkOrFalse(BadArgument());
  CImportMakefile import;
  return OkOrFalse(import.CheckTargetFolder(TextOf(folder)));
}

HRESULT CService::LoadMakefileEx(VARIANT folder, VARIANT makefile, VARIANT files) {
  BindMakefileListing();
  CImportMakefile import;
  StringArray list;
  // Lists the files an import would use and returns them, where LoadMakefile performs the import.
  // The caller's array is filled only if the listing succeeds.
  if (!import.ListImportFiles(TextOf(folder), TextOf(makefile), list)) return S_FALSE;
  StringArrayToSafeArray(&files, list);
  return S_OK;
}

HRESULT CService::RegisterCustomEvent(LONG eventId, BSTR extensions, LONG* slotId, LONG* notifyId) {
  if (!slotId || !notifyId) return E_POINTER;
  *slotId = 0;
  *notifyId = 0;
  // The notifying side is given the pool before a slot is taken from it, so it can already look up
  // the event when registration returns. Repeated registrations pass the same pool.
  SetSourceEventPool(&EventPool());
  UINT slot = 0;
  // When the pool takes no further entry, both out values stay 0. On success slotId is the number
  // the pool chose, and notifyId is the fixed 0x3105, one below the 0x3106 with which the pool is
  // built.
  if (!EventPool().SetEventData(static_cast<DWORD>(eventId), TextOf(extensions).c_str(), &slot)) return S_FALSE;
  *slotId = static_cast<LONG>(slot);
  *notifyId = 0x3105;
  return S_OK;
}

HRESULT CService::UnregisterCustomEvent(LONG eventId) {
  // The entry is found by the caller's event id, the first argument of RegisterCustomEvent, and
  // not by the slot number that call returned.
  return EventPool().DelEventData(static_cast<DWORD>(eventId)) ? S_OK : S_FALSE;
}

// Leaves the route to the caller, where AddFile passes 0 for a list. A single string is not
// singled out here but goes to the list function as well.
HRESULT CService::AddFiles(VARIANT project, VARIANT files, LONG route) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(GetProjectData().AddFiles(project, &files, route));
}

HRESULT CService::AddFilesToFolder(VARIANT project, VARIANT folder, VARIANT files, LONG position) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(GetProjectData().AddFilesToFolder(project, folder, &files, position));
}

HRESULT CService::CreateCustomBuildMacroFile(BSTR project, BSTR configuration, VARIANT* names, VARIANT* values) {
  if (!WorkspaceOpen()) return S_FALSE;
  return OkOrFalse(GetProjectData().CreateCustomBuildMacroFile(TextOf(project).c_str(), TextOf(configuration).c_str(),
                                                               names, values));
}

HRESULT CService::IsVersionControlAvailable(VARIANT_BOOL* available) {
  if (!available) return E_POINTER;
  *available = VARIANT_FALSE;
  versionvault::IProvider* provider = Provider();
  if (!provider) return S_FALSE;
  // Asks whether the provider is configured, a separate question from the get_IsActive of
  // IsSourceControlActive. Here too the provider is bound on demand, and a missing one leaves the
  // flag false.
  return provider->get_IsConfigured(available) == S_OK ? S_OK : S_FALSE;
}

HRESULT CService::AnalyzeLinkCommandFile(BSTR project, BSTR configuration, BSTR symbol, LONG* value) {
  if (!value) return E_POINTER;
  *value = 0;
  if (!WorkspaceOpen()) return S_FALSE;
  std::string path;
  // The command file is found from the project and configuration, then parsed, then searched. Each
  // stage needs the one before it, and a failure at any of them leaves value at 0.
  if (!GetProjectData().GetLinkCommandFile(TextOf(project).c_str(), TextOf(configuration).c_str(), path))
    return S_FALSE;
  CAnalizeLinkCommandFile file;
  if (!file.Analize(path.c_str())) return S_FALSE;
  return OkOrFalse(file.GetSectionSymbol(TextOf(symbol).c_str(), value));
}

// The counterpart of AnalyzeLinkCommandFile for a file given by path: it needs no workspace and
// looks the symbol up with GetTopSymbol instead of GetSectionSymbol. A value of 0 alone does not
// show failure; the HRESULT does.
HRESULT CService::GetLinkCommandSymbol(BSTR file, BSTR symbol, LONG* value) {
  if (!value) return E_POINTER;
  *value = 0;
  CAnalizeLinkCommandFile analysis;
  if (!analysis.Analize(TextOf(file).c_str())) return S_FALSE;
  return OkOrFalse(analysis.GetTopSymbol(TextOf(symbol).c_str(), value));
}

HRESULT CService::GetLinkCommandFile(BSTR project, BSTR configuration, BSTR* path) {
  if (!path) return E_POINTER;
  *path = nullptr;
  if (!WorkspaceOpen()) return S_FALSE;
  std::string text;
  return Answer(path, GetProjectData().GetLinkCommandFile(TextOf(project).c_str(), TextOf(configuration).c_str(), text),
                text);
}

HRESULT CService::CopyProject(BSTR project) {
  if (!WorkspaceOpen()) return S_FALSE;
  COneProjectData* p = FindProject(TextOf(project).c_str());
  if (!p) return S_FALSE;
  CommandCopyProject command(p);
  // Execute answers 0 for success, the reverse of the BOOL that OkOrFalse expects, hence the
  // comparison. RenameProject relies on the same convention.
  return OkOrFalse(command.Execute() == 0);
}

HRESULT CService::RenameProject(BSTR project, BSTR newName) {
  if (!WorkspaceOpen()) return S_FALSE;
  COneProjectData* p = FindProject(TextOf(project).c_str());
  if (!p) return S_FALSE;
  CommandRenameProject command(p, TextOf(newName));
  return OkOrFalse(command.Execute() == 0);
}

}  // namespace projhub
