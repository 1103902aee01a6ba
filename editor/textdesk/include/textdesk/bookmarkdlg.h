// CEditBookmarkDlg: the bookmark dialog.  It lists the active project's
// bookmarks, adds one for the caller's position under a new name, deletes
// one and jumps to one.  The caller fills the path, line and added state
// before DoModal and reads the chosen bookmark's path and line after IDOK.
#pragma once

#include "mfc/dialog.h"

class CSourceView;

class CEditBookmarkDlg : public CDialog {
 public:
  enum { IDD = 9147 };
  explicit CEditBookmarkDlg(CWnd* parent = nullptr);

  // IDOK when a bookmark was chosen to jump to (path and line hold it).
  INT_PTR DoModal() override;

  // A bookmark of that name exists with a line other than 0.
  BOOL IsExisBookmarkName(const CString& name);
  void SetButtonEnable();
  void SetListboxHorizontalExtent();

  void OnButtonAdd();
  void OnButtonDelete();
  void OnButtonJump();
  void OnEditName();
  void OnListName();
  BOOL OnHelpInfo(HELPINFO* info);

  CString m_strPath;
  int m_nLine = 0;
  int m_nAdded = 0;
  CString m_strAddedName;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()

 private:
  CString SelectedName();
};

namespace textdesk {

// The bookmark command of source and mixed views: the dialog on the view's
// position, the windows' bookmark marks refreshed, and the chosen bookmark
// opened through the source service.
void RunBookmarkCommand(CSourceView& view);
// Every document of the source, mixed and current-PC templates re-reads
// its bookmark marks; a changed one repaints its active view.
void RefreshDocumentWindows();

}  // namespace textdesk
