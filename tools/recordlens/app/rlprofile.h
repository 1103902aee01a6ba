// The function profiler (record counts of the checked functions and
// sections) and the function detail profiler (every call of one function),
// each a tree beside its table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mfc/splitter.h"
#include "recordlens/profile.h"
#include "rlapp.h"

namespace recordlens {

// The program item (-1), sources (1 with functions, 0 without) and their
// functions (2), the program item expanded; none without an absolute file.
HTREEITEM RlBuildSourceTree(CTreeCtrl& tree);

// A table of profile rows that its frame's tree fills.
class CProfileTableView : public CComListView {
  DECLARE_DYNAMIC(CProfileTableView)
 public:
  // The rows of a build (none: no rows) of that model.
  void SetRows(const ProfileTable* table, const ProfileRowList* rows);
  const ProfileRow* RowAt(int row) const;
  const ProfileTable* model = nullptr;
  ItemList ownRows;

 protected:
  using CComListView::CComListView;
  const ItemList* DocumentRows() const override { return &ownRows; }
  // The profilers take no part in the keyword search.
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  const ProfileRowList* list_ = nullptr;
  DECLARE_MESSAGE_MAP()
};

class CIEProfileView : public CProfileTableView {
  DECLARE_DYNCREATE(CIEProfileView)
 public:
  CIEProfileView();
  static const ColumnTable& StaticColumns();
  std::string CellText(int row, int column) override;
  // Opens the view with the current row's name.
  afx_msg void OnOpenNamed(UINT id);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CIEDtlProfileView : public CProfileTableView {
  DECLARE_DYNCREATE(CIEDtlProfileView)
 public:
  CIEDtlProfileView();
  static const ColumnTable& StaticColumns();
  std::string CellText(int row, int column) override;
  bool ExportCalls(const std::string& path);
  // The first record of the row's call.
  DWORD RowTime(int row) override;
  afx_msg void OnSaveCalls();

 protected:
  DECLARE_MESSAGE_MAP()
};

// Kinds of the function profiler's items.
struct ProfileItem {
  ProfileItem() = default;
  explicit ProfileItem(int itemKind, std::shared_ptr<OmfFunctionInfo> itemFunction = nullptr,
                       std::shared_ptr<OmfSectionInfo> itemSection = nullptr)
      : kind(itemKind), function(std::move(itemFunction)), section(std::move(itemSection)) {}
  int kind = 0;  // 0 program, 1 source without anything, 2 source with functions, 3 function,
                 // 4 source with sections, 5 section
  bool checked = false;
  std::shared_ptr<OmfFunctionInfo> function;
  std::shared_ptr<OmfSectionInfo> section;
};

class CIEProfileTreeView : public CLogTreeView {
  DECLARE_DYNCREATE(CIEProfileTreeView)
 public:
  CIEProfileTreeView();
  void Build() override;
  // As a click on the item's check box.
  void Toggle(HTREEITEM item);
  void Recompute();
  ProfileItem* ItemOf(HTREEITEM item) { return ElementOf(items, item); }
  std::vector<ProfileItem> items;
  std::unique_ptr<ProfileTable> table;
  std::unique_ptr<ProfileRowList> rows;
  bool toggling = false;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnSetFocus(CWnd* pOldWnd);

 protected:
  void Revise() override { Recompute(); }
  DECLARE_MESSAGE_MAP()
};

class CIEDtlProfileTreeView : public CLogTreeView {
  DECLARE_DYNCREATE(CIEDtlProfileTreeView)
 public:
  CIEDtlProfileTreeView();
  // The build; opened with a name, the first item of that text selected.
  void OnInitialUpdate() override;
  void Build() override;
  void Choose(HTREEITEM item);
  std::unique_ptr<ProfileTable> table;
  std::unique_ptr<ProfileRowList> rows;
  afx_msg void OnSelChanged(NMHDR* pNotify, LRESULT* pResult);
  afx_msg void OnSetFocus(CWnd* pOldWnd);

 protected:
  DECLARE_MESSAGE_MAP()
};

// A tree (150 pixels) beside its table.
class CProfileFrame : public CComListFrame {
  DECLARE_DYNAMIC(CProfileFrame)
 public:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  CProfileTableView* tableView() const;
  CSplitterWnd splitter;

 protected:
  virtual CRuntimeClass* TreeClass() const = 0;
  virtual CRuntimeClass* TableClass() const = 0;
};

class CIEProfileFrame : public CProfileFrame {
  DECLARE_DYNCREATE(CIEProfileFrame)

 protected:
  CRuntimeClass* TreeClass() const override { return RUNTIME_CLASS(CIEProfileTreeView); }
  CRuntimeClass* TableClass() const override { return RUNTIME_CLASS(CIEProfileView); }
};

class CIEDtlProfileFrame : public CProfileFrame {
  DECLARE_DYNCREATE(CIEDtlProfileFrame)

 protected:
  CRuntimeClass* TreeClass() const override { return RUNTIME_CLASS(CIEDtlProfileTreeView); }
  CRuntimeClass* TableClass() const override { return RUNTIME_CLASS(CIEDtlProfileView); }
};

}  // namespace recordlens
