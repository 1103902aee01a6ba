// The program file page: the file the debugger loads, whether it follows
// the project's build output, the scripts around loading and whether they
// run again on reload; it also opens the object-file manager's load
// settings for the file.
#pragma once

#include <string>

#include "conn/pagebase.h"
#include "conn/pagepartners.h"

namespace runctl::conn {

enum : int {
  IDC_FILE_BROWSE = 10317,
  IDC_FILE_LOADFILE = 10319,
  IDC_FILE_SYNCBUILDER = 10322,
  IDC_FILE_PRESCRIPT = 10391,
  IDC_FILE_POSTSCRIPT = 10392,
  IDC_FILE_PREBROWSE = 10393,
  IDC_FILE_POSTBROWSE = 10394,
  IDC_FILE_RELOADSCRIPT = 10408,
  IDC_FILE_LOADSETTINGS = 10453,
};

class CSelectFile : public CConnectionPage {
 public:
  CSelectFile(ConnHost& host, PagePartners& partners, const std::string& profile);

  CString m_loadFile, m_preScript, m_postScript;
  BOOL m_syncBuilder = FALSE, m_reloadScript = FALSE;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void InitPage() override;
  bool ApplyPage() override;
  // As a page of the new-profile wizard.
  bool WizardActivate() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void BrowseFile(int editId);
  void OnSyncBuilder();
  void OnLoadSettings();
  void UpdateLoadButton();
  void EnableLoadFileEdit(bool enable);

  PagePartners& partners_;
};

}  // namespace runctl::conn
