// One source file of a project (COneSourceFile): its kind, names and
// paths, its per-configuration settings (kept in the project's working copy
// in the section "<configuration>!<listed path>" and mirrored in a small
// cache), its custom-build step, its file-view image, its archive status,
// its include dependencies and the per-source makefile rules.
//
// Every operation that takes a configuration name reads and writes the
// section formed from it; only MakeSectionName, SetLcfUsed and the image
// check that the project has that configuration.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "projhub/dependencyrecord.h"
#include "projhub/fileitem.h"
#include "projhub/includescanner.h"
#include "projhub/profiledata.h"
#include "projhub/treeitem.h"
#include "win/base.h"

class CCustomEventData;

namespace projhub {

class COneProjectData;
class CDefineVariableData;  // a function record of the function tree

using StringArray = std::vector<std::string>;

// The file-view item of a file: the tree control's 32-bit item handle;
// null when none.
using TreeItemHandle = HTREEITEM;

// How a makefile is written: one linked project, one project alone, or
// the rule form that makes ".fal" files.
enum MakefileMode : int { MakeLinked = 0, MakeSingle = 1, MakeFal = 2 };

// The tool that handles a file: the position of its language key in
// CC AS MAC APP CCL MPP LINK; -1 for none.
enum SourceKind : int {
  SOURCE_NONE = -1,
  CC = 0,
  AS = 1,
  MAC = 2,
  APP = 3,
  CCL = 4,
  MPP = 5,
  LINK = 6,
};

// Bits of COneSourceFile::m_flags.
constexpr DWORD kSourceHeader = 1;        // header extension ("h;inc;")
constexpr DWORD kSourceLcf = 2;           // linker command file (LINK, ".lcf")
constexpr DWORD kSourceConsumed = 4;      // another file consumes its outputs
constexpr DWORD kSourceConfigurator = 8;  // ".cfg"
constexpr DWORD kSourceFunction = 16;     // in the function-tree extension list

// File-view images.
constexpr int kImageHeader = 6;
constexpr int kImageSource = 8;
constexpr int kImageNotBuilt = 16;
constexpr int kImageCustomBuild = 20;
constexpr int kImageLcf = 22;

// The project service's custom event pool, which the sources ask for the
// events registered for their extensions (not owned; NULL: none).
void SetSourceEventPool(const CCustomEventData* pool);

class COneSourceFile {
 public:
  // `skipArchive`: do not ask for the archive status (an entry read from
  // the project file).
  COneSourceFile(const char* fullPath, COneProjectData* project, BOOL skipArchive);
  virtual ~COneSourceFile();
  COneSourceFile(const COneSourceFile&) = delete;
  COneSourceFile& operator=(const COneSourceFile&) = delete;

  // ---- Settings ----
  // "<configuration>!<listed path>"; FALSE when the project has no such
  // configuration (the name is formed anyway).
  BOOL MakeSectionName(const char* configuration, std::string& section) const;
  // The cached value, else the working copy's; TRUE.
  BOOL GetSetting(const char* configuration, const char* key, std::string& value) const;
  BOOL SetNoBuild(const char* configuration, const char* value);
  // Writes COMPILE and sets UPDATE.
  BOOL SetCompileOption(const char* configuration, const char* options);
  BOOL SetTempDir(const char* configuration, const char* folder);
  // Set: UPDATE "1"; clear: the key is removed (cache "0").
  BOOL SetUpdateFlag(const char* configuration, BOOL flag);
  BOOL IsBuilt(const char* configuration) const;
  int IsCustomBuild(const char* configuration) const;
  BOOL GetUpdateFlag(const char* configuration) const;
  // COMPILE; when empty: empty with BlankCompileOption "1", else the
  // project's compile option of the configuration.
  BOOL GetCompileOption(const char* configuration, std::string& options) const;
  // The file's own TEMP.
  BOOL GetTempDir(const char* configuration, std::string& folder) const;
  // Sets UPDATE when the working copy holds no COMPILE of the file.
  BOOL MarkUpdateIfInherited(const char* configuration);
  BOOL IsWarningToError(const char* configuration) const;
  // Linker command files: NoLCF reads as 0.
  BOOL IsLcfUsed(const char* configuration) const;
  BOOL SetLcfUsed(const char* configuration, BOOL used);
  // The cached keys from the project's parsed project file.
  BOOL LoadSettings(const char* configuration);
  BOOL ReloadNoBuild(const char* configuration);
  BOOL ReloadCustomBuild(const char* configuration);
  BOOL ReloadTempDir(const char* configuration);
  BOOL ReloadUpdateFlag(const char* configuration);
  BOOL ReloadCompileOption(const char* configuration);
  BOOL ReloadSettings(const char* configuration);
  BOOL ForgetConfiguration(const char* configuration);
  // Sets or clears file-info flag 1; null arguments: the active
  // configuration, the project's options.
  BOOL UpdateOwnOptionFlag(const char* configuration, const char* projectOptions);

  // ---- Custom build ----
  BOOL GetCBuildComment(const char* configuration, std::string& text) const;
  BOOL GetCBuildCommands(const char* configuration, StringArray& list) const;
  BOOL GetCBuildDependencies(const char* configuration, StringArray& list, BOOL quote, BOOL existingOnly) const;
  BOOL GetCBuildOutputs(const char* configuration, StringArray& list) const;
  BOOL GetCBuildInputLine(const char* configuration, std::string& text) const;
  BOOL GetCBuildOutputLine(const char* configuration, std::string& text, int quoted);

  // ---- View and status ----
  BOOL GetImage(const char* configuration, int* image) const;
  BOOL GetToolLabel(const char* configuration, std::string& text) const;
  BOOL AddLinkInput(const char* configuration, StringArray& list) const;
  BOOL RefreshExists();
  BOOL RefreshArchiveStatus();
  // The ids the service's custom event pool (SetSourceEventPool) holds
  // for the file's extension; answers the number of ids in `ids`.
  int GetCustomEventIds(std::vector<DWORD>& ids) const;
  BOOL AcceptsCustomEvents() const { return TRUE; }
  BOOL IsFunctionSource() const { return (m_flags & kSourceFunction) != 0; }

  // ---- Function database ----
  // Inserts a copy before the first record whose name is greater (no
  // case); FALSE for no record.
  static BOOL InsertFunctionSorted(std::vector<std::shared_ptr<CDefineVariableData>>& list,
                                   const CDefineVariableData* record);
  // Frees the records and empties the stamp.
  BOOL DeleteFunctions();
  // Scans the file (with the output tab's progress) and adds what it finds;
  // with a folder filter only a file of that folder.  Stamps the database.
  BOOL ScanFunctions(const char* folderFilter);
  // Replace the records by a scan of the text or of the file at `path`;
  // the stamp stays empty.  FALSE for a file that is no function source.
  BOOL ScanFunctionsFromText(const std::string& text);
  BOOL ScanFunctionsFromFile(const std::string& path);
  // "<stamp>\n<count>\n" and each record's text and "\n"; empty for a
  // file that is no function source.
  void FormatFunctionDatabase(std::string& text) const;
  // Reads the text form (its stamp line is replaced by the file's stamp);
  // FALSE and no records when it holds fewer records than it counts.
  BOOL SetFunctionDatabase(const std::string& text);
  BOOL IsFunctionDatabaseCurrent() const;
  // The text form when the file is not newer than the database.
  BOOL GetFunctionDatabaseIfCurrent(std::string& text) const;
  // The file's section of the project's profile cache ("data%d", Count,
  // DTime); loading is FALSE when the stored stamp is not the file's.
  BOOL SaveFunctionsToProfile(CProfileData* cache) const;
  BOOL LoadFunctionsFromProfile(const CProfileData* cache);
  // The file's section of a profile file (DATA%d, COUNT, DTIME).
  BOOL LoadFunctionDatabase(const char* profile);
  BOOL SaveFunctionDatabase(const char* profile) const;
  BOOL RemoveFunctionSection(const char* profile) const;
  // Brings the database up to the file: from the project's file-view
  // state file, another project's current copy, or a scan; FALSE when the
  // file's status cannot be read or nothing was to be done.
  BOOL RefreshFunctionDatabase();
  // A placeholder child for an existing file's node; a missing file loses
  // its records and the node's children.
  BOOL RefreshFunctionNode();
  // The node's children replaced by the records' labels, drawn at once
  // (after a scan filtered by folder); nothing without a file view.
  void RebuildFunctionNode();
  // Appends the file's folder when the list lacks it (no case).
  BOOL AddFolderToList(StringArray& list) const;

  // ---- Dependency records ----
  // Drops the first record of the configuration (no case), or every
  // record for a null configuration.
  BOOL RemoveDependencyRecord(const char* configuration);
  DependencyRecord* FindDependencyRecord(const char* configuration) const;
  // Appends the record's paths.
  BOOL GetDependencies(const char* configuration, StringArray& list) const;
  // Appends a copy of the existing configuration's record under the new
  // name; FALSE when there is none.
  BOOL CopyDependencyRecord(const char* newConfiguration, const char* existingConfiguration);
  // "[<listed path>]" and every record.
  BOOL WriteDependencySection(CLineWriter& out) const;
  // The records of the section, read up to the next "[" line (given back).
  BOOL ReadDependencySection(CLineReader& in);
  // The dependencies, each followed by ";".
  BOOL GetDependencyList(const char* configuration, std::string& text) const;
  // Some record changed since the dependency file was written.
  BOOL HasChangedDependencies() const;
  void ClearDependencyChanges();
  // Scans the file for one configuration and appends a new record (none
  // for a linker command file the configuration does not use); TRUE.
  BOOL ScanDependencies(const ScanRequest& request);
  // TRUE when there is no record for the configuration, or the source or
  // one of its recorded files is newer than the record's stamp.
  BOOL IsDependencyUpdateNeeded(const char* configuration) const;

  // ---- Per-source build rules ----
  BOOL WriteSourceRule(const char* configuration, std::string& text, const char* projectOptions, int mode);
  BOOL WriteOutputRule(const char* configuration, std::string& text, const char* options, int mode);
  BOOL WriteCustomBuildRule(const char* configuration, std::string& text, int mode);
  BOOL WriteMacroBlock(const char* configuration, std::string& text, int mode);
  BOOL GetCustomBuildMacros(const char* configuration, StringArray& names, StringArray& values, int mode);
  BOOL LoadCustomBuildMacros(const char* configuration, int mode);
  BOOL WriteCompileRuleBody(const char* configuration, const char* options, StringArray& lines, int mode);
  BOOL AddMoveLines(BOOL noCopy, const char* firstPath, const char* secondPath, const char* extension,
                    StringArray& lines);
  BOOL AddListingLines(BOOL noCopy, const char* options, const char* sourceSide, const char* outputSide,
                       StringArray& lines);
  BOOL GetObjectTarget(const char* configuration, std::string& text, int mode, BOOL createFolder);
  BOOL GetLodraObjectTarget(const char* configuration, std::string& text, int mode);
  BOOL GetObjectFilePath(const char* configuration, std::string& path);
  BOOL GetObjectFilePathAbs(const char* configuration, std::string& path);
  BOOL GetOutputFiles(const char* configuration, StringArray& list, const char* projectOptions, int mode);
  BOOL GetOutputSummary(const char* configuration, std::string& text);
  BOOL GetFalFilePath(const char* configuration, std::string& path);
  BOOL GetFalMoveLines(const char* configuration, std::string& text, int mode);
  BOOL GetListingPath(const char* configuration, std::string& path);
  BOOL GetAssemblerSourceName(const char* configuration, std::string& path);
  BOOL HasListingKind() const;
  BOOL GetIntermediateFiles(const char* configuration, StringArray& list);
  BOOL GetCleanLines(const char* configuration, std::string& text);
  BOOL AppendDependencies(const char* configuration, std::string& text);
  BOOL CollectLinkDependencies(const char* configuration, StringArray& list);
  BOOL DeleteOutputsIfUpdated(const char* configuration);
  BOOL CreateOutputFolder(const char* path);
  BOOL GetEffectiveTempDir(const char* configuration, std::string& path);

  // Drops the configuration's dependency record and cache entry (all of
  // them for a null configuration).
  BOOL RemoveConfigurationRecord(const char* configuration);
  // The file's own COMPILE, without fall-back.
  BOOL GetOwnCompileOption(const char* configuration, std::string& options) const {
    return GetSetting(configuration, "COMPILE", options);
  }

  // ---- Names and paths ----
  // Drive and folder of the full path.
  std::string GetFolder() const { return m_drive + m_dir; }
  const std::string& GetFullPath() const { return m_fullPath; }
  // The path as written in the project file (relative to the project
  // folder, or absolute).
  const std::string& GetListedPath() const { return m_listedPath; }
  void SetListedPath(const std::string& path) { m_listedPath = path; }
  const std::string& GetWrittenPath() const { return m_listedPath; }
  void SetWrittenPath(const std::string& path) { m_listedPath = path; }
  SourceKind GetKind() const { return m_kind; }
  // Kinds 0 to 6.
  BOOL HasToolClass() const { return m_kind >= CC && m_kind <= LINK; }
  BOOL IsLcf() const { return (m_flags & kSourceLcf) != 0; }
  BOOL IsConsumed() const { return (m_flags & kSourceConsumed) != 0; }
  void SetConsumed(BOOL consumed) { m_flags = consumed ? (m_flags | kSourceConsumed) : (m_flags & ~kSourceConsumed); }
  COneProjectData* GetProject() const { return m_pProject; }

  COneProjectData* m_pProject = nullptr;  // the owning project (not owned)
  std::string m_drive;                    // "C:"
  std::string m_dir;                      // "\\src\\" (with its trailing backslash)
  std::string m_fname;                    // base name
  std::string m_ext;                      // ".c" (keeps its dot)
  int m_image = kImageSource;
  TreeItemHandle m_hTreeItem = nullptr;
  CBuilderFileInfo m_fileInfo;
  DWORD m_flags = 0;
  SourceKind m_kind = SOURCE_NONE;
  std::string m_langKey;     // "CC" ... "LINK", or empty
  std::string m_listedPath;  // relative to the project folder
  std::string m_objectName;  // base name and ".rel" for kinds 0 to 5
  std::string m_fullPath;
  std::vector<std::unique_ptr<DependencyRecord>> m_dependencyRecords;
  StringArray m_outputs;        // outputs in the configuration being prepared
  StringArray m_prerequisites;  // the file and its dependencies there
  CCashProfileData m_settingsCache;
  std::string m_nameWithExt;
  std::string m_functionStamp;
  std::vector<std::shared_ptr<CDefineVariableData>> m_functionRecords;
  DWORD m_archiveStatus = 0;  // 0 not archived, 1 archived, 2 taken out
  std::string m_archiveInfo;
  std::string m_archiveInfo2;
  StringArray m_macroNames;
  StringArray m_macroValues;
};

}  // namespace projhub
