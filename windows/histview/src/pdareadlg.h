// The PD recording-area dialogs of "OCDQuorAH" processors: the list of
// areas with their check boxes (CPDTraceRecording), one area's entry
// (CPDRecAddressDialog, also opened alone for an item entered into the
// trace window) and the warning and question box both use
// (CPDRecErrorDialog).
#pragma once

#include <string>

#include "dbgwin/dbglistctrl.h"
#include "dlgkit.h"
#include "pdmodel.h"

namespace histview {

inline constexpr UINT kAreaBadAddress = 17741;
inline constexpr UINT kAreaTableFull = 17757;
inline constexpr UINT kAreaOverlaps = 17758;
inline constexpr UINT kAreaLimitReached = 17759;
inline constexpr UINT kAreaMergeQuestion = 17760;

// Enabled areas the trace MCU mode allows (1: 2, else 7).
int EnabledAreaLimit(DWORD mode);
DWORD TraceMcuMode();

class CPDRecErrorDialog : public CHistDialog {
 public:
  enum { IDD = 9295 };
  enum : UINT { kIcon = 10600, kText = 10601, kMerge = 10667, kKeep = 10668, kOk = 10669 };
  explicit CPDRecErrorDialog(CWnd* parent = nullptr);
  UINT m_nStringId = 0;
  BOOL m_bQuestion = FALSE;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CPDRecAddressDialog : public CHistDialog {
 public:
  enum { IDD = 9285 };
  enum : UINT { kAddress = 10659, kSize = 10660 };
  explicit CPDRecAddressDialog(CWnd* parent = nullptr);

  // In: the list, the edited area (-1 for a new one) or the direct mode.
  PdAreas m_areas;
  std::string m_text;
  DWORD m_nSize = 8;
  BOOL m_bEnabled = TRUE;
  int m_nIndex = -1;
  BOOL m_bDirect = FALSE;
  // Out: whether m_areas changed, and the new area when one was made.
  BOOL m_bChanged = FALSE;
  BOOL m_bNewArea = FALSE;
  PdArea m_newArea;

  // The address of a text: an expression's value (fromInteger for an
  // integer result or a plain number); FALSE when neither reads.
  static BOOL EvaluateAreaAddress(const std::string& text, DWORD& address, bool& fromInteger);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void Refuse(UINT id);
  int Message(UINT id, BOOL question);
  bool Store();
};

class CPDTraceRecording : public CHistDialog {
 public:
  enum { IDD = 9284 };
  enum : UINT { kList = 10460, kAdd = 10461, kDelete = 10462, kTitles = 17740 };
  explicit CPDTraceRecording(CWnd* parent = nullptr);

  CDbgListCtrl m_wndList;
  CBitmapButton m_addButton, m_deleteButton;
  PdAreas m_areas;
  DWORD m_nMode = 2;

  bool AddAllowed() const;
  void Fill();
  void OnAddOrEdit();
  void OnDelete();
  // The record a row shows (the number between its parentheses).
  int RecordOfRow(int row) const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnAddButton() { OnAddOrEdit(); }
  afx_msg void OnDeleteButton() { OnDelete(); }
  afx_msg void OnListChanging(NMHDR* header, LRESULT* result);
  afx_msg void OnListClick(NMHDR*, LRESULT* result);
  afx_msg void OnListDblClick(NMHDR*, LRESULT* result);
  afx_msg void OnListKey(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void TakeChecks();
  void UpdateButtons();
  bool m_bFilling = false;
};

}  // namespace histview
