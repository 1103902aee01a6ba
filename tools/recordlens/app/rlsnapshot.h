// The snapshot view: the logged variables' values just before and just
// after one time of the log, opened into members and elements, with a
// time bar and a tree of the variables to show.
#pragma once

#include <string>
#include <vector>

#include "mfc/splitter.h"
#include "rlapp.h"
#include "rlproperty.h"
#include "rltreelist.h"

namespace recordlens {

inline constexpr UINT kMsgSnapshotTime = 1030;   // (time, mode)
inline constexpr UINT kMsgSnapshotStep = 1034;   // (1045 previous / 1046 next, variable id)
inline constexpr LPARAM kHintSnapshotItems = 3;  // the tree's items for its value pane

// Kinds: -1 the program, 0 a source, 3 a global, 4 a static of a source,
// 5 a static of a function.
struct SnapshotItem {
  SnapshotItem() = default;
  explicit SnapshotItem(int itemKind, const ProgramVariable* itemVariable = nullptr)
      : kind(itemKind), variable(itemVariable) {}
  int kind = 0;
  const ProgramVariable* variable = nullptr;
  DWORD wTime = 0xFFFFFFFFu;
  std::string module, function;
  int id = -1;
  UINT buttonBase = 0;
  HTREEITEM paneItem = nullptr;
  bool checked = false;
  HTREEITEM treeItem = nullptr;
};

class CSnapShotItems : public CObject {
 public:
  std::vector<SnapshotItem>* items = nullptr;
};

class CSnapShotTreeView : public CSymbolTreeView {
  DECLARE_DYNCREATE(CSnapShotTreeView)
 public:
  CSnapShotTreeView();
  // The time hints of a synchronous frame move the snapshot's time; other
  // updates build the tree as every tree does and show the values.
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void Build() override;
  void Toggle(HTREEITEM item);
  void UpdateValues();
  SnapshotItem* ItemOf(HTREEITEM item) { return ElementOf(items, item); }
  std::vector<SnapshotItem> items;
  DWORD time = 0;
  bool toggling = false;
  // Dragging an item to the value pane checks it with its descendants.
  void BeginDrag(HTREEITEM item);
  void EndDrag(CPoint screen);
  HTREEITEM dragged = nullptr;
  bool dragging = false;
  afx_msg LRESULT OnTime(WPARAM, LPARAM);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnBeginDrag(NMHDR* pNotify, LRESULT* pResult);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  // The snapshot takes no part in the keyword search.
  afx_msg void OnSetFocus(CWnd* pOldWnd);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CSnapShotView : public CView {
  DECLARE_DYNCREATE(CSnapShotView)
 public:
  CSnapShotView();
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC*) override {}
  void PostNcDestroy() override;
  void DisplayRightPane();
  void FillMembers(const SnapshotItem& item, const OmfTypeInfo& type, DWORD address, HTREEITEM row, bool reuse,
                   int depth);
  void PrintValue(int id, DWORD address, int size, DWORD time, HTREEITEM row, int kind);
  bool ExportValues(const std::string& path);
  CTLFrame list;
  std::vector<SnapshotItem>* items = nullptr;
  bool hex = false;
  UINT nextButton = kTreeListFirstButton;
  std::string source;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHex();
  afx_msg void OnUpdateHex(CCmdUI* pCmdUI);
  afx_msg void OnSaveValues();
  afx_msg void OnOpenView(UINT id);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CSnapShotFrm : public CComListFrame {
  DECLARE_DYNCREATE(CSnapShotFrm)
 public:
  CSnapShotFrm();
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  CSnapShotTreeView* tree() const;
  CSnapShotView* values() const;
  // Steps to the previous (1045) or next (1046) change of a variable (-1: any).
  void Step(UINT button, int id);
  void ShowTime();
  // The time box's text, as Enter or leaving the box takes it.
  void TakeTimeText(const std::string& text);
  afx_msg void OnUpdateSynchronous(CCmdUI* pCmdUI);
  CDialogBar bar;
  CSplitterWnd splitter;
  DWORD time = 0;
  bool synchronous = false, broadcasting = false;

 protected:
  DECLARE_MESSAGE_MAP()
};

}  // namespace recordlens
