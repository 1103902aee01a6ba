// CCoverageList: the right-hand view of the coverage window, an owner-data,
// owner-drawn report list showing the program summary, a source listing,
// the result list, the code addresses, the data bytes or nothing.  Marked
// rows and bytes are drawn in colour item 1 of the window.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datarows.h"
#include "mfc/ctrl.h"
#include "mfc/tooltips.h"
#include "report.h"

namespace reachview {

inline constexpr char kColumnBreak = '\x08';

class CCoverageList : public CListCtrl, public CToolHitTester {
 public:
  CCoverageList(CoverageModel& model, Reports& reports) : model_(model), reports_(reports) {}

  BOOL CreateList(CWnd* parent, const RECT& rect);
  // The list's own settings from the coverage command (display form, fixed
  // row width and its length).
  void ReadSettings();

  void ShowSummary(const std::vector<std::string>& lines);
  void ShowSource(const std::string& source, const std::string& scope);
  void ShowResult();
  void ShowCode(std::uint32_t start);
  void ShowData(std::uint32_t base, bool rebuild, bool ask);
  // One line of text in place of a view (a target that measures nothing).
  void ShowMessage(const std::string& text);
  void Clear();

  // The next/previous marked row from row (-1: the selection); with move
  // it is selected and scrolled to.  -1 when there is none.
  int NextMarked(int from = -1, bool move = true);
  int PreviousMarked(int from = -1, bool move = true);
  // Selects the first row whose column 0 equals text.
  bool FindText(const std::string& text);
  // The result view's row equal to name or to "_" + name.
  bool FindName(const std::string& name);
  LONG SelectedLine() const;
  // The address of the data view's top row; -1 in other views.
  LONG TopDataAddress() const;
  // The end of a header drag of a column (data view: maybe a rebuild).
  void OnColumnEndTrack(int column, int width);

  bool RowMarked(int row) const;
  // The colours a row is drawn in (the data view: column 0's).
  void RowColours(int row, bool selected, COLORREF& fore, COLORREF& back) const;
  // The cells of a data row ("*", ".", "-" per byte).
  std::string CellText(int row) const;
  std::string Column(int row, int column) const;
  int SelectedRow() const;
  void SelectRow(int row);
  int CharWidth() const;

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  // Data view: over a byte cell of a listed row, the byte's address as tip.
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) override;
  // The byte under a point of the data view (false: none).
  bool ByteAt(CPoint point, std::uint32_t& address) const;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int mode = kViewEmpty;
  std::vector<std::string> rows;
  std::vector<std::uint8_t> executed, hasCode;
  std::string source, function, codeStart;
  LONG firstLine = 0;
  short fixDisp = 0, fixDispLen = 32;
  std::uint32_t bytesPerRow = 0;
  DataRowSet data;
  bool progressEnabled = false;
  // [item][0 text, 1 background]
  COLORREF colours[2][2] = {{0, 0xFFFFFF}, {RGB(255, 0, 0), 0xFFFFFF}};
  int instructionMode = 0;

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  void SetColumns(int newMode);
  void SetRows(int count);
  std::uint32_t BytesPerRowNow() const;
  void DrawDataRow(CDC& dc, const DRAWITEMSTRUCT& item, bool selected);
  CoverageModel& model_;
  Reports& reports_;
  mutable std::map<int, std::string> cells_;
  std::int64_t tipAddress_ = -1;
  std::string tipText_;
};

}  // namespace reachview
