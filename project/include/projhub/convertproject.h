// The conversion of older Lodra projects: the entries of the older
// archive split into groups (the project itself, and each library with its
// members), one project per group in a new workspace folder.
#pragma once

#include <string>
#include <vector>

#include "projhub/projectdocument.h"
#include "win/base.h"

namespace projhub {

using StringArray = std::vector<std::string>;

class CConvertProject2 {
 public:
  static constexpr int kMaxGroups = 1000;
  using Entry = CProjectDocument::FileRecord;

  virtual ~CConvertProject2() = default;
  virtual BOOL ListGroupFiles(int groupCount, const std::vector<const Entry*>& group, StringArray& files);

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
