// CDlgChgName: asks for another project name when the converted project's
// file already exists (template 5090).
#pragma once

#include <string>

#include "mfc/dialog.h"

namespace projhub {

class CDlgChgName : public CDialog {
 public:
  static constexpr UINT kTemplate = 5090;
  static constexpr int kOldNameControl = 5091;
  static constexpr int kNewNameControl = 5092;

  explicit CDlgChgName(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}

  std::string m_strBaseFolder;  // drive and folder, ending in a backslash
  std::string m_strExt;         // without its dot
  std::string m_strOldName;
  std::string m_strNewName;
  std::string m_strPath;  // "<base><new>\<new>.<ext>" after OK

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

}  // namespace projhub
