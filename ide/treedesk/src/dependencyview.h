// The dependency view: every project of the workspace with the projects it
// links below it, each again with its own links.
#pragma once

#include <map>
#include <string>

#include "fileview.h"

namespace treedesk {

inline constexpr UINT kDependencyViewControlId = 28001;
inline constexpr LONG kDependencyViewTabPosition = 5;
inline constexpr const char* kDependencyViewTab = "DependencyView";

class CDependencyView : public CFileView {
 public:
  BOOL CreateView(CWnd* parent, UINT id);
  // Fills the tree from the project service's link lists.
  void Rebuild();
  // The top-level node named exactly `name` becomes bold (and selected).
  BOOL SetActiveProject(const std::string& name, BOOL select = FALSE);

  // Project name -> its link list, as last read.
  std::map<std::string, std::string> links;

 private:
  void InsertLinks(HTREEITEM parent, const std::string& name, std::vector<std::string>& path);
};

}  // namespace treedesk
