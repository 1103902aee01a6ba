/*
 * Opens, saves, closes and edits workspaces (.zws) and the projects (.zpr) and profiles entered in
 * them. Settings are read and changed in the copies held by copies_, which go back to the files on
 * a save; some profile links are also written to disk at once. OpenWorkspace closes the workspace
 * already open, checks the locks, fills projects_ and passes the primary project to
 * SetActiveProject, which can itself lead back to OpenWorkspace for a project outside the open
 * workspace. workspaceOpen_, workspacePath_, activeProject_ and readOnly_ carry the state between
 * calls, and add-ins are asked or told through Notify.
 */
#include "zelt/workspacemgr.h"

#include <stdexcept>

#include "mfc/commdlg.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/identity.h"
#include "win/kernel.h"
#include "win/pathmap.h"
#include "win/profile.h"
#include "win/process.h"
#include "win/registry.h"
#include "zelt/dispanswer.h"
#include "zelt/hostutil.h"
#include "zelt/mainframe.h"
#include "zelt/menuops.h"
#include "zelt/notify.h"
#include "zelt/servermgr.h"
#include "zelt/wsdialogs.h"
#include "zelt/zeltapp.h"
#include "zelthost/errorbox.h"
#include "zelthost/filecheck.h"
#include "zelthost/wspath.h"

namespace zelt {

namespace {

constexpr const char* kLockTopic = "html\\FRM_DLG_LocFile.htm";
constexpr const char* kReadOnlyTopic = "html\\FAQ_COM_GuideDirectory.htm";

// Tests the attributes alone, so a folder counts as existing too. Where the content matters, the
// callers use CheckSettingsFile instead.
bool Exists(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string NameOf(const std::string& path) { return CSplitpath(path).GetName(); }

// Swaps the extension and keeps folder and name: C:\w\a.zws with ".zwa" gives C:\w\a.zwa. ext has
// to bring its own dot.
std::string StateFileOf(const std::string& path, const char* ext) {
  return CSplitpath(path).GetPathWithoutExtension() + ext;
}

std::string ProjectStateFile(const std::string& project) { return StateFileOf(project, ".zpa"); }

// Appended after the extension, so a.zws and a.zpr in one folder get separate locks, a.zws.LOC and
// a.zpr.LOC.
std::string LockOf(const std::string& path) { return path + ".LOC"; }

// A folder compared as the user sees it: one trailing backslash dropped.
std::string FolderKey(std::string folder) {
  // The length test keeps a drive root whole: "C:\work\" becomes "C:\work", but "C:\" has three
  // characters and stays, because "C:" alone means the current folder of that drive.
  if (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

// Blank lines are dropped and the last line needs no line feed: "a\n\nb" gives "a" and "b", and
// empty text gives an empty list. Used on the key lists that the profile reads return for a null
// key.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Compares whole entries without regard to case or surrounding blanks: "zbp, zdp" holds "ZDP" but
// not "zd".
bool ListHolds(const std::string& list, const std::string& entry, char separator) {
  std::string token;
  for (int i = 0; zhost::ExtractToken(list, i, separator, token); ++i)
    if (EqualNoCase(Trim(token), entry)) return true;
  return false;
}

// Null when there is no frame or it is of another class; callers test the result before they touch
// the combo or the bars.
CMainFrame* Frame(CFrameWnd* frame) { return dynamic_cast<CMainFrame*>(frame); }

// Empty when the name cannot be read. StaleLock then has nothing to compare the holder with and
// treats the lock as held.
std::string ComputerName() {
  char name[256] = {};
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) ? std::string(name) : std::string();
}

// A lock file names its holder, "<process id> <computer name>", so that one
// left by a program that ended can be told from one in use.
void CreateLockFile(const std::string& path) {
  // CREATE_NEW fails when the file is already there, so a lock made by another program between the
  // caller's test and this call is not overwritten. A failure is silent here; CreateLockFiles
  // looks for the file afterwards when it needs to know.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, HANDLE());
  if (h == INVALID_HANDLE_VALUE) return;
  const std::string holder = std::to_string(GetCurrentProcessId()) + " " + ComputerName();
  DWORD written = 0;
  WriteFile(h, holder.data(), static_cast<DWORD>(holder.size()), &written, nullptr);
  CloseHandle(h);
}

// Left by a process of this computer that no longer runs.  An empty lock,
// or one of another computer, is held.
bool StaleLock(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, HANDLE());
  // A lock that cannot be opened counts as held, as does each other doubtful case below. Only a
  // full match of holder, computer and ended process makes it stale.
  if (h == INVALID_HANDLE_VALUE) return false;
  char text[300] = {};
  DWORD got = 0;
  ReadFile(h, text, sizeof text - 1, &got, nullptr);
  CloseHandle(h);
  const std::string holder(text, got);
  const size_t blank = holder.find(' ');
  // The process id stands before the first blank. A DWORD has at most ten decimal digits, so a
  // longer first word is no process id; no blank, or one at the very start, means the text is not
  // in the form CreateLockFile writes.
  if (blank == std::string::npos || blank == 0 || blank > 10) return false;
  DWORD pid = 0;
  // With "4711 PC7" blank is 4, the loop builds 4, 47, 471, 4711, and the rest after the blank,
  // "PC7", is compared with this computer's name.
  for (size_t i = 0; i < blank; ++i) {
    if (holder[i] < '0' || holder[i] > '9') return false;
    pid = pid * 10 + static_cast<DWORD>(holder[i] - '0');
  }
  const std::string computer = ComputerName();
  // The process is looked up only after the computer matched, since an id from another computer
  // says nothing about the processes here.
  return !computer.empty() && EqualNoCase(holder.substr(blank + 1), computer) && !zw::ProcessAlive(pid);
}

// A lock file is there and held; a stale one is removed.
bool LockHeld(const std::string& lock) {
  if (!Exists(lock)) return false;
  if (StaleLock(lock)) DeleteFileA(lock.c_str());
  // Asked again after the delete: a stale lock that could not be removed still counts as held.
  return Exists(lock);
}

// Why a file cannot be used, as a person reads it; "" when it can.
std::string ProblemText(zhost::FileProblem problem) {
  using P = zhost::FileProblem;
  switch (problem) {
    case P::None:
      return {};
    case P::Missing:
      return HostString(13283);
    case P::Folder:
      return HostString(13284);
    case P::Special:
      return HostString(13285);
    case P::TooLarge:
      return HostString(13286);
    case P::Unreadable:
      return HostString(13287);
    case P::Empty:
      return HostString(13288);
    case P::NotText:
      return HostString(13289);
    case P::CutShort:
      return HostString(13290);
    case P::NoSettings:
      return HostString(13291);
    case P::OtherKind:
      return HostString(13292);
  }
  // Reached only for a value outside the cases above, which then reads as no problem.
  return {};
}

// The help box's topic while it is shown.
std::string g_helpTopic;

void HelpBoxCallback(LPHELPINFO) { ShowHostHelpTopic(g_helpTopic.c_str()); }

}  // namespace

// ------------------------------------------------------------------ CProjectNames

std::string CProjectNames::GetName(int index) const { return NameOf(GetPath(index)); }

// The reference points into paths_ and is good only until the list changes. Callers that go on to
// switch projects take a copy first. An index outside 0 to GetSize() - 1 throws.
const std::string& CProjectNames::GetPath(int index) const {
  if (index < 0 || index >= GetSize()) throw std::invalid_argument("project index");
  return paths_[static_cast<size_t>(index)];
}

// Later projects move down by one, so indexes found earlier must be looked up again.
void CProjectNames::RemoveAt(int index) {
  if (index < 0 || index >= GetSize()) throw std::invalid_argument("project index");
  paths_.erase(paths_.begin() + index);
}

void CProjectNames::SetAt(int index, const std::string& path) {
  if (index < 0 || index >= GetSize()) throw std::invalid_argument("project index");
  paths_[static_cast<size_t>(index)] = path;
}

// Compares file names without folder or extension and returns the first match, or -1. Use FindPath
// when two projects of the same name in different folders must be told apart.
int CProjectNames::FindName(const std::string& name) const {
  for (int i = 0; i < GetSize(); ++i)
    if (EqualNoCase(GetName(i), name)) return i;
  return -1;
}

int CProjectNames::FindPath(const std::string& path) const {
  for (int i = 0; i < GetSize(); ++i)
    if (EqualNoCase(paths_[static_cast<size_t>(i)], path)) return i;
  return -1;
}

// Up to ten files are listed in full, one on a line. From eleven on only the first two and the
// last two appear around "...", which keeps the box to a readable height: for 12 files those are
// numbers 1, 2, 11 and 12. text follows the list.
std::string BuildFileListMessage(const std::vector<std::string>& files, const std::string& text) {
  std::string message;
  if (files.size() <= 10) {
    for (const std::string& f : files) message += f + "\n";
  } else {
    message = files[0] + "\n" + files[1] + "\n...\n" + files[files.size() - 2] + "\n" + files.back() + "\n";
  }
  return message + text;
}

// ------------------------------------------------------------------ manager

IMPLEMENT_DYNCREATE(CMySECWorkspaceMgrEx, SECWorkspaceManagerEx)

BEGIN_MESSAGE_MAP(CMySECWorkspaceMgrEx, SECWorkspaceManagerEx)
ON_COMMAND(ID_WORKSPACE_OPEN, OnOpenWorkspaceCmd)
ON_COMMAND(ID_WORKSPACE_SAVE, OnSaveWorkspaceCmd)
ON_COMMAND(ID_WORKSPACE_CLOSE, OnCloseWorkspaceCmd)
ON_UPDATE_COMMAND_UI(ID_WORKSPACE_SAVE, OnUpdateWorkspaceOpen)
ON_UPDATE_COMMAND_UI(ID_WORKSPACE_CLOSE, OnUpdateWorkspaceOpen)
ON_UPDATE_COMMAND_UI(ID_WORKSPACE_MRU_FIRST, OnUpdateRecentWorkspaces)
ON_COMMAND_RANGE(ID_PROJECT_FIRST, ID_PROJECT_LAST, OnProjectCmd)
ON_COMMAND(ID_PROJECT_MORE, OnMoreProjects)
END_MESSAGE_MAP()

CMySECWorkspaceMgrEx::CMySECWorkspaceMgrEx() = default;

// Takes back the sink that Initialize installed, so that file errors raised after the manager is
// gone are no longer sent to it.
CMySECWorkspaceMgrEx::~CMySECWorkspaceMgrEx() { zhost::SetErrorSink(nullptr); }

// Returns FALSE, with no sink installed and no list loaded, when the base class fails. The stored
// list size is read and applied before LoadRecentList, so the list is loaded under the size the
// user chose.
BOOL CMySECWorkspaceMgrEx::Initialize(CFrameWnd* pFrame, LPCSTR lpszRegBase, BOOL bRegistryMode) {
  m_strDefExt = "zws";
  if (!SECWorkspaceManagerEx::Initialize(pFrame, lpszRegBase, bRegistryMode)) return FALSE;
  // The copies' file errors (a full disk, a file that cannot be replaced) in a box over the frame.
  zhost::SetErrorSink([](const std::string& text) {
    // Looked up at each call, not kept: an error may arrive when there is no application object,
    // and the plain box without an owner is then used.
    CZeltApp* app = GetZeltApp();
    if (app)
      app->ShowMessage(text, MB_OK | MB_ICONERROR);
    else
      MessageBoxA(HWND(), text.c_str(), "Zelt", MB_OK | MB_ICONERROR);
  });
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, GetRecentListKey(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    // A value that is missing or not a REG_DWORD leaves the member as it was, so its initial value
    // acts as the default.
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegQueryValueExA(key, "LastActive", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD)
      lastActive_ = value;
    // RegQueryValueExA stores the number of bytes it returned in size, so it is set back to the
    // buffer's size before the next query.
    size = sizeof value;
    if (RegQueryValueExA(key, "List", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD)
      recentSize_ = value;
    RegCloseKey(key);
  }
  SetRecentListSize(static_cast<int>(recentSize_));
  LoadRecentList();
  return TRUE;
}

CString CMySECWorkspaceMgrEx::GetRecentListName() const {
  return m_bUseToolkitListName ? SECWorkspaceManagerEx::GetRecentListName() : CString("Recent Workspace List");
}

// The return value tells about the list alone; the two settings beside it are written whether or
// not the list was saved.
BOOL CMySECWorkspaceMgrEx::SaveRecentList() {
  BOOL saved = SECWorkspaceManagerEx::SaveRecentList();
  WriteLastActive(lastActive_);
  WriteRecentListSize(recentSize_);
  return saved;
}

static void WriteManagerDword(const CString& keyName, const char* name, DWORD value) {
  HKEY key;
  // Opens the key when it exists and creates it otherwise, so the first write for a new user works
  // as well. If both fail the value stays in memory only and the caller is not told.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyName, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS &&
      RegCreateKeyA(HKEY_CURRENT_USER, keyName, &key) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

void CMySECWorkspaceMgrEx::WriteRecentListSize(DWORD size) {
  recentSize_ = size;
  // The running list takes the new size at once; the registry value is for the next Initialize.
  SetRecentListSize(static_cast<int>(size));
  WriteManagerDword(GetRecentListKey(), "List", size);
}

void CMySECWorkspaceMgrEx::WriteLastActive(DWORD flag) {
  lastActive_ = flag;
  WriteManagerDword(GetRecentListKey(), "LastActive", flag);
}

BOOL CMySECWorkspaceMgrEx::OpenMostRecentWorkspace() {
  if (m_recentList.empty()) return FALSE;
  // A copy, so the argument does not point into the list that OpenWorkspace adds to at its end.
  CString first = m_recentList.front();
  return OpenWorkspace(first);
}

void CMySECWorkspaceMgrEx::OnUpdateRecentWorkspaces(CCmdUI* pCmdUI) {
  std::vector<std::string> entries;
  for (const CString& path : m_recentList) entries.push_back(static_cast<LPCSTR>(path));
  FillRecentMenu(pCmdUI, ID_WORKSPACE_MRU_FIRST, ID_WORKSPACE_MRU_LAST, entries, HostString(ID_WORKSPACE_MRU_FIRST));
}

// strPath goes in as the suggested file and comes out as the chosen one; it is unchanged when the
// user cancels. An existing file is required only for opening, while saving asks before it
// overwrites.
BOOL CMySECWorkspaceMgrEx::PromptWorkspaceFile(BOOL bSave, CString& strPath) {
  std::string filter = HostString(13208) + HostString(13206);
  DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | (bSave ? 0 : OFN_FILEMUSTEXIST);
  CFileDialog dlg(bSave ? FALSE : TRUE, "zws", strPath.IsEmpty() ? nullptr : static_cast<LPCSTR>(strPath), flags,
                  filter.c_str(), m_pFrame);
  dlg.m_ofn.lpstrTitle = bSave ? "Save Workspace" : "Open Workspace";
  if (dlg.DoModal() != IDOK) return FALSE;
  strPath = dlg.GetPathName();
  return TRUE;
}

// ------------------------------------------------------------------ helpers

BOOL CMySECWorkspaceMgrEx::NormaliseWorkspacePath(std::string& path) const {
  // An empty path stands for the open workspace and fails when there is none. Other paths get the
  // extension when it is not there yet: "C:\w\a" becomes "C:\w\a.zws", and "C:\w\a.txt" becomes
  // "C:\w\a.txt.zws". The file itself is not looked at.
  if (path.empty()) {
    if (!workspaceOpen_) return FALSE;
    path = workspacePath_;
  }
  if (!EqualNoCase(CSplitpath(path).GetExtension(), "zws")) path += ".zws";
  return TRUE;
}

BOOL CMySECWorkspaceMgrEx::NormaliseProjectPath(std::string& path) const {
  if (path.empty()) {
    if (activeProject_.empty()) return FALSE;
    path = activeProject_;
  }
  if (!EqualNoCase(CSplitpath(path).GetExtension(), "zpr")) path += ".zpr";
  return TRUE;
}

std::string CMySECWorkspaceMgrEx::WorkspaceStateFile() const { return StateFileOf(workspacePath_, ".zwa"); }

BOOL CMySECWorkspaceMgrEx::Notify(LONG id, const std::string& v1, const VARIANT* v2) {
  CZeltApp* app = GetZeltApp();
  CServerManager* manager = app ? app->GetManager() : nullptr;
  // Without an application or a server manager nobody can object, so the answer is TRUE. The
  // queries before closing then pass.
  if (!manager) return TRUE;
  VARIANT first = answer::BstrVariant(v1);
  VARIANT empty;
  VariantInit(&empty);
  // v2 stays the caller's: it is handed on as it is and not cleared here, whereas the string built
  // from v1 is freed after the call.
  BOOL result = manager->NotifyAll(id, first, v2 ? *v2 : empty);
  VariantClear(&first);
  return result;
}

int CMySECWorkspaceMgrEx::ShowHelpBox(UINT id, const std::string& text, UINT style, const char* topic) {
  std::string message = HostString(id);
  if (!text.empty()) message += "\n" + text;
  return ShowHelpText(message, style, topic);
}

int CMySECWorkspaceMgrEx::ShowFileListBox(UINT id, const std::vector<std::string>& files, UINT style) {
  return ShowHelpText(BuildFileListMessage(files, HostString(id)), style, kReadOnlyTopic);
}

int CMySECWorkspaceMgrEx::ShowHelpText(const std::string& message, UINT style, const char* topic) {
  CZeltApp* app = GetZeltApp();
  // Must be set before the box is shown, since HelpBoxCallback reads it when the user asks for
  // help. topic is assigned to a std::string and so must not be null.
  g_helpTopic = topic;
  MSGBOXPARAMSA params{};
  params.cbSize = sizeof params;
  params.hwndOwner = app ? app->MainWindow() : HWND();
  params.lpszText = message.c_str();
  params.lpszCaption = "Zelt";
  params.dwStyle = style | 0x4400;
  params.lpfnMsgBoxCallback = HelpBoxCallback;
  MessageBeep(MB_ICONEXCLAMATION);
  return MessageBoxIndirectA(&params);
}

void CMySECWorkspaceMgrEx::SetTitle(const std::string& title) {
  if (m_pFrame && m_pFrame->GetSafeHwnd()) m_pFrame->SetWindowText(title.c_str());
}

void CMySECWorkspaceMgrEx::SetCurrentFolder(const std::string& folder) {
  if (!folder.empty()) SetCurrentDirectoryA(FolderKey(folder).c_str());
}

void CMySECWorkspaceMgrEx::FillCombo() {
  CMainFrame* frame = Frame(m_pFrame);
  // The list is refilled from projects_ and the active project is selected by name, so both have
  // to be up to date before the call. With a frame of another class nothing happens.
  if (!frame) return;
  frame->RemoveComboString(ID_PROJECT_COMBO, nullptr);
  for (int i = 0; i < projects_.GetSize(); ++i) frame->AddComboString(ID_PROJECT_COMBO, projects_.GetName(i).c_str());
  if (!activeProject_.empty()) frame->SelectComboString(ID_PROJECT_COMBO, NameOf(activeProject_).c_str());
}

// Fills a combo box given by its window handle, not the frame's own. An empty project selects the
// active one. Does nothing without an open workspace.
void CMySECWorkspaceMgrEx::FillProjectCombo(const std::string& project, HWND combo) {
  if (!workspaceOpen_ || !combo) return;
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < projects_.GetSize(); ++i)
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(projects_.GetName(i).c_str()));
  if (projects_.IsEmpty()) return;
  std::string name = NameOf(project.empty() ? activeProject_ : project);
  // The start index -1 searches the whole list. If the name is not there the result is CB_ERR,
  // also -1, and setting that as the selection leaves the combo without one.
  LRESULT at =
      ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
  ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// A null key asks for the names of all keys in the section. With throughStore the session's copy
// is read, including changes not saved yet; without it the file on disk is read, which works for a
// workspace that is not open.
std::vector<std::string> CMySECWorkspaceMgrEx::ListProjectKeys(const std::string& workspace, BOOL throughStore) {
  std::string text;
  if (throughStore)
    copies_.GetString("PROJECT", nullptr, "", text, workspace.c_str());
  else
    zhost::GetProfileStringGrow("PROJECT", nullptr, "", text, workspace.c_str());
  return SplitLines(text);
}

std::string CMySECWorkspaceMgrEx::GetProjectPath(const std::string& name, const std::string& workspace,
                                                 BOOL throughStore) {
  // The entry holds only a folder; the key supplies the file name. In C:\w\a.zws the entry P1=sub
  // leads to "sub\P1.zpr", resolved against the workspace. Empty comes back both for a missing
  // entry and for a project file that is not there.
  std::string folder;
  if (throughStore)
    copies_.GetString("PROJECT", name.c_str(), "", folder, workspace.c_str());
  else
    zhost::GetProfileStringGrow("PROJECT", name.c_str(), "", folder, workspace.c_str());
  if (folder.empty()) return {};
  std::string path = zhost::ResolvePath(workspace, folder + "\\" + name + ".zpr");
  return Exists(path) ? path : std::string();
}

std::string CMySECWorkspaceMgrEx::WorkspaceProblem(const std::string& workspace) {
  // A workspace held in the store passes without a look at its file. One made by
  // CreateWorkspaceFile in this session may not have been written yet, and the check on disk would
  // turn it down.
  if (copies_.Find(workspace.c_str())) return {};
  return ProblemText(zhost::CheckSettingsFile(workspace, "Zelt_WSP"));
}

namespace {
// Message 13231 for a file that is no workspace: the path, and why unless it is missing (the
// message says so).
void ToldNoWorkspace(const std::string& path, const std::string& problem) {
  ShowMessageWithText(13231, MB_ICONERROR, problem == HostString(13283) ? path : path + "\n" + problem);
}
}  // namespace

// Tells the user about each unusable file and returns whether the project can be taken into the
// workspace. A fault in the project file or in a "zbp" profile makes it unusable; a fault in a
// "zdp" profile is told, but the project still loads. Profiles of other kinds are not checked.
BOOL CMySECWorkspaceMgrEx::ProjectUsable(const std::string& project) {
  // "<message>\n<file>\n<reason>", the project's fault first.
  const auto tell = [](UINT id, const std::string& file, const std::string& reason) {
    ShowMessageWithText(id, MB_ICONEXCLAMATION, file + "\n" + reason);
  };
  // A project open in the store already (one made in this session, its file still empty) is read there.
  const BOOL registered = copies_.Find(project.c_str()) != nullptr;
  if (!registered) {
    if (const std::string reason = ProblemText(zhost::CheckSettingsFile(project, "Zelt_PRJ")); !reason.empty()) {
      tell(13280, project, reason);
      return FALSE;
    }
  }
  // Reads from the same place for the whole check, the copy or the file, so the type list and the
  // profile sections belong to one state of the project.
  const auto read = [&](const char* section, const char* key, std::string& text) {
    if (registered)
      copies_.GetString(section, key, "", text, project.c_str());
    else
      zhost::GetProfileStringGrow(section, key, "", text, project.c_str());
  };
  std::string types, token;
  read("PROFILE", "TYPE", types);
  BOOL usable = TRUE;
  // TYPE names the kinds, and each kind has a section of its own: "zbp,zdp" leads to PROFILE.zbp
  // and then PROFILE.zdp, where each key is a file name and its value the folder.
  for (int i = 0; zhost::ExtractToken(types, i, ',', token); ++i) {
    const std::string kind = Trim(token);
    const BOOL build = EqualNoCase(kind, "zbp");
    if (!build && !EqualNoCase(kind, "zdp")) continue;
    std::string names;
    const std::string section = "PROFILE." + kind;
    read(section.c_str(), nullptr, names);
    for (const std::string& name : SplitLines(names)) {
      std::string folder;
      read(section.c_str(), name.c_str(), folder);
      if (folder.empty()) continue;
      const std::string file = zhost::ResolvePath(project, folder + "\\" + name);
      const std::string reason = ProblemText(zhost::CheckSettingsFile(file, nullptr));
      if (reason.empty()) continue;
      tell(build ? 13280 : 13281, file, reason);
      if (build) usable = FALSE;
    }
    // Tested after the inner loop, so the broken build profiles of this section are each told
    // before the check stops.
    if (!usable) break;
  }
  return usable;
}

// Compares names only: with an entry P1, both C:\x\P1.zpr and C:\y\P1.zpr count as in the
// workspace, since the name is the key and can occur once. SetActiveProject compares the folders
// in addition.
BOOL CMySECWorkspaceMgrEx::IsProjectInWorkspace(const std::string& project, const std::string& workspace) {
  std::string name = NameOf(project);
  BOOL throughStore = copies_.Find(workspace.c_str()) != nullptr;
  for (const std::string& key : ListProjectKeys(workspace, throughStore))
    if (EqualNoCase(key, name)) return TRUE;
  return FALSE;
}

// The folder as entered for the project, resolved against the workspace; empty without an open
// workspace or an entry. Whether the folder exists is not checked.
std::string CMySECWorkspaceMgrEx::GetProjectFolder(const std::string& name) {
  if (!workspaceOpen_) return {};
  std::string folder;
  copies_.GetString("PROJECT", name.c_str(), "", folder, workspacePath_.c_str());
  if (folder.empty()) return {};
  return zhost::ResolvePath(workspacePath_, folder);
}

// The name comes from the .zwa state file, the folder from the workspace's PROJECT section. Both
// are read through the store, so OpenWorkspace opens the two copies before it asks. Empty when no
// primary is named or its file is missing.
std::string CMySECWorkspaceMgrEx::GetPrimaryProject(const std::string& workspace) {
  std::string name;
  copies_.GetString("PRIMARY_PROJECT", "NAME", "", name, StateFileOf(workspace, ".zwa").c_str());
  if (name.empty()) return {};
  return GetProjectPath(name, workspace, TRUE);
}

// ------------------------------------------------------------------ locks

BOOL CMySECWorkspaceMgrEx::IsLocked(const std::string& workspace) {
  // One held lock, on the workspace or on one of its projects, is enough. The project list is read
  // from the file on disk because OpenWorkspace asks before it opens the copy. Stale locks met on
  // the way are removed by LockHeld.
  if (LockHeld(LockOf(workspace))) return TRUE;
  for (const std::string& key : ListProjectKeys(workspace, FALSE)) {
    std::string project = GetProjectPath(key, workspace, FALSE);
    if (!project.empty() && LockHeld(LockOf(project))) return TRUE;
  }
  return FALSE;
}

// Can be called again at any time: paths with a lock are skipped, so after a project is added or
// activated only the missing locks are made. In a read-only session the new ones are noted in
// madeLocks_, because the others belong to someone else.
void CMySECWorkspaceMgrEx::CreateLockFiles() {
  std::vector<std::string> paths{workspacePath_};
  for (int i = 0; i < projects_.GetSize(); ++i) paths.push_back(projects_.GetPath(i));
  for (const std::string& path : paths) {
    if (path.empty() || Exists(LockOf(path))) continue;
    CreateLockFile(LockOf(path));
    if (readOnly_ && Exists(LockOf(path))) madeLocks_.push_back(LockOf(path));
  }
}

// Works from workspacePath_, projects_ and readOnly_, so it has to run before those are cleared or
// renamed.
void CMySECWorkspaceMgrEx::DeleteLockFiles() {
  if (readOnly_) {
    // Only the locks this session added; the others belong to whoever
    // holds the files.
    for (const std::string& lock : madeLocks_) DeleteFileA(lock.c_str());
    madeLocks_.clear();
    return;
  }
  std::vector<std::string> paths{workspacePath_};
  for (int i = 0; i < projects_.GetSize(); ++i) paths.push_back(projects_.GetPath(i));
  for (const std::string& path : paths)
    if (!path.empty() && Exists(LockOf(path))) DeleteFileA(LockOf(path).c_str());
}

// ------------------------------------------------------------------ open

BOOL CMySECWorkspaceMgrEx::FailOpen() {
  // Undoes a partly opened workspace. Copies are closed without a save, and the state is as if
  // nothing were open. Returns FALSE so that a caller can end with it in one statement.
  workspaceOpen_ = FALSE;
  workspacePath_.clear();
  activeProject_.clear();
  copies_.CloseAll();
  projects_.RemoveAll();
  readOnly_ = FALSE;
  return FALSE;
}

// An empty or null path asks the user, and a .zpr path is handed to SetActiveProject. Returns TRUE
// at once for the workspace already open, without reading it again. The new file is checked before
// the old workspace closes, so a bad file leaves the old one open; after that point a failure or a
// cancel leaves none open.
BOOL CMySECWorkspaceMgrEx::OpenWorkspace(LPCSTR lpszPath) {
  // Every project, its lock and the add-ins' files are looked up in the same
  // few folders: each folder is listed once, not once a name.
  zw::PathWalkCache listings;
  std::string path = lpszPath ? lpszPath : "";
  if (path.empty()) {
    CString chosen;
    if (!PromptWorkspaceFile(FALSE, chosen)) return FALSE;
    path = static_cast<LPCSTR>(chosen);
  }
  if (workspaceOpen_ && EqualNoCase(path, workspacePath_)) return TRUE;
  if (EqualNoCase(CSplitpath(path).GetExtension(), "zpr")) return SetActiveProject(path);
  if (!NormaliseWorkspacePath(path)) return FALSE;
  if (const std::string problem = WorkspaceProblem(path); !problem.empty()) {
    ToldNoWorkspace(path, problem);
    OnWorkspaceOpenFailed(path.c_str());
    return FALSE;
  }
  // Has to come before the lock test. Closing removes this session's own locks; a project that
  // belongs to both workspaces would otherwise look as if someone else held it.
  if (!CloseWorkspace()) return FALSE;

  readOnly_ = FALSE;
  madeLocks_.clear();
  BOOL takeOver = FALSE;
  if (IsLocked(path)) {
    CLOCKDialog dlg(m_pFrame);
    INT_PTR answer = dlg.DoModal();
    // Three answers: OK opens read-only beside the holder, IDTAKEOVER replaces the holder's locks
    // further down, and all others give up.
    if (answer == IDOK)
      readOnly_ = TRUE;
    else if (answer == IDTAKEOVER)
      takeOver = TRUE;
    else
      return FALSE;
  }

  if (!copies_.Open(path.c_str(), FALSE)) return FailOpen();
  std::string state = StateFileOf(path, ".zwa");
  // A missing state file is no error, it is made new. Opening fails only when the state can
  // neither be created nor, where it exists, be opened.
  if (!Exists(state) ? !CreateWorkspaceStateFile(path) : !copies_.Open(state.c_str(), TRUE)) return FailOpen();

  std::string primary = GetPrimaryProject(path);
  projects_.RemoveAll();
  // The keys are a list of their own, taken before the loop, so deleting or rewriting entries in
  // the store below does not disturb the walk.
  for (const std::string& key : ListProjectKeys(path, TRUE)) {
    std::string folder;
    copies_.GetString("PROJECT", key.c_str(), "", folder, path.c_str());
    std::string project = zhost::ResolvePath(path, folder + "\\" + key + ".zpr");
    if (!folder.empty() && Exists(project)) {
      // An unusable project is left out for this session only; its entry in the workspace stays,
      // so it is tried again at the next opening.
      if (ProjectUsable(project)) projects_.Add(project);
      continue;
    }
    // Let the user find the project file.
    const std::string quoted = "\"" + key + ".zpr\"";
    // Repeats until the user picks a file of the right name or cancels. Cancelling removes the
    // project's entry from the workspace.
    for (;;) {
      std::string file = key + ".zpr";
      CFileDialog dlg(TRUE, nullptr, file.c_str(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, HostString(13260).c_str(),
                      m_pFrame);
      std::string title = HostString(13261);
      dlg.m_ofn.lpstrTitle = title.c_str();
      if (dlg.DoModal() != IDOK) {
        ShowMessageWithText(13262, MB_OK, quoted);
        if (!copies_.WriteString("PROJECT", key.c_str(), nullptr, path.c_str(), TRUE)) return FailOpen();
        break;
      }
      std::string chosen = static_cast<LPCSTR>(dlg.GetPathName());
      // The key doubles as the file name, so only a file of the same name can be entered under it.
      // For the entry P1, choosing P2.zpr is refused and the dialog comes back.
      if (!EqualNoCase(NameOf(chosen), key)) {
        ShowMessageWithText(13263, MB_OK, quoted);
        continue;
      }
      // Only the folder is stored, relative to the workspace, since GetProjectPath adds the key
      // and ".zpr" to it again.
      if (!copies_.WriteString("PROJECT", key.c_str(), nullptr, path.c_str(), TRUE) ||
          !copies_.WriteString("PROJECT", key.c_str(), zhost::RelativeFolder(path, chosen).c_str(), path.c_str(), TRUE))
        return FailOpen();
      projects_.Add(chosen);
      break;
    }
  }
  if (primary.empty() && !projects_.IsEmpty()) {
    primary = projects_.GetPath(0);
    if (!WritePrimaryProject(path, primary)) return FailOpen();
  }
  // A primary project left out this time: the first one kept stands in, the state file keeps its own.
  if (!primary.empty() && projects_.FindPath(primary) < 0)
    primary = projects_.IsEmpty() ? std::string() : projects_.GetPath(0);
  // The window layout the file view applies: told when it is there but cannot be used (one never saved
  // is no fault); LoadFrameState then leaves the windows in their default places.
  const std::string layout = CSplitpath(path).GetPathWithoutExtension() + ".zop";
  if (const zhost::FileProblem problem = zhost::CheckSettingsFile(layout, nullptr);
      problem != zhost::FileProblem::None && problem != zhost::FileProblem::Missing)
    ShowMessageWithText(13282, MB_ICONEXCLAMATION, layout + "\n" + ProblemText(problem));

  // Both must be set before SetActiveProject, which tests them to see that the project belongs to
  // the open workspace. Without them it would treat the project as a lone one and go to
  // OpenProjectAsWorkspace.
  workspaceOpen_ = TRUE;
  workspacePath_ = path;
  if (!primary.empty() && !SetActiveProject(primary)) return FailOpen();
  // SetActiveProject has run CreateLockFiles, but that skips locks already present, so the former
  // holder's are still there. With readOnly_ off DeleteLockFiles removes them all, and the call
  // after it writes locks that name this process.
  if (takeOver) {
    readOnly_ = FALSE;
    DeleteLockFiles();
  }
  CreateLockFiles();
  SetTitle(NameOf(path) + " - " + HostString(13100));
  AddToRecentList(path.c_str());
  SetCurrentFolder(zhost::FolderOf(path));
  // Sent last, when projects, locks and current folder are in place for an add-in that calls back.
  Notify(NOTIFY_WORKSPACE_OPENED, path);
  Notify(NOTIFY_WORKSPACE_OPEN_DONE, path);
  return TRUE;
}

// ------------------------------------------------------------------ close and save

BOOL CMySECWorkspaceMgrEx::CloseWorkspace() {
  // Asks, saves and then closes; a FALSE return means the workspace is still open. The add-ins can
  // refuse first. A read-only session only gets a message and closes without a save.
  if (!workspaceOpen_) return TRUE;
  if (!Notify(NOTIFY_WORKSPACE_QUERY_CLOSE, workspacePath_)) return FALSE;
  BOOL save = FALSE;
  if (readOnly_) {
    ShowHelpBox(13245, workspacePath_, MB_TASKMODAL | MB_ICONEXCLAMATION, kLockTopic);
  } else {
    VARIANT project = answer::BstrVariant(activeProject_);
    // FALSE from the query means that an add-in has unsaved work. With no server manager Notify
    // gives TRUE, and the copies alone decide whether the user is asked.
    BOOL addinsUnsaved = !Notify(NOTIFY_WORKSPACE_QUERY_MODIFIED, workspacePath_, &project);
    VariantClear(&project);
    if (addinsUnsaved || copies_.IsModified()) {
      int answer = ShowMessageWithText(13236, MB_ICONQUESTION | MB_YESNOCANCEL);
      if (answer == IDCANCEL) return FALSE;
      if (answer == IDYES) {
        // The flag is set here and zero in SaveWorkspace, which lets an add-in tell a save that
        // ends the session from one in the middle of it.
        VARIANT closing;
        VariantInit(&closing);
        closing.vt = VT_BOOL;
        closing.boolVal = 1;
        if (!Notify(NOTIFY_WORKSPACE_SAVE, workspacePath_, &closing)) return FALSE;
        std::vector<std::string> readOnlyFiles;
        // Asked after the add-ins have saved, so that changes they have just put into the copies
        // are counted too.
        copies_.GetReadOnlyModified(readOnlyFiles);
        if (!readOnlyFiles.empty()) {
          // Yes goes back to the open workspace. No goes on to close with save still FALSE, so the
          // changes are not written.
          if (ShowFileListBox(13267, readOnlyFiles, MB_TASKMODAL | MB_ICONEXCLAMATION | MB_YESNO) == IDYES)
            return FALSE;
        } else {
          save = TRUE;
        }
      }
    }
  }
  // The changes go back before anything closes: a copy that cannot be written (a full disk) has been
  // told, and the workspace stays open with its changes.
  if (save && (!copies_.SaveAll() || copies_.IsModified())) return FALSE;
  return FinishClose(save);
}

BOOL CMySECWorkspaceMgrEx::FinishClose(BOOL save) {
  // Closes without asking anyone; the questions and the save belong to CloseWorkspace. The order
  // matters: add-ins hear of it while the project is still active, the copies are committed before
  // they are closed, and the locks are deleted while workspacePath_, projects_ and readOnly_ still
  // say which ones.
  if (!workspaceOpen_) return TRUE;
  Notify(NOTIFY_WORKSPACE_CLOSE, workspacePath_);
  ReleaseActiveProject(FALSE);
  copies_.CommitAll(save);
  copies_.CloseAll();
  if (CMainFrame* frame = Frame(m_pFrame)) frame->RemoveAddinBars();
  DeleteLockFiles();
  projects_.RemoveAll();
  workspaceOpen_ = FALSE;
  workspacePath_.clear();
  readOnly_ = FALSE;
  if (CMainFrame* frame = Frame(m_pFrame)) frame->RemoveComboString(ID_PROJECT_COMBO, nullptr);
  // Windows keeps a process's current folder in use, so staying in the workspace's folder would
  // stop the user from deleting or renaming it.
  if (CZeltApp* app = GetZeltApp()) SetCurrentFolder(app->GetProgramFolder());
  SetTitle(HostString(13100));
  return TRUE;
}

BOOL CMySECWorkspaceMgrEx::SaveWorkspace(LPCSTR lpszPath) {
  // Saves the open workspace only; an empty path stands for it. TRUE means that no copy is left
  // modified. The add-ins are told first, so what they write into the copies is part of this save.
  if (!workspaceOpen_) return FALSE;
  std::string path = lpszPath ? lpszPath : "";
  if (!NormaliseWorkspacePath(path)) return FALSE;
  // The copies belong to the open workspace's files: another file cannot
  // be saved from them.
  if (!EqualNoCase(path, workspacePath_)) return FALSE;
  if (readOnly_) {
    ShowHelpBox(13245, path, MB_TASKMODAL | MB_ICONEXCLAMATION, kLockTopic);
    return FALSE;
  }
  VARIANT saving;
  VariantInit(&saving);
  saving.vt = VT_BOOL;
  saving.boolVal = 0;
  Notify(NOTIFY_WORKSPACE_SAVE, workspacePath_, &saving);
  std::vector<std::string> readOnlyFiles;
  copies_.GetReadOnlyModified(readOnlyFiles);
  // One changed copy whose file is read-only stops the whole save before anything is written; the
  // box lists the files concerned.
  if (!readOnlyFiles.empty()) {
    ShowFileListBox(13266, readOnlyFiles, MB_TASKMODAL | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (copies_.IsModified() && !copies_.SaveAll()) return FALSE;
  // A copy that could not go back stays modified.
  return copies_.IsModified() ? FALSE : TRUE;
}

// ------------------------------------------------------------------ projects

BOOL CMySECWorkspaceMgrEx::SetActiveProject(const std::string& projectPath) {
  // Takes one of two ways. A project of the open workspace replaces the active one within it; for
  // any other the workspace is closed and the project is opened through a workspace of its own.
  // Choosing the project already active succeeds without doing anything.
  if (projectPath.empty()) return FALSE;
  std::string path = projectPath;
  if (!NormaliseProjectPath(path)) return FALSE;
  if (!activeProject_.empty() && EqualNoCase(path, activeProject_)) return TRUE;
  if (!Exists(path)) {
    ShowMessageWithText(13232, MB_ICONERROR, path);
    return FALSE;
  }
  CWaitCursor wait;
  if (workspaceOpen_ && IsProjectInWorkspace(path, workspacePath_)) {
    // The name matched, now the folder has to: with P1 entered in C:\w\P1, a request for
    // C:\x\P1.zpr is refused. FolderKey makes "C:\w\P1\" and "C:\w\P1" equal. Not tested while no
    // project is active, as during OpenWorkspace.
    if (!activeProject_.empty() &&
        !EqualNoCase(FolderKey(GetProjectFolder(NameOf(path))), FolderKey(zhost::FolderOf(path)))) {
      ShowMessageWithText(13234, MB_ICONERROR, path);
      return FALSE;
    }
    // Add-ins can refuse here, and the old project then stays active. After this step a failure
    // leaves no project active.
    if (!CloseActiveProject()) return FALSE;
    if (!copies_.Open(path.c_str(), FALSE)) return FALSE;
    std::string state = ProjectStateFile(path);
    if (!Exists(state) ? !CreateProjectStateFile(path) : !copies_.Open(state.c_str(), TRUE)) return FALSE;
    if (!WritePrimaryProject(workspacePath_, path)) return FALSE;
    // Set only once the project, its state file and the primary entry have all succeeded.
    // FillCombo and the notification below rely on it.
    activeProject_ = path;
    FillCombo();
    CreateLockFiles();
    Notify(NOTIFY_PROJECT_ACTIVATED, path);
    return TRUE;
  }
  if (workspaceOpen_ && !CloseWorkspace()) return FALSE;
  return OpenProjectAsWorkspace(path);
}

BOOL CMySECWorkspaceMgrEx::CloseActiveProject() {
  if (activeProject_.empty()) return TRUE;
  // The refusable half of closing a project. ReleaseActiveProject, which does the work, asks
  // nobody and is called directly by FinishClose.
  if (!Notify(NOTIFY_PROJECT_QUERY_CLOSE, activeProject_)) return FALSE;
  ReleaseActiveProject(TRUE);
  return TRUE;
}

BOOL CMySECWorkspaceMgrEx::ReleaseActiveProject(BOOL notify) {
  if (activeProject_.empty()) return TRUE;
  CWaitCursor wait;
  // Sent before the project's add-ins are disconnected, so they still hear it. FinishClose passes
  // FALSE because it has announced the closing of the workspace itself.
  if (notify) Notify(NOTIFY_PROJECT_CLOSE, activeProject_);
  CZeltApp* app = GetZeltApp();
  if (CServerManager* manager = app ? app->GetManager() : nullptr) manager->DisconnectProjectAddins();
  // Only the active path is cleared. The project's copies stay in the store, so its unsaved
  // changes are still there for a later save of the workspace.
  activeProject_.clear();
  return TRUE;
}

BOOL CMySECWorkspaceMgrEx::OpenProjectAsWorkspace(const std::string& project) {
  // Looks beside the project for a workspace of the same name: C:\p\a.zpr leads to C:\p\a.zws.
  // When there is one it is opened after a question. Otherwise one is made, but only if a.zbp is
  // there as well and the user agrees.
  std::string workspace = CSplitpath(project).GetPathWithoutExtension() + ".zws";
  if (Exists(workspace)) {
    if (ShowMessageWithText(13238, MB_ICONEXCLAMATION | MB_OKCANCEL, workspace) == IDCANCEL) return FALSE;
    return OpenWorkspace(workspace.c_str());
  }
  if (!Exists(CSplitpath(project).GetPathWithoutExtension() + ".zbp")) return FALSE;
  if (ShowMessageWithText(13235, MB_ICONEXCLAMATION | MB_OKCANCEL, workspace) == IDCANCEL) return FALSE;
  // Each step needs the one before and the chain stops at the first failure. The new workspace
  // lives in the store at first: OpenWorkspace accepts it from there, and the save at the end
  // writes it to disk.
  return CreateWorkspaceFile(workspace) && WriteProjectEntry(workspace, project) && OpenWorkspace(workspace.c_str()) &&
                 SaveWorkspace(workspace.c_str())
             ? TRUE
             : FALSE;
}

// Enters a project in a workspace, open or not, and creates the project file when it does not
// exist. A project of the same name or one locked by someone else is refused with a message. The
// project is not made active.
BOOL CMySECWorkspaceMgrEx::AddProject(const std::string& workspacePath, const std::string& projectPath) {
  std::string workspace = workspacePath;
  if (!NormaliseWorkspacePath(workspace)) return FALSE;
  if (const std::string problem = WorkspaceProblem(workspace); !problem.empty()) {
    ToldNoWorkspace(workspace, problem);
    return FALSE;
  }
  if (projectPath.empty()) return FALSE;
  std::string project = projectPath;
  NormaliseProjectPath(project);
  if (IsProjectInWorkspace(project, workspace)) {
    ShowMessageWithText(13234, MB_ICONERROR, project);
    return FALSE;
  }
  if (LockHeld(LockOf(project))) {
    ShowHelpBox(13254, project, MB_ICONEXCLAMATION, kLockTopic);
    return FALSE;
  }
  if (!Exists(project) && !CreateProjectFile(project)) return FALSE;
  if (!WriteProjectEntry(workspace, project)) return FALSE;
  // projects_ and the combo describe the open workspace, so they follow only when that is the one
  // changed.
  if (workspaceOpen_ && EqualNoCase(workspace, workspacePath_)) {
    projects_.Add(project);
    if (CMainFrame* frame = Frame(m_pFrame)) frame->AddComboString(ID_PROJECT_COMBO, NameOf(project).c_str());
  }
  return TRUE;
}

// Takes the project out of the workspace; the project file stays on disk. The entry goes first, so
// the first key still listed is the successor, which takes over as primary and as active project
// where the removed one held that place.
BOOL CMySECWorkspaceMgrEx::RemoveProject(const std::string& workspacePath, const std::string& projectPath) {
  std::string workspace = workspacePath;
  std::string project = projectPath;
  if (!NormaliseWorkspacePath(workspace) || !NormaliseProjectPath(project)) return FALSE;
  if (!IsProjectInWorkspace(project, workspace)) return FALSE;
  const std::string name = NameOf(project);
  if (!copies_.WriteString("PROJECT", name.c_str(), nullptr, workspace.c_str(), TRUE)) return FALSE;
  std::string successor;
  std::vector<std::string> keys = ListProjectKeys(workspace, TRUE);
  if (!keys.empty()) {
    std::string folder;
    copies_.GetString("PROJECT", keys[0].c_str(), "", folder, workspace.c_str());
    successor = zhost::ResolvePath(workspace, folder + "\\" + keys[0] + ".zpr");
  }
  std::string state = StateFileOf(workspace, ".zwa");
  std::string primary;
  copies_.GetString("PRIMARY_PROJECT", "NAME", "", primary, state.c_str());
  // With projects A and B and A as primary, removing A makes B primary. Without a successor the
  // name is written empty, and WriteProjectEntry fills it with the next project added.
  if (EqualNoCase(primary, name) &&
      !copies_.WriteString("PRIMARY_PROJECT", "NAME", successor.empty() ? "" : NameOf(successor).c_str(), state.c_str(),
                           FALSE))
    return FALSE;
  if (!activeProject_.empty() && EqualNoCase(activeProject_, project)) {
    // SetActiveProject closes the removed project on its way to the successor, so the explicit
    // close is needed only when none is left.
    if (successor.empty() ? !CloseActiveProject() : !SetActiveProject(successor)) return FALSE;
  }
  if (workspaceOpen_ && EqualNoCase(workspace, workspacePath_)) {
    int index = projects_.FindName(name);
    if (index >= 0) projects_.RemoveAt(index);
    if (CMainFrame* frame = Frame(m_pFrame)) frame->RemoveComboString(ID_PROJECT_COMBO, name.c_str());
  }
  // The copies are closed after the project has been released, since until then it is still the
  // active one that add-ins read and write.
  copies_.Close(project.c_str());
  copies_.Close(ProjectStateFile(project).c_str());
  if (Exists(LockOf(project))) DeleteFileA(LockOf(project).c_str());
  return TRUE;
}

// Changes the entries, the copies and the state for a new project name. The files are not renamed
// on disk here, and the folder in the entry is kept.
BOOL CMySECWorkspaceMgrEx::RenameProject(const std::string& oldProject, const std::string& newProject) {
  if (!workspaceOpen_) return FALSE;
  std::string oldPath = oldProject;
  std::string newPath = newProject;
  if (!NormaliseProjectPath(oldPath) || !NormaliseProjectPath(newPath)) return FALSE;
  // Lock names come from the paths in projects_, so the old ones must go while the old path is
  // still there. CreateLockFiles near the end makes them for the new path.
  DeleteLockFiles();
  const std::string oldName = NameOf(oldPath);
  const std::string newName = NameOf(newPath);
  // The whole section is read, cleared and written again, so the project keeps its place: renaming
  // B to D in A, B, C gives A, D, C. That order counts, because the first project stands in for a
  // missing primary.
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& key : ListProjectKeys(workspacePath_, TRUE)) {
    std::string folder;
    copies_.GetString("PROJECT", key.c_str(), "", folder, workspacePath_.c_str());
    entries.emplace_back(EqualNoCase(key, oldName) ? newName : key, folder);
  }
  copies_.WriteString("PROJECT", nullptr, nullptr, workspacePath_.c_str(), TRUE);
  for (const auto& [key, folder] : entries)
    copies_.WriteString("PROJECT", key.c_str(), folder.c_str(), workspacePath_.c_str(), TRUE);
  std::string state = WorkspaceStateFile();
  std::string primary;
  copies_.GetString("PRIMARY_PROJECT", "NAME", "", primary, state.c_str());
  if (EqualNoCase(primary, oldName))
    copies_.WriteString("PRIMARY_PROJECT", "NAME", newName.c_str(), state.c_str(), TRUE);
  int index = projects_.FindPath(oldPath);
  if (index >= 0) projects_.SetAt(index, newPath);
  copies_.Close(oldPath.c_str());
  copies_.Close(ProjectStateFile(oldPath).c_str());
  copies_.Open(newPath.c_str(), FALSE);
  copies_.Open(ProjectStateFile(newPath).c_str(), TRUE);
  // Before FillCombo, which selects the entry by the name of the active project.
  if (EqualNoCase(oldPath, activeProject_)) activeProject_ = newPath;
  FillCombo();
  CreateLockFiles();
  Notify(NOTIFY_PROJECT_ACTIVATED, activeProject_);
  return TRUE;
}

// ------------------------------------------------------------------ files and sections

BOOL CMySECWorkspaceMgrEx::CreateSignedFile(const std::string& path, UINT existsMessage, UINT version,
                                            const char* type) {
  // Makes the folders, then a copy with its signature in the store. An existing file is not
  // touched: the user gets existsMessage and the call fails. version is the id of a string, not
  // the version itself.
  zhost::CreateFolders(path);
  if (Exists(path)) {
    ShowMessageWithText(existsMessage, MB_ICONERROR, path);
    return FALSE;
  }
  return copies_.Open(path.c_str(), FALSE) && WriteSignature(path, version, type, TRUE) ? TRUE : FALSE;
}

// The TYPE written here is what CheckSettingsFile is later given to compare, "Zelt_WSP" or
// "Zelt_PRJ" for the main files. mark goes on to WriteString: the callers pass TRUE for workspace
// and project files and FALSE for state files.
BOOL CMySECWorkspaceMgrEx::WriteSignature(const std::string& path, UINT version, const char* type, BOOL mark) {
  return copies_.WriteString("SIGNATURE", "VERSION", HostString(version).c_str(), path.c_str(), mark) &&
                 copies_.WriteString("SIGNATURE", "TYPE", type, path.c_str(), mark)
             ? TRUE
             : FALSE;
}

// Creates the workspace file and then its state file. The second is made only when the first
// succeeded, so an existing workspace keeps its state.
BOOL CMySECWorkspaceMgrEx::CreateWorkspaceFile(const std::string& workspacePath) {
  if (workspacePath.empty()) return FALSE;
  std::string path = workspacePath;
  NormaliseWorkspacePath(path);
  return CreateSignedFile(path, 13233, 13216, "Zelt_WSP") && CreateWorkspaceStateFile(path) ? TRUE : FALSE;
}

BOOL CMySECWorkspaceMgrEx::CreateProjectFile(const std::string& projectPath) {
  if (projectPath.empty()) return FALSE;
  std::string path = projectPath;
  NormaliseProjectPath(path);
  return CreateSignedFile(path, 13234, 13217, "Zelt_PRJ") && CreateProjectStateFile(path) ? TRUE : FALSE;
}

BOOL CMySECWorkspaceMgrEx::CreateWorkspaceStateFile(const std::string& workspace) {
  std::string state = StateFileOf(workspace, ".zwa");
  return copies_.Open(state.c_str(), TRUE) && WriteSignature(state, 13216, "Zelt_ACT_WSP", FALSE) ? TRUE : FALSE;
}

BOOL CMySECWorkspaceMgrEx::CreateProjectStateFile(const std::string& project) {
  std::string state = ProjectStateFile(project);
  return copies_.Open(state.c_str(), TRUE) && WriteSignature(state, 13217, "Zelt_ACT_PRJ", FALSE) ? TRUE : FALSE;
}

// Enters the project under its name with the folder relative to the workspace, so that the two can
// be moved together. The first project entered also becomes the primary; later ones leave that
// name alone.
BOOL CMySECWorkspaceMgrEx::WriteProjectEntry(const std::string& workspace, const std::string& project) {
  std::string name = NameOf(project);
  if (!copies_.WriteString("PROJECT", name.c_str(), zhost::RelativeFolder(workspace, project).c_str(),
                           workspace.c_str(), TRUE))
    return FALSE;
  std::string state = StateFileOf(workspace, ".zwa");
  std::string primary;
  copies_.GetString("PRIMARY_PROJECT", "NAME", "", primary, state.c_str());
  if (primary.empty() && !copies_.WriteString("PRIMARY_PROJECT", "NAME", name.c_str(), state.c_str(), FALSE))
    return FALSE;
  return TRUE;
}

// Stores the name alone. GetPrimaryProject finds the folder through the PROJECT section, so the
// project has to be entered there too.
BOOL CMySECWorkspaceMgrEx::WritePrimaryProject(const std::string& workspace, const std::string& project) {
  return copies_.WriteString("PRIMARY_PROJECT", "NAME", NameOf(project).c_str(), StateFileOf(workspace, ".zwa").c_str(),
                             FALSE);
}

BOOL CMySECWorkspaceMgrEx::CheckProfileProject(std::string& project, const std::string& profile, std::string& kind,
                                               std::string& name) {
  // project is completed in place, and kind and name are taken from the profile's path. For
  // C:\p\a.zbp kind is "zbp", without a dot, and picks the section PROFILE.zbp. A profile without
  // an extension has no kind and fails; whether its file exists is not tested.
  if (!NormaliseProjectPath(project)) return FALSE;
  if (!Exists(project)) {
    ShowMessageWithText(13232, MB_ICONERROR, project);
    return FALSE;
  }
  CSplitpath split(profile);
  kind = split.GetExtension();
  name = split.GetFileName();
  return kind.empty() ? FALSE : TRUE;
}

// A profile takes up to three entries: its kind in the TYPE list, its folder under PROFILE.<kind>,
// and, when activated, its name in the project's state file. Adding a first "zdp" to the list
// "zbp" makes it "zbp,zdp". Adding the same profile again rewrites its folder.
BOOL CMySECWorkspaceMgrEx::AddProfile(const std::string& projectPath, const std::string& profile, BOOL activate) {
  std::string project = projectPath, kind, name;
  if (!CheckProfileProject(project, profile, kind, name)) return FALSE;
  std::string types;
  copies_.GetString("PROFILE", "TYPE", "", types, project.c_str());
  if (!ListHolds(types, kind, ',')) {
    types = types.empty() ? kind : types + "," + kind;
    if (!copies_.WriteString("PROFILE", "TYPE", types.c_str(), project.c_str(), TRUE)) return FALSE;
  }
  std::string section = "PROFILE." + kind;
  const std::string folder = zhost::RelativeFolder(project, profile);
  if (!copies_.WriteString(section.c_str(), name.c_str(), folder.c_str(), project.c_str(), TRUE)) return FALSE;
  if (activate && !copies_.WriteString("PROFILE", kind.c_str(), name.c_str(), ProjectStateFile(project).c_str(), FALSE))
    return FALSE;
  // A profile that is on disk already (a debugger profile saved as it was made) is linked on disk at
  // once as well: what was saved stays linked when the session ends without a save of the workspace.
  if (Exists(profile) && Exists(project) && !readOnly_) {
    WritePrivateProfileStringA("PROFILE", "TYPE", types.c_str(), project.c_str());
    WritePrivateProfileStringA(section.c_str(), name.c_str(), folder.c_str(), project.c_str());
    if (activate) WriteActiveProfileThrough(project, kind, name);
  }
  return TRUE;
}

void CMySECWorkspaceMgrEx::WriteActiveProfileThrough(const std::string& project, const std::string& kind,
                                                     const std::string& name) {
  const std::string state = ProjectStateFile(project);
  // WritePrivateProfileStringA creates a file that is missing. The test avoids a state file with
  // this one entry and no signature.
  if (Exists(state)) WritePrivateProfileStringA("PROFILE", kind.c_str(), name.c_str(), state.c_str());
}

// Only a profile already entered in the project can be made active; for others the result is FALSE
// and nothing changes. Use AddProfile to enter and activate in one step.
BOOL CMySECWorkspaceMgrEx::ActivateProfile(const std::string& projectPath, const std::string& profile) {
  std::string project = projectPath, kind, name;
  if (!CheckProfileProject(project, profile, kind, name)) return FALSE;
  std::string keys;
  copies_.GetString(("PROFILE." + kind).c_str(), nullptr, "", keys, project.c_str());
  for (const std::string& key : SplitLines(keys)) {
    if (!EqualNoCase(key, name)) continue;
    if (!copies_.WriteString("PROFILE", kind.c_str(), name.c_str(), ProjectStateFile(project).c_str(), FALSE))
      return FALSE;
    if (Exists(profile) && !readOnly_) WriteActiveProfileThrough(project, kind, name);
    return TRUE;
  }
  return FALSE;
}

// The normalised, existing project and the kind without its dot, for the
// profile queries; a missing project is reported (13232).
BOOL CMySECWorkspaceMgrEx::OpenProfileQuery(const std::string& projectPath, const std::string& kindText,
                                            std::string& project, std::string& kind) const {
  // ".zbp" and "zbp" mean the same kind. An empty text stays empty, which GetProfileList takes as
  // all kinds.
  kind = !kindText.empty() && kindText[0] == '.' ? kindText.substr(1) : kindText;
  project = projectPath;
  if (!NormaliseProjectPath(project)) return FALSE;
  if (!Exists(project)) {
    ShowMessageWithText(13232, MB_ICONERROR, project);
    return FALSE;
  }
  return TRUE;
}

std::string CMySECWorkspaceMgrEx::GetActiveProfile(const std::string& projectPath, const std::string& kindText,
                                                   BOOL fullPath) {
  std::string kind, project;
  if (!OpenProfileQuery(projectPath, kindText, project, kind)) return {};
  std::string state = ProjectStateFile(project);
  std::string name;
  copies_.GetString("PROFILE", kind.c_str(), "", name, state.c_str());
  // The state file comes first. If it names none, the project file's own choice is used and copied
  // into the state, so that the next query finds it there.
  if (name.empty()) {
    copies_.GetString("PROFILE", kind.c_str(), "", name, project.c_str());
    if (!name.empty()) copies_.WriteString("PROFILE", kind.c_str(), name.c_str(), state.c_str(), FALSE);
  }
  // Without fullPath the bare file name is returned, and the folder entry is not needed.
  // RemoveProfile depends on this, as it asks after that entry is gone.
  if (name.empty() || !fullPath) return name;
  std::string folder;
  copies_.GetString(("PROFILE." + kind).c_str(), name.c_str(), "", folder, project.c_str());
  if (folder.empty()) return {};
  return zhost::ResolvePath(project, folder + "\\" + name);
}

// The full paths are joined with ";" and no separator is left at the end. An empty kind covers the
// kinds in the TYPE list, in that order; entries without a folder are skipped.
std::string CMySECWorkspaceMgrEx::GetProfileList(const std::string& projectPath, const std::string& kindText) {
  std::string kind, project;
  if (!OpenProfileQuery(projectPath, kindText, project, kind)) return {};
  std::vector<std::string> kinds;
  if (!kind.empty()) {
    kinds.push_back(kind);
  } else {
    std::string types, token;
    copies_.GetString("PROFILE", "TYPE", "", types, project.c_str());
    for (int i = 0; zhost::ExtractToken(types, i, ',', token); ++i)
      if (!Trim(token).empty()) kinds.push_back(Trim(token));
  }
  std::string result;
  for (const std::string& k : kinds) {
    std::string section = "PROFILE." + k, keys;
    copies_.GetString(section.c_str(), nullptr, "", keys, project.c_str());
    for (const std::string& key : SplitLines(keys)) {
      std::string folder;
      copies_.GetString(section.c_str(), key.c_str(), "", folder, project.c_str());
      if (!folder.empty()) result += zhost::ResolvePath(project, folder + "\\" + key) + ";";
    }
  }
  while (!result.empty() && result.back() == ';') result.pop_back();
  return result;
}

BOOL CMySECWorkspaceMgrEx::RemoveProfile(const std::string& projectPath, const std::string& profile) {
  std::string project = projectPath, kind, name;
  if (!CheckProfileProject(project, profile, kind, name)) return FALSE;
  std::string section = "PROFILE." + kind;
  if (!copies_.WriteString(section.c_str(), name.c_str(), nullptr, project.c_str(), TRUE)) return FALSE;
  // If the removed profile was the active one, the choice is deleted in the state file and in the
  // project file. With the second left in place, GetActiveProfile would fall back to it and name
  // the removed profile again.
  if (EqualNoCase(GetActiveProfile(project, kind, FALSE), name)) {
    if (!copies_.WriteString("PROFILE", kind.c_str(), nullptr, ProjectStateFile(project).c_str(), FALSE) ||
        !copies_.WriteString("PROFILE", kind.c_str(), nullptr, project.c_str(), TRUE))
      return FALSE;
  }
  std::string keys;
  copies_.GetString(section.c_str(), nullptr, "", keys, project.c_str());
  // Other profiles of this kind remain, so the kind keeps its section and its place in TYPE. Past
  // this point the last one is gone and both are removed: "zbp,zdp" without its last "zbp" becomes
  // "zdp".
  if (!SplitLines(keys).empty()) return TRUE;
  std::string types, token, kept;
  copies_.GetString("PROFILE", "TYPE", "", types, project.c_str());
  for (int i = 0; zhost::ExtractToken(types, i, ',', token); ++i) {
    token = Trim(token);
    if (token.empty() || EqualNoCase(token, kind)) continue;
    kept += kept.empty() ? token : "," + token;
  }
  // Both writes run before either result is looked at, so a failed TYPE list does not keep the
  // empty section alive.
  BOOL typeWritten = copies_.WriteString("PROFILE", "TYPE", kept.c_str(), project.c_str(), TRUE);
  BOOL sectionDeleted = copies_.WriteString(section.c_str(), nullptr, nullptr, project.c_str(), TRUE);
  return typeWritten && sectionDeleted ? TRUE : FALSE;
}

// Records a type library with the project: its path relative to the project under its name, and
// the name in the comma list "List". For a library already entered the path is replaced and the
// list stays as it is. Fails only when the library gives no name.
BOOL CMySECWorkspaceMgrEx::EntryProjectServer(const std::string& projectPath, const std::string& typeLibrary) {
  std::string project = projectPath;
  NormaliseProjectPath(project);
  std::string name = GetTypeLibName(typeLibrary);
  if (name.empty()) return FALSE;
  copies_.WriteString("ConnectProject", name.c_str(), zhost::MakeRelativePath(project, typeLibrary).c_str(),
                      project.c_str(), TRUE);
  std::string list;
  copies_.GetString("ConnectProject", "List", "", list, project.c_str());
  if (list.empty())
    list = name;
  else if (!ListHolds(list, name, ','))
    list += "," + name;
  copies_.WriteString("ConnectProject", "List", list.c_str(), project.c_str(), TRUE);
  return TRUE;
}

BOOL CMySECWorkspaceMgrEx::WriteWorkspaceString(const char* section, const char* key, const char* value,
                                                BOOL stateFile) {
  // Needs an open workspace. stateFile picks the .zwa file instead of the .zws, and the last
  // argument follows it: TRUE for the workspace file, FALSE for the state.
  if (!workspaceOpen_) return FALSE;
  std::string target = stateFile ? WorkspaceStateFile() : workspacePath_;
  return copies_.WriteString(section, key, value, target.c_str(), stateFile ? FALSE : TRUE);
}

DWORD CMySECWorkspaceMgrEx::GetWorkspaceString(const char* section, const char* key, const char* defaultValue,
                                               char* buffer, DWORD size, BOOL stateFile) {
  // Without an open workspace the result is 0 and buffer is not written, not even with the
  // default, so a caller must look at the result before reading it.
  if (!workspaceOpen_) return 0;
  std::string target = stateFile ? WorkspaceStateFile() : workspacePath_;
  return copies_.GetString(section, key, defaultValue, buffer, size, target.c_str());
}

// Restricts add-in access to two files, the active project and its state file; an empty name means
// the project. target receives the manager's own spelling of the path, so a caller's difference in
// case does not reach the store.
BOOL CMySECWorkspaceMgrEx::IsActiveProjectFile(const std::string& file, std::string& target) const {
  if (activeProject_.empty()) return FALSE;
  if (file.empty() || EqualNoCase(file, activeProject_)) {
    target = activeProject_;
    return TRUE;
  }
  if (EqualNoCase(file, ProjectStateFile(activeProject_))) {
    target = ProjectStateFile(activeProject_);
    return TRUE;
  }
  return FALSE;
}

BOOL CMySECWorkspaceMgrEx::WriteProjectString(const char* section, const char* key, const char* value,
                                              const std::string& file) {
  std::string target;
  if (!IsActiveProjectFile(file, target)) return FALSE;
  return copies_.WriteString(section, key, value, target.c_str(), TRUE);
}

DWORD CMySECWorkspaceMgrEx::GetProjectString(const char* section, const char* key, const char* defaultValue,
                                             char* buffer, DWORD size, const std::string& file) {
  std::string target;
  // As in GetWorkspaceString, 0 is returned and buffer stays untouched when the file is not one of
  // the active project's.
  if (!IsActiveProjectFile(file, target)) return 0;
  return copies_.GetString(section, key, defaultValue, buffer, size, target.c_str());
}

// ------------------------------------------------------------------ commands

void CMySECWorkspaceMgrEx::OnOpenWorkspaceCmd() {
  SECWorkspaceManagerEx::OnOpenWorkspace();
  m_nOpenState = 1;
}

void CMySECWorkspaceMgrEx::OnSaveWorkspaceCmd() {
  CWaitCursor wait;
  SaveWorkspace(workspacePath_.c_str());
}

void CMySECWorkspaceMgrEx::OnCloseWorkspaceCmd() { CloseWorkspace(); }

void CMySECWorkspaceMgrEx::OnUpdateWorkspaceOpen(CCmdUI* pCmdUI) { pCmdUI->Enable(workspaceOpen_); }

void CMySECWorkspaceMgrEx::OnProjectCmd(UINT nID) {
  int index = static_cast<int>(nID - ID_PROJECT_FIRST);
  if (index < 0 || index >= projects_.GetSize()) return;
  // A copy, as GetPath returns a reference into projects_, and SetActiveProject can close the
  // workspace, which empties that list.
  std::string path = projects_.GetPath(index);
  SetActiveProject(path);
}

void CMySECWorkspaceMgrEx::OnMoreProjects() {
  if (projects_.IsEmpty()) return;
  CDlgSelectProject dlg(m_pFrame);
  // The entries are added in the order of projects_, so the index the dialog returns is an index
  // into projects_ as well. It is checked again because the dialog can end without a selection.
  for (int i = 0; i < projects_.GetSize(); ++i) dlg.m_entries.push_back(projects_.GetName(i));
  if (dlg.DoModal() != IDOK) return;
  if (dlg.m_nIndex < 0 || dlg.m_nIndex >= projects_.GetSize()) return;
  std::string path = projects_.GetPath(dlg.m_nIndex);
  SetActiveProject(path);
}

}  // namespace zelt
