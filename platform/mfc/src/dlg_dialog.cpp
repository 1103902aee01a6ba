/*
 * Runs dialogs built from templates, modal through DoModal or modeless through Create, and shows
 * the message boxes. Creation is enclosed by HookWindowCreate and UnhookWindowCreate, which tie
 * the new window to its C++ object. AfxDlgProc needs that tie on WM_INITDIALOG to find the object
 * and call OnInitDialog, which loads the controls through UpdateData(FALSE). OnOK saves them with
 * UpdateData(TRUE) and closes the dialog only if that succeeds. An override of DoDataExchange
 * supplies the exchange for both directions.
 */
#include <string>

#include "mfc/app.h"
#include "mfc/bitmapbutton.h"
#include "mfc/ddx.h"
#include "mfc/dialog.h"
#include "mfc/exception.h"
#include "mfc/globals.h"
#include "mfc_internal.h"
#include "ui/commctrl.h"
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
  // A real name is copied, so the caller's buffer need not outlive the constructor. A numeric id
  // packed into the pointer is not a string and must not be read as one; it is kept as is, like
  // null.
  if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName.c_str();
  } else {
    m_lpszTemplateName = lpszTemplateName;
  }
}

CDialog::~CDialog() = default;

// A template given to InitModalIndirect wins over any name. Null means that there is no loader, no
// name or no match.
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
  // Without a parent of its own the dialog is owned by the window the main
  // window's user last worked in (a dialog open over it), which it then
  // keeps from input until it ends.
  return CWnd::GetSafeOwner_(m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : HWND(), nullptr);
}

// Only the pointer is kept, so the template must stay alive until DoModal has used it. A null
// parent keeps the one given earlier.
BOOL CDialog::InitModalIndirect(const zui::DLGDEF* lpDialogTemplate, CWnd* pParentWnd) {
  m_lpDialogTemplate = lpDialogTemplate;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return lpDialogTemplate != nullptr;
}

// Returns the value passed to EndDialog, or -1 if there is no template or the object already has a
// window.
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
  // The filter offers messages of the modal loop to the current thread's PreTranslateMessage, so
  // key handling there also works while a dialog is open.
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
  // A help id set by the constructor is kept.
  if (!m_nIDHelp) m_nIDHelp = nIDTemplate;
  return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(const zui::DLGDEF* lpDialogTemplate, CWnd* pParentWnd) {
  if (!lpDialogTemplate || m_hWnd) return FALSE;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  // A child template without a given parent gets none, while any other falls back to the main
  // window. The fallback is not stored in m_pParentWnd.
  CWnd* parent = pParentWnd ? pParentWnd : (lpDialogTemplate->style & WS_CHILD ? nullptr : AfxGetMainWnd());
  zmfc::HookWindowCreate(this);
  HWND h = CreateDialogIndirectParamA(AfxGetInstanceHandle(), lpDialogTemplate, parent ? parent->GetSafeHwnd() : HWND(),
                                      &AfxDlgProc, 0);
  zmfc::UnhookWindowCreate();
  return h ? TRUE : FALSE;
}

namespace zmfc {
// The template is taken by value, so clearing its caption and menu leaves the caller's untouched.
// The parent must not be null. If wnd is not a CDialog, AfxDlgProc finds no dialog object and
// OnInitDialog is not called.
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

// TRUE lets the dialog manager set the initial focus; an override that sets the focus itself
// returns FALSE. A failed load does not stop the dialog from opening.
BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;  // the message was shown; the dialog stays open
  EndDialog(IDOK);
}

// Skips UpdateData, so edits not yet saved never reach the variables.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

// FALSE means that an exchange or check threw a user exception; other exceptions pass on to the
// caller. Nothing is rolled back: if the third control is refused, the first two variables already
// hold their new values.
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

// With a zero lParam, wParam gives the direction: 0 for next, 1 for previous. GotoDlgCtrl passes 1
// as lParam, which makes wParam a window handle.
void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl) ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, static_cast<WPARAM>(pWndCtrl->GetSafeHwnd().v), 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
// The low word holds the id and the high word DC_HASDEFID if there is a default button, so the
// result is not a bare id.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CDialog::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
// Both ends of the id range are included, and 0 means none is checked.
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

// Only keyboard messages go to IsDialogMessage, which handles Tab, arrows, Enter and Escape. TRUE
// means it has already processed the message, so it must not be dispatched again.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd) return ::IsDialogMessageA(m_hWnd, pMsg);
  return FALSE;
}

namespace {

// A button that shows a picture in place of its text: a bitmap or icon
// button, or an owner-drawn bitmap button.
bool ShowsPicture(HWND w) {
  // A longer class name is cut to 15 characters, which still cannot equal "Button".
  char cls[16] = {};
  ::GetClassNameA(w, cls, sizeof cls);
  if (std::string(cls) != "Button") return false;
  const DWORD style = static_cast<DWORD>(::GetWindowLongA(w, GWL_STYLE));
  if (style & (BS_BITMAP | BS_ICON)) return true;
  // The button type is a number within the mask, not a set of flags, so it is compared whole.
  return (style & BS_TYPEMASK) == BS_OWNERDRAW && dynamic_cast<CBitmapButton*>(CWnd::FromHandlePermanent(w));
}

}  // namespace

// The picture buttons of a dialog (its tool-bar row) get tips as a tool
// bar's buttons do: the string whose id is the button's, the text after
// its last line break.  A button without such a string gets none.
void zmfc::AddPictureButtonTips(HWND dialog) {
  HWND tips;
  for (HWND w = ::GetWindow(dialog, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (!ShowsPicture(w)) continue;
    CString text;
    const int id = ::GetDlgCtrlID(w);
    if (id <= 0 || !text.LoadString(static_cast<UINT>(id))) continue;
    const std::string full(text);
    const std::size_t feed = full.rfind('\n');
    // "Open a file\nOpen" gives the tip "Open". Without a line break, or with nothing after it,
    // the button is passed over.
    if (feed == std::string::npos || feed + 1 == full.size()) continue;
    const std::string tip = full.substr(feed + 1);
    if (!tips)
      tips = ::CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP, 0, 0, 0, 0, dialog, HMENU(), HINSTANCE(), nullptr);
    if (!tips) return;
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    // uId holds the button's window handle rather than a number, and the tip window watches the
    // button's mouse messages itself, so nothing has to relay them.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = dialog;
    ti.uId = static_cast<UINT_PTR>(static_cast<std::uint32_t>(w));
    ti.lpszText = const_cast<LPSTR>(tip.c_str());
    ::SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

// FALSE leaves other messages to the dialog manager. Tips come after OnInitDialog because buttons
// attached there as CBitmapButton are recognised only then. The window is tested first, since
// OnInitDialog may have destroyed it.
INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
  const INT_PTR result = dlg ? dlg->OnInitDialog() : TRUE;
  if (::IsWindow(hWnd)) zmfc::AddPictureButtonTips(hWnd);
  return result;
}

namespace {

int ShowBox(LPCSTR text, UINT nType, UINT nIDHelp) {
  const HWND owner = CWnd::GetSafeOwner_(HWND(), nullptr);
  LPCSTR caption = AfxGetAppName();
  MSGBOXPARAMSA p{};
  p.cbSize = sizeof p;
  p.hwndOwner = owner;
  p.hInstance = AfxGetInstanceHandle();
  p.lpszText = text;
  // An empty application name is passed as null, for which Windows supplies its default caption.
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
  // A help id of -1 stands for the prompt's own id; any other value, including 0, is used as
  // given.
  return ShowBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
