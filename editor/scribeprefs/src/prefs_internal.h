// The sheet and pages of the editor option sheet.
#pragma once

#include <vector>

#include "mfc/coll.h"
#include "mfc/ctrl.h"
#include "mfc/propsheet.h"
#include "scribeconf/scribeconf.h"
#include "scribeprefs/scribeprefs.h"

// Dialogs and controls of the pages.
constexpr unsigned IDD_EDITOPT_VIEW = 9162;
constexpr unsigned IDD_EDITOPT_TAB = 9163;
constexpr unsigned IDD_EDITOPT_EXE = 9164;
constexpr int IDC_TAB_TYPES = 10206;
constexpr int IDC_TAB_SIZE = 10208;
constexpr int IDC_TAB_INDENT = 10209;
constexpr int IDC_TAB_INSERT_SPACES = 10228;
constexpr int IDC_TAB_KEEP = 10229;
constexpr int IDC_TAB_NO_INDENT = 10230;
constexpr int IDC_TAB_AUTO_INDENT = 10231;
constexpr int IDC_TAB_SMART_INDENT = 10232;
constexpr int IDC_EXE_USED = 10207;
constexpr int IDC_EXE_PROGRAM = 10208;
constexpr int IDC_EXE_ARGUMENTS = 10213;
constexpr int IDC_EXE_BROWSE = 10217;
constexpr int IDC_EXE_NOTE = 10029;
constexpr unsigned IDS_PREFS_ODD_QUOTES = 11278;
constexpr unsigned IDS_PREFS_EXE_FILTER = 11279;
constexpr unsigned IDS_PREFS_EXE_NOTE = 11282;
constexpr unsigned IDS_PREFS_TYPE_NAMES = 11327;

// One row of the tab table.
struct TabRow {
  const char* subkey;
  DWORD tabSize;
  DWORD indentSize;
  DWORD autoIndent;
  DWORD smartIndent;
  DWORD keepTabs;
};
constexpr int kTabRowCount = 4;
const TabRow& TabRowAt(int index);

class CEditOptPropSheet : public CPropertySheet {
 public:
  explicit CEditOptPropSheet(LPCSTR caption);
  BOOL OnInitDialog() override;
  INT_PTR DoModal() override;

 protected:
  void OnHelpCommand();
  BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

// What the pages share: the option object for the help file.
class CEditOptPageBase : public CPropertyPage {
 public:
  CEditOptPageBase(UINT templateId, CEditOption* option, const char* helpTopic);
  BOOL PreTranslateMessage(MSG* msg) override;
  void ShowHelp();

 protected:
  BOOL OnHelpInfo(HELPINFO* info);
  CEditOption* m_pOption;
  const char* m_helpTopic;
  DECLARE_MESSAGE_MAP()
};

class CEditOptPropPage1 : public CEditOptPageBase {
 public:
  explicit CEditOptPropPage1(CEditOption* option);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_values[11] = {};
};

class CEditOptPropPage2 : public CEditOptPageBase {
 public:
  struct Record {
    CString subkey;
    DWORD tabSize;
    DWORD indentSize;
    DWORD autoIndent;
    DWORD smartIndent;
    DWORD keepTabs;
  };
  explicit CEditOptPropPage2(CEditOption* option);
  ~CEditOptPropPage2() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_nTabSize = 4;
  int m_nIndentSize = 4;
  int m_nKeepTabs = 1;
  int m_nIndentMode = 1;
  int m_nSelected = -1;
  std::vector<Record*> m_records;
  CComboBox m_types;

 protected:
  void OnSelChangeTypes();
  void OnIndentButton();
  DECLARE_MESSAGE_MAP()

 private:
  Record* RecordAt(int listIndex);
  void StoreInto(Record* record);
  void LoadFrom(const Record* record);
};

class CEditOptPropPage3 : public CEditOptPageBase {
 public:
  explicit CEditOptPropPage3(CEditOption* option);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void OnOK() override;

  int m_nUsed = 0;
  CString m_strCommand;
  CString m_strProgram;
  CString m_strArguments;

 protected:
  void OnKillFocusProgram();
  void OnBrowse();
  DECLARE_MESSAGE_MAP()
};
