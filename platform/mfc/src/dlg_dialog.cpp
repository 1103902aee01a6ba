#include "mfc/app.h"
#include "mfc/ddx.h"
#include "mfc/dialog.h"
#include "mfc/exception.h"
#include "mfc/globals.h"
#include "mfc_internal.h"
#include "ui/modal.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
  if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName.c_str();
  } else {
    m_lpszTemplateName = lpszTemplateName;
  }
}

CDialog::~CDialog() = default;

const zui::DLGDEF* CDialog::FindTemplate() const {
  if (m_lpDialogTemplate) return m_lpDialogTemplate;
  zui::DialogTemplateLoader loader = zui::GetDialogTemplateLoader();
  if (!loader || !m_lpszTemplateName) return nullptr;
  // The resource module first, then the module itself.
  const zui::DLGDEF* t = loader(AfxGetResourceHandle(), m_lpszTemplateName);
  if (!t && AfxGetInstanceHandle() != AfxGetResourceHandle()) t = loader(AfxGetInstanceHandle(), m_lpszTemplateName);
  return t;
}

HWND CDialog::PreModal() {
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND h = parent ? parent->GetSafeHwnd() : HWND();
  if (h) h = GetAncestor(h, GA_ROOT);
  // Without a parent of its own the dialog is owned by the window the main
  // window's user last worked in (a dialog open over it), which it then
  // keeps from input until it ends.
  if (h && !m_pParentWnd) {
    HWND popup = ::GetLastActivePopup(h);
    if (popup && ::IsWindowVisible(popup)) h = popup;
  }
  return h;
}

BOOL CDialog::InitModalIndirect(const zui::DLGDEF* lpDialogTemplate, CWnd* pParentWnd) {
  m_lpDialogTemplate = lpDialogTemplate;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return lpDialogTemplate != nullptr;
}

INT_PTR CDialog::DoModal() {
  const zui::DLGDEF* t = FindTemplate();
  if (!t || m_hWnd) {
    TRACE("CDialog::DoModal: no dialog template\n");
    return -1;
  }
  HWND parent = PreModal();
  zmfc::HookWindowCreate(this);
  INT_PTR result = zmfc::RunModalDialog(t, parent, &AfxDlgProc);
  zmfc::UnhookWindowCreate();
  return result;
}

INT_PTR zmfc::RunModalDialog(const zui::DLGDEF* tmpl, HWND parent, DLGPROC proc) {
  return zui::DialogBoxFiltered(AfxGetInstanceHandle(), tmpl, parent, proc, 0, [](MSG& m) {
    CWinThread* thread = AfxGetThread();
    return thread && thread->PreTranslateMessage(&m);
  });
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
  if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName.c_str();
  } else {
    m_lpszTemplateName = lpszTemplateName;
  }
  const zui::DLGDEF* t = FindTemplate();
  if (!t) {
    TRACE("CDialog::Create: no dialog template\n");
    return FALSE;
  }
  return CreateIndirect(t, pParentWnd);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  if (!m_nIDHelp) m_nIDHelp = nIDTemplate;
  return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(const zui::DLGDEF* lpDialogTemplate, CWnd* pParentWnd) {
  if (!lpDialogTemplate || m_hWnd) return FALSE;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  CWnd* parent = pParentWnd ? pParentWnd : (lpDialogTemplate->style & WS_CHILD ? nullptr : AfxGetMainWnd());
  zmfc::HookWindowCreate(this);
  HWND h = CreateDialogIndirectParamA(AfxGetInstanceHandle(), lpDialogTemplate, parent ? parent->GetSafeHwnd() : HWND(),
                                      &AfxDlgProc, 0);
  zmfc::UnhookWindowCreate();
  return h ? TRUE : FALSE;
}

namespace zmfc {
BOOL CreateChildDialog(CWnd* wnd, zui::DLGDEF t, CWnd* parent, UINT nID) {
  t.caption.clear();
  t.menu.clear();
  HookWindowCreate(wnd);
  HWND h = CreateDialogIndirectParamA(AfxGetResourceHandle(), &t, parent->GetSafeHwnd(), &AfxDlgProc, 0);
  UnhookWindowCreate();
  if (!h) return FALSE;
  wnd->SetDlgCtrlID(static_cast<int>(nID));
  return TRUE;
}
}  // namespace zmfc

void CDialog::EndDialog(int nResult) {
  if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;  // the message was shown; the dialog stays open
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl) ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, static_cast<WPARAM>(pWndCtrl->GetSafeHwnd().v), 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CDialog::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
int CDialog::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (::IsDlgButtonChecked(m_hWnd, id)) return id;
  return 0;
}
LRESULT CDialog::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}
CWnd* CDialog::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return CWnd::FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl ? pWndCtl->GetSafeHwnd() : HWND(), bPrevious));
}
CWnd* CDialog::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return CWnd::FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl ? pWndCtl->GetSafeHwnd() : HWND(), bPrevious));
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd) return ::IsDialogMessageA(m_hWnd, pMsg);
  return FALSE;
}

INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
  return dlg ? dlg->OnInitDialog() : TRUE;
}

namespace {

int ShowBox(LPCSTR text, UINT nType, UINT nIDHelp) {
  CWnd* main = AfxGetMainWnd();
  HWND owner = main ? main->GetSafeHwnd() : HWND();
  if (owner) owner = GetLastActivePopup(GetAncestor(owner, GA_ROOT));
  LPCSTR caption = AfxGetAppName();
  MSGBOXPARAMSA p{};
  p.cbSize = sizeof p;
  p.hwndOwner = owner;
  p.hInstance = AfxGetInstanceHandle();
  p.lpszText = text;
  p.lpszCaption = caption && *caption ? caption : nullptr;
  p.dwStyle = nType;
  p.dwContextHelpId = nIDHelp;
  return MessageBoxIndirectA(&p);
}

}  // namespace

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) { return ShowBox(lpszText, nType, nIDHelp); }

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);  // a missing string shows an empty box, as Windows
  return ShowBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
