// The OS ID header file dialog (template 114) and the RAM-trace question
// (template 14054) with its process-wide "do not ask again" flag.
#pragma once

#include <string>

#include "dbgwin/addindialog.h"
#include "mfc/dialog.h"

class COSIDFile;

class CDialogSelectIDFile : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 114 };
  enum : UINT { kNoFile = 1042, kPathEdit = 1043, kBrowse = 1044, kHelp = 9 };
  static constexpr INT_PTR kNoFileResult = 100;

  CDialogSelectIDFile(CWnd* parent, COSIDFile& file, BOOL cancelEnabled);

  CString path;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnNoFile();
  afx_msg void OnBrowse();
  afx_msg void OnHelpButton();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  std::string EditText() const;
  COSIDFile& file_;
  BOOL cancelEnabled_;
};

class CDlgRamTraceClear : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 14054 };
  enum : UINT { kNoAsk = 1045 };
  explicit CDlgRamTraceClear(CWnd* parent = nullptr);

 protected:
  void OnOK() override;
};

namespace osmo {

// Set when the RAM-trace question was answered with its box ticked.
LONG& RamTraceNoAsk();
// The read and the check the shell and the dialog share: the file can be
// read and matches the loaded program.
bool IdFileMatches(COSIDFile& file, const char* path);

}  // namespace osmo
