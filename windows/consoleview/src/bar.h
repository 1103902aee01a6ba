// The console window: a docking bar with a tool bar row (a label, the
// input box and the execute button) over the text window.  Lines typed
// into the input box go to the worker; its output, its "done" and the
// clear request come back as messages to the bar.
#pragma once

#include <deque>
#include <string>

#include "dbgwin/windowbar.h"
#include "mfc/ctrl.h"
#include "textwnd.h"

namespace consoleview {

inline constexpr UINT kBarId = 13751;
inline constexpr UINT kInputBoxId = 13763;
inline constexpr UINT kExecuteCommand = 54128;
inline constexpr UINT kToolBarId = 39170;
inline constexpr UINT kTextWindowId = 0xE900;
inline constexpr std::size_t kHistorySize = 10;

// The input box: its edit field takes the edit commands while it has the focus.
class CDbgComboBoxEx : public CComboBoxEx {
  DECLARE_DYNAMIC(CDbgComboBoxEx)
 public:
  // Cut, copy, paste, clear and undo of the edit field; FALSE for others.
  BOOL OnEditCommand(UINT nID, int nCode, void* pExtra);
};

class CConsoleToolBar : public CChildToolBar {
 public:
  // The box at slot index, widthChars of the widest character wide,
  // dropItems lines of list; it takes the width the row leaves.
  BOOL InsertInputBox(int nIndex, CDbgComboBoxEx* box, UINT nID, DWORD dwStyle, int widthChars, int dropItems);
};

class CConsoleViewBar : public dbgwin::WindowBar {
  DECLARE_DYNAMIC(CConsoleViewBar)
 public:
  CConsoleViewBar();
  ~CConsoleViewBar() override;

  BOOL CreateBar(CFrameWnd* pFrame, UINT nID);
  void Submit(const std::string& line);
  void FocusInput();
  bool IsBusy() const { return busy_; }
  void ClearBusy() { busy_ = false; }

  CConsoleViewWnd* TextWindow() const { return text_; }
  CDbgComboBoxEx* InputBox() const { return input_; }
  // Oldest first.
  const std::deque<std::string>& History() const { return history_; }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnBarActivate() override;

 protected:
  afx_msg LRESULT OnLineDone(WPARAM, LPARAM);
  afx_msg LRESULT OnClearText(WPARAM, LPARAM);
  afx_msg LRESULT OnShowOutput(WPARAM, LPARAM);
  afx_msg LRESULT OnSizingDone(WPARAM, LPARAM);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void Execute();
  void EnableInput(BOOL enable);
  void SetCloseEnabled(bool enabled);
  void LayoutInput();

  CConsoleViewWnd* text_;
  CConsoleToolBar* tools_;
  CDbgComboBoxEx* input_ = nullptr;
  bool busy_ = false;
  std::deque<std::string> history_;
  int sizing_ = 0;
  int minInputWidth_ = 0;
};

}  // namespace consoleview
