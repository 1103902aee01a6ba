// CMemoryBar: the docking bar of one memory window.  A tool bar with the
// address label and box along its top, the view below (pane 0xE900);
// caption "<string 9088>[n]".
#pragma once

#include "dbgwin/windowbar.h"

class CDumpView;

// The edit commands of a combo box's edit field (cut, copy, paste, clear,
// undo), done by the box itself: TRUE when the command is one of them.
struct CAddinComboBox {
  static BOOL OnEditCommand(HWND combo, HWND focus, UINT nID, int nCode, void* pExtra);
};

class CMemoryBar : public dbgwin::ViewBar<CDumpView> {
  DECLARE_DYNAMIC(CMemoryBar)
 public:
  explicit CMemoryBar(int place);
  ~CMemoryBar() override;

  // The bar's window, its tool bar (label, address box) and the view.
  BOOL CreateBar(CFrameWnd* pFrame, UINT nID);

  int GetPlace() const { return m_nPlace; }
  // The address box shows the address in the debugger's format.
  void ShowAddress(DWORD address);
  // The address box and its label are enabled or disabled together.
  void EnableAddressBox(BOOL bEnable);
  CWnd* GetAddressBox() const;
  CWnd* GetAddressLabel() const;
  // TRUE when the bar lives as an MDI child whose frame is not the active one.
  BOOL IsInactiveMDIChild() const;
  BOOL IsBarMDIChild() const;
  // The address box's list becomes the history (its text stays); the
  // list scrolls as wide as the longest entry.
  void SetAddressHistory(const CStringArray& history);
  // The box's text as an address expression.
  BOOL GetAddressFromBox(CString& text, DWORD& address) const;
  // Deletes every tool-bar button with the command id.
  void DeleteButton(UINT nID);
  // The freeze button shows image 10 while frozen, image 3 otherwise.
  void SetFreezeImage(BOOL bFrozen);
  // The buttons the target cannot use are removed at creation.
  void RemoveUnusedButtons();

  // Commands go to the tool-bar control with the focus (the address box
  // does its own edit commands), then to the view, then to the bar.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // In a floating bar, Delete in an edit field stays with the field.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  enum : UINT { kAddressBoxId = 10001, kViewId = 0xE900 };
  enum { kFreezeButton = 7 };

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnJumpRequest(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nPlace;
};
