// The dependency view: every project of the workspace with the projects it
// links below it, each again with its own links.
#pragma once

#include <map>
#include <string>
#include <vector>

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

  bool IsCommandEnabled(UINT id) override;
  bool RunCommand(UINT id) override;
  UINT ContextMenuOrigin() const override { return 0x10; }
  // Delete of the selected link: the link removed after question 4455.
  void RemoveSelectedLink();
  // Makes target link the first dragged project unless that project
  // already needs it; false when nothing changed.
  bool DropProject(HTREEITEM target, const std::vector<HTREEITEM>& dragged);
  bool CollectDraggedNodes() override;
  DROPEFFECT OnViewDragOver(COleDataObject* data, DWORD keys, CPoint point) override;
  DROPEFFECT OnViewDropEx(COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point) override;
  // The double click's look-up: the file view's project node for a text.
  void ShowInFileView(HTREEITEM node);

  // Project name -> its link list, as last read.
  std::map<std::string, std::string> links;

 protected:
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void InsertLinks(HTREEITEM parent, const std::string& name, std::vector<std::string>& path);
};

}  // namespace treedesk
