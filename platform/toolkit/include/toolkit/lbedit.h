// The list-box editor: it takes over a list box of a dialog and lets the
// user add, edit in place, delete and move lines (header buttons, keys,
// typing on a line).  Derived editors hook the steps; the folder-list
// editor browses for folders.  Also the browse edits (an edit with a
// "..." browse action for a file or a folder) and the folder chooser.
#pragma once

#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "mfc/dialog.h"

// Style word of the editor.
#define LBE_BROWSE 0x0001L      // a "..." button beside the line being edited
#define LBE_ADDBUTTON 0x0002L   // header button: new line
#define LBE_DELBUTTON 0x0004L   // header button: delete line
#define LBE_UPBUTTON 0x0008L    // header button: move up
#define LBE_DOWNBUTTON 0x0010L  // header button: move down
#define LBE_BUTTONS (LBE_ADDBUTTON | LBE_DELBUTTON | LBE_UPBUTTON | LBE_DOWNBUTTON)
#define LBE_TOOLTIPS 0x0020L     // tips for the header buttons
#define LBE_SHORTCUTS 0x0100L    // Insert, Delete, Alt+Up, Alt+Down
#define LBE_DRAGNDROP 0x0200L    // lines reordered by dragging
#define LBE_AUTOEDIT 0x0400L     // typing a character on a line edits it
#define LBE_NEWITEMLINE 0x0800L  // one blank line kept at the end for new lines
#define LBE_DEFAULT (LBE_BUTTONS | LBE_TOOLTIPS | LBE_SHORTCUTS | LBE_DRAGNDROP | LBE_AUTOEDIT | LBE_NEWITEMLINE)

// Control ids inside the list box while a line is edited.
#define LBE_EDIT_ID 100
#define LBE_BROWSE_ID 101

// An in-place edit of a derived editor ends editing by messages: first
// LBE_MSG_CANCELLED to the list box (wParam 1: the text is dropped, 0: it
// is kept), then WM_NOTIFY from the edit with the code LBEN_ENDEDIT; the
// editor then ends the edit as StopEditing does.
#define LBE_MSG_CANCELLED 0x500
#define LBEN_ENDEDIT 1000

class SECListBoxEditor;

// The in-place edit of a line: Enter keeps the text, Escape drops it.
class SECListBoxEdit : public CEdit {
  DECLARE_DYNAMIC(SECListBoxEdit)
 public:
  SECListBoxEdit() = default;
  SECListBoxEditor* m_pEditor = nullptr;
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();

 protected:
  DECLARE_MESSAGE_MAP()
};

class SECListBoxEditor : public CListBox {
  DECLARE_DYNAMIC(SECListBoxEditor)
 public:
  SECListBoxEditor();
  ~SECListBoxEditor() override;

  // Takes over list box nID of the dialog (or the list box given).
  virtual BOOL Initialize(CWnd* pDlg, UINT nID, DWORD dwStyle = LBE_DEFAULT);
  virtual BOOL Initialize(CWnd* pListBox, DWORD dwStyle = LBE_DEFAULT);
  CListBox* GetListBox() { return this; }
  DWORD GetStyle2() const { return m_dwStyle; }
  // The caption drawn in the header: the editor's window text.
  void SetCaption(LPCSTR lpszCaption) { SetWindowText(lpszCaption); }

  // The lines without the trailing blank line.
  std::vector<CString> GetItems() const;
  int GetItemCount() const;
  // Adds a line (before the blank line); answers its index.
  int AddItem(LPCSTR lpszText, int nIndex = -1);
  // Deletes a line: FALSE for the trailing blank line, an index out of
  // range or a line CanDeleteItem refuses.
  BOOL DeleteItem(int nIndex);
  // Moves the selected line one place; FALSE at the edge.
  BOOL MoveItemUp();
  BOOL MoveItemDown();
  // Header button "new line": edits the blank line (or appends one).
  void NewItem();

  // In-place editing.
  virtual void StartEditing(int nIndex, LPCSTR lpszFirstChar = nullptr);
  // Ends the edit; with bCommit the text replaces the line (on the blank
  // line it adds a line).
  void StopEditing(BOOL bCommit);
  BOOL IsEditing() const { return m_nEditIndex >= 0; }
  int GetEditIndex() const { return m_nEditIndex; }
  CEdit* GetEditControl() { return m_pEdit; }
  CButton* GetBrowseButton() { return m_wndBrowse.m_hWnd ? &m_wndBrowse : nullptr; }

  // Steps a derived editor hooks.
  virtual SECListBoxEdit* CreateEditControl(const CRect& rect);
  // The start of in-place editing: creates the edit over line nIndex
  // (bNewLine: the blank line for new lines; lpszText: the first typed
  // text, null to edit the line's text).  The default asks
  // CreateEditControl(rect).
  virtual SECListBoxEdit* CreateEditControl(const CRect& rect, int nIndex, BOOL bNewLine, LPCSTR lpszText);
  virtual void OnItemAdded(int nIndex, LPCSTR lpszText);
  virtual void OnItemRenamed(int nIndex, LPCSTR lpszOld, LPCSTR lpszNew);
  virtual void OnItemMoved(int nOldIndex, int nNewIndex, LPCSTR lpszText);
  virtual void OnItemDeleted(int nIndex, LPCSTR lpszText);
  virtual BOOL CanDeleteItem(int nIndex);
  virtual void OnEditingStopped() {}
  virtual void OnBrowse() {}

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);

 protected:
  BOOL HasBlankLine() const { return (m_dwStyle & LBE_NEWITEMLINE) != 0; }
  void EnsureBlankLine();
  BOOL MoveItem(int nFrom, int nTo);
  // Creates the new-made edit over rect as the line's in-place edit; null
  // (and the edit deleted) when that fails.
  SECListBoxEdit* CreateInPlaceEdit(SECListBoxEdit* edit, const CRect& rect);
  CString LineText(int nIndex) const;

  DWORD m_dwStyle = LBE_DEFAULT;
  int m_nEditIndex = -1;
  // The last LBE_MSG_CANCELLED of the running edit.
  BOOL m_bEditCancelled = FALSE;
  SECListBoxEdit* m_pEdit = nullptr;
  CButton m_wndBrowse;
  DECLARE_MESSAGE_MAP()
};

// The folder chooser: asks the shell's folder browser, opened at the
// initial folder; the chosen folder is read after OK.
class SECDirSelectDlg {
 public:
  SECDirSelectDlg(LPCSTR lpszTitle = nullptr, CWnd* pParent = nullptr, LPCSTR lpszInitialDir = nullptr);
  virtual ~SECDirSelectDlg() = default;
  virtual INT_PTR DoModal();
  CString GetPath() const { return m_strPath; }
  void SetInitialDir(LPCSTR lpszDir) { m_strInitialDir = lpszDir ? lpszDir : ""; }

  // The chooser as a dialog of the dialog manager, with the common file
  // dialog's standard controls: current-folder text 1088, file-name label
  // 1090, file-name edit 1152, folder list 1121 (the current folder's
  // parts, root first), drive list 1137, network button 1037, Help 1038,
  // OK and Cancel.  Selecting a folder-list row makes the parts up to it
  // the current folder.  OK chooses the file-name edit's text, or the
  // current folder when it is empty.
  INT_PTR DoModalDialog();
  HWND GetSafeHwnd() const { return m_hDlg; }
  CString GetCurrentFolder() const { return m_strCurrentDir; }

  CString m_strTitle;
  CString m_strInitialDir;
  CString m_strPath;
  CWnd* m_pParent;

 protected:
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // The folder list's selection changed.
  virtual void OnFolderSelected();
  void EndDialog(int nResult);
  void ShowCurrentFolder();

  HWND m_hDlg = nullptr;
  CString m_strCurrentDir;

 private:
  static INT_PTR CALLBACK DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
};

// The folder-list editor: its browse step asks the folder chooser and
// puts the folder into the line being edited.
class SECListBoxDirEditor : public SECListBoxEditor {
  DECLARE_DYNAMIC(SECListBoxDirEditor)
 public:
  void OnBrowse() override;
  CString m_strBrowseTitle;
};

// An edit with a browse action: BrowseForFile asks a file dialog,
// BrowseForFolder the folder chooser; OK puts the choice into the edit.
class SECBrowseEditBase : public CEdit {
  DECLARE_DYNAMIC(SECBrowseEditBase)
 public:
  // Attaches to edit nID of the dialog.
  BOOL Initialize(UINT nID, CWnd* pDlg);
  void SetDialogTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : ""; }
  virtual BOOL OnBrowse() = 0;
  CString m_strTitle;
};

class SECBrowseFileEdit : public SECBrowseEditBase {
  DECLARE_DYNAMIC(SECBrowseFileEdit)
 public:
  // Filters in the "Text|*.a;*.b|All files (*.*)|*.*||" form.
  void SetFileFilter(LPCSTR lpszFilter) { m_strFilter = lpszFilter ? lpszFilter : ""; }
  void SetDefaultExt(LPCSTR lpszExt) { m_strDefExt = lpszExt ? lpszExt : ""; }
  BOOL OnBrowse() override;
  CString m_strFilter;
  CString m_strDefExt;
};

class SECBrowseDirEdit : public SECBrowseEditBase {
  DECLARE_DYNAMIC(SECBrowseDirEdit)
 public:
  BOOL OnBrowse() override;
};
