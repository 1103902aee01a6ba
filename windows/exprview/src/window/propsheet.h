// The property sheets of the watch windows: the general page (refresh
// cycle, default radix, keeping change marks, trigger mode) in its watch
// and automatic-variable forms, and the member and element pages of one
// structure or array item.
#pragma once

#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "mfc/propsheet.h"

namespace exprview {

class CWatchPage;
class VariableDecorator;

// The cycle edit's text (seconds) read as units of 10 ms: rounded, raised
// to a multiple of 5 for unit 50, limited; and written back.
LONG ReadCycleText(const std::string& text, LONG unit, LONG minimum, LONG maximum);
std::string CycleEditText(LONG value, LONG unit);
// Radix of the combo index and back (an unknown radix is index 0).
SHORT RadixOfIndex(int index);
int IndexOfRadix(SHORT radix);

// Passes only digits, control characters and "." below 128.
class CCycleEdit : public CEdit {
 public:
  static bool Accepts(UINT ch) { return ch < 128 && ((ch >= '0' && ch <= '9') || ch < 0x20 || ch == '.'); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CWatchProperty : public CPropertyPage {
 public:
  // watchForm: the watch window's page, else the automatic-variable one.
  explicit CWatchProperty(bool watchForm);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  bool watchForm;
  LONG cycle = 10, minimum = 10, maximum = 3000, unit = 100;
  int keepChange = 0;
  int radixIndex = 0;
  int trigger = 0;
  bool triggerOffered = false;
  LONG sensitivity = 0;

 protected:
  void UpdateCycleControls();
  afx_msg void OnTrigger();
  afx_msg void OnCycleKillFocus();
  afx_msg void OnSpin(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  CCycleEdit edit_;
  DECLARE_MESSAGE_MAP()
};

class CWatchStructProperty : public CPropertyPage {
 public:
  CWatchStructProperty();
  BOOL OnInitDialog() override;
  void OnOK() override;
  std::string name;
  std::vector<std::string> members;
  std::vector<std::uint32_t> shown;

  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

class CWatchArrayProperty : public CPropertyPage {
 public:
  CWatchArrayProperty();
  BOOL OnInitDialog() override;
  void OnOK() override;
  std::uint32_t count = 0;
  std::string name;
  std::string range;

  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

// A sheet without Help and Apply buttons that offers the context-help
// button in its caption.
class CWatchPropertySheet : public CPropertySheet {
 public:
  CWatchPropertySheet(const char* caption, CWnd* parent);
  BOOL OnInitDialog() override;
};

// The sheets: true when the user confirmed.
bool RunWatchProperties(CWnd* parent);
bool RunAutoVarProperties(CWnd* parent);
// The structure and array pages of an item; the page's members follow the
// choice when confirmed.
bool RunItemProperties(CWatchPage* page, VariableDecorator* item);

}  // namespace exprview
