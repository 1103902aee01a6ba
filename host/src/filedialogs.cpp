#include "zelt/filedialogs.h"

#include <algorithm>
#include <cctype>

#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "mfc/msgmap.h"
#include "ui/controls.h"
#include "zelt/dispanswer.h"
#include "zelt/hostutil.h"
#include "zelt/notify.h"
#include "zelt/servermgr.h"
#include "zelt/zeltapp.h"

namespace zelt {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

std::string GetSelectedFilterText(const OPENFILENAMEA& ofn) {
  if (!ofn.lpstrFilter || ofn.nFilterIndex == 0) return {};
  const char* p = ofn.lpstrFilter;
  for (DWORD i = 1; *p; ++i) {
    std::string description = p;
    p += description.size() + 1;
    std::string pattern = p;
    p += pattern.size() + (*p || !pattern.empty() ? 1 : 0);
    if (i == ofn.nFilterIndex) return description + "|" + pattern;
    if (pattern.empty()) break;
  }
  return {};
}

CDlgFileOpen::CDlgFileOpen(BOOL bOpen, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter,
                           CWnd* pParent)
    : CFileDialog(bOpen, lpszDefExt, lpszFileName, dwFlags | OFN_ENABLETEMPLATE, lpszFilter, pParent) {
  m_ofn.lpTemplateName = MAKEINTRESOURCEA(13155);
  m_bOptionsEnabled = OptionsEnabled();
}

BOOL CDlgFileOpen::OptionsEnabled() const {
  CServerManager* manager = AppManager();
  std::string selected = GetSelectedFilterText();
  if (!manager || selected.empty()) return FALSE;
  CServer* owner = manager->FindTypeOwnerByFilter(selected, m_bOpenFileDialog);
  if (!owner) return FALSE;
  for (const CServer::FileType& t : m_bOpenFileDialog ? owner->openTypes : owner->saveTypes)
    if (t.text.find(selected) != std::string::npos) return t.hasOptions ? TRUE : FALSE;
  return FALSE;
}

BEGIN_MESSAGE_MAP(CDlgFileOpen, CFileDialog)
ON_BN_CLICKED(13313, OnOptions)
END_MESSAGE_MAP()

BOOL CDlgFileOpen::OnInitDialog() {
  CFileDialog::OnInitDialog();
  ShowOptionsEnabled();
  return TRUE;
}

void CDlgFileOpen::OnTypeChange() {
  m_bOptionsEnabled = OptionsEnabled();
  ShowOptionsEnabled();
}

void CDlgFileOpen::ShowOptionsEnabled() {
  if (HWND button = m_hWnd ? ::GetDlgItem(m_hWnd, 13313) : HWND()) ::EnableWindow(button, m_bOptionsEnabled);
}

void CDlgFileOpen::OnInitDone() {
  HWND button = m_hWnd ? ::GetDlgItem(m_hWnd, 13313) : HWND();
  HWND cancel = m_hWnd ? ::GetDlgItem(::GetParent(m_hWnd), IDCANCEL) : HWND();
  if (!button || !cancel) return;
  RECT own, under;
  ::GetWindowRect(button, &own);
  ::GetWindowRect(cancel, &under);
  POINT corner{under.left, own.top};
  ::ScreenToClient(m_hWnd, &corner);
  ::SetWindowPos(button, HWND(), corner.x, corner.y, under.right - under.left, under.bottom - under.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDlgFileOpen::OnOptions() {
  CServerManager* manager = AppManager();
  std::string selected = GetSelectedFilterText();
  CServer* owner = manager && !selected.empty() ? manager->FindTypeOwnerByFilter(selected, m_bOpenFileDialog) : nullptr;
  if (!owner || !owner->command) return;
  zc::ComPtr<zaddin::ICommand> hold(owner->command);
  VARIANT text = answer::BstrVariant(selected);
  VARIANT empty;
  VariantInit(&empty);
  hold->OnNotify(m_bOpenFileDialog ? NOTIFY_OPEN_TYPE_OPTIONS : NOTIFY_SAVE_TYPE_OPTIONS, text, empty);
  VariantClear(&text);
}

BEGIN_MESSAGE_MAP(CDlgFileOpenType, CDialog)
ON_LBN_DBLCLK(13348, OnDblClk)
END_MESSAGE_MAP()

CDlgFileOpenType::CDlgFileOpenType(const std::string& path, BOOL open, CWnd* pParent)
    : CDialog(13161, pParent), m_strPath(path), m_bOpen(open) {}

std::vector<std::string> CDlgFileOpenType::TypeDescriptions(const CServerManager& manager, const std::string& path,
                                                            BOOL open) {
  std::string ext = Lower(CSplitpath(path).GetExtension());
  std::vector<std::string> out;
  if (ext.empty()) return out;
  for (int i = 0; i < manager.GetCount(); ++i) {
    const CServer::FileType* type = manager.GetAt(i)->FindType(ext, open);
    if (!type) continue;
    std::vector<std::string> parts = SplitAt(type->text, '|');
    for (size_t k = 1; k < parts.size(); k += 2)
      if (Lower(parts[k]).find(ext) != std::string::npos) out.push_back(parts[k - 1]);
  }
  return out;
}

BOOL CDlgFileOpenType::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND list = ::GetDlgItem(m_hWnd, 13348);
  if (CServerManager* manager = AppManager())
    for (const std::string& d : TypeDescriptions(*manager, m_strPath, m_bOpen))
      ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.c_str()));
  if (::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) ::SendMessageA(list, LB_SETCURSEL, 0, 0);
  SetWindowText(CSplitpath(m_strPath).GetFileName().c_str());
  return TRUE;
}

void CDlgFileOpenType::OnOK() {
  HWND list = ::GetDlgItem(m_hWnd, 13348);
  LRESULT sel = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
  m_strType.clear();
  if (sel != LB_ERR) {
    char text[512] = {};
    if (::SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) < static_cast<LRESULT>(sizeof text)) {
      ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
      m_strType = text;
    }
  }
  CDialog::OnOK();
}

void CDlgFileOpenType::OnDblClk() { OnOK(); }

}  // namespace zelt
