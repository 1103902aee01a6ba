/*
 * Implements the comment page, the object name box and the about box. Text moves between members
 * and controls through DDX on the comment page and through SetDlgItemText in the other two, after
 * the base OnInitDialog has run. The about box reads its texts from the version record in its
 * constructor, before its window exists.
 */
#include "browsedlgs.h"

#include "mfc/ddx.h"
#include "timeline/versionrecord.h"

namespace timelinebrowse {

BEGIN_MESSAGE_MAP(CPropCommentPage, CPropertyPage)
ON_EN_CHANGE(kCommentEdit, OnChange)
END_MESSAGE_MAP()

void CPropCommentPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, kCommentEdit, m_strComment);
  DDV_MaxChars(pDX, m_strComment, 255);
}

BOOL CPropCommentPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The edit control stops typing at the same 255 characters that DoDataExchange checks; change
  // both together.
  SendDlgItemMessage(kCommentEdit, EM_LIMITTEXT, 255, 0);
  return TRUE;
}

// Catches both keys before the dialog handles them and presses the sheet's button instead;
// returning TRUE ends their processing.
BOOL CPropCommentPage::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) && GetSheet()) {
    GetSheet()->PressButton(pMsg->wParam == VK_RETURN ? PSBTN_OK : PSBTN_CANCEL);
    return TRUE;
  }
  return CPropertyPage::PreTranslateMessage(pMsg);
}

void CPropCommentPage::OnChange() { SetModified(TRUE); }

BOOL CObjNameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SendDlgItemMessage(kObjectNameEdit, EM_LIMITTEXT, 260, 0);
  SetDlgItemText(kObjectNameEdit, m_strName);
  return TRUE;
}

CAboutDlg::CAboutDlg(const char* programFile, CWnd* parent) : CDialog(100, parent) {
  const timeline::CVersionRecord record(programFile);
  // Each version half is a 16-bit word: a product version of 0x00020005 shows as 2.5.
  if (const VS_FIXEDFILEINFO* info = record.Fixed()) {
    m_strVersion.Format("TimelineBrowse Version %d.%d", HIWORD(info->dwProductVersionMS),
                        LOWORD(info->dwProductVersionMS));
    CString original = record.String("OriginalFilename");
    if (original.IsEmpty()) original = "Program";
    m_strFile.Format("(%s: Version %u.%u.%u Build 0%u)", static_cast<LPCSTR>(original), HIWORD(info->dwFileVersionMS),
                     LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS));
  } else {
    m_strVersion = "TimelineBrowse Version Unknown";
    m_strFile.Format("(%s: Version 0.0.0 Build 00)", "Program");
  }
  const CString special = record.TranslationString("SpecialBuild");
  // Without a special build m_strSpecial stays empty.
  if (!special.IsEmpty()) m_strSpecial.Format(" (%s)", static_cast<LPCSTR>(special));
  m_strCopyright = record.TranslationString("LegalCopyright");
}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(1003, m_strVersion);
  SetDlgItemText(1006, m_strFile);
  SetDlgItemText(1005, m_strSpecial);
  SetDlgItemText(1004, m_strCopyright);
  return TRUE;
}

}  // namespace timelinebrowse
