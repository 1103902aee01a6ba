// The tuning window's dialogs: the entry of a setting (9240), the stream
// properties (9241) and the address error message (9294).
#pragma once

#include <string>
#include <vector>

#include "dbgwin/addindialog.h"
#include "mfc/dialog.h"
#include "settings.h"

namespace calibview {

class CTuningEntry : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9240 };
  explicit CTuningEntry(CWnd* parent = nullptr);
  std::string m_name;
  int m_sizeIndex = 0;
  std::string m_value;
  std::vector<std::string> m_addressHistory;
  std::vector<std::string> m_valueChoices;
  Setting m_template;
  BOOL m_replace = FALSE;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()
};

class CTuningProperty : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9241 };
  explicit CTuningProperty(CWnd* parent = nullptr);
  std::string m_intervalText;
  int m_repetition = 0;
  std::string m_valueList;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnImport();
  afx_msg void OnExport();
  afx_msg void OnIntervalStep(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void TakeData();
  void GiveData();
};

class CTuningAddressErrorDialog : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9294 };
  explicit CTuningAddressErrorDialog(CWnd* parent = nullptr);
  BOOL m_noMore = FALSE;
  std::string m_message;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// The stream value file's text (CR LF and LF lines as they are); false
// when it cannot be read.
bool ReadValueFile(const std::string& path, std::string& text);

}  // namespace calibview
