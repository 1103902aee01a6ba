// The locality views: executed instructions (kind 178) or memory reads and
// writes (kind 180) per address bucket of a chosen granularity, or per
// section.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "recordlens/spatial.h"
#include "rlapp.h"

namespace recordlens {

inline constexpr UINT kMsgGranularity = 1029;  // (new index, previous index)
inline constexpr UINT kCmdZoomFirst = 32835;   // "Byte" .. "Section"

struct GranularityRange {
  DWORD bucketSize = 0, start = 0, end = 0xFFFFFFFFu;
};
// The bucket size and default range of granularity g (0 "Byte" .. 6 "Section").
GranularityRange GranularityDefault(int g);
// The range after a change from granularity `previous` to g; none when
// nothing changes.  A finer granularity after "16K" or coarser starts at the
// focused row, any other change at row 0.
std::optional<GranularityRange> GranularityChange(int g, int previous, int focusedRow, int rowCount,
                                                  const std::function<DWORD(int row)>& addressOf);
// The keyword test of a row: the address in hexadecimal without "0x", the
// symbol, then the four counts in decimal.
bool LocalityRowMatches(DWORD address, const std::string& symbol, const DWORD (&counts)[4], std::string keyword,
                        bool ignoreCase);

class CLOISptView : public CComListView {
  DECLARE_DYNCREATE(CLOISptView)
 public:
  CLOISptView();
  static const ColumnTable& StaticColumns();
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  std::string CellText(int row, int column) override;
  DWORD RowTime(int) override { return 0; }
  void Recount();
  bool MatchRow(int row, const std::string& keyword, bool ignoreCase);
  // The buckets of rows kept by one condition on a column (1 "Address" .. 6 "Exec").
  std::unique_ptr<ItemList> FilterBuckets(int field, const ItemList& rows, const std::string& text);
  void SortBuckets(ItemList& rows, const std::vector<std::pair<int, bool>>& keys);
  void Prepare(CDialogCondition& dialog) override;
  void Prepare(CDialogSortOption& dialog) override;
  bool ExportBuckets(const std::string& path);
  int granularity = 6;
  GranularityRange range{0, 0, 0xFFFFFFFFu};
  std::unique_ptr<SpatialCounters> counters;
  std::unique_ptr<ItemList> buckets;

  afx_msg void OnZoom(UINT id);
  afx_msg void OnUpdateZoom(CCmdUI* pCmdUI);
  afx_msg LRESULT OnGranularity(WPARAM, LPARAM);
  // Takes the range of a change from `previous` to g; false when nothing changes.
  bool ChangeRange(int g, int previous);
  afx_msg void OnKeywordBuckets();
  afx_msg void OnSaveBuckets();

 protected:
  explicit CLOISptView(int kind);
  const ItemList* DocumentRows() const override;
  DECLARE_MESSAGE_MAP()
};

// The granularity bar: "Byte" .. "Section" and two buttons that step through them.
class CToolBarGran : public CDialogBar {
 public:
  // A message to the combo box of the texts.
  LRESULT Combo(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendDlgItemMessageA(m_hWnd, 1040, message, wParam, lParam);
  }
  int index = 6;
};

// The frame of the locality views, with the granularity bar.
class CLocalityFrame : public CComListFrame {
  DECLARE_DYNCREATE(CLocalityFrame)
 public:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Shows index in the bar and tells the active view (from the previous index).
  void Choose(int index);
  CToolBarGran bar;
};

// The data kind (a class of its own for the saved window layout).
class CLODSptView : public CLOISptView {
  DECLARE_DYNCREATE(CLODSptView)
 public:
  CLODSptView();
};

}  // namespace recordlens
