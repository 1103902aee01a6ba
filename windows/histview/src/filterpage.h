// The trace filter: the filter page of the settings sheet with its list of
// condition lines and filter files, and the condition dialog that edits one
// line on four tab pages by the kind of the item.
#pragma once

#include <string>
#include <vector>

#include "filterline.h"
#include "findedit.h"
#include "mfc/ctrl.h"
#include "mfc/propsheet.h"
#include "dlgkit.h"

namespace histview {

// The tab pages share a relation combo box (entry 0 equal, 1 not equal).
class CFilterTab : public CDialog {
 public:
  enum : UINT { kRelation = 10351 };
  using CDialog::CDialog;
  bool Equal() const;
  void SetEqual(bool equal);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
};

// Range: first and second value.
class CFilterTab1 : public CFilterTab {
 public:
  enum { IDD = 9211 };
  enum : UINT { kFirst = 10363, kSecond = 10362 };
  CFilterTab1() : CFilterTab(IDD) {}
  bool m_dataItem = false;
};

// A choice from the item's fixed list.
class CFilterTab2 : public CFilterTab {
 public:
  enum { IDD = 9213 };
  enum : UINT { kValues = 10365 };
  CFilterTab2() : CFilterTab(IDD) {}
  void Fill(UINT itemName);
};

// Status names: one box per available bit.
class CFilterTab3 : public CFilterTab {
 public:
  enum { IDD = 9215 };
  enum : UINT { kFrame = 10637, kFirstBox = 10366 };
  CFilterTab3() : CFilterTab(IDD) {}
  void Rebuild(bool triggerStatus, std::uint32_t available);
  std::uint32_t Checked() const;
  void Check(std::uint32_t flags);
  bool m_trigger = false;

 private:
  std::vector<std::uint32_t> m_bits;
  std::vector<CButton*> m_boxes;
  CFont m_font;

 public:
  ~CFilterTab3() override;
};

// Event numbers: boxes 10374-10381 for events 1-8.
class CFilterTab4 : public CFilterTab {
 public:
  enum { IDD = 9216 };
  enum : UINT { kFirstBox = 10374 };
  CFilterTab4() : CFilterTab(IDD) {}
  void SetUsable(int count);
  std::uint32_t Checked() const;
  void Check(std::uint32_t bits);
};

class CTraceFilterDialog : public CHistDialog {
 public:
  enum { IDD = 9210 };
  enum : UINT {
    kExpression = 10262,
    kExpressionButton = 10263,
    kAnd = 10305,
    kOr = 10306,
    kExpressionMode = 10356,
    kItems = 10358,
    kTab = 10361
  };
  explicit CTraceFilterDialog(CWnd* parent = nullptr) : CHistDialog(IDD, parent) {}

  // In and out: the expression text (expression mode) or the item line
  // without its prefix, the mode and the combination (1 OR).
  std::string m_expression, m_itemLine;
  int m_expressionMode = 0, m_combination = 1;
  // The table rows offered, in table order.
  std::vector<int> m_rows;
  int m_tabKind = 1;

  CFindStringEdit m_expressionBox;
  CFilterTab1 m_tab1;
  CFilterTab2 m_tab2;
  CFilterTab3 m_tab3;
  CFilterTab4 m_tab4;
  CFilterTab* CurrentTab();
  void ShowTab(int kind, int row);
  void EnableForMode();
  // Alt with a letter or digit: the tab page's control with that mnemonic
  // gets the focus (a static text passes it on; an auto check box toggles).
  bool HandleMnemonic(UINT key);
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  int SelectedRow() const;
  bool InitFromLine();
};

// The rows of the item table that the trace's columns offer.
std::vector<int> OfferedFilterRows(const std::vector<std::string>& columns);

// The default filter file name for a profile path: its file name cut
// before the first '.', with ".trf".
std::string DefaultFilterFileName(const std::string& profilePath);

class CTraceFilterPage : public CPropertyPage {
 public:
  enum { IDD = 9170 };
  enum : UINT {
    kList = 10353,
    kEdit = 10351,
    kDelete = 10352,
    kLoad = 10354,
    kSave = 10355,
    kOption1 = 10264,
    kOption2 = 10265
  };
  CTraceFilterPage();

  std::vector<std::string> m_lines;
  LONG m_option1 = 0, m_option2 = 0;
  bool m_modified = false;

  void EditSelected();
  void DeleteSelected();
  void LoadFile();
  void SaveFile();
  // Opens the condition dialog for the fields of a line (or a new one);
  // tests replace it.
  virtual bool RunConditionDialog(CTraceFilterDialog& dialog);
  BOOL OnApply() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CListBox* List();
  void FillList(int select);
  void UpdateDelete();
  void FitExtent();
};

}  // namespace histview
