// The converter page: the hex converter's options of the selected project
// (output format, comment path, address ranges through the hex-conversion
// dialog) and its whole option text.
#pragma once

#include "editctrls.h"
#include "hexfiledlg.h"
#include "optionlist.h"
#include "pagebase.h"

namespace settings {

class CpCombart : public CSettingsPage {
 public:
  CpCombart();
  ~CpCombart() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnHelpInfo(HELPINFO* info) override;

  BOOL LoadNode();
  BOOL LoadOptions();
  BOOL SaveOptions();
  BOOL EnableControls();
  BOOL ApplyPathOption();
  BOOL CollectRangeOptions(CString& out) const;
  BOOL KeepRangeOptions(const CString& text);
  BOOL ResetModified();

  afx_msg void OnBrowse();
  afx_msg void OnHexSettings();
  afx_msg void OnDefault();
  afx_msg void OnPathCheck();
  afx_msg void OnRangeCheck();
  afx_msg void OnFormatChange();
  afx_msg void OnPathKillFocus();
  afx_msg void OnConvertCheck();
  afx_msg void OnOptionTextKillFocus();

  CProjOPtString& Options() { return *m_options; }

  CHexFileDlg m_hexDialog;
  CString m_configuration;
  COneProject* m_project = nullptr;
  CString m_text;
  int m_pathCheck = 0;
  int m_rangeCheck = 0;
  CString m_path;
  int m_convertCheck = 0;
  int m_format = -1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  int ConfigurationIndex() const;
  void UpdateDefaultButton();

  CProjOPtString* m_options;
  CEditAnsiExt m_textEdit, m_pathEdit;
};

}  // namespace settings
