// The console's text: the list of lines with its size limit
// (ConsoleLines) and the read-only edit control that shows it
// (CConsoleViewWnd), appended to incrementally.
#pragma once

#include <deque>
#include <string>

#include "mfc/ctrl.h"
#include "mfc/gdi.h"

namespace consoleview {

class ConsoleLines {
 public:
  ConsoleLines() { lines_.emplace_back(); }
  // What an append did: lines dropped from the head, and either the text
  // to add at the end of the control or a full redraw.
  struct Change {
    std::size_t dropped = 0;
    std::size_t droppedChars = 0;  // with their line breaks
    bool full = false;
    std::string appended;
  };
  Change Append(const std::string& text);
  void Clear();
  // Drops head lines over a smaller limit; the count dropped.
  std::size_t SetLimit(int units);
  // All lines joined with CR LF, none after the last.
  std::string Joined() const;
  // Drops the head line (the control refused text).
  void DropHead();

  const std::deque<std::string>& Lines() const { return lines_; }
  std::size_t Total() const { return total_; }
  int Limit() const { return limit_; }

 private:
  std::size_t DropOverLimit(std::size_t* chars = nullptr);
  std::deque<std::string> lines_;
  std::size_t total_ = 0;
  int limit_ = 32;
};

class CConsoleViewWnd : public CEdit {
  DECLARE_DYNAMIC(CConsoleViewWnd)
 public:
  static constexpr UINT kSizingDone = 0x1C02;

  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  void AppendText(const std::string& text);
  std::string MakePrompt();
  void Clear();
  void ClearWithConfirmation();
  bool SaveToFile(const std::string& path) const;
  void SaveAs();
  void Print(bool preview);
  void SetLimit(int units);
  enum { kRefreshFull = 0, kRefreshFont = 1 };
  void Refresh(int mode);
  void ScrollToEnd();
  void ScrollToEnd(int lineCount);

  const ConsoleLines& Text() const { return lines_; }
  int NextPrompt() const { return prompt_; }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnSizingDone(WPARAM, LPARAM);
  afx_msg LRESULT OnSysColorChange(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowContextMenu(CPoint pos);
  bool AtEnd(int lineCount) const;
  int VisibleLines() const;
  void RemoveTopChars(int count);

  ConsoleLines lines_;
  CFont font_;
  int prompt_ = 1;
  int sizing_ = 0;
};

// The text of the console bar's window ("" when none).
std::string ConsoleTitle();

}  // namespace consoleview
