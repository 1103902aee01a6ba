// One project of the open workspace (COneProjectData): its build profile
// (".zbp"), the working copy its settings are read from and written to,
// its configurations, sources, link projects and the pieces of makefile
// text a build needs.
//
// Every settings reader and writer works on the working copy
// (GetProjectFilePath()); the build profile itself is read only at
// construction and overwritten from the copy when the workspace saves.
//
// A configuration's settings live in its macro section
// "PROJECT!MACRO!<configuration>" of the working copy.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "projhub/profiledata.h"
#include "projhub/treeitem.h"
#include "win/base.h"

struct tagVARIANT;

namespace projhub {

using StringArray = std::vector<std::string>;

class COneSourceFile;

// The file-view item of a file or folder: the tree control's 32-bit item
// handle; null when none (as in sourcefile.h).
using TreeItemHandle = HTREEITEM;

// Status of the build profile as taken at construction and after a save.
struct CProjectFileStatus {
  FILETIME m_ctime = {0, 0};
  FILETIME m_mtime = {0, 0};
  FILETIME m_atime = {0, 0};
  LONGLONG m_size = 0;
  BYTE m_attribute = 0;
  std::string m_fullName;
  // The file's text, so that an edit of the same size within one clock
  // step is seen too.
  std::string m_content;
};

class COneProjectData {
 public:
  // Copies the build profile `projectFile` to a new working copy and reads
  // its identity keys; `name` is the project's name as the workspace lists
  // it.
  COneProjectData(const char* projectFile, const char* name);
  virtual ~COneProjectData();
  COneProjectData(const COneProjectData&) = delete;
  COneProjectData& operator=(const COneProjectData&) = delete;

  // ---- Identity and sibling files ----
  std::string GetProjectFile() const { return m_projectFile; }
  // The working copy: the file every settings reader and writer uses.
  const std::string& GetProjectFilePath() const { return m_workingCopy; }
  // Drive and folder of the build profile (with its trailing backslash).
  const std::string& GetProjectFolder() const { return m_projectFolder; }
  const std::string& GetDrive() const { return m_drive; }
  const std::string& GetDir() const { return m_dir; }
  const std::string& GetTitle() const { return m_title; }
  const std::string& GetExt() const { return m_ext; }
  std::string GetZprPath() const;
  std::string GetZpaPath() const;
  // The librarian command file (".ZLO").
  std::string GetLibrarianFilePath() const;
  std::string GetZccPath() const;
  std::string GetTempMakefile() const { return m_tempMakefile; }
  // OUTPUT without folder and extension.
  std::string GetTargetTitle() const;
  BOOL HasDependencyFile() const;
  BOOL IsLodraProject() const { return m_lodraConverted != 0; }
  BOOL IsLibrary() const { return m_isLibrary != 0; }
  void SetWorkspaceMark(int mark) { m_workspaceMark = mark; }
  int GetWorkspaceMark() const { return m_workspaceMark; }

  // CPU family tests (family name compared without case).
  BOOL IsQuorA() const;       // "QuorA"
  BOOL IsQuorFamily() const;  // "Quor" or "QuorA"
  BOOL IsVorn() const;        // "Vorn"
  BOOL IsKavelC() const;      // "Kavel/C" or "Kavel/C1"

  // ---- Working copy and save test ----
  // Flushes the working copy; TRUE when it is newer than the build profile
  // was at the last status, or its size or text differs.
  BOOL HasChanged();
  // Writes the dependency file (in full when the working copy changed, which
  // then replaces the build profile) and deletes the temporary makefile;
  // FALSE when the build profile could not be replaced.
  BOOL SaveProject();
  // Deletes the temporary makefile when one was made (read-only or not);
  // the next build makes it again.
  void DeleteTempMakefile();
  // Takes the build profile's status again (after the workspace copied the
  // working copy over it).
  void UpdateFileStatus();
  // FALSE (the makefile is up to date) only when the mode is not 2, the
  // makefile is not marked invalid and the temporary makefile is strictly
  // newer than the working copy and the ".zde" file.
  BOOL IsMakefileStale(int mode);

  // ---- Configurations ----
  BOOL HasConfiguration(const char* configuration) const;
  BOOL GetConfigurations(StringArray& list) const;
  // The workspace's current configuration when the project has it, else
  // the first; FALSE (out untouched) when the project has none.
  BOOL GetActiveConfiguration(std::string& configuration) const;

  // ---- Open state of the project's tree node ----
  BOOL SaveOpenState();
  BOOL IsOpenFolder(const char* folder) const;

  // ---- Update marks ----
  BOOL MarkMacroUpdate(const char* configuration);
  void MarkAllUpdate(const char* configuration);
  BOOL IsMacroUpdateNeeded(const char* configuration);
  // Appends what must be rebuilt: sources (each followed by ";"), then the
  // link output and the conversion output when marked.
  void GetOutOfDateFiles(const char* configuration, std::string& text);
  void ClearUpdateMarks(const char* configuration);

  // ---- Sort flag ([SYSTEM] SORT of the ".zde" file) ----
  BOOL WriteSortFlag(int flag);
  BOOL ReadSortFlag(int* flag) const;

  // ---- Configuration settings: reading ----
  // "Requires a configuration": FALSE and the output untouched for a name
  // that is not one of the project's configurations.
  BOOL GetMacroText(const char* configuration, const char* key, std::string& value) const;
  BOOL GetCompileOption(const char* configuration, std::string& options) const;
  BOOL GetDefaultCompile(const char* configuration, std::string& options) const;
  BOOL GetLinkOption(const char* configuration, std::string& options) const;
  BOOL GetConvertOption(const char* configuration, std::string& options) const;
  BOOL GetOutputDir(const char* configuration, std::string& folder) const;
  BOOL GetOutputFolder(const char* configuration, std::string& folder) const;
  BOOL GetWorkFolder(const char* configuration, std::string& folder) const;
  BOOL GetTempDir(const char* configuration, std::string& folder) const;
  BOOL GetDefaultTemp(const char* configuration, std::string& folder) const;
  BOOL GetBeforeBuildTitle(const char* configuration, std::string& title) const;
  BOOL GetAfterBuildTitle(const char* configuration, std::string& title) const;
  BOOL GetBeforeLinkTitle(const char* configuration, std::string& title) const;
  BOOL GetCBuildComment(const char* configuration, std::string& title) const;
  BOOL GetBeforeBuildCommands(const char* configuration, StringArray& list) const;
  BOOL GetAfterBuildCommands(const char* configuration, StringArray& list) const;
  BOOL GetBeforeLinkCommands(const char* configuration, StringArray& list) const;
  BOOL GetCBuildCommands(const char* configuration, StringArray& list) const;
  BOOL GetCBuildOutputs(const char* configuration, StringArray& list) const;
  // The project's custom-build outputs, macros expanded, as one text:
  // quote mode 1 gives "a" "b" (each followed by a blank), else a b.
  BOOL GetCBuildOutputLine(const char* configuration, std::string& text, int quoteMode) const;
  BOOL GetLibraryOutput(const char* configuration, std::string& path) const;

  // ---- Configuration settings: writing (each followed by a flush) ----
  BOOL SetDefaultCompile(const char* configuration, const char* options);
  BOOL SetProjectCompile(const char* configuration, const char* options);
  BOOL SetDefaultLink(const char* configuration, const char* options);
  BOOL SetLinkOption(const char* configuration, const char* options);
  BOOL SetProjectOutputFolder(const char* configuration, const char* folder);
  BOOL SetDefaultOutputFolder(const char* configuration, const char* folder);
  BOOL SetDefaultConvert(const char* configuration, const char* options);
  BOOL SetConvertOption(const char* configuration, const char* options);
  BOOL SetTempFolder(const char* configuration, const char* folder);
  BOOL SetDefaultTempFolder(const char* configuration, const char* folder);
  BOOL SetDebugTarget(const char* configuration);
  BOOL SetDefaultDebugTarget(const char* configuration);

  // ---- Settings cache ----
  BOOL LoadConfigurationCache(const char* configuration);
  BOOL DropConfigurationCache(const char* configuration);
  // Every configuration's cache emptied and loaded again.
  void ReloadConfigurationCaches();

  // ---- Derived values ----
  // Folder (with its trailing backslash) and file name of the link output;
  // an empty `linkOptions` is filled from the configuration.
  BOOL GetLinkRuleParts(const char* configuration, std::string& linkOptions, std::string& folder, std::string& name,
                        int mode) const;
  BOOL GetTargetPath(const char* configuration, std::string& path, int mode) const;
  BOOL GetConvertOutputPath(const char* configuration, std::string& path) const;
  BOOL GetMapFilePath(const char* configuration, std::string& path) const;
  BOOL GetMemoryModel(std::string& model) const;
  BOOL GetIncludeFolders(StringArray& list) const;
  BOOL GetLibraryFolders(StringArray& list) const;
  BOOL GetSystemIncludePaths(StringArray& list) const;
  BOOL GetToolTempFolder(std::string& folder) const;
  BOOL GetToolPrograms(std::string& text) const;
  BOOL GetIncludeOptions(std::string& text) const;
  BOOL GetLibraryOptions(std::string& text) const;

  // ---- Option texts ----
  static void AppendDollarOption(const char* options, std::string& out);
  static void RemoveOutputOption(const char* options, std::string& out, BOOL addDollar);
  BOOL SplitOptionArguments(const char* options, std::string& optionsOut, std::string& arguments) const;
  void GetOptionArguments(const char* options, std::string& out) const;
  static void CollectPrefixedOptions(const char* options, const char* prefix, std::string& out);
  static void GetDefineOptions(const char* options, std::string& out);
  static void GetUndefineOptions(const char* options, std::string& out);
  static void GetIncludePathOptions(const char* options, std::string& out);
  static void GetReferenceSymbolOptions(const char* options, std::string& out);
  static void GetSearchPathOptions(const char* options, std::string& out);
  static void GetFillOptions(const char* options, std::string& out);
  static BOOL FindConvertOutputOption(const char* options, std::string& out);

  // ---- Build-file preparation ----
  BOOL WriteMakefileMacros(const char* configuration, std::string& text, int mode);
  BOOL WriteObjectList(const char* configuration, std::string& text, int mode);
  BOOL GetTargetReference(const char* configuration, std::string& text, int mode, BOOL quoted);
  BOOL WriteAllRule(const char* configuration, std::string& text, int mode);
  BOOL GetConversionCommand(const char* configuration, std::string& text);
  BOOL WriteConversionRule(const char* configuration, std::string& text);
  BOOL GetBeforeBuildLines(const char* configuration, std::string& text);
  BOOL GetAfterBuildLines(const char* configuration, std::string& text);
  BOOL GetBeforeLinkLines(const char* configuration, std::string& text);
  BOOL GetCleanCommands(const char* configuration, std::string& text, int mode);
  BOOL WriteLibrarianFile(const char* configuration, std::string& reference);
  BOOL GetBuildMacroValues(const char* configuration, StringArray& names, StringArray& values);
  BOOL GetCustomBuildMacros(const char* configuration, std::string& text, int mode);
  BOOL PrepareCustomBuildMacros(const char* configuration, int mode);
  BOOL GetCustomBuildMacroArrays(const char* configuration, tagVARIANT* names, tagVARIANT* values);
  BOOL AnalyzeCustomBuildDependencies(const char* configuration, int mode);
  BOOL DeleteIntermediateFiles(const char* configuration);
  BOOL BackupLibraryOutput(const char* configuration);
  BOOL WriteConversionMakefile(const char* configuration, std::string& path);
  BOOL WritePreBuildMakefile(const char* configuration, std::string& path);

  // ---- Sources ----
  void ClearSources();
  int GetFolders(const char* section, StringArray& list);
  BOOL LoadSourcesFromProfile(BOOL report);
  BOOL LoadSources();
  COneSourceFile* FindSourceFile(const char* fullPath) const;
  COneSourceFile* FindSourceByName(const char* fullPath) const;
  COneSourceFile* FindSourceByWrittenName(const char* writtenPath) const;
  COneSourceFile* FindSourceByTreeItem(TreeItemHandle item) const;
  COneSourceFile* FindSource(const char* path) const;
  BOOL FindSectionOfSource(const char* fullPath, std::string& section) const;
  BOOL ResolveSourcePath(const char* path, std::string& fullPath) const;
  BOOL IsSourceNameFree(const char* path) const;
  COneSourceFile* AddSource(const char* path, BOOL mark);
  BOOL RemoveSource(const char* fullPath, const char* section);
  BOOL RemoveSources(const std::vector<TreeItemHandle>& items, const char* section);
  BOOL RemoveSourceByPath(const char* fullPath);
  BOOL RemoveSourceObject(COneSourceFile* source);
  BOOL ReadSectionSources(const char* section, StringArray& list) const;
  BOOL WriteSectionSources(const char* section, const StringArray& list);
  BOOL SortSectionAscending(const char* section);
  BOOL SortSectionDescending(const char* section);
  void CopyConfigurationRecords(const char* newConfiguration, const char* existingConfiguration);
  void RemoveConfigurationRecords(const char* configuration);
  void RefreshFileExistence();
  void CollectLinkInputs(const char* configuration, StringArray& list) const;
  void GetWarningToErrorFiles(const char* configuration, std::string& text) const;
  void GetSourceEventIds(std::string& text) const;
  BOOL ReadDependencyFile(BOOL report);
  BOOL WriteDependencyFile(BOOL force);
  // Rescans the sources' include dependencies in every configuration:
  // mode 0 every file, mode 1 only files whose records are out of date
  // (which marks the project changed).  After each file the message
  // WM_USER + 1 is posted to the progress window when one is given.
  BOOL UpdateDependencies(int mode, HWND progress);
  // Mode 0 update, the changed records written, the tree's group redrawn.
  BOOL Reload(HWND progress);
  // Mode 1 update; the file and the tree only when something changed.
  BOOL ReloadIfChanged(HWND progress);
  BOOL m_dependenciesChanged = FALSE;

  // The build-settings add-in's memory-model question on the option text
  // (`fallback` when it is empty); FALSE without an answer.
  BOOL HasMemoryModelOption(const std::string& option, const std::string& fallback) const;

  // ---- Function tree ----
  // Scans the function-tree sources whose stored time stamp differs from
  // their file's (a copy from another project holding the same file
  // first), keeping the database; TRUE when a list changed.  With the
  // builder setting TreeViewFunction 0 nothing is scanned.
  BOOL BuildFunctionTree(int argument);
  // Brings the function items under the sources' items in line with the
  // lists and the setting (off: removed); redraws the tree.
  int RefreshFunctionNodes();
  // Lets every source put back the placeholder of its item (a file that
  // exists) or drop its list and the item's children (a file that is gone).
  int UpdateFunctionNodeMarks();
  // The state of the project's function item (image 12 under the project's
  // item of the file tree): 0 none, 1 with children, 2 without.
  int GetFunctionNodeState() const;
  // Takes the function items from the sources' items, leaving the
  // placeholder that lets the file view fill them again.
  void RemoveFunctionNodes();
  // The function items of one source's item filled again: its list read
  // again first when its file changed since (the database kept); with the
  // setting off the list is emptied and no item added.  0 without an item.
  int FillFunctionItems(COneSourceFile& source);
  // Adds the project folder, then the folders of the function-tree sources
  // whose items are expanded (have children), each once (no case).
  BOOL CollectSourceFolders(StringArray& list) const;
  // Gives the list text (lines) to the source of that path and writes its
  // section of the database; FALSE when no source has that path.
  BOOL StoreFunctionList(const char* fullPath, const std::string& text);
  // 1 when the last refresh found every file of the project, else 0.
  int m_filesPresent = 1;
  // The project folder a caller asked the service to keep; empty: the
  // build profile's drive and folder.
  std::string m_keptFolder;

  // ---- Link projects and configuration preparation ----
  BOOL LoadLinkProjects();
  BOOL ClearLinkProjects();
  BOOL GetLinkProjectList(std::string& text) const;
  BOOL AddLinkProject(const char* output);
  BOOL RemoveLinkProject(const char* output);
  // Appends the build order: every link project (depth first), then this
  // project's OUTPUT name.  A cycle of link projects is not followed again.
  BOOL GetLinkOrder(StringArray& list, BOOL noDuplicates) const;
  BOOL PrepareConfiguration(const char* configuration);
  BOOL PrepareConfigurationFromFile(const char* configuration);
  BOOL GetLinkerCommandFile(const char* configuration, std::string& path) const;
  BOOL FindLinkerCommandFile(const char* configuration, std::string& path) const;
  BOOL SelectLinkerCommandFile(const char* configuration, const char* fullPath);

  // ---- Fields ----
  int m_workspaceMark = 1;
  int m_workspaceValue = 0;
  CProjectFileStatus m_fileStatus;
  int m_isLibrary = 0;
  std::string m_drive;  // "C:"
  std::string m_dir;    // folder with its trailing backslash
  std::string m_title;
  std::string m_ext;             // with its dot
  std::string m_projectFile;     // full path of the build profile: the project's key
  std::string m_name;            // the project's name as the workspace lists it
  std::string m_dependencyFile;  // ".zde"
  std::string m_makeFile;        // ".mak"
  std::string m_workingCopy;     // the working copy the settings live in
  std::string m_output;          // PROJECT/OUTPUT
  std::string m_cpu;             // PROJECT/CPU
  std::string m_cpuFamily;       // PROJECT/CPUFAMILY
  StringArray m_linkProjects;    // OUTPUT names of the link projects
  std::vector<std::unique_ptr<COneSourceFile>> m_sources;
  std::map<std::string, COneSourceFile*> m_sourcesByPath;  // lower-case full path
  std::map<std::string, COneSourceFile*> m_sourcesByName;  // lower-case written path
  StringArray m_openFolders;
  int m_expandState = 2;
  // Set when the dependency group is drawn, cleared when one of its files
  // does not exist.
  int m_allDependenciesFound = 1;
  // A request to expand the dependency group when it is next drawn; the
  // drawing clears it.
  int m_expandDependencyGroup = 0;
  int m_workspaceMark2 = 0;
  StringArray m_configurations;  // PROJECT/TARGET
  mutable CCashProfileData m_settingsCache;
  int m_vcState = 0;                  // 0 none, 1 in the archive, 2 taken out
  std::string m_archiveSettingsFile;  // ".zba"
  std::string m_archivePath;
  std::string m_vcInfo;
  std::string m_compilerSettingsFile;  // ".ZCC"
  std::string m_workspaceText1;
  std::string m_workspaceText2;
  std::string m_optionsFile;  // ".zop"
  std::string m_tempMakefile;
  std::string m_falMakefile;
  int m_makefileInvalid = 1;
  std::string m_absMakefile;
  std::string m_preMakefile;
  std::string m_projectFolder;   // drive and folder
  std::string m_functionDbFile;  // ".zfv"
  CProfileData m_profile;
  int m_lodraConverted = 0;
  // Set by the workspace when the file view must be re-sorted below the
  // project's node (m_workspacePointer) before the next makefile.
  int m_workspaceFlag = 0;
  TreeItemHandle m_workspacePointer = nullptr;
  int m_workspaceCount = 0;
  StringArray m_consumedOutputs;
  StringArray m_macroNames;
  StringArray m_macroValues;

 protected:
  // A project without a build profile, for tests: identity fields only.
  COneProjectData() = default;
};

}  // namespace projhub
