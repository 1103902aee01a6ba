// The conversion of older Lodra projects: the entries of the older
// archive split into groups (the project itself, and each library with its
// members), one project per group in a new workspace folder.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "projhub/optionstring.h"
#include "projhub/projectdocument.h"
#include "win/base.h"

namespace projhub {

class COneProjectData;
using StringArray = std::vector<std::string>;

// The new project a group's settings go to: its settings file (the
// working copy of its build profile), CPU family, CPU and configurations.
struct ConvertedProject {
  std::string settingsPath;
  std::string family;
  std::string cpu;
  StringArray configurations;
};

class CConvertProject2 {
 public:
  static constexpr int kMaxGroups = 1000;
  using Entry = CProjectDocument::FileRecord;

  virtual ~CConvertProject2() = default;
  virtual BOOL ListGroupFiles(int groupCount, const std::vector<const Entry*>& group, StringArray& files);
  // The older tool options carried into the "PROJECT!MACRO!<configuration>"
  // sections of the first two configurations.  1; 0 with the last error
  // set (nothing written) when the project has fewer than two.
  virtual int WriteCompileOptions(const Entry& entry, const ConvertedProject& project);
  virtual int WriteLinkOptions(const Entry& head, const ConvertedProject& project);
  virtual int WriteConvertOptions(const Entry& entry, const ConvertedProject& project);

  // The entry's own options: its two option texts joined with one blank.
  static std::string OwnOptions(const Entry& entry);
  // `text` rewritten for the project's family through `table`; with
  // `kavelRule` a "Kavel/C" project carries -Nc0 exactly once.
  static std::string RewriteOptions(const std::string& text, const OptionTableRow* table,
                                    const ConvertedProject& project, bool kavelRule);

  // The path itself when nothing of that name exists, else the path
  // followed by the first of 1, 2, 3 ... that does not exist.
  static std::string MakeUniquePath(const std::string& path);
  // folder + name + ".zws", or folder + name + N + "\" + name + ".zws".
  static std::string MakeWorkspacePath(const std::string& folder, const std::string& name);
  // The text with its last "." as "_".
  static std::string MakeFolderName(const std::string& text);
  static std::string GroupName(const Entry& head);

  // The entries grouped by library nesting, in order; FALSE when the
  // older project cannot be read.
  BOOL GroupByDepth(std::vector<std::vector<const Entry*>>& groups) const;

  // The older project to read options from.
  BOOL OpenOldProject(const std::string& oldProject);

 protected:
  CProjectDocument m_document;
  std::string m_oldProjectPath;
  std::string m_baseFolder;
  std::string m_family;
  std::string m_workspacePath;
};

// Flags of an older entry the converter reads (values[]).
constexpr int kEntryLinkedFlag = 0;   // takes part in the build; a library is linked into its parent
constexpr int kEntryNoGroupFlag = 1;  // a nested library that opens no group of its own
constexpr int kEntryContainerFlag = 5;

// Error of a conversion whose workspace could not be opened.
constexpr DWORD kErrorConvertOpen = 0x4003110E;

class CConvertProjectEx : public CConvertProject2 {
 public:
  using Group = std::vector<const Entry*>;

  // The paths a conversion of the older project will create: the
  // workspace file, then each group's project file, build profile and
  // report.  FALSE when the project cannot be read or has no entries.
  BOOL GetConvertFileList(const std::string& oldProject, const std::string& family, StringArray& files);

  // Converts the older project into a new workspace, opens it through the
  // host and, with `openReports`, opens each report.  1 when the new
  // workspace was made and opened, else 0.
  int ConvertProject(const std::string& oldProject, const std::string& family, const std::string& chip,
                     int openReports);
  // Makes the group's project (folders, files, options, report); FALSE
  // when its build profile could not be written.
  virtual BOOL ConvertGroup(int groupCount, const Group& group);
  // The entries' own options and build marks on the opened project.
  BOOL ApplyIndividualOptions(const Group& group);
  // Library groups become link projects of their nearest shallower group.
  int LinkLibraryGroups();

  // The groups by library nesting as the conversion forms them: a library
  // entry with members opens a group unless its no-group flag is set.
  void BuildGroupTree(std::vector<Group>& groups) const;
  // The template macros of the group being converted, in order.
  void BuildMacroList(const std::string& groupName);

  // The host's calls, bound by the service: closing the open workspace
  // (a failure ends the conversion) and opening a report.
  std::function<HRESULT()> m_closeWorkspace;
  std::function<void(const std::string&)> m_openFile;

  StringArray m_macroNames, m_macroValues;
  StringArray m_reportFiles;
  StringArray m_errorFiles;
  std::string m_chip;
  std::string m_projectPath;
  std::string m_profilePath;

 private:
  BOOL CopyWithMacros(const std::string& source, const std::string& destination) const;
  BOOL AddFileToProject(const std::string& section, const std::string& file, const std::string& profile) const;
  void CollectLibraryFiles(const std::string& targetFolder, StringArray& sources, StringArray& targets) const;
  // The project made for a group head, else the project named as it.
  COneProjectData* ProjectOfHead(const Entry& head) const;

  std::vector<Group> m_groups;
  // The path each entry was added under (the converter's "new path").
  std::map<const Entry*, std::string> m_newPaths;
  // The build profile made for each group head.
  std::map<const Entry*, std::string> m_projectProfiles;
  // Build profile and name of every project made.
  std::vector<std::pair<std::string, std::string>> m_madeProjects;
};

}  // namespace projhub
