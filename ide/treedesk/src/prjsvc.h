// The project-service front: the one object through which TreeDesk reaches
// the project service.  It caches the lists the UI needs, owns the
// file-change listener and turns the service's errors into its own
// (lastErrorCode / lastErrorText).
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "com/comptr.h"
#include "compilerunner/service.h"
#include "faulthelp/service.h"
#include "filechange.h"
#include "worker.h"
#include "projhub/iservice.h"
#include "textdesk/isourceservice.h"
#include "win/base.h"
#include "zelt/workspace.h"

class CWnd;

namespace treedesk {

// Error codes the front sets itself.
inline constexpr LONG kErrNoWorkspace = 0x40021000;
inline constexpr LONG kErrNoSuchProject = 0x40021103;
inline constexpr LONG kErrNoSuchConfiguration = 0x40021109;
inline constexpr LONG kErrItemNotFound = 0x4002110C;
inline constexpr LONG kErrActiveTarget = 0x1109;
inline constexpr LONG kErrNoConfigurationName = 0x1108;
inline constexpr LONG kErrBuilding = 0x1110;
inline constexpr LONG kErrNotBuilding = 0x1111;
inline constexpr LONG kErrFolderNotFound = 0x1112;
inline constexpr LONG kErrProjectWhileOpen = 0x1191;
inline constexpr LONG kErrMakefileWhileOpen = 0x119B;
inline constexpr LONG kErrLinkerFileRefused = 0x1200;
inline constexpr LONG kErrSemicolonInName = 0x1114;
inline constexpr LONG kErrNoSuchFile = 0x110D;
inline constexpr LONG kErrNotAbsProject = 0x40041130;
inline constexpr LONG kErrAbsTargetMissing = 0x40041131;

// Build kinds, and the request types beyond them.
enum BuildKind : LONG {
  kBuild = 0,
  kRebuild = 1,
  kCompile = 2,
  kClean = 3,
  kBeforeBuild = 6,
  kIndividual = 7,
};

// The workspace window's font-and-colour service as the front uses it.
class ViewColorService {
 public:
  virtual void RegisterColors(const std::string& item, COLORREF fore, COLORREF back, BOOL autoFore, BOOL autoBack) = 0;
  virtual void GetColors(const std::string& item, COLORREF& fore, COLORREF& back) = 0;
  // The font of the workspace window's views: its face and its height (a
  // negative value is a character height); false when none is set.
  virtual bool GetFont(std::string& face, LONG& height) = 0;

  virtual ~ViewColorService() = default;
};

// The workspace window's tabs (SpacePane) as the front uses them.
class WorkspaceTabs {
 public:
  // S_FALSE when a tab of that name exists (nothing else happens then).
  virtual HRESULT AddTab(LONG position, HWND window, const std::string& name, LONG controlId) = 0;
  virtual HRESULT InsertTab(LONG position, HWND window, const std::string& name, LONG controlId) = 0;
  virtual HRESULT RemoveTab(const std::string& name) = 0;
  virtual HRESULT ActivateTab(const std::string& name) = 0;
  // The label of the active tab; empty when there is none.
  virtual std::string ActiveTabName() = 0;
  // The window's docked state (TRUE is -1), its change, and hiding it.
  virtual LONG Docked() { return 0; }
  virtual void SetDocked(bool) {}
  virtual void Hide() {}

  virtual ~WorkspaceTabs() = default;
};

class CFileView;
class CDependencyView;

// Host events the front raises and handles.
inline constexpr LONG kEventWorkspaceOpened = 0x3200;
inline constexpr LONG kEventWorkspaceClosing = 0x3201;
inline constexpr LONG kEventAddProject = 0x3202;
inline constexpr LONG kEventAddLinkProject = 0x3203;
inline constexpr LONG kEventRefreshFileView = 0x3205;
inline constexpr LONG kEventUpdateProjects = 0x3044;
inline constexpr LONG kEventRescanProjects = 0x3045;
inline constexpr LONG kCmdTargetCombo = 36612;
inline constexpr LONG kEventSettingsOpening = 0x3040;
inline constexpr LONG kEventSettingsClosed = 0x3041;

// CPU families of the build-settings add-ins.
inline constexpr LONG kFamilyVorn = 0x1000;
inline constexpr LONG kFamilyQuor = 0x1010;
inline constexpr LONG kFamilyKavel = 0x1020;
inline constexpr LONG kFamilyKavelSA1 = 0x1030;
inline constexpr LONG kFileViewTabPosition = 3;
inline constexpr LONG kFileViewControlId = 28002;

// TreeDesk's resource texts (empty while the resource module is not set).
void SetResourceModule(HINSTANCE module);
HINSTANCE ResourceModule();
std::string LoadText(UINT id);
// Text id with its first "%s" or "%d" replaced by value.
std::string FormatText(UINT id, const std::string& value);

// Message boxes, all through the message-help service (result 0 when it
// is not bound).
LONG ShowMessage(faulthelp::IService* help, HWND owner, UINT textId, UINT captionId, UINT style);
LONG ShowMessageText(faulthelp::IService* help, HWND owner, const std::string& text, LONG helpId, UINT captionId,
                     UINT style);
LONG ShowMessageWithCaption(faulthelp::IService* help, HWND owner, UINT textId, const std::string& caption, UINT style);

// The configuration combo boxes of the host (command 36612).
class TargetCombos {
 public:
  virtual size_t ComboCount() = 0;
  virtual void ResetCombo(size_t combo) = 0;
  virtual void AddEntry(size_t combo, const std::string& text) = 0;
  // -1 clears the selection.
  virtual void SelectEntry(size_t combo, int index) = 0;
  virtual std::vector<std::string> Entries(size_t combo) = 0;
  // -1 when nothing is selected.
  virtual int Selected(size_t combo) = 0;

  virtual ~TargetCombos() = default;
};

// The file-insert dialog as the front uses it: the chosen project and
// paths; false when it was not ended with OK.
class FileInsertDialog {
 public:
  // projects: the projects offered (empty: only `project`, shown as
  // `shownText`).  helpId: the dialog's help.
  virtual bool Run(const std::vector<std::string>& projects, const std::string& shownText,
                   const std::string& initialFolder, UINT helpId, std::string& project,
                   std::vector<std::string>& paths) = 0;

  virtual ~FileInsertDialog() = default;
};

// The insert-project dialog as the front uses it: the chosen project file
// and, when it is to be linked, the project that links it (else empty);
// false when it was not ended with OK.
class ProjectInsertDialog {
 public:
  virtual bool Run(const std::vector<std::string>& projects, const std::string& initialFolder, std::string& path,
                   std::string& linkProject) = 0;

  virtual ~ProjectInsertDialog() = default;
};

class CPrjSvc {
 public:
  CPrjSvc();
  virtual ~CPrjSvc();
  CPrjSvc(const CPrjSvc&) = delete;
  CPrjSvc& operator=(const CPrjSvc&) = delete;

  // ---- errors
  void ReadServiceError();
  void SetError(LONG code, UINT textId);
  void ShowServiceError();
  void PrependErrorList(const std::vector<std::string>& items);
  LONG ShowMessage(HWND owner, UINT textId, UINT captionId, UINT style);
  LONG ShowMessageText(HWND owner, const std::string& text, LONG helpId, UINT captionId, UINT style);

  // ---- thin calls
  bool GetProjectData(LONG code, const std::string& first, const std::string& second, std::string& text);
  bool PutProjectData(LONG code, const std::string& first, const std::string& second, const std::string& text);
  bool GetProjectKey(const std::string& project, const std::string& section, const std::string& key,
                     std::string& value);
  bool SetProjectKey(const std::string& project, const std::string& section, const std::string& key,
                     const std::string& value);
  bool GetItemPath(LONG item, std::string& path);
  bool GetItemPaths(const std::vector<LONG>& items, std::vector<std::string>& paths);
  bool GetFileData(LONG code, LONG item, std::string& text);
  // The make target of a source: the project service's object path of the
  // file (its makefile's rule for the file makes that path; its code 2
  // answers the compile options).
  static constexpr LONG kFileDataMakeTarget = 0;
  bool GetFileTarget(LONG item, std::string& configuration);
  // File data of an item for a configuration other than the active one.
  bool GetFileDataFor(LONG code, LONG item, const std::string& configuration, std::string& text);
  bool GetBuildCounts(LONG item, std::string& counts);
  // The output counts of a list of items (file-data query 301).
  bool GetBuildCountsOf(const std::vector<LONG>& items, std::vector<LONG>& counts);
  bool AddLinkProject(const std::string& project, const std::string& linked);
  bool RemoveLinkProject(const std::string& project, const std::string& linked);
  bool DeleteItems(const std::vector<LONG>& items);
  bool RemoveProjectFile(const std::string& project);
  bool SetItemText(LONG item, const std::string& text);
  bool IsFileBuilt(const std::string& project, const std::string& configuration, const std::string& file);
  bool ShowSourceControlSetup();
  bool RunSourceControl();
  bool IsSourceControlActive();
  bool IsVersionControlAvailable();
  bool SaveWorkspace(bool ask);
  bool GetCPU(std::string& text);
  bool GetCPUFamily(std::string& text);
  static bool IsAbsProject(const std::string& name);
  bool QueryProjectData(const std::string& project, const std::string& key, std::string& text);
  bool GetProjectFolderOf(const std::string& project, const std::string& file, std::string& folder);
  LONG GetFileImage(LONG item);
  bool GetAbsFile(const std::string& text, std::string& path);
  bool GetItemData122(const std::string& text, std::string& value);
  bool GetProjectData24(std::string& text);
  bool GetProjectData15(const std::string& text, const std::string& second, std::string& value);
  bool PutProjectData15(const std::string& text, const std::string& second, const std::string& value);
  bool FindProjectName(const std::string& base, std::string& name) const;
  bool ProjectHasActiveTarget(LONG item);
  bool TargetOfItem(LONG item, std::string& configuration);
  bool IsLinkerCommandFileOf(LONG item, const std::string& path);
  bool RunProjectCommand(LONG code, HWND window, LONG& number);
  void RegisterViewColors(UINT textId, COLORREF fore, COLORREF back, BOOL autoFore, BOOL autoBack);
  bool GetViewColors(UINT textId, COLORREF& fore, COLORREF& back);

  // ---- partners
  // The views' font: face and height (negative: the character height).
  bool GetViewFont(std::string& face, LONG& height);
  LONG WorkspaceArchiveStatus();
  LONG ProjectArchiveStatus(const std::string& projectName);
  LONG FileArchiveStatus(const std::string& projectName, const std::string& path);
  void SetActiveDockWindow(HWND window);
  // The message-help topic; true when the service handled the request.
  bool ShowHelpTopic(const std::string& topic);
  // The build service's output modes ("DeleteString" ...).
  void SendOutputMode(const std::string& mode);
  bool IsBuilding();
  // Raises a host event; false when an add-in vetoed it.
  bool CallNotify(LONG id);

  // ---- build requests
  // configuration, else the active target; the project's first
  // configuration when that is not one of its own.  False when the project
  // is not in the workspace.
  bool ResolveConfiguration(const std::string& projectName, const std::string& configuration, std::string& result);
  // One "REQ:BLDEXE" or "REQ:BLDIND" line; data is the compile target
  // (type 2) or the custom event id (type 7), null for none.
  bool MakeBuildRequest(LONG type, const std::string& projectName, const std::string& configuration,
                        const std::string* data, std::string& line);
  void AddIndividualRequests(LONG kind, const std::string& projectName);
  // The lines of buildProjects[index] for buildKind, appended to
  // requestLines; false stops the preparation.
  bool AppendProjectRequests(size_t index);
  bool SendBuildRequests();
  bool RequestStandaloneBuild(const std::vector<std::string>& projectNames);
  bool CollectBuildCommands(const std::string& projectName, const std::string& configuration);
  bool GetBuildFiles(const std::string& projectName, const std::string& configuration, std::vector<std::string>& files);

  // ---- build commands
  // A build of a project with the projects it links (empty names: the
  // active ones); a build asked for during a build stops it.
  bool BuildProject(LONG kind, const std::string& projectName, const std::string& configuration, bool saveFirst);
  // A build of buildProjects (and compileTargets) as the caller prepared them.
  bool BuildSelection(LONG kind, const std::string& configuration);
  bool PrepareBuildOrder(std::string& projectName);
  bool CompileFile(const std::string& projectName, const std::string& configuration, const std::string& file, int mode);
  bool RequestBuildStop();
  bool RunDependencyUpdate(int mode);
  bool ConfirmLinkerCommandFile(LONG kind, const std::string& projectName);
  void MarkLinkingProjects(const std::string& projectName, const std::string& configuration);
  // The worker's work: the request list, or false when stopped or failed.
  bool PrepareBuildRequests();
  static DWORD WINAPI BuildWorker(LPVOID front);
  // The stop mutex (named stopName) made unless one is held, and closed
  // when held.
  void RequestStopMutex();
  void ReleaseStopMutex();
  // A value of the registry's build settings, `fallback` when absent.
  static DWORD BuilderValue(const char* name, DWORD fallback);
  // Waits until a running build worker has ended.
  void WaitForBuildWorker();

  // ---- build settings
  static LONG FamilyCode(const std::string& cpu);
  static std::string InstallationFolder();
  static std::string TypeLibraryPath(LONG code);
  std::string ActiveTypeLibraryPath();
  bool ConnectBuildSettings(const std::string& cpu, LONG& cookie);
  // Whether a file (full path, no case) is one of the active project's.
  bool IsActiveProjectFile(const std::string& file);
  LONG BindBuildSettings(LONG code, LONG cookie);
  void ShowBuildSettings(const std::string& projectName);

  // ---- files and version control
  // The version-control menu state: bits 1, 2, 4 for the answers 0, 1, 2.
  bool GetMenuStatus(LONG& bits);
  // The selection's files and their projects (same index).
  void CollectSelection(std::vector<std::string>& projectNames, std::vector<std::string>& files);
  void OpenSelectedFiles();
  // A configuration copied from another, and a configuration removed; on
  // success the lists and the combos are loaded again.
  bool AddTarget(const std::string& projectName, const std::string& copyFrom, const std::string& configuration);
  bool RemoveTarget(const std::string& projectName, const std::string& configuration);
  // A file added to the project (the active one unless given), or to a
  // folder of it.
  bool AddFile(const std::string& file, const std::string& projectName, bool projectGiven, bool redrawDependencies);
  bool AddFileToFolder(const std::string& file, const std::string& projectName, const std::string& folder,
                       bool redrawDependencies);
  // A file added to the project and put in the tree under its folder
  // (the folder the project service chose when none is given).
  bool AddFileToTree(const std::string& projectName, const std::string& folder, const std::string& file, bool select,
                     bool redraw);
  bool RemoveFile(const std::string& projectName, const std::string& file, int mode);
  bool RemoveFolder(const std::string& projectName, const std::string& folder);
  // The folder names of a project, depth first.
  bool ProjectFolders(const std::string& projectName, std::vector<std::string>& names);
  bool FolderExists(const std::string& projectName, const std::string& folder);
  bool CreateFolder(const std::string& projectName, const std::string& parentFolder, const std::string& folder,
                    const std::string& filter);
  // newName becomes the unique name the folder got.
  bool RenameFolder(const std::string& projectName, const std::string& folder, std::string& newName);
  bool SetFolderFilter(const std::string& projectName, const std::string& folder, const std::string& filter);
  // The watches registered again and the file view's timer 1 started.
  void RenewWatches();
  // Message 4458 for a folder name that cannot be used (the reserved name,
  // or one holding ";").
  void RefuseFolderName(const std::string& name);
  // Command 36715: a folder named by the user beside the selected node.
  bool NewFolder();
  // Enters folder in the ";"-list "Folder" of section (empty: "PROJECT")
  // after reference (before it with before).
  void MoveFolder(const std::string& projectName, const std::string& section, const std::string& reference,
                  const std::string& folder, bool before);
  // The project service's dependency update of a project (command 10002
  // with the active configuration).
  void UpdateProjectDependencies(const std::string& projectName);
  // The list forms of drag and drop; failures: the paths not added.
  bool AddFiles(const std::string& projectName, const std::vector<std::string>& files,
                std::vector<std::string>& failures, LONG hint);
  bool AddFilesToFolder(const std::string& projectName, LONG folderItem, const std::vector<std::string>& files,
                        std::vector<std::string>& failures, LONG index);
  // The file-insert dialog's files added to a project (fromMenu: the active
  // project among all) or to the selected folder.
  bool InsertFiles(bool fromMenu);
  bool InsertProject();
  // The conversion wizard, then the project service's conversion of an
  // older project; true also when the wizard was cancelled.
  bool ConvertProject(const std::string& path);
  bool InsertFilesToFolder();
  // Command 36714: the host's new-file dialog.
  void NewFile();
  // Version control of the selection (commands 36719, 36720, 36721, 36723).
  void CheckOutSelection();
  void CheckInSelection();
  void UndoCheckOutSelection();
  void AddSelectionToSourceControl();
  // The archiver: 0 check out, 1 get, 2 check in, 3 status (into bits).
  bool ArchiveOperation(LONG operation, LONG& bits);
  // The project dialogs of the workspace (commands 36707, 36708, 36710,
  // 36712).
  bool ShowOrganization();
  bool ShowOrganiModify();
  bool ShowDependencies(const std::string& projectName);
  bool ShowMakefileExport();

  // ---- workspace and projects
  bool OpenWorkspace(const std::string& path);
  bool CloseWorkspace();
  void SetActiveProject(const std::string& projectName);
  void FillTargetCombo(size_t combo);
  void OnTargetComboSelect(size_t combo);
  void SaveFrameWork();
  void LoadFrameWork();
  void OnProfileChange(const std::string& first, const std::string& second);
  bool AddProject(const std::string& path);
  bool RemoveProject(const std::string& projectName);
  bool OpenFile(const std::string& path);
  bool QueryCloseVeto();
  bool IsWorkspaceModified();
  bool CheckProjectAndTarget(const std::string& projectName, const std::string& configuration, std::string& outProject,
                             std::string& outConfiguration);
  void OpenProjectInHost(const std::string& projectName);
  void ChangeToWorkspaceFolder();
  void ResetLinkerCommandFile();
  void SetLinkerCommandFile(const std::string& projectName, const std::string& configuration, const std::string& path);
  void RescanWorkspaceProjects();
  // The dependency view shown (made when missing and a workspace is
  // open) or, for 0, removed.
  void ShowDependencyView(LONG show);
  // The project service redraws the file view's dependency nodes; the
  // dependency view follows the "DependencyView" setting.
  void RedrawDependencyView();
  CDependencyView* DependencyView() const { return dependencyView_.get(); }
  // Host events 0x3202, 0x3203, 0x3205, 0x3044 and 0x3045; false when
  // the id is not one of them.
  bool OnHostEvent(LONG id, const std::string& first, const std::string& second);
  // The file view: the one made by the first OpenWorkspace, else the
  // module's view (null before).
  CFileView* FileView() const;

  // ---- workspace state
  bool IsWorkspaceOpen();
  void LoadProjectList();
  void DeleteProjectList();
  bool SetActiveTarget(const std::string& configuration);
  // Selects activeTarget in every combo; true when one showed another.
  bool SelectTargetToCombo();
  std::vector<std::string> ActiveConfigurations() const;

  // ---- listener
  // Watches every path of the project service's list (query 1016).
  void RegisterWatches();
  void ClearWatchFiles() { notify.ClearWatchFiles(); }
  // Timer 2 of the file view: hands the oldest queued notice to the
  // project service and asks for the next tick.
  void TakeBufferUpdate();

  // ---- small functions
  static void UniqueName(const std::string& name, const std::vector<std::string>& existing, std::string& result);
  static bool HasNoSemicolon(const std::string& text);
  static bool QuoteIfBlank(const std::string& text, std::string& result);
  static std::string Trim(const std::string& text);

  // Bound partners (null when not there).
  zc::ComPtr<projhub::IService> project;
  zc::ComPtr<faulthelp::IService> messageHelp;
  zc::ComPtr<zaddin::IApplication> host;
  zc::ComPtr<zelt::IWorkspace> hostWorkspace;
  zc::ComPtr<compilerunner::IService> build;
  zc::ComPtr<textdesk::ISourceService> sources;
  zc::ComPtr<IDispatch> output;
  WorkspaceTabs* tabs = nullptr;
  // The window the file view is made in (the workspace window's host).
  CWnd* viewParent = nullptr;
  ViewColorService* colors = nullptr;
  FileViewTimers* view = nullptr;
  TargetCombos* combos = nullptr;
  // The file-insert dialog (null: adding files by dialog is not offered).
  FileInsertDialog* insertDialog = nullptr;
  ProjectInsertDialog* projectDialog = nullptr;
  // Takes the source editor's external-editor answer for TreeDesk's own
  // and answers it (non-zero: the external editor).
  std::function<SHORT()> readExternalEditor;

  LONG busyCall = 0;
  std::vector<std::string> projects;
  std::vector<std::string> projectConfigurations;
  std::string activeProject;
  std::string activeTarget;
  std::map<std::string, std::string> makefileMap;
  std::vector<std::string> buildProjects;
  std::vector<std::string> compileTargets;
  std::vector<std::string> collectedLines;
  LONG lastErrorCode = 0;
  std::string lastErrorText;
  LONG treeIdle = 1;
  LONG suppressRefresh = 0;
  CFileChangeNotify notify;
  std::vector<std::string> sourceExtensions;
  // A folder name that is never given (empty: a folder always has a name).
  std::string reservedFolderName;
  std::vector<std::string> requestLines;
  std::atomic<LONG> savingForBuild{0};
  std::atomic<LONG> busy{0};
  HANDLE stopHandle = nullptr;
  std::string stopName;
  // 1 while a Cue script runs (no message boxes from the build worker).
  std::atomic<LONG> scriptRunning{0};
  LONG buildKind = kBuild;
  std::string buildConfiguration;

 private:
  std::unique_ptr<CFileView> fileView_;
  std::unique_ptr<CDependencyView> dependencyView_;
  // Guards the hand-over of busy and stopHandle between the UI thread and
  // the worker.
  std::mutex buildLock_;
  bool sending_ = false;
  WorkerThread worker_;
  bool StartBuildWorker(LONG kind, const std::string& configuration);
  void EndRefusedBuild();
  bool ProjectsChanged(const std::string& configuration);
  void MarkAndClearChanges(LONG kind, const std::string& configuration);
  // ProjectCommand with a list of names and one argument; the answered
  // list into answer when given.
  HRESULT ProjectCommandList(LONG code, const std::vector<std::string>& names, const std::string& argument,
                             std::vector<std::string>* answer);
  // Asks the service's code after a call; on failure records it.
  bool CheckServiceError();
  // The same, a failure also shown.
  bool CheckOrShowServiceError();
  // The project of an item (code 6 asks need it).
  bool ConfigurationsOfItem(LONG item, std::vector<std::string>& names);
};

// Texts of the front's file dialogs.
class CPrjWndProFile {
 public:
  CPrjWndProFile() = default;
  virtual ~CPrjWndProFile() = default;
  // Language of the module at modulePath, the resource texts and 15.
  void Load(const std::string& modulePath);

  DWORD language = 0;
  std::string texts[10];
  DWORD flags = 0;
};

// Splits a ";"-separated list, dropping empty entries.
std::vector<std::string> SplitList(const std::string& text);

}  // namespace treedesk
