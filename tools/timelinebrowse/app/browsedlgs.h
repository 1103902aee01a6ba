// TimelineBrowse's dialogs: the comment page of the comment sheet, the
// object file name box and the about box.
#pragma once

#include "mfc/dialog.h"
#include "mfc/propsheet.h"

namespace timelinebrowse {

constexpr int kCommentEdit = 1001;
constexpr int kObjectNameEdit = 1000;

// One line of at most 255 characters: Enter confirms the sheet and Escape
// cancels it, so no line break is typed into a comment.
class CPropCommentPage : public CPropertyPage {
 public:
  CPropCommentPage() : CPropertyPage(134) {}
  CString m_strComment;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnChange();
  DECLARE_MESSAGE_MAP()
};

// Shows an item's object file name, read-only.
class CObjNameDlg : public CDialog {
 public:
  explicit CObjNameDlg(const CString& name, CWnd* parent = nullptr) : CDialog(140, parent), m_strName(name) {}
  CString m_strName;

 protected:
  BOOL OnInitDialog() override;
};

// Name and product version, original file name with the file version,
// special build and copyright, from the program's version record.
class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(const char* programFile, CWnd* parent = nullptr);
  // Controls 1003, 1006, 1005 and 1004.
  CString m_strVersion, m_strFile, m_strSpecial, m_strCopyright;

 protected:
  BOOL OnInitDialog() override;
};

}  // namespace timelinebrowse
