// The conversion of older Lodra projects: the entries of the older
// archive split into groups (the project itself, and each library with its
// members), one project per group in a new workspace folder.
#pragma once

#include <string>
#include <vector>

#include "projhub/optionstring.h"
#include "projhub/projectdocument.h"
#include "win/base.h"

namespace projhub {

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

class CConvertProjectEx : public CConvertProject2 {
 public:
  // The paths a conversion of the older project will create: the
  // workspace file, then each group's project file, build profile and
  // report.  FALSE when the project cannot be read or has no entries.
  BOOL GetConvertFileList(const std::string& oldProject, const std::string& family, StringArray& files);
};

}  // namespace projhub
