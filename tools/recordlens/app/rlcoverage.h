// The source coverage view: a tree of the program's sources and functions
// beside a pane that shows either the statement list of the chosen function
// or source (never-executed statements in red) or the table of all
// functions.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "mfc/splitter.h"
#include "rlapp.h"

namespace recordlens {

// Messages of the statement list: previous / next never-executed statement.
inline constexpr UINT kMsgPreviousNeverExecuted = 1032;
inline constexpr UINT kMsgNextNeverExecuted = 1033;
// Document hints of the coverage tree: statement rows, function-table rows.
inline constexpr LPARAM kHintStatementRows = 1;
inline constexpr LPARAM kHintCoverageTable = 2;

// From the row after (direction 1) or before (-1) `from`, the first row
// whose count is 0; -1 when none.  Rows of lines without code (-1) are
// passed over.
int FindNeverExecuted(int rows, int from, int direction, const std::function<int(int row)>& countOf);

// "Open View" item id (150 .. 156): the view of that kind at a time (view
// open request mode 1) or with a name (mode 2).
void RlOpenViewAt(UINT id, DWORD time);
void RlOpenViewNamed(UINT id, const std::string& name);

// Counts the coverage tables behind the progress dialog when they are
// empty; false when they stay empty.
bool RlEnsureCoverage(CWnd* owner);

class CCoverageHint : public CObject {
 public:
  std::string source, function;
};

class CIECodeTreeView;

// The statement list.
class CIECodeView : public CComListView {
  DECLARE_DYNCREATE(CIECodeView)
 public:
  CIECodeView();
  static const ColumnTable& StaticColumns();
  bool RebuildRows() override;
  std::string CellText(int row, int column) override;
  void RowColours(int row, bool selected, COLORREF& back, COLORREF& fore) override;
  // A row as the list draws it; the focused row also gets the marker.
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  CBitmap marker;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  // Moves to the previous / next never-executed statement.
  void StepNeverExecuted(int direction);
  // The statement list's own export.
  bool ExportStatements(const std::string& path);
  std::string sourceName, functionName;

  afx_msg LRESULT OnPrevious(WPARAM, LPARAM);
  afx_msg LRESULT OnNext(WPARAM, LPARAM);
  afx_msg void OnSaveStatements();

 protected:
  const ItemList* DocumentRows() const override;
  int LineOfRow(int row) const { return RecordOfRow(row); }
  DECLARE_MESSAGE_MAP()
};

// The coverage table of all functions, the total last.
class CIECodeList : public CComListView {
  DECLARE_DYNCREATE(CIECodeList)
 public:
  CIECodeList();
  static const ColumnTable& StaticColumns();
  bool RebuildRows() override;
  std::string CellText(int row, int column) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

 protected:
  const ItemList* DocumentRows() const override;
};

// Shows the statement list (mode 1) or the function table (mode 2).
class CIECodeViewChg : public CView {
  DECLARE_DYNCREATE(CIECodeViewChg)
 public:
  CIECodeViewChg();
  void SetMode(int mode);
  int mode = 1;
  CSplitterWnd splitter;
  CIECodeView* statements() const;
  CIECodeList* table() const;
  void OnDraw(CDC*) override {}
  void OnUpdate(CView*, LPARAM, CObject*) override {}
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);

 protected:
  void Arrange();
  DECLARE_MESSAGE_MAP()
};

// Tree item values: -1 the program, 0 a source without functions, 1 a
// source with functions, 2 a function.
class CIECodeTreeView : public CLogTreeView {
  DECLARE_DYNCREATE(CIECodeTreeView)
 public:
  CIECodeTreeView();
  void Build() override;
  // Acts on the selected item.
  void Choose(HTREEITEM item);
  int modeSet = 0;
  afx_msg void OnSelChanged(NMHDR* pNotify, LRESULT* pResult);

 protected:
  // Runs the selection again.
  void Revise() override;
  DECLARE_MESSAGE_MAP()
};

// The frame: the bar of the previous / next never-executed buttons and the
// splitter of the tree and the switching pane.
class CIECodeFrame : public CComListFrame {
  DECLARE_DYNCREATE(CIECodeFrame)
 public:
  CIECodeFrame();
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  CIECodeTreeView* tree() const;
  CIECodeViewChg* pane() const;
  CDialogBar bar;
  CSplitterWnd splitter;
};

}  // namespace recordlens
