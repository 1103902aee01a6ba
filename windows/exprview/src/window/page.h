// A watch page: the base window with a blank last row into which the user
// types a new expression, expressions replaced in place, RAM monitoring of
// rows and the bulk questions of the watch pages.
#pragma once

#include <string>

#include "window/basewnd.h"

namespace exprview {

class CWatchPage : public CWatchBaseWnd {
 public:
  CWatchPage();
  BOOL CreatePage(CWnd* parent, const CRect& rect, UINT id);

  bool CanEditValue(HTREEITEM row) override;
  void ChangeExpression(HTREEITEM row, const std::string& text) override;
  UINT BulkQuestionId() const override { return 11046; }
  UINT BulkCancelQuestionId() const override { return 11047; }

  void ReplaceExpression(HTREEITEM row, const std::string& text);
  void DeleteRow(HTREEITEM row);
  // 1 in every case but a refusal of the monitor shown to the user.
  int SetRamTrace(HTREEITEM row, bool on);
  bool CanRamTrace(HTREEITEM row);
  bool IsRamTraced(HTREEITEM row);
};

// A script of the script host is running.
bool WatchScriptRuns();

}  // namespace exprview
