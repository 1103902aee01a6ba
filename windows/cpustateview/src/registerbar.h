// CRegisterBar: the docking bar of one register window.  Its tool bar
// carries the bank selectors (combo boxes 11012 and 11013) and the
// window's buttons; the view below is pane 0xE900.  Caption
// "<string 9078>[n]".
#pragma once

#include "dbgwin/windowbar.h"

class CCpuStateView;

class CRegisterBar : public dbgwin::ViewBar<CCpuStateView> {
  DECLARE_DYNAMIC(CRegisterBar)
 public:
  explicit CRegisterBar(int number);
  ~CRegisterBar() override;

  BOOL CreateBar(CFrameWnd* pFrame, UINT nID);
  int GetNumber() const { return m_nNumber; }

  // The combo boxes (null when the list was empty).
  CWnd* GetBankCombo(int group) const { return group == 0 ? m_pBankCombo : m_pExtCombo; }
  // Fills both combos from the view's lists and selects the banks.
  void FillBankCombos();
  void SelectBankPositions();
  // A combo is enabled when its group is shown, allowed, and its list has
  // more than one entry.
  void EnableCombos(bool bankAllowed, bool extAllowed);
  void EnableCombos();
  // The chosen combo position (CB_ERR: none).
  int ComboSelection(int group) const;
  // Tool-bar command ids in order (0: separator, combo ids for combos).
  std::vector<UINT> ButtonIds() const;

  // Alt+C and Alt+X focus the bank and the extension combo while the tool
  // bar is shown.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  enum : UINT { kBankCombo = 11012, kExtCombo = 11013, kViewId = 0xE900, kToolBarId = 39170 };

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void DeleteButtons(UINT nID);
  void PlaceCombo(CWnd* combo, UINT nID);

  int m_nNumber;
  CWnd* m_pBankCombo = nullptr;
  CWnd* m_pExtCombo = nullptr;
};
