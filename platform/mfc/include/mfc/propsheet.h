// CPropertySheet and CPropertyPage: a dialog of pages behind tabs, or a
// wizard of pages in order.
//
// The sheet is a dialog with a tab control (AFX_IDC_TAB_CONTROL) and its
// buttons: OK, Cancel and Apply Now (disabled until a page is set
// modified; not there with PSH_NOAPPLYNOW), Help with PSH_HASHELP; a wizard
// has Back, Next, Finish and Cancel instead.  A page's window is made the
// first time the page is activated; the sheet talks to its pages with
// WM_NOTIFY (PSN_*), which CPropertyPage turns into its virtual functions:
//   PSN_SETACTIVE  -> OnSetActive   (FALSE: the page is not activated)
//   PSN_KILLACTIVE -> OnKillActive  (FALSE: the page stays; UpdateData(TRUE))
//   PSN_APPLY      -> OnApply       (OK and Apply Now, each page that has a
//                                    window; FALSE keeps the sheet open on it)
//   PSN_RESET      -> OnReset       (Cancel, each page that has a window)
//   PSN_QUERYCANCEL-> OnQueryCancel (FALSE: Cancel is refused)
//   PSN_WIZBACK/PSN_WIZNEXT -> OnWizardBack/OnWizardNext (0: the previous or
//                    next page, -1: stay, else the template id of the page
//                    to go to); PSN_WIZFINISH -> OnWizardFinish (FALSE: stay)
// A wizard whose sheet has no caption shows the active page's caption in
// its title bar.
// DoModal answers IDOK or IDCANCEL, a wizard ID_WIZFINISH or IDCANCEL.
#pragma once

#include <vector>

#include "mfc/ctrl.h"
#include "mfc/dialog.h"
#include "ui/commctrl.h"

#define PSN_FIRST (0U - 200U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)
#define PSN_WIZNEXT (PSN_FIRST - 7)
#define PSN_WIZFINISH (PSN_FIRST - 8)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)
#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};
using LPPSHNOTIFY = PSHNOTIFY*;

#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_ADDPAGE (WM_USER + 103)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_SETTITLEA (WM_USER + 111)
#define PSM_SETWIZBUTTONS (WM_USER + 112)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_SETCURSELID (WM_USER + 114)
#define PSM_SETFINISHTEXTA (WM_USER + 115)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSM_SETTITLE PSM_SETTITLEA
#define PSM_SETFINISHTEXT PSM_SETFINISHTEXTA

#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004
#define PSWIZB_DISABLEDFINISH 0x00000008

#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARDHASFINISH 0x00000010
#define PSH_WIZARD 0x00000020
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_USECALLBACK 0x00000100
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400
#define PSH_WIZARD97 0x01000000

#define PSP_DEFAULT 0x00000000
#define PSP_USETITLE 0x00000008
#define PSP_HASHELP 0x00000020

#define AFX_IDC_TAB_CONTROL 0x3020
#define ID_APPLY_NOW 0x3021
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025

// What the sheet keeps of its header and pages (the fields the framework's
// callers set).
struct PROPSHEETHEADERA {
  DWORD dwSize = sizeof(PROPSHEETHEADERA);
  DWORD dwFlags = PSH_DEFAULT;
  HWND hwndParent;
  HINSTANCE hInstance;
  HICON hIcon;
  LPCSTR pszCaption = nullptr;
  UINT nPages = 0;
  UINT nStartPage = 0;
};
using PROPSHEETHEADER = PROPSHEETHEADERA;
struct PROPSHEETPAGEA {
  DWORD dwSize = sizeof(PROPSHEETPAGEA);
  DWORD dwFlags = PSP_DEFAULT;
  HINSTANCE hInstance;
  LPCSTR pszTemplate = nullptr;
  LPCSTR pszTitle = nullptr;
  LPARAM lParam = 0;
};
using PROPSHEETPAGE = PROPSHEETPAGEA;

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  CPropertyPage();
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  explicit CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption = 0);
  void Construct(UINT nIDTemplate, UINT nIDCaption = 0);
  void Construct(LPCSTR lpszTemplateName, UINT nIDCaption = 0);

  // Marks the page changed; the sheet's Apply Now is enabled while any
  // page is.
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_bChanged; }
  void CancelToClose();
  LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  virtual void OnReset();
  void OnOK() override;
  void OnCancel() override;
  virtual BOOL OnQueryCancel();
  virtual LRESULT OnWizardBack();
  virtual LRESULT OnWizardNext();
  virtual BOOL OnWizardFinish();

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CPropertySheet* GetSheet() const { return m_pSheet; }
  // The tab caption: m_psp.pszTitle with PSP_USETITLE, else the template's
  // caption.
  CString GetCaption() const;
  // The page's template: from m_psp.hInstance, the module that held it when
  // the page was constructed (AfxFindResourceHandle), else as a dialog's.
  const zui::DLGDEF* FindPageTemplate() const;

  PROPSHEETPAGE m_psp;
  CString m_strCaption;

 protected:
  BOOL m_bChanged = FALSE;
  BOOL m_bFirstSetActive = TRUE;
  CPropertySheet* m_pSheet = nullptr;
  friend class CPropertySheet;
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  CPropertySheet();
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;
  void Construct(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  void Construct(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  // Kills the current page and activates the other; FALSE when either
  // refuses.  Before the sheet exists: the page to start with.
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage);
  void SetTitle(LPCSTR lpszText, UINT nStyle = 0);
  CString GetTitle() const { return m_strCaption; }
  CTabCtrl* GetTabControl() const;

  void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
  // Tabs in rows (TRUE) or one scrolling row; nothing is drawn headless.
  void EnableStackedTabs(BOOL bStacked) { m_bStacked = bStacked; }
  BOOL IsWizard() const { return (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0; }
  void SetWizardButtons(DWORD dwFlags);
  void SetFinishText(LPCSTR lpszText);
  // Acts as a click on the button (PSBTN_*).
  void PressButton(int nButton);
  void EndDialog(int nEndID);

  virtual INT_PTR DoModal();
  // Modeless.
  virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);
  virtual BOOL OnInitDialog();
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  PROPSHEETHEADER m_psh;
  CWnd* m_pParentWnd = nullptr;
  BOOL m_bModeless = FALSE;

 protected:
  virtual void BuildTemplate(zui::DLGDEF& def) const;

 private:
  friend class CPropertyPage;
  friend INT_PTR SheetDlgProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT SendToPage(CPropertyPage* pPage, UINT code);
  BOOL CreatePageWindow(CPropertyPage* pPage);
  BOOL Activate(int nPage, bool kill);
  // The focus to the active page's first control (the default button when it has none).
  void FocusFirstPageControl();
  void PageChanged();
  BOOL DoApply(bool endAfter);
  void DoCancel();
  void DoWizardStep(bool next);
  void DoFinish();
  int PageOfTemplateId(LRESULT id) const;

  std::vector<CPropertyPage*> m_pages;
  int m_nCurPage = -1;
  CString m_strCaption;
  CString m_strFinishText;
  DWORD m_dwWizButtons = PSWIZB_BACK | PSWIZB_NEXT;  // until a page sets them
  CTabCtrl* m_pTab = nullptr;
  zui::DLGDEF m_def;
  bool m_bCancelToClose = false;
  BOOL m_bStacked = TRUE;
};
