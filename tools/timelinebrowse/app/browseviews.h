// TimelineBrowse's views: the folder tree (drives, folders, profiles and
// object lists, filled as they are expanded) and the file list of the
// location (profiles, object lists or track data files).
#pragma once

#include <vector>

#include "browsedoc.h"
#include "listviewex.h"
#include "mfc/ctlbar.h"
#include "mfc/ctrlview.h"
#include "mfc/frame.h"
#include "mfc/splitter.h"

namespace timelinebrowse {

constexpr UINT kCmdOpenTimelineScope = 32775;
constexpr UINT kCmdDelete = 32776;
constexpr UINT kCmdComment = 32777;
constexpr UINT kCmdObjectName = 32779;
constexpr UINT kPaneSelected = 59142;

enum TreeImage { kImgDrive, kImgRemovable, kImgCdRom, kImgFolder, kImgFolderOpen, kImgProfile, kImgList };

class CDriveView : public CTreeView {
  DECLARE_DYNCREATE(CDriveView)
 public:
  CTimelineBrowseDoc* GetDocument() const { return static_cast<CTimelineBrowseDoc*>(m_pDocument); }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

  void FillDrives();
  // Adds the children of an item; FALSE when none were added.
  BOOL FillChildren(HTREEITEM item);
  CString ItemPath(HTREEITEM item) const;
  int ItemImage(HTREEITEM item) const;
  // Shows the location: the tree is kept when the location is found in it,
  // else (or with rebuild) the drives are read again and the path walked,
  // expanding on the way.  The deepest item found, selected.
  HTREEITEM ShowLocation(BOOL rebuild = FALSE);
  HTREEITEM FindChild(HTREEITEM parent, const CString& text, int image = -1) const;

 protected:
  void Probe(HTREEITEM item, const CString& path, int image);
  // The items of the location among the present ones (expand: expanding
  // each on the way); FALSE when a part is missing.  at: the deepest found.
  BOOL Walk(BOOL expand, BOOL expandFolder, BOOL expandSet, HTREEITEM& at);
  void OnOpenChild(const CString& name);
  void OnContentsChanged();
  void OnGoUp();
  CImageList m_images;
  BOOL m_bUpdating = FALSE;
  afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
  void Empty(HTREEITEM item);
  afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

// The name that hint 1 opens below the current tree item.
class CNameHint : public CObject {
 public:
  explicit CNameHint(const CString& name) : m_strName(name) {}
  CString m_strName;
};

// One row of the file list.
struct FileItem {
  int number = -1;
  CString name;
  FILETIME date{};
  CString comment;
};

class CFileView : public CListViewEx {
  DECLARE_DYNCREATE(CFileView)
 public:
  CTimelineBrowseDoc* GetDocument() const { return static_cast<CTimelineBrowseDoc*>(m_pDocument); }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

  void Refill(LPARAM hint);
  // A click on a column header: ascending, or descending when the column
  // sorted last is clicked again while ascending.
  void SortByColumn(int column);
  static CString DateText(const FILETIME& utc);
  // Opens a row as a double click does.
  void OpenRow(int row);
  std::vector<CString> SelectedNames() const;
  std::vector<int> SelectedRows() const;
  // The status bar text of the selection count.
  static CString SelectedText(int count);

  // The commands of the list (also the handlers' bodies).
  void OnDeleteSelection();
  void OnComment();
  void OnObjectName();
  void OnOpenTimelineScope();

  std::vector<FileItem> m_items;  // in row order
  int m_nSortColumn = -1;
  BOOL m_bAscending = TRUE;

 protected:
  void ShowRows();
  void ShowSelectedCount();
  BOOL ReadItemText(const CString& name, BOOL objectName, CString& text);
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnKeyDownList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnUpdateDelete(CCmdUI* pCmdUI);
  afx_msg void OnUpdateComment(CCmdUI* pCmdUI);
  afx_msg void OnUpdateOneRow(CCmdUI* pCmdUI);
  afx_msg void OnUpdateOpenTimelineScope(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};

// The main frame: tool bar, status bar with the selection count, and the
// tree and the list side by side; the layout is kept while sharing.
class CBrowseFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CBrowseFrame)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // Whether settings are read and written (the application's share flag).
  static BOOL KeepsSettings();
  CSplitterWnd m_wndSplitter;
  CToolBar m_wndToolBar;
  CStatusBar m_wndStatusBar;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnClose();
  // F6, Tab and Shift+F6: the other of the two panes becomes active.
  afx_msg void OnOtherPane();
  // Help Topics, Help, default help and context help with the program's help file.
  afx_msg BOOL OnHelpCommand(UINT id);
  DECLARE_MESSAGE_MAP()
};

}  // namespace timelinebrowse
