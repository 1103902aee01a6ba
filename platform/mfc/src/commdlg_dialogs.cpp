// The framework's common dialogs.
#include <cstring>

#include "mfc/app.h"
#include "mfc/commdlg.h"
#include "mfc/findrepl.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPageSetupDialog, CCommonDialog)

CCommonDialog::CCommonDialog(CWnd* pParentWnd) { m_pParentWnd = pParentWnd; }

void CCommonDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  Default();
}

void CCommonDialog::OnCancel() { Default(); }

HWND CCommonDialog::OwnerWindow() const {
  if (m_pParentWnd) return m_pParentWnd->m_hWnd;
  CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : HWND();
}

// ---- file dialogs ----

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter,
                         CWnd* pParentWnd, DWORD)
    : CCommonDialog(pParentWnd), m_ofn{}, m_bOpenFileDialog(bOpenFileDialog) {
  m_szFileName[0] = 0;
  m_szFileTitle[0] = 0;
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLEHOOK;
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof m_szFileName;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
  if (lpszDefExt) {
    m_strDefExt = lpszDefExt;
    m_ofn.lpstrDefExt = m_strDefExt.GetString();
  }
  if (lpszFileName) {
    std::strncpy(m_szFileName, lpszFileName, sizeof m_szFileName - 1);
    m_szFileName[sizeof m_szFileName - 1] = 0;
  }
  if (lpszFilter) {
    // "a|b|c|d||" -> "a\0b\0c\0d\0\0".
    std::string f = lpszFilter;
    for (char& c : f)
      if (c == '|') c = '\0';
    if (f.empty() || f.back() != '\0') f += '\0';
    f += '\0';
    m_strFilter = CString(f.data(), static_cast<int>(f.size()));
    m_ofn.lpstrFilter = m_strFilter.GetString();
    m_ofn.nFilterIndex = 1;
  }
}

namespace {

// The file dialog whose window is being made on this thread.
thread_local CFileDialog* t_shownFileDialog = nullptr;

}  // namespace

UINT_PTR CFileDialog::FrameworkHook(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    CFileDialog* self = t_shownFileDialog;
    t_shownFileDialog = nullptr;
    if (!self || !self->SubclassWindow(hWnd)) return TRUE;
    return static_cast<UINT_PTR>(self->OnInitDialog());
  }
  if (message != WM_NOTIFY) return 0;
  auto* self = dynamic_cast<CFileDialog*>(CWnd::FromHandlePermanent(hWnd));
  const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
  if (!self || !notice) return 0;
  if (notice->hdr.code == CDN_TYPECHANGE) {
    self->OnTypeChange();
    return 1;
  }
  if (notice->hdr.code == CDN_INITDONE) {
    self->OnInitDone();
    return 1;
  }
  if (notice->hdr.code == CDN_FILEOK) {
    ::SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, self->OnFileNameOK() ? 1 : 0);
    return 1;
  }
  return 0;
}

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = OwnerWindow();
  if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && m_ofn.lpTemplateName && !m_ofn.hInstance)
    m_ofn.hInstance = AfxFindResourceHandle(m_ofn.lpTemplateName, RT_DIALOG);
  if (zsh::NextFileDialogShowsWindow()) {
    const LPOFNHOOKPROC callers = m_ofn.lpfnHook;
    m_ofn.lpfnHook = &CFileDialog::FrameworkHook;
    CFileDialog* outer = t_shownFileDialog;
    t_shownFileDialog = this;
    const BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    t_shownFileDialog = outer;
    m_ofn.lpfnHook = callers;
    return ok ? IDOK : IDCANCEL;
  }
  DWORD firstFilter = m_ofn.nFilterIndex;
  for (;;) {
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    if (!ok) return IDCANCEL;
    if (m_ofn.nFilterIndex != firstFilter) {
      OnTypeChange();
      firstFilter = m_ofn.nFilterIndex;
    }
    if (!OnFileNameOK()) return IDOK;
  }
}

BOOL CFileDialog::OnFileNameOK() { return FALSE; }
void CFileDialog::OnTypeChange() {}
void CFileDialog::OnInitDone() {}

CString CFileDialog::GetPathName() const {
  if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > 0 && m_szFileName[m_ofn.nFileOffset - 1] == 0) {
    // Several files: the first one.
    POSITION pos = GetStartPosition();
    return GetNextPathName(pos);
  }
  return CString(m_szFileName);
}

CString CFileDialog::GetFileName() const {
  CString path = GetPathName();
  int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  CString path = GetPathName();
  int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return slash < 0 ? CString() : path.Left(slash);
}

// A position is the offset of the next name in the buffer, plus one.
POSITION CFileDialog::GetStartPosition() const {
  if (!m_szFileName[0]) return nullptr;
  return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  size_t at = reinterpret_cast<std::uintptr_t>(pos) - 1;
  bool multi =
      (m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > 0 && m_szFileName[m_ofn.nFileOffset - 1] == 0;
  if (!multi) {
    pos = nullptr;
    return CString(m_szFileName);
  }
  if (at == 0) at = m_ofn.nFileOffset;
  std::string folder = m_szFileName;
  std::string name = m_szFileName + at;
  size_t next = at + name.size() + 1;
  pos = next < sizeof m_szFileName && m_szFileName[next]
            ? reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(next + 1))
            : nullptr;
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return CString((folder + name).c_str());
}

// ---- colour ----

COLORREF* CColorDialog::GetSavedCustomColors() {
  static COLORREF colors[16] = {};
  return colors;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd), m_cc{} {
  m_cc.lStructSize = sizeof m_cc;
  m_cc.lpCustColors = GetSavedCustomColors();
  m_cc.Flags = dwFlags | CC_ENABLEHOOK;
  if (clrInit) m_cc.Flags |= CC_RGBINIT;
  m_cc.rgbResult = clrInit;
}

INT_PTR CColorDialog::DoModal() {
  m_cc.hwndOwner = OwnerWindow();
  return ::ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
}

// ---- font ----

CFontDialog::CFontDialog(LPLOGFONTA lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_cf{}, m_lf{} {
  m_cf.lStructSize = sizeof m_cf;
  m_cf.lpLogFont = &m_lf;
  m_cf.Flags = dwFlags | CF_ENABLEHOOK;
  if (lplfInitial) {
    m_lf = *lplfInitial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
  if (pdcPrinter) {
    m_cf.hDC = pdcPrinter->m_hDC;
    m_cf.Flags |= CF_PRINTERFONTS;
  }
}

INT_PTR CFontDialog::DoModal() {
  m_cf.hwndOwner = OwnerWindow();
  return ::ChooseFontA(&m_cf) ? IDOK : IDCANCEL;
}

// ---- print ----

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd), m_pd{} {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = dwFlags | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK;
  if (bPrintSetupOnly)
    m_pd.Flags |= PD_PRINTSETUP;
  else
    m_pd.Flags |= PD_RETURNDC;
  m_pd.nFromPage = m_pd.nToPage = m_pd.nMinPage = m_pd.nMaxPage = 1;
  m_pd.nCopies = 1;
}

namespace {
thread_local CPrintDialog* t_shownPrintDialog = nullptr;
}  // namespace

UINT_PTR CPrintDialog::FrameworkHook(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return 0;
  CPrintDialog* self = t_shownPrintDialog;
  t_shownPrintDialog = nullptr;
  if (!self || !self->SubclassWindow(hWnd)) return TRUE;
  return static_cast<UINT_PTR>(self->OnInitDialog());
}

INT_PTR CPrintDialog::DoModal() {
  m_pd.hwndOwner = OwnerWindow();
  const LPPRINTHOOKPROC print = m_pd.lpfnPrintHook, setup = m_pd.lpfnSetupHook;
  m_pd.lpfnPrintHook = m_pd.lpfnSetupHook = &CPrintDialog::FrameworkHook;
  CPrintDialog* outer = t_shownPrintDialog;
  t_shownPrintDialog = this;
  const BOOL ok = ::PrintDlgA(&m_pd);
  t_shownPrintDialog = outer;
  m_pd.lpfnPrintHook = print;
  m_pd.lpfnSetupHook = setup;
  return ok ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
  DWORD flags = m_pd.Flags;
  m_pd.Flags |= PD_RETURNDEFAULT;
  m_pd.Flags &= ~static_cast<DWORD>(PD_RETURNDC);
  BOOL ok = ::PrintDlgA(&m_pd);
  m_pd.Flags = flags;
  return ok;
}

DEVMODEA* CPrintDialog::GetDevMode() const {
  return m_pd.hDevMode ? static_cast<DEVMODEA*>(::GlobalLock(m_pd.hDevMode)) : nullptr;
}

int CPrintDialog::GetCopies() const {
  if (m_pd.Flags & PD_USEDEVMODECOPIES) {
    if (DEVMODEA* dm = GetDevMode()) {
      int copies = dm->dmCopies;
      ::GlobalUnlock(m_pd.hDevMode);
      return copies;
    }
  }
  return m_pd.nCopies;
}

namespace {

CString DevName(HGLOBAL names, int which) {
  if (!names) return CString();
  auto* dn = static_cast<const DEVNAMES*>(::GlobalLock(names));
  if (!dn) return CString();
  WORD offset = which == 0 ? dn->wDriverOffset : which == 1 ? dn->wDeviceOffset : dn->wOutputOffset;
  CString s(reinterpret_cast<const char*>(dn) + offset);
  ::GlobalUnlock(names);
  return s;
}

}  // namespace

CString CPrintDialog::GetDriverName() const { return DevName(m_pd.hDevNames, 0); }
CString CPrintDialog::GetDeviceName() const { return DevName(m_pd.hDevNames, 1); }
CString CPrintDialog::GetPortName() const { return DevName(m_pd.hDevNames, 2); }

HDC CPrintDialog::CreatePrinterDC() {
  if (!m_pd.hDevNames) return HDC();
  m_pd.hDC = ::CreateDCA(GetDriverName().GetString(), GetDeviceName().GetString(), GetPortName().GetString(), nullptr);
  return m_pd.hDC;
}

// ---- the application's printer ----

void CWinApp::OnFilePrintSetup() {
  CPrintDialog dialog(TRUE);
  DoPrintDialog(&dialog);
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD) {
  pPD->m_pd.hDevMode = m_hDevMode;
  pPD->m_pd.hDevNames = m_hDevNames;
  const INT_PTR result = pPD->DoModal();
  // The dialog may have made the settings anew.
  m_hDevMode = pPD->m_pd.hDevMode;
  m_hDevNames = pPD->m_pd.hDevNames;
  return result;
}

// ---- page setup ----

CPageSetupDialog::CPageSetupDialog(DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd), m_psd{} {
  m_psd.lStructSize = sizeof m_psd;
  m_psd.Flags = dwFlags;
}

INT_PTR CPageSetupDialog::DoModal() {
  m_psd.hwndOwner = OwnerWindow();
  return ::PageSetupDlgA(&m_psd) ? IDOK : IDCANCEL;
}

void CPageSetupDialog::GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const {
  if (lpRectMargins) *lpRectMargins = m_psd.rtMargin;
  if (lpRectMinMargins) *lpRectMinMargins = m_psd.rtMinMargin;
}

CString CPageSetupDialog::GetDeviceName() const { return DevName(m_psd.hDevNames, 1); }

DEVMODEA* CPageSetupDialog::GetDevMode() const {
  return m_psd.hDevMode ? static_cast<DEVMODEA*>(::GlobalLock(m_psd.hDevMode)) : nullptr;
}
