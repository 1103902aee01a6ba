#include "mfc/ctrl.h"
#include "mfc/resscope.h"
#include "prefs_internal.h"
#include "shell/htmlhelp.h"
#include "ui/window.h"

namespace {

// The sheet's framework Apply button and help command.
constexpr int kApplyButton = 12321;
constexpr UINT kHelpCommand = 57670;

}  // namespace

CEditOption::CEditOption() = default;

CEditOption::~CEditOption() {
  delete m_pSheet;
  delete m_pPage1;
  delete m_pPage2;
  delete m_pPage3;
}

BOOL CEditOption::CreatePropSheet(CString caption) {
  delete m_pSheet;
  delete m_pPage1;
  delete m_pPage2;
  delete m_pPage3;
  m_pSheet = new CEditOptPropSheet(caption);
  m_pPage1 = new CEditOptPropPage1(this);
  m_pPage2 = new CEditOptPropPage2(this);
  m_pPage3 = new CEditOptPropPage3(this);
  if (ScribeConf_GetProfileInt("USE_OUTER_EDITOR_ONLY", 0) == 0) {
    m_pSheet->AddPage(m_pPage1);
    m_pSheet->AddPage(m_pPage2);
  }
  m_pSheet->AddPage(m_pPage3);
  return m_pSheet->DoModal() == IDOK;
}

// ------------------------------------------------------------ the sheet

BEGIN_MESSAGE_MAP(CEditOptPropSheet, CPropertySheet)
ON_COMMAND(kHelpCommand, OnHelpCommand)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CEditOptPropSheet::CEditOptPropSheet(LPCSTR caption) : CPropertySheet(caption, nullptr, 0) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP);
}

INT_PTR CEditOptPropSheet::DoModal() {
  zmfc::ResourceHandleScope resources(scribeprefs::ResourceHandle());
  return CPropertySheet::DoModal();
}

BOOL CEditOptPropSheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  if (CWnd* apply = GetDlgItem(kApplyButton)) apply->SetWindowText("");
  return result;
}

void CEditOptPropSheet::OnHelpCommand() {
  if (auto* page = dynamic_cast<CEditOptPageBase*>(GetActivePage())) page->ShowHelp();
}

BOOL CEditOptPropSheet::OnHelpInfo(HELPINFO*) { return TRUE; }

// ------------------------------------------------------------ the pages

BEGIN_MESSAGE_MAP(CEditOptPageBase, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CEditOptPageBase::CEditOptPageBase(UINT templateId, CEditOption* option, const char* helpTopic)
    : CPropertyPage(templateId), m_pOption(option), m_helpTopic(helpTopic) {
  m_psp.dwFlags &= ~static_cast<DWORD>(PSP_HASHELP);
}

BOOL CEditOptPageBase::PreTranslateMessage(MSG* msg) { return CPropertyPage::PreTranslateMessage(msg); }

void CEditOptPageBase::ShowHelp() {
  const CString file = m_pOption ? m_pOption->GetHelpFile() : CString();
  HtmlHelpA(GetSafeHwnd(), file, HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(m_helpTopic));
}

BOOL CEditOptPageBase::OnHelpInfo(HELPINFO*) {
  ShowHelp();
  return TRUE;
}
