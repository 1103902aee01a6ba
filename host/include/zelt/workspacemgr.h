// The host's workspace manager: the one owner of the open workspace, its
// project list and the active project.  Every workspace, project and
// state file is read and written through working copies that go back to
// their files when the workspace is saved or closed.
#pragma once

#include <string>
#include <vector>

#include "oleaut/variant.h"
#include "toolkit/workspace.h"
#include "zelthost/tempfile.h"

namespace zelt {

// The full paths of the open workspace's projects in project-section
// order.  An index outside the list throws std::invalid_argument.
class CProjectNames {
 public:
  // The file name without folder and extension.
  std::string GetName(int index) const;
  const std::string& GetPath(int index) const;
  int GetSize() const { return static_cast<int>(paths_.size()); }
  bool IsEmpty() const { return paths_.empty(); }
  void Add(const std::string& path) { paths_.push_back(path); }
  void RemoveAt(int index);
  void SetAt(int index, const std::string& path);
  void RemoveAll() { paths_.clear(); }
  // The first entry with that name (no case), or -1.
  int FindName(const std::string& name) const;
  // The first entry with that path (no case), or -1.
  int FindPath(const std::string& path) const;

 private:
  std::vector<std::string> paths_;
};

// The registry base of the manager's settings.
inline constexpr const char* kWorkspaceRegistryBase = "Software\\Vantori\\Dararezidiziz\\Zelt";
// The project list combo box and the project menu commands.
inline constexpr UINT ID_PROJECT_COMBO = 54016;
inline constexpr UINT ID_PROJECT_FIRST = 54017;
inline constexpr UINT ID_PROJECT_LAST = 54025;
inline constexpr UINT ID_PROJECT_MORE = 54026;
// The lock dialog's answer that takes the locks over.
inline constexpr int IDTAKEOVER = 3;

class CMySECWorkspaceMgrEx : public SECWorkspaceManagerEx {
  DECLARE_DYNCREATE(CMySECWorkspaceMgrEx)
 public:
  CMySECWorkspaceMgrEx();
  ~CMySECWorkspaceMgrEx() override;

  BOOL Initialize(CFrameWnd* pFrame, LPCSTR lpszRegBase, BOOL bRegistryMode) override;

  // Workspace operations.
  BOOL OpenWorkspace(LPCSTR lpszPath) override;
  BOOL CloseWorkspace() override;
  BOOL SaveWorkspace(LPCSTR lpszPath) override;
  BOOL SetActiveProject(const std::string& path);
  BOOL CloseActiveProject();
  BOOL ReleaseActiveProject(BOOL notify);
  BOOL OpenProjectAsWorkspace(const std::string& path);
  BOOL AddProject(const std::string& workspace, const std::string& project);
  BOOL RemoveProject(const std::string& workspace, const std::string& project);
  BOOL RenameProject(const std::string& oldPath, const std::string& newPath);
  BOOL IsProjectInWorkspace(const std::string& project, const std::string& workspace);
  std::string GetProjectFolder(const std::string& name);
  std::string GetPrimaryProject(const std::string& workspace);
  void FillProjectCombo(const std::string& project, HWND combo);
  BOOL OpenMostRecentWorkspace();
  void WriteRecentListSize(DWORD size);
  void WriteLastActive(DWORD flag);

  // Files and their host sections.
  BOOL CreateWorkspaceFile(const std::string& path);
  BOOL CreateProjectFile(const std::string& path);
  BOOL CreateWorkspaceStateFile(const std::string& workspace);
  BOOL CreateProjectStateFile(const std::string& project);
  BOOL WriteProjectEntry(const std::string& workspace, const std::string& project);
  BOOL WritePrimaryProject(const std::string& workspace, const std::string& project);
  // Through the copies (throughStore) or from the file itself.
  std::string GetProjectPath(const std::string& name, const std::string& workspace, BOOL throughStore);
  BOOL AddProfile(const std::string& project, const std::string& profile, BOOL activate);
  BOOL ActivateProfile(const std::string& project, const std::string& profile);
  std::string GetActiveProfile(const std::string& project, const std::string& kind, BOOL fullPath);
  std::string GetProfileList(const std::string& project, const std::string& kind);
  BOOL RemoveProfile(const std::string& project, const std::string& profile);
  BOOL EntryProjectServer(const std::string& project, const std::string& typeLibrary);
  // NULL section or key: the list of names, NUL-separated with a final
  // NUL.  The number of characters read.
  BOOL WriteWorkspaceString(const char* section, const char* key, const char* value, BOOL stateFile);
  DWORD GetWorkspaceString(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size,
                           BOOL stateFile);
  BOOL WriteProjectString(const char* section, const char* key, const char* value, const std::string& file);
  DWORD GetProjectString(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size,
                         const std::string& file);

  // Window layout.
  BOOL SaveFrameState(const std::string& rootName, const std::string& file);
  BOOL LoadFrameState(const std::string& rootName, const std::string& file);
  BOOL SaveChildFrame(CDocument* pDoc, CFrameWnd* pFrame, CFrameWnd* pActiveFrame, SECPersistentTreeNode* pParent,
                      int nIndex) override;
  BOOL LoadChildFrame(SECPersistentTreeNode* pNode, CDocument*& pDoc, CFrameWnd*& pFrame,
                      CFrameWnd*& pActiveFrame) override;
  BOOL AcceptChildFrame(CFrameWnd* pFrame) override;
  BOOL OpenFrameDocument(CDocTemplate* pTemplate, const std::string& path, CDocument*& pDoc, CFrameWnd*& pFrame);
  BOOL HideAddinBars(CFrameWnd* pFrame);
  static void RemoveEmptyFloatingBars(SECPersistentTreeNode* pRoot);

  // Toolkit overrides.
  CString GetRecentListName() const override;
  BOOL SaveRecentList() override;
  BOOL PromptWorkspaceFile(BOOL bSave, CString& strPath) override;

  // Path rules.
  BOOL NormaliseWorkspacePath(std::string& path) const;
  BOOL NormaliseProjectPath(std::string& path) const;
  BOOL OpenProfileQuery(const std::string& projectPath, const std::string& kindText, std::string& project,
                        std::string& kind) const;
  BOOL IsLocked(const std::string& workspace);
  void CreateLockFiles();
  void DeleteLockFiles();

  // State.
  BOOL IsWorkspaceOpen() const { return workspaceOpen_; }
  const std::string& WorkspacePath() const { return workspacePath_; }
  const std::string& ActiveProject() const { return activeProject_; }
  const CProjectNames& Projects() const { return projects_; }
  BOOL IsReadOnly() const { return readOnly_; }
  DWORD LastActive() const { return lastActive_; }
  DWORD RecentListSize() const { return recentSize_; }
  zhost::CTempFileManager& Copies() { return copies_; }

  // Closes the open workspace without a question and without saving.
  void CloseWithoutSaving() { FinishClose(FALSE); }

  afx_msg void OnOpenWorkspaceCmd();
  afx_msg void OnSaveWorkspaceCmd();
  afx_msg void OnCloseWorkspaceCmd();
  afx_msg void OnUpdateWorkspaceOpen(CCmdUI* pCmdUI);
  afx_msg void OnUpdateRecentWorkspaces(CCmdUI* pCmdUI);
  afx_msg void OnProjectCmd(UINT nID);
  afx_msg void OnMoreProjects();

 private:
  BOOL FinishClose(BOOL save);
  // A new file in the copies with its signature (marked), or the message
  // when the file exists.
  BOOL CreateSignedFile(const std::string& path, UINT existsMessage, UINT version, const char* type);
  BOOL WriteSignature(const std::string& path, UINT version, const char* type, BOOL mark);
  BOOL FailOpen();
  std::string WorkspaceStateFile() const;
  void FillCombo();
  void SetTitle(const std::string& title);
  void SetCurrentFolder(const std::string& folder);
  // The project's copies must be open (its file exists) for profile work.
  BOOL CheckProfileProject(std::string& project, const std::string& profile, std::string& kind, std::string& name);
  std::vector<std::string> ListProjectKeys(const std::string& workspace, BOOL throughStore);
  // Why a workspace file is no workspace, as a person reads it ("" when it
  // is one; an open one's copy is taken as it is): missing, not a regular
  // file, empty, binary, cut short, without sections or of another kind.
  std::string WorkspaceProblem(const std::string& workspace);
  // Whether a project the workspace lists can be opened: its file and the
  // build profiles it names are settings files (else it is told and left
  // out this time; the workspace keeps it); a debugger profile it names
  // that is none is told and not loaded.
  BOOL ProjectUsable(const std::string& project);
  // The active profile of that kind written into the project's state file
  // itself (not only its copy), when the state file is there.
  void WriteActiveProfileThrough(const std::string& project, const std::string& kind, const std::string& name);
  BOOL IsActiveProjectFile(const std::string& file, std::string& target) const;
  int ShowHelpBox(UINT id, const std::string& text, UINT style, const char* topic);
  int ShowFileListBox(UINT id, const std::vector<std::string>& files, UINT style);
  // The help kind of message box: caption "Zelt", the help button, and
  // the topic shown when it is pressed.
  int ShowHelpText(const std::string& message, UINT style, const char* topic);
  BOOL Notify(LONG id, const std::string& v1, const VARIANT* v2 = nullptr);

  std::string workspacePath_;
  BOOL workspaceOpen_ = FALSE;
  std::string activeProject_;
  CProjectNames projects_;
  BOOL readOnly_ = FALSE;
  // Lock files this manager made while read-only.
  std::vector<std::string> madeLocks_;
  zhost::CTempFileManager copies_;
  // A new installation (no value stored yet) reopens the last workspace.
  DWORD lastActive_ = 1;
  DWORD recentSize_ = 4;

  DECLARE_MESSAGE_MAP()
};

// The text of a file list box: every file on its own line (with more than
// ten, the first two, "...", the last two), then the string.
std::string BuildFileListMessage(const std::vector<std::string>& files, const std::string& text);

}  // namespace zelt
