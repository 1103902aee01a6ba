// The edit window's modeless Find and Replace dialog: the common
// find/replace dialog on the engine's templates 22700 (Find) and 22701
// (Replace), with history combo boxes, options, a scope for replacing and
// Mark All.  The window that opens it handles its notifications
// (SECEditCoreImpl::OnFindReplace).
#pragma once

#include "mfc/cstring.h"
#include "mfc/findrepl.h"

constexpr UINT kSecFindTemplate = 22700;
constexpr UINT kSecReplaceTemplate = 22701;

// Items of the templates.
enum : int {
  IDC_SEC_FIND_REGEX = 102,
  IDC_SEC_FIND_COMBO = 103,
  IDC_SEC_REPLACE_COMBO = 106,
  IDC_SEC_FIND_WRAP = 108,
  IDC_SEC_MARK_ALL = 101,
  IDC_SEC_SCOPE_SELECTION = 1000,
  IDC_SEC_SCOPE_FILE = 1001,
  IDC_SEC_REPLACE = 1024,
  IDC_SEC_REPLACE_ALL = 1025,
  IDC_SEC_WHOLE_WORD = 1040,
  IDC_SEC_MATCH_CASE = 1041,
  IDC_SEC_UP = 1056,
  IDC_SEC_FIND_TEXT = 1152,
  IDC_SEC_REPLACE_TEXT = 1153,
};

class OEFindDlg : public CFindReplaceDialog {
  DECLARE_DYNAMIC(OEFindDlg)
 public:
  OEFindDlg();
  ~OEFindDlg() override;

  int m_nMode = 0;  // 0 Find, 1 Replace, 2 Replace over the selection
  int m_extra = 0;
  BOOL m_bRegex = FALSE;
  BOOL m_bMatchCase = FALSE;
  BOOL m_bMarkAll = FALSE;
  CString m_strFind;
  int m_nDirection = -1;  // 0 up, 1 down
  CString m_strReplace;
  BOOL m_bWrap = FALSE;
  BOOL m_bWholeWord = FALSE;

  BOOL OnInitDialog() override;
  void OnMarkAll();
  void OnScopeSelection();
  void OnScopeFile();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
};
