// CDialog: modal and modeless dialogs from templates, with data exchange;
// AfxMessageBox.
//
// DoModal runs the dialog manager's modal loop (ui/dialog.h): the dialog is
// created from its template (found through the dialog-template loader in
// the resource module, or given in code with InitModalIndirect), gets
// WM_INITDIALOG (OnInitDialog, which calls UpdateData(FALSE)), then the
// modal hook drives it.  OK runs UpdateData(TRUE): a validation failure
// shows its message and keeps the dialog open with the focus on the
// control at fault.
#pragma once

#include <string>

#include "mfc/wnd.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"

class CDataExchange;
class CFont;

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Modeless.
  virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  virtual BOOL CreateIndirect(const zui::DLGDEF* lpDialogTemplate, CWnd* pParentWnd = nullptr);
  // Modal.  Answers the EndDialog value, -1 when the dialog cannot be made.
  BOOL InitModalIndirect(const zui::DLGDEF* lpDialogTemplate, CWnd* pParentWnd = nullptr);
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnSetFont(CFont* /*pFont*/) {}
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  void MapDialogRect(LPRECT lpRect) const;

  // Dialog-item helpers.
  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;

  BOOL PreTranslateMessage(MSG* pMsg) override;

  UINT m_nIDHelp = 0;
  LPCSTR m_lpszTemplateName = nullptr;  // MAKEINTRESOURCE or text
  const zui::DLGDEF* m_lpDialogTemplate = nullptr;
  CWnd* m_pParentWnd = nullptr;

 protected:
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* pDX);
  // The template DoModal/Create will use (nullptr: not found).
  const zui::DLGDEF* FindTemplate() const;
  HWND PreModal();
  std::string m_strTemplateName;  // keeps a text template name alive
  DECLARE_MESSAGE_MAP()
};

// The dialog procedure the framework's dialogs run under the dialog
// manager: WM_INITDIALOG calls the CDialog's OnInitDialog.
INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// A message box owned by the main window, with the application's name as
// its caption.  nIDHelp is recorded as the box's help context; for the id
// form, -1 means the prompt's id.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
