// The provider object: the client's members for the project service.
#include "kitbag/pathutil.h"
#include "oleaut/bstr.h"
#include "mfc/waitcursor.h"
#include "vault.h"
#include "win/crtpath.h"
#include "win/filesys.h"
#include "win/profile.h"

namespace versionvault {

namespace {

CCmdScc& Client() { return CCmdScc::Get(); }

// The file list sets the length; the other two are cut or padded with empty strings to match.
// Three files with one project give "p", "", "", and an empty project marks a file that has none
// yet.
SccLists ListsOf(const VARIANT& projects, const VARIANT& auxPaths, const VARIANT& files) {
  SccLists lists;
  lists.projects = ListOf(projects);
  lists.auxPaths = ListOf(auxPaths);
  lists.files = ListOf(files);
  const size_t n = lists.files.size();
  lists.projects.resize(n);
  lists.auxPaths.resize(n);
  return lists;
}

// S_FALSE is a success code in COM, so SUCCEEDED accepts it too. Callers that need to know whether
// the call worked must compare with S_OK.
HRESULT Answer(bool ok) { return ok ? S_OK : S_FALSE; }

// Check out (kind 2), check in and undo (kind 1) after the selection.
HRESULT DialogOperation(const VARIANT& projects, const VARIANT& auxPaths, const VARIANT& files, int kind, UINT text,
                        int operation) {
  if (!Client().active()) return S_FALSE;
  SccLists lists;
  {
    // The inner block ends the wait cursor before the selection dialog opens.
    CWaitCursor wait;
    lists = ListsOf(projects, auxPaths, files);
    SccLists filtered = lists;
    // If the status check fails, the full list is offered instead of an empty one.
    if (Client().FilterByStatus(filtered, kind)) lists = filtered;
  }
  SccLists chosen;
  int keep = 0;
  // A cancel gives S_FALSE before the provider is asked to change a file.
  if (SelectFiles(lists, text, chosen, keep) != IDOK) return S_FALSE;
  // Option 0x1000 is passed for a check-in with the box ticked; otherwise the options are 0.
  const LONG options = operation == kSccCheckIn && keep ? 0x1000 : 0;
  CWaitCursor wait;
  Client().ExecuteGrouped(chosen, operation, options);
  // ExecuteGrouped reports no result, so S_OK says that the chosen files were handed over, not
  // that the provider accepted them. An empty choice also ends here.
  return S_OK;
}

}  // namespace

HRESULT CProvider::get_IsActive(VARIANT_BOOL* active) {
  if (!active) return E_POINTER;
  *active = Client().active() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// The provider's own result is dropped: S_OK means that the request was passed on.
HRESULT CProvider::RunSourceControl() {
  if (!Client().active()) return S_FALSE;
  Client().scc().RunScc(Client().owner());
  return S_OK;
}

// Leaves the project open. QueryFileStatus relies on it, and CloseSourceControlProject ends it.
// Strings are cut to 1023 characters, which with the terminator fill the 1024 bytes of the
// client's buffers.
HRESULT CProvider::OpenSourceControlProject(BSTR user, BSTR sccProject, BSTR localPath, BSTR auxPath) {
  if (!Client().active()) return S_FALSE;
  return Answer(Client().scc().OpenProject(Client().owner(), AnsiOf(user, 1023), AnsiOf(sccProject, 1023),
                                           AnsiOf(localPath, 1023), AnsiOf(auxPath, 1023), "", nullptr, 1) == 0);
}

// Differs from OpenSourceControlProject in two ways: an empty user is replaced by the client's
// user, and the last argument is 2 instead of 1.
HRESULT CProvider::BindSourceControlProject(BSTR user, BSTR sccProject, BSTR localPath, BSTR auxPath) {
  if (!Client().active()) return S_FALSE;
  std::string name = AnsiOf(user, 1023);
  if (name.empty()) name = Client().user();
  return Answer(Client().scc().OpenProject(Client().owner(), name, AnsiOf(sccProject, 1023), AnsiOf(localPath, 1023),
                                           AnsiOf(auxPath, 1023), "", nullptr, 2) == 0);
}

HRESULT CProvider::CloseSourceControlProject() {
  if (!Client().active()) return S_FALSE;
  return Answer(Client().scc().CloseProject() == 0);
}

// Needs a project opened beforehand, because the query runs on the open project's context. The
// status is preset to -1, and that value remains when the call returns S_FALSE.
HRESULT CProvider::QueryFileStatus(BSTR file, LONG* status) {
  if (!status) return E_POINTER;
  *status = -1;
  if (!Client().active()) return S_FALSE;
  LONG s = 0;
  const std::string path = AnsiOf(file);
  if (Client().scc().QueryInfo(path.c_str(), &s) != 0) return S_FALSE;
  *status = s;
  return S_OK;
}

// Kind 2 offers files that are controlled and carry no other status bit, so files already checked
// out do not appear.
HRESULT CProvider::CheckOut(VARIANT projects, VARIANT auxPaths, VARIANT files) {
  return DialogOperation(projects, auxPaths, files, 2, 5251, kSccCheckOut);
}

// Kind 1 offers files that the provider reports as checked out; UndoCheckOut uses the same filter.
HRESULT CProvider::CheckIn(VARIANT projects, VARIANT auxPaths, VARIANT files) {
  return DialogOperation(projects, auxPaths, files, 1, 5252, kSccCheckIn);
}

HRESULT CProvider::UndoCheckOut(VARIANT projects, VARIANT auxPaths, VARIANT files) {
  return DialogOperation(projects, auxPaths, files, 1, 5253, kSccUndo);
}

HRESULT CProvider::AddFiles(VARIANT projects, VARIANT auxPaths, VARIANT files) {
  if (!Client().active()) return S_FALSE;
  SccLists lists;
  {
    CWaitCursor wait;
    lists = ListsOf(projects, auxPaths, files);
    SccLists filtered = lists;
    // Kind 0 keeps files without a project and files that the provider reports as unknown,
    // uncontrolled with status 0, or deleted.
    if (Client().FilterByStatus(filtered, 0)) lists = filtered;
  }
  SccLists chosen;
  int keep = 0;
  if (SelectFiles(lists, 5254, chosen, keep) != IDOK || chosen.size() == 0) return S_FALSE;
  // Taken before the loop because OpenAndQuery changes the current directory, while all files have
  // to be opened with the same local folder.
  const std::string local = CurrentFolder();
  std::string project, aux;
  bool haveProject = false;
  for (size_t i = 0; i < chosen.size(); ++i) {
    // In this call the auxPaths entries name the settings file that belongs to each file; the
    // provider's auxiliary path comes from GetProjPath.
    const std::string& settings = chosen.auxPaths[i];
    const std::string& file = chosen.files[i];
    // The project is asked for once, at the first chosen file, and the answer serves the remaining
    // ones. GetProjPath writes it into project and aux. A failure here returns before a file is
    // added or a setting written.
    if (!haveProject) {
      project = chosen.projects[i].empty() ? kbg::StemOf(settings) : std::string();
      BOOL isNew = TRUE;
      if (Client().scc().GetProjPath(Client().owner(), Client().user(), project, local, aux, FALSE, &isNew) != 0)
        return S_FALSE;
      haveProject = true;
    }
    LONG status = 0;
    // A failure in the middle ends the call, but files handled before it stay added and recorded.
    if (!Client().OpenAndQuery(project, local, aux, file, status)) return S_FALSE;
    // Files with another status are not added again, but their project is still recorded below.
    if (status == -1 || status == 0) {
      SccLists one;
      one.projects = {project};
      one.auxPaths = {aux};
      one.files = {file};
      Client().ExecuteGrouped(one, kSccAdd);
    }
    CString section;
    // The section is named by the path from the settings file to the file, which gives each file
    // its own pair of entries.
    CreateShortCutPath(settings.c_str(), file.c_str(), section);
    ::WritePrivateProfileStringA(section, "SCC_Project_Name", project.c_str(), settings.c_str());
    ::WritePrivateProfileStringA(section, "SCC_Aux_Path", aux.c_str(), settings.c_str());
  }
  return S_OK;
}

HRESULT CProvider::QueryFilesStatus(VARIANT projects, VARIANT auxPaths, VARIANT files, VARIANT statuses) {
  if (!Client().active()) return S_FALSE;
  // The VARIANT points to plain LONG values and carries no count, so the caller must provide room
  // for at least as many as there are files.
  if (statuses.vt != (VT_BYREF | VT_I4) || !statuses.plVal) return E_INVALIDARG;
  LONG* out = statuses.plVal;
  const SccLists lists = ListsOf(projects, auxPaths, files);
  // Collects neighbouring files of one project, so that they are queried together. runStart is the
  // output index of its first file.
  SccLists run;
  size_t runStart = 0;
  CWaitCursor wait;
  for (size_t i = 0; i < lists.size(); ++i) {
    if (lists.projects[i].empty()) {
      // Projects A, A, "", B give this path: the empty entry flushes the two A files to out[0] and
      // out[1], out[2] becomes 0, and B starts a new run at 3. QueryRun empties the run and
      // ignores one that is already empty.
      Client().QueryRun(run, out + runStart);
      out[i] = 0;
      runStart = i + 1;
      continue;
    }
    if (run.size() > 0 && run.projects.back() != lists.projects[i]) {
      Client().QueryRun(run, out + runStart);
      runStart = i;
    }
    if (run.size() == 0) runStart = i;
    run.Append(lists, i);
  }
  // The last run has no following entry to flush it, so it is done here.
  Client().QueryRun(run, out + runStart);
  return S_OK;
}

HRESULT CProvider::ShowSetup() {
  // Setup opens when either flag is set: active tells that the client started, cooperate is the
  // stored setting. The dialog's answer is not passed on, so a cancel gives S_OK too.
  if (!Client().active() && !Client().cooperate()) return S_FALSE;
  ShowSetupDialog();
  return S_OK;
}

HRESULT CProvider::get_IsConfigured(VARIANT_BOOL* configured) {
  if (!configured) return E_POINTER;
  *configured = Client().cooperate() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// ---- dispatch tables

const zo::DispatchTable& DispatchTableOf(IProvider*) {
  // Built on first use and kept for the life of the program, so the returned reference stays
  // valid. The unnamed pointer parameter only selects the overload. The type lists must follow the
  // parameter order of the interface methods.
  static const zo::DispatchTable table(
      "IProvider", IID_IProvider,
      {
          zo::PropGet<&IProvider::get_IsActive, VT_BOOL | VT_BYREF>("IsActive", {"active"}),
          zo::Method<&IProvider::RunSourceControl>("RunSourceControl"),
          zo::Method<&IProvider::OpenSourceControlProject, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR>(
              "OpenSourceControlProject", {"user", "sccProject", "localPath", "auxPath"}),
          zo::Method<&IProvider::BindSourceControlProject, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR>(
              "BindSourceControlProject", {"user", "sccProject", "localPath", "auxPath"}),
          zo::Method<&IProvider::CloseSourceControlProject>("CloseSourceControlProject"),
          zo::Method<&IProvider::QueryFileStatus, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut>("QueryFileStatus",
                                                                                        {"file", "status"}),
          zo::Method<&IProvider::CheckOut, VT_VARIANT, VT_VARIANT, VT_VARIANT>("CheckOut",
                                                                               {"projects", "auxPaths", "files"}),
          zo::Method<&IProvider::CheckIn, VT_VARIANT, VT_VARIANT, VT_VARIANT>("CheckIn",
                                                                              {"projects", "auxPaths", "files"}),
          zo::Method<&IProvider::UndoCheckOut, VT_VARIANT, VT_VARIANT, VT_VARIANT>("UndoCheckOut",
                                                                                   {"projects", "auxPaths", "files"}),
          zo::Method<&IProvider::AddFiles, VT_VARIANT, VT_VARIANT, VT_VARIANT>("AddFiles",
                                                                               {"projects", "auxPaths", "files"}),
          zo::Method<&IProvider::QueryFilesStatus, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT>(
              "QueryFilesStatus", {"projects", "auxPaths", "files", "statuses"}),
          zo::Method<&IProvider::ShowSetup>("ShowSetup"),
          zo::PropGet<&IProvider::get_IsConfigured, VT_BOOL | VT_BYREF>("IsConfigured", {"configured"}),
      });
  return table;
}

const zo::DispatchTable& DispatchTableOf(IService*) {
  static const zo::DispatchTable table(
      "IService", IID_IService,
      {
          zo::Method<&IService::ShowSettings>("ShowSettings"),
          zo::Method<&IService::CheckOut, VT_VARIANT>("CheckOut", {"files"}),
          zo::Method<&IService::CheckIn, VT_VARIANT>("CheckIn", {"files"}),
          zo::Method<&IService::CancelCheckOut, VT_VARIANT>("CancelCheckOut", {"files"}),
          zo::Method<&IService::GetLockSummary, VT_BSTR, VT_VARIANT, VT_I4 | VT_BYREF | zo::kOut>(
              "GetLockSummary", {"project", "files", "state"}),
          zo::Method<&IService::GetFileInfo, VT_BSTR, VT_BSTR | VT_BYREF | zo::kRetval>("GetFileInfo",
                                                                                        {"file", "answer"}),
          zo::Method<&IService::QueryFileStatus, VT_BSTR, VT_BSTR | VT_BYREF | zo::kRetval>("QueryFileStatus",
                                                                                            {"file", "answer"}),
          zo::Method<&IService::GetFilesInfo, VT_VARIANT, VT_VARIANT | VT_BYREF>("GetFilesInfo", {"files", "lines"}),
          zo::Method<&IService::QueryFolderStatus, VT_BSTR, VT_VARIANT | VT_BYREF>("QueryFolderStatus",
                                                                                   {"folder", "lines"}),
      });
  return table;
}

}  // namespace versionvault
