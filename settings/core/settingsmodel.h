// The settings copy the build-settings dialog edits: the projects, folders
// and files of the dialog's tree with their values per configuration, read
// from the project service on demand and written back on commit.
#pragma once

#include <mfc/cstring.h>
#include <ui/commctrl.h>

#include <functional>
#include <memory>
#include <vector>

#include "settingsstore.h"

class CTreeCtrl;

namespace settings {

// Value ids of folders and files.
enum FileValue {
  kFvCompile = 0,
  kFvBlankCompileOption,
  kFvNoBuild,
  kFvTemp,
  kFvDebugInfo,
  kFvWarningToError,
  kFvCustomBuild,
  kFvCBuildComment,
  kFvCBuildCommandCount,
  kFvCBuildCommand,
  kFvCBuildOutputCount,
  kFvCBuildOutput,
  kFvCBuildDependencyCount,
  kFvCBuildDependency,
  kFileValueCount
};

// Value ids of projects.
enum ProjectValue {
  kPvWork = 0,
  kPvOutput,
  kPvDebug,
  kPvTemp,
  kPvDefaultWork,
  kPvDefaultOutput,
  kPvDefaultDebug,
  kPvDefaultTemp,
  kPvDefaultCompile,
  kPvDefaultLink,
  kPvDefaultConvert,
  kPvProjectCompile,
  kPvProjectLink,
  kPvProjectConvert,
  kPvBlankCompileOption,
  kPvBlankLinkOption,
  kPvDefaultProjectDebugInfo,
  kPvProjectDebugInfo,
  kPvWarningToError,
  kPvProjectCBuildComment,
  kPvProjectCBuildCommandCount,
  kPvProjectCBuildCommand,
  kPvProjectCBuildOutputCount,
  kPvProjectCBuildOutput,
  kPvProjectCBuildDependencyCount,
  kPvProjectCBuildDependency,
  kPvProjectBeforeLinkTitle,
  kPvProjectBeforeLinkCommandCount,
  kPvProjectBeforeLinkCommand,
  kPvProjectAfterBuildTitle,
  kPvProjectAfterBuildCommandCount,
  kPvProjectAfterBuildCommand,
  kPvProjectBeforeBuildTitle,
  kPvProjectBeforeBuildCommandCount,
  kPvProjectBeforeBuildCommand,
  kPvLibraryOutput,
  kProjectValueCount
};

// One stored value.  Kind: "" text, "0" switch, "1" count, "2" list entry.
class CStringKanriData {
 public:
  CStringKanriData(int id, const CString& configuration) : m_id(id), m_configuration(configuration) {}
  int m_id;
  CString m_configuration;
  CString m_kind;
  CString m_value;
  std::vector<CString> m_list;
};

// The values of one node and the operations on them.
class CValueNode {
 public:
  virtual ~CValueNode() = default;
  BOOL GetValue(int id, const char* configuration, CString& value) const;
  virtual BOOL SetValue(int id, const char* configuration, const char* value);
  BOOL GetValueList(int id, const char* configuration, std::vector<CString>& list) const;
  BOOL SetValueList(int id, const char* configuration, const std::vector<CString>& list);
  BOOL IsChanged() const { return m_changed; }
  const std::vector<CString>& GetConfigurations() const { return m_configurations; }
  HTREEITEM GetTreeItem() const { return m_item; }
  const CString& GetProjectName() const { return m_projectName; }

 protected:
  struct Section {
    CString section;
    std::vector<CString> keys;
    std::vector<CString> values;
  };
  // Reads the records of every entry of a value table for one
  // configuration from the keys of its section.
  void ReadTable(int table, const CString& configuration, const std::vector<CString>& keys,
                 const std::vector<CString>& values, const CString& keySuffix);
  // Writes every record through `put` (section, key, value); false when
  // a write failed.  Folders and files apply the custom-build rule.
  bool WriteTable(ISettingsStore& store, int table, bool customRule, bool emptyOwn,
                  const std::function<CString(const CString&)>& sectionOf, const CString& keySuffixMark,
                  std::vector<Section>* gathered);

  HTREEITEM m_item{};
  CString m_projectName;
  std::vector<CString> m_configurations;
  std::vector<std::unique_ptr<CStringKanriData>> m_records;
  BOOL m_changed = FALSE;
};

class COneSource : public CValueNode {
 public:
  COneSource(int depth, const CString& fileName, const CString& projectName, HTREEITEM item);
  // Setting "Compile", "NoBuild" or "CustomBuild" updates the file's mark.
  BOOL SetValue(int id, const char* configuration, const char* value) override;
  // The file's mark in the dialog's tree: set for a compiled source with
  // own options that is built and has no custom build.
  void UpdateTreeMark(const char* configuration);
  void SetTreeImage(CTreeCtrl& tree, const char* configuration, int image, int mode);
  void ReadValues(ISettingsStore& store, const std::vector<CString>& configurations);
  bool WriteChanges(ISettingsStore& store);
  BOOL IsSourceKind() const;
  int GetFileKind() const { return m_fileKind; }
  const CString& GetFileName() const { return m_fileName; }
  const CString& GetFileKey() const { return m_fileKey; }
  void ClearCompileOptions(const char* configuration);

 private:
  int m_depth;
  CString m_fileName;
  CString m_fileKey;
  int m_fileKind;
  ISettingsStore* m_store = nullptr;
};

class COneFolder : public CValueNode {
 public:
  COneFolder(int depth, const CString& folderName, const CString& projectName, HTREEITEM item);
  void ReadValues(ISettingsStore& store, const std::vector<CString>& configurations);
  bool WriteChanges(ISettingsStore& store);
  BOOL FindNode(HTREEITEM item, COneFolder*& folder, COneSource*& file);
  const CString& GetFolderName() const { return m_folderName; }
  void ClearCompileOptions(const char* configuration);
  void CollectSources(std::vector<COneSource*>& out) const;
  BOOL IsValueUniform(int id, const char* configuration, CString& value, BOOL emptyAsZero) const;
  BOOL SetValueOfSources(int id, const char* configuration, const char* value, BOOL overwrite);
  BOOL SetListOfSources(int id, const char* configuration, const std::vector<CString>& list, BOOL overwrite);
  BOOL GetCommonValueOfSources(int id, const char* configuration, std::vector<CString>& values) const;
  BOOL GetCommonListOfSources(int id, const char* configuration, std::vector<CString>& list) const;
  BOOL GetValueFromSources(int id, const char* configuration, CString& value);
  BOOL GetCommonCustomBuild(const char* configuration, CString& comment, CString& commandCount, CString& outputCount,
                            std::vector<CString>& commands, std::vector<CString>& outputs);
  int CountSources(int mode, const char* configuration, int& all, int& sources, int& headers, int& others) const;
  void SetSourceImages(CTreeCtrl& tree, const char* configuration, int image, int mode);

  std::vector<std::unique_ptr<COneFolder>> m_folders;
  std::vector<std::unique_ptr<COneSource>> m_files;

 private:
  int m_depth;
  CString m_folderName;
};

class COneProject : public CValueNode {
 public:
  COneProject(const CString& name, HTREEITEM item);
  void ReadValues(ISettingsStore& store);
  bool WriteChanges(ISettingsStore& store);
  BOOL GetEffectiveValue(int id, const char* configuration, CString& value) const;
  BOOL FindNode(HTREEITEM item, COneProject*& project, COneFolder*& folder, COneSource*& file);
  void DropInheritedCompileOptions(CTreeCtrl& tree, const char* configuration, HTREEITEM start);
  void DropInheritedTempFolder(CTreeCtrl& tree, const char* configuration, HTREEITEM start);
  const CString& GetName() const { return m_projectName; }
  const CString& GetProjectFolder() const { return m_projectFolder; }
  int GetKind() const { return m_kind; }
  const CString& GetCpuFamily() const { return m_cpuFamily; }
  const CString& GetCpu() const { return m_cpu; }

  std::vector<std::unique_ptr<COneFolder>> m_folders;
  std::vector<std::unique_ptr<COneSource>> m_files;
  // Converter ranges the converter page keeps per configuration.
  std::vector<CString> m_keptRanges;
  CString m_currentRange;

 private:
  // Visits the model nodes of the child items of start (the project's item
  // when null), stopping at the first item that is not in the model.
  void ForEachChildNode(CTreeCtrl& tree, HTREEITEM start,
                        const std::function<void(HTREEITEM, CValueNode&, COneFolder*, COneSource*)>& visit);

  CString m_projectFolder;
  int m_kind;
  CString m_cpuFamily;
  CString m_cpu;
};

class CAllProjectData {
 public:
  explicit CAllProjectData(ISettingsStore& store) : m_store(store) {}
  COneProject* CreateProject(CTreeCtrl& tree, HTREEITEM item);
  int CreateChildData(int depth, const CString& projectName, CTreeCtrl& tree, HTREEITEM first,
                      std::vector<std::unique_ptr<COneFolder>>& folders,
                      std::vector<std::unique_ptr<COneSource>>& files, const std::vector<CString>& configurations);
  COneProject* FindProject(const char* name) const;
  COneProject* FindByTreeItem(CTreeCtrl& tree, HTREEITEM item) const;
  void FindNode(HTREEITEM item, COneProject*& project, COneFolder*& folder, COneSource*& file) const;
  // Writes every changed node; 1 when every write went through, else 0
  // with the projects whose writes failed in GetFailedProjects.
  int WriteChanges();
  int HasDebugInfo(CTreeCtrl& tree, COneProject* project, const char* configuration, int& found) const;
  const std::vector<CString>& GetFailedProjects() const { return m_failed; }
  int GetProjectCount() const { return static_cast<int>(m_projects.size()); }
  ISettingsStore& GetStore() const { return m_store; }

 private:
  ISettingsStore& m_store;
  std::vector<std::unique_ptr<COneProject>> m_projects;
  std::vector<CString> m_failed;
};

// The dialog's tree, where files keep their marks (null outside the
// dialog).
void SetDialogTree(CTreeCtrl* tree);
CTreeCtrl* DialogTree();

// The project's name in a project item's label: the label up to its last
// blank.
CString ProjectNameOfLabel(const CString& label);

}  // namespace settings
