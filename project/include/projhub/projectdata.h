// The project service's workspace object (CProjectData), with the free
// functions that find a project, ask the version-control service for an
// archive's state and show a list of files in a message box.  The projects
// themselves are COneProjectData (oneproject.h).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "com/bstr.h"
#include "projhub/oneproject.h"
#include "projhub/sourcefile.h"
#include "projhub/treenodetable.h"
#include "win/base.h"

struct tagVARIANT;
struct SAFEARRAY;
namespace versionvault {
struct IProvider;
}  // namespace versionvault
namespace zelt {
struct IWorkspace;
}  // namespace zelt

namespace projhub {

// Error codes of the service's last error.
constexpr DWORD kErrorBadArgument = 0x40030005;  // text 5050
constexpr DWORD kErrorWriteFile = 0x40030006;    // text 5051

// The version-control service's status queries: each answers S_OK, or
// S_FALSE with a NULL answer on failure.
class IArchiveStatus {
 public:
  virtual ~IArchiveStatus() = default;
  // The archive's information text of the file.
  virtual HRESULT GetFileInfo(BSTR file, BSTR* answer) = 0;
  // The name of who has the file checked out; empty when nobody has.
  virtual HRESULT QueryFileStatus(BSTR file, BSTR* answer) = 0;
};

// The version-vault service: check-out, check-in and cancelled check-out
// of a file list, and who has a file taken out (empty when nobody has).
class IVaultService {
 public:
  virtual ~IVaultService() = default;
  virtual HRESULT CheckOut(const std::vector<std::string>& files) = 0;
  virtual HRESULT CheckIn(const std::vector<std::string>& files) = 0;
  virtual HRESULT CancelCheckOut(const std::vector<std::string>& files) = 0;
  virtual HRESULT QueryFileStatus(const std::string& file, std::string& holder) = 0;
};

// The message-help service's message box: answers the button pressed.
class IMessageHelp {
 public:
  virtual ~IMessageHelp() = default;
  virtual int ShowMessageBox(const char* caption, const char* text, HWND owner, UINT style, DWORD helpId) = 0;
};

// The file view as the makefile writer walks it: a node's children in
// display order, its label, and whether it is one of the folder-like
// nodes (walked into, no label of its own taken).
class IFileViewTree {
 public:
  virtual ~IFileViewTree() = default;
  virtual TreeItemHandle GetFirstChild(TreeItemHandle node) const = 0;
  virtual TreeItemHandle GetNextSibling(TreeItemHandle node) const = 0;
  virtual std::string GetLabel(TreeItemHandle node) const = 0;
  virtual BOOL IsFolderNode(TreeItemHandle node) const = 0;
};

// The start stamp of a workspace object made now, also the name of the
// mutex whose existence cancels makefile generation: the local time as
// "%04d%02d%02d%02d%02d%02d" (year, month, day, hour, minute, second),
// "-" and the process id, so that two instances never share it.
std::string MakeCancelToken();

// Result codes of the workspace model.
constexpr DWORD kErrorNoWorkspace = 0x40031000;          // text 5031
constexpr DWORD kErrorNoProjectFile = 0x40031100;        // text 5036
constexpr DWORD kErrorNotAProject = 0x40031102;          // text 5035
constexpr DWORD kErrorNoProject = 0x40031103;            // text 5036
constexpr DWORD kErrorProjectExists = 0x40031105;        // text 5034
constexpr DWORD kErrorNoConfiguration = 0x40031109;      // text 5044
constexpr DWORD kErrorConfigurationExists = 0x4003110a;  // text 5045
constexpr DWORD kErrorFileInProject = 0x4003110b;        // text 5037
constexpr DWORD kErrorUnknownFamily = 0x4003110f;        // text 5049
constexpr DWORD kErrorSameBaseName = 0x40031121;         // text 5067

class CProjectData {
 public:
  CProjectData();
  virtual ~CProjectData();
  CProjectData(const CProjectData&) = delete;
  CProjectData& operator=(const CProjectData&) = delete;

  // The last error: its code and the resource text of textId.
  void SetLastError(DWORD code, UINT textId);
  void ClearLastError();
  // The named project (FindProject) of the open workspace; NULL with the
  // last error set when no workspace is open or none has that name.
  COneProjectData* OpenProject(const char* name);

  // Clears the read-only attribute, then replaces the file with the text,
  // each line feed written as CR LF.  The file is replaced in one step, so
  // a failed write leaves it as it was; then error 0x40030006 (text 5051)
  // and FALSE.
  BOOL WriteTextFile(const char* path, const char* text);

  // Writes "<profile base>.gnu.mak": every configuration of the project
  // for GNU make, with its link projects numbered before it unless the
  // argument is a non-zero number.  FALSE when it cannot be written.
  BOOL ExportGnuMakefile(COneProjectData* project, const char* argument);
  // Every reference to a numbered macro name "$(N)" as "$(N<number>)".
  static std::string NumberGnuMacros(const std::string& text, int number);

  // Writes the makefile of the project `projectKey` (its build-profile
  // path): every configuration, or only `configuration` (the first one
  // when the project lacks it); `mode` is a MakefileMode; `clean` 1 always
  // writes the Clean rule.  The makefile is `makefile` when given, else the
  // build-profile path with extension "mak".  Without a workspace (error
  // 0x40031000) or project (0x40031103) nothing is written and FALSE is
  // answered; FALSE also on a cancel or when no makefile name can be formed
  // (no error code), or when the file cannot be written.
  BOOL CreateMakefile(const char* makefile, const char* projectKey, int mode, const char* configuration, int clean);
  // The same with the makefile path as a VARIANT that is empty or a string.
  BOOL CreateMakefile(const tagVARIANT& makefile, const char* projectKey, int mode, const char* configuration,
                      int clean);
  // Appends the rule "link" that runs the makefiles of the project's link
  // projects first (nothing when it has none); FALSE (error 0x40031103)
  // when the key names no project.
  BOOL WriteLinkRule(std::string& text, const char* projectKey);
  // Appends "<name>=", then for each file " \" and a line feed before it,
  // then two line feeds.  A path holding a blank is written in its short
  // form, or in double quotes when that still holds one.
  static void WriteFileListMacro(const char* name, const StringArray& files, std::string& text);
  // The makefile to write: `makefile` when not empty, else the build-profile
  // path of the project `projectKey` (NULL: the active project) with
  // everything after its last "." replaced by "mak"; FALSE when none.
  BOOL ResolveMakefilePath(const char* makefile, std::string& path, const char* projectKey = nullptr) const;
  // Rebuilds the project's source list in the order of the file view
  // below `node`; records that no file node names leave the project.
  void SortProjectFiles(COneProjectData* project, TreeItemHandle node);
  // The re-sort a workspace command left marked on the project (its flag
  // and node), done once and the mark cleared.
  void CompletePendingSort(COneProjectData& project);
  // A named mutex of the cancel token exists.
  BOOL IsCancelRequested() const;

  // A workspace is open.
  BOOL IsWorkspaceOpen() const { return !m_workspacePath.empty(); }

  // Appends a project to the workspace and enters it in the key and
  // working-copy maps.
  COneProjectData* AddProject(std::unique_ptr<COneProjectData> project);
  // Appends a project loaded outside the workspace.
  COneProjectData* AddOtherProject(std::unique_ptr<COneProjectData> project);

  // ---- Workspace model: look-ups ----
  // The build-profile path of the project named `name` (no case), also
  // when `name` lacks the extension of the project's name.
  BOOL GetProjectFileByName(const char* name, std::string& path) const;
  // The build-profile path of the project whose item lies above `item`.
  BOOL GetProjectOfItem(HTREEITEM item, std::string& path) const;
  // The project item of that name (no case) under the project tree's root.
  HTREEITEM FindProjectItem(const char* name) const;
  void DeleteAllProjects();
  void FlushExtraProjects();
  // The project tree's table, the companion tree's, and the current one.
  CTreeNodeTable& ProjectTree() { return m_trees[1]; }
  CTreeNodeTable& CurrentTree() { return m_trees[m_nCurrentTree == 0 ? 0 : 1]; }
  // The label of a project item and the project name it shows.
  std::string ProjectLabel(const std::string& name) const;
  static std::string ProjectNameOfLabel(const std::string& label);
  // The root's label for the workspace name and a project count.
  std::string RootLabel(int count) const;
  // The workspace file's name without folder and extension.
  std::string WorkspaceTitle() const;

  // ---- Opening, adding, removing and converting projects ----
  BOOL AddProject(const tagVARIANT& path);
  BOOL RemoveProject(const tagVARIANT& name);
  int CloseWorkspace();
  int ResetViewState();
  int OpenFileByType(const tagVARIANT& path);
  int UpgradeWorkspaceFile(const char* path);
  int UpgradeProjectFile(const char* path);
  int ConvertOldWorkspace(const char* path);
  int ConvertOldProject(const char* path);

  // ---- Workspace open and save ----
  // Loads every project the host's workspace lists (entries without their
  // build profile are skipped), the link relations and the active project
  // and configuration.
  BOOL OpenWorkspace(const std::string& path);
  // The host's current project becomes the active one; FALSE when it is
  // not loaded.
  BOOL OpenActiveProject();
  // Writes the link relations, the active configuration, every changed
  // project (read-only ones listed; with `ask`, Yes stops the save: FALSE)
  // and, by the builder settings, every makefile.
  BOOL SaveWorkspace(int ask);
  void LoadLinkRelations();
  void SaveLinkRelations();
  void SaveComposition();
  // Writes one value of a project's working copy with the update marks
  // the key implies; the value already stored writes nothing.
  BOOL WriteProjectSetting(COneProjectData& project, const std::string& section, const std::string& key,
                           const std::string& value);
  // The include-dependency update of the projects (all files, or the
  // changed ones) with its lines in the output tab and its progress posted
  // to the window; `result` "1" when a project's update failed.
  BOOL RunDependencyUpdate(const std::vector<COneProjectData*>& projects, HWND window, bool changedOnly,
                           bool workspaceWide, std::string& result);
  // Adds or removes a link project of a project (both named).
  BOOL ChangeLinkProject(const std::string& project, const std::string& linkProject, bool add);

  // ---- Function tree ----
  // Every project's function tree built by the builder setting, then its
  // items refreshed.
  void RefreshFunctionTrees();

  // ---- CPU change and the file view's open state ----
  // Sets the CPU on the project; when a project of a link order holding it
  // has another CPU the user chooses (text 5081): Yes sets it on every
  // project of those orders, No on this one only, Cancel on none.  After a
  // change of family the family-change handler is called.
  BOOL ChangeProjectCPU(COneProjectData& project, const std::string& cpu);
  // Called with the project after its CPU family changed (NULL: none);
  // lacksCodeBank says that a configuration's compile option came out
  // without the family's memory-model option.
  void (*m_pOnFamilyChange)(COneProjectData& project, bool lacksCodeBank) = nullptr;
  // Asks the build-settings add-in of the CPU's family whether the option
  // text lacks the memory-model option (NULL, or no answer: FALSE).
  BOOL (*m_pMemoryModelCheck)(const std::string& cpu, const std::string& options) = nullptr;
  // Expands (collapses) the folder item of that section and its
  // sub-folders, or with an empty section the project item and every
  // folder; then records and writes the open state and reloads the
  // project's settings cache and file items.
  void ExpandProjectFolders(COneProjectData& project, const std::string& section, bool expand);
  // Expands (collapses) the project's item; records and writes the open
  // state.
  void ExpandProjectNode(COneProjectData& project, bool expand);
  // Takes every project's open state from the file view: its node expanded
  // (1) or collapsed (2) and the labels of its expanded folders.
  void SaveTreeOpenState();
  // SaveTreeOpenState, then the project's open state written.
  void RecordOpenState(COneProjectData& project);

  // ---- Configurations ----
  // Adds the configuration `to` as a copy of `from`: its settings, the
  // files' settings without their temporary folders, the folder keys, and
  // ".\<to>" as its output and temporary folders.
  BOOL AddTarget(const tagVARIANT& project, const tagVARIANT& from, const tagVARIANT& to);
  // Removes a configuration; the last one of a project stays (0x40031102,
  // nothing written).
  BOOL RemoveTarget(const tagVARIANT& project, const tagVARIANT& configuration);

  // ---- Adding files and folders ----
  BOOL AddFolder(const tagVARIANT& project, const tagVARIANT& section, const tagVARIANT& folder);
  BOOL AddFile(const tagVARIANT& project, const tagVARIANT& file);
  BOOL AddFileToFolder(const tagVARIANT& project, const tagVARIANT& folder, const tagVARIANT& file);
  BOOL AddSourceToSection(const char* section, const char* relativePath, const char* projectKey);
  BOOL AddFiles(const tagVARIANT& project, tagVARIANT* files, int route);
  BOOL AddFilesToFolder(const tagVARIANT& project, const tagVARIANT& folderItem, tagVARIANT* files, int position);
  void ActivateLinkerCommandFile(COneProjectData* project, COneSourceFile* file);

  // ---- Project tree item operations ----
  BOOL GetFileItemData(int command, const tagVARIANT& configuration, const tagVARIANT& item, std::string& text);
  BOOL CountFileOutputs(int command, const tagVARIANT& configuration, tagVARIANT* items, std::string& text);
  BOOL DeleteItem(const tagVARIANT& item);
  BOOL DeleteItems(tagVARIANT* items);
  BOOL RemoveFolderFiles(CTreeNodeTable& tree, HTREEITEM folderItem);
  int RemoveFolder(const char* folder, const char* file);
  int RemoveFolderFromList(const char* folder, const char* section, const char* file);
  void DeleteFolderSections(const char* section, const char* file);
  void ActivateFirstLinkerCommandFiles();
  void RefreshFileImages(const char* configuration);
  void RefreshProjects(const char* projectKey);

  // ---- Project queries ----
  BOOL GetProjectString(const char* project, const char* section, StringArray& keys, StringArray& values);
  BOOL PutProjectString(const char* project, const char* section, const StringArray& keys, const StringArray& values);
  // 1 built, 0 not built in the configuration, -1 unknown.
  int IsFileExcluded(const char* project, const char* configuration, const char* file);
  BOOL GetProjectFiles(const char* project, const char* configuration, StringArray& files);
  BOOL GetProjectsAndConfigurations(StringArray& names, StringArray& configurations);
  BOOL GetProjectFileList(int full, const char* project, StringArray& files);
  BOOL GetLinkCommandFile(const char* project, const char* configuration, std::string& path);
  std::string GetProfilePathOfProject(const char* project);
  // Writes the configuration's custom-build macro file (the project's
  // active configuration when it lacks this one) and gives its macro names
  // and values.
  BOOL CreateCustomBuildMacroFile(const char* project, const char* configuration, tagVARIANT* names,
                                  tagVARIANT* values);
  std::string GetWorkspaceArchiveFileName();

  // ---- File-view trees ----
  int DrawFileViewEx(HWND tree);
  int DrawView(HWND tree, int index);
  int RefreshFileView();
  // The dependency groups drawn again: of every project, or of the first
  // project item whose label begins with the name.
  int RefreshAllDependencies();
  int RefreshProjectDependencies(const char* name);
  int RedrawTree();
  void SyncCompanionSelection();

  // The host's workspace object (not owned); NULL until the add-in holds it.
  zelt::IWorkspace* m_pWorkspace = nullptr;
  std::string m_strUserName;
  std::string m_strComputerName;
  // PATH as it was at construction, kept whole; restored on destruction.
  std::string m_szSavedPath;
  bool m_bPathSaved = false;
  int m_nWorkspaceArchiveStatus = 0;
  std::string m_strWorkspaceArchiveSettings;
  std::string m_strWorkspaceArchivePath;
  std::string m_strLinkCount;
  StringArray m_arrLinkLines;
  StringArray m_arrProjectRelPaths;
  StringArray m_arrProjectKeys;
  CTreeNodeTable m_trees[2];
  int m_nCurrentTree = 1;
  std::string m_strLastAddSection;
  DWORD m_bUpdateDependencyFile = 0;
  // The dependency update's marks: running (set when an update starts,
  // cleared by the first report), workspace-wide, and its warning count.
  int m_dependencyUpdateRunning = 0;
  int m_dependencyUpdateAll = 0;
  int m_dependencyWarnings = 0;
  int m_nSelectAfterRedraw = -1;
  // The CPU family last announced for the companion tree.
  std::string m_strFamilyFilter;
  // The records of dependency items, owned until the next drawing.
  std::vector<std::unique_ptr<CBuilderFileInfo>> m_itemInfos;

  DWORD m_lastErrorCode = 0;
  UINT m_lastErrorTextId = 0;
  std::string m_lastErrorText;

  // The projects in workspace order, the maps from build-profile path and
  // from working-copy path to them, and the projects outside the workspace.
  std::vector<std::unique_ptr<COneProjectData>> m_projects;
  std::map<std::string, COneProjectData*> m_keyMap;
  std::map<std::string, COneProjectData*> m_workingCopyMap;
  std::vector<std::unique_ptr<COneProjectData>> m_otherProjects;

  // The open workspace: its path (empty when none is open), its folder
  // with a trailing backslash and its open-state file (".zop").
  std::string m_workspacePath;
  std::string m_workspaceFolder;
  std::string m_openStateFile;
  // The active project's name and key, the current and a stored
  // configuration.
  std::string m_activeProjectName;
  std::string m_activeProjectKey;
  std::string m_activeConfiguration;
  std::string m_storedConfiguration;
  // Set when a project's LinkProject list changes.
  BOOL m_workspaceModified = FALSE;
  BOOL m_saveOpenState = TRUE;
  // TEMP and TMP as captured when the workspace object was made; working
  // copies are named from them.
  std::string m_tempAtStart;
  std::string m_tmpAtStart;
  // The service's settings: the header extensions of the file view's
  // images and the function-tree extensions.
  std::string m_headerExtensions = "h;inc";
  std::string m_functionExtensions = "c;h";
  // The number format of hexadecimal values (a family template's
  // "HexFormat"), and whether the last memory layout had a "HEAP" region.
  std::string m_hexFormat = "0x%08X";
  BOOL m_useHeap = FALSE;
  // New source files take their status from the source-code-control
  // provider (set), else from the archive folder.
  BOOL m_useSccProvider = TRUE;

  // The name of the mutex whose existence cancels makefile generation.
  std::string m_cancelToken = MakeCancelToken();
  // The file view (not owned); NULL until it is attached.
  IFileViewTree* m_pFileView = nullptr;

  // Partner services, bound by the service (not owned); NULL until then.
  IArchiveStatus* m_pVersionControl = nullptr;
  IMessageHelp* m_pMessageHelp = nullptr;
  IVaultService* m_pVault = nullptr;
  // The source-control provider (not owned); new source files ask it for
  // their status while m_useSccProvider is set.
  versionvault::IProvider* m_pSccProvider = nullptr;

  // ---- Archive status ----
  // The workspace file's archive folder from the workspace archive
  // settings (through the host's workspace strings) and its status.
  void RefreshWorkspaceArchiveStatus();
  // The status of a file of a project: the project's own for its build
  // profile, else its source file's (by path, then by name); FALSE when
  // the project or file is unknown.
  BOOL GetFileArchiveStatus(const char* project, const char* file, LONG* status);
  // Element i of the table gets the status of files[i] of projects[i]
  // (untouched when unknown).
  BOOL FillArchiveStatusTable(const StringArray& projects, const StringArray& files, SAFEARRAY* table);
};

// The version-control service's information and lock name of one file;
// FALSE when no service answers.
// One file to the version-vault service's check-out, check-in or
// cancelled check-out: TRUE when it answers S_OK; FALSE while none is bound.
BOOL ArchiveCheckOutFile(const std::string& file);
BOOL ArchiveCheckInFile(const std::string& file);
BOOL ArchiveCancelCheckOutFile(const std::string& file);
BOOL ArchiveGetFileInfo(const char* file, std::string& text);
BOOL ArchiveQueryStatus(const char* file, std::string& text);

// Copies every key of a section into another, "TEMP" left out with
// `skipTemp`.
void CopySectionKeys(const char* from, const char* to, const char* file, BOOL skipTemp);
// Every key "<name>!<from>" of the section copied as "<name>!<to>".
void CopyFolderConfigurationKeys(const char* section, const char* from, const char* to, const char* file);
// Deletes every key "<name>!<configuration>" of the section.
void DeleteFolderConfigurationKeys(const char* section, const char* configuration, const char* file);
// Every folder section below the section, each after its descendants.
void CollectFolderSections(const char* section, const char* file, std::vector<std::string>& out, int depth);

// The service's one workspace object.
CProjectData& GetProjectData();

// The first workspace project whose name equals `name` (no case), else the
// first whose build-profile base name does; then the first project outside
// the workspace of that name.  NULL when none.
COneProjectData* FindProject(const char* name);
// The project of the key map, else of the working-copy map, else the first
// project outside the workspace with that build-profile path (no case).
COneProjectData* FindProjectByKey(const char* key);

// Asks the version-control service about "<folder>\<name and extension of
// projectPath>": FALSE and state 0 when the information query fails (or
// no service is bound); state 0 for an empty information text, else 2
// when someone has the file checked out and 1 when nobody has.
BOOL QueryArchiveState(const char* folder, const char* projectPath, std::string& info, int* state);

// Shows the files and the resource text of messageId in a message box and
// answers the button pressed: every path on a line of its own, or with
// more than ten the first two, "...", and the last two.  Nothing is shown
// and 0 answered for an empty list.  The box is the message-help
// service's (messageId as help id) when it is bound, else the system's.
int ShowFileListMessage(UINT messageId, const StringArray& files, const char* caption, UINT style);

// Writes the makefile "<folder><title>.mak" of the project at
// `projectPath` (found by that path, else by `projectName`) and answers
// its path: a flag that reads as the number 0 writes it for the project
// alone (MakeSingle), any other with the rules that build the link
// projects first (MakeLinked); the Clean rule is always written.  FALSE
// with 0x40030005 (text 5050) when the path or name is empty; else as
// CreateMakefile.
BOOL WriteMakefileForProject(const char* projectPath, const char* projectName, const char* flag,
                             std::string& makefilePath);

}  // namespace projhub
