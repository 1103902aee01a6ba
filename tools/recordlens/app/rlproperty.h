// The symbol property view: a tree of the program's variables, sources and
// functions beside a two-column list of the chosen symbol's properties, in
// which type details open and close like a tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mfc/splitter.h"
#include "rlapp.h"

namespace recordlens {

// The property rows: name, value and level (0 the properties, deeper the
// type details).  A name starting with "+" is a closed node.
struct PropertyRows {
  std::vector<std::string> names, values;
  std::vector<std::int16_t> levels;
  void Add(const std::string& name, const std::string& value, int level = 0) {
    names.push_back(name);
    values.push_back(value);
    levels.push_back(static_cast<std::int16_t>(level));
  }
};

PropertyRows FunctionProperties(OmfWrapper& omf, const std::string& source, const std::string& function);
PropertyRows VariableProperties(OmfWrapper& omf, const std::string& source, const OmfVariableInfo& variable);

// The rows as listed, with closed nodes' details left out; opening and
// closing a listed row.
class PropertyList {
 public:
  void Reset(PropertyRows rows);
  // Opens a "+" row or closes a "-" row; answers the row to select (-1: nothing changed).
  int Toggle(int row);
  std::vector<std::pair<std::string, std::string>> listed;
  PropertyRows rows;

 private:
  int EntryOf(int row, const std::string& name, const std::string& value) const;
};

struct PropertyItem {
  std::string source, function;
  int kind = -1;
  std::shared_ptr<OmfVariableInfo> variable;
};

class CPropertyHint : public CObject {
 public:
  const PropertyItem* item = nullptr;
};

// A tree of the object file's symbols, its items marked with the image of
// their kind (bitmaps 184-189, white transparent: -1 the program .. 5 a
// local variable) and carrying an index into the view's own items.
class CSymbolTreeView : public CLogTreeView {
  DECLARE_DYNAMIC(CSymbolTreeView)

 protected:
  using CLogTreeView::CLogTreeView;
  // Empties the tree for a build; the object file's symbols, none without
  // an object file.
  OmfWrapper* StartBuild();
  HTREEITEM InsertSymbol(const std::string& text, HTREEITEM parent, int kind, std::size_t index);
  // Selects and opens the program's item when the build is done.
  void ShowProgram(HTREEITEM program);
  CImageList images;
};

class CPPTreeTreeView : public CSymbolTreeView {
  DECLARE_DYNCREATE(CPPTreeTreeView)
 public:
  CPPTreeTreeView();
  void Build() override;
  std::vector<std::unique_ptr<PropertyItem>> items;
  afx_msg void OnSelChanged(NMHDR* pNotify, LRESULT* pResult);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CPPTreeView : public CListView {
  DECLARE_DYNCREATE(CPPTreeView)
 public:
  CPPTreeView();
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void PostNcDestroy() override;
  void Fill();
  // A row chosen in the list: opens or closes its node.
  void RowChosen(int row);
  PropertyList properties;
  bool handling = false;
  afx_msg void OnItemChanged(NMHDR* pNotify, LRESULT* pResult);
  afx_msg void OnRButtonDown(UINT, CPoint) {}

 protected:
  DECLARE_MESSAGE_MAP()
};

class CPPTreeFrame : public CComListFrame {
  DECLARE_DYNCREATE(CPPTreeFrame)
 public:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  CPPTreeTreeView* tree() const;
  CPPTreeView* list() const;
  CSplitterWnd splitter;
};

}  // namespace recordlens
